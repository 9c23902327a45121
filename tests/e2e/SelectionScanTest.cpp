// The selection scan as a host sees it: which selected images count, the
// questions the host gets, the messages when nothing can be exported, the
// warning for images on several drives, and the storage folder of the
// selection with the host's image-data area from the registry.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/win/Registry.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

const char kSelectImages[] = "保存する画像を選択してください。";
const char kAnalysisImages[] = "解析画像は保存できません。";
const char kMixedDrives[] =
    "ドライブの異なる画像が含まれています。\nDICOM形式またはBITMAP形式でのエクスポートはできません。";
const char kMakerKey[] = "SOFTWARE\\VOK\\JQ";

// A host with these images (nullopt: a nil item) and this selection.
struct TStudyHost {
  explicit TStudyHost(const std::vector<std::optional<host::TSliceRecipe>>& images,
                      std::optional<std::vector<std::int32_t>> selection = std::nullopt,
                      TE2EOptions options = EmptyStudyOptions())
      : Host(options) {
    EXPECT_TRUE(Host.LoadPlugin(PluginPath())) << Host.Plugin().Error();
    Host.AddImages(images, selection);
  }
  std::vector<std::int32_t> Questions() const { return Host.ScanQuestions(); }
  TE2EHost Host;
};

TEST(SelectionScan, CountsTheExportableImagesAndAsksTheHostAboutSome) {
  using TImages = std::vector<std::optional<host::TSliceRecipe>>;
  const struct {
    const char* Name;
    TImages Images;
    std::optional<std::vector<std::int32_t>> Selection;  // nullopt: every item
    std::set<std::int32_t> LeaveOut;
    std::vector<std::int32_t> Questions;
    const char* Count;    // nullptr: the dialog is not shown
    const char* Message;  // the message instead of the dialog
  } cases[] = {
      {"empty selection", {TestImage("D:\\a\\1.dcm")}, std::vector<std::int32_t>{}, {}, {}, nullptr, kSelectImages},
      {"negative, nil and not exportable entries",
       {std::nullopt,
        [] {
          auto s = TestImage("D:\\a\\1.dcm", 1, "K1", 0);
          s.Exportable = false;
          return s;
        }()},
       std::vector<std::int32_t>{-1, 0, 1, -7},
       {},
       {},
       nullptr,
       kSelectImages},
      {"analysis images only",
       {TestImage("D:\\a\\1.BMP", 1, "K1", 0), TestImage("D:\\a\\2.Jpg", 1, "K1", 0)},
       std::nullopt,
       {},
       {},
       nullptr,
       kAnalysisImages},
      {"analysis images and one left out",
       {TestImage("D:\\a\\1.bmp"), TestImage("D:\\a\\2.dcm", 1, "K1", 0)},
       std::nullopt,
       {1},
       {1},
       nullptr,
       kAnalysisImages},
      {"other extensions count",
       {TestImage("D:\\a\\1.jpeg"), TestImage("D:\\a\\2.dcm"), TestImage("D:\\a\\3")},
       std::nullopt,
       {},
       {},
       "3",
       nullptr},
      {"status 0: at the estimate and at each new group number",
       {TestImage("D:\\a\\1.dcm", 1, "K1", 0), TestImage("D:\\a\\2.dcm", 1, "K1", 0),
        TestImage("D:\\a\\3.dcm", 2, "K1", 0), TestImage("D:\\a\\4.dcm", 3, "K1", 1)},
       std::nullopt,
       {},
       {0, 0, 2},
       "4",
       nullptr},
      {"left out at the estimate: the next image is asked in turn",
       {TestImage("D:\\a\\1.dcm", 1, "K1", 0), TestImage("D:\\a\\2.dcm", 1, "K1", 0),
        TestImage("D:\\a\\3.dcm", 1, "K1", 0)},
       std::nullopt,
       {0},
       {0, 1, 1},
       "2",
       nullptr},
      {"left out at the group step: the rest of the group counts unasked",
       {TestImage("D:\\a\\1.dcm", 1), TestImage("D:\\a\\2.dcm", 2, "K1", 0), TestImage("D:\\a\\3.dcm", 2, "K1", 0)},
       std::nullopt,
       {1},
       {1},
       "2",
       nullptr},
      {"group number 0 throughout: only the estimate question",
       {TestImage("D:\\a\\1.dcm", 0, "K1", 0), TestImage("D:\\a\\2.dcm", 0, "K1", 0)},
       std::nullopt,
       {},
       {0},
       "2",
       nullptr},
      {"the first kept index repeated counts twice",
       {TestImage("D:\\a\\1.dcm")},
       std::vector<std::int32_t>{0, 0},
       {},
       {},
       "2",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStudyHost study(c.Images, c.Selection);
    study.Host.Window().Script().LeaveOut[0] = c.LeaveOut;
    std::vector<ui::TExpectedBox> boxes;
    if (c.Message) boxes.push_back(WarningBox(c.Message));
    const std::optional<TFormatPage> page = study.Host.ShowFormatPage(boxes, c.Count != nullptr);
    EXPECT_EQ(study.Questions(), c.Questions);
    if (c.Count) {
      ASSERT_TRUE(page);
      EXPECT_EQ(page->SelCount, c.Count);
    }
  }
}

// The estimates: DICOM takes MatrixSize1 x MatrixSize2 x 2 + 8192 bytes per
// image, from the first image that the host keeps at the estimate step.
TEST(SelectionScan, TheEstimatesComeFromTheFirstImageKeptAtTheEstimateStep) {
  auto sized = [](const char* path, std::int32_t status, std::int16_t matrix) {
    host::TSliceRecipe s = TestImage(path, 1, "K1", status);
    s.MatrixSize1 = s.MatrixSize2 = matrix;
    return s;
  };
  {
    SCOPED_TRACE("the first image left out: the second gives 512 x 512");
    TStudyHost study({sized("D:\\a\\1.dcm", 0, 64), sized("D:\\a\\2.dcm", 0, 512)});
    study.Host.Window().Script().LeaveOut[0] = {0};
    const auto page = study.Host.ShowFormatPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->NeedSize, "0.6");  // 532,480 bytes
  }
  {
    SCOPED_TRACE("kept at the estimate, left out at its group step: its estimates stay");
    TStudyHost study({sized("D:\\a\\1.dcm", 0, 512), sized("D:\\a\\2.dcm", 1, 64)});
    int asked = 0;
    study.Host.Window().Script().OnMessage = [&](win::UINT msg, win::WPARAM, win::LPARAM) {
      if (msg == WM_EXP_CHECK_IMAGE && ++asked == 2) study.Host.Window().Script().LeaveOut[0] = {0};
    };
    const auto page = study.Host.ShowFormatPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(study.Questions(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(page->SelCount, "1");
    EXPECT_EQ(page->NeedSize, "0.6");
  }
}

TEST(SelectionScan, GroupsOnSeveralDrivesAreWarnedOnceAndGoToJpeg) {
  const struct {
    const char* Name;
    std::vector<std::string> Paths;  // one group each
    bool Mixed;
  } cases[] = {
      {"C: and D:", {"C:\\a\\1.dcm", "D:\\b\\1.dcm"}, true},
      {"C:, D:, C:, D: warned once", {"C:\\a\\1.dcm", "D:\\b\\1.dcm", "C:\\c\\1.dcm", "D:\\d\\1.dcm"}, true},
      {"c: and C: differ", {"c:\\a\\1.dcm", "C:\\b\\1.dcm"}, true},
      {"an empty location after one on a drive", {"D:\\a\\1.dcm", ""}, true},
      {"one drive", {"D:\\a\\1.dcm", "D:\\b\\1.dcm"}, false},
      {"an empty location first, then a drive", {"", "D:\\a\\1.dcm"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::optional<host::TSliceRecipe>> images;
    for (std::size_t i = 0; i < c.Paths.size(); ++i)
      images.push_back(TestImage(c.Paths[i], static_cast<std::int32_t>(i + 1), "K" + std::to_string(i)));
    TStudyHost study(images);
    // The last format was BITMAP; a selection on several drives takes JPEG.
    study.Host.WriteFile("C:\\Host\\Datas\\ComDatas\\Quillon.ini", "[ExportInfo]\r\nExportType=1\r\n");
    std::vector<ui::TExpectedBox> boxes;
    if (c.Mixed) boxes.push_back(WarningBox(kMixedDrives));
    const auto page = study.Host.ShowFormatPage(boxes);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->SelCount, std::to_string(c.Paths.size()));
    EXPECT_EQ(page->Checked, c.Mixed ? 2 : 1);
    EXPECT_EQ(page->DicomEnabled, !c.Mixed);
    EXPECT_EQ(page->BitmapEnabled, !c.Mixed);
    EXPECT_TRUE(page->RunEnabled);
  }
}

// Two groups, K1 on D: whose study items name the case's folders, and K2 on
// D: in one folder. When K1's items name more than one folder, its location
// is the host's image-data area, which lies on C:: the drives then differ.
TEST(SelectionScan, AGroupInSeveralFoldersLiesInTheImageDataAreaOfTheRegistry) {
  enum TValue { Text, NoKey, DeniedFullAccess, NotText };
  const struct {
    const char* Name;
    std::vector<std::string> Folders;  // K1's study items, in list order
    TValue Value;
    bool AreaUsed;
  } cases[] = {
      {"one folder", {"D:\\A"}, Text, false},
      {"the same folder twice", {"D:\\A", "D:\\A"}, Text, false},
      {"two folders", {"D:\\A", "D:\\B"}, Text, true},
      {"A, B, A", {"D:\\A", "D:\\B", "D:\\A"}, Text, true},
      {"an empty folder before the first one", {"", "D:\\A"}, Text, false},
      {"no key: the image's own path", {"D:\\A", "D:\\B"}, NoKey, false},
      {"a key that refuses full access is still read", {"D:\\A", "D:\\B"}, DeniedFullAccess, true},
      {"a value that is no text reads as none", {"D:\\A", "D:\\B"}, NotText, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TE2EOptions options = EmptyStudyOptions();
    options.ImageDataArea = std::nullopt;
    TStudyHost study({TestImage("D:\\Data\\P1\\1.dcm", 1, "K1"), TestImage("D:\\Data\\P2\\1.dcm", 2, "K2")},
                     std::nullopt, options);
    if (c.Value == NotText) win::RegistrySetDword(kMakerKey, "ImageDataArea", 7);
    if (c.Value == Text || c.Value == DeniedFullAccess) win::RegistrySetString(kMakerKey, "ImageDataArea", "C:\\Area");
    if (c.Value == DeniedFullAccess) win::RegistryDenyFullAccess(kMakerKey);
    for (const std::string& folder : c.Folders) study.Host.Study().AddStudyItem(0, 0, 0, folder);
    study.Host.Study().AddStudyItem(1, 0, 0, "D:\\Data\\P2");
    std::vector<ui::TExpectedBox> boxes;
    if (c.AreaUsed) boxes.push_back(WarningBox(kMixedDrives));
    EXPECT_TRUE(study.Host.ShowFormatPage(boxes));
  }
}

// Both groups lie in two folders each. While the host answers the question
// about the second group, the registry changes: a value found before is kept,
// a value missing before is read again.
TEST(SelectionScan, TheImageDataAreaIsReadOnceFoundAndAgainWhileMissing) {
  const struct {
    const char* Name;
    std::optional<std::string> Before;
    bool Mixed;
  } cases[] = {
      {"found on D: before, C: later: kept", std::string("D:\\Area"), false},
      {"missing before, C: later: read again", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TE2EOptions options = EmptyStudyOptions();
    options.ImageDataArea = c.Before;
    TStudyHost study({TestImage("D:\\Data\\P1\\1.dcm", 1, "K1"), TestImage("D:\\Data\\P2\\1.dcm", 2, "K2", 0)},
                     std::nullopt, options);
    study.Host.Study().AddStudyItem(0, 0, 0, "D:\\F1");
    study.Host.Study().AddStudyItem(0, 0, 0, "D:\\F2");
    study.Host.Study().AddStudyItem(1, 0, 0, "D:\\F3");
    study.Host.Study().AddStudyItem(1, 0, 0, "D:\\F4");
    study.Host.Window().Script().OnMessage = [](win::UINT msg, win::WPARAM, win::LPARAM index) {
      if (msg == WM_EXP_CHECK_IMAGE && index == 1) win::RegistrySetString(kMakerKey, "ImageDataArea", "C:\\Area");
    };
    std::vector<ui::TExpectedBox> boxes;
    if (c.Mixed) boxes.push_back(WarningBox(kMixedDrives));
    EXPECT_TRUE(study.Host.ShowFormatPage(boxes));
  }
}

// With every group number 0 no group gets a location: the storage folder is
// the data folder of the first kept image, whose drive receives DICOM.
TEST(SelectionScan, WithoutALocationTheFirstImagesFolderReceivesTheExport) {
  TE2EOptions options = EmptyStudyOptions();
  host::THostDrive f;
  f.Letter = 'F';
  f.TotalBytes = 1000000;
  f.FreeBytes = 500000;
  options.Drives.push_back(f);
  {
    SCOPED_TRACE("its own path");
    TStudyHost study({TestImage("F:\\Data\\P001\\S1\\1.dcm", 0)}, std::nullopt, options);
    const auto page = study.Host.ShowFormatPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->UsageWidth, 111);  // F:, half full
    EXPECT_EQ(page->DiskColor, vcl::clFuchsia);
  }
  {
    SCOPED_TRACE("no path: an image of its key and of an earlier group");
    host::TSliceRecipe earlier = TestImage("F:\\Data\\X\\1.dcm", 1);
    TStudyHost study({earlier, TestImage("", 2)}, std::vector<std::int32_t>{1}, options);
    const auto page = study.Host.ShowFormatPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->UsageWidth, 111);
  }
  {
    SCOPED_TRACE("no path and nothing to stand in: no storage folder");
    TStudyHost study({std::nullopt, TestImage("", 0)}, std::vector<std::int32_t>{1}, options);
    const auto page = study.Host.ShowFormatPage();  // no storage message
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Checked, 0);
    EXPECT_EQ(page->DiskColor, vcl::clBlue);
    EXPECT_EQ(page->NeedColor, vcl::clBlue);
    EXPECT_FALSE(page->RunEnabled);
    EXPECT_FALSE(page->DicomEnabled);
    EXPECT_FALSE(page->BitmapEnabled);
  }
}

// Positions and indexes beyond the host's lists are never read: the
// class library's list-index error is shown and the dialog is not.
TEST(SelectionScan, PositionsOutsideTheHostsListsEndTheCallWithTheListError) {
  const struct {
    const char* Name;
    std::function<void(host::THostStudy&)> Break;
    const char* Error;
  } cases[] = {
      {"a selection value at the image count",
       [](host::THostStudy& s) {
         s.SetSelection({0, 1});
       },
       "List index out of bounds (1)"},
      {"a study item's SelPosition beyond the selection", [](host::THostStudy& s) { s.AddStudyItem(4, 0, 0, "D:\\A"); },
       "List index out of bounds (4)"},
      {"a study's series beyond the series list", [](host::THostStudy& s) { s.AddStudyItem(0, 3, 1, "D:\\A"); },
       "List index out of bounds (3)"},
      {"a series' positions beyond the selection",
       [](host::THostStudy& s) {
         s.AddStudyItem(0, 0, 1, "D:\\A");
         s.AddSeriesItem(1, 2);
       },
       "List index out of bounds (1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStudyHost study({TestImage("D:\\Data\\P001\\1.dcm", 0)});
    c.Break(study.Host.Study());
    ui::TExpectedBox error;
    error.Text = c.Error;
    error.TextContains = true;
    error.Icon = "error";
    EXPECT_FALSE(study.Host.ShowFormatPage({error}, false));
  }
}

}  // namespace
}  // namespace quillon::e2e
