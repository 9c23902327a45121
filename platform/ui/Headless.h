#pragma once
// The headless user-interface back-end and its driver, for tests and
// scripted runs.
//
//   ui::THeadless ui(ui::GTestReporter);              // installs itself
//   ui.Script("TDlgExportMain")                        // the next showing of that class
//       .Click("RadioBtnJpeg")
//       .Click("OKBtn")                                // 実行
//       .WaitTicks(3)
//       .Expect({.Text = "...", .Answer = win::IDNO})  // the box the next click brings
//       .Click("OKBtn")                                // 停止
//       .WaitClosed();
//   ... run the code that shows the form ...
//   ui.Finish();                                       // or let the destructor check
//
// The clock is virtual: it stands still while there is something to do now
// (a due timer, a script step) and jumps to the next due timer otherwise.
//
// Time passes while a box is open. A message box or message dialog runs its
// own message loop, as on the system: while the user reads it, the virtual
// clock moves on and the timers that are running tick inside it, so a tick
// that shows a box without switching its timer off first gets nested ticks.
// The user answers after the expected box's AnswerAfter milliseconds, or
// after the driver's answer time (SetAnswerTime; DefaultAnswerTime, one
// second) when the expectation gives none; AnswerAfter = 0 answers at once,
// the clock standing still unless a timer is due that very moment:
//
//   .Expect({.Text = "...", .Answer = win::IDNO, .AnswerAfter = 200})  // 200 ms to answer
//
// Only timers tick inside a box (a tick there may show a box of its own,
// which takes its own time); script steps go on once it is answered. A box
// that nobody expected, and every box after a failure, is answered at once.
//
// A modal loop with nothing left to do (no step that can go on, no timer
// running, no modal result) fails at once; so does a message box that no
// expectation answers, a step on a hidden or disabled control, and a script
// step left over when its form closes. After a failure the driver aborts:
// every modal loop ends at once with mrCancel and boxes get their default
// answer, so the code under test unwinds without hanging. Failures go to the
// reporter (GTestReporter in tests).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Backend.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"

namespace ui {

using TFailureReporter = std::function<void(const std::string& message)>;

// A message box or message dialog as it was shown.
struct TShownBox {
  std::string Kind;     // "MessageBoxA", "MessageDlg" or "ShowMessage"
  std::string Caption;  // ANSI code page, as shown
  std::string Text;     // ANSI code page
  std::string Icon;     // "none", "warning", "error", "question", "information"
  std::string Buttons;  // "OK", "OKCancel", "YesNo", "YesNoCancel", "RetryCancel", "AbortRetryIgnore"
  int Answer = 0;       // the button chosen: IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7 (= the modal results)
  std::string Form;     // class of the innermost form in a modal loop, or empty
  // Readable form (UTF-8).
  std::string Describe() const;
};

// A box the test expects next, and its answer. Texts are UTF-8 (they are
// compared in the ANSI code page); unset fields are not compared.
struct TExpectedBox {
  std::string Text = {};
  bool TextContains = false;  // Text is a part of the box's text
  std::optional<std::string> Caption = std::nullopt;
  std::optional<std::string> Icon = std::nullopt;
  std::optional<std::string> Buttons = std::nullopt;
  std::optional<std::string> Kind = std::nullopt;
  int Answer = 0;  // 0: the first button (OK or Yes)
  // Milliseconds of virtual time that the user takes to answer (timers tick
  // meanwhile); unset: the driver's answer time.
  std::optional<std::uint64_t> AnswerAfter = std::nullopt;
  std::string Describe() const;
};

class THeadless;

// The steps of the user for one showing of a form class, run in order in the
// form's modal loop. Controls are addressed by component name; texts are UTF-8.
class TScript {
 public:
  // Focuses the control when it takes the focus on a click (buttons, check
  // boxes, radio buttons, edits, combo and list boxes), then clicks it (a
  // check box toggles, a radio button checks itself). A click into an edit
  // selects nothing (no AutoSelect) and leaves the caret after its text.
  TScript& Click(const std::string& control);
  // Types the text (each byte a key press: KeyDown, the character, KeyUp)
  // as the edit's own typing takes it: at the caret, replacing the selection.
  // A control without the focus is first given it by a click (the caret after
  // its text, nothing selected); one that has the focus (by Tab, from code,
  // or an earlier step) keeps its caret and selection, so after Tab or
  // SetFocus an edit with AutoSelect has all its text replaced. The steps
  // below that name a control give it the focus the same way (Focus excepted).
  TScript& Type(const std::string& control, const std::string& text);
  // One character key in the control ('\r' Enter, '\b' Backspace, '\x1b' Esc).
  TScript& Key(const std::string& control, char key);
  // A key without a character of its own (arrows, Delete, F-keys), or with
  // Ctrl; to the focused control when control is empty.
  TScript& Press(const std::string& control, vcl::WORD key, vcl::TShiftState shift = {});
  TScript& Enter() { return Press(std::string(), vcl::VK_RETURN); }
  TScript& Esc() { return Press(std::string(), vcl::VK_ESCAPE); }
  TScript& Tab() { return Press(std::string(), vcl::VK_TAB); }
  // A menu shortcut such as "Ctrl+N", pressed in the focused control.
  TScript& ShortCut(const std::string& text);
  // The focus as Tab or the program's SetFocus gives it: an edit with
  // AutoSelect selects all its text.
  TScript& Focus(const std::string& control);
  TScript& SelectAll(const std::string& control);
  // Pastes without key presses (the edit's context menu).
  TScript& Paste(const std::string& control, const std::string& text);
  // Chooses an item of a combo box (or clicks a row of a list box).
  TScript& Choose(const std::string& control, const std::string& item);
  TScript& Choose(const std::string& control, int index);
  TScript& ClickItem(const std::string& list, const std::string& item);
  TScript& ClickItem(const std::string& list, int index);
  TScript& DoubleClickItem(const std::string& list, const std::string& item);
  TScript& DoubleClickItem(const std::string& list, int index);
  // Clicks the tab of a page (fails when the tab is hidden).
  TScript& SelectTab(const std::string& pageControl, const std::string& page);
  // Opens the main menu down to the item (each parent's OnClick runs, as when
  // it drops down) and clicks it; fails when it is disabled or hidden then.
  TScript& Menu(const std::string& item);
  // Opens the control's pop-up menu (OnPopup) and clicks the item (empty:
  // only opens it); fails without an attached menu or for a disabled item.
  TScript& Popup(const std::string& control, const std::string& item);
  TScript& MouseMove(const std::string& control, int x = 1, int y = 1);
  // The spin buttons of a spin edit.
  TScript& SpinUp(const std::string& control);
  TScript& SpinDown(const std::string& control);
  // The close box (fails when the form has no system menu).
  TScript& Close();
  // Any code, for checks between the steps (it gets the form).
  TScript& Do(std::function<void(vcl::TCustomForm& form)> action, const std::string& description = "check");
  // A box that the following steps will bring (added to the expected boxes
  // when this step is reached).
  TScript& Expect(const TExpectedBox& box);

  // Waits: the clock moves on (timers run) until the condition holds.
  TScript& WaitTicks(int ticks);
  TScript& WaitCaption(const std::string& control, const std::string& caption);
  TScript& WaitUntil(std::function<bool(vcl::TCustomForm& form)> condition, const std::string& description);
  // The last step: nothing more to do, the form is expected to close by
  // itself (through its timers).
  TScript& WaitClosed();

  const std::string& FormClass() const { return FFormClass; }
  std::size_t StepsLeft() const { return FSteps.size(); }

 private:
  friend class THeadless;
  enum class TResult { Done, Wait };
  struct TStep {
    std::string Description;
    std::function<TResult(vcl::TCustomForm&)> Run;
    bool ClosesForm = false;
    bool Started = false;
    std::uint64_t StartedAt = 0;
  };
  TScript(THeadless& owner, std::string formClass) : FOwner(owner), FFormClass(std::move(formClass)) {}
  TScript& Add(std::string description, std::function<TResult(vcl::TCustomForm&)> run, bool closes = false);
  TScript& Action(std::string description, std::function<void(vcl::TCustomForm&)> action);

  THeadless& FOwner;
  std::string FFormClass;
  std::deque<TStep> FSteps;
};

class THeadless : public vcl::IFormsBackend, public win::IWindowsUi {
 public:
  // Installs the back-end for the class library and the Windows stand-in.
  // Without a reporter a failure is printed and aborts the program when the
  // driver is destroyed.
  explicit THeadless(TFailureReporter reporter = nullptr);
  ~THeadless() override;
  THeadless(const THeadless&) = delete;
  THeadless& operator=(const THeadless&) = delete;

  // A script for the next showing of a form of that class (scripts of one
  // class run for its showings in order).
  TScript& Script(const std::string& formClass);
  // The next box to be shown, in order (across all forms).
  void ExpectBox(const TExpectedBox& box);

  // Everything shown, in order.
  const std::vector<TShownBox>& Boxes() const { return FBoxes; }
  unsigned Beeps() const { return FBeeps; }
  const std::vector<std::string>& Failures() const { return FFailures; }
  bool Failed() const { return !FFailures.empty(); }
  // Forms shown (class names), in order.
  const std::vector<std::string>& ShownForms() const { return FShownForms; }

  // The end of a test: scripts that never ran and expected boxes never shown
  // are failures. Returns all failures joined (empty: none). Runs once.
  std::string Finish();

  // The virtual clock (milliseconds).
  std::uint64_t Now() override { return FNow; }
  void Advance(std::uint64_t ms) { FNow += ms; }
  // How long one wait step may take on the virtual clock before it fails.
  void SetWaitLimit(std::uint64_t ms) { FWaitLimit = ms; }
  // How long the user takes to answer a box whose expectation gives no
  // AnswerAfter.
  static constexpr std::uint64_t DefaultAnswerTime = 1000;
  void SetAnswerTime(std::uint64_t ms) { FAnswerTime = ms; }
  std::uint64_t AnswerTime() const { return FAnswerTime; }

  // Records a failure (and aborts the run).
  void Fail(const std::string& message);

  // vcl::IFormsBackend
  void RunModalLoop(vcl::TCustomForm& form) override;
  int ShowMessageDialog(const vcl::TMessageDialogRequest& request) override;
  void FormShown(vcl::TCustomForm& form) override;
  // win::IWindowsUi
  int MessageBox(win::HWND owner, const std::string& text, const std::string& caption, win::UINT type) override;
  void Beep(win::UINT type) override;

 private:
  friend class TScript;
  int HandleBox(TShownBox box);
  // The message loop of an open box: ms of virtual time pass, and the
  // timers due meanwhile tick.
  void RunBoxLoop(std::uint64_t ms);
  std::unique_ptr<TScript> TakeScript(const std::string& formClass);
  std::string ModalFormClass() const;

  TFailureReporter FReporter;
  vcl::IFormsBackend* FPreviousBackend = nullptr;
  win::IWindowsUi* FPreviousUi = nullptr;
  std::uint64_t FNow = 0;
  std::uint64_t FWaitLimit = 10 * 60 * 1000;
  std::uint64_t FAnswerTime = DefaultAnswerTime;
  std::deque<std::unique_ptr<TScript>> FScripts;
  std::deque<TExpectedBox> FExpected;
  std::vector<TShownBox> FBoxes;
  std::vector<std::string> FFailures;
  std::vector<std::string> FShownForms;
  unsigned FBeeps = 0;
  bool FAborting = false;
  bool FFinished = false;
};

// The control of that name on the form (a component owned by it), or nullptr.
vcl::TComponent* FindOnForm(vcl::TCustomForm& form, const std::string& name);

}  // namespace ui
