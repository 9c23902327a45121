#include "tests/e2e/harness/Harness.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/ui/HeadlessGTest.h"
#include "platform/win/Paths.h"

namespace quillon::e2e {

#ifndef QUILLON_PLUGIN_PATH
#error "QUILLON_PLUGIN_PATH names the built plug-in (tests/e2e/CMakeLists.txt)"
#endif
std::string PluginPath() { return QUILLON_PLUGIN_PATH; }

TE2EHost::TE2EHost(const TE2EOptions& options) : FMachine("e2e") {
  host::THostMachine machine;
  machine.LinuxRoot = FMachine.Root();
  machine.CodePage = options.CodePage;
  machine.ImageDataArea = options.ImageDataArea;
  host::SetUpHostMachine(machine);
  FStudy = std::make_unique<host::THostStudy>();
  host::BuildCtStudy(*FStudy, options.Study);
  FWindow = std::make_unique<host::THostWindow>(*FStudy);
}

TE2EHost::~TE2EHost() {
  FPlugin.Unload();
  FUi.reset();
  FWindow.reset();
  FStudy.reset();
}

bool TE2EHost::LoadPlugin(const std::string& path) { return FPlugin.Load(path); }

std::string TE2EHost::LinuxPath(const std::string& windowsPath) const {
  std::string linux;
  win::DWORD error = 0;
  return win::ResolvePath(windowsPath, linux, error) ? linux : std::string();
}

bool TE2EHost::CallExportProccess() {
  if (FPlugin.ExportProccess == nullptr) throw std::logic_error("no plug-in loaded");
  static const char TempPath[] = "C:\\Temp\\";
  return FPlugin.ExportProccess(FWindow->Handle(), FStudy->Images(), FStudy->Context(), nullptr, nullptr,
                                FStudy->Selection(), nullptr, TempPath, nullptr, nullptr, FStudy->Context(),
                                FStudy->Selection());
}

}  // namespace quillon::e2e

namespace quillon::e2e {

ui::THeadless& TE2EHost::Ui() {
  if (!FUi) FUi = std::make_unique<ui::THeadless>(ui::GTestReporter);
  return *FUi;
}

TE2EHost::TOutcome TE2EHost::RunExportProccess() {
  ui::THeadless& driver = Ui();
  TOutcome outcome;
  outcome.Result = CallExportProccess();
  outcome.Failures = driver.Finish();
  return outcome;
}

}  // namespace quillon::e2e

namespace quillon::e2e {

std::string MessageName(win::UINT msg) {
  switch (msg) {
    case WM_EXP_CHECK_IMAGE: return "CHECK";
    case WM_EXP_NEW_IMAGE: return "NEW";
    case WM_EXP_IMAGE_LIST: return "LIST";
    case WM_EXP_RENDER_IMAGE: return "RENDER";
    case WM_EXP_SAVE_IMAGES: return "SAVE";
    default: return "0x" + [&] {
      char text[16];
      std::snprintf(text, sizeof text, "%04x", msg);
      return std::string(text);
    }();
  }
}

testing::AssertionResult ConversationIs(const host::THostWindow& window,
                                        const std::vector<TExpectedMessage>& expected) {
  const auto& log = window.Log();
  auto matches = [&](std::size_t i) {
    return i < log.size() && i < expected.size() && log[i].Msg == expected[i].Msg &&
           (expected[i].WParam < 0 || log[i].WParam == static_cast<win::WPARAM>(expected[i].WParam));
  };
  std::size_t first = 0;
  while (first < std::max(log.size(), expected.size()) && matches(first)) ++first;
  if (first == log.size() && first == expected.size()) return testing::AssertionSuccess();
  auto result = testing::AssertionFailure();
  result << "host conversation differs at message " << first << "\n";
  char line[160];
  std::snprintf(line, sizeof line, "   %-4s %-24s %-24s %s\n", "#", "expected", "received", "host's note");
  result << line;
  for (std::size_t i = 0; i < std::max(log.size(), expected.size()); ++i) {
    const std::string want = i < expected.size()
                                 ? MessageName(expected[i].Msg) +
                                       (expected[i].WParam < 0 ? "" : "(" + std::to_string(expected[i].WParam) + ")")
                                 : "-";
    const std::string got = i < log.size() ? MessageName(log[i].Msg) + "(" + std::to_string(log[i].WParam) + ") -> " +
                                                 std::to_string(log[i].Result)
                                           : "-";
    std::snprintf(line, sizeof line, "%s %-4zu %-24s %-24s %s\n", i == first ? ">>" : "  ", i, want.c_str(),
                  got.c_str(), i < log.size() ? log[i].Note.c_str() : "");
    result << line;
  }
  return result;
}

}  // namespace quillon::e2e
