#pragma once
// The end-to-end harness: a host machine in a fresh temporary folder, the
// reference host's study and window, and a plug-in library loaded with
// dlopen whose three functions are called as stdcall pointers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/HostSetup.h"
#include "host/HostWindow.h"
#include "host/Plugin.h"
#include "host/Study.h"
#include "platform/ui/Headless.h"
#include "tests/support/TempMachine.h"

namespace quillon::e2e {

// One message of an expected host conversation; WParam -1 matches any.
struct TExpectedMessage {
  win::UINT Msg = 0;
  int WParam = -1;
};
// The short name of a host message ("CHECK", "NEW", "LIST", "RENDER", "SAVE"),
// or its number.
std::string MessageName(win::UINT msg);
// Compares the host's log with the expected conversation; on a mismatch the
// two are printed side by side, the first difference marked.
testing::AssertionResult ConversationIs(const host::THostWindow& window,
                                        const std::vector<TExpectedMessage>& expected);

// The built plug-in (libquillon.so).
std::string PluginPath();

struct TE2EOptions {
  host::TStudyOptions Study;
  win::UINT CodePage = 932;
  bool ImageDataArea = true;
};

// One host for one test: the machine is set up (platform configured) before
// the study and the window exist; the plug-in is unloaded first at the end.
class TE2EHost {
 public:
  explicit TE2EHost(const TE2EOptions& options = {});
  ~TE2EHost();
  TE2EHost(const TE2EHost&) = delete;
  TE2EHost& operator=(const TE2EHost&) = delete;

  const std::string& Root() const { return FMachine.Root(); }
  host::THostStudy& Study() { return *FStudy; }
  host::THostWindow& Window() { return *FWindow; }
  host::TPlugin& Plugin() { return FPlugin; }

  // Loads a plug-in library; false with the reason in Plugin().Error().
  bool LoadPlugin(const std::string& path);
  // The Linux path of a Windows path on the machine's drives ("" when none).
  std::string LinuxPath(const std::string& windowsPath) const;

  // ExportProccess with the host's window, image list, context and selection
  // (passed again as the eleventh and twelfth arguments) and the temporary
  // folder "C:\Temp\" as the eighth.
  bool CallExportProccess();
  // The plug-in's version text.
  std::string Version() { return FPlugin.VersionText(); }

  // The headless driver for this host's calls, made and installed on first
  // use with the GoogleTest reporter (a test that makes its own driver does
  // not call this). Scripts and expected boxes are set on it before a call;
  // Finish() checks what is left over and also runs when the host ends.
  ui::THeadless& Ui();
  // ExportProccess under the driver: the call's result, then the driver's
  // failures (empty when the user's script went as expected).
  struct TOutcome {
    bool Result = false;
    std::string Failures;
  };
  TOutcome RunExportProccess();

 private:
  test::TTempMachine FMachine;
  std::unique_ptr<host::THostStudy> FStudy;
  std::unique_ptr<host::THostWindow> FWindow;
  std::unique_ptr<ui::THeadless> FUi;  // ends after the plug-in is unloaded
  host::TPlugin FPlugin;
};

}  // namespace quillon::e2e
