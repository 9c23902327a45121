// Forms, the modal loop's form side, keyboard routing, the application object.
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Backend.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormClasses.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Errors.h"
#include "platform/win/Window.h"

namespace vcl {

namespace {
// Carries forms from construction to release and runs the application object behind them. InitForm
// fills a form from its description, then ShowModal places and shows it, focuses a control and
// hands the loop to the installed back-end; ModalCloseCheck decides whether a modal result may
// stand. A key goes to shortcuts, then to Tab, Return and Escape handling, then to the focused
// control or the form. The application holds the timers, the list of modal forms and the queue of
// forms to free, and ProcessMessages works off the last and the first of these.
IFormsBackend* gBackend = nullptr;
// Set by the application's constructor and cleared by its destructor. Destructors of forms ask
// through Live(), because Application() would build the object if it did not exist yet.
TApplication* gLiveApplication = nullptr;

// Walks depth first in child order, so the buttons inside a panel come before a button that
// follows the panel. DefaultButton and CancelButton take the first match in this order.
void CollectButtons(const TWinControl* parent, std::vector<TButton*>& list) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* b = dynamic_cast<TButton*>(c)) list.push_back(b);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectButtons(w, list);
  }
}
}  // namespace

// Returns the previous back-end so that the caller can put it back; nothing is freed here. With
// null installed, ShowModal throws and Now() returns 0.
IFormsBackend* SetFormsBackend(IFormsBackend* backend) {
  IFormsBackend* old = gBackend;
  gBackend = backend;
  return old;
}

IFormsBackend* GetFormsBackend() { return gBackend; }

// ---------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

TPublishedTable::TPublishedTable(std::string className, std::initializer_list<TEntry> entries)
    : FClassName(std::move(className)) {
  // Splits the mixed list into fields and methods, keeping the order within each kind; the lookups
  // below return the first match.
  for (const auto& e : entries) {
    if (const auto* f = std::get_if<TPublishedField>(&e))
      FFields.push_back(*f);
    else
      FMethods.push_back(std::get<TPublishedMethod>(e));
  }
}

// Ignores case. The result points into the table's own storage, so it must not outlive the table;
// null means that the name is not published.
const TPublishedField* TPublishedTable::FindField(const std::string& name) const {
  for (const auto& f : FFields)
    if (rtl::SameText(f.Name, name)) return &f;
  return nullptr;
}

const TPublishedMethod* TPublishedTable::FindMethod(const std::string& name) const {
  for (const auto& m : FMethods)
    if (rtl::SameText(m.Name, name)) return &m;
  return nullptr;
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // A form starts hidden. If it counted as visible, the first SetVisible(true) would return at
  // once, without placement, back-end call or OnShow.
  SetVisibleRaw(false);
  // Stays set until Loaded clears it.
  FFormState |= fsCreating;
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  // OnDestroy runs first, while the form's components still exist. Its exception is reported here
  // because one that leaves a destructor ends the program.
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (const std::exception&) {
      if (auto* app = TApplication::Live()) app->HandleException(this);
    }
  }
  // Takes the form out of the release queue and the modal list, which would otherwise keep a
  // dangling pointer. Live() is null when the application object is already gone.
  if (auto* app = TApplication::Live()) {
    app->CancelRelease(this);
    app->LeaveModal(this);
  }
  // From here on FocusControl does nothing, so freeing the children cannot run focus handlers. The
  // two control pointers are cleared before the controls they name are freed.
  SetDestroying();
  FActiveControl = nullptr;
  FEnteredControl = nullptr;
  DestroyComponents();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle s) {
  if (s == FBorderStyle) return;
  // The client area is measured with the old border and then restored with the new one. A 320x240
  // bsSizeable form without a menu has a client area of 312x213; as bsDialog it becomes 318x238
  // outside. During loading this is left to Loaded.
  const int cw = ClientWidth(), ch = ClientHeight();
  FBorderStyle = s;
  if (!Loading()) {
    SetClientWidth(cw);
    SetClientHeight(ch);
  }
}

void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == FMenu) return;
  // Measured before the switch because a menu adds 19 to CaptionHeight: the form grows or shrinks
  // outside and its client height stays the same.
  const int ch = ClientHeight();
  if (FMenu != nullptr) FMenu->RemoveFreeNotification(this);
  FMenu = menu;
  // Asks to be told when the menu is freed, so that Notification can reset FMenu.
  if (menu != nullptr) menu->FreeNotification(this);
  if (!Loading()) SetClientHeight(ch);
}

int TCustomForm::BorderWidth() const {
  switch (FBorderStyle) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return 4;
    default: return 3;
  }
}

int TCustomForm::CaptionHeight() const {
  int h = 0;
  switch (FBorderStyle) {
    case bsNone: h = 0; break;
    case bsToolWindow:
    case bsSizeToolWin: h = 16; break;
    default: h = 19; break;
  }
  // Added for every border style, so a bsNone form with a menu still has 19 here.
  if (FMenu != nullptr) h += 19;
  return h;
}

int TCustomForm::ClientWidth() const { return std::max(0, Width() - 2 * BorderWidth()); }
int TCustomForm::ClientHeight() const { return std::max(0, Height() - 2 * BorderWidth() - CaptionHeight()); }

void TCustomForm::SetClientWidth(int v) {
  // The border style may be read after this property, so the wanted size is remembered and applied
  // again in Loaded.
  if (Loading()) FLoadedClientWidth = v;
  SetWidth(v + 2 * BorderWidth());
}

void TCustomForm::SetClientHeight(int v) {
  if (Loading()) FLoadedClientHeight = v;
  SetHeight(v + 2 * BorderWidth() + CaptionHeight());
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // Recomputes the outer size now that border and menu are known. ClientHeight = 200 on a bsDialog
  // form gives 225 while reading; with a menu attached later it must be 244. A value of -1 means
  // that the description gave no client size.
  if (FLoadedClientWidth >= 0) SetWidth(FLoadedClientWidth + 2 * BorderWidth());
  if (FLoadedClientHeight >= 0) SetHeight(FLoadedClientHeight + 2 * BorderWidth() + CaptionHeight());
  FLoadedClientWidth = FLoadedClientHeight = -1;
  FFormState &= ~fsCreating;
}

// Drops the pointers to a component that is going away. No exit handler runs, since the control
// may be partly destroyed.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TScrollingWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FMenu) FMenu = nullptr;
  if (component == FActiveControl) FActiveControl = nullptr;
  if (component == FEnteredControl) FEnteredControl = nullptr;
}

void TCustomForm::PlaceOnFirstShow() {
  // Later shows keep the position the form has by then.
  if (FShownOnce) return;
  FShownOnce = true;
  int areaLeft = 0, areaTop = 0, areaWidth = Screen()->Width(), areaHeight = Screen()->Height();
  switch (FPosition) {
    case poMainFormCenter:
    case poOwnerFormCenter:
      // Centres over the owner only if it is a visible form; otherwise the area is still the whole
      // screen when the case falls through. A 320x240 form on a 1024x768 screen lands at 352, 264.
      if (auto* owner = dynamic_cast<TCustomForm*>(Owner()); owner != nullptr && owner->Visible()) {
        areaLeft = owner->Left();
        areaTop = owner->Top();
        areaWidth = owner->Width();
        areaHeight = owner->Height();
      }
      [[fallthrough]];
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds(areaLeft + (areaWidth - Width()) / 2, areaTop + (areaHeight - Height()) / 2, Width(), Height());
      break;
    default: break;
  }
}

void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    // The position is settled before the form becomes visible, and the back-end knows the form
    // before OnShow runs. On hiding, OnHide runs while the form still counts as visible.
    PlaceOnFirstShow();
    TScrollingWinControl::SetVisible(true);
    FFormState |= fsVisible;
    if (gBackend != nullptr) gBackend->FormShown(*this);
    if (OnShow) OnShow(this);
  } else {
    if (OnHide) OnHide(this);
    TScrollingWinControl::SetVisible(false);
    FFormState &= ~fsVisible;
    if (gBackend != nullptr) gBackend->FormHidden(*this);
  }
}

void TCustomForm::FocusFirstControl() {
  // A control chosen while the form was hidden is preferred. It has not been entered yet, so
  // FocusControl still runs its DoEnter.
  TWinControl* target = FActiveControl;
  if (target == nullptr || !target->CanFocus()) target = FindNextControl(nullptr, true);
  if (target != nullptr) FocusControl(target);
}

int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || Modal()) throw EInvalidOperation("Cannot make a visible window modal");
  if (gBackend == nullptr) throw EInvalidOperation("No user-interface back-end is installed");
  // A result left from an earlier run would otherwise count as a request to close.
  FModalResult = mrNone;
  FFormState |= fsModal;
  Application()->EnterModal(this);
  auto leave = [this] {
    FFormState &= ~fsModal;
    Application()->LeaveModal(this);
  };
  try {
    // Inside the try block, so that an exception from OnShow or the loop also undoes the modal
    // state.
    Show();
    FocusFirstControl();
    gBackend->RunModalLoop(*this);
    if (FModalResult == mrNone) FModalResult = mrCancel;  // the back-end gave up
    Hide();
  } catch (...) {
    // The modal state is left before hiding, and a second exception from Hide is swallowed so that
    // the first one reaches the caller.
    leave();
    try {
      Hide();
    } catch (...) {
    }
    throw;
  }
  // Comes after Hide: while the form is modal, FreeReleasedForms passes over it, so a form
  // released with caFree survives until OnHide has finished.
  leave();
  return FModalResult;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  // Without a handler closing is allowed.
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

// Returns true when the modal loop may end. A refusal by OnCloseQuery, or caNone from OnClose,
// resets the result to mrNone so that the form stays open and can be answered again.
bool TCustomForm::ModalCloseCheck() {
  if (FModalResult == mrNone) return false;
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      if (OnClose) OnClose(this, action);
    }
    if (action == caNone) {
      FModalResult = mrNone;
      return false;
    }
    if (action == caFree) Release();
    return true;
  } catch (const std::exception&) {
    // An exception in a close handler counts as a refusal: it is reported and the form stays open.
    FModalResult = mrNone;
    Application()->HandleException(this);
    return false;
  }
}

void TCustomForm::Close() {
  // Only records the request for a modal form. OnCloseQuery and OnClose run in ModalCloseCheck, so
  // calling them here would run them twice.
  if (Modal()) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caHide)
    Hide();
  else if (action == caFree)
    Release();
  else if (action == caMinimize)
    FWindowState = wsMinimized;
}

// Deletion is deferred, so a handler of this form can release it and still return into a living
// object.
void TCustomForm::Release() { Application()->PostRelease(this); }

// A failing OnCreate is reported but not passed on, so InitForm returns normally and the form
// remains.
void TCustomForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const std::exception&) {
    Application()->HandleException(this);
  }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  // The same control is let through on a visible form when it has not been entered yet, so that
  // its DoEnter still runs.
  if (control == FActiveControl && (control == nullptr || control == FEnteredControl || !Visible())) return;
  if (control != nullptr && Visible() && !control->CanFocus())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // A hidden form only stores the choice, even for a control that cannot take the focus now;
  // FocusFirstControl checks it again and looks for another if needed.
  if (Visible())
    FocusControl(control);
  else
    FActiveControl = control;
}

void TCustomForm::FocusControl(TWinControl* control) {
  if (Destroying()) return;
  if (control == this) control = nullptr;
  if (control == FActiveControl && control == FEnteredControl) return;
  FActiveControl = control;
  // Lets this call notice a focus change made by the exit handler. Moving from A to B takes the
  // serial from 5 to 6; if A's handler focuses C it becomes 7, so the outer call stops and C keeps
  // the focus.
  const unsigned serial = ++FFocusSerial;
  if (FEnteredControl != nullptr && FEnteredControl != control) {
    TWinControl* old = FEnteredControl;
    // Cleared before DoExit, so that a nested FocusControl does not run the same exit again.
    FEnteredControl = nullptr;
    old->DoExit();
    if (serial != FFocusSerial) return;  // the handler moved the focus itself
  }
  if (control != nullptr && FEnteredControl != control) {
    FEnteredControl = control;
    control->DoEnter();
  }
}

void TCustomForm::DefocusControl(TControl* control, bool removing) {
  if (control == nullptr || FActiveControl == nullptr) return;
  bool contains = static_cast<TControl*>(FActiveControl) == control;
  // A control being destroyed is compared by address only; its children are not searched.
  if (!contains && !control->Destroying()) {
    if (auto* w = dynamic_cast<TWinControl*>(control)) contains = w->ContainsControl(FActiveControl);
  }
  if (!contains) return;
  // No exit handler may run on a dying control, so the pointers are just cleared. Raising the
  // serial also stops a FocusControl call that is still waiting for its exit handler.
  if (removing || Destroying() || control->Destroying()) {
    FActiveControl = nullptr;
    FEnteredControl = nullptr;
    ++FFocusSerial;
    return;
  }
  FocusControl(nullptr);
}

// Disabled or hidden default buttons are passed over, so a later one can take their place.
TButton* TCustomForm::DefaultButton() const {
  std::vector<TButton*> buttons;
  CollectButtons(this, buttons);
  for (auto* b : buttons)
    if (b->Default() && b->CanFocus()) return b;
  return nullptr;
}

TButton* TCustomForm::CancelButton() const {
  std::vector<TButton*> buttons;
  CollectButtons(this, buttons);
  for (auto* b : buttons)
    if (b->Cancel() && b->CanFocus()) return b;
  return nullptr;
}

void TCustomForm::InputKey(WORD key, TShiftState shift, char ch) {
  // A key used up as a shortcut, Tab, Return or Escape produces no character and no key-up.
  if (InputKeyDown(key, shift)) return;
  if (ch != 0) InputChar(ch);
  InputKeyUp(key, shift);
}

bool TCustomForm::InputKeyDown(WORD key, TShiftState shift) {
  // Shortcuts come first, so a menu item can take a key before the focused control sees it.
  if (IsShortCut(key, shift)) return true;
  TWinControl* target = (FActiveControl != nullptr && FActiveControl->CanFocus()) ? FActiveControl : nullptr;
  const bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  if (plain) {
    if (key == VK_TAB) {
      auto* memo = dynamic_cast<TMemo*>(target);
      // A memo with WantTabs keeps Tab as input; elsewhere it moves the focus, backwards with
      // Shift.
      if (memo == nullptr || !memo->WantTabs()) {
        SelectNext(!shift.Contains(ssShift));
        return true;
      }
    }
    if (key == VK_RETURN && !(target != nullptr && target->WantsReturn())) {
      // A focused button wins over the default one: Return on a focused Cancel button clicks
      // Cancel, not OK.
      if (auto* focusedButton = dynamic_cast<TButton*>(target)) {
        focusedButton->Click();
        return true;
      }
      if (auto* b = DefaultButton()) {
        b->Click();
        return true;
      }
    }
    if (key == VK_ESCAPE) {
      if (auto* b = CancelButton()) {
        b->Click();
        return true;
      }
    }
  }
  // Handlers get a changeable copy; setting it to 0 stops further handling of this step.
  WORD k = key;
  if (FKeyPreview && target != nullptr) {
    // With KeyPreview the form's own handler goes first. Without a target this is skipped, because
    // the form itself receives the key below and would get it twice.
    TWinControl::KeyDown(k, shift);
    // False means only that the key was not used up as a command, so InputKey still sends the
    // character and the key-up.
    if (k == 0) return false;
  }
  TWinControl* t = target != nullptr ? target : this;
  t->KeyDown(k, shift);
  if (k != 0) t->DefaultKeyDown(k, shift);
  return false;
}

void TCustomForm::InputChar(char ch) {
  TWinControl* target = (FActiveControl != nullptr && FActiveControl->CanFocus()) ? FActiveControl : nullptr;
  char k = ch;
  if (FKeyPreview && target != nullptr) {
    TWinControl::KeyPress(k);
    if (k == 0) return;
  }
  TWinControl* t = target != nullptr ? target : this;
  t->KeyPress(k);
  // The control's built-in action runs only if no handler has set the character to 0.
  if (k != 0) t->DefaultKeyPress(k);
}

void TCustomForm::InputKeyUp(WORD key, TShiftState shift) {
  TWinControl* target = (FActiveControl != nullptr && FActiveControl->CanFocus()) ? FActiveControl : nullptr;
  WORD k = key;
  if (FKeyPreview && target != nullptr) {
    TWinControl::KeyUp(k, shift);
    if (k == 0) return;
  }
  (target != nullptr ? target : this)->KeyUp(k, shift);
}

bool TCustomForm::IsShortCut(WORD key, TShiftState shift) {
  // A modifier pressed alone is not a shortcut.
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
  // Searches the popup menus from the focused control outwards through its parents, then the main
  // menu. Without a focused control only the main menu is asked.
  for (TControl* c = FActiveControl; c != nullptr; c = c->Parent()) {
    if (c->PopupMenu() != nullptr && c->PopupMenu()->IsShortCut(key, shift)) return true;
  }
  return FMenu != nullptr && FMenu->IsShortCut(key, shift);
}

void TCustomForm::SelectNext(bool forward) {
  if (TWinControl* next = FindNextControl(FActiveControl, forward)) FocusControl(next);
}

// OnCreate runs after the whole tree is read, so its handler finds the published components in
// place. A missing resource or a bad description throws before that.
void InitForm(TCustomForm* form, const std::string& resourceName) {
  const std::string* text = FindResource(resourceName);
  if (text == nullptr) throw EReadError("Resource " + resourceName + " not found");
  ReadFormDescription(form, resourceName, *text);
  form->DoCreate();
}

// ---------------------------------------------------------------------------
// Screen and application

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

TApplication::TApplication() : TComponent(nullptr) {
  // The window table of the Windows stand-in must outlive the application
  // object, whose forms give their window handles back when they are freed
  // at the end of the program: touching it now makes it older than this one.
  const win::DWORD error = win::GetLastError();
  win::DestroyWindow(nullptr);
  // Puts back the error code from before the call, which sets one of its own for a null handle.
  win::SetLastError(error);
  gLiveApplication = this;
}

TApplication::~TApplication() {
  // Must come before the pointer is cleared: the forms freed here still use Live() to leave the
  // queue and the modal list.
  DestroyComponents();
  gLiveApplication = nullptr;
}

TApplication* TApplication::Live() { return gLiveApplication; }

TApplication* Application() {
  static TApplication application;
  return &application;
}

void TApplication::ProcessMessages() {
  FreeReleasedForms();
  FireDueTimers();
}

void TApplication::HandleException(TObject* Sender) {
  // Works only while an exception is being handled, so call it from a catch block; otherwise it
  // returns at once. Rethrowing recovers the exception object for OnException or ShowException.
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    if (OnException)
      OnException(Sender, e);
    else
      ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& e) {
  std::string message;
  if (const auto* we = dynamic_cast<const rtl::Exception*>(&e))
    message = we->Message();
  else
    message = e.what();
  // The display ends the message with a full stop when its last character
  // sorts above "." (a double-byte character always does); a message that
  // ends in "." or ")" is shown as it is.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  win::MessageBoxA(FHandle, message.c_str(), FTitle.c_str(), win::MB_OK | win::MB_ICONERROR);
}

// Runs an event so that its exception is reported instead of ending the caller's loop; false tells
// that it failed.
bool TApplication::Dispatch(const std::function<void()>& event, TObject* sender) {
  try {
    event();
    return true;
  } catch (const std::exception&) {
    HandleException(sender);
    return false;
  }
}

std::uint64_t TApplication::Now() const { return gBackend != nullptr ? gBackend->Now() : 0; }

void TApplication::RegisterTimer(TTimer* timer) {
  if (std::find(FTimers.begin(), FTimers.end(), timer) == FTimers.end()) FTimers.push_back(timer);
}

void TApplication::UnregisterTimer(TTimer* timer) {
  FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), timer), FTimers.end());
}

bool TApplication::TimerRunning() const {
  return std::any_of(FTimers.begin(), FTimers.end(), [](const TTimer* t) { return t->Running(); });
}

bool TApplication::NextTimerDue(std::uint64_t& due) const {
  // The earliest due time among the running timers is wanted; due is left untouched when none
  // runs.
  bool any = false;
  for (const auto* t : FTimers) {
    if (!t->Running()) continue;
    if (!any || t->DueTime() < due) due = t->DueTime();
    any = true;
  }
  return any;
}

int TApplication::FireDueTimers() {
  const std::uint64_t now = Now();
  // Tick handlers may add or remove timers, so the due ones are copied out first. They fire by due
  // time and, when equal, by serial: (100, serial 2), (90, serial 3), (100, serial 1) run as 3, 1,
  // 2.
  std::vector<TTimer*> due;
  for (auto* t : FTimers)
    if (t->Running() && t->DueTime() <= now) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const TTimer* a, const TTimer* b) {
    return a->DueTime() != b->DueTime() ? a->DueTime() < b->DueTime() : a->Serial() < b->Serial();
  });
  int fired = 0;
  for (auto* t : due) {
    // A handler that ran before may have freed, stopped or restarted this one.
    if (std::find(FTimers.begin(), FTimers.end(), t) == FTimers.end()) continue;
    // Compared with the time taken at the start, so a timer restarted for later does not fire
    // again in this round.
    if (!t->Running() || t->DueTime() > now) continue;
    ++FTickCount;
    ++fired;
    t->Tick();
  }
  return fired;
}

void TApplication::PostRelease(TCustomForm* form) {
  // A null form or one already queued is ignored.
  if (form != nullptr && !ReleasePending(form)) FReleased.push_back(form);
}

void TApplication::CancelRelease(TCustomForm* form) {
  FReleased.erase(std::remove(FReleased.begin(), FReleased.end(), form), FReleased.end());
}

bool TApplication::ReleasePending(const TCustomForm* form) const {
  return std::find(FReleased.begin(), FReleased.end(), form) != FReleased.end();
}

int TApplication::FreeReleasedForms() {
  int freed = 0;
  std::size_t i = 0;
  while (i < FReleased.size()) {
    TCustomForm* form = FReleased[i];
    // A form in a modal loop is freed once its loop has ended.
    if (form->Modal()) {
      ++i;
      continue;
    }
    // Removed before the delete, whose destructor also edits this list. With A modal, then B, then
    // C owned by B, deleting B also frees C and cancels its entry; A alone remains and the count
    // is 1.
    FReleased.erase(FReleased.begin() + static_cast<std::ptrdiff_t>(i));
    delete form;  // may cancel other releases: scan again
    ++freed;
    i = 0;
  }
  return freed;
}

void TApplication::EnterModal(TCustomForm* form) { FModalForms.push_back(form); }

// Removes the form wherever it stands and accepts one that is not listed, since the form's
// destructor calls this too.
void TApplication::LeaveModal(TCustomForm* form) {
  FModalForms.erase(std::remove(FModalForms.begin(), FModalForms.end(), form), FModalForms.end());
}

// ---------------------------------------------------------------------------
// The classes of this unit for the form reader

void RegisterFormsUnit(TClassRegistry& r) {
  static const TNames kFormBorders = {
      {"bsNone", bsNone},     {"bsSingle", bsSingle},         {"bsSizeable", bsSizeable},
      {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
  static const TNames kBorderIcons = {
      {"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}, {"biHelp", biHelp}};
  static const TNames kPositions = {{"poDesigned", poDesigned},
                                    {"poDefault", poDefault},
                                    {"poDefaultPosOnly", poDefaultPosOnly},
                                    {"poDefaultSizeOnly", poDefaultSizeOnly},
                                    {"poScreenCenter", poScreenCenter},
                                    {"poDesktopCenter", poDesktopCenter},
                                    {"poMainFormCenter", poMainFormCenter},
                                    {"poOwnerFormCenter", poOwnerFormCenter}};
  static const TNames kFormStyles = {
      {"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm}, {"fsStayOnTop", fsStayOnTop}};
  static const TNames kWindowStates = {
      {"wsNormal", wsNormal}, {"wsMinimized", wsMinimized}, {"wsMaximized", wsMaximized}};

  r.Add<TScrollingWinControl>("TScrollingWinControl", "TWinControl", false)
      .Bool("AutoScroll", &TScrollingWinControl::SetAutoScroll)
      .Ignore("HorzScrollBar.*")
      .Ignore("VertScrollBar.*");

  // Menu and ActiveControl name components and are resolved after the whole tree is read, so a
  // client height may be set before the menu is known. The ignored names are accepted without
  // effect; an unlisted property is a read error.
  r.Add<TForm>("TForm", "TScrollingWinControl", false)
      .Enum("BorderStyle", &TCustomForm::SetBorderStyle, kFormBorders)
      .Set("BorderIcons", &TCustomForm::SetBorderIcons, kBorderIcons)
      .Enum("Position", &TCustomForm::SetPosition, kPositions)
      .Enum("FormStyle", &TCustomForm::SetFormStyle, kFormStyles)
      .Enum("WindowState", &TCustomForm::SetWindowState, kWindowStates)
      .Bool("KeyPreview", &TCustomForm::SetKeyPreview)
      .Bool("Scaled", &TCustomForm::SetScaled)
      .Ref("Menu", &TCustomForm::SetMenu)
      .Ref("ActiveControl", &TCustomForm::SetActiveControl)
      .Event("OnCreate", &TCustomForm::OnCreate)
      .Event("OnDestroy", &TCustomForm::OnDestroy)
      .Event("OnShow", &TCustomForm::OnShow)
      .Event("OnHide", &TCustomForm::OnHide)
      .Event("OnActivate", &TCustomForm::OnActivate)
      .Event("OnDeactivate", &TCustomForm::OnDeactivate)
      .Event("OnClose", &TCustomForm::OnClose)
      .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
      // A form is shown by ShowModal, never by its description.
      .Ignore("Visible")
      .Ignore("OldCreateOrder")
      .Ignore("PixelsPerInch")
      .Ignore("TextHeight")
      .Ignore("PrintScale")
      .Ignore("DefaultMonitor")
      .Ignore("HelpFile")
      .Ignore("Icon.*");

  r.Add<TScrollBox>("TScrollBox", "TScrollingWinControl")
      .Enum("BorderStyle", &TScrollBox::SetBorderStyle, BorderNames());
}

}  // namespace vcl
