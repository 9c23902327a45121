#pragma once
// The end-to-end harness: a host machine in a fresh temporary folder, the
// reference host's study and window, and a plug-in library loaded with
// dlopen whose three functions are called as stdcall pointers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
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
testing::AssertionResult ConversationIs(const host::THostWindow& window, const std::vector<TExpectedMessage>& expected);

// The host's log as lines, one per message, with what each request names:
//   "CHECK(1) 4"        the image asked about
//   "NEW(0)"            a creation; "NEW(1) #12": the deletion of record 12
//   "LIST(2) [10 11]"   an index list's indexes (LIST and SAVE)
//   "RENDER @3 DICOM"   the source image and the form ("DICOM" or "picture")
std::vector<std::string> Transcript(const host::THostWindow& window);
// Lines as one text, each ended by a line feed (a mismatch shows as a diff).
std::string Lines(const std::vector<std::string>& lines);

// The built plug-in (libquillon.so).
std::string PluginPath();

// The standard drives of a test machine with fixed sizes, so that no test
// depends on the space of the machine it runs on: C: and D: fixed disks of
// 100 GiB with 60 GiB free, E: a removable disk of 8 GiB with 6 GiB free.
std::vector<host::THostDrive> SizedDrives();

struct TE2EOptions {
  host::TStudyOptions Study;
  win::UINT CodePage = 932;
  // The maker's key with this "ImageDataArea" value; nullopt: no key.
  std::optional<std::string> ImageDataArea = std::string(host::HOST_DATA_ROOT);
  // The machine's drives beside (or in place of) the standard ones; a later
  // entry of a letter replaces an earlier one.
  std::vector<host::THostDrive> Drives = SizedDrives();
  // The eighth argument of ExportProccess, a path in the host's temporary area.
  std::string TempPath = "C:\\Temp\\";
};

// The options of a host whose study starts empty (the test adds its images).
TE2EOptions EmptyStudyOptions();
// An image of a small test study: 8 x 8 pixels of patient "P001", study
// "S01", series "1", with the path, group number, grouping key and status.
host::TSliceRecipe TestImage(const std::string& path, std::int32_t group = 1, const std::string& key = "K1",
                           std::int32_t status = 1);

// A message dialog of the warning kind with one OK button (caption "警告").
ui::TExpectedBox WarningBox(const std::string& text);

// What the export dialog's format page shows.
struct TFormatPage {
  std::string SelCount;  // StaticTextSelCount (UTF-8)
  std::string NeedSize;  // StaticTextNeedSize (UTF-8)
  int Checked = -1;      // the checked format radio: 0 DICOM, 1 BITMAP, 2 JPEG; -1 none
  bool RunEnabled = false, DicomEnabled = false, BitmapEnabled = false, JpegParamEnabled = false;
  // The disk bar: the widths of the used and the needed part and the three colours.
  int UsageWidth = 0, NeedWidth = 0;
  vcl::TColor DiskColor = 0, NeedColor = 0, UsageColor = 0;
  std::vector<std::string> DriveList;  // the rows of the hidden drive list DumyDrive
};
TFormatPage ReadFormatPage(vcl::TCustomForm& form);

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
  // (passed again as the eleventh and twelfth arguments) and the options'
  // temporary path ("C:\Temp\") as the eighth.
  bool CallExportProccess();
  // Adds the images to the study (nullopt: a nil item) and selects them,
  // or the given selection.
  void AddImages(const std::vector<std::optional<host::TSliceRecipe>>& images,
                 std::optional<std::vector<std::int32_t>> selection = std::nullopt);
  // The lParam of every WM_EXP_CHECK_IMAGE of the log, in order; a question
  // whose wParam is not 0 (the scan's) fails the test.
  std::vector<std::int32_t> ScanQuestions() const;
  // A whole file of the machine, by its Windows path ("" when it cannot be read).
  std::string ReadFile(const std::string& windowsPath) const;
  void WriteFile(const std::string& windowsPath, const std::string& data) const;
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
  // ExportProccess under the driver, as a user who checks the format radio
  // and clicks "実行": the host's log is cleared just before the click, so
  // that it holds the run's own conversation. Then come the user's further
  // steps, if any; the dialog is to close (by itself or by those steps).
  TOutcome RunExport(const std::string& radio, const std::function<void(ui::TScript&)>& then = nullptr);
  // ExportProccess under a driver of its own, expecting the boxes in order:
  // the format page as the dialog shows it (nullopt when it is never shown),
  // then the dialog is cancelled. The driver's failures and every
  // critical-error box of the system fail the test, and the system's error
  // mode must be the one of before the call.
  // User, when given, adds the user's steps on the page before it is read.
  std::optional<TFormatPage> ShowFormatPage(const std::vector<ui::TExpectedBox>& boxes = {}, bool expectDialog = true,
                                            const std::function<void(ui::TScript&)>& user = nullptr);

 private:
  test::TTempMachine FMachine;
  std::unique_ptr<host::THostStudy> FStudy;
  std::unique_ptr<host::THostWindow> FWindow;
  std::unique_ptr<ui::THeadless> FUi;  // ends after the plug-in is unloaded
  host::TPlugin FPlugin;
  std::string FTempPath;
};

}  // namespace quillon::e2e
