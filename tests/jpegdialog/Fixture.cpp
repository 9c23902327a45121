/*
 * Gives the dialog tests a simulated machine, a test picture and a scripted user, and opens the
 * dialog on either of its two paths. A test writes the settings file, queues user steps and
 * expected boxes on FUi, then calls Run, which plays them while the dialog is modal. Both paths
 * leave the dialog in FDialog, readable until a later ProcessMessages call destroys it. TearDown
 * checks the user's leftovers first, then frees the dialogs before the user.
 */
#include "tests/jpegdialog/Fixture.h"

#include "forms/FormResources.h"
#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/Controls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "platform/win/Drives.h"
#include "platform/win/Paths.h"

namespace quillon::test {

// GoogleTest allows just letters, digits and underscores in this suffix, so the text differs from
// PrintTo's, which has spaces.
std::string PathName(const testing::TestParamInfo<TDialogPath>& info) {
  return info.param == TDialogPath::ExportToJpegFile ? "ExportToJpegFile" : "ExportDialog";
}

std::string Crlf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// DriveName goes in byte for byte, so a Japanese folder must be converted with AnsiFromUtf8 by the
// caller.
std::string IniText(const TStoredSettings& s) {
  const auto n = [](int v) { return std::to_string(v); };
  return Crlf({"[ExportInfo]", "CurrentFolder=C:\\Host\\Bin", "[JpegInfo]", "JpegCompress=" + n(s.Compress),
               "JpegScale=" + n(s.Scale), "JpegPixelFormat=" + n(s.PixelFormat), "JpegColorSpace=" + n(s.ColorSpace),
               "JpegDriveName=" + s.DriveName, "JpegFileName1=" + n(s.Name1), "JpegFileName2=" + n(s.Name2),
               "JpegFileName3=" + n(s.Name3), "JpegFileNo=" + n(s.FileNo), "Removable=" + n(s.Removable)});
}

TJpegDialogMachine::TJpegDialogMachine() : TTempMachine("jpegdlg") {
  for (const char* d : {"c/Host/Bin", "c/Host/Datas/ComDatas", "c/Host/Datas/TempImages", "c/Temp", "e/Photos/2020",
                        "f/Jpeg"})
    MakeDir(d);
  Write("e/Photos/IMG0001.JPG", "jpeg");
  Write("e/Photos/b.jpg", "jpeg");
  Write("e/Photos/notes.txt", "text");
  win::TPlatformConfig config;
  config.CodePage = 932;
  win::TDriveEntry c = Drive('C', "c");
  c.VolumeLabel = "SYSTEM";
  win::TDriveEntry d = Drive('D', "d", win::DRIVE_CDROM);
  // An empty drive gives TearDown's check for critical-error boxes something to catch.
  d.MediumPresent = false;
  d.VolumeLabel = "DISC";
  config.Drives = {c, d, Drive('E', "e", win::DRIVE_REMOVABLE), Drive('F', "f", win::DRIVE_REMOVABLE)};
  config.TempFolder = "C:\\Temp\\";
  config.WorkingFolder = "C:\\Host\\Bin";
  win::ConfigurePlatform(config);
}

JpegDialogTest::JpegDialogTest() {
  FPicture.SetPixelFormat(vcl::pf24bit);
  FPicture.SetSize(512, 512);
  for (int y = 0; y < 512; ++y) {
    win::BYTE* row = FPicture.ScanLine(y);
    for (int x = 0; x < 512; ++x) {
      row[3 * x] = static_cast<win::BYTE>(x / 2);
      row[3 * x + 1] = static_cast<win::BYTE>(y / 2);
      // Red is a checkerboard of 32-pixel squares plus a fine pattern of 0 to 49, so it peaks at
      // 249 and fits a byte. At x = 40, y = 3 it is 200 + 120 % 50 = 220.
      row[3 * x + 2] = static_cast<win::BYTE>(((x / 32 + y / 32) % 2) * 200 + (x * y) % 50);
    }
  }
}

JpegDialogTest::~JpegDialogTest() = default;

void JpegDialogTest::SetUp() {
  FUi = std::make_unique<ui::THeadless>(ui::GTestReporter);
  // These globals outlive a dialog; without the reset, values remembered in one test would reach
  // the next.
  LastValidStartNo = 0;
  LastValidQuality = 0;
  FileDeletePending = 0;
  NewFolderEditState = 0;
  // A mode that the dialog's own changes must give back.
  win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
  win::ClearCriticalErrorBoxes();
}

void JpegDialogTest::TearDown() {
  EXPECT_EQ(FUi->Finish(), "");
  EXPECT_TRUE(win::CriticalErrorBoxes().empty()) << "a drive query raised the system's critical-error box";
  EXPECT_EQ(win::GetErrorMode(), win::SEM_NOOPENFILEERRORBOX);
  // The released dialog is destroyed by ProcessMessages, so the pointer is dropped first, and the
  // export dialog whose record it was opened on goes after it.
  FDialog = nullptr;
  vcl::Application()->ProcessMessages();
  FExport.reset();
  FUi.reset();
}

// Call this before Run, which copies the texts into the record. Only the first two are converted
// to the code page, so Series and Image should be plain ASCII.
void JpegDialogTest::SetPartTexts(const std::string& Patient, const std::string& Study, const std::string& Series,
                                  const std::string& Image) {
  FPartTexts.PatientNo = win::AnsiFromUtf8(Patient);
  FPartTexts.StudyNo = win::AnsiFromUtf8(Study);
  FPartTexts.SeriesNo = Series;
  FPartTexts.ImageNo = Image;
}

bool JpegDialogTest::Run(TDialogPath Path) {
  forms::RegisterFormResources();
  // The dialog of the last run goes now (ExportToJpegFile would free it too).
  FDialog = nullptr;
  vcl::Application()->ProcessMessages();
  if (Path == TDialogPath::ExportToJpegFile) {
    const bool ok = ExportToJpegFile(FPicture.Canvas(), FPicture.Canvas(), 512, 512, 0);
    FDialog = JpegSetForm;
    return ok;
  }
  // As an export call prepares its dialog.
  FExport.reset(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
  FExport->LoadSaveJpegInfo(0);
  TJpegInfo& info = FExport->JpegInfo();
  info.PatientNo = FPartTexts.PatientNo;
  info.StudyNo = FPartTexts.StudyNo;
  info.SeriesNo = FPartTexts.SeriesNo;
  info.ImageNo = FPartTexts.ImageNo;
  return OpenOnTheExportDialog();
}

// Needs an earlier Run on the export path, since FExport is null otherwise. The record is neither
// reloaded nor given the part texts again.
bool JpegDialogTest::RunAgainOnTheExportDialog() {
  FDialog = nullptr;
  vcl::Application()->ProcessMessages();
  return OpenOnTheExportDialog();
}

// As the export dialog's settings button opens the dialog on its record.
bool JpegDialogTest::OpenOnTheExportDialog() {
  const std::string folder = win::GetCurrentDir();
  auto* dlg = vcl::CreateForm<TJpegSetForm>(vcl::Application(), "TJPEGSETFORM", TJpegSettings(FExport->JpegInfo()));
  JpegSetForm = dlg;
  FDialog = dlg;
  dlg->LoadPreviewImage(FPicture.Canvas(), FPicture.Canvas(), 512, 512, 0);
  const bool ok = dlg->ShowModal() == vcl::mrOk;
  // Release defers the destruction, which is why Dialog() still works after Run returns.
  dlg->Release();
  JpegSetForm = nullptr;
  win::SetCurrentDir(folder);
  return ok;
}

void JpegDialogTest::ExpectWarning(const std::string& Text) {
  FUi->ExpectBox({.Text = Text, .Caption = "警告", .Icon = "warning", .Buttons = "OK", .Kind = "MessageDlg"});
}

void JpegDialogTest::ExpectPlain(const std::string& Text, const std::string& Caption) {
  FUi->ExpectBox({.Text = Text, .Caption = Caption, .Icon = "none", .Buttons = "OK", .Kind = "MessageBoxA"});
}

// The default error display of an error whose message contains Part.
void JpegDialogTest::ExpectErrorDisplay(const std::string& Part) {
  FUi->ExpectBox({.Text = Part, .TextContains = true, .Icon = "error", .Buttons = "OK", .Kind = "MessageBoxA"});
}

// A missing control is recorded as a failure by Get; the empty string merely lets the test
// continue.
std::string Text(vcl::TCustomForm& Form, const std::string& Control) {
  auto* c = Get<vcl::TControl>(Form, Control);
  return c == nullptr ? std::string() : win::Utf8FromAnsi(c->Text());
}

}  // namespace quillon::test
