#pragma once
// Main menus, pop-up menus and their items, with shortcuts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Types.h"
#include "platform/win/WinTypes.h"

namespace vcl {

// A shortcut: a virtual key code plus 0x2000 (Shift), 0x4000 (Ctrl), 0x8000 (Alt).
using TShortCut = win::WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(win::WORD key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, win::WORD& key, TShiftState& shift);
// "Ctrl+N", "Shift+Ctrl+F5", "Alt+X", "Del"; TextToShortCut gives 0 for an unknown text.
std::string ShortCutToText(TShortCut shortCut);
TShortCut TextToShortCut(const std::string& text);

class TMenu;

// A menu item with its sub-items (it owns none of them: their owner frees them).
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& c) { FCaption = c; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool v) { FChecked = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut s) { FShortCut = s; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& h) { FHint = h; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int g) { FGroupIndex = g; }
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool v) { FRadioItem = v; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool v) { FAutoCheck = v; }
  bool Default() const { return FDefault; }
  void SetDefault(bool v) { FDefault = v; }
  // A separator (caption "-").
  bool IsLine() const { return FCaption == "-"; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  void Delete(int index);
  int IndexOf(const TMenuItem* item) const;
  // The item or sub-item (any depth) with this shortcut, or nullptr.
  TMenuItem* FindByShortCut(TShortCut shortCut);
  // The menu that holds this item (through its parents), or nullptr.
  TMenu* Menu() const;
  // Enabled and visible, and so are its parent items.
  bool Available() const;

  TNotifyEvent OnClick;
  // Runs OnClick (an AutoCheck item toggles first).
  virtual void Click();
  std::string ClassName() const override { return "TMenuItem"; }

 private:
  friend class TMenu;
  std::string FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  TShortCut FShortCut = 0;
  std::string FHint;
  int FGroupIndex = 0;
  bool FRadioItem = false;
  bool FAutoCheck = false;
  bool FDefault = false;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  // The invisible root; its sub-items are the menu's items.
  TMenuItem* Items() const { return FItems.get(); }
  // Runs the available item with this shortcut; false when there is none.
  bool IsShortCut(win::WORD key, TShiftState shift);
  std::string ClassName() const override { return "TMenu"; }

 private:
  std::unique_ptr<TMenuItem> FItems;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool v) { FAutoMerge = v; }
  std::string ClassName() const override { return "TMainMenu"; }

 private:
  bool FAutoMerge = false;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool v) { FAutoPopup = v; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment a) { FAlignment = a; }
  // The component whose menu opened last.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* c) { FPopupComponent = c; }
  // Opens the menu: runs OnPopup (the back-end then lets the user choose).
  virtual void Popup(int x, int y);
  TNotifyEvent OnPopup;
  std::string ClassName() const override { return "TPopupMenu"; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  TComponent* FPopupComponent = nullptr;
};

}  // namespace vcl
