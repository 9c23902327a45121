// The JPEG destination dialog's destination browser: where it opens for the
// saved folder and the removable-only setting, the drive rows, choosing a
// drive with its readiness test, the folder and file lists, the menus, and
// the registry and configuration errors at show. No drive query may raise
// the system's critical-error box (the fixture checks every test).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Drives.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "tests/jpegdialog/Fixture.h"

namespace quillon::test {
namespace {

const char kAppPaths[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe";

// What the browser shows.
struct TBrowser {
  std::string Drive;  // the visible combo's text ("" without a selection)
  std::vector<std::string> Rows;  // the folder list's rows
  std::string Folder;             // the folder list's folder
  std::vector<std::string> Files;
  std::string Edit;  // JPEGedt
  bool Menus = false;  // both pop-up menus attached and the new-folder command enabled
  bool operator==(const TBrowser&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TBrowser& b) {
  out << "drive \"" << b.Drive << "\", folder " << b.Folder << " [";
  for (const auto& r : b.Rows) out << r << "|";
  out << "], files [";
  for (const auto& f : b.Files) out << f << "|";
  return out << "], edit " << b.Edit << ", menus " << b.Menus;
}

TBrowser ReadBrowser(vcl::TCustomForm& form) {
  auto& d = dynamic_cast<TJpegSetForm&>(form);
  TBrowser b;
  b.Drive = d.Drivedcb->Text();
  b.Rows = d.Directorydlb->Items()->ToVector();
  b.Folder = d.Directorydlb->Directory();
  b.Files = d.JPEGflb->Items()->ToVector();
  b.Edit = d.JPEGedt->Text();
  const bool popups = d.Directorydlb->PopupMenu() == d.PopupMenuDirlb && d.JPEGflb->PopupMenu() == d.PopupMenuFilelb;
  b.Menus = popups && d.miEditDirCreate->Enabled();
  return b;
}

std::vector<std::string> Rows(const vcl::TDriveComboBox& combo) { return combo.Items()->ToVector(); }

TEST_F(JpegDialogTest, TheBrowserOpensAtTheSavedFolderOrTheFirstReadyDrive) {
  const std::vector<std::string> photos = {"E:\\", "Photos", "2020"};
  const std::vector<std::string> photoFiles = {"b.jpg", "IMG0001.JPG"};
  const struct {
    const char* Name;
    std::string Saved;
    int Removable;
    std::vector<char> NoMedium;
    TBrowser Shown;
  } cases[] = {
      {"the saved folder on a ready drive", "E:\\Photos", 1, {},
       {"E:", photos, "E:\\Photos", photoFiles, "E:\\Photos", true}},
      {"the folder missing, its drive ready", "E:\\Gone", 1, {}, {"E:", {"E:\\", "Photos"}, "E:\\", {}, "E:\\", true}},
      {"its drive without a medium", "E:\\Photos", 1, {'E'}, {"F:", {"F:\\", "Jpeg"}, "F:\\", {}, "F:\\", true}},
      {"a network path counts as not found", "\\\\server\\share\\photos", 1, {},
       {"E:", {"E:\\", "Photos"}, "E:\\", {}, "E:\\", true}},
      {"no saved folder", "", 1, {}, {"E:", {"E:\\", "Photos"}, "E:\\", {}, "E:\\", true}},
      {"no ready removable drive", "E:\\Photos", 1, {'E', 'F'}, {"", {}, "C:\\Host\\Bin", {}, "E:\\Photos", false}},
      {"removable-only off", "E:\\Photos", 0, {}, {"", {}, "C:\\Host\\Bin", {}, "E:\\Photos", false}},
      {"an existing folder on a fixed disk", "C:\\Host", 1, {},
       {"", {"C:\\", "Host", "Bin", "Datas"}, "C:\\Host", {}, "C:\\Host", true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FMachine.WriteIni(IniText({.DriveName = c.Saved, .Removable = c.Removable}));
    for (char letter : c.NoMedium) win::SetDriveMedium(letter, false);
    User()
        .Do([&c](vcl::TCustomForm& form) { EXPECT_EQ(ReadBrowser(form), c.Shown); }, "the browser as shown")
        .Esc();
    EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
    for (char letter : c.NoMedium) win::SetDriveMedium(letter, true);
    win::SetCurrentDir("E:\\");  // each case starts with every drive at its root
    win::SetCurrentDir("F:\\");
    win::SetCurrentDir("C:\\Host\\Bin");
  }
}

TEST_F(JpegDialogTest, TheDriveRowsAreInLetterOrderAndTheRemovableOnlyRuleKeepsBothCombosAlike) {
  for (int removable : {0, 1}) {
    SCOPED_TRACE(removable);
    FMachine.WriteIni(IniText({.Removable = removable}));
    User()
        .Do(
            [removable](vcl::TCustomForm& form) {
              auto& d = dynamic_cast<TJpegSetForm&>(form);
              // The visible combo: a removable drive or a CD-ROM as its letter
              // and colon, a fixed disk with its label; the hidden one untouched.
              if (removable == 0) {
                EXPECT_EQ(Rows(*d.Drivedcb), (std::vector<std::string>{"C: [SYSTEM]", "D:", "E:", "F:"}));
                EXPECT_EQ(Rows(*d.HideDrivedcb), (std::vector<std::string>{"C: [SYSTEM]", "D: []", "E:", "F:"}));
              } else {
                EXPECT_EQ(Rows(*d.Drivedcb), (std::vector<std::string>{"D:", "E:", "F:"}));
                EXPECT_EQ(Rows(*d.HideDrivedcb), (std::vector<std::string>{"D: []", "E:", "F:"}));
                EXPECT_EQ(d.HideDrivedcb->ItemIndex(), d.Drivedcb->ItemIndex());
              }
            },
            "the drive rows")
        .Esc();
    EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
  }
}

TEST_F(JpegDialogTest, AChosenDriveIsTestedBeforeTheListsFollowIt) {
  FMachine.WriteIni(IniText({.DriveName = "E:\\Photos", .Removable = 0}));
  ExpectWarning("ドライブ D: の準備ができていません。");
  User()
      .Choose("Drivedcb", "D:")
      .Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(ReadBrowser(form), (TBrowser{"", {}, "C:\\Host\\Bin", {}, "E:\\Photos", false}));
            auto& d = dynamic_cast<TJpegSetForm&>(form);
            EXPECT_EQ(d.Directorydlb->PopupMenu(), nullptr);
            EXPECT_FALSE(d.miEditDirCreate->Enabled());
          },
          "a CD-ROM drive without a disc")
      .Choose("Drivedcb", "E:")
      .Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(ReadBrowser(form), (TBrowser{"E:", {"E:\\", "Photos"}, "E:\\", {}, "E:\\", true}));
            auto& d = dynamic_cast<TJpegSetForm&>(form);
            EXPECT_EQ(d.HideDrivedcb->Drive(), 'E');
          },
          "a ready drive")
      // At a drive's root the folder delete commands are off, the new-folder ones on.
      .Popup("Directorydlb", "")
      .Do([](vcl::TCustomForm& f) { EXPECT_FALSE(Get<vcl::TMenuItem>(f, "PopupDirlbDelete")->Enabled()); }, "root")
      .Menu("miEdit")
      .Do(
          [](vcl::TCustomForm& f) {
            EXPECT_FALSE(Get<vcl::TMenuItem>(f, "miEditDirDelete")->Enabled());
            EXPECT_FALSE(Get<vcl::TMenuItem>(f, "miEditFileDelete")->Enabled());
          },
          "the Edit menu at the root")
      // One click opens a folder; a double click too.
      .ClickItem("Directorydlb", "Photos")
      .Do([](vcl::TCustomForm& f) { EXPECT_EQ(Text(f, "JPEGedt"), "E:\\Photos"); }, "one click")
      .DoubleClickItem("Directorydlb", "2020")
      .Do([](vcl::TCustomForm& f) { EXPECT_EQ(Text(f, "JPEGedt"), "E:\\Photos\\2020"); }, "a double click")
      .ClickItem("Directorydlb", "Photos")
      .Popup("Directorydlb", "")
      .Do([](vcl::TCustomForm& f) { EXPECT_TRUE(Get<vcl::TMenuItem>(f, "PopupDirlbDelete")->Enabled()); }, "below")
      .Choose("FilterComboBox1", "All files (*.*)")
      .Do(
          [](vcl::TCustomForm& f) {
            EXPECT_EQ(Get<vcl::TFileListBox>(f, "JPEGflb")->Items()->ToVector(),
                      (std::vector<std::string>{"b.jpg", "IMG0001.JPG", "notes.txt"}));
          },
          "every file")
      .Popup("JPEGflb", "")
      .Do([](vcl::TCustomForm& f) { EXPECT_FALSE(Get<vcl::TMenuItem>(f, "PopupFilelbDelete")->Enabled()); }, "none")
      .ClickItem("JPEGflb", "IMG0001.JPG")
      .Popup("JPEGflb", "")
      .Do([](vcl::TCustomForm& f) { EXPECT_TRUE(Get<vcl::TMenuItem>(f, "PopupFilelbDelete")->Enabled()); }, "one")
      .Click("OKbtn");
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_EQ(Dialog().Settings().Info().JpegUserFileName, "IMG0001.jpg");
  EXPECT_NE(FMachine.ReadIni().find("JpegDriveName=E:\\Photos\r\n"), std::string::npos);
}

TEST_F(JpegDialogTest, WithoutADriveTheFilterLeavesTheFileListEmptyAndTheComboFollowsItsPanel) {
  FMachine.WriteIni(IniText({.Removable = 0}));
  User()
      .Choose("FilterComboBox1", "All files (*.*)")
      .Do(
          [](vcl::TCustomForm& f) {
            EXPECT_EQ(Get<vcl::TFileListBox>(f, "JPEGflb")->Items()->Count(), 0);
            // The form two pixels wider: the aligned panels follow, the filter
            // panel becomes 540 wide.
            f.SetWidth(f.Width() + 2);
            ASSERT_EQ(Get<vcl::TPanel>(f, "FilterPanel")->Width(), 540);
            EXPECT_EQ(Get<vcl::TFilterComboBox>(f, "FilterComboBox1")->Width(), 538);
          },
          "no drive chosen")
      .Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
}

TEST_F(JpegDialogTest, AnEmptyPathOfTheHostsAppPathsEntryLeavesTheConfigurationFileAlone) {
  win::RegistrySetString(kAppPaths, "Path", "");
  // A file that says otherwise: removable-only off, a saved folder, another
  // working folder. None of it is read, and nothing is written at show.
  const std::string ini = Crlf({"[ExportInfo]", "CurrentFolder=C:\\Elsewhere", "[JpegInfo]",
                                "JpegDriveName=F:\\Jpeg", "Removable=0"});
  FMachine.WriteIni(ini);
  User()
      .Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(Rows(*dynamic_cast<TJpegSetForm&>(form).Drivedcb), (std::vector<std::string>{"D:", "E:", "F:"}));
            EXPECT_EQ(ReadBrowser(form).Edit, "E:\\");
          },
          "the removable-only rule, no saved folder")
      .Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_EQ(FMachine.ReadIni(), ini);
}

TEST_F(JpegDialogTest, RegistryAndConfigurationErrorsAtShowAreShownAndTheDialogOpens) {
  // A "Path" that is no string: the registry's error, then the file is read.
  win::RegistrySetDword(kAppPaths, "Path", 1);
  FMachine.WriteIni(IniText({.DriveName = "F:\\Jpeg"}));
  ExpectErrorDisplay("Path");
  User().Do([](vcl::TCustomForm& f) { EXPECT_EQ(Text(f, "JPEGedt"), "F:\\Jpeg"); }, "opened at F:\\Jpeg").Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
  win::RegistryClear();
  // The configuration folder gone: the write-back fails, the values read
  // (here the defaults) stay in use.
  std::filesystem::remove_all(FMachine.Linux("c/Host/Datas/ComDatas"));
  ExpectErrorDisplay("Quillon.ini");
  User().Do([](vcl::TCustomForm& f) { EXPECT_EQ(Text(f, "JPEGedt"), "E:\\"); }, "opened at E:").Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
}

}  // namespace
}  // namespace quillon::test
