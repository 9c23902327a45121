// The headless back-end: virtual clock, scripted user, recorded message boxes.
#include "platform/ui/Headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Text.h"

namespace ui {

namespace {

// A step that cannot be done as written (not an error of the code under test).
struct TStepFailure {
  std::string Message;
};

[[noreturn]] void StepFails(const std::string& message) { throw TStepFailure{message}; }

std::string Ansi(const std::string& utf8) { return win::AnsiFromUtf8(utf8); }
std::string Utf8(const std::string& ansi) { return win::Utf8FromAnsi(ansi); }

// Runs what the user's action sets off as the message loop would: an
// exception of a handler goes to the application's error display.
void User(const std::function<void()>& action) { vcl::Application()->Dispatch(action); }

template <class T>
T* Need(vcl::TCustomForm& form, const std::string& name, const char* kind) {
  vcl::TComponent* c = FindOnForm(form, name);
  if (c == nullptr) StepFails("there is no " + name + " on " + form.ClassName());
  auto* typed = dynamic_cast<T*>(c);
  if (typed == nullptr) StepFails(name + " (" + c->ClassName() + ") is not " + kind);
  return typed;
}

// The control must be there for the user: shown and enabled.
void NeedUsable(const vcl::TControl* c) {
  if (!c->Showing()) StepFails(c->Name() + " is not visible");
  if (!c->EnabledInChain()) StepFails(c->Name() + " is disabled");
}

bool TakesFocusOnClick(const vcl::TControl* c) {
  return dynamic_cast<const vcl::TButtonControl*>(c) != nullptr ||
         dynamic_cast<const vcl::TCustomEdit*>(c) != nullptr ||
         dynamic_cast<const vcl::TCustomComboBox*>(c) != nullptr ||
         dynamic_cast<const vcl::TCustomListBox*>(c) != nullptr;
}

// A click into an edit lands after the end of its text: the caret goes
// there and any selection is gone.
void CaretAfterClick(vcl::TWinControl* c) {
  if (auto* edit = dynamic_cast<vcl::TCustomEdit*>(c); edit != nullptr && edit->Focused())
    edit->SetSelStart(static_cast<int>(edit->Text().size()));
}

void NeedFocusable(const vcl::TWinControl* c) {
  if (!c->CanFocus()) StepFails(c->Name() + " cannot take the focus");
}

// The user clicks the control to give it the focus (an edit selects nothing,
// its caret lands after its text); a control that has the focus keeps it as
// it is, caret and selection included.
void FocusForUser(vcl::TWinControl* c) {
  NeedFocusable(c);
  if (c->Focused()) return;
  User([&] { c->MouseFocus(); });
  CaretAfterClick(c);
}

// The focus as Tab or the program's SetFocus gives it (an edit with
// AutoSelect selects all its text).
void FocusFromCode(vcl::TWinControl* c) {
  NeedFocusable(c);
  if (c->Focused()) return;
  User([&] { c->SetFocus(); });
}

// The key of a character, for KeyDown and KeyUp.
void KeyOfChar(char ch, vcl::WORD& key, vcl::TShiftState& shift) {
  shift = vcl::TShiftState();
  key = 0;
  if (ch >= 'a' && ch <= 'z') {
    key = static_cast<vcl::WORD>(win::AsciiUpper(ch));
  } else if (ch >= 'A' && ch <= 'Z') {
    key = static_cast<vcl::WORD>(ch);
    shift = vcl::ssShift;
  } else if (ch >= '0' && ch <= '9') {
    key = static_cast<vcl::WORD>(ch);
  } else if (ch == ' ') {
    key = vcl::VK_SPACE;
  } else if (ch == '\r') {
    key = vcl::VK_RETURN;
  } else if (ch == '\b') {
    key = vcl::VK_BACK;
  } else if (ch == '\t') {
    key = vcl::VK_TAB;
  } else if (ch == '\x1b') {
    key = vcl::VK_ESCAPE;
  }
}

// The character a key gives (0: none).
char CharOfKey(vcl::WORD key, vcl::TShiftState shift) {
  if (shift.Contains(vcl::ssAlt)) return 0;
  if (shift.Contains(vcl::ssCtrl)) {
    if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 1);
    return 0;
  }
  switch (key) {
    case vcl::VK_RETURN: return '\r';
    case vcl::VK_ESCAPE: return '\x1b';
    case vcl::VK_BACK: return '\b';
    case vcl::VK_TAB: return '\t';
    case vcl::VK_SPACE: return ' ';
    default: break;
  }
  if (key >= 'A' && key <= 'Z') {
    const char upper = static_cast<char>(key);
    return shift.Contains(vcl::ssShift) ? upper : win::AsciiLower(upper);
  }
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  return 0;
}

void TypeChar(vcl::TCustomForm& form, char ch) {
  vcl::WORD key = 0;
  vcl::TShiftState shift;
  KeyOfChar(ch, key, shift);
  User([&] {
    if (key != 0)
      form.InputKey(key, shift, ch);
    else
      form.InputChar(ch);
  });
}

int IndexOfItem(vcl::TStrings* items, const std::string& utf8, const std::string& control) {
  const std::string text = Ansi(utf8);
  for (int i = 0; i < items->Count(); ++i)
    if (items->Strings(i) == text) return i;
  StepFails(control + " has no item \"" + utf8 + "\"");
}

std::string IconOfStyle(win::UINT type) {
  switch (type & 0xF0) {
    case 0x10: return "error";
    case 0x20: return "question";
    case 0x30: return "warning";
    case 0x40: return "information";
    default: return "none";
  }
}

std::string ButtonsOfStyle(win::UINT type) {
  switch (type & 0x0F) {
    case 1: return "OKCancel";
    case 2: return "AbortRetryIgnore";
    case 3: return "YesNoCancel";
    case 4: return "YesNo";
    case 5: return "RetryCancel";
    default: return "OK";
  }
}

std::string ButtonsOfSet(vcl::TMsgDlgButtons b) {
  using namespace vcl;
  if (b == (mbYes | mbNo)) return "YesNo";
  if (b == (mbYes | mbNo | mbCancel)) return "YesNoCancel";
  if (b == (mbOK | mbCancel)) return "OKCancel";
  if (b == (mbAbort | mbRetry | mbIgnore)) return "AbortRetryIgnore";
  if (b == (mbRetry | mbCancel)) return "RetryCancel";
  if (b == mbOK) return "OK";
  std::string s;
  const std::pair<TMsgDlgBtn, const char*> names[] = {
      {mbYes, "Yes"},     {mbNo, "No"},         {mbOK, "OK"},          {mbCancel, "Cancel"},
      {mbAbort, "Abort"}, {mbRetry, "Retry"},   {mbIgnore, "Ignore"},  {mbAll, "All"},
      {mbNoToAll, "NoToAll"}, {mbYesToAll, "YesToAll"}, {mbHelp, "Help"}};
  for (const auto& [bit, name] : names)
    if (b & bit) s += name;
  return s;
}

std::vector<int> AnswersOf(const std::string& buttons) {
  if (buttons == "OK") return {win::IDOK};
  if (buttons == "OKCancel") return {win::IDOK, win::IDCANCEL};
  if (buttons == "YesNo") return {win::IDYES, win::IDNO};
  if (buttons == "YesNoCancel") return {win::IDYES, win::IDNO, win::IDCANCEL};
  if (buttons == "AbortRetryIgnore") return {win::IDABORT, win::IDRETRY, win::IDIGNORE};
  if (buttons == "RetryCancel") return {win::IDRETRY, win::IDCANCEL};
  return {win::IDOK};
}

// What a box answers when the run is aborted: cancel or no where there is one.
int FallbackAnswer(const std::string& buttons) {
  const auto answers = AnswersOf(buttons);
  for (int a : {win::IDCANCEL, win::IDNO})
    for (int b : answers)
      if (a == b) return a;
  return answers.front();
}

}  // namespace

vcl::TComponent* FindOnForm(vcl::TCustomForm& form, const std::string& name) {
  if (rtl::SameText(form.Name(), name)) return &form;
  return form.FindComponent(name);
}

std::string TShownBox::Describe() const {
  std::string s = Kind + " [" + Utf8(Caption) + "] \"" + Utf8(Text) + "\" (" + Icon + ", " + Buttons + ")";
  if (!Form.empty()) s += " over " + Form;
  return s;
}

std::string TExpectedBox::Describe() const {
  std::string s = std::string(Kind ? *Kind : "box") + " [" + (Caption ? *Caption : "*") + "] ";
  s += TextContains ? "containing \"" + Text + "\"" : "\"" + Text + "\"";
  if (Icon || Buttons) s += " (" + (Icon ? *Icon : std::string("*")) + ", " + (Buttons ? *Buttons : std::string("*")) + ")";
  return s;
}

// ---------------------------------------------------------------------------
// TScript

TScript& TScript::Add(std::string description, std::function<TResult(vcl::TCustomForm&)> run, bool closes) {
  TStep step;
  step.Description = std::move(description);
  step.Run = std::move(run);
  step.ClosesForm = closes;
  FSteps.push_back(std::move(step));
  return *this;
}

TScript& TScript::Action(std::string description, std::function<void(vcl::TCustomForm&)> action) {
  return Add(std::move(description), [action = std::move(action)](vcl::TCustomForm& form) {
    action(form);
    return TResult::Done;
  });
}

TScript& TScript::Click(const std::string& control) {
  return Action("click " + control, [control](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TControl>(form, control, "a control");
    NeedUsable(c);
    if (auto* w = dynamic_cast<vcl::TWinControl*>(c); w != nullptr && TakesFocusOnClick(c)) {
      FocusForUser(w);
      CaretAfterClick(w);
    }
    // The focus change may have run handlers that changed the control.
    if (!c->Showing() || !c->EnabledInChain()) return;
    User([&] { c->UserClick(); });
  });
}

TScript& TScript::Type(const std::string& control, const std::string& text) {
  return Action("type \"" + text + "\" into " + control, [control, text](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TWinControl>(form, control, "a windowed control");
    NeedUsable(c);
    FocusForUser(c);
    for (char ch : Ansi(text)) TypeChar(form, ch);
  });
}

TScript& TScript::Key(const std::string& control, char key) {
  return Action("key " + rtl::IntToStr(static_cast<unsigned char>(key)) + " in " + control,
                [control, key](vcl::TCustomForm& form) {
                  auto* c = Need<vcl::TWinControl>(form, control, "a windowed control");
                  NeedUsable(c);
                  FocusForUser(c);
                  TypeChar(form, key);
                });
}

TScript& TScript::Press(const std::string& control, vcl::WORD key, vcl::TShiftState shift) {
  const std::string keyText = vcl::ShortCutToText(vcl::ShortCut(key, shift));
  return Action("press " + (keyText.empty() ? rtl::IntToStr(key) : keyText) + (control.empty() ? "" : " in " + control),
                [control, key, shift](vcl::TCustomForm& form) {
                  if (!control.empty()) {
                    auto* c = Need<vcl::TWinControl>(form, control, "a windowed control");
                    NeedUsable(c);
                    FocusForUser(c);
                  }
                  User([&] { form.InputKey(key, shift, CharOfKey(key, shift)); });
                });
}

TScript& TScript::ShortCut(const std::string& text) {
  const vcl::TShortCut sc = vcl::TextToShortCut(text);
  return Action("shortcut " + text, [sc, text](vcl::TCustomForm& form) {
    if (sc == 0) StepFails("unknown shortcut " + text);
    vcl::WORD key = 0;
    vcl::TShiftState shift;
    vcl::ShortCutToKey(sc, key, shift);
    User([&] { form.InputKey(key, shift, CharOfKey(key, shift)); });
  });
}

TScript& TScript::Focus(const std::string& control) {
  return Action("focus " + control, [control](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TWinControl>(form, control, "a windowed control");
    NeedUsable(c);
    FocusFromCode(c);
  });
}

TScript& TScript::SelectAll(const std::string& control) {
  return Action("select all of " + control, [control](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TCustomEdit>(form, control, "an edit");
    NeedUsable(c);
    FocusForUser(c);
    c->SelectAll();
  });
}

TScript& TScript::Paste(const std::string& control, const std::string& text) {
  return Action("paste \"" + text + "\" into " + control, [control, text](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TCustomEdit>(form, control, "an edit");
    NeedUsable(c);
    FocusForUser(c);
    User([&] { c->SetSelText(Ansi(text)); });
  });
}

TScript& TScript::Choose(const std::string& control, const std::string& item) {
  return Action("choose \"" + item + "\" in " + control, [control, item](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TControl>(form, control, "a combo or list box");
    NeedUsable(c);
    if (auto* combo = dynamic_cast<vcl::TCustomComboBox*>(c)) {
      FocusForUser(combo);
      const int index = IndexOfItem(combo->Items(), item, control);
      User([&] { combo->UserChoose(index); });
    } else if (auto* list = dynamic_cast<vcl::TCustomListBox*>(c)) {
      FocusForUser(list);
      const int index = IndexOfItem(list->Items(), item, control);
      User([&] { list->UserClickItem(index); });
    } else {
      StepFails(control + " is not a combo or list box");
    }
  });
}

TScript& TScript::Choose(const std::string& control, int index) {
  return Action("choose item " + rtl::IntToStr(index) + " in " + control, [control, index](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TControl>(form, control, "a combo or list box");
    NeedUsable(c);
    if (auto* combo = dynamic_cast<vcl::TCustomComboBox*>(c)) {
      if (index < 0 || index >= combo->Items()->Count()) StepFails(control + " has no item " + rtl::IntToStr(index));
      FocusForUser(combo);
      User([&] { combo->UserChoose(index); });
    } else if (auto* list = dynamic_cast<vcl::TCustomListBox*>(c)) {
      if (index < 0 || index >= list->Items()->Count()) StepFails(control + " has no row " + rtl::IntToStr(index));
      FocusForUser(list);
      User([&] { list->UserClickItem(index); });
    } else {
      StepFails(control + " is not a combo or list box");
    }
  });
}

TScript& TScript::ClickItem(const std::string& list, const std::string& item) { return Choose(list, item); }
TScript& TScript::ClickItem(const std::string& list, int index) { return Choose(list, index); }

TScript& TScript::DoubleClickItem(const std::string& list, const std::string& item) {
  return Action("double-click \"" + item + "\" in " + list, [list, item](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TCustomListBox>(form, list, "a list box");
    NeedUsable(c);
    FocusForUser(c);
    const int index = IndexOfItem(c->Items(), item, list);
    User([&] { c->UserDblClickItem(index); });
  });
}

TScript& TScript::DoubleClickItem(const std::string& list, int index) {
  return Action("double-click row " + rtl::IntToStr(index) + " in " + list, [list, index](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TCustomListBox>(form, list, "a list box");
    NeedUsable(c);
    if (index < 0 || index >= c->Items()->Count()) StepFails(list + " has no row " + rtl::IntToStr(index));
    FocusForUser(c);
    User([&] { c->UserDblClickItem(index); });
  });
}

TScript& TScript::SelectTab(const std::string& pageControl, const std::string& page) {
  return Action("select tab " + page + " of " + pageControl, [pageControl, page](vcl::TCustomForm& form) {
    auto* pc = Need<vcl::TPageControl>(form, pageControl, "a page control");
    auto* sheet = Need<vcl::TTabSheet>(form, page, "a tab sheet");
    NeedUsable(pc);
    if (sheet->PageControl() != pc) StepFails(page + " is not a page of " + pageControl);
    if (!sheet->TabVisible()) StepFails("the tab of " + page + " is hidden");
    User([&] { pc->UserSelectPage(sheet); });
  });
}

TScript& TScript::Menu(const std::string& item) {
  return Action("menu " + item, [item](vcl::TCustomForm& form) {
    auto* mi = Need<vcl::TMenuItem>(form, item, "a menu item");
    if (form.Menu() == nullptr || mi->Menu() != form.Menu()) StepFails(item + " is not in the form's main menu");
    std::vector<vcl::TMenuItem*> path;
    for (vcl::TMenuItem* i = mi; i != nullptr && i->Parent() != nullptr; i = i->Parent()) path.insert(path.begin(), i);
    for (vcl::TMenuItem* i : path) {
      if (!i->Visible()) StepFails("menu item " + i->Name() + " is hidden");
      if (!i->Enabled()) StepFails("menu item " + i->Name() + " is disabled");
      User([&] { i->Click(); });
    }
  });
}

TScript& TScript::Popup(const std::string& control, const std::string& item) {
  return Action("pop-up menu of " + control + (item.empty() ? "" : ": " + item), [control, item](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TControl>(form, control, "a control");
    NeedUsable(c);
    vcl::TPopupMenu* menu = c->PopupMenu();
    if (menu == nullptr) StepFails(control + " has no pop-up menu");
    menu->SetPopupComponent(c);
    User([&] { menu->Popup(c->Left(), c->Top()); });
    if (item.empty()) return;
    auto* mi = Need<vcl::TMenuItem>(form, item, "a menu item");
    if (mi->Menu() != menu) StepFails(item + " is not in the pop-up menu of " + control);
    if (!mi->Available()) StepFails("menu item " + item + " is disabled or hidden");
    User([&] { mi->Click(); });
  });
}

TScript& TScript::MouseMove(const std::string& control, int x, int y) {
  return Action("move the mouse over " + control, [control, x, y](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TControl>(form, control, "a control");
    if (!c->Showing()) StepFails(control + " is not visible");
    User([&] { c->MouseMove(vcl::TShiftState(), x, y); });
  });
}

TScript& TScript::SpinUp(const std::string& control) {
  return Action("spin up " + control, [control](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TSpinEdit>(form, control, "a spin edit");
    NeedUsable(c);
    FocusForUser(c);
    User([&] { c->UpClick(); });
  });
}

TScript& TScript::SpinDown(const std::string& control) {
  return Action("spin down " + control, [control](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TSpinEdit>(form, control, "a spin edit");
    NeedUsable(c);
    FocusForUser(c);
    User([&] { c->DownClick(); });
  });
}

TScript& TScript::Close() {
  return Action("close the form", [](vcl::TCustomForm& form) {
    if ((form.BorderIcons() & vcl::biSystemMenu) == 0 || form.BorderStyle() == vcl::bsNone)
      StepFails(form.ClassName() + " has no close box");
    User([&] { form.Close(); });
  });
}

TScript& TScript::Do(std::function<void(vcl::TCustomForm& form)> action, const std::string& description) {
  return Action(description, [action = std::move(action)](vcl::TCustomForm& form) { action(form); });
}

TScript& TScript::Expect(const TExpectedBox& box) {
  THeadless* owner = &FOwner;
  return Action("expect " + box.Describe(), [owner, box](vcl::TCustomForm&) { owner->ExpectBox(box); });
}

TScript& TScript::WaitTicks(int ticks) {
  auto start = std::make_shared<std::uint64_t>(0);
  auto started = std::make_shared<bool>(false);
  return Add("wait for " + rtl::IntToStr(ticks) + " timer ticks", [ticks, start, started](vcl::TCustomForm&) {
    const std::uint64_t now = vcl::Application()->TickCount();
    if (!*started) {
      *started = true;
      *start = now;
    }
    return now - *start >= static_cast<std::uint64_t>(ticks) ? TResult::Done : TResult::Wait;
  });
}

TScript& TScript::WaitCaption(const std::string& control, const std::string& caption) {
  return Add("wait until " + control + " reads \"" + caption + "\"", [control, caption](vcl::TCustomForm& form) {
    auto* c = Need<vcl::TControl>(form, control, "a control");
    return c->Caption() == Ansi(caption) ? TResult::Done : TResult::Wait;
  });
}

TScript& TScript::WaitUntil(std::function<bool(vcl::TCustomForm& form)> condition, const std::string& description) {
  return Add("wait until " + description, [condition = std::move(condition)](vcl::TCustomForm& form) {
    return condition(form) ? TResult::Done : TResult::Wait;
  });
}

TScript& TScript::WaitClosed() {
  return Add("wait until the form closes", [](vcl::TCustomForm&) { return TResult::Wait; }, true);
}

// ---------------------------------------------------------------------------
// THeadless

THeadless::THeadless(TFailureReporter reporter) : FReporter(std::move(reporter)) {
  FPreviousBackend = vcl::SetFormsBackend(this);
  FPreviousUi = win::SetWindowsUi(this);
}

THeadless::~THeadless() {
  Finish();
  vcl::SetFormsBackend(FPreviousBackend);
  win::SetWindowsUi(FPreviousUi);
  if (!FReporter && !FFailures.empty()) {
    std::fprintf(stderr, "headless user interface: %zu failure(s)\n", FFailures.size());
    std::abort();
  }
}

TScript& THeadless::Script(const std::string& formClass) {
  FScripts.push_back(std::unique_ptr<TScript>(new TScript(*this, formClass)));
  return *FScripts.back();
}

void THeadless::ExpectBox(const TExpectedBox& box) { FExpected.push_back(box); }

void THeadless::Fail(const std::string& message) {
  FFailures.push_back(message);
  FAborting = true;
  if (FReporter)
    FReporter(message);
  else
    std::fprintf(stderr, "headless user interface: %s\n", message.c_str());
}

std::string THeadless::Finish() {
  if (!FFinished) {
    FFinished = true;
    for (const auto& s : FScripts) {
      std::string steps;
      for (const auto& step : s->FSteps) steps += "\n  " + step.Description;
      Fail("the script for " + s->FormClass() + " never ran (no such form was shown):" + steps);
    }
    FScripts.clear();
    for (const auto& e : FExpected) Fail("an expected box was not shown: " + e.Describe());
    FExpected.clear();
  }
  std::string all;
  for (const auto& f : FFailures) all += (all.empty() ? "" : "\n") + f;
  return all;
}

std::unique_ptr<TScript> THeadless::TakeScript(const std::string& formClass) {
  for (auto it = FScripts.begin(); it != FScripts.end(); ++it) {
    if (rtl::SameText((*it)->FormClass(), formClass)) {
      std::unique_ptr<TScript> s = std::move(*it);
      FScripts.erase(it);
      return s;
    }
  }
  return nullptr;
}

std::string THeadless::ModalFormClass() const {
  const auto& forms = vcl::Application()->ModalForms();
  return forms.empty() ? std::string() : forms.back()->ClassName();
}

void THeadless::FormShown(vcl::TCustomForm& form) { FShownForms.push_back(form.ClassName()); }

void THeadless::RunModalLoop(vcl::TCustomForm& form) {
  vcl::TApplication* app = vcl::Application();
  std::unique_ptr<TScript> script = TakeScript(form.ClassName());
  std::uint64_t lastProgress = FNow;
  const std::string name = form.ClassName();
  for (;;) {
    if (FAborting) {
      form.SetModalResult(vcl::mrCancel);
      form.ModalCloseCheck();
      if (form.ModalResult() == vcl::mrNone) form.SetModalResult(vcl::mrCancel);
      return;
    }
    app->FreeReleasedForms();
    if (form.ModalCloseCheck()) break;
    if (app->FireDueTimers() > 0) continue;
    if (script && !script->FSteps.empty()) {
      TScript::TStep& step = script->FSteps.front();
      if (!step.Started) {
        step.Started = true;
        step.StartedAt = FNow;
      }
      TScript::TResult result = TScript::TResult::Done;
      try {
        result = step.Run(form);
      } catch (const TStepFailure& f) {
        Fail(name + ": step \"" + step.Description + "\": " + f.Message);
        continue;
      } catch (const std::exception& e) {
        Fail(name + ": step \"" + step.Description + "\" raised: " + e.what());
        continue;
      }
      if (result == TScript::TResult::Done) {
        script->FSteps.pop_front();
        lastProgress = FNow;
        continue;
      }
      if (FNow - step.StartedAt > FWaitLimit) {
        Fail(name + ": step \"" + step.Description + "\" still waiting after " + rtl::IntToStr(FWaitLimit) +
             " ms of virtual time");
        continue;
      }
    } else if (FNow - lastProgress > FWaitLimit) {
      Fail(name + ": the form did not close within " + rtl::IntToStr(FWaitLimit) +
           " ms of virtual time after the last step");
      continue;
    }
    std::uint64_t due = 0;
    if (app->NextTimerDue(due)) {
      if (due > FNow) FNow = due;
      continue;
    }
    std::string what = script && !script->FSteps.empty() ? "the step \"" + script->FSteps.front().Description + "\" cannot go on"
                                                         : "no script step left";
    Fail("the modal loop of " + name + " stalled: " + what + ", no timer running, no modal result");
  }
  if (script && !FAborting) {
    std::string left;
    for (const auto& step : script->FSteps)
      if (!step.ClosesForm) left += "\n  " + step.Description;
    if (!left.empty()) Fail(name + " closed with script steps left:" + left);
  }
}

int THeadless::HandleBox(TShownBox box) {
  box.Form = ModalFormClass();
  if (FAborting) {
    box.Answer = FallbackAnswer(box.Buttons);
    FBoxes.push_back(box);
    return box.Answer;
  }
  if (FExpected.empty()) {
    box.Answer = FallbackAnswer(box.Buttons);
    FBoxes.push_back(box);
    Fail("unexpected " + box.Describe());
    return box.Answer;
  }
  TExpectedBox e = FExpected.front();
  FExpected.pop_front();
  const std::string text = Ansi(e.Text);
  bool match = e.TextContains ? box.Text.find(text) != std::string::npos : box.Text == text;
  if (e.Caption && Ansi(*e.Caption) != box.Caption) match = false;
  if (e.Icon && *e.Icon != box.Icon) match = false;
  if (e.Buttons && *e.Buttons != box.Buttons) match = false;
  if (e.Kind && *e.Kind != box.Kind) match = false;
  if (!match) {
    box.Answer = FallbackAnswer(box.Buttons);
    FBoxes.push_back(box);
    Fail("expected " + e.Describe() + "\n       but got " + box.Describe());
    return box.Answer;
  }
  const auto answers = AnswersOf(box.Buttons);
  int answer = e.Answer == 0 ? answers.front() : e.Answer;
  bool valid = false;
  for (int a : answers) valid = valid || a == answer;
  if (!valid) {
    box.Answer = FallbackAnswer(box.Buttons);
    FBoxes.push_back(box);
    Fail("the answer " + rtl::IntToStr(answer) + " is not a button of " + box.Describe());
    return box.Answer;
  }
  box.Answer = answer;
  FBoxes.push_back(box);
  RunBoxLoop(e.AnswerAfter.value_or(FAnswerTime));
  return answer;
}

void THeadless::RunBoxLoop(std::uint64_t ms) {
  vcl::TApplication* app = vcl::Application();
  const std::uint64_t answerAt = FNow + ms;
  // A tick may show a box of its own, which takes its time: the user answers
  // this one once that is closed, as soon as its own time is up.
  while (!FAborting && FNow <= answerAt) {
    if (app->FireDueTimers() > 0) continue;
    std::uint64_t due = 0;
    if (!app->NextTimerDue(due) || due > answerAt) break;
    if (due > FNow) FNow = due;
  }
  if (FNow < answerAt) FNow = answerAt;
}

int THeadless::MessageBox(win::HWND, const std::string& text, const std::string& caption, win::UINT type) {
  TShownBox box;
  box.Kind = "MessageBoxA";
  box.Caption = caption;
  box.Text = text;
  box.Icon = IconOfStyle(type);
  box.Buttons = ButtonsOfStyle(type);
  return HandleBox(box);
}

int THeadless::ShowMessageDialog(const vcl::TMessageDialogRequest& request) {
  TShownBox box;
  box.Kind = request.IsShowMessage ? "ShowMessage" : "MessageDlg";
  box.Caption = request.Caption;
  box.Text = request.Text;
  switch (request.IsShowMessage ? vcl::mtCustom : request.Type) {
    case vcl::mtWarning: box.Icon = "warning"; break;
    case vcl::mtError: box.Icon = "error"; break;
    case vcl::mtInformation: box.Icon = "information"; break;
    case vcl::mtConfirmation: box.Icon = "question"; break;
    case vcl::mtCustom: box.Icon = "none"; break;
  }
  box.Buttons = ButtonsOfSet(request.Buttons);
  return HandleBox(box);
}

void THeadless::Beep(win::UINT) { ++FBeeps; }

}  // namespace ui
