// The behaviours of the components as a user meets them, through the
// headless driver, on small forms read from descriptions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Headless.h"
#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "tests/platform/vcl/ProbeForm.h"

namespace {

using vcl::TButton;
using vcl::TEdit;

// Resets the platform from a constructor, so that a fixture gets the reset by holding a member.
// Members are built in the order of their declaration, so this one must stand before the driver,
// which then starts on a fresh configuration.
struct TFreshPlatform {
  TFreshPlatform() { win::ConfigurePlatform(win::TPlatformConfig{}); }
};

// The tests queue a script under the class name of a form and then call ShowModal, which performs
// the steps inside the form's modal loop. The script must therefore be complete before the form is
// shown. Handlers leave entries in the form's log, and Trace joins them with blanks, so one string
// comparison checks both which events ran and in what order.
class Headless : public ::testing::Test {
 protected:
  TFreshPlatform Platform;
  ui::THeadless UI{ui::GTestReporter};

  // The form has no owner here, so the returned pointer frees it. Tests that pass the application
  // as the owner keep a plain pointer instead.
  static std::unique_ptr<TProbeForm> Form(const std::string& description) {
    return std::unique_ptr<TProbeForm>(MakeProbeForm(description));
  }
};

// A dialog with an edit, a memo and the two buttons on a panel.
const char* const kDialog = R"(
object Probe: TProbeForm
  Caption = 'Dialog'
  ClientWidth = 300
  ClientHeight = 200
  Position = poScreenCenter
  object Edit: TEdit
    Left = 8
    Top = 8
    TabOrder = 0
    OnKeyPress = KeyPressed
  end
  object Memo: TMemo
    Left = 8
    Top = 40
    TabOrder = 1
    OnKeyPress = KeyPressed
  end
  object BtnPanel: TPanel
    Align = alBottom
    Height = 40
    TabOrder = 2
    object OkBtn: TButton
      Left = 8
      Top = 8
      Caption = 'OK'
      Default = True
      ModalResult = mrOk
      TabOrder = 0
      OnClick = Clicked
    end
    object CancelBtn: TButton
      Left = 100
      Top = 8
      Caption = 'Cancel'
      Cancel = True
      ModalResult = 2
      TabOrder = 1
      OnClick = Clicked
    end
  end
end
)";

// The form offers Enter and Esc to its default and cancel buttons before the focused control sees
// them. In the first case the trace has no KeyPressed entry for the edit, although the key was
// sent there. A memo is the exception for Enter: it gets character 13 itself, and Esc has to close
// the form.
TEST_F(Headless, EnterAndEscGoToTheDefaultAndCancelButtons) {
  struct TCase {
    const char* Name;
    std::function<void(ui::TScript&)> Steps;
    int Result;
    const char* Trace;
  };
  const TCase cases[] = {
      {"Enter in an edit clicks the default button", [](ui::TScript& s) { s.Key("Edit", '\r'); }, vcl::mrOk,
       "Clicked:OkBtn"},
      {"Esc clicks the cancel button", [](ui::TScript& s) { s.Key("Edit", '\x1b'); }, vcl::mrCancel,
       "Clicked:CancelBtn"},
      {"a memo takes Enter itself", [](ui::TScript& s) { s.Key("Memo", '\r').Esc(); }, vcl::mrCancel,
       "KeyPressed:Memo:13 Clicked:CancelBtn"},
      {"Enter on a focused button clicks that button", [](ui::TScript& s) { s.Focus("CancelBtn").Enter(); },
       vcl::mrCancel, "Clicked:CancelBtn"},
      {"a disabled panel takes its buttons out: Enter reaches the edit",
       [](ui::TScript& s) {
         // Disabling the panel disables the buttons on it, so no default button is left and Enter
         // arrives at the edit as character 13. No button can close the form either, which is why
         // the last step sets the result directly.
         s.Do([](vcl::TCustomForm& f) { dynamic_cast<TProbeForm&>(f).Get<vcl::TPanel>("BtnPanel")->SetEnabled(false); })
             .Key("Edit", '\r')
             .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrAbort); });
       },
       vcl::mrAbort, "KeyPressed:Edit:13"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Name);
    auto form = Form(kDialog);
    // Steps only appends to the script; nothing happens to the form until ShowModal runs it.
    cases[i].Steps(UI.Script("TProbeForm"));
    EXPECT_EQ(form->ShowModal(), cases[i].Result);
    EXPECT_EQ(form->Trace(), cases[i].Trace);
  }
}

// The click stores the button's ModalResult first and calls the handler second, so a handler can
// keep the dialog open by setting the result back to mrNone. Here the first click does that and
// the second leaves mrOk in place, which ends the loop. Both calls must have seen mrOk on entry.
TEST_F(Headless, AButtonSetsTheModalResultBeforeItsClickHandlerRuns) {
  auto form = Form(kDialog);
  std::vector<int> seen;
  int clicks = 0;
  form->Hooks["Clicked:OkBtn"] = [&] {
    seen.push_back(form->ModalResult());
    if (++clicks == 1) form->SetModalResult(vcl::mrNone);  // a check failed: stay open
  };
  // The step between the clicks shows that the first one did not close the form.
  UI.Script("TProbeForm").Click("OkBtn").Do([](vcl::TCustomForm& f) { EXPECT_TRUE(f.Visible()); }).Click("OkBtn");
  EXPECT_EQ(form->ShowModal(), vcl::mrOk);
  EXPECT_EQ(seen, (std::vector<int>{vcl::mrOk, vcl::mrOk}));
  EXPECT_FALSE(form->Visible());
}

// The position is computed from the outer width and height, so the test asks the form for them
// instead of using the client size of 300 x 200 from the description. The second show must leave
// Left at the 5 set in between.
TEST_F(Headless, FormsAreCentredOnTheirFirstShow) {
  vcl::Screen()->SetSize(1024, 768);
  auto form = Form(kDialog);
  UI.Script("TProbeForm").Esc();
  form->ShowModal();
  EXPECT_EQ(form->Left(), (1024 - form->Width()) / 2);
  EXPECT_EQ(form->Top(), (768 - form->Height()) / 2);
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  form->SetLeft(5);
  UI.Script("TProbeForm").Esc();
  form->ShowModal();
  EXPECT_EQ(form->Left(), 5) << "only the first show places the form";
}

// Close on a modal form asks OnCloseQuery first and runs OnClose only when the answer allows it.
// The refused attempt leaves one CloseQueried entry. The second attempt leaves CloseQueried and
// Closing, and ShowModal returns mrCancel.
TEST_F(Headless, ClosingAModalFormAsksOnCloseQueryAndRunsOnClose) {
  auto form = Form(R"(
object Probe: TProbeForm
  OnClose = Closing
  OnCloseQuery = CloseQueried
  object Edit: TEdit
  end
end
)");
  form->AllowClose = false;
  UI.Script("TProbeForm")
      .Do([](vcl::TCustomForm& f) { f.Close(); })
      .Do([](vcl::TCustomForm& f) {
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.ModalResult(), vcl::mrNone) << "a refused close sets the result back";
        dynamic_cast<TProbeForm&>(f).AllowClose = true;
        f.Close();
      });
  EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
  EXPECT_EQ(form->Trace(), "CloseQueried:Probe CloseQueried:Probe Closing:Probe");
}

// Release only marks the form, so code that still runs inside it can finish. The application frees
// it in ProcessMessages, after which the local pointer is dead; the last check therefore looks for
// the name and does not touch the form.
TEST_F(Headless, AReleasedFormIsFreedWhenTheApplicationProcessesMessages) {
  TProbeForm* form = MakeProbeForm(kDialog, vcl::Application());
  UI.Script("TProbeForm").Click("CancelBtn");
  EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
  form->Release();
  EXPECT_EQ(vcl::Application()->FindComponent("Probe"), form) << "released, not yet freed";
  vcl::Application()->ProcessMessages();
  EXPECT_EQ(vcl::Application()->FindComponent("Probe"), nullptr);
}

TEST_F(Headless, CloseActionFreeReleasesTheFormAfterItsLoop) {
  TProbeForm* form = MakeProbeForm(R"(
object Probe: TProbeForm
  OnClose = Closing
end
)",
                                   vcl::Application());
  // With caFree the close itself releases the form, but the release stays pending until the modal
  // loop is over and ShowModal has returned its result.
  form->CloseAction = vcl::caFree;
  UI.Script("TProbeForm").Do([](vcl::TCustomForm& f) { f.Close(); });
  EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
  EXPECT_TRUE(vcl::Application()->ReleasePending(form));
  vcl::Application()->ProcessMessages();
  EXPECT_EQ(vcl::Application()->FindComponent("Probe"), nullptr);
}

// Radio buttons exclude each other within one parent, so RadioX on the panel stays checked
// throughout. The state goes from "1001" to "0101" by the click on RadioB and to "0011" by the
// assignment to RadioC. The second click on RadioB changes nothing and logs nothing, while
// checking RadioC from code does run its OnClick.
TEST_F(Headless, CheckingARadioButtonUnchecksItsSiblingsAndClicksOnlyWhenItTurnsChecked) {
  auto form = Form(R"(
object Probe: TProbeForm
  object Group: TGroupBox
    object RadioA: TRadioButton
      Checked = True
      OnClick = Clicked
    end
    object RadioB: TRadioButton
      OnClick = Clicked
    end
    object RadioC: TRadioButton
      OnClick = Clicked
    end
  end
  object Other: TPanel
    object RadioX: TRadioButton
      Checked = True
      OnClick = Clicked
    end
  end
end
)");
  // One digit for each button in the order A, B, C, X, so a single comparison shows the whole
  // state.
  auto checked = [&] {
    std::string s;
    for (const char* n : {"RadioA", "RadioB", "RadioC", "RadioX"})
      s += form->Get<vcl::TRadioButton>(n)->Checked() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(checked(), "1001") << "reading the description clicks nothing";
  EXPECT_TRUE(form->Log.empty());
  UI.Script("TProbeForm")
      .Click("RadioB")
      .Click("RadioB")
      .Do([&](vcl::TCustomForm&) { EXPECT_EQ(checked(), "0101"); })
      .Do([&](vcl::TCustomForm&) { form->Get<vcl::TRadioButton>("RadioC")->SetChecked(true); })
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(checked(), "0011");
  EXPECT_EQ(form->Trace(), "Clicked:RadioB Clicked:RadioC");
}

// Three characters leave room for numbers up to 999, so MaxLength alone does not keep the value
// within 1 to 100; the correction on leaving has to do that.
const char* const kSpin = R"(
object Probe: TProbeForm
  object Spin: TSpinEdit
    MaxLength = 3
    MaxValue = 100
    MinValue = 1
    Value = 1
    TabOrder = 0
    OnChange = Changed
    OnExit = Exited
    OnKeyPress = KeyPressed
  end
  object Other: TEdit
    TabOrder = 1
  end
end
)";

// The selected "1" is replaced by "4", then "+" and "." give "4+.". The backspace leaves "4+" and
// the 2 makes "4+2". The final 9 still reaches the handler as 57, but it is not followed by a
// Changed entry because the text is full. The double-byte character is written with three bytes
// here and arrives as two key presses, each with its own beep.
TEST_F(Headless, TheSpinEditFiltersKeysBeforeItsHandler) {
  auto form = Form(kSpin);
  auto* spin = form->Get<vcl::TSpinEdit>("Spin");
  UI.Script("TProbeForm")
      .SelectAll("Spin")
      .Type("Spin", "4a +.\xE3\x81\x82")  // a letter, a blank, a sign, a point, a double-byte character
      .Key("Spin", '\b')
      .Type("Spin", "29")
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  // The class library drops letters, blanks and bytes from 128 up with a beep
  // before OnKeyPress; signs and the point reach the handler.
  EXPECT_EQ(form->Trace(),
            "KeyPressed:Spin:52 Changed:Spin KeyPressed:Spin:43 Changed:Spin KeyPressed:Spin:46 Changed:Spin "
            "KeyPressed:Spin:8 Changed:Spin KeyPressed:Spin:50 Changed:Spin KeyPressed:Spin:57");
  EXPECT_EQ(UI.Beeps(), 4u);  // 'a', ' ', and both bytes of the double-byte character
  EXPECT_EQ(spin->Text(), "4+2") << "MaxLength 3 took no fourth character";
}

// The handler gets the key by reference, and setting it to 0 discards it: 120 appears in the trace
// without a Changed entry after it. Ctrl+V reaches the handler as character 22 and inserts the
// clipboard text with a single change. Key releases carry the code of the key and not the
// character, so a typed "a" is 97 when pressed and 65 when released.
TEST_F(Headless, AKeyPressHandlerMayDiscardTheKeyAndCtrlVPastesThroughTheFilter) {
  auto form = Form(R"(
object Probe: TProbeForm
  object Edit: TEdit
    OnKeyPress = KeyPressed
    OnKeyUp = KeyReleased
    OnChange = Changed
  end
end
)");
  form->KeyHooks["KeyPressed:Edit"] = [](char& key) {
    if (key == 'x') key = 0;
  };
  // The clipboard must hold its text before the form is shown, because the paste happens inside
  // ShowModal.
  vcl::SetClipboardText("12");
  UI.Script("TProbeForm")
      .Type("Edit", "axb")
      .Press("Edit", 'V', vcl::ssCtrl)
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(form->Get<TEdit>("Edit")->Text(), "ab12");
  EXPECT_EQ(form->Trace(),
            "KeyPressed:Edit:97 Changed:Edit KeyReleased:Edit:65 KeyPressed:Edit:120 KeyReleased:Edit:88 "
            "KeyPressed:Edit:98 Changed:Edit KeyReleased:Edit:66 KeyPressed:Edit:22 Changed:Edit KeyReleased:Edit:86");
}

// Edits behind a button that has the focus first.
const char* const kEdits = R"(
object Probe: TProbeForm
  object Btn: TButton
    TabOrder = 0
  end
  object Quality: TSpinEdit
    MinValue = 1
    MaxValue = 100
    MaxLength = 3
    Value = 75
    TabOrder = 1
  end
  object Folder: TEdit
    Text = '新しいフォルダ'
    TabOrder = 2
  end
  object Plain: TEdit
    Text = '75'
    AutoSelect = False
    TabOrder = 3
  end
  object Memo: TMemo
    Lines.Strings = (
      'ab')
    TabOrder = 4
  end
end
)";

// What typing does depends on how the focus arrived. Tab or SetFocus selects the whole text, so
// new characters replace it. A click puts the caret at the end without a selection, so they are
// added.
TEST_F(Headless, AnEditEnteredByTabOrFromCodeSelectsItsTextAndTypingReplacesIt) {
  struct TCase {
    const char* What;
    std::function<void(ui::TScript&, TProbeForm&)> Steps;
    const char* Control;
    const char* Text;
  };
  // The program's SetFocus, as a step.
  auto setFocus = [](ui::TScript& s, TProbeForm& f, const char* name) -> ui::TScript& {
    return s.Do([&f, name](vcl::TCustomForm&) { f.Get<vcl::TWinControl>(name)->SetFocus(); });
  };
  // After a click the text "75" has room for one more character, so of "101" only the first 1 gets
  // in and the result is "751". One step to the left puts the caret between 7 and 5, which gives
  // "705". Without AutoSelect, and in a memo, the caret starts in front of the text: "175" and
  // "xab".
  const TCase cases[] = {
      {"Tab into the spin edit", [](ui::TScript& s, TProbeForm&) { s.Tab().Type("Quality", "101"); }, "Quality", "101"},
      {"SetFocus from code", [&](ui::TScript& s, TProbeForm& f) { setFocus(s, f, "Folder").Type("Folder", "Data"); },
       "Folder", "Data"},
      {"a click selects nothing", [](ui::TScript& s, TProbeForm&) { s.Click("Quality").Type("Quality", "101"); },
       "Quality", "751"},
      {"typing goes in at the caret",
       [](ui::TScript& s, TProbeForm&) { s.Click("Quality").Press("Quality", vcl::VK_LEFT).Type("Quality", "0"); },
       "Quality", "705"},
      {"a click after Tab drops the selection",
       [](ui::TScript& s, TProbeForm&) { s.Tab().Click("Quality").Type("Quality", "1"); }, "Quality", "751"},
      {"AutoSelect off", [&](ui::TScript& s, TProbeForm& f) { setFocus(s, f, "Plain").Type("Plain", "1"); }, "Plain",
       "175"},
      {"a memo does not select", [&](ui::TScript& s, TProbeForm& f) { setFocus(s, f, "Memo").Type("Memo", "x"); },
       "Memo", "xab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto form = Form(kEdits);
    ui::TScript& script = UI.Script("TProbeForm");
    c.Steps(script, *form);
    // The steps of a case leave the form open, so the closing step is added here for all of them.
    script.Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
    form->ShowModal();
    EXPECT_EQ(form->Get<vcl::TCustomEdit>(c.Control)->Text(), win::AnsiFromUtf8(c.Text));
  }
}

// The last log entry tells whether the text was corrected: a correction logs Changed after OnExit,
// otherwise Exited stays last. "1000" needs no correction, because MaxLength stops it at "100",
// which is in range. An empty text is left empty instead of being raised to the minimum.
TEST_F(Headless, TheSpinEditClampsWhenTheFocusLeaves) {
  struct TCase {
    const char* Typed;
    const char* AfterExit;
    bool Corrected;
  };
  const TCase cases[] = {{"0", "1", true},     {"150", "100", true}, {"", "", false},
                         {"42", "42", false},  {"-5", "1", true},    {"1000", "100", false}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": \"" << cases[i].Typed << "\"");
    auto form = Form(kSpin);
    auto* spin = form->Get<vcl::TSpinEdit>("Spin");
    // Selecting and deleting the initial "1" makes the typed text the whole content.
    UI.Script("TProbeForm")
        .SelectAll("Spin")
        .Key("Spin", '\b')
        .Type("Spin", cases[i].Typed)
        .Focus("Other")
        .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
    form->ShowModal();
    EXPECT_EQ(spin->Text(), cases[i].AfterExit);
    EXPECT_EQ(form->Log.back(), cases[i].Corrected ? "Changed:Spin" : "Exited:Spin")
        << "OnExit runs before the correction";
  }
}

// From 99 the first step up reaches the maximum of 100, the second stays there, and the down key
// returns to 99. A step that went past the limit would leave 100 at the end. SetValue applies the
// same range, so 0 is stored as 1.
TEST_F(Headless, TheSpinEditStepsAndItsValueStaysInRange) {
  auto form = Form(kSpin);
  auto* spin = form->Get<vcl::TSpinEdit>("Spin");
  spin->SetValue(99);
  UI.Script("TProbeForm")
      .SpinUp("Spin")
      .SpinUp("Spin")
      .Press("Spin", vcl::VK_DOWN)
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(spin->Value(), 99);
  spin->SetText("abc");
  EXPECT_EQ(spin->Value(), 1) << "a text that is no number has the value MinValue";
  spin->SetValue(0);
  EXPECT_EQ(spin->Text(), "1");
}

// The description gives ItemIndex before the items exist, so the index has to be kept until the
// list is filled. Assigning an index from code logs nothing. A user's choice runs OnClick and
// OnChange in that order, and the up key, moving from "three" to "two", counts as such a choice
// too.
TEST_F(Headless, AComboBoxChoiceRunsOnClickThenOnChangeWhileItemIndexRunsNothing) {
  auto form = Form(R"(
object Probe: TProbeForm
  object Combo: TComboBox
    Style = csDropDownList
    ItemIndex = 1
    Items.Strings = (
      'one'
      'two'
      'three')
    OnChange = Changed
    OnClick = Clicked
  end
end
)");
  auto* combo = form->Get<vcl::TComboBox>("Combo");
  EXPECT_EQ(combo->ItemIndex(), 1) << "an item index read before the items";
  EXPECT_EQ(combo->Text(), "two");
  combo->SetItemIndex(2);
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1) << "an index without an item: no selection";
  EXPECT_EQ(combo->Text(), "");
  EXPECT_TRUE(form->Log.empty());
  UI.Script("TProbeForm")
      .Choose("Combo", "three")
      .Press("Combo", vcl::VK_UP)
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(form->Trace(), "Clicked:Combo Changed:Combo Clicked:Combo Changed:Combo");
}

// The code moves to the second page first, so that the later choice of the first tab is a real
// change. One Changed entry in the trace then proves that the assignment was silent.
TEST_F(Headless, SettingTheActivePageFromCodeRaisesNoChangeEvent) {
  auto form = Form(R"(
object Probe: TProbeForm
  object Pages: TPageControl
    ActivePage = First
    OnChange = Changed
    object First: TTabSheet
      Caption = 'first'
      object FirstEdit: TEdit
      end
    end
    object Second: TTabSheet
      Caption = 'second'
      object SecondEdit: TEdit
      end
    end
  end
end
)");
  auto* pages = form->Get<vcl::TPageControl>("Pages");
  auto* second = form->Get<vcl::TTabSheet>("Second");
  EXPECT_EQ(pages->ActivePage(), form->Get<vcl::TTabSheet>("First"));
  UI.Script("TProbeForm")
      .Do([&](vcl::TCustomForm&) {
        // Visibility passes down from the page: switching it changes whether an edit can take the
        // focus, although nothing is set on the edits themselves.
        EXPECT_FALSE(form->Get<TEdit>("SecondEdit")->CanFocus()) << "a page behind another is hidden";
        pages->SetActivePage(second);
        EXPECT_TRUE(form->Get<TEdit>("SecondEdit")->CanFocus());
        EXPECT_FALSE(form->Get<TEdit>("FirstEdit")->Showing());
      })
      .SelectTab("Pages", "First")
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(form->Trace(), "Changed:Pages") << "only the user's choice of a tab";
}

// Both timers start switched off, so no tick comes before a step or a test enables one. The
// intervals of 10 and 25 give separate times until 50 ms, where both are due at once.
const char* const kTimer = R"(
object Probe: TProbeForm
  object Timer: TTimer
    Enabled = False
    Interval = 10
    OnTimer = Ticked
  end
  object Slow: TTimer
    Enabled = False
    Interval = 25
    OnTimer = Ticked
  end
end
)";

// Enabling a timer starts a full new interval from that moment. The handler switches it off and on
// within the same virtual instant, so the ticks stay 10 ms apart. After the third tick it stays
// off until a step enables it at 30 ms, and the last two ticks follow at 40 and 50.
TEST_F(Headless, TimersRunOnTheVirtualClockAndAHandlerSwitchesThemOffAndOn) {
  auto form = Form(kTimer);
  auto* timer = form->Get<vcl::TTimer>("Timer");
  std::vector<std::uint64_t> at;
  form->Hooks["Ticked:Timer"] = [&] {
    at.push_back(UI.Now());
    // As a run step does: off first, on again unless it is the third tick.
    timer->SetEnabled(false);
    if (at.size() != 3) timer->SetEnabled(true);
  };
  // The expected times are relative to this reading, so the test does not depend on where the
  // driver's clock starts.
  const std::uint64_t start = UI.Now();
  UI.Script("TProbeForm")
      .Do([&](vcl::TCustomForm&) { timer->SetEnabled(true); })
      .WaitTicks(3)
      .Do([&](vcl::TCustomForm&) { EXPECT_FALSE(timer->Enabled()); })
      .Do([&](vcl::TCustomForm&) { timer->SetEnabled(true); })
      .WaitTicks(2)
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  ASSERT_EQ(at.size(), 5u);
  const std::vector<std::uint64_t> expected{start + 10, start + 20, start + 30, start + 40, start + 50};
  EXPECT_EQ(at, expected);
}

TEST_F(Headless, AScriptWaitsForACaptionAndForTheFormToCloseItself) {
  // The last "end" in the description closes the form. Replacing it with a further object and a
  // new "end" adds that object as a direct child of the form.
  auto form = Form(std::string(kTimer).replace(std::string(kTimer).rfind("end"), 3, R"(
  object State: TLabel
    Caption = 'ready'
  end
end)"));
  auto* timer = form->Get<vcl::TTimer>("Timer");
  auto* state = form->Get<vcl::TLabel>("State");
  int ticks = 0;
  form->Hooks["Ticked:Timer"] = [&] {
    ++ticks;
    if (ticks == 4) state->SetCaption(win::AnsiFromUtf8("保存終了"));
    if (ticks == 6) form->SetModalResult(vcl::mrOk);
  };
  // WaitCaption must end as soon as the caption changes, before a fifth tick, which the next step
  // checks. WaitClosed then leaves the form to its own handler, which sets the result on the sixth
  // tick.
  UI.Script("TProbeForm")
      .Do([&](vcl::TCustomForm&) { timer->SetEnabled(true); })
      .WaitCaption("State", "保存終了")
      .Do([&](vcl::TCustomForm&) { EXPECT_EQ(ticks, 4); })
      .WaitClosed();
  EXPECT_EQ(form->ShowModal(), vcl::mrOk);
  EXPECT_EQ(ticks, 6);
}

// WaitTicks counts the ticks of both timers together, and the seven entries of the expected string
// are five of Timer and two of Slow. At 50 ms both are due, and Slow, which was enabled first,
// comes first.
TEST_F(Headless, TimersTickInDueOrder) {
  auto form = Form(kTimer);
  std::string order;
  const std::uint64_t start = UI.Now();
  form->Hooks["Ticked:Timer"] = [&] { order += "T" + std::to_string(UI.Now() - start) + " "; };
  form->Hooks["Ticked:Slow"] = [&] { order += "S" + std::to_string(UI.Now() - start) + " "; };
  UI.Script("TProbeForm")
      .Do([&](vcl::TCustomForm&) {
        form->Get<vcl::TTimer>("Slow")->SetEnabled(true);
        form->Get<vcl::TTimer>("Timer")->SetEnabled(true);
      })
      .WaitTicks(7)
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(order, "T10 T20 S25 T30 T40 S50 T50 ");
}

// The minimum is a floor and not a step size: 1 and 9 both run at 10 ms, while 15 stays 15 and is
// not rounded to a multiple of ten. The property must still return the number that was set.
TEST_F(Headless, AnIntervalBelowTheSystemsMinimumRunsAtTenMilliseconds) {
  struct TCase {
    unsigned Interval;
    std::vector<std::uint64_t> At;  // after the start
  };
  const TCase cases[] = {{1, {10, 20, 30}}, {9, {10, 20, 30}}, {10, {10, 20, 30}}, {15, {15, 30, 45}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "interval " << c.Interval);
    auto form = Form(kTimer);
    auto* timer = form->Get<vcl::TTimer>("Timer");
    timer->SetInterval(c.Interval);
    std::vector<std::uint64_t> at;
    const std::uint64_t start = UI.Now();
    form->Hooks["Ticked:Timer"] = [&] { at.push_back(UI.Now() - start); };
    UI.Script("TProbeForm")
        .Do([&](vcl::TCustomForm&) { timer->SetEnabled(true); })
        .WaitTicks(3)
        .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
    form->ShowModal();
    EXPECT_EQ(at, c.At);
    EXPECT_EQ(timer->Interval(), c.Interval) << "the interval reads as it was set";
  }
}

// An exception that leaves a handler is caught by the message loop and shown in a box, and the
// form stays open. This holds for a click and for a timer. The first tick throws, and two more
// must follow to satisfy the wait for three.
TEST_F(Headless, AnExceptionOfAHandlerIsShownAndTheProgramGoesOn) {
  auto form = Form(std::string(kTimer).replace(std::string(kTimer).rfind("end"), 3, R"(
  object Boom: TButton
    OnClick = Clicked
  end
end)"));
  auto* timer = form->Get<vcl::TTimer>("Timer");
  int ticks = 0;
  form->Hooks["Clicked:Boom"] = [] { throw rtl::EConvertError("'x' is not a valid integer value"); };
  form->Hooks["Ticked:Timer"] = [&] {
    if (++ticks == 1) throw vcl::EInvalidOperation("tick failed");
  };
  const std::string title = vcl::Application()->Title();
  // An expected box is queued before the step that opens it, because the box appears while that
  // step is still running.
  UI.Script("TProbeForm")
      .Expect({.Text = "'x' is not a valid integer value.", .Caption = title, .Icon = "error", .Kind = "MessageBoxA"})
      .Click("Boom")
      .Expect({.Text = "tick failed.", .AnswerAfter = 0})  // no tick while the box is open
      .Do([&](vcl::TCustomForm&) { timer->SetEnabled(true); })
      .WaitTicks(3)
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  EXPECT_EQ(form->ShowModal(), vcl::mrOk);
  EXPECT_EQ(ticks, 3) << "the timer went on after its handler failed";
  ASSERT_EQ(UI.Boxes().size(), 2u);
  EXPECT_EQ(UI.Boxes()[0].Form, "TProbeForm");
}

// The question of a run's tick: the timer goes on ticking inside the box
// unless the tick switched it off first.
TEST_F(Headless, ABoxRunsAMessageLoopInWhichRunningTimersTick) {
  struct TCase {
    const char* What;
    bool SwitchOff;  // off before the box, on again after it, as a run's tick does
    bool PlainBox;   // MessageBoxA instead of MessageDlg
    std::optional<std::uint64_t> AnswerAfter;
    std::uint64_t AnswerTime;  // the driver's
    const char* Trace;         // T: a tick at that time; [ ]: the box, answered @ then
  };
  const std::uint64_t usual = ui::THeadless::DefaultAnswerTime;
  const TCase cases[] = {
      {"a dialog over a running timer", false, false, 35, usual, "T10 [ T20 T30 T40 ]@45 T50"},
      {"a plain box over a running timer", false, true, 35, usual, "T10 [ T20 T30 T40 ]@45 T50"},
      {"the tick switched its timer off", true, false, 35, usual, "T10 [ ]@45 T55"},
      {"the driver's answer time", false, false, std::nullopt, 25, "T10 [ T20 T30 ]@35 T40"},
      {"an answer at once", false, false, 0, usual, "T10 [ ]@10 T20"},
  };
  // The first tick comes at 10 ms and opens the box. Answered 35 ms later, it closes at 45 with
  // ticks at 20, 30 and 40 inside it, and the next tick outside comes at 50. With the timer
  // switched off nothing ticks inside, and enabling it at 45 starts a new interval that ends at
  // 55. Without a time of its own the box uses the driver's 25 ms and closes at 35.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The driver is shared by all cases, so its answer time is set anew for each one.
    UI.SetAnswerTime(c.AnswerTime);
    auto form = Form(kTimer);
    auto* timer = form->Get<vcl::TTimer>("Timer");
    const std::uint64_t start = UI.Now();
    std::string trace;
    auto note = [&](const std::string& s) { trace += (trace.empty() ? "" : " ") + s; };
    int depth = 0, outer = 0;
    form->Hooks["Ticked:Timer"] = [&] {
      note("T" + std::to_string(UI.Now() - start));
      // A tick inside the box only records its time; otherwise it would open a second box on top
      // of the first. The depth is tested first, so that such ticks do not count as outer ones.
      if (depth > 0 || ++outer != 1) return;
      ++depth;
      if (c.SwitchOff) timer->SetEnabled(false);
      note("[");
      if (c.PlainBox)
        win::MessageBoxA(nullptr, "Overwrite?", "JPEG Compress Infomation", win::MB_YESNO);
      else
        vcl::MessageDlg("Overwrite?", vcl::mtWarning, vcl::mbYesNo, 0);
      note("]@" + std::to_string(UI.Now() - start));
      // The timer comes on again only after the end of the box is recorded, so its next interval
      // counts from the answer.
      if (c.SwitchOff) timer->SetEnabled(true);
      --depth;
    };
    UI.ExpectBox({.Text = "Overwrite?", .Answer = win::IDNO, .AnswerAfter = c.AnswerAfter});
    // The wait ends with the second tick outside the box, which makes that tick the last entry of
    // the trace.
    UI.Script("TProbeForm")
        .Do([&](vcl::TCustomForm&) { timer->SetEnabled(true); })
        .WaitUntil([&](vcl::TCustomForm&) { return outer == 2; }, "the second tick outside the box")
        .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
    form->ShowModal();
    EXPECT_EQ(trace, c.Trace);
  }
}

// Dispatch is called directly, with no form on the screen. It catches the exception and shows its
// text with the application's title, and the driver answers that box as it does inside a modal
// loop.
TEST_F(Headless, TheDefaultErrorDisplayEndsAMessageWithAFullStop) {
  struct TCase {
    const char* Message;
    const char* Shown;
  };
  // A last character that sorts above "." gets one; ")" and "." sort at or below it.
  const TCase cases[] = {
      {"tick failed", "tick failed."},     {"done.", "done."},      {"(code 5)", "(code 5)"},
      {"a, b,", "a, b,"},                  {"E:\\Photos\\", "E:\\Photos\\."},  {"無効なドライブ", "無効なドライブ."},
      {"保存できません。", "保存できません。."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "message \"" << c.Message << "\"");
    UI.ExpectBox({.Text = c.Shown, .Caption = vcl::Application()->Title(), .Icon = "error", .Buttons = "OK",
                  .Kind = "MessageBoxA"});
    // The message is converted to the ANSI code page before it is thrown, so the rule for the full
    // stop sees the same bytes as the running program. The Japanese full stop is a different
    // character and gets an ASCII one after it.
    vcl::Application()->Dispatch([&] { throw vcl::EInvalidOperation(win::AnsiFromUtf8(c.Message)); });
    ASSERT_FALSE(UI.Boxes().empty());
    EXPECT_EQ(UI.Boxes().back().Text, win::AnsiFromUtf8(c.Shown));
  }
}

// The caption and icon follow from the dialog's type, and the result is the answer given to the
// driver. The two rows with the same Yes and No buttons return mrNo and mrYes, so the result
// cannot be a fixed default.
TEST_F(Headless, MessageDialogsHaveTheCaptionOfTheirTypeAndAreAnswered) {
  struct TCase {
    vcl::TMsgDlgType Type;
    vcl::TMsgDlgButtons Buttons;
    const char* Caption;
    const char* Icon;
    const char* ButtonsText;
    int Answer;
  };
  const TCase cases[] = {
      {vcl::mtWarning, vcl::mbOK, "警告", "warning", "OK", vcl::mrOk},
      {vcl::mtError, vcl::mbOK, "エラー", "error", "OK", vcl::mrOk},
      {vcl::mtConfirmation, vcl::mbYes | vcl::mbNo, "確認", "question", "YesNo", vcl::mrNo},
      {vcl::mtInformation, vcl::mbOK, "情報", "information", "OK", vcl::mrOk},
      {vcl::mtWarning, vcl::mbYes | vcl::mbNo, "警告", "warning", "YesNo", vcl::mrYes},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Caption << " " << cases[i].ButtonsText);
    const auto& c = cases[i];
    UI.ExpectBox({.Text = "保存先を設定してください。", .Caption = c.Caption, .Icon = c.Icon, .Buttons = c.ButtonsText,
                  .Kind = "MessageDlg", .Answer = c.Answer});
    EXPECT_EQ(vcl::MessageDlg(win::AnsiFromUtf8("保存先を設定してください。"), c.Type, c.Buttons, 0), c.Answer);
    // The recorded boxes pile up over the cases, so the latest one is at the back.
    EXPECT_EQ(UI.Boxes().back().Caption, win::AnsiFromUtf8(c.Caption));
  }
}

// Expected boxes are used up in the order in which they were queued. A field that is left out is
// not compared: the first entry names no caption or icon, so both are checked on the recorded box
// below. TextContains lets the third entry match a part of the longer question.
TEST_F(Headless, ShowMessageAndTheSystemMessageBoxAreRecordedAsShown) {
  UI.ExpectBox({.Text = "GlobalAlloc Error", .Kind = "ShowMessage"});
  UI.ExpectBox({.Text = "名前変更失敗", .Caption = "JPEG Compress Infomation", .Icon = "none", .Buttons = "OK"});
  UI.ExpectBox({.Text = "は空ではありません", .TextContains = true, .Icon = "warning", .Buttons = "YesNo",
                .Answer = win::IDNO});
  vcl::ShowMessage("GlobalAlloc Error");
  win::MessageBoxA(nullptr, win::AnsiFromUtf8("名前変更失敗").c_str(), "JPEG Compress Infomation", win::MB_OK);
  const std::string question = win::AnsiFromUtf8("E:\\Old は空ではありません。\nすべてのファイルを削除してもよろしいですか？");
  EXPECT_EQ(win::MessageBoxA(nullptr, question.c_str(), win::AnsiFromUtf8("警告").c_str(),
                             win::MB_ICONWARNING | win::MB_YESNO),
            win::IDNO);
  ASSERT_EQ(UI.Boxes().size(), 3u);
  EXPECT_EQ(UI.Boxes()[0].Caption, vcl::Application()->Title());
  EXPECT_EQ(UI.Boxes()[0].Icon, "none");
  EXPECT_EQ(UI.Boxes()[2].Text, question);
}

// Two scripts under one class name are handed out in the order in which the forms are shown, so
// the first drives the outer form and the second the inner one. The inner form runs completely
// within the outer one's click step. Only then does the outer script go on to its closing step.
TEST_F(Headless, AFormOpenedFromAHandlerRunsItsOwnScript) {
  auto outer = Form(R"(
object Probe: TProbeForm
  object Open: TButton
    OnClick = Clicked
  end
end
)");
  int innerResult = -1;
  outer->Hooks["Clicked:Open"] = [&] {
    std::unique_ptr<TProbeForm> inner(MakeProbeForm(kDialog));
    innerResult = inner->ShowModal();
    // The inner form is freed when the handler ends, so its trace is copied to the outer log
    // before that.
    outer->Log.push_back("inner:" + inner->Trace());
  };
  UI.Script("TProbeForm").Click("Open").Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  UI.Script("TProbeForm").Type("Edit", "x").Click("CancelBtn");
  EXPECT_EQ(outer->ShowModal(), vcl::mrOk);
  EXPECT_EQ(innerResult, vcl::mrCancel);
  EXPECT_EQ(outer->Trace(), "Clicked:Open inner:KeyPressed:Edit:120 Clicked:CancelBtn");
  EXPECT_EQ(UI.ShownForms(), (std::vector<std::string>{"TProbeForm", "TProbeForm"}));
}

// Both edits report entering and leaving, so each move of the focus can be read as a pair of
// entries.
const char* const kFocus = R"(
object Probe: TProbeForm
  object Edit1: TEdit
    TabOrder = 0
    OnEnter = Entered
    OnExit = Exited
  end
  object Edit2: TEdit
    TabOrder = 1
    OnEnter = Entered
    OnExit = Exited
  end
  object Label1: TLabel
    Caption = 'not focusable'
  end
end
)";

// Showing the form enters Edit1. The first move to Edit2 runs the exit handler, which takes the
// focus back, so Exited and Entered of Edit1 follow each other and the move is dropped. Tab then
// succeeds because the handler no longer objects. Hiding Edit2 adds its Exited entry.
TEST_F(Headless, TheFocusMovesWithEnterAndExitEvents) {
  auto form = Form(kFocus);
  auto* edit1 = form->Get<TEdit>("Edit1");
  int exits = 0;
  // An exit handler that keeps the focus until the second time.
  form->Hooks["Exited:Edit1"] = [&] {
    // Without the count Edit1 would take the focus back on every attempt and never let it go.
    if (++exits == 1) edit1->SetFocus();
  };
  UI.Script("TProbeForm")
      .Focus("Edit2")
      .Do([&](vcl::TCustomForm& f) { EXPECT_EQ(f.ActiveControl(), edit1); })
      .Tab()
      .Do([&](vcl::TCustomForm& f) { EXPECT_EQ(f.ActiveControl(), form->Get<TEdit>("Edit2")); })
      .Do([&](vcl::TCustomForm&) { form->Get<TEdit>("Edit2")->Hide(); })
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(form->Trace(),
            "Entered:Edit1 Exited:Edit1 Entered:Edit1 Exited:Edit1 Entered:Edit2 Exited:Edit2")
      << "the first control takes the focus when shown; hiding the focused control runs its OnExit";
}

// The shortcut numbers are the Ctrl flag 16384 plus the code of the letter: 70 for F and 69 for E.
// Choosing an item below a menu runs the parent's OnClick first. A shortcut runs its item alone,
// so the second Clicked:PopDelete has no PoppedUp entry before it.
TEST_F(Headless, MenusRunTheirParentsThenTheItemAndPopUpMenusNeedAttaching) {
  auto form = Form(R"(
object Probe: TProbeForm
  Menu = MainMenu1
  object List: TListBox
    Items.Strings = (
      'a'
      'b')
  end
  object MainMenu1: TMainMenu
    object miFile: TMenuItem
      Caption = 'File'
      ShortCut = 16454
      OnClick = Clicked
      object miFileClose: TMenuItem
        Caption = 'Close'
        OnClick = Clicked
      end
    end
  end
  object PopupMenu1: TPopupMenu
    Tag = 1
    OnPopup = PoppedUp
    object PopDelete: TMenuItem
      Caption = 'Delete'
      ShortCut = 16453
      OnClick = Clicked
    end
  end
end
)");
  auto* list = form->Get<vcl::TListBox>("List");
  // OnPopup runs before the item is chosen and so decides whether it is enabled. The script
  // selects "b" first, which makes the index 1 and the item available.
  form->Hooks["PoppedUp:PopupMenu1"] = [&] { form->Get<vcl::TMenuItem>("PopDelete")->SetEnabled(list->ItemIndex() >= 0); };
  UI.Script("TProbeForm")
      .Menu("miFileClose")
      .ShortCut("Ctrl+E")
      .Do([&](vcl::TCustomForm&) { list->SetPopupMenu(form->Get<vcl::TPopupMenu>("PopupMenu1")); })
      .ClickItem("List", "b")
      .Popup("List", "PopDelete")
      .ShortCut("Ctrl+E")
      .ShortCut("Ctrl+F")
      .Do([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrOk); });
  form->ShowModal();
  EXPECT_EQ(form->Trace(),
            "Clicked:miFile Clicked:miFileClose PoppedUp:PopupMenu1 Clicked:PopDelete "
            "Clicked:PopDelete Clicked:miFile")
      << "Ctrl+E does nothing while the pop-up menu is not attached to the focused control";
}

// ---------------------------------------------------------------------------
// The driver's own failures, each caught by a reporter of the test.

class HeadlessFailures : public ::testing::Test {
 protected:
  TFreshPlatform Platform;
  std::vector<std::string> Reported;
  // The driver is held by pointer so that a test can replace it between cases. Its reporter writes
  // to Reported, which is declared earlier and is therefore destroyed later than the driver.
  std::unique_ptr<ui::THeadless> UI =
      std::make_unique<ui::THeadless>([this](const std::string& m) { Reported.push_back(m); });
};

// Each case makes one mistake, and the driver must report it and end the modal loop by itself.
// Arrange prepares the hooks and the script, and Message is a part of the first report.
TEST_F(HeadlessFailures, EachMistakeOfAScriptOrOfTheCodeFailsLoudlyAndNothingHangs) {
  struct TCase {
    const char* Name;
    std::function<void(ui::THeadless&, TProbeForm&)> Arrange;
    const char* Message;
  };
  const TCase cases[] = {
      {"a loop with nothing to do", [](ui::THeadless&, TProbeForm&) {}, "stalled: no script step left"},
      {"a wait that cannot go on",
       [](ui::THeadless& ui, TProbeForm&) { ui.Script("TProbeForm").WaitCaption("Edit", "never"); },
       "cannot go on, no timer running"},
      {"a step left when the form closes",
       [](ui::THeadless& ui, TProbeForm&) { ui.Script("TProbeForm").Click("OkBtn").Click("CancelBtn"); },
       "closed with script steps left:\n  click CancelBtn"},
      {"a box nobody expected",
       [](ui::THeadless& ui, TProbeForm& f) {
         f.Hooks["Clicked:OkBtn"] = [] { vcl::ShowMessage("surprise"); };
         ui.Script("TProbeForm").Click("OkBtn");
       },
       "unexpected ShowMessage"},
      {"a box other than expected",
       [](ui::THeadless& ui, TProbeForm& f) {
         f.Hooks["Clicked:OkBtn"] = [] { vcl::ShowMessage("surprise"); };
         ui.Script("TProbeForm").Expect({.Text = "other"}).Click("OkBtn");
       },
       "expected box [*] \"other\""},
      {"a click on a disabled button",
       [](ui::THeadless& ui, TProbeForm& f) {
         f.Get<vcl::TPanel>("BtnPanel")->SetEnabled(false);
         ui.Script("TProbeForm").Click("OkBtn");
       },
       "OkBtn is disabled"},
      {"a control that is not there",
       [](ui::THeadless& ui, TProbeForm&) { ui.Script("TProbeForm").Click("Nothing"); }, "there is no Nothing"},
      {"an answer that is not a button",
       [](ui::THeadless& ui, TProbeForm& f) {
         f.Hooks["Clicked:OkBtn"] = [] { vcl::ShowMessage("x"); };
         ui.Script("TProbeForm").Expect({.Text = "x", .Answer = win::IDNO}).Click("OkBtn");
       },
       "is not a button"},
      {"the close box of a form without one",
       [](ui::THeadless& ui, TProbeForm& f) {
         f.SetBorderIcons(0);
         ui.Script("TProbeForm").Close();
       },
       "has no close box"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Name);
    // The old driver is destroyed before the new one is built, so two never exist at once.
    // Clearing the reports afterwards also drops whatever the old one might still say at its end.
    UI.reset();
    Reported.clear();
    UI = std::make_unique<ui::THeadless>([this](const std::string& m) { Reported.push_back(m); });
    std::unique_ptr<TProbeForm> form(MakeProbeForm(kDialog));
    cases[i].Arrange(*UI, *form);
    const int result = form->ShowModal();
    UI->Finish();
    // The first report is compared, because it names the mistake itself; Finish may add others
    // after it.
    ASSERT_FALSE(Reported.empty());
    EXPECT_NE(Reported.front().find(cases[i].Message), std::string::npos) << Reported.front();
    // In that case the OK button closes the form normally and the failure comes afterwards. In the
    // other cases the driver breaks the loop off, which shows as mrCancel.
    if (std::string(cases[i].Name) != "a step left when the form closes") {
      EXPECT_EQ(result, vcl::mrCancel);
    }
  }
}

// A running timer keeps the loop from counting as stalled, so only the wait limit can end it. The
// ticks carry the virtual clock past 1000 ms, and the test itself does not wait that long.
TEST_F(HeadlessFailures, AWaitThatNeverEndsFailsOnTheVirtualClock) {
  std::unique_ptr<TProbeForm> form(MakeProbeForm(kTimer));
  form->Get<vcl::TTimer>("Timer")->SetEnabled(true);
  UI->SetWaitLimit(1000);
  UI->Script("TProbeForm").WaitUntil([](vcl::TCustomForm&) { return false; }, "the impossible");
  EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_NE(Reported[0].find("\"wait until the impossible\" still waiting after 1000 ms"), std::string::npos)
      << Reported[0];
}

// No form is shown and no box is opened, so both mistakes can be found only at the end. Finish
// reports each one separately and also returns them together as one text.
TEST_F(HeadlessFailures, ScriptsThatNeverRanAndBoxesNeverShownFailAtTheEnd) {
  UI->Script("TJpegSetForm").Click("OKbtn");
  UI->ExpectBox({.Text = "保存先を設定してください。"});
  const std::string all = UI->Finish();
  EXPECT_NE(all.find("the script for TJpegSetForm never ran"), std::string::npos) << all;
  EXPECT_NE(all.find("an expected box was not shown"), std::string::npos) << all;
  EXPECT_EQ(Reported.size(), 2u);
}

// The unexpected box is the single failure. The inner form has no script and the dialog no
// expected box, yet both return at once, with mrCancel and mrNo, and neither adds a report. The
// click on CancelBtn that is still in the script is not reported as left over either.
TEST_F(HeadlessFailures, AfterAFailureEveryModalLoopEndsAtOnce) {
  std::unique_ptr<TProbeForm> form(MakeProbeForm(kDialog));
  int nested = -1;
  form->Hooks["Clicked:OkBtn"] = [&] {
    vcl::ShowMessage("unexpected");  // the failure
    std::unique_ptr<TProbeForm> inner(MakeProbeForm(kDialog));
    nested = inner->ShowModal();
    EXPECT_EQ(vcl::MessageDlg("more", vcl::mtConfirmation, vcl::mbYes | vcl::mbNo, 0), vcl::mrNo);
  };
  UI->Script("TProbeForm").Click("OkBtn").Click("CancelBtn");
  EXPECT_EQ(form->ShowModal(), vcl::mrCancel);
  EXPECT_EQ(nested, vcl::mrCancel);
  EXPECT_EQ(Reported.size(), 1u) << "one failure, no cascade";
}

}  // namespace
