// The JPEG destination check as a host's user sees it: the saved destination
// is kept, replaced by the root of a removable or CD-ROM drive, or by the root
// of its own drive, with its message, and every replacement is written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Files.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

const char kIni[] = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";

host::THostDrive Drive(char letter, win::UINT type, bool medium = true) {
  host::THostDrive d;
  d.Letter = letter;
  d.Type = type;
  d.MediumPresent = medium;
  d.TotalBytes = 8000000000;
  d.FreeBytes = 6000000000;
  return d;
}

// The value of "JpegDriveName" in the configuration file, or "(none)".
std::string SavedDestination(const std::string& ini) {
  const std::string key = "\r\nJpegDriveName=";
  const std::size_t at = ini.find(key);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + key.size();
  return ini.substr(from, ini.find("\r\n", from) - from);
}

TEST(JpegDestination, TheSavedDestinationIsKeptOrReplacedAndWrittenBack) {
  const std::string removableOnly = "Removable=1\r\n";
  const struct {
    const char* Name;
    std::vector<host::THostDrive> Drives;  // beside C: and D: fixed, E: removable
    std::vector<std::string> Folders;      // made before the call
    const char* Saved;                     // nullptr: no key
    std::string Settings;                  // further lines of "JpegInfo"
    const char* Destination;               // after the call
    std::vector<std::string> Warnings;
    bool Run;
    std::vector<std::string> DriveList;
  } cases[] = {
      {"a folder on a ready removable drive", {}, {"E:\\Photos"}, "E:\\Photos", "", "E:\\Photos", {}, true, {"E:"}},
      {"a lower-case drive letter", {}, {"E:\\Photos"}, "e:\\Photos", "", "e:\\Photos", {}, true, {"E:"}},
      {"the folder gone: the root of its drive, reported once",
       {},
       {},
       "E:\\Photos",
       "",
       "E:\\",
       {"保存先 E:\\Photos は存在しません。"},
       true,
       {"E:"}},
      {"no destination: the first removable drive", {}, {}, nullptr, "", "E:\\", {}, true, {"E:"}},
      {"a drive without a medium: the first removable or CD-ROM drive but A, ready or not",
       {Drive('A', win::DRIVE_REMOVABLE), Drive('B', win::DRIVE_CDROM, false), Drive('G', win::DRIVE_REMOVABLE, false)},
       {},
       "G:\\Photos",
       "",
       "B:\\",
       {"格納領域ドライブは準備されていません。"},
       false,
       {"A:", "B: []", "E:", "G:"}},
      {"no removable drive but A: the empty destination stays and is written back",
       {Drive('A', win::DRIVE_REMOVABLE), Drive('E', win::DRIVE_FIXED)},
       {},
       "",
       "",
       "",
       {"保存先を設定してください。"},
       false,
       {"A:"}},
      {"a network path counts as a drive that is not ready",
       {},
       {},
       "\\\\server\\share\\jpeg",
       "",
       "E:\\",
       {},
       true,
       {"E:"}},
      {"a folder without a drive: its letter names no ready drive", {}, {}, "Photos", "", "E:\\", {}, true, {"E:"}},
      {"a ready fixed disk stays", {}, {"C:\\Jpeg"}, "C:\\Jpeg", "Removable=0\r\n", "C:\\Jpeg", {}, true, {"E:"}},
      {"a ready fixed disk stays, and is refused when only removable drives may take the files",
       {},
       {"C:\\Jpeg"},
       "C:\\Jpeg",
       removableOnly,
       "C:\\Jpeg",
       {"格納領域ドライブは見つかりません。", "一時格納領域ドライブは見つかりません。"},
       false,
       {"E:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TE2EOptions options = EmptyStudyOptions();
    for (const host::THostDrive& d : c.Drives) options.Drives.push_back(d);
    TE2EHost host(options);
    ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
    host.AddImages({TestImage("D:\\Data\\1.dcm")});
    for (const std::string& folder : c.Folders) ASSERT_TRUE(win::CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    std::string ini = "[ExportInfo]\r\nExportType=2\r\n[JpegInfo]\r\n" + c.Settings;
    if (c.Saved) ini += std::string("JpegDriveName=") + c.Saved + "\r\n";
    host.WriteFile(kIni, ini);
    std::vector<ui::TExpectedBox> boxes;
    for (const std::string& w : c.Warnings) boxes.push_back(WarningBox(w));
    const auto page = host.ShowFormatPage(boxes);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Checked, 2);
    EXPECT_EQ(page->RunEnabled, c.Run);
    EXPECT_EQ(page->DriveList, c.DriveList);
    EXPECT_EQ(SavedDestination(host.ReadFile(kIni)), c.Destination);
  }
}

// Choosing JPEG on the page runs the check as well: a folder that has gone
// since is replaced and reported, and the run button is enabled again.
TEST(JpegDestination, ChoosingJpegChecksTheDestinationAgain) {
  TE2EOptions options = EmptyStudyOptions();
  TE2EHost host(options);
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  host.AddImages({TestImage("D:\\Data\\1.dcm")});
  host.WriteFile(kIni, "[JpegInfo]\r\nJpegDriveName=E:\\Photos\r\n");
  const auto page = host.ShowFormatPage({WarningBox("保存先 E:\\Photos は存在しません。")}, true,
                                        [](ui::TScript& user) { user.Click("RadioBtnJpeg"); });
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Checked, 2);
  EXPECT_EQ(page->NeedSize, "0.1");  // one small image's JPEG, a tenth added
  EXPECT_TRUE(page->RunEnabled);
  EXPECT_TRUE(page->JpegParamEnabled);
  EXPECT_EQ(SavedDestination(host.ReadFile(kIni)), "E:\\");
}

}  // namespace
}  // namespace quillon::e2e
