/*
 * Runs the plug-in's export function against a simulated host and turns what happened into values
 * that a test can compare. The host object builds its machine, study and window first; a plug-in
 * must then be loaded before any export call, and each export variant ends in CallExportProccess.
 * Dialog steps are queued on a headless driver before that call, because they are played while it
 * runs, and Finish collects the driver's failures afterwards. The window's message log is the
 * shared record: RunExport clears it midway, and Transcript, ConversationIs and ScanQuestions read
 * it.
 */
#include "tests/e2e/harness/Harness.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Drives.h"
#include "platform/win/Paths.h"

namespace quillon::e2e {

#ifndef QUILLON_PLUGIN_PATH
#error "QUILLON_PLUGIN_PATH names the built plug-in (tests/e2e/CMakeLists.txt)"
#endif
std::string PluginPath() { return QUILLON_PLUGIN_PATH; }

std::vector<host::THostDrive> SizedDrives() {
  // Kept in 64 bits because the products need it: 100 GiB is 107374182400 bytes, far over what 32
  // bits hold.
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  // Letters and types come from a default machine; only the sizes are replaced, chosen by whether
  // the drive is removable.
  std::vector<host::THostDrive> drives = host::HostDrives(host::THostMachine{});
  for (host::THostDrive& d : drives) {
    const bool removable = d.Type == win::DRIVE_REMOVABLE;
    d.TotalBytes = (removable ? 8 : 100) * GiB;
    d.FreeBytes = (removable ? 6 : 60) * GiB;
  }
  return drives;
}

TE2EHost::TE2EHost(const TE2EOptions& options) : FMachine("e2e") {
  host::THostMachine machine;
  machine.LinuxRoot = FMachine.Root();
  machine.CodePage = options.CodePage;
  machine.ImageDataArea = options.ImageDataArea;
  machine.Drives = options.Drives;
  // Must come before the study and the window are made, since they are built on the configured
  // platform.
  host::SetUpHostMachine(machine);
  FStudy = std::make_unique<host::THostStudy>();
  host::BuildCtStudy(*FStudy, options.Study);
  FWindow = std::make_unique<host::THostWindow>(*FStudy);
  FTempPath = options.TempPath;
}

// The plug-in goes first, while the driver, window and study it may still refer to exist. The
// window goes before the study it was constructed with. FMachine, the first member declared, is
// destroyed after this body, so the machine outlasts them all.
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

// Throws when no plug-in is loaded, so a forgotten LoadPlugin stops the test instead of calling
// through a null pointer. FTempPath is a member, so the pointer passed stays valid for the whole
// call.
bool TE2EHost::CallExportProccess() {
  if (FPlugin.ExportProccess == nullptr) throw std::logic_error("no plug-in loaded");
  return FPlugin.ExportProccess(FWindow->Handle(), FStudy->Images(), FStudy->Context(), nullptr, nullptr,
                                FStudy->Selection(), nullptr, FTempPath.c_str(), nullptr, nullptr, FStudy->Context(),
                                FStudy->Selection());
}

}  // namespace quillon::e2e

namespace quillon::e2e {

ui::THeadless& TE2EHost::Ui() {
  if (!FUi) FUi = std::make_unique<ui::THeadless>(ui::GTestReporter);
  return *FUi;
}

// The driver is fetched before the call so that it is installed even when the test queued no
// script. Finish has to follow the call, as only then is it known which steps and boxes were left
// over.
TE2EHost::TOutcome TE2EHost::RunExportProccess() {
  ui::THeadless& driver = Ui();
  TOutcome outcome;
  outcome.Result = CallExportProccess();
  outcome.Failures = driver.Finish();
  return outcome;
}

// Nothing is clicked here: the steps are only queued, and they play once RunExportProccess opens
// the dialog. The callback likewise runs at once and may only append to the script; its steps land
// between the OK click and the wait for closing.
TE2EHost::TOutcome TE2EHost::RunExport(const std::string& radio, const std::function<void(ui::TScript&)>& then) {
  ui::TScript& script = Ui().Script("TDlgExportMain");
  script.Click(radio).Do([this](vcl::TCustomForm&) { FWindow->ClearLog(); }, "clear the host's log").Click("OKBtn");
  if (then) then(script);
  script.WaitClosed();
  return RunExportProccess();
}

}  // namespace quillon::e2e

namespace quillon::e2e {

std::vector<std::string> Transcript(const host::THostWindow& window) {
  std::vector<std::string> lines;
  for (const host::TMessageLogEntry& e : window.Log()) {
    std::string line = MessageName(e.Msg) + "(" + std::to_string(e.WParam) + ")";
    // Reads a 32-bit value at a byte offset of the recorded request. A request too short for it
    // gives 0 instead of a read past its end, and memcpy avoids any alignment demand on the bytes.
    auto int32At = [&](std::size_t offset) {
      std::int32_t v = 0;
      if (e.Request.size() >= offset + 4) std::memcpy(&v, e.Request.data() + offset, 4);
      return v;
    };
    switch (e.Msg) {
      case WM_EXP_CHECK_IMAGE:
        line += " " + std::to_string(e.LParam);
        break;
      case WM_EXP_NEW_IMAGE:
        if (e.WParam == NEW_IMAGE_DELETE) line += " #" + std::to_string(int32At(offsetof(TNewImageRequest, DeleteIndex)));
        break;
      case WM_EXP_IMAGE_LIST:
      case WM_EXP_SAVE_IMAGES: {
        line += " [";
        // Starts at 1 because the first word is the count, not an index. A 12-byte request holding
        // 2, 10, 11 prints as "[10 11]". The length comes from the request's size, not from that
        // count.
        for (std::size_t i = 1; i * 4 < e.Request.size(); ++i) line += (i > 1 ? " " : "") + std::to_string(int32At(i * 4));
        line += "]";
        break;
      }
      case WM_EXP_RENDER_IMAGE:
        line += " @" + std::to_string(int32At(offsetof(TRenderRequest, SourceIndex))) +
                (int32At(offsetof(TRenderRequest, RawBuffer)) != 0 ? " DICOM" : " picture");
        break;
      default:
        break;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

std::string MessageName(win::UINT msg) {
  switch (msg) {
    case WM_EXP_CHECK_IMAGE: return "CHECK";
    case WM_EXP_NEW_IMAGE: return "NEW";
    case WM_EXP_IMAGE_LIST: return "LIST";
    case WM_EXP_RENDER_IMAGE: return "RENDER";
    case WM_EXP_SAVE_IMAGES: return "SAVE";
    // Pads to at least four hex digits, so message 1024 becomes "0x0400".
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
  // False as soon as either list has ended, so a missing or surplus message counts as a difference
  // and the search below cannot run past the longer list.
  auto matches = [&](std::size_t i) {
    return i < log.size() && i < expected.size() && log[i].Msg == expected[i].Msg &&
           (expected[i].WParam < 0 || log[i].WParam == static_cast<win::WPARAM>(expected[i].WParam));
  };
  // With three messages logged, four expected and the three equal, first stops at 3; the table
  // then marks row 3 and shows "-" as received.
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

namespace quillon::e2e {

// An unreadable file and an empty one both give an empty string.
std::string TE2EHost::ReadFile(const std::string& windowsPath) const {
  std::ifstream in(LinuxPath(windowsPath), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// following call sees all of it.
void TE2EHost::WriteFile(const std::string& windowsPath, const std::string& data) const {
  std::ofstream(LinuxPath(windowsPath), std::ios::binary | std::ios::trunc) << data;
}

TE2EOptions EmptyStudyOptions() {
  TE2EOptions options;
  options.Study.Patients = 0;
  return options;
}

host::TSliceRecipe TestImage(const std::string& path, std::int32_t group, const std::string& key, std::int32_t status) {
  host::TSliceRecipe spec;
  spec.Columns = spec.Rows = 8;
  spec.FilePath = path;
  spec.GroupNumber = group;
  spec.GroupKey = key;
  spec.Status = status;
  spec.PatientNumber = "P001";
  spec.StudyNumber = "S01";
  return spec;
}

void TE2EHost::AddImages(const std::vector<std::optional<host::TSliceRecipe>>& images,
                         std::optional<std::vector<std::int32_t>> selection) {
  for (const auto& image : images) {
    if (image)
      FStudy->AddImage(*image);
    else
      FStudy->AddNil();
  }
  // An empty selection differs from none: an empty vector selects nothing, nullopt selects
  // everything just added.
  if (selection)
    FStudy->SetSelection(*selection);
  else
    FStudy->SelectAll();
}

std::vector<std::int32_t> TE2EHost::ScanQuestions() const {
  std::vector<std::int32_t> out;
  for (const auto& e : FWindow->Log()) {
    if (e.Msg != WM_EXP_CHECK_IMAGE) continue;
    // The check does not stop the loop, so a question with another wParam fails the test but its
    // image is still listed.
    EXPECT_EQ(e.WParam, 0u) << "question about image " << e.LParam;
    out.push_back(static_cast<std::int32_t>(e.LParam));
  }
  return out;
}

ui::TExpectedBox WarningBox(const std::string& text) {
  ui::TExpectedBox box;
  box.Text = text;
  box.Caption = "警告";
  box.Icon = "warning";
  box.Buttons = "OK";
  box.Kind = "MessageDlg";
  return box;
}

TFormatPage ReadFormatPage(vcl::TCustomForm& form) {
  // A missing component throws with its name, so a renamed control is reported clearly.
  auto find = [&form](const char* name) {
    vcl::TComponent* c = ui::FindOnForm(form, name);
    if (c == nullptr) throw std::logic_error(std::string("no component ") + name);
    return c;
  };
  auto control = [&](const char* name) { return dynamic_cast<vcl::TControl*>(find(name)); };
  auto radio = [&](const char* name) { return dynamic_cast<vcl::TRadioButton*>(find(name)); };
  TFormatPage page;
  // Captions are in the machine's ANSI code page and are converted so that tests can compare them
  // with UTF-8 literals.
  page.SelCount = win::Utf8FromAnsi(control("StaticTextSelCount")->Caption());
  page.NeedSize = win::Utf8FromAnsi(control("StaticTextNeedSize")->Caption());
  // The order here defines the number stored in Checked: a checked RadioBtnJpeg gives 2.
  const char* radios[] = {"RadioBtnDicm", "RadioBtnBmp", "RadioBtnJpeg"};
  for (int i = 0; i < 3; ++i)
    if (radio(radios[i])->Checked()) page.Checked = i;
  page.RunEnabled = control("OKBtn")->Enabled();
  page.DicomEnabled = control("RadioBtnDicm")->Enabled();
  page.BitmapEnabled = control("RadioBtnBmp")->Enabled();
  page.JpegParamEnabled = control("BitBtnJpegParam")->Enabled();
  page.UsageWidth = control("UsagePanel")->Width();
  page.NeedWidth = control("NeedPanel")->Width();
  page.DiskColor = control("DiskPanel")->Color();
  page.NeedColor = control("NeedPanel")->Color();
  page.UsageColor = control("UsagePanel")->Color();
  const vcl::TStrings* rows = dynamic_cast<vcl::TDriveComboBox*>(find("DumyDrive"))->Items();
  for (int i = 0; i < rows->Count(); ++i) page.DriveList.push_back(win::Utf8FromAnsi(rows->Strings(i)));
  return page;
}

std::optional<TFormatPage> TE2EHost::ShowFormatPage(const std::vector<ui::TExpectedBox>& boxes, bool expectDialog,
                                                    const std::function<void(ui::TScript&)>& user) {
  ui::THeadless driver(ui::GTestReporter);
  for (const ui::TExpectedBox& box : boxes) driver.ExpectBox(box);
  std::optional<TFormatPage> page;
  if (expectDialog) {
    ui::TScript& script = driver.Script("TDlgExportMain");
    if (user) user(script);
    // The page is read during the call, before the cancel click closes the form. Capturing the
    // local by reference works because the call returns before this function does. If the step
    // never runs, the result stays nullopt.
    script.Do([&page](vcl::TCustomForm& form) { page = ReadFormatPage(form); }, "read the format page")
        .Click("CancelBtn");
  }
  // Drops boxes recorded earlier, so those reported below come from this call.
  win::ClearCriticalErrorBoxes();
  // A non-zero mode is set on purpose: a call that left the mode at 0 would go unnoticed if it had
  // been 0 before.
  const win::UINT modeBefore = win::SEM_NOOPENFILEERRORBOX;
  win::SetErrorMode(modeBefore);
  EXPECT_FALSE(CallExportProccess());
  EXPECT_EQ(driver.Finish(), "");
  EXPECT_EQ(win::GetErrorMode(), modeBefore) << "the error mode of before the call";
  for (const win::TCriticalErrorBox& box : win::CriticalErrorBoxes())
    ADD_FAILURE() << "critical-error box for drive " << box.Drive << " from " << box.Operation;
  return page;
}

}  // namespace quillon::e2e
