#pragma once
// Standard controls: labels, static texts, edits, memos, buttons, check
// boxes, radio buttons, group boxes, combo boxes and list boxes.
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/Controls.h"

namespace vcl {

// The clipboard's text (Ctrl+V in an edit pastes it).
const std::string& ClipboardText();
void SetClipboardText(const std::string& text);

// The items of a list control: every insertion and deletion is reported to
// the control, so that its selected row follows.
class TControlItems : public TStringList {
 public:
  enum TEdit { eInserted, eDeleted, eCleared, eChanged };
  explicit TControlItems(std::function<void(TEdit edit, int index)> hook) : FHook(std::move(hook)) {}
  std::string ClassName() const override { return "TStrings"; }

 protected:
  void Inserted(int index) override { FHook(eInserted, index); }
  void Deleted(int index) override { FHook(eDeleted, index); }
  void Cleared() override { FHook(eCleared, -1); }

 private:
  std::function<void(TEdit, int)> FHook;
};

// ---------------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a) { FAlignment = a; }
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout l) { FLayout = l; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v) { FTransparent = v; }
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* c);
  std::string ClassName() const override { return "TCustomLabel"; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FTransparent = false;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
  std::string ClassName() const override { return "TLabel"; }
};

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

class TStaticText : public TWinControl {
 public:
  explicit TStaticText(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a) { FAlignment = a; }
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle s) { FBorderStyle = s; }
  std::string ClassName() const override { return "TStaticText"; }

 private:
  TAlignment FAlignment = taLeftJustify;
  TStaticBorderStyle FBorderStyle = sbsNone;
};

// ---------------------------------------------------------------------------

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// An edit line. Every change of the text runs OnChange (not while loading).
// The user's characters are inserted at the caret, replacing the selection;
// Backspace and Delete remove; Ctrl+C, Ctrl+X and Ctrl+V use the clipboard;
// a read-only edit and a full one (MaxLength bytes, 0: no limit) take no text.
// AutoSelect (default true): an edit line that receives the focus by Tab or
// from code (SetFocus, the first control of a form being shown) selects all
// its text before OnEnter runs, so that typing replaces it; a click of the
// mouse (MouseFocus) selects nothing. A memo never selects on entering.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);

  void SetText(const std::string& text) override;
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int n) { FMaxLength = n < 0 ? 0 : n; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase c) { FCharCase = c; }
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char c) { FPasswordChar = c; }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool v) { FAutoSelect = v; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle s) { FBorderStyle = s; }
  bool Modified() const { return FModified; }
  void SetModified(bool v) { FModified = v; }

  // Byte positions in the text.
  int SelStart() const { return FSelStart; }
  void SetSelStart(int pos);
  int SelLength() const { return FSelLength; }
  void SetSelLength(int n);
  std::string SelText() const;
  // Replaces the selection (the user's way: MaxLength and ReadOnly count).
  void SetSelText(const std::string& text);
  void SelectAll();
  void Clear() { SetText(std::string()); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

  void DefaultKeyPress(char key) override;
  void DefaultKeyDown(WORD key, TShiftState shift) override;
  void DoEnter() override;
  std::string ClassName() const override { return "TCustomEdit"; }

 protected:
  // Several lines (a memo): AutoSelect does not apply.
  virtual bool MultiLine() const { return false; }
  virtual void Change();
  void TextChanged() override;
  // Text as the user would leave it: inserts at the caret within MaxLength.
  void UserInsert(const std::string& text);

 private:
  void ReplaceSelection(const std::string& text);
  int FMaxLength = 0;
  bool FReadOnly = false;
  TEditCharCase FCharCase = ecNormal;
  char FPasswordChar = 0;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FModified = false;
  int FSelStart = 0;
  int FSelLength = 0;
  char FPendingLead = 0;  // the first byte of a double-byte character being typed
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  std::string ClassName() const override { return "TEdit"; }
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Several lines: Lines and Text are the same content (lines joined by CR LF).
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* AOwner);
  TStrings* Lines() const { return FLines.get(); }
  std::string Text() const override;
  void SetText(const std::string& text) override;
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool v) { FWantReturns = v; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool v) { FWantTabs = v; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle s) { FScrollBars = s; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a) { FAlignment = a; }
  bool WantsReturn() const override { return FWantReturns; }
  void DefaultKeyPress(char key) override;
  std::string ClassName() const override { return "TMemo"; }

 protected:
  bool MultiLine() const override { return true; }

 private:
  std::unique_ptr<TStringList> FLines;
  bool FSyncing = false;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  TAlignment FAlignment = taLeftJustify;
};

// ---------------------------------------------------------------------------

class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent* AOwner);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; }
  std::string ClassName() const override { return "TButtonControl"; }

 private:
  bool FWordWrap = false;
};

// A push button. A click first sets the modal result of its form to the
// button's ModalResult (also mrNone), then runs OnClick. Default: Enter in a
// control that takes no Enter of its own clicks it; Cancel: Esc clicks it
// (both while it can take the focus).
class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool v) { FDefault = v; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool v) { FCancel = v; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult r) { FModalResult = r; }
  void Click() override;
  void DefaultKeyPress(char key) override;
  std::string ClassName() const override { return "TButton"; }

 private:
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TLeftRight { taLeftSide, taRightSide };

// Checking or unchecking (by code or by the user) runs OnClick.
class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState s);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool v) { FAllowGrayed = v; }
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight a) { FAlignment = a; }
  void UserClick() override;
  void DefaultKeyPress(char key) override;
  std::string ClassName() const override { return "TCheckBox"; }

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TLeftRight FAlignment = taRightSide;
};

// Checking one unchecks the radio buttons of the same parent and runs its
// OnClick (only when it turns checked; by code or by the user).
class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight a) { FAlignment = a; }
  void UserClick() override { SetChecked(true); }
  void DefaultKeyPress(char key) override;
  std::string ClassName() const override { return "TRadioButton"; }

 private:
  bool FChecked = false;
  TLeftRight FAlignment = taRightSide;
};

class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* AOwner);
  TRect AlignRect() const override;
  std::string ClassName() const override { return "TCustomGroupBox"; }
};

class TGroupBox : public TCustomGroupBox {
 public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
  std::string ClassName() const override { return "TGroupBox"; }
};

// ---------------------------------------------------------------------------

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A combo box. Setting ItemIndex runs no handler; the user's choice (by mouse
// or arrow keys) runs OnClick, then OnSelect when set, else OnChange. In the
// drop-down-list style the text is the selected item (empty without one).
class TCustomComboBox : public TWinControl {
 public:
  explicit TCustomComboBox(TComponent* AOwner);

  TStrings* Items() const { return FItems.get(); }
  int ItemIndex() const { return FItemIndex; }
  // -1 or an index out of range: no selection. While a description is read
  // the index waits for the items (Loaded).
  virtual void SetItemIndex(int index);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle s) { FStyle = s; }
  std::string Text() const override;
  void SetText(const std::string& text) override;
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool v) { FItems->SetSorted(v); }
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int n) { FDropDownCount = n; }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int h) { FItemHeight = h; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int n) { FMaxLength = n; }
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool v) { FDroppedDown = v; }
  void Clear();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;

  // The user chooses the item at index (OnClick, then OnSelect or OnChange).
  virtual void UserChoose(int index);
  void UserClick() override {}
  void DefaultKeyDown(WORD key, TShiftState shift) override;
  void Loaded() override;
  std::string ClassName() const override { return "TCustomComboBox"; }

 protected:
  virtual void Change();
  virtual void Select();
  virtual void ItemsEdited(TControlItems::TEdit edit, int index);

 private:
  std::unique_ptr<TControlItems> FItems;
  int FItemIndex = -1;
  int FLoadedItemIndex = -2;  // ItemIndex read before the items, applied by Loaded
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  int FItemHeight = 13;
  int FMaxLength = 0;
  bool FDroppedDown = false;
};

class TComboBox : public TCustomComboBox {
 public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
  std::string ClassName() const override { return "TComboBox"; }
};

// A list of rows with one selected row (ItemIndex, -1 none). Setting
// ItemIndex from code runs no handler; the user's click on a row selects it
// and runs OnClick; a double click then runs OnDblClick.
//
// The list shows VisibleRows() rows from TopIndex on (the client height in
// whole rows, at least one). Selecting a row scrolls it into view, as the
// system's list does; TopIndex stays within 0 and the top row of the last
// full page.
class TCustomListBox : public TWinControl {
 public:
  explicit TCustomListBox(TComponent* AOwner);

  TStrings* Items() const { return FItems.get(); }
  int ItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int index);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int h) { FItemHeight = h; }
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool v) { FItems->SetSorted(v); }
  int Count() const { return FItems->Count(); }
  void Clear() { FItems->Clear(); }
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int i);
  int VisibleRows() const;
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool v) { FIntegralHeight = v; }

  // The user's click and double click on a row.
  virtual void UserClickItem(int index);
  virtual void UserDblClickItem(int index);
  void UserClick() override {}
  void DefaultKeyDown(WORD key, TShiftState shift) override;
  void Loaded() override;
  std::string ClassName() const override { return "TCustomListBox"; }

 protected:
  virtual void ItemsEdited(TControlItems::TEdit edit, int index);

 private:
  std::unique_ptr<TControlItems> FItems;
  int FItemIndex = -1;
  int FLoadedItemIndex = -2;
  int FItemHeight = 13;
  int FTopIndex = 0;
  bool FIntegralHeight = false;
};

class TListBox : public TCustomListBox {
 public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
  std::string ClassName() const override { return "TListBox"; }
};

}  // namespace vcl
