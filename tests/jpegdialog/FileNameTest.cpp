// The JPEG destination dialog's file name and OK: the name preview from the
// pattern and the start number, the user's own name, the extension rule,
// every check of OK with its message, and the settings file that OK leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Drives.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "tests/jpegdialog/Fixture.h"

namespace quillon::test {
namespace {

class NamePaths : public JpegDialogTest, public testing::WithParamInterface<TDialogPath> {};
INSTANTIATE_TEST_SUITE_P(Paths, NamePaths, testing::Values(TDialogPath::ExportToJpegFile, TDialogPath::ExportDialog),
                         PathName);

// A check of the name edit between the user's steps.
std::function<void(vcl::TCustomForm&)> NameIs(const std::string& Expected) {
  return [Expected](vcl::TCustomForm& form) { EXPECT_EQ(Text(form, "Fileedt"), Expected); };
}

TEST_F(JpegDialogTest, TheNamePreviewJoinsThePatternPartsAndTheStartNumber) {
  FMachine.WriteIni(IniText({.Name1 = 0, .Name2 = 1, .Name3 = 2, .FileNo = 1}));
  SetPartTexts("P123", "S45", "0002", "0017");
  const std::string error = "Error";
  ui::TScript& user = User();
  user.Do(NameIs("P123-S45-0002-0017-1.Jpg"), "the stored pattern");
  const struct {
    const char* Box;
    int Item;  // 3: the blank item
    const char* Name;
  } choices[] = {{"ComboBoxFile2", 3, "P123-0002-0017-1.Jpg"},
                 {"ComboBoxFile1", 2, "0002-0017-1.Jpg"},  // slice twice: the later box
                 {"ComboBoxFile3", 3, "0002-0017-1.Jpg"},
                 {"ComboBoxFile1", 3, "1.Jpg"}};
  for (const auto& c : choices) {
    if (std::string(c.Box) == "ComboBoxFile1" && c.Item == 2) {
      // The repeated kind: the later box gets the focus, the message, and
      // the preview with the part twice.
      user.Expect({.Text = "データを確認してください。", .Caption = error, .Icon = "none", .Buttons = "OK",
                   .Kind = "MessageBoxA"});
      user.Choose(c.Box, c.Item).Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(form.ActiveControl(), Get<vcl::TWinControl>(form, "ComboBoxFile3"));
            EXPECT_EQ(Text(form, "Fileedt"), "0002-0017-0002-0017-1.Jpg");
          },
          "the repeated slice part");
      continue;
    }
    user.Choose(c.Box, c.Item).Do(NameIs(c.Name), std::string("after ") + c.Box);
  }
  // The start number as a number: 007 gives 7, 0 neither number nor
  // extension (the edit holds 0 while the focus is elsewhere: leaving it
  // would make it 1).
  user.Focus("StartNoSpinEdit").Type("StartNoSpinEdit", "007").Do(NameIs("7.Jpg"), "007");
  user.Focus("ComboBoxFile2")
      .Do([](vcl::TCustomForm& f) { Get<vcl::TSpinEdit>(f, "StartNoSpinEdit")->SetText("0"); }, "start number 0")
      .Choose("ComboBoxFile2", 0)
      .Do(NameIs("P123-"), "0");
  user.Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportDialog));
}

TEST_F(JpegDialogTest, ExportToJpegFileHasNoPartTextsAndTheOldBlankPartShowsNoSelection) {
  FMachine.WriteIni(IniText({.Name1 = 0, .Name2 = 4, .Name3 = 2, .FileNo = 5}));
  User()
      .Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(Text(form, "Fileedt"), "5.Jpg");
            EXPECT_EQ(Get<vcl::TComboBox>(form, "ComboBoxFile2")->ItemIndex(), -1);
            EXPECT_EQ(Get<vcl::TComboBox>(form, "ComboBoxFile3")->ItemIndex(), 2);
          },
          "pattern patient, none, slice without part texts")
      .Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
}

TEST_P(NamePaths, OkGivesATypedNameTheJpgExtension) {
  const struct {
    const char* Typed;
    const char* Stored;  // nullptr: only an extension, OK asks for a name
  } cases[] = {{"scan", "scan.jpg"},        {"scan.JPG", "scan.jpg"}, {"scan.Jpg", "scan.jpg"},
               {"scan.jpeg", "scan.jpg"},   {"scan.", "scan.jpg"},    {"scan.jpg", "scan.jpg"},
               {"a.b.c", "a.b.jpg"},        {"Report 1.jpg", "Report 1.jpg"}, {"50%.bmp", "50%.jpg"},
               {".jpg", nullptr},           {".", nullptr}};
  FMachine.Write("c/Host/Datas/TempImages/50%.jpg", "earlier");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    FMachine.WriteIni(IniText({}));
    ui::TScript& user = User();
    user.Focus("Fileedt").Type("Fileedt", c.Typed);
    if (c.Stored == nullptr) {
      user.Expect({.Text = "ファイル名を入力してください。", .Caption = "JPEG Compress Infomation", .Icon = "none",
                   .Buttons = "OK", .Kind = "MessageBoxA"});
      user.Click("OKbtn").Esc();
    } else {
      user.Click("OKbtn");
    }
    EXPECT_EQ(Run(GetParam()), c.Stored != nullptr);
    if (c.Stored == nullptr) continue;
    EXPECT_EQ(Dialog().Fileedt->Text(), c.Stored);
    EXPECT_EQ(Dialog().Settings().Info().JpegUserFileName, c.Stored);
    // The test file was made and deleted again; one that was there before
    // counts as valid and stays as it was.
    const std::string test = std::string("c/Host/Datas/TempImages/") + c.Stored;
    if (std::string(c.Stored) == "50%.jpg") {
      EXPECT_EQ(FMachine.Read(test), "earlier");
    } else {
      EXPECT_FALSE(FMachine.Exists(test));
    }
  }
}

// One stop of OK: what the machine and the user do before, the message,
// and what holds afterwards.
struct TStop {
  const char* Name;
  std::function<void(JpegDialogTest&)> Before;            // before the dialog opens
  std::function<void(ui::TScript&)> Steps;                  // the user's steps before OK
  std::function<void(JpegDialogTest&)> Expect;              // the box OK brings
  std::function<void(vcl::TCustomForm&)> After = nullptr;  // checks after the stop
};

TEST_F(JpegDialogTest, EachCheckOfOkStopsWithItsMessage) {
  std::vector<TStop> stops = {
      {"no destination", [](JpegDialogTest& t) { t.FMachine.WriteIni(IniText({.DriveName = "", .Removable = 0})); },
       nullptr, [](JpegDialogTest& t) { t.ExpectPlain("保存先を設定してください。", "JPEG Compress Infomation"); }},
      {"a drive without a medium",
       [](JpegDialogTest& t) { t.FMachine.WriteIni(IniText({})); },
       [](ui::TScript& u) { u.Do([](vcl::TCustomForm&) { win::SetDriveMedium('E', false); }, "take out E"); },
       [](JpegDialogTest& t) { t.ExpectWarning("ドライブ E: の準備ができていません。"); },
       [](vcl::TCustomForm& form) {
         // The browser is emptied; the folder edit keeps its text.
         EXPECT_EQ(Get<vcl::TDriveComboBox>(form, "Drivedcb")->ItemIndex(), -1);
         EXPECT_EQ(Get<vcl::TDriveComboBox>(form, "HideDrivedcb")->ItemIndex(), -1);
         EXPECT_EQ(Get<vcl::TDirectoryListBox>(form, "Directorydlb")->Items()->Count(), 0);
         EXPECT_EQ(Get<vcl::TFileListBox>(form, "JPEGflb")->Items()->Count(), 0);
         EXPECT_EQ(Text(form, "JPEGedt"), "E:\\Photos");
         win::SetDriveMedium('E', true);
       }},
      {"a network path",
       [](JpegDialogTest& t) { t.FMachine.WriteIni(IniText({.DriveName = "\\\\server\\share\\photos", .Removable = 0})); },
       nullptr, [](JpegDialogTest& t) { t.ExpectWarning("ドライブ \\\\server\\share の準備ができていません。"); }},
      {"a folder deleted meanwhile",
       [](JpegDialogTest& t) {
         t.FMachine.MakeDir("e/Old");
         t.FMachine.WriteIni(IniText({.DriveName = "E:\\Old"}));
       },
       [](ui::TScript& u) {
         u.Do([](vcl::TCustomForm&) { win::SetCurrentDir("E:\\"); }, "leave E:\\Old");
         u.Do([](vcl::TCustomForm&) { ASSERT_TRUE(win::RemoveDirectoryA("E:\\Old")); }, "delete E:\\Old");
       },
       [](JpegDialogTest& t) { t.ExpectWarning("保存先 E:\\Old は存在しません。"); }},
      {"no file name", [](JpegDialogTest& t) { t.FMachine.WriteIni(IniText({})); },
       [](ui::TScript& u) { u.Do([](vcl::TCustomForm& f) { Get<vcl::TEdit>(f, "Fileedt")->Clear(); }, "no name"); },
       [](JpegDialogTest& t) { t.ExpectPlain("ファイル名を入力してください。", "JPEG Compress Infomation"); },
       [](vcl::TCustomForm& form) {
         // Stopped after the save, before the folder edit gets its backslash.
         EXPECT_EQ(Text(form, "JPEGedt"), "E:\\Photos");
       }},
  };
  const std::string forbidden = std::string("ファイル名には次の文字列は使えません。") + "\\/:,;*?\"<>|";
  std::vector<TStop> names;
  for (const char* typed : {"sub\\scan", "abc\\", "a?b", "*.bmp"}) {
    names.push_back({typed, [](JpegDialogTest& t) { t.FMachine.WriteIni(IniText({})); },
                     [typed](ui::TScript& u) { u.Focus("Fileedt").Type("Fileedt", typed); },
                     [forbidden](JpegDialogTest& t) { t.ExpectWarning(forbidden); }});
  }
  // A name that does not fit the 256 characters of the test path.
  names.push_back({"237 characters", [](JpegDialogTest& t) { t.FMachine.WriteIni(IniText({})); },
                   [](ui::TScript& u) { u.Focus("Fileedt").Type("Fileedt", std::string(233, 'n')); },
                   [forbidden](JpegDialogTest& t) { t.ExpectWarning(forbidden); }});
  names.push_back({"the test folder missing",
                   [](JpegDialogTest& t) {
                     t.FMachine.WriteIni(IniText({}));
                     std::filesystem::remove_all(t.FMachine.Linux("c/Host/Datas/TempImages"));
                   },
                   [](ui::TScript& u) { u.Focus("Fileedt").Type("Fileedt", "Knee"); },
                   [forbidden](JpegDialogTest& t) { t.ExpectWarning(forbidden); }});
  for (std::vector<TStop>* list : {&stops, &names}) {
    for (const TStop& stop : *list) {
      SCOPED_TRACE(stop.Name);
      stop.Before(*this);
      ui::TScript& user = User();
      if (stop.Steps) stop.Steps(user);
      user.Do([this, &stop](vcl::TCustomForm&) { stop.Expect(*this); }, "the box that OK brings");
      user.Click("OKbtn");
      user.Do(
          [&stop](vcl::TCustomForm& form) {
            EXPECT_EQ(form.ModalResult(), vcl::mrNone);
            EXPECT_EQ(form.ActiveControl(), Get<vcl::TWinControl>(form, "OKbtn")) << "the focus moved";
            if (stop.After) stop.After(form);
          },
          "the dialog stays");
      user.Esc();
      EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
      FMachine.MakeDir("c/Host/Datas/TempImages");
    }
  }
}

TEST_P(NamePaths, AnInvalidNumberAtOkOffersTheLastValidValues) {
  FMachine.WriteIni(IniText({.Compress = 80, .FileNo = 1}));
  const std::string question = "設定値が不正です。元の値に戻しますか？";
  // No: nothing changes. Yes: the start number was never valid in this
  // process (0, kept within the edit's range as 1); the last valid quality
  // is 10 (typing 101 passes through 1 and 10).
  User()
      .Focus("StartNoSpinEdit")
      .Key("StartNoSpinEdit", '\b')
      .Expect({.Text = question, .Icon = "warning", .Buttons = "YesNo", .Kind = "MessageDlg", .Answer = win::IDNO})
      .Click("OKbtn")
      .Do(
          [this](vcl::TCustomForm& form) {
            EXPECT_EQ(Text(form, "StartNoSpinEdit"), "");
            EXPECT_EQ(form.ModalResult(), vcl::mrNone);
            EXPECT_EQ(FMachine.ReadIni(), IniText({.Compress = 80, .FileNo = 1}));
          },
          "No changed nothing")
      .Focus("SpinEditCompress")
      .Type("SpinEditCompress", "101")
      .Expect({.Text = question, .Kind = "MessageDlg", .Answer = win::IDYES})
      .Press("SpinEditCompress", vcl::VK_RETURN);  // Enter: the edit keeps the focus and its 101
  EXPECT_TRUE(Run(GetParam()));
  EXPECT_EQ(Dialog().StartNoSpinEdit->Text(), "1");
  EXPECT_EQ(Dialog().SpinEditCompress->Text(), "10");
  const std::string ini = FMachine.ReadIni();
  EXPECT_NE(ini.find("JpegCompress=10\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("JpegFileNo=1\r\n"), std::string::npos) << ini;
}

TEST_F(JpegDialogTest, ANumberTextThatIsNoNumberShowsTheConversionErrorAndOkStaysOpen) {
  FMachine.WriteIni(IniText({}));
  // Pasted (no key filter): the change handler and then OK raise the
  // run-time library's conversion error; nothing is stored.
  ExpectErrorDisplay("'1x' is not a valid integer value");
  ExpectErrorDisplay("'1x' is not a valid integer value");
  User()
      .Paste("StartNoSpinEdit", "x")
      .Click("OKbtn")
      .Do([](vcl::TCustomForm& f) { EXPECT_EQ(f.ModalResult(), vcl::mrNone); }, "still open")
      .SelectAll("StartNoSpinEdit")
      .Type("StartNoSpinEdit", "5")
      .Click("OKbtn");
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_NE(FMachine.ReadIni().find("JpegFileNo=5\r\n"), std::string::npos);
}

TEST_F(JpegDialogTest, ASecondOkAfterOneThatStoppedAtTheNameKeepsOneTrailingBackslash) {
  FMachine.WriteIni(IniText({}));
  const std::string forbidden = std::string("ファイル名には次の文字列は使えません。") + "\\/:,;*?\"<>|";
  ExpectWarning(forbidden);
  ExpectWarning(forbidden);
  User()
      .Focus("Fileedt")
      .Type("Fileedt", "a?b")
      .Click("OKbtn")
      .Click("OKbtn")
      .Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(Text(form, "JPEGedt"), "E:\\Photos\\");
            EXPECT_EQ(Text(form, "Fileedt"), "a?b.jpg");
          },
          "after two OKs")
      .Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
  // Both stopped after the save, with the folder without its backslash.
  EXPECT_NE(FMachine.ReadIni().find("JpegDriveName=E:\\Photos\r\n"), std::string::npos);
}

TEST_P(NamePaths, OkWritesTheSettingsFileByteForByte) {
  FMachine.WriteIni(IniText({.Compress = 75}));
  User()
      .Focus("SpinEditCompress")
      .Type("SpinEditCompress", "33")
      .Choose("ComboBoxScale", "1 / 4")
      .Choose("ComboBoxPixelFormat", "8 bit")
      .Choose("ComboBoxColorSpace", "Grayscale")
      .Choose("ComboBoxFile2", 3)
      .Choose("ComboBoxFile1", 1)
      .Focus("StartNoSpinEdit")
      .Type("StartNoSpinEdit", "12")
      .ClickItem("Directorydlb", "2020")
      .Click("OKbtn");
  EXPECT_TRUE(Run(GetParam()));
  EXPECT_EQ(FMachine.ReadIni(),
            Crlf({"[ExportInfo]", "CurrentFolder=C:\\Host\\Bin", "[JpegInfo]", "JpegCompress=33", "JpegScale=2",
                  "JpegPixelFormat=1", "JpegColorSpace=1", "JpegDriveName=E:\\Photos\\2020", "JpegFileName1=1",
                  "JpegFileName2=3", "JpegFileName3=2", "JpegFileNo=12", "Removable=1"}));
  EXPECT_EQ(Dialog().Settings().Info().JpegUserFileName, "");
}

TEST_F(JpegDialogTest, ATypedOrPickedNameStaysInTheEditUntilAPatternChoice) {
  FMachine.WriteIni(IniText({}));
  User()
      .Focus("Fileedt")
      .Type("Fileedt", "Knee")
      .Focus("SpinEditCompress")
      .Type("SpinEditCompress", "20")
      .Focus("StartNoSpinEdit")
      .Type("StartNoSpinEdit", "3")
      .Do(NameIs("Knee"), "a valid quality and start number keep the typed name")
      .Choose("ComboBoxFile3", 3)
      .Do(NameIs("3.Jpg"), "a pattern choice drops it")
      .ClickItem("JPEGflb", "IMG0001.JPG")
      .Do(NameIs("IMG0001.JPG"), "the picked file")
      .SpinUp("StartNoSpinEdit")
      .Do(NameIs("IMG0001.JPG"), "kept")
      .Click("OKbtn");
  EXPECT_TRUE(Run(TDialogPath::ExportDialog));
  EXPECT_EQ(ExportDialog()->JpegInfo().JpegUserFileName, "IMG0001.jpg");
  // The next dialog shows the generated preview; cancel keeps the name in
  // the record, OK with the preview clears it.
  User().Do(NameIs("4.Jpg"), "the preview again").Esc();
  EXPECT_FALSE(RunAgainOnTheExportDialog());
  EXPECT_EQ(ExportDialog()->JpegInfo().JpegUserFileName, "IMG0001.jpg");
  User().Click("OKbtn");
  EXPECT_TRUE(RunAgainOnTheExportDialog());
  EXPECT_EQ(ExportDialog()->JpegInfo().JpegUserFileName, "");
}

TEST_F(JpegDialogTest, BackspaceMarksTheNameAsTypedAndPastingDoesNot) {
  FMachine.WriteIni(IniText({}));
  User()
      .Paste("Fileedt", "x")
      .Do([](vcl::TCustomForm& f) { EXPECT_FALSE(dynamic_cast<TJpegSetForm&>(f).UseTypedName()); }, "pasted")
      .Key("Fileedt", '\b')
      .Do([](vcl::TCustomForm& f) { EXPECT_TRUE(dynamic_cast<TJpegSetForm&>(f).UseTypedName()); }, "backspace")
      .Press("Fileedt", vcl::VK_RETURN);  // Enter in the name edit runs OK
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_EQ(Dialog().Settings().Info().JpegUserFileName, "1.jpg");
}

TEST_F(JpegDialogTest, OkWithAnEmptyBrowserStoresTheFolderItChecked) {
  // Removable-only off: the browser opens empty on the saved folder, while
  // the folder list stays at the working folder.
  // The drive letter in lower case counts as the drive.
  FMachine.WriteIni(IniText({.DriveName = "f:\\Jpeg", .Removable = 0}));
  User()
      .Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(Text(form, "JPEGedt"), "f:\\Jpeg");
            EXPECT_EQ(Get<vcl::TDirectoryListBox>(form, "Directorydlb")->Directory(), "C:\\Host\\Bin");
          },
          "an empty browser")
      .Click("OKbtn");
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
  const std::string ini = FMachine.ReadIni();
  EXPECT_NE(ini.find("JpegDriveName=f:\\Jpeg\r\n"), std::string::npos) << ini;
}

TEST_F(JpegDialogTest, WithoutARecordedStartFolderTheFinalWriteGoesToTheWorkingFoldersLayout) {
  // The host's App Paths entry with an empty "Path": no start folder.
  win::RegistrySetString("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe", "Path", "");
  FMachine.WriteIni(IniText({.DriveName = "C:\\Elsewhere"}));
  FMachine.MakeDir("c/Datas/ComDatas");  // where a path from the drive's root would lead
  User()
      .Do([](vcl::TCustomForm& f) { EXPECT_EQ(dynamic_cast<TJpegSetForm&>(f).StartDir(), ""); }, "no start folder")
      .Click("OKbtn");
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_FALSE(FMachine.Exists("c/Datas/ComDatas/Quillon.ini"));
  // The saved folder was not read: the first ready removable drive, E:.
  EXPECT_NE(FMachine.ReadIni().find("JpegDriveName=E:\\\r\n"), std::string::npos) << FMachine.ReadIni();
}

}  // namespace
}  // namespace quillon::test
