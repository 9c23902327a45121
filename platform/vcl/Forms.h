#pragma once
// Forms, the application object, the screen, scroll boxes, and the form
// classes' published tables with the form-description loading.
//
// A form class names its published components and handlers once:
//
//   class TMyDialog : public vcl::TForm {
//     VCL_DECLARE_FORM(TMyDialog)
//    public:
//     explicit TMyDialog(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {}
//     vcl::TButton* OKBtn = nullptr;             // published component
//     void FormCreate(vcl::TObject* Sender);     // published handler
//   };
//   VCL_PUBLISHED_BEGIN(TMyDialog)
//     VCL_PUBLISHED_FIELD(OKBtn)
//     VCL_PUBLISHED_METHOD(FormCreate)
//   VCL_PUBLISHED_END()
//
//   auto* dlg = vcl::CreateForm<TMyDialog>(vcl::Application(), "TMYDIALOG");
//
// Arguments after the resource name go to the form's constructor, after its
// owner, so that what OnCreate reads is there before it runs.
//
// CreateForm constructs the form, reads its description (components bound by
// name to the published fields, events bound by handler name to the
// published methods with the event's exact signature), runs Loaded, then
// OnCreate (an exception there is shown by the application's error display and
// creation goes on). An error in the description raises EReadError naming the
// resource, line, class and property; the half-made form is freed.
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/vcl/Controls.h"

namespace vcl {

class TMainMenu;
class TMenu;
class TButton;
class TTimer;

// ---------------------------------------------------------------------------
// Scrolling containers

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {}
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool v) { FAutoScroll = v; }
  std::string ClassName() const override { return "TScrollingWinControl"; }

 private:
  bool FAutoScroll = true;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle s) { FBorderStyle = s; }
  std::string ClassName() const override { return "TScrollBox"; }

 private:
  TBorderStyle FBorderStyle = bsSingle;
};

// ---------------------------------------------------------------------------
// Published tables of form classes

struct TPublishedField {
  std::string Name;
  // Stores component into the field of form; false when its class does not fit the field.
  std::function<bool(TObject* form, TComponent* component)> Assign;
};

struct TPublishedMethod {
  std::string Name;
  std::type_index Signature;  // typeid of the std::function type of the handler
  // An event handler (a std::function of that type) calling the method on form.
  std::function<std::any(TObject* form)> Bind;
};

class TPublishedTable {
 public:
  using TEntry = std::variant<TPublishedField, TPublishedMethod>;
  TPublishedTable(std::string className, std::initializer_list<TEntry> entries);
  const std::string& ClassName() const { return FClassName; }
  // By name, ASCII letter case ignored; nullptr when absent.
  const TPublishedField* FindField(const std::string& name) const;
  const TPublishedMethod* FindMethod(const std::string& name) const;
  const std::vector<TPublishedField>& Fields() const { return FFields; }
  const std::vector<TPublishedMethod>& Methods() const { return FMethods; }

 private:
  std::string FClassName;
  std::vector<TPublishedField> FFields;
  std::vector<TPublishedMethod> FMethods;
};

template <class C, class F>
TPublishedTable::TEntry PublishedField(const char* name, F* C::*member) {
  return TPublishedField{name, [member](TObject* form, TComponent* component) {
                           auto* self = dynamic_cast<C*>(form);
                           auto* typed = dynamic_cast<F*>(component);
                           if (self == nullptr || typed == nullptr) return false;
                           self->*member = typed;
                           return true;
                         }};
}

template <class C, class... A>
TPublishedTable::TEntry PublishedMethod(const char* name, void (C::*method)(A...)) {
  using TEvent = std::function<void(A...)>;
  return TPublishedMethod{name, std::type_index(typeid(TEvent)), [method](TObject* form) -> std::any {
                            auto* self = dynamic_cast<C*>(form);
                            if (self == nullptr) return std::any();
                            return TEvent([self, method](A... args) { (self->*method)(std::forward<A>(args)...); });
                          }};
}

#define VCL_DECLARE_FORM(T)                                                              \
 public:                                                                                 \
  std::string ClassName() const override { return #T; }                                 \
  static const ::vcl::TPublishedTable& StaticPublishedTable();                           \
  const ::vcl::TPublishedTable* PublishedTable() const override { return &StaticPublishedTable(); } \
                                                                                         \
 private:

#define VCL_PUBLISHED_BEGIN(T)                                \
  const ::vcl::TPublishedTable& T::StaticPublishedTable() {   \
    using VclPublishedSelf = T;                               \
    static const ::vcl::TPublishedTable table(#T, {
#define VCL_PUBLISHED_FIELD(name) ::vcl::PublishedField(#name, &VclPublishedSelf::name),
#define VCL_PUBLISHED_METHOD(name) ::vcl::PublishedMethod(#name, &VclPublishedSelf::name),
#define VCL_PUBLISHED_END() \
  });                       \
  return table;             \
  }

// ---------------------------------------------------------------------------
// Forms

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;  // a set of TBorderIcon bits
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStateItem : unsigned { fsCreating = 1, fsVisible = 2, fsShowing = 4, fsModal = 8, fsActivated = 16 };
using TFormState = unsigned;

class TCustomForm : public TScrollingWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;  // runs OnDestroy

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle s);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons icons) { FBorderIcons = icons; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition p) { FPosition = p; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle s) { FFormStyle = s; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState s) { FWindowState = s; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool v) { FKeyPreview = v; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool v) { FScaled = v; }
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* menu);

  // The client area is the form without its border, caption and menu bar.
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int v) override;
  void SetClientHeight(int v) override;

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult r) { FModalResult = r; }
  TFormState FormState() const { return FFormState; }
  bool Modal() const { return (FFormState & fsModal) != 0; }

  // Shows the form and runs the back-end's modal loop until the modal result
  // is not mrNone and the form agreed to close (OnCloseQuery, then OnClose;
  // a close action caNone keeps it open, caFree releases it); then hides it
  // and returns the modal result. A visible or disabled form raises
  // EInvalidOperation "Cannot make a visible window modal".
  int ShowModal();
  // A modal form: the modal result becomes mrCancel (the loop closes it).
  // Otherwise OnCloseQuery and OnClose run and the form is hidden (caHide)
  // or released (caFree).
  void Close();
  // Frees the form when the application next processes its messages.
  void Release();
  bool CloseQuery();

  // Showing sets the position on the first show (centred for the centring
  // positions) and runs OnShow; hiding runs OnHide.
  void SetVisible(bool visible) override;
  bool Showing() const override { return Visible(); }

  TWinControl* ActiveControl() const { return FActiveControl; }
  // The control that has (or gets, when shown) the focus. A control that
  // cannot take the focus raises EInvalidOperation while the form is visible.
  void SetActiveControl(TWinControl* control);
  // Moves the focus (OnExit of the old control, OnEnter of the new; either
  // may move it again). nullptr: the form itself.
  void FocusControl(TWinControl* control);
  // The focused control is being hidden, disabled or destroyed.
  void DefocusControl(TControl* control, bool removing);

  // The default and cancel buttons that can take the focus now, or nullptr.
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  // Input of the user: a key that yields a character (KeyDown, then the
  // character unless the key was used, then KeyUp), a key without a
  // character, and the character alone. Enter clicks the focused button or
  // the default button (unless the focused control takes Enter), Esc the
  // cancel button, Tab moves the focus; a menu shortcut runs its item.
  void InputKey(WORD key, TShiftState shift, char ch);
  // Returns whether the key was used (by a shortcut or as a dialog key).
  bool InputKeyDown(WORD key, TShiftState shift);
  void InputChar(char ch);
  void InputKeyUp(WORD key, TShiftState shift);
  // Runs the enabled menu item with this shortcut: the pop-up menu of the
  // focused control or one of its parents first, then the main menu.
  bool IsShortCut(WORD key, TShiftState shift);
  // Moves the focus to the next (or previous) control in tab order.
  void SelectNext(bool forward);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // Runs OnCreate; an exception is shown by the application's error display.
  void DoCreate();
  // One turn of a modal loop: when the modal result is set, asks the form to
  // close. True when the loop ends.
  bool ModalCloseCheck();

  // The published table of the form class (VCL_DECLARE_FORM), or nullptr.
  virtual const TPublishedTable* PublishedTable() const { return nullptr; }

  void Loaded() override;
  std::string ClassName() const override { return "TCustomForm"; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  int BorderWidth() const;
  int CaptionHeight() const;
  void PlaceOnFirstShow();
  void FocusFirstControl();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  bool FScaled = true;
  TMainMenu* FMenu = nullptr;
  TModalResult FModalResult = mrNone;
  TFormState FFormState = 0;
  bool FShownOnce = false;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FEnteredControl = nullptr;
  unsigned FFocusSerial = 0;
  int FLoadedClientWidth = -1;
  int FLoadedClientHeight = -1;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  std::string ClassName() const override { return "TForm"; }
};

// Reads the form description `resourceName` (FindResource) into form, binds
// its components and handlers through the form's published table, runs
// Loaded and then OnCreate. Raises EReadError for a missing resource or a bad
// description (the form is then left half made: CreateForm frees it).
void InitForm(TCustomForm* form, const std::string& resourceName);

// Further arguments go to the form's constructor after the owner.
template <class T, class... TArgs>
T* CreateForm(TComponent* owner, const std::string& resourceName, TArgs&&... args) {
  std::unique_ptr<T> form(new T(owner, std::forward<TArgs>(args)...));
  InitForm(form.get(), resourceName);
  return form.release();  // owned by owner (or by the caller when owner is nullptr)
}

// ---------------------------------------------------------------------------
// Screen and application

class TScreen : public TComponent {
 public:
  TScreen() : TComponent(nullptr) {}
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetSize(int width, int height) { FWidth = width; FHeight = height; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor c) { FCursor = c; }
  std::string ClassName() const override { return "TScreen"; }

 private:
  int FWidth = 1024;
  int FHeight = 768;
  TCursor FCursor = crDefault;
};
TScreen* Screen();

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // The window that owns the application's windows and message boxes.
  win::HWND Handle() const { return FHandle; }
  void SetHandle(win::HWND handle) { FHandle = handle; }
  // Caption of the error display and of ShowMessage.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }

  // Handles what waits in the queue: forms released since, then timers that
  // are due on the back-end's clock.
  void ProcessMessages();

  // The default error display; call it inside a catch block. An exception
  // with a message is shown as a message box (caption Title, error icon,
  // OK) unless OnException is set, which then gets it. The text shown ends
  // with a full stop: one is added when the message's last character sorts
  // above "." ("done" is shown as "done.", "(code 5)" as it is).
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& e);
  std::function<void(TObject* Sender, const std::exception& E)> OnException;

  // Runs an event of the user or of a timer as the message loop does: an
  // exception that escapes it goes to HandleException. Returns false then.
  bool Dispatch(const std::function<void()>& event, TObject* sender = nullptr);

  // Clock of the back-end in milliseconds (0 without a back-end).
  std::uint64_t Now() const;

  // Timers (TTimer registers itself).
  void RegisterTimer(TTimer* timer);
  void UnregisterTimer(TTimer* timer);
  // Whether a timer is running (enabled, with an interval and a handler).
  bool TimerRunning() const;
  // The earliest due time of the running timers; false when none runs.
  bool NextTimerDue(std::uint64_t& due) const;
  // Runs the timers due now, in due order; returns how many ticked.
  int FireDueTimers();
  // Ticks since the application was made.
  std::uint64_t TickCount() const { return FTickCount; }

  // Released forms waiting to be freed.
  void PostRelease(TCustomForm* form);
  void CancelRelease(TCustomForm* form);
  bool ReleasePending(const TCustomForm* form) const;
  // Frees the released forms now; returns how many.
  int FreeReleasedForms();

  // Forms in their modal loops, innermost last.
  const std::vector<TCustomForm*>& ModalForms() const { return FModalForms; }
  void EnterModal(TCustomForm* form);
  void LeaveModal(TCustomForm* form);

  // The live application object, or nullptr while it is being destroyed.
  static TApplication* Live();
  std::string ClassName() const override { return "TApplication"; }

 private:
  win::HWND FHandle = nullptr;
  std::string FTitle = "Quillon";
  std::vector<TTimer*> FTimers;
  std::uint64_t FTickCount = 0;
  std::vector<TCustomForm*> FReleased;
  std::vector<TCustomForm*> FModalForms;
};

// The application object (made at first use, lives until the program ends).
TApplication* Application();

}  // namespace vcl
