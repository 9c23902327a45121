// The frame of the exported dialog calls: whichever step raises, the error is
// shown, the remaining clean-up steps still run and the host gets its answer.
#include "hostapi/DialogCall.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/Paths.h"
#include "tests/support/TempMachine.h"

namespace quillon {
namespace {

// A dialog whose release can be made to raise. RunDialogCall calls Release on
// the dialog's own type, so this one takes the place of the form's.
class TProbeDialog : public vcl::TForm {
 public:
  using vcl::TForm::TForm;
  bool ReleaseRaises = false;
  void Release() {
    if (ReleaseRaises) throw std::runtime_error("release raised");
    vcl::TForm::Release();
  }
};

struct TRaisingStep {
  const char* Name;
  bool Body;     // after the dialog is made and the folder list has moved the working folder
  bool AtExit;
  bool Release;
};

TEST(RunDialogCall, EveryCleanUpStepRunsWhateverRaisedBeforeIt) {
  const TRaisingStep cases[] = {
      {"nothing", false, false, false},
      {"the body", true, false, false},
      {"the exit step", false, true, false},
      {"the release", false, false, true},
      {"the body and the exit step", true, true, false},
      {"the exit step and the release", false, true, true},
  };
  for (const TRaisingStep& c : cases) {
    SCOPED_TRACE(std::string("raising: ") + c.Name);
    test::TTempMachine machine("dialogcall");
    win::TPlatformConfig config;
    config.Drives.push_back(machine.Drive('C', "c"));
    machine.MakeDir("c/Host/Bin");
    machine.MakeDir("c/Browse");
    config.WorkingFolder = "C:\\Host\\Bin";
    win::ConfigurePlatform(config);

    vcl::TApplication* app = vcl::Application();
    std::vector<std::string> shown;
    app->OnException = [&](vcl::TObject*, const std::exception& e) { shown.push_back(e.what()); };
    TProbeDialog* released = nullptr;
    TProbeDialog* made = nullptr;
    bool exitRan = false;

    const bool result = RunDialogCall(
        released,
        [&](vcl::TApplication* owner, TProbeDialog*& dlg) {
          dlg = made = new TProbeDialog(owner);
          dlg->ReleaseRaises = c.Release;
          EXPECT_TRUE(win::SetCurrentDir("C:\\Browse"));
          if (c.Body) throw std::runtime_error("body raised");
          return true;
        },
        [&](vcl::TApplication*) {
          exitRan = true;
          if (c.AtExit) throw std::runtime_error("exit step raised");
        });

    EXPECT_EQ(result, !c.Body);
    EXPECT_EQ(shown, c.Body ? std::vector<std::string>{"body raised"} : std::vector<std::string>{});
    EXPECT_TRUE(exitRan);
    EXPECT_EQ(app->ReleasePending(made), !c.Release);
    EXPECT_EQ(released, c.Release ? nullptr : made);
    EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");

    app->OnException = nullptr;
    if (app->ReleasePending(made))
      app->FreeReleasedForms();
    else
      delete made;
  }
}

}  // namespace
}  // namespace quillon
