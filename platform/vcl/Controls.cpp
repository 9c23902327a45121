// Controls: parent and children, bounds and alignment, enabling, fonts, focus.
#include "platform/vcl/Controls.h"

#include <algorithm>

#include "platform/vcl/FormClasses.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Window.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  // A change reported by the font makes it the control's own, so it stops following the parent.
  // Children that still follow their parent then copy it; ParentFontChanged does nothing in the
  // others.
  FFont->OnChange = [this](TObject*) {
    FParentFont = false;
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
      for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentFontChanged();
    }
  };
}

TControl::~TControl() {
  SetDestroying();
  // The parent holds plain pointers to its children, so the control must leave its lists before it
  // is gone. A parent destroyed earlier has already set FParent to nullptr.
  if (FParent != nullptr) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // Walks up from the new parent. A cycle would make the loops that climb the parents, such as
  // GetParentForm, run forever.
  for (const TControl* p = parent; p != nullptr; p = p->FParent)
    if (p == this) throw EInvalidOperation("A control cannot have itself or one of its children as its parent");
  // The old parent lets go first, so the control is never in the lists of two parents.
  if (FParent != nullptr) FParent->RemoveControl(this);
  if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // Unchanged bounds end here, without a new alignment or OnResize.
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  const bool resized = width != FWidth || height != FHeight;
  // Taken before the fields change, because AlignControls works out the shift of anchored children
  // from the old and the new client size.
  const int oldClientWidth = ClientWidth();
  const int oldClientHeight = ClientHeight();
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  // A mere move leaves the children alone, since their positions are relative to this control.
  if (auto* self = dynamic_cast<TWinControl*>(this); self != nullptr && resized)
    self->AlignControls(oldClientWidth, oldClientHeight);
  // The new size of an aligned control changes the space left for its siblings. When the parent's
  // own AlignControls made this call, FAligning ends the request there.
  if (FAlign != alNone) RequestAlign();
  if (resized && !Loading()) Resize();
}

// Every control up the parent chain must be visible. By this test a control without a parent is
// not showing, whatever its own flag says.
bool TControl::Showing() const {
  if (!FVisible) return false;
  return FParent != nullptr && FParent->Showing();
}

void TControl::SetVisible(bool visible) {
  if (visible == FVisible) return;
  // Runs while FVisible still has the old value; VisibleChanged sees the new one.
  VisibleChanging();
  FVisible = visible;
  VisibleChanged();
}

void TControl::VisibleChanged() {
  if (!FVisible && !Destroying()) {
    // A hidden control cannot hold the focus, so its form is told. The second argument is false
    // where a control is hidden or disabled, and true where it leaves its parent or is destroyed.
    if (auto* form = GetParentForm(this); form != nullptr && form != this) form->DefocusControl(this, false);
  }
  // Hidden controls take no space in AlignControls, so the siblings have to be placed again.
  RequestAlign();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  EnabledChanged();
}

void TControl::EnabledChanged() {}

// A disabled parent disables everything inside it without touching the children's own flags.
bool TControl::EnabledInChain() const {
  for (const TControl* c = this; c != nullptr; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

void TControl::SetAlign(TAlign align) {
  if (align == FAlign) return;
  FAlign = align;
  // Also needed for alNone, so that the siblings can take over the space given up.
  RequestAlign();
}

void TControl::SetColor(TColor color) {
  // Cleared even when the colour stays the same: setting a colour explicitly ends the link to the
  // parent's.
  FParentColor = false;
  if (color == FColor) return;
  FColor = color;
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < self->ControlCount(); ++i) {
      TControl* c = self->Controls(i);
      if (c->FParentColor) {
        c->SetColor(color);
        // SetColor on the child has just cleared its flag, which is restored so that the child
        // follows the next change too. The call itself carries the colour on to deeper levels,
        // stopping at children with a colour of their own.
        c->FParentColor = true;
      }
    }
  }
}

void TControl::SetParentColor(bool value) {
  FParentColor = value;
  // Without a parent only the flag is kept, and InsertControl copies the colour later.
  if (value && FParent != nullptr) {
    SetColor(FParent->Color());
    FParentColor = true;
  }
}

void TControl::SetParentFont(bool value) {
  FParentFont = value;
  if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || FParent == nullptr) return;
  FFont->Assign(FParent->Font());
  FParentFont = true;  // the copy is the parent's font, not one of our own
}

void TControl::SetText(const std::string& text) {
  if (text == FText) return;
  FText = text;
  TextChanged();
}

void TControl::SetAutoSize(bool value) { FAutoSize = value; }

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == FPopupMenu) return;
  // The request at the old menu is withdrawn before the pointer is replaced. The new menu reports
  // its destruction to Notification, which clears FPopupMenu.
  if (FPopupMenu != nullptr) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = menu;
  if (menu != nullptr) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

// Only the order in FControls changes; the tab order has its own list. The order here also decides
// which of two aligned siblings with equal positions is placed first.
void TControl::BringToFront() {
  if (FParent == nullptr) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.push_back(this);
}

void TControl::SendToBack() {
  if (FParent == nullptr) return;
  auto& list = FParent->FControls;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
}

void TControl::RequestAlign() {
  if (FParent != nullptr) FParent->Realign();
}

void TControl::Loaded() { TComponent::Loaded(); }

// Climbs to the topmost control. The result is nullptr when that is not a form, and a form yields
// itself, which is why callers compare the result with this.
TCustomForm* GetParentForm(const TControl* control) {
  const TControl* top = control;
  while (top != nullptr && top->Parent() != nullptr) top = top->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(top));
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Done while the parent chain still stands, since the form is found through it. ~TControl takes
  // the control out of its parent only later.
  if (auto* form = GetParentForm(this); form != nullptr && form != this && !form->Destroying())
    form->DefocusControl(this, true);
  // From here on AlignControls does nothing, and RemoveControl neither defocuses nor realigns.
  SetDestroying();
  // The children stay with their owner; they only leave this parent.
  for (auto* c : FControls) c->FParent = nullptr;
  // Children freed after this point find FParent empty and do not call back into this object.
  FControls.clear();
  FTabList.clear();
  if (FHandle != nullptr) win::DestroyWindow(FHandle);
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError::IndexOutOfBounds(index);
  return FControls[static_cast<std::size_t>(index)];
}

// A control counts as containing itself.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  FControls.push_back(control);
  // Set before the font and colour steps, because ParentFontChanged reads the font through
  // FParent.
  control->FParent = this;
  // Only windowed controls have a place in the tab order; a new one goes to its end.
  if (auto* w = dynamic_cast<TWinControl*>(control)) FTabList.push_back(w);
  if (control->FParentFont) control->ParentFontChanged();
  if (control->FParentColor) {
    control->SetColor(Color());
    // SetColor clears the flag, but this colour is the parent's, so the control goes on following
    // it.
    control->FParentColor = true;
  }
  ControlsChanged();
  Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  if (!Destroying()) {
    // Must come before the control is unlinked, while its way up to the form is still complete.
    if (auto* form = GetParentForm(this)) form->DefocusControl(control, true);
  }
  FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
  // Compared by address without a cast, because a control calling from ~TControl is no longer a
  // TWinControl.
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), control), FTabList.end());
  control->FParent = nullptr;
  if (!Destroying()) {
    ControlsChanged();
    Realign();
  }
}

// The position among the windowed siblings, so the numbers have no gaps; controls without a window
// are not counted.
int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->FTabList;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->FTabList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the control was taken out: among four siblings, order 9 becomes 3, the last
  // place. The siblings behind the new place move back by one.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  // The control and all its parents below the form must be visible and enabled. The form itself
  // must only be enabled, so a control on a hidden form passes and SetFocus can choose it in
  // advance.
  for (const TControl* c = this; c != form; c = c->Parent()) {
    if (c == nullptr || !c->Visible() || !c->Enabled()) return false;
  }
  return form->Enabled();
}

bool TWinControl::Focused() const {
  const TCustomForm* form = GetParentForm(this);
  return form != nullptr && form != this && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form == this) return;
  // CanFocus is also false without a form, so form is not null below this line.
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // On a hidden form the control is only recorded as the active one.
  if (form->Visible())
    form->FocusControl(this);
  else
    form->SetActiveControl(this);
}

void TWinControl::MouseFocus() {
  // The flag is true only while SetFocus runs. The destructor resets it even when SetFocus throws
  // for a disabled or invisible control.
  struct TFlag {
    bool& Value;
    explicit TFlag(bool& v) : Value(v) { Value = true; }
    ~TFlag() { Value = false; }
  } flag(FFocusByMouse);
  SetFocus();
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DefaultKeyPress(char) {}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::DefaultKeyDown(WORD, TShiftState) {}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

win::HWND TWinControl::Handle() {
  // The handle is made on first request and then kept until the destructor destroys it. A control
  // that was never asked for one has none.
  if (FHandle == nullptr) FHandle = win::CreateWindowHandle(nullptr, reinterpret_cast<win::LONG_PTR>(this));
  return FHandle;
}

void TWinControl::EnabledChanged() {
  TControl::EnabledChanged();
  if (!Enabled() && !Destroying()) {
    // A disabled control cannot keep the focus either. During destruction this is skipped, since
    // the destructor has its own call.
    if (auto* form = GetParentForm(this); form != nullptr && form != this) form->DefocusControl(this, false);
  }
}

void TWinControl::VisibleChanged() { TControl::VisibleChanged(); }

void TWinControl::ParentFontChanged() {
  TControl::ParentFontChanged();
  // Runs even if this control kept its own font; children that follow it then just copy that font
  // again.
  for (auto* c : FControls) c->ParentFontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

// Passes the client size of the last finished alignment. If it has not changed, anchored children
// stay put and only the aligned ones are placed again.
void TWinControl::Realign() { AlignControls(FLastClientWidth, FLastClientHeight); }

void TWinControl::AlignControls(int oldClientWidth, int oldClientHeight) {
  // The SetBounds calls below make aligned children ask for another alignment; FAligning drops
  // these requests and so ends the recursion.
  if (FAligning || Loading() || Destroying()) return;
  FAligning = true;
  const int cw = ClientWidth();
  const int ch = ClientHeight();
  // Anchored controls follow a change of the client size.
  if (oldClientWidth >= 0 && oldClientHeight >= 0 && (oldClientWidth != cw || oldClientHeight != ch)) {
    // When the client width grows from 200 to 250, dw is 50. A child anchored left and right gets
    // 50 wider, one anchored only right moves 50 to the right, and one without akRight stays.
    // Height works the same way with akTop and akBottom.
    const int dw = cw - oldClientWidth;
    const int dh = ch - oldClientHeight;
    for (auto* c : FControls) {
      if (c->Align() != alNone) continue;
      const TAnchors a = c->Anchors();
      int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
      if (a & akRight) {
        if (a & akLeft)
          w += dw;
        else
          l += dw;
      }
      if (a & akBottom) {
        if (a & akTop)
          h += dh;
        else
          t += dh;
      }
      c->SetBounds(l, t, w, h);
    }
  }
  // The area still free. Each aligned control cuts its strip off, in the order top, bottom, left,
  // right, client, so top and bottom controls span the full width and the side ones share the
  // height between them.
  TRect r = AlignRect();
  auto take = [this](TAlign align) {
    // Collected into a separate list, so the walk does not depend on FControls while SetBounds
    // runs OnResize handlers. Hidden controls are left out and take no space.
    std::vector<TControl*> list;
    for (auto* c : FControls)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    return list;
  };
  auto tops = take(alTop);
  // Sorting by the current position keeps the order on screen; the stable sort leaves equal
  // positions in the order of FControls.
  std::stable_sort(tops.begin(), tops.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
  for (auto* c : tops) {
    c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
    // The height is read after SetBounds, so the strip matches the size the control really took.
    r.Top += c->Height();
  }
  auto bottoms = take(alBottom);
  // The lowest control comes first and gets the bottom edge: with r.Bottom at 100, heights 20 and
  // 10 are placed at 80 and 70.
  std::stable_sort(bottoms.begin(), bottoms.end(), [](TControl* a, TControl* b) { return a->Top() > b->Top(); });
  for (auto* c : bottoms) {
    c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
    r.Bottom -= c->Height();
  }
  auto lefts = take(alLeft);
  std::stable_sort(lefts.begin(), lefts.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  for (auto* c : lefts) {
    // Top and bottom controls together may be higher than the area, which would make the remaining
    // height negative.
    c->SetBounds(r.Left, r.Top, c->Width(), std::max(0, r.Height()));
    r.Left += c->Width();
  }
  auto rights = take(alRight);
  // The rightmost control comes first and gets the right edge, mirroring the left side.
  std::stable_sort(rights.begin(), rights.end(), [](TControl* a, TControl* b) { return a->Left() > b->Left(); });
  for (auto* c : rights) {
    c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), std::max(0, r.Height()));
    r.Right -= c->Width();
  }
  // All visible client controls get the same remaining rectangle and lie on top of each other.
  for (auto* c : take(alClient)) c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
  // The base for the next anchor shift, stored only after an alignment that really ran.
  FLastClientWidth = cw;
  FLastClientHeight = ch;
  FAligning = false;
}

// Each control is followed by its own children before its next sibling: a panel P holding a and b,
// followed by q, gives P, a, b, q.
void TWinControl::CollectTabOrder(std::vector<TWinControl*>& list) const {
  for (auto* c : FTabList) {
    list.push_back(c);
    c->CollectTabOrder(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward) const {
  std::vector<TWinControl*> list;
  CollectTabOrder(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  // Stays -1 when current is nullptr or not below this control. The search then begins at the
  // first entry going forward and at the last going backward.
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<std::size_t>(i)] == current) start = i;
  for (int step = 1; step <= n; ++step) {
    int i;
    if (start < 0)
      i = forward ? step - 1 : n - step;
    else
      i = ((forward ? start + step : start - step) % n + n) % n;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    // The last step comes round to current, which is skipped, so the result is nullptr when no
    // other control can take the focus.
    if (c != current && c->TabStop() && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::Loaded() { TControl::Loaded(); }

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

namespace {

void FontProperties(TRegisteredClass<TControl>& d) {
  // These are the Windows character set numbers; a description may give the name or the number
  // itself.
  static const TNames kCharsets = {
      {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
      {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129},    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
      {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},      {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
      {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204},
      {"THAI_CHARSET", 222},        {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
  };
  static const TNames kFontStyles = {
      {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
  // The handler for Font.Pitch only converts the value with these names and stores nothing in the
  // font.
  static const TNames kFontPitch = {{"fpDefault", 0}, {"fpVariable", 1}, {"fpFixed", 2}};

  d.Prop("Font.Charset",
         [](TControl& c, const TDfmValue& v, TReadContext&) {
           c.Font()->SetCharset(AsIdentOrInt<TFontCharset>(v, kCharsets));
         })
      .Prop("Font.Color", [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetColor(AsColor(v)); })
      .Prop("Font.Height",
            [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetHeight(AsInt<int>(v)); })
      .Prop("Font.Size",
            [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetSize(AsInt<int>(v)); })
      .Prop("Font.Name", [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetName(AsString(v)); })
      .Prop("Font.Style",
            [](TControl& c, const TDfmValue& v, TReadContext&) { c.Font()->SetStyle(AsSet(v, kFontStyles)); })
      .Prop("Font.Pitch", [](TControl&, const TDfmValue& v, TReadContext&) { AsEnum(v, kFontPitch); });
}

}  // namespace

void RegisterControlsUnit(TClassRegistry& r) {
  // crSize and crSizeAll are two names for the same cursor.
  static const TNames kCursors = {
      {"crDefault", crDefault},     {"crNone", crNone},           {"crArrow", crArrow},
      {"crCross", crCross},         {"crIBeam", crIBeam},         {"crSizeNESW", crSizeNESW},
      {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},   {"crSizeWE", crSizeWE},
      {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
      {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},       {"crVSplit", crVSplit},
      {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},     {"crNo", crNo},
      {"crAppStart", crAppStart},   {"crHelp", crHelp},           {"crHandPoint", crHandPoint},
      {"crSizeAll", crSizeAll},     {"crSize", crSizeAll},
  };
  static const TNames kAligns = {{"alNone", alNone}, {"alTop", alTop},     {"alBottom", alBottom},
                                 {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}};
  static const TNames kAnchors = {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};

  auto control = r.Add<TControl>("TControl", "TComponent", false);
  control.Int("Left", &TControl::SetLeft)
      .Int("Top", &TControl::SetTop)
      .Int("Width", &TControl::SetWidth)
      .Int("Height", &TControl::SetHeight)
      .Int("ClientWidth", &TControl::SetClientWidth)
      .Int("ClientHeight", &TControl::SetClientHeight)
      .Enum("Align", &TControl::SetAlign, kAligns)
      .Set("Anchors", &TControl::SetAnchors, kAnchors)
      .Str("Caption", &TControl::SetCaption)
      .Color("Color", &TControl::SetColor)
      .Bool("ParentColor", &TControl::SetParentColor)
      .Bool("ParentFont", &TControl::SetParentFont)
      .Str("Hint", &TControl::SetHint)
      .Bool("ShowHint", &TControl::SetShowHint)
      .Bool("ParentShowHint", &TControl::SetParentShowHint)
      .EnumOrInt("Cursor", &TControl::SetCursor, kCursors)
      .Bool("Visible", &TControl::SetVisible)
      .Bool("Enabled", &TControl::SetEnabled)
      .Bool("AutoSize", &TControl::SetAutoSize)
      .Ref("PopupMenu", &TControl::SetPopupMenu)
      .Event("OnClick", &TControl::OnClick)
      .Event("OnDblClick", &TControl::OnDblClick)
      .Event("OnResize", &TControl::OnResize)
      .Event("OnMouseMove", &TControl::OnMouseMove)
      .Event("OnMouseDown", &TControl::OnMouseDown)
      .Event("OnMouseUp", &TControl::OnMouseUp)
      .Ignore("Constraints.*")
      .Ignore("DragCursor")
      .Ignore("DragKind")
      .Ignore("DragMode")
      .Ignore("BiDiMode")
      .Ignore("ParentBiDiMode")
      .Ignore("Ctl3D")
      .Ignore("ParentCtl3D")
      .Ignore("HelpContext")
      .Ignore("HelpKeyword")
      .Ignore("HelpType")
      .Ignore("ImeMode")
      .Ignore("ImeName")
      .Ignore("DesignSize")
      .Ignore("ExplicitLeft")
      .Ignore("ExplicitTop")
      .Ignore("ExplicitWidth")
      .Ignore("ExplicitHeight");
  // Font properties and ParentFont affect each other: a reported font change clears the flag,
  // while setting ParentFont to true under a parent replaces the font with the parent's.
  FontProperties(control);

  // SetTabOrder does nothing without a parent and clamps to the siblings present at that moment,
  // so order 3 holds only when three others are already there.
  r.Add<TWinControl>("TWinControl", "TControl", false)
      .Int("TabOrder", &TWinControl::SetTabOrder)
      .Bool("TabStop", &TWinControl::SetTabStop)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyUp", &TWinControl::OnKeyUp)
      .Ignore("UseDockManager")
      .Ignore("DockSite");
}

}  // namespace vcl
