#pragma once
// Controls: bounds, parent and children, visibility, enabling, alignment,
// colour, font, hint, cursor, focus and the keyboard and mouse events.
//
// Parent and owner are separate: the owner frees a control (Classes.h); the
// parent shows it. A control leaves its parent when it is destroyed, and a
// windowed control that is destroyed takes its children out of itself first
// (their owner frees them).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"
#include "platform/win/WinTypes.h"

namespace vcl {

using win::WORD;

// Modal results (the system's dialog-box command identifiers).
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;  // a set of TAnchorKind bits

// Cursors: the standard cursor numbers.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// Border styles of forms; controls use bsNone and bsSingle.
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// Virtual key codes used by the controls and the user-interface back-ends.
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;

// Event types.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A member function as an event handler: `Timer->OnTimer = BindMethod(this, &TMyForm::TimerTick);`
template <class C, class... A>
std::function<void(A...)> BindMethod(C* object, void (C::*method)(A...)) {
  return [object, method](A... args) { (object->*method)(std::forward<A>(args)...); };
}

class TWinControl;
class TCustomForm;
class TPopupMenu;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  // Moves the control into another parent (nullptr: none). A control cannot
  // be its own parent or the parent of one of its parents (EInvalidOperation).
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  // Negative sizes count as 0. A change of size runs OnResize (not while loading).
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  // The inner area; for most controls the whole control.
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  virtual void SetClientWidth(int v) { SetWidth(v); }
  virtual void SetClientHeight(int v) { SetHeight(v); }
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all its parents (a form: the form itself is shown).
  virtual bool Showing() const;

  // The control's own flag.
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool enabled);
  // Enabled, and so are all its parents: a disabled panel disables what it holds.
  bool EnabledInChain() const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors anchors) { FAnchors = anchors; }

  TColor Color() const { return FColor; }
  void SetColor(TColor color);  // also clears ParentColor
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TFont* Font() const { return FFont.get(); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);

  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& hint) { FHint = hint; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value) { FShowHint = value; FParentShowHint = false; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value) { FParentShowHint = value; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor cursor) { FCursor = cursor; }

  // Caption and Text are the same string, as for the system's window text.
  const std::string& Caption() const { return FText; }
  void SetCaption(const std::string& caption) { SetText(caption); }
  virtual std::string Text() const { return FText; }
  virtual void SetText(const std::string& text);

  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool value);

  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // Runs OnClick (buttons first set their form's modal result).
  virtual void Click();
  virtual void DblClick();
  void MouseMove(TShiftState shift, int x, int y);
  // What a click of the user does: the click of the control by default;
  // check boxes toggle, radio buttons check themselves.
  virtual void UserClick() { Click(); }

  // The form that holds the control (itself for a form), or nullptr.
  TCustomForm* ParentForm() const;
  virtual bool IsWindowed() const { return false; }

  // Painting is the back-end's business; these only exist for the callers.
  void Invalidate() {}
  void Repaint() {}
  void Refresh() {}
  virtual void Update() {}
  void BringToFront();
  void SendToBack();

  void Loaded() override;
  std::string ClassName() const override { return "TControl"; }

 protected:
  virtual void TextChanged() {}
  virtual void VisibleChanging() {}
  virtual void VisibleChanged();
  virtual void EnabledChanged();
  virtual void Resize();
  virtual void ParentFontChanged();
  void Notification(TComponent* component, TOperation operation) override;
  void RequestAlign();
  void SetTextRaw(const std::string& text) { FText = text; }
  // Sets the flag without the consequences (for constructors).
  void SetVisibleRaw(bool visible) { FVisible = visible; }

  std::string FText;

 private:
  friend class TWinControl;
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  TColor FColor = clBtnFace;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  bool FAutoSize = false;
  TPopupMenu* FPopupMenu = nullptr;
};

// A control without a window of its own (labels, bevels, images).
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
  std::string ClassName() const override { return "TGraphicControl"; }
};

// A control with a window: it holds other controls and can take the focus.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const;
  // Whether control is this one or lies inside it.
  bool ContainsControl(const TControl* control) const;

  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value) { FTabStop = value; }

  // It and all its parents up to its form are visible and enabled.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window"
  // when the control cannot take the focus.
  virtual void SetFocus();
  // The focus as a click of the mouse gives it: SetFocus, with
  // FocusByMouse true while the control enters (an edit then keeps its
  // text unselected, TCustomEdit::AutoSelect).
  void MouseFocus();
  bool FocusByMouse() const { return FFocusByMouse; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;

  // Keyboard input as the form routes it to the focused control (Forms.h).
  // KeyPress runs OnKeyPress (a control may filter first); a key left
  // non-zero then gets the control's own handling (DefaultKeyPress).
  virtual void KeyPress(char& key);
  virtual void DefaultKeyPress(char key);
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void DefaultKeyDown(WORD key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  // Whether Enter is the control's own key (a memo), not the default button's.
  virtual bool WantsReturn() const { return false; }
  // Focus changes (run by the form).
  virtual void DoEnter();
  virtual void DoExit();

  // The window handle (made when first asked for).
  win::HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  bool IsWindowed() const override { return true; }

  // Lays the aligned children out in the client area (and anchored ones
  // after a size change).
  void Realign();
  // The area that aligned children fill, in client coordinates.
  virtual TRect AlignRect() const { return ClientRect(); }

  // The next control in tab order after current (nullptr: the first) that
  // can take the focus and has a tab stop; nullptr when none.
  TWinControl* FindNextControl(TWinControl* current, bool forward) const;

  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;
  std::string ClassName() const override { return "TWinControl"; }

 protected:
  void EnabledChanged() override;
  void VisibleChanged() override;
  void ParentFontChanged() override;
  // A child was inserted or removed.
  virtual void ControlsChanged() {}

 private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void AlignControls(int oldClientWidth, int oldClientHeight);
  void CollectTabOrder(std::vector<TWinControl*>& list) const;

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  bool FTabStop = false;
  bool FFocusByMouse = false;
  bool FAligning = false;
  int FLastClientWidth = -1;
  int FLastClientHeight = -1;
  win::HWND FHandle = nullptr;
};

// A windowed control that paints itself (panels, group boxes).
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  std::string ClassName() const override { return "TCustomControl"; }
};

// The form that holds control (itself for a form), or nullptr.
TCustomForm* GetParentForm(const TControl* control);

}  // namespace vcl
