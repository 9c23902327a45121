// Standard controls.
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormClasses.h"
#include "platform/vcl/Forms.h"
#include "platform/win/CodePage.h"

namespace vcl {

namespace {
// One text shared by all edits of the process, created on first use. It is held in memory here and
// is not exchanged with the system's clipboard.
std::string& Clipboard() {
  static std::string text;
  return text;
}

// Length in bytes of the character that starts at i.
std::size_t CharLength(const std::string& s, std::size_t i) {
  // A lead byte at the very end of the text has no partner and counts as one byte, so a step by
  // this length never passes the end.
  if (i + 1 < s.size() && win::IsDBCSLeadByte(static_cast<win::BYTE>(s[i]))) return 2;
  return 1;
}

// Start of the character that ends right before i.
std::size_t PreviousCharStart(const std::string& s, std::size_t i) {
  // The scan starts at the beginning because a trail byte can look like a lead byte or a plain
  // letter, so stepping backwards could split a character. For a double-byte character followed by
  // "a", i = 3 gives 2 and i = 2 gives 0. At i = 0 the result is 0.
  std::size_t pos = 0, last = 0;
  while (pos < i) {
    last = pos;
    pos += CharLength(s, pos);
  }
  return last;
}

// Keeps the same item selected while the list changes around it. With row 3 selected, an insertion
// at 3 moves the selection to 4, a deletion at 1 moves it to 2, and a deletion of row 3 itself
// leaves none (-1). Without a selection, insertions and deletions leave -1 as it is.
void AdjustIndex(int& itemIndex, TControlItems::TEdit edit, int index) {
  switch (edit) {
    case TControlItems::eInserted:
      if (itemIndex >= 0 && index <= itemIndex) ++itemIndex;
      break;
    case TControlItems::eDeleted:
      if (index == itemIndex)
        itemIndex = -1;
      else if (index < itemIndex)
        --itemIndex;
      break;
    case TControlItems::eCleared: itemIndex = -1; break;
    case TControlItems::eChanged: break;
  }
}
}  // namespace

const std::string& ClipboardText() { return Clipboard(); }
void SetClipboardText(const std::string& text) { Clipboard() = text; }

// ---------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

void TCustomLabel::SetFocusControl(TWinControl* c) {
  if (c == FFocusControl) return;
  // The label does not own the control it points to. It registers with the new target, and leaves
  // the old one, so that Notification hears of the target's destruction.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = c;
  if (c != nullptr) c->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Without this the label would keep a pointer to a destroyed control.
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

TStaticText::TStaticText(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 121, 21);
}

// Assignment from code: ReadOnly and MaxLength are not consulted and FModified stays as it was,
// unlike the user's path through UserInsert.
void TCustomEdit::SetText(const std::string& text) {
  std::string t = text;
  if (FCharCase == ecUpperCase) t = rtl::AnsiUpperCase(t);
  if (FCharCase == ecLowerCase) t = rtl::AnsiLowerCase(t);
  // Compared after the case conversion, so "abc" assigned to an upper-case edit that holds "ABC"
  // changes nothing: the caret stays and OnChange does not run.
  if (t == FText) return;
  FText = t;
  FSelStart = 0;
  FSelLength = 0;
  TextChanged();
}

void TCustomEdit::TextChanged() { Change(); }

void TCustomEdit::Change() {
  if (Loading()) return;
  if (OnChange) OnChange(this);
}

// Moving the caret drops the selection, so a caller who wants a range sets the start first and the
// length second.
void TCustomEdit::SetSelStart(int pos) {
  FSelStart = std::clamp(pos, 0, static_cast<int>(FText.size()));
  FSelLength = 0;
}

void TCustomEdit::SetSelLength(int n) {
  // The selection cannot reach past the text: with 5 bytes and the start at 3, a length of 10
  // becomes 2. SelText and ReplaceSelection rely on this range.
  FSelLength = std::clamp(n, 0, static_cast<int>(FText.size()) - FSelStart);
}

std::string TCustomEdit::SelText() const {
  return FText.substr(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelLength));
}

void TCustomEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = static_cast<int>(FText.size());
}

void TCustomEdit::DoEnter() {
  if (FAutoSelect && !MultiLine() && !FocusByMouse()) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::SetSelText(const std::string& text) { UserInsert(text); }

// The common last step of typing, pasting, cutting and deleting. It checks neither ReadOnly nor
// MaxLength; the callers have done so.
void TCustomEdit::ReplaceSelection(const std::string& text) {
  const std::string before = FText;
  FText.replace(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelLength), text);
  // The caret lands behind the new text, and is in place before TextChanged runs, so an OnChange
  // handler sees the final position.
  FSelStart += static_cast<int>(text.size());
  FSelLength = 0;
  // Replacing a selection by the same text only moves the caret: no modified mark and no OnChange.
  if (FText != before) {
    FModified = true;
    TextChanged();
  }
}

void TCustomEdit::UserInsert(const std::string& text) {
  if (FReadOnly) return;
  std::string t = text;
  // Converted before the length is measured, since the limit counts the bytes that are really
  // stored.
  if (FCharCase == ecUpperCase) t = rtl::AnsiUpperCase(t);
  if (FCharCase == ecLowerCase) t = rtl::AnsiLowerCase(t);
  if (FMaxLength > 0) {
    // The selected bytes are about to go, so they count as free. With MaxLength 10, a text of 10
    // bytes and 3 of them selected, there is room for 3.
    const int room = FMaxLength - (static_cast<int>(FText.size()) - FSelLength);
    if (room <= 0) return;
    if (static_cast<int>(t.size()) > room) {
      // Cut at a character boundary.
      std::size_t keep = 0;
      while (keep < t.size() && keep + CharLength(t, keep) <= static_cast<std::size_t>(room)) keep += CharLength(t, keep);
      // With room for 3 bytes, two double-byte characters are cut to the first one, 2 bytes,
      // instead of leaving half a character at the end.
      t.resize(keep);
    }
  }
  // Empty text is still passed on when something is selected, because it then deletes the
  // selection.
  if (t.empty() && FSelLength == 0) return;
  ReplaceSelection(t);
}

void TCustomEdit::CopyToClipboard() {
  // Copying without a selection leaves the earlier clipboard text in place.
  if (FSelLength > 0) Clipboard() = SelText();
}

void TCustomEdit::CutToClipboard() {
  if (FSelLength == 0 || FReadOnly) return;
  // The text must be taken before the removal, which resets the selection it is read from. A
  // read-only edit has already returned, so there Ctrl+X does not even copy.
  Clipboard() = SelText();
  ReplaceSelection(std::string());
}

void TCustomEdit::PasteFromClipboard() { UserInsert(Clipboard()); }

void TCustomEdit::DefaultKeyPress(char key) {
  const auto code = static_cast<unsigned char>(key);
  // Characters arrive byte by byte. The second half of a double-byte character is taken before any
  // other test, whatever its value, and both bytes are inserted together so that case conversion
  // and the length limit see a whole character.
  if (FPendingLead != 0) {
    const std::string pair{FPendingLead, key};
    FPendingLead = 0;
    UserInsert(pair);
    return;
  }
  switch (code) {
    case 8:  // Backspace
      if (FReadOnly) return;
      // Without a selection, the character before the caret is selected first, one or two bytes,
      // and then removed like any selection.
      if (FSelLength == 0) {
        if (FSelStart == 0) return;
        const std::size_t start = PreviousCharStart(FText, static_cast<std::size_t>(FSelStart));
        FSelLength = FSelStart - static_cast<int>(start);
        FSelStart = static_cast<int>(start);
      }
      ReplaceSelection(std::string());
      return;
    // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, X is 24 and V is
    // 22.
    case 3: CopyToClipboard(); return;
    case 24: CutToClipboard(); return;
    case 22: PasteFromClipboard(); return;
    default: break;
  }
  // Remaining control characters, Enter and Tab among them, are not inserted.
  if (code < 32) return;
  if (win::IsDBCSLeadByte(code)) {
    // Nothing is shown yet; the byte waits in FPendingLead for the next key press.
    FPendingLead = key;
    return;
  }
  UserInsert(std::string(1, key));
}

void TCustomEdit::DefaultKeyDown(WORD key, TShiftState shift) {
  const int len = static_cast<int>(FText.size());
  switch (key) {
    case VK_DELETE:
      if (shift.Contains(ssShift)) {
        CutToClipboard();
        return;
      }
      if (FReadOnly) return;
      if (FSelLength == 0) {
        if (FSelStart >= len) return;
        // Delete selects the whole character after the caret, so that a double-byte one goes in
        // one piece.
        FSelLength = static_cast<int>(CharLength(FText, static_cast<std::size_t>(FSelStart)));
      }
      ReplaceSelection(std::string());
      return;
    case VK_INSERT:
      if (shift.Contains(ssShift)) PasteFromClipboard();
      if (shift.Contains(ssCtrl)) CopyToClipboard();
      return;
    case VK_HOME: SetSelStart(0); return;
    case VK_END: SetSelStart(len); return;
    case VK_LEFT:
      // Moves by a character, not a byte. As SetSelStart clears the selection, the movement keys
      // never extend one.
      SetSelStart(FSelStart == 0 ? 0 : static_cast<int>(PreviousCharStart(FText, static_cast<std::size_t>(FSelStart))));
      return;
    case VK_RIGHT:
      SetSelStart(FSelStart >= len ? len
                                   : FSelStart + static_cast<int>(CharLength(FText, static_cast<std::size_t>(FSelStart))));
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// TMemo

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 89);
  // Runs when the lines are edited through Lines and rebuilds the text from them: "a" and "b" give
  // "a", CR LF, "b", with no line end after the last. An unchanged result raises no OnChange.
  FLines->OnChange = [this](TObject*) {
    // Set while the lines are being filled from the text; joining them again then would overwrite
    // the text they came from.
    if (FSyncing) return;
    std::string joined;
    for (int i = 0; i < FLines->Count(); ++i) {
      if (i > 0) joined += "\r\n";
      joined += FLines->Strings(i);
    }
    if (joined == FText) return;
    FText = joined;
    FSyncing = true;
    TCustomEdit::TextChanged();
    FSyncing = false;
  };
}

std::string TMemo::Text() const { return FText; }

void TMemo::SetText(const std::string& text) {
  if (text == FText) return;
  FText = text;
  // The flag silences the list's handler, so the text stays exactly as given and OnChange runs
  // once, after text and lines agree.
  FSyncing = true;
  FLines->SetText(text);
  FSyncing = false;
  TCustomEdit::TextChanged();
}

void TMemo::DefaultKeyPress(char key) {
  // Enter is caught here because the base class discards control characters.
  if (key == '\r') {
    if (FWantReturns) UserInsert("\r\n");
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
  // The base class edits FText directly, so the lines are refilled from it, with the flag raised
  // to keep them from writing back.
  if (!FSyncing) {
    FSyncing = true;
    FLines->SetText(FText);
    FSyncing = false;
  }
}

// ---------------------------------------------------------------------------
// Buttons

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
  // A button outside any form skips this and still runs its click. As the result is set first, an
  // OnClick handler can replace it, for instance with mrNone to keep a dialog open.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::DefaultKeyPress(char key) {
  if (key == ' ') Click();
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetState(TCheckBoxState s) {
  if (s == FState) return;
  FState = s;
  // The new state is stored before the click, so a handler reads it. An assignment of the same
  // state has already returned without a click.
  if (!Loading()) Click();
}

void TCheckBox::UserClick() {
  // With AllowGrayed the user's clicks go unchecked, checked, grayed and round again; without it
  // grayed is left out, though code can still set it.
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCheckBox::DefaultKeyPress(char key) {
  if (key == ' ') UserClick();
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  // A radio button joins the Tab order only while checked, so that Tab stops once per group;
  // SetChecked keeps the two in step.
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool v) {
  if (v == FChecked) return;
  FChecked = v;
  SetTabStop(v);
  // Unchecking by code ends here: no click runs, and the group may be left with no button checked.
  if (!v) return;
  // The group is the set of radio buttons directly on the same parent, so buttons in different
  // group boxes do not affect each other. Without a parent there is nothing to uncheck.
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (sibling != nullptr && sibling != this && sibling->FChecked) {
        sibling->FChecked = false;
        sibling->SetTabStop(false);
      }
    }
  }
  // Comes after the loop, so an OnClick handler finds the siblings already unchecked.
  if (!Loading()) Click();
}

void TRadioButton::DefaultKeyPress(char key) {
  if (key == ' ') SetChecked(true);
}

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 105); }

TRect TCustomGroupBox::AlignRect() const {
  // Below the caption, inside the frame. Computed wide and kept within the
  // box, so that no font height (nor box size) can carry it past the box.
  const std::int64_t right = std::max<std::int64_t>(2, std::int64_t{Width()} - 2);
  const std::int64_t bottom = std::max<std::int64_t>(2, std::int64_t{Height()} - 2);
  // A font height may be negative, so its size counts. In 64 bits even the lowest int has a
  // positive counterpart, which it lacks in 32.
  const std::int64_t captionHeight = std::min(std::abs(std::int64_t{Font()->Height()}) + 2, bottom);
  // A box of 185 by 105 with font height -11 gives (2, 13, 183, 103). A box only 1 high gives top
  // and bottom 2, an empty area but not an inverted one.
  return Rect(2, static_cast<int>(captionHeight), static_cast<int>(right), static_cast<int>(bottom));
}

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TControlItems>([this](TControlItems::TEdit e, int i) { ItemsEdited(e, i); })) {
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
}

// Only the index follows the edit; text stored for the edit line is not touched.
void TCustomComboBox::ItemsEdited(TControlItems::TEdit edit, int index) { AdjustIndex(FItemIndex, edit, index); }

void TCustomComboBox::SetItemIndex(int index) {
  if (Loading()) {
    // A description may give the index before the items, when the range check below would reject
    // it.
    FLoadedItemIndex = index;
    return;
  }
  if (index < 0 || index >= FItems->Count()) index = -1;
  FItemIndex = index;
  // In the drop-down-list style Text reads the item itself, so nothing is copied. Selecting
  // nothing keeps the text that was there.
  if (index >= 0 && FStyle != csDropDownList) SetTextRaw(FItems->Strings(index));
}

std::string TCustomComboBox::Text() const {
  if (FStyle == csDropDownList || FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
    return FItemIndex >= 0 ? FItems->Strings(FItemIndex) : std::string();
  return FText;
}

void TCustomComboBox::SetText(const std::string& text) {
  if (FStyle == csDropDownList || FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
    // These styles can only show an item, so a text that is not in the list is ignored and the
    // selection stays.
    const int i = FItems->IndexOf(text);
    if (i >= 0) SetItemIndex(i);
    return;
  }
  // Here any text is accepted; one that matches no item just leaves the index at -1.
  FItemIndex = FItems->IndexOf(text);
  SetTextRaw(text);
}

void TCustomComboBox::Loaded() {
  // The base call comes first: while Loading() holds, SetItemIndex would only store the index
  // again.
  TWinControl::Loaded();
  // -2 stands for no index read, since -1 is itself a valid setting.
  if (FLoadedItemIndex != -2) SetItemIndex(FLoadedItemIndex);
  FLoadedItemIndex = -2;
}

void TCustomComboBox::Clear() {
  // Emptying the items reports eCleared, which resets the index; the text needs its own reset.
  FItems->Clear();
  SetTextRaw(std::string());
}

void TCustomComboBox::Change() {
  if (Loading()) return;
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::UserChoose(int index) {
  // A bad index raises here, while SetItemIndex quietly turns it into no selection. The index is
  // set before the handlers run, so they read the new choice.
  if (index < 0 || index >= FItems->Count()) throw EListError::IndexOutOfBounds(index);
  SetItemIndex(index);
  Click();
  Select();
}

void TCustomComboBox::DefaultKeyDown(WORD key, TShiftState) {
  // With nothing selected the index is -1, so Down chooses row 0. At either end of the list the
  // key does nothing and no handler runs.
  if (key == VK_DOWN && FItemIndex + 1 < FItems->Count()) UserChoose(FItemIndex + 1);
  if (key == VK_UP && FItemIndex > 0) UserChoose(FItemIndex - 1);
}

// ---------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TControlItems>([this](TControlItems::TEdit e, int i) { ItemsEdited(e, i); })) {
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
}

void TCustomListBox::ItemsEdited(TControlItems::TEdit edit, int index) {
  AdjustIndex(FItemIndex, edit, index);
  // The number of items may have changed, so the top row is put through its limits again.
  SetTopIndex(FTopIndex);
}

// A client height of 93 with rows of 13 gives 7. The inner limit avoids a division by zero for a
// row height of 0, the outer one keeps a very low list at one row.
int TCustomListBox::VisibleRows() const { return std::max(1, ClientHeight() / std::max(1, FItemHeight)); }

void TCustomListBox::SetTopIndex(int i) {
  // With 20 items and 7 visible rows the top row is at most 13. With fewer items than rows the
  // difference is negative, and the outer limit makes it 0.
  FTopIndex = std::max(0, std::min(i, FItems->Count() - VisibleRows()));
}

void TCustomListBox::SetItemIndex(int index) {
  if (Loading()) {
    FLoadedItemIndex = index;
    return;
  }
  if (index < 0 || index >= FItems->Count()) index = -1;
  FItemIndex = index;
  if (index < 0) return;
  // Scrolls no further than needed: a row above the view becomes the first one. A row below
  // becomes the last, so with 7 rows from 0 on, selecting 9 sets the top to 3 and shows 3 to 9.
  if (index < FTopIndex) SetTopIndex(index);
  else if (index >= FTopIndex + VisibleRows()) SetTopIndex(index - VisibleRows() + 1);
}

void TCustomListBox::Loaded() {
  TWinControl::Loaded();
  // Applied once loading is over, so the range check and the scrolling work with the items that
  // were read.
  if (FLoadedItemIndex != -2) SetItemIndex(FLoadedItemIndex);
  FLoadedItemIndex = -2;
}

void TCustomListBox::UserClickItem(int index) {
  // The strict check is for the user's path only; a click on a row that does not exist is an
  // error, not a deselection.
  if (index < 0 || index >= FItems->Count()) throw EListError::IndexOutOfBounds(index);
  SetItemIndex(index);
  Click();
}

void TCustomListBox::UserDblClickItem(int index) {
  UserClickItem(index);
  DblClick();
}

void TCustomListBox::DefaultKeyDown(WORD key, TShiftState) {
  if (key == VK_DOWN && FItemIndex + 1 < FItems->Count()) UserClickItem(FItemIndex + 1);
  if (key == VK_UP && FItemIndex > 0) UserClickItem(FItemIndex - 1);
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterStdCtrlsUnit(TClassRegistry& r) {
  // The property names are those of text alignment, but the values are TLeftRight's own, which
  // tell the side and not the justification.
  static const TNames kLeftRight = {{"taLeftJustify", taLeftSide}, {"taRightJustify", taRightSide}};
  static const TNames kLayouts = {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}};
  static const TNames kModalResults = {
      {"mrNone", mrNone},   {"mrOk", mrOk},           {"mrCancel", mrCancel},    {"mrAbort", mrAbort},
      {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore},   {"mrYes", mrYes},          {"mrNo", mrNo},
      {"mrAll", mrAll},     {"mrNoToAll", mrNoToAll}, {"mrYesToAll", mrYesToAll}};
  static const TNames kCheckStates = {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}};
  static const TNames kComboStyles = {{"csDropDown", csDropDown},
                                      {"csSimple", csSimple},
                                      {"csDropDownList", csDropDownList},
                                      {"csOwnerDrawFixed", csOwnerDrawFixed},
                                      {"csOwnerDrawVariable", csOwnerDrawVariable}};
  static const TNames kCharCases = {{"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase}, {"ecLowerCase", ecLowerCase}};
  static const TNames kScrollStyles = {
      {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};
  static const TNames kStaticBorders = {{"sbsNone", sbsNone}, {"sbsSingle", sbsSingle}, {"sbsSunken", sbsSunken}};

  r.Add<TLabel>("TLabel", "TControl")
      .Enum("Alignment", &TCustomLabel::SetAlignment, AlignmentNames())
      .Enum("Layout", &TCustomLabel::SetLayout, kLayouts)
      .Bool("WordWrap", &TCustomLabel::SetWordWrap)
      .Bool("Transparent", &TCustomLabel::SetTransparent)
      .Ref("FocusControl", &TCustomLabel::SetFocusControl)
      .Ignore("ShowAccelChar");

  r.Add<TStaticText>("TStaticText", "TWinControl")
      .Enum("Alignment", &TStaticText::SetAlignment, AlignmentNames())
      .Enum("BorderStyle", &TStaticText::SetBorderStyle, kStaticBorders)
      .Ignore("ShowAccelChar");

  // The shared edit properties are listed once here; TEdit and TMemo name this class as their
  // base, and TEdit adds none of its own.
  r.Add<TCustomEdit>("TCustomEdit", "TWinControl", false)
      .Str("Text", &TCustomEdit::SetText)
      .Int("MaxLength", &TCustomEdit::SetMaxLength)
      .Bool("ReadOnly", &TCustomEdit::SetReadOnly)
      .Enum("CharCase", &TCustomEdit::SetCharCase, kCharCases)
      .Prop("PasswordChar",
            [](TCustomEdit& c, const TDfmValue& v, TReadContext&) {
              // Only the first byte counts, and an empty string sets the character to 0.
              const std::string s = AsString(v);
              c.SetPasswordChar(s.empty() ? '\0' : s[0]);
            })
      .Bool("AutoSelect", &TCustomEdit::SetAutoSelect)
      .Enum("BorderStyle", &TCustomEdit::SetBorderStyle, BorderNames())
      .Event("OnChange", &TCustomEdit::OnChange)
      .Ignore("HideSelection")
      .Ignore("OEMConvert");
  r.Add<TEdit>("TEdit", "TCustomEdit");
  // The lines are filled through Lines, so the list's change handler carries them into the text.
  r.Add<TMemo>("TMemo", "TCustomEdit")
      .Strings("Lines.Strings", &TMemo::Lines)
      .Enum("ScrollBars", &TMemo::SetScrollBars, kScrollStyles)
      .Bool("WordWrap", &TMemo::SetWordWrap)
      .Bool("WantReturns", &TMemo::SetWantReturns)
      .Bool("WantTabs", &TMemo::SetWantTabs)
      .Enum("Alignment", &TMemo::SetAlignment, AlignmentNames());
  r.Add<TButtonControl>("TButtonControl", "TWinControl", false).Bool("WordWrap", &TButtonControl::SetWordWrap);
  r.Add<TButton>("TButton", "TButtonControl")
      .Bool("Default", &TButton::SetDefault)
      .Bool("Cancel", &TButton::SetCancel)
      .EnumOrInt("ModalResult", &TButton::SetModalResult, kModalResults);
  // Checked and State write the same field, so the one assigned later decides.
  r.Add<TCheckBox>("TCheckBox", "TButtonControl")
      .Bool("Checked", &TCheckBox::SetChecked)
      .Enum("State", &TCheckBox::SetState, kCheckStates)
      .Bool("AllowGrayed", &TCheckBox::SetAllowGrayed)
      .Enum("Alignment", &TCheckBox::SetAlignment, kLeftRight);
  r.Add<TRadioButton>("TRadioButton", "TButtonControl")
      .Bool("Checked", &TRadioButton::SetChecked)
      .Enum("Alignment", &TRadioButton::SetAlignment, kLeftRight);
  r.Add<TGroupBox>("TGroupBox", "TWinControl");

  // ItemIndex may come before or after the items, because it is held back until Loaded.
  r.Add<TCustomComboBox>("TCustomComboBox", "TWinControl", false)
      .Enum("Style", &TCustomComboBox::SetStyle, kComboStyles)
      .Strings("Items.Strings", &TCustomComboBox::Items)
      .Int("ItemIndex", &TCustomComboBox::SetItemIndex)
      .Int("ItemHeight", &TCustomComboBox::SetItemHeight)
      .Int("DropDownCount", &TCustomComboBox::SetDropDownCount)
      .Bool("Sorted", &TCustomComboBox::SetSorted)
      .Int("MaxLength", &TCustomComboBox::SetMaxLength)
      .Str("Text", &TCustomComboBox::SetText)
      .Event("OnChange", &TCustomComboBox::OnChange)
      .Event("OnSelect", &TCustomComboBox::OnSelect)
      .Event("OnDropDown", &TCustomComboBox::OnDropDown)
      .Ignore("CharCase");
  r.Add<TComboBox>("TComboBox", "TCustomComboBox");
  r.Add<TCustomListBox>("TCustomListBox", "TWinControl", false)
      .Strings("Items.Strings", &TCustomListBox::Items)
      .Int("ItemIndex", &TCustomListBox::SetItemIndex)
      .Int("ItemHeight", &TCustomListBox::SetItemHeight)
      .Bool("Sorted", &TCustomListBox::SetSorted)
      .Bool("IntegralHeight", &TCustomListBox::SetIntegralHeight)
      .Ignore("Columns")
      .Ignore("ExtendedSelect")
      .Ignore("MultiSelect")
      .Ignore("Style");
  r.Add<TListBox>("TListBox", "TCustomListBox");
}

}  // namespace vcl
