// The format page as a host's user sees it: the needed size, the checks of
// the drive that receives the export and of the host's temporary drive with
// their messages, the disk bar, and which format radios and the run button
// are enabled, for machines whose drives the tests choose.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

const char kIni[] = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";
const char kStoreNotFound[] = "格納領域ドライブは見つかりません。";
const char kStoreNotReady[] = "格納領域ドライブは準備されていません。";
const char kStoreNoSpace[] = "格納領域ドライブは空き領域がありません。";
const char kTempNotFound[] = "一時格納領域ドライブは見つかりません。";
const char kTempNotReady[] = "一時格納領域ドライブは準備されていません。";
const char kTempNoSpace[] = "一時格納領域ドライブは空き領域がありません。";

host::THostDrive Drive(char letter, std::optional<std::uint64_t> total = 100000000,
                       std::optional<std::uint64_t> free = 60000000, bool medium = true,
                       win::UINT type = win::DRIVE_FIXED) {
  host::THostDrive d;
  d.Letter = letter;
  d.Type = type;
  d.TotalBytes = total;
  d.FreeBytes = free;
  d.MediumPresent = medium;
  return d;
}

// One image whose DICOM estimate is Matrix1 x Matrix2 x 2 + 8192 bytes (and
// bitmap x 3 + 5120), on the path.
host::TSliceRecipe Slice(const std::string& path, std::int16_t matrix1 = 512, std::int16_t matrix2 = 512) {
  host::TSliceRecipe spec = TestImage(path);
  spec.MatrixSize1 = matrix1;
  spec.MatrixSize2 = matrix2;
  return spec;
}

struct TMachine {
  std::vector<host::THostDrive> Drives;  // beside the standard sized ones
  std::string TempPath = "C:\\Temp\\";
  std::string Ini;  // the configuration file before the call (empty: none)

  TMachine& With(const host::THostDrive& d) {
    Drives.push_back(d);
    return *this;
  }
  TMachine& Temp(const std::string& path) {
    TempPath = path;
    return *this;
  }
  TMachine& Config(const std::string& text) {
    Ini = text;
    return *this;
  }
};

// Shows the format page for the images on a machine, expecting the boxes.
std::optional<TFormatPage> ShowPage(const TMachine& m, const std::vector<host::TSliceRecipe>& images,
                                    const std::vector<std::string>& warnings,
                                    const std::function<void(ui::TScript&)>& user = nullptr) {
  TE2EOptions options = EmptyStudyOptions();
  for (const host::THostDrive& d : m.Drives) options.Drives.push_back(d);
  options.TempPath = m.TempPath;
  TE2EHost host(options);
  EXPECT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  std::vector<std::optional<host::TSliceRecipe>> list(images.begin(), images.end());
  host.AddImages(list);
  if (!m.Ini.empty()) host.WriteFile(kIni, m.Ini);
  std::vector<ui::TExpectedBox> boxes;
  for (const std::string& w : warnings) boxes.push_back(WarningBox(w));
  return host.ShowFormatPage(boxes, true, user);
}

// The DICOM format (the first format, no "ExportType" saved) for one image on
// D:, each drive check failing in its own way.
TEST(FormatPage, EachDriveCheckHasItsMessageStorageFirst) {
  const struct {
    const char* Name;
    TMachine Machine;
    std::string Path;
    std::vector<std::string> Warnings;
    bool Bar;  // the bar shows the receiving drive (else all blue)
  } cases[] = {
      {"both drives fit", {}, "D:\\Data\\1.dcm", {}, true},
      {"receiving drive without a medium",
       TMachine().With(Drive('D', 100000000, 60000000, false)),
       "D:\\Data\\1.dcm",
       {kStoreNotReady},
       false},
      {"receiving drive not on the machine", {}, "Q:\\Data\\1.dcm", {kStoreNotReady}, false},
      {"receiving drive nearly full",
       TMachine().With(Drive('D', 10000000, 1000000)),
       "D:\\Data\\1.dcm",
       {kStoreNoSpace},
       true},
      {"temporary drive without a medium",
       TMachine().With(Drive('G', 100000000, 60000000, false)).Temp("G:\\Temp\\"),
       "D:\\Data\\1.dcm",
       {kTempNotReady},
       true},
      {"temporary drive full",
       TMachine().With(Drive('H', 10000000, 0)).Temp("H:\\Temp\\"),
       "D:\\Data\\1.dcm",
       {kTempNoSpace},
       true},
      {"no temporary drive", TMachine().Temp(""), "D:\\Data\\1.dcm", {kTempNoSpace}, true},
      {"a temporary area on the network",
       TMachine().Temp("\\\\server\\share\\temp"),
       "D:\\Data\\1.dcm",
       {kTempNotReady},
       true},
      {"both fail",
       TMachine().With(Drive('D', 100000000, 60000000, false)).Temp(""),
       "D:\\Data\\1.dcm",
       {kStoreNotReady, kTempNoSpace},
       false},
      {"removable only: the JPEG destination's fixed drive refused for storage",
       TMachine().Config("[JpegInfo]\r\nJpegDriveName=D:\\Jpeg\r\n"),
       "D:\\Data\\1.dcm",
       {kStoreNotFound},
       false},
      {"removable only: and refused as the temporary drive",
       TMachine().Config("[JpegInfo]\r\nJpegDriveName=C:\\Jpeg\r\n"),
       "D:\\Data\\1.dcm",
       {kTempNotFound},
       true},
      {"removable only off",
       TMachine().Config("[JpegInfo]\r\nJpegDriveName=D:\\Jpeg\r\nRemovable=0\r\n"),
       "D:\\Data\\1.dcm",
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto page = ShowPage(c.Machine, {Slice(c.Path)}, c.Warnings);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Checked, 0);
    EXPECT_EQ(page->NeedSize, "0.6");  // 532,480 bytes
    EXPECT_EQ(page->RunEnabled, c.Warnings.empty());
    EXPECT_EQ(page->DicomEnabled, c.Warnings.empty());
    EXPECT_EQ(page->DiskColor, c.Bar ? vcl::clFuchsia : vcl::clBlue);
    EXPECT_EQ(page->NeedColor, c.Bar ? vcl::clYellow : vcl::clBlue);
    EXPECT_EQ(page->UsageColor, vcl::clBlue);
  }
}

// An export to the temporary drive needs its estimate twice, and the doubled
// need is tested against that drive in both checks.
TEST(FormatPage, AnExportToTheTemporaryDriveCountsTwice) {
  const struct {
    const char* Name;
    std::string Path;
    std::uint64_t FreeOnC;
    const char* Need;
    std::vector<std::string> Warnings;
  } cases[] = {
      {"another drive", "D:\\Data\\1.dcm", 1200000, "0.6", {}},
      {"the temporary drive, room for twice", "C:\\Data\\1.dcm", 1300000, "1.1", {}},
      {"the temporary drive, room for once", "C:\\Data\\1.dcm", 1200000, "1.1", {kStoreNoSpace, kTempNoSpace}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto page = ShowPage(TMachine().With(Drive('C', 2000000, c.FreeOnC)), {Slice(c.Path)}, c.Warnings);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->NeedSize, c.Need);
    EXPECT_EQ(page->RunEnabled, c.Warnings.empty());
  }
}

// 296 x 324 x 2 + 8192 = 200,000 bytes on a disk of 1,000,000: the tenth that
// must stay free is 100,000 bytes, and exactly that is not enough.
TEST(FormatPage, TheReserveOfATenthFailsOnItsBoundary) {
  const struct {
    std::uint64_t Free;
    std::vector<std::string> Warnings;
    int Usage, Need;
  } cases[] = {{300000, {kStoreNoSpace}, 155, 199}, {300001, {}, 155, 199}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "free " << c.Free);
    const auto page =
        ShowPage(TMachine().With(Drive('D', 1000000, c.Free)), {Slice("D:\\Data\\1.dcm", 296, 324)}, c.Warnings);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->NeedSize, "0.3");  // 0.19 MB
    EXPECT_EQ(page->RunEnabled, c.Warnings.empty());
    EXPECT_EQ(page->UsageWidth, c.Usage);
    EXPECT_EQ(page->NeedWidth, c.Need);
  }
}

// The saved format checks its radio, whose click shows that format's need
// and checks; the other formats were checked silently before. D: holds room
// for the DICOM export (532,480 bytes) and not for the bitmap one (791,552).
TEST(FormatPage, TheSavedFormatIsChosenAfterAllThreeWereChecked) {
  const struct {
    const char* Name;
    std::string Ini;
    std::vector<std::string> Warnings;
    int Checked;
    const char* Need;
    bool Run, Dicom, Bitmap;
  } cases[] = {
      {"none saved: DICOM", "", {}, 0, "0.6", true, true, false},
      {"DICOM", "[ExportInfo]\r\nExportType=0\r\n", {}, 0, "0.6", true, true, false},
      {"BITMAP, which does not fit", "[ExportInfo]\r\nExportType=1\r\n", {kStoreNoSpace}, 1, "0.9", false, true, false},
      {"JPEG, estimated from its preview: a small JPEG and a tenth",
       "[ExportInfo]\r\nExportType=2\r\n[JpegInfo]\r\nJpegDriveName=E:\\\r\n",
       {},
       2,
       "0.1",
       true,
       true,
       false},
      {"another value: no radio, the JPEG check decides the run button",
       "[ExportInfo]\r\nExportType=7\r\n[JpegInfo]\r\nJpegDriveName=E:\\\r\n",
       {},
       -1,
       "",
       true,
       true,
       false},
      {"another value and no JPEG destination", "[ExportInfo]\r\nExportType=-1\r\n", {}, -1, "", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMachine machine = TMachine()
                                 .With(Drive('D', 10000000, 1600000))
                                 .With(Drive('E', 1000000, 500000, true, win::DRIVE_REMOVABLE))
                                 .Config(c.Ini);
    const auto page = ShowPage(machine, {Slice("D:\\Data\\1.dcm")}, c.Warnings);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Checked, c.Checked);
    EXPECT_EQ(page->NeedSize, c.Need);
    EXPECT_EQ(page->RunEnabled, c.Run);
    EXPECT_EQ(page->DicomEnabled, c.Dicom);
    EXPECT_EQ(page->BitmapEnabled, c.Bitmap);
    EXPECT_EQ(page->JpegParamEnabled, c.Checked == 2 || c.Checked == -1);
    if (c.Checked == 2) {
      // The bar of E:, half full, for a need of a few hundred bytes.
      EXPECT_EQ(page->UsageWidth, 111);
      EXPECT_EQ(page->NeedWidth, 112);
    }
  }
}

TEST(FormatPage, ARadioDisabledByItsCheckStaysSoWhileTheOthersAreChosen) {
  const TMachine machine = TMachine().With(Drive('D', 10000000, 1600000)).Config("[ExportInfo]\r\nExportType=1\r\n");
  const auto page = ShowPage(machine, {Slice("D:\\Data\\1.dcm")}, {kStoreNoSpace},
                             [](ui::TScript& user) { user.Click("RadioBtnDicm"); });
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Checked, 0);
  EXPECT_EQ(page->NeedSize, "0.6");
  EXPECT_TRUE(page->RunEnabled);
  EXPECT_FALSE(page->BitmapEnabled);
  EXPECT_FALSE(page->JpegParamEnabled);
}

}  // namespace
}  // namespace quillon::e2e
