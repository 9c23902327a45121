// Menus, menu items and shortcuts.
#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/FormClasses.h"

namespace vcl {

// Turns key presses and form-file values into shortcut numbers and uses them to find and click
// items in a menu tree. A shortcut packs a key code into the low byte and modifier flags into the
// top bits, and the text conversions share one key-name lookup, so names written out read back the
// same. Items hold plain pointers to parent and sub-items, which insertion, removal and
// destruction keep consistent in both directions. TMenu owns just the root item, searches from it
// and clicks along the path to the match. The registration at the end connects these setters and
// events to the form reader.
TShortCut ShortCut(win::WORD key, TShiftState shift) {
  if ((key & 0xFF00) != 0) return 0;
  TShortCut s = key;
  if (shift.Contains(ssShift)) s |= scShift;
  if (shift.Contains(ssCtrl)) s |= scCtrl;
  if (shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

void ShortCutToKey(TShortCut shortCut, win::WORD& key, TShiftState& shift) {
  // Only the low byte is the key: 0x404E gives 0x4E ('N') with ssCtrl.
  key = shortCut & 0xFF;
  shift = TShiftState();
  if (shortCut & scShift) shift |= ssShift;
  if (shortCut & scCtrl) shift |= ssCtrl;
  if (shortCut & scAlt) shift |= ssAlt;
}

namespace {
struct TKeyName {
  win::WORD Key;
  const char* Name;
};
const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},    {VK_ESCAPE, "Esc"},  {VK_RETURN, "Enter"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},  {VK_END, "End"},     {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},  {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

std::string KeyName(win::WORD key) {
  // Virtual key codes of letters and digits equal their upper-case ASCII codes, so the code itself
  // is the name.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key < VK_F1 + 12) return "F" + rtl::IntToStr(key - VK_F1 + 1);
  for (const auto& k : kKeyNames)
    if (k.Key == key) return k.Name;
  // An empty name marks a key without a text form; both text conversions test for it.
  return std::string();
}
}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
  const std::string name = KeyName(shortCut & 0xFF);
  if (name.empty()) return std::string();
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + name;
}

TShortCut TextToShortCut(const std::string& text) {
  std::string rest = text;
  TShortCut mods = 0;
  // Prefixes are accepted in any order and case, and a repeated one changes nothing: "alt+ctrl+x"
  // gives 0xC000 | 0x58 = 0xC058.
  for (;;) {
    if (rtl::CompareText(rest.substr(0, 6), "Shift+") == 0) {
      mods |= scShift;
      rest = rest.substr(6);
    } else if (rtl::CompareText(rest.substr(0, 5), "Ctrl+") == 0) {
      mods |= scCtrl;
      rest = rest.substr(5);
    } else if (rtl::CompareText(rest.substr(0, 4), "Alt+") == 0) {
      mods |= scAlt;
      rest = rest.substr(4);
    } else {
      break;
    }
  }
  // Modifiers without a key, as in "Ctrl+", give 0 rather than bare flag bits.
  if (rest.empty()) return 0;
  // Searches KeyName backwards by trying each key code, so a name added there is understood here
  // too.
  for (win::WORD key = 1; key < 256; ++key) {
    const std::string name = KeyName(key);
    if (!name.empty() && rtl::CompareText(name, rest) == 0) return static_cast<TShortCut>(key | mods);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  SetDestroying();
  // Sub-items may outlive this item; clearing their parent keeps their own destructors from
  // calling Remove on a destroyed object.
  for (auto* item : FItems) item->FParent = nullptr;
  FItems.clear();
  if (FParent != nullptr) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError::IndexOutOfBounds(index);
  return FItems[static_cast<std::size_t>(index)];
}

int TMenuItem::MenuIndex() const { return FParent == nullptr ? -1 : FParent->IndexOf(this); }

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr) return;
  // An item has one parent at a time, so moving it, even within the same parent, needs a Remove
  // first.
  if (item->FParent != nullptr) throw EInvalidOperation("Menu inserted twice");
  // An index out of range is limited to the nearest end, unlike in Items, which throws.
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FParent = nullptr;
}

// Detaches the item without freeing it; a bad index throws from Items.
void TMenuItem::Delete(int index) { Remove(Items(index)); }

int TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::FindByShortCut(TShortCut shortCut) {
  // 0 is the default of items without a shortcut, so searching for it would match the first of
  // those.
  if (shortCut == 0) return nullptr;
  // Depth first: an item is tested before its sub-items, and these before its next sibling, so the
  // first in that order wins among duplicates.
  for (auto* item : FItems) {
    if (item->FShortCut == shortCut) return item;
    if (TMenuItem* sub = item->FindByShortCut(shortCut)) return sub;
  }
  return nullptr;
}

TMenu* TMenuItem::Menu() const {
  const TMenuItem* root = this;
  while (root->FParent != nullptr) root = root->FParent;
  // Only a menu's root has FMenu set, so an item in a detached tree gets nullptr.
  return root->FMenu;
}

bool TMenuItem::Available() const {
  for (const TMenuItem* i = this; i != nullptr; i = i->FParent)
    if (!i->FEnabled || !i->FVisible) return false;
  return true;
}

void TMenuItem::Click() {
  // Toggled before the event, so the handler sees the new state. Enabled is not tested here;
  // IsShortCut does that before calling.
  if (FAutoCheck) FChecked = !FChecked;
  if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FItems->FMenu = this;
}

TMenu::~TMenu() = default;

bool TMenu::IsShortCut(win::WORD key, TShiftState shift) {
  // A key above 0xFF becomes 0 here, which FindByShortCut never matches, so the result is false.
  const TShortCut sc = ShortCut(key, shift);
  TMenuItem* item = FItems->FindByShortCut(sc);
  if (item == nullptr) return false;
  // The parent items are clicked first, as when the user opens them (their
  // handlers may enable or disable what they hold); a disabled one stops.
  std::vector<TMenuItem*> path;
  // Inserting at the front puts the outermost item first, and the root is left out: a match on
  // Save inside File gives File, Save.
  for (TMenuItem* i = item; i != nullptr && i != FItems.get(); i = i->Parent()) path.insert(path.begin(), i);
  for (TMenuItem* i : path) {
    // Read just before each click, so a change made by a parent's handler counts. The result is
    // still true, as the shortcut was found although its item did not run.
    if (!i->Enabled()) return true;
    i->Click();
  }
  return true;
}

void TPopupMenu::Popup(int, int) {
  if (OnPopup) OnPopup(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  // Drops the pointer when that component goes away, so PopupComponent does not return a dangling
  // one.
  if (operation == opRemove && component == FPopupComponent) FPopupComponent = nullptr;
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterMenusUnit(TClassRegistry& r) {
  static const TNames kPopupAlignments = {{"paLeft", paLeft}, {"paRight", paRight}, {"paCenter", paCenter}};

  r.Add<TMenu>("TMenu", "TComponent", false)
      .Ignore("Images")
      .Ignore("OwnerDraw")
      .Ignore("BiDiMode")
      .Ignore("ParentBiDiMode");
  r.Add<TMainMenu>("TMainMenu", "TMenu").Bool("AutoMerge", &TMainMenu::SetAutoMerge);
  r.Add<TPopupMenu>("TPopupMenu", "TMenu")
      .Bool("AutoPopup", &TPopupMenu::SetAutoPopup)
      .Enum("Alignment", &TPopupMenu::SetAlignment, kPopupAlignments)
      .Event("OnPopup", &TPopupMenu::OnPopup)
      .Ignore("AutoHotkeys")
      .Ignore("MenuAnimation");
  r.Add<TMenuItem>("TMenuItem", "TComponent")
      .Str("Caption", &TMenuItem::SetCaption)
      .Bool("Checked", &TMenuItem::SetChecked)
      .Bool("Enabled", &TMenuItem::SetEnabled)
      .Bool("Visible", &TMenuItem::SetVisible)
      .Prop("ShortCut",
            [](TMenuItem& c, const TDfmValue& v, TReadContext&) {
              // Both forms are accepted: the text "Ctrl+N" and the number 16462 (0x404E) set the
              // same shortcut. Text that converts to 0, even empty text, is reported as a bad
              // value, while a numeric 0 sets no shortcut.
              if (v.Kind == TDfmValue::vkString) {
                const TShortCut s = TextToShortCut(v.Text);
                if (s == 0) BadValue("unknown shortcut " + v.Text);
                c.SetShortCut(s);
              } else {
                c.SetShortCut(AsInt<TShortCut>(v));
              }
            })
      .Str("Hint", &TMenuItem::SetHint)
      .Int("GroupIndex", &TMenuItem::SetGroupIndex)
      .Bool("RadioItem", &TMenuItem::SetRadioItem)
      .Bool("AutoCheck", &TMenuItem::SetAutoCheck)
      .Bool("Default", &TMenuItem::SetDefault)
      .Event("OnClick", &TMenuItem::OnClick)
      .Ignore("ImageIndex")
      .Ignore("Bitmap.*")
      .Ignore("Break");
}

}  // namespace vcl
