// The plug-in's entry points as a host calls them: loaded with dlopen, called
// through stdcall pointers, the dialogs driven by the headless user.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Paths.h"
#include "platform/win/Window.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

const char kIniPath[] = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";

// Puts CR LF after each line, the last included, so a configuration file can be written or
// compared as a whole. An empty list gives an empty string.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// The components that the application object owns (the dialogs while they exist).
std::vector<std::string> ApplicationForms() {
  std::vector<std::string> out;
  vcl::TApplication* app = vcl::Application();
  for (int i = 0; i < app->ComponentCount(); ++i) out.push_back(app->Components(i)->ClassName());
  return out;
}

class EntryPoints : public testing::Test {
 protected:
  // The list of forms is taken after loading, so whatever the loading itself adds belongs to the
  // state that later checks compare with. A failed load ends the set-up here, and the test body
  // does not run.
  void SetUp() override {
    ASSERT_TRUE(FHost.LoadPlugin(PluginPath())) << FHost.Plugin().Error();
    FFormsBefore = ApplicationForms();
  }
  // The application object outlives a single test. Clearing its window here keeps a handle that a
  // test has destroyed from reaching the next one, also when an assertion ended that test early.
  void TearDown() override { vcl::Application()->SetHandle(nullptr); }

  // Read in binary, so CR LF stays as written. A file that cannot be opened gives an empty string,
  // which the comparisons then report.
  std::string ReadFile(const std::string& windowsPath) {
    std::ifstream in(FHost.LinuxPath(windowsPath), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before the plug-in is called.
  void WriteFile(const std::string& windowsPath, const std::string& text) {
    std::ofstream(FHost.LinuxPath(windowsPath), std::ios::binary) << text;
  }
  // After a call: its dialog is released and gone once the application has
  // processed its messages.
  void ExpectDialogReleased() {
    // Without this pass a released dialog would still be in the list. The comparison covers the
    // class names in their order, so a component that went missing fails it as well as one left
    // behind.
    vcl::Application()->ProcessMessages();
    EXPECT_EQ(ApplicationForms(), FFormsBefore);
  }
  // One bitmap of 32 x 24 serves as both canvases, since these tests look at the dialog and the
  // result and not at the picture. The last argument is passed on unchanged, so that a test can
  // vary it.
  bool CallExportToJpegFile(int sixth = 0) {
    FPicture.SetPixelFormat(vcl::pf24bit);
    FPicture.SetSize(32, 24);
    return FHost.Plugin().ExportToJpegFile(FPicture.Canvas(), FPicture.Canvas(), 32, 24, 0, sixth);
  }

  // Declared first and so destroyed last: the bitmap goes while the host still exists.
  TE2EHost FHost;
  std::vector<std::string> FFormsBefore;
  vcl::TBitmap FPicture;
};

TEST_F(EntryPoints, GetVersionNoWritesExactlySevenBytes) {
  char buffer[16];
  // The filler shows each byte the call touches: a terminating zero after the text would already
  // fail at byte 7. For the same reason the text is taken with an explicit length below.
  std::memset(buffer, 0x5A, sizeof buffer);
  FHost.Plugin().GetVersionNo(buffer);
  EXPECT_EQ(std::string(buffer, 7), "1.4.0.2");
  for (std::size_t i = 7; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0x5A) << "byte " << i;
}

TEST_F(EntryPoints, ExportProccessShowsTheDialogWritesTheSettingsAndReleasesIt) {
  ui::THeadless ui(ui::GTestReporter);
  // The user's steps are queued before the call, because the call returns only once the dialog has
  // been closed.
  ui.Script("TDlgExportMain").Click("CancelBtn");
  EXPECT_FALSE(FHost.CallExportProccess());
  EXPECT_EQ(ui.Finish(), "");
  EXPECT_EQ(ui.ShownForms(), std::vector<std::string>{"TDlgExportMain"});
  EXPECT_TRUE(ui.Boxes().empty());
  // No configuration file exists before this call, so these are the defaults. The whole text is
  // compared: an added key, a lost one or another order fails. "Removable" is not written when it
  // was not there.
  EXPECT_EQ(
      ReadFile(kIniPath),
      Crlf({"[MakeBitmap]", "xSize=256", "ySize=256", "mode=1", "[ExportInfo]", "CurrentFolder=C:\\Host\\Bin",
            "ExportType=0", "[JpegInfo]", "JpegCompress=100", "JpegScale=0", "JpegPixelFormat=0", "JpegColorSpace=0",
            "JpegDriveName=", "JpegFileName1=0", "JpegFileName2=1", "JpegFileName3=2", "JpegFileNo=1"}));
  EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
  ExpectDialogReleased();
}

TEST_F(EntryPoints, ExportProccessConvertsOldNameCodesAndLimitsTheSettingsBeforeTheDialog) {
  // The old name codes are each lowered by one (3, 2, 1 become 2, 1, 0) and the fourth entry is
  // dropped. The limits turn a compression of 250 into 100 and a file number of 0 into 1, while
  // "Removable=0" stays as it is.
  WriteFile(kIniPath, Crlf({"[JpegInfo]", "JpegCompress=250", "JpegFileName1=3", "JpegFileName2=2", "JpegFileName3=1",
                            "JpegFileName4=0", "JpegFileNo=0", "Removable=0"}));
  ui::THeadless ui(ui::GTestReporter);
  ui.Script("TDlgExportMain")
      .Do(
          [this](vcl::TCustomForm&) {
            // Read while the dialog is open. After the call, a write made at closing could not be
            // told from one made before showing.
            const std::string ini = ReadFile(kIniPath);
            EXPECT_EQ(ini.find("JpegFileName4"), std::string::npos) << ini;
            for (const char* line : {"JpegCompress=100\r\n", "JpegFileName1=2\r\n", "JpegFileName2=1\r\n",
                                     "JpegFileName3=0\r\n", "JpegFileNo=1\r\n", "Removable=0\r\n"})
              EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
          },
          "settings written before the dialog shows")
      .Esc();
  EXPECT_FALSE(FHost.CallExportProccess());
  EXPECT_EQ(ui.Finish(), "");
}

TEST_F(EntryPoints, ExportProccessStoresTheCheckedFormatAtClose) {
  const struct {
    const char* Radio;  // nullptr: none clicked
    const char* Stored;
  } cases[] = {{nullptr, "ExportType=0"},
               {"RadioBtnDicm", "ExportType=0"},
               {"RadioBtnBmp", "ExportType=1"},
               {"RadioBtnJpeg", "ExportType=2"}};
  // The cases share one host, so each starts from the file the one before it left: the bitmap case
  // replaces a stored 0, the JPEG case a stored 1. Only the first runs without a file and shows
  // the default.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << (cases[i].Radio ? cases[i].Radio : "(none)"));
    ui::THeadless ui(ui::GTestReporter);
    ui::TScript& script = ui.Script("TDlgExportMain");
    if (cases[i].Radio) script.Click(cases[i].Radio);
    // Cancel makes the call answer false, yet the checked format is stored all the same.
    script.Click("CancelBtn");
    EXPECT_FALSE(FHost.CallExportProccess());
    EXPECT_EQ(ui.Finish(), "");
    const std::string ini = ReadFile(kIniPath);
    // Searched as one block, so the value must stand in its own section, directly after the
    // folder.
    EXPECT_NE(ini.find(std::string("[ExportInfo]\r\nCurrentFolder=C:\\Host\\Bin\r\n") + cases[i].Stored + "\r\n"),
              std::string::npos)
        << ini;
    ExpectDialogReleased();
  }
}

TEST_F(EntryPoints, CallsInARowWithoutTheHostProcessingItsMessages) {
  ui::THeadless ui(ui::GTestReporter);
  // Each showing of a dialog takes a script of its own, hence two for each class.
  for (int i = 0; i < 2; ++i) ui.Script("TDlgExportMain").Click("CancelBtn");
  for (int i = 0; i < 2; ++i) ui.Script("TJpegSetForm").Click("OKbtn");
  EXPECT_FALSE(FHost.CallExportProccess());
  EXPECT_FALSE(FHost.CallExportProccess());
  EXPECT_TRUE(CallExportToJpegFile());
  EXPECT_TRUE(CallExportToJpegFile());
  EXPECT_EQ(ui.Finish(), "");
  EXPECT_EQ(ui.ShownForms(),
            (std::vector<std::string>{"TDlgExportMain", "TDlgExportMain", "TJpegSetForm", "TJpegSetForm"}));
  // Nothing has processed messages since the first call, so this one pass has to clear away all
  // four dialogs.
  ExpectDialogReleased();
}

TEST_F(EntryPoints, UnloadingFreesTheDialogsThatWaitToBeFreed) {
  ui::THeadless ui(ui::GTestReporter);
  ui.Script("TDlgExportMain").Click("CancelBtn");
  ui.Script("TJpegSetForm").Click("BitBtnCancel");
  EXPECT_FALSE(FHost.CallExportProccess());
  EXPECT_FALSE(CallExportToJpegFile());
  EXPECT_EQ(ui.Finish(), "");
  FHost.Plugin().Unload();  // the released dialogs' code goes with the library
  // Compared before any messages are processed, so the unloading itself must have freed both
  // dialogs. The pass after it shows that nothing still queued reaches for them or for the code
  // that is gone.
  EXPECT_EQ(ApplicationForms(), FFormsBefore);
  vcl::Application()->ProcessMessages();
}

TEST_F(EntryPoints, ExportProccessRestoresTheWorkingFolderTheDialogMoved) {
  ui::THeadless ui(ui::GTestReporter);
  // From C:\Host\Bin and from C:\Host\Datas alike, ..\Datas\ComDatas leads to the configuration
  // folder, so the settings written at closing still reach their file.
  ui.Script("TDlgExportMain")
      // Another folder from which the configuration file has the same relative path.
      .Do([](vcl::TCustomForm&) { ASSERT_TRUE(win::SetCurrentDir("C:\\Host\\Datas")); }, "move the working folder")
      .Click("CancelBtn");
  EXPECT_FALSE(FHost.CallExportProccess());
  EXPECT_EQ(ui.Finish(), "");
  EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
}

TEST_F(EntryPoints, TheHostsApplicationWindowOwnsTheDialogForTheCall) {
  const win::HWND hostApp = win::CreateWindowHandle(nullptr);
  const win::HWND earlier = win::CreateWindowHandle(nullptr);
  // A window given by the host owns the dialog during the call and is cleared afterwards; the
  // earlier window does not come back. Without one, the earlier window stays in place throughout.
  const struct {
    win::HWND AppWindow;
    win::HWND During;
    win::HWND After;
  } cases[] = {{hostApp, hostApp, nullptr}, {nullptr, earlier, earlier}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": AppWindow " << cases[i].AppWindow);
    // Set anew in each pass, because the first case leaves the application without a window.
    vcl::Application()->SetHandle(earlier);
    FHost.Study().Context()->AppWindow = cases[i].AppWindow;
    ui::THeadless ui(ui::GTestReporter);
    // A value that neither case expects, so a step that never ran cannot pass for a correct owner.
    win::HWND during = reinterpret_cast<win::HWND>(-1);
    ui.Script("TDlgExportMain")
        .Do([&during](vcl::TCustomForm&) { during = vcl::Application()->Handle(); }, "owner window")
        .Click("CancelBtn");
    EXPECT_FALSE(FHost.CallExportProccess());
    EXPECT_EQ(ui.Finish(), "");
    EXPECT_EQ(during, cases[i].During);
    EXPECT_EQ(vcl::Application()->Handle(), cases[i].After);
  }
  win::DestroyWindow(hostApp);
  // After the second case the application still holds this handle; TearDown clears it.
  win::DestroyWindow(earlier);
}

TEST_F(EntryPoints, AnErrorWhilePreparingTheDialogIsShownAndTheHostGetsFalse) {
  // The configuration folder is gone: the first settings write is refused.
  std::filesystem::remove_all(FHost.LinuxPath("C:\\Host\\Datas\\ComDatas"));
  const win::HWND hostApp = win::CreateWindowHandle(nullptr);
  // With a window set, the checks below can show that the error path also takes it back.
  FHost.Study().Context()->AppWindow = hostApp;
  ui::THeadless ui(ui::GTestReporter);
  ui::TExpectedBox refused;
  // Only the file name has to occur in the message; the rest of its wording is left open.
  refused.Text = "Quillon.ini";
  refused.TextContains = true;
  refused.Icon = "error";
  refused.Buttons = "OK";
  ui.ExpectBox(refused);
  EXPECT_FALSE(FHost.CallExportProccess());
  EXPECT_EQ(ui.Finish(), "");
  EXPECT_TRUE(ui.ShownForms().empty());
  EXPECT_EQ(vcl::Application()->Handle(), nullptr);
  EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
  // The dialog was never shown, but an object created before the error must be gone too.
  ExpectDialogReleased();
  win::DestroyWindow(hostApp);
}

TEST_F(EntryPoints, ExportToJpegFileRunsOnlyTheJpegDialog) {
  // The result follows the button alone: the sixth argument runs through zero, negative and very
  // large values without changing it.
  const struct {
    const char* Action;
    int Sixth;
    bool Result;
  } cases[] = {{"OKbtn", 0, true},
               {"OKbtn", -1, true},
               {"BitBtnCancel", 0, false},
               {"BitBtnCancel", 0x7fffffff, false},
               {"Esc", 12345, false}};
  const win::HWND earlier = win::CreateWindowHandle(nullptr);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Action << ", sixth " << cases[i].Sixth);
    vcl::Application()->SetHandle(earlier);
    ui::THeadless ui(ui::GTestReporter);
    ui::TScript& script = ui.Script("TJpegSetForm");
    script.Do(
        [earlier](vcl::TCustomForm&) {
          // Looks at the components that exist, since an export dialog created but not shown would
          // be missing from the list of shown forms.
          for (const std::string& c : ApplicationForms()) EXPECT_NE(c, "TDlgExportMain");
          EXPECT_EQ(vcl::Application()->Handle(), earlier);
          // Moves the working folder during the dialog, so that the check after the call proves it
          // was put back.
          ASSERT_TRUE(win::SetCurrentDir("C:\\Temp"));
        },
        "no export dialog; the owner window unchanged");
    if (std::string(cases[i].Action) == "Esc")
      script.Esc();
    else
      script.Click(cases[i].Action);
    EXPECT_EQ(CallExportToJpegFile(cases[i].Sixth), cases[i].Result);
    EXPECT_EQ(ui.Finish(), "");
    EXPECT_EQ(ui.ShownForms(), std::vector<std::string>{"TJpegSetForm"});
    EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
    EXPECT_EQ(vcl::Application()->Handle(), earlier);
    ExpectDialogReleased();
  }
  win::DestroyWindow(earlier);
}

// Stands outside the fixture because the code page has to be in the options when the host is
// built, and the fixture builds its host with the defaults.
TEST(EntryPointsUtf8, TextsFollowTheHostsCodePage) {
  TE2EOptions options;
  options.CodePage = win::CP_UTF8;
  TE2EHost host(options);
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  ui::THeadless ui(ui::GTestReporter);
  // Copied out during the call, as the form does not outlast it.
  std::string caption, button;
  ui.Script("TDlgExportMain")
      .Do(
          [&](vcl::TCustomForm& form) {
            caption = form.Caption();
            button = dynamic_cast<vcl::TButton*>(ui::FindOnForm(form, "CancelBtn"))->Caption();
          },
          "captions")
      .Click("CancelBtn");
  EXPECT_FALSE(host.CallExportProccess());
  EXPECT_EQ(ui.Finish(), "");
  EXPECT_EQ(caption, "エクスポート");
  EXPECT_EQ(button, "キャンセル");
  // There is no fixture to do this here: the released dialog is freed while the plug-in is still
  // loaded.
  vcl::Application()->ProcessMessages();
}

}  // namespace
}  // namespace quillon::e2e
