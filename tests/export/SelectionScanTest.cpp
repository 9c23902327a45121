// The folders of the selection scan: the data folder of an image in the
// host's layout (root, patient, study, series) and the search for the series
// that lists an image, on studies of the reference host.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "export/FmExports.h"
#include "forms/FormResources.h"
#include "host/Study.h"

namespace quillon {
namespace {

// Fixed numbers and a 4 by 4 size leave path, group and key as the usual differences between
// images. The numbers supply the \S01\Se02 tail that many expected folders end in.
host::TSliceRecipe Image(const std::string& path, std::int32_t group = 1, const std::string& key = "K1") {
  host::TSliceRecipe spec;
  spec.Columns = spec.Rows = 4;
  spec.FilePath = path;
  spec.GroupNumber = group;
  spec.GroupKey = key;
  spec.PatientNumber = "P001";
  spec.StudyNumber = "S01";
  spec.SeriesNumber = "Se02";
  return spec;
}

class ImageFolder : public testing::Test {
 protected:
  void SetUp() override {
    // The resources are registered first because CreateForm is then asked for the form by its
    // resource name.
    forms::RegisterFormResources();
    FDialog.reset(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
  }
  // A fresh study for the next case.
  host::THostStudy& NewStudy() {
    // Assigning the new study destroys the previous one, so pointers to its lists must not be used
    // from here on. FolderOf hands the dialog the new lists before it asks for a folder.
    FStudy = std::make_unique<host::THostStudy>();
    return *FStudy;
  }
  std::string FolderOf(std::int32_t index) {
    // GetImageFolder takes nothing but an index, so the lists it works on must be stored in the
    // dialog beforehand. Doing this on each call also picks up a study replaced by NewStudy.
    FDialog->StoreHostObjects(nullptr, FStudy->Images(), FStudy->Context(), FStudy->Selection(), "C:\\Temp\\");
    return FDialog->GetImageFolder(index);
  }

  // Members are destroyed in reverse order: the dialog goes first, while the study whose lists it
  // was given still exists. Keep the study declared ahead of it.
  std::unique_ptr<host::THostStudy> FStudy = std::make_unique<host::THostStudy>();
  std::unique_ptr<TDlgExportMain> FDialog;
};

// The path is cut right behind the first occurrence of the patient number, then study and series
// number are appended. D:\Data\P001\Old\img.dcm becomes D:\Data\P001, then gains \S01\Se02, so Old
// drops out. An empty study or series number adds no level.
TEST_F(ImageFolder, FollowsTheHostsLayoutFromThePatientNumberOn) {
  const struct {
    const char* Name;
    // Edit changes one aspect of the standard image. With the patient number P0 the match ends
    // inside the folder name P001, which gives D:\Data\P0 as the base. When the number is empty or
    // not found, the result is the path's own folder, without study and series levels.
    std::function<void(host::TSliceRecipe&)> Edit;
    const char* Folder;
  } cases[] = {
      {"patient, study and series", [](host::TSliceRecipe&) {}, "D:\\Data\\P001\\S01\\Se02"},
      {"no study number", [](host::TSliceRecipe& s) { s.StudyNumber.clear(); }, "D:\\Data\\P001\\Se02"},
      {"no series number", [](host::TSliceRecipe& s) { s.SeriesNumber.clear(); }, "D:\\Data\\P001\\S01"},
      {"numbers trimmed at the end",
       [](host::TSliceRecipe& s) {
         s.StudyNumber = "S01  ";
         s.SeriesNumber = "Se02\t";
       },
       "D:\\Data\\P001\\S01\\Se02"},
      {"a patient number with blanks is not in the path: the path's folder",
       [](host::TSliceRecipe& s) { s.PatientNumber = "P001    "; }, "D:\\Data\\P001\\Old"},
      {"no patient number: the path's folder", [](host::TSliceRecipe& s) { s.PatientNumber.clear(); },
       "D:\\Data\\P001\\Old"},
      {"the path cut at the first occurrence", [](host::TSliceRecipe& s) { s.PatientNumber = "P0"; },
       "D:\\Data\\P0\\S01\\Se02"},
      {"an image at a drive root", [](host::TSliceRecipe& s) { s.FilePath = "D:\\img.dcm"; }, "D:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    host::TSliceRecipe spec = Image("D:\\Data\\P001\\Old\\img.dcm");
    c.Edit(spec);
    // No study or series items are added here, so no series can be found for the image and the
    // folder comes from the image's own record.
    NewStudy().AddImage(spec);
    FStudy->SelectAll();
    EXPECT_EQ(FolderOf(0), c.Folder);
  }
}

// Both paths contain P001, so either could serve as a base. The drive letter tells which was used:
// the representative at position 0 would give X:\Other\P001\S01\Se02.
TEST_F(ImageFolder, WithItsSeriesFoundTheImagesOwnPathIsTheBase) {
  // The study's representative lies elsewhere; it plays no part.
  host::THostStudy& s = NewStudy();
  s.AddImage(Image("X:\\Other\\P001\\a\\rep.dcm"));
  s.AddImage(Image("D:\\Data\\P001\\Old\\img.dcm"));
  s.SelectAll();
  // The study is represented by selection position 0 and owns one series, starting at series 0.
  // That series covers two selection positions from 0, so it lists image 1 as well.
  s.AddStudyItem(0, 0, 1, "X:\\Other");
  s.AddSeriesItem(0, 2);
  std::int32_t studyPos = 0, seriesPos = 0;
  // The search is checked first, so that the folder below is known to belong to an image whose
  // series is found.
  EXPECT_EQ(TDlgExportMain::FindSeriesOfImage(s.Context()->StudyList, s.Context()->SeriesList, s.Images(),
                                              s.Selection(), 1, studyPos, seriesPos),
            s.Series(0));
  EXPECT_EQ(FolderOf(1), "D:\\Data\\P001\\S01\\Se02");
}

// Candidates share the image's key and have a group above 0 but not above its own. The highest
// such group wins, and within it the first image. In the first case the groups are 1, 2, 2, 3 and
// the image's own is 2: group 3 is too late, group 1 too early, and D:\B precedes D:\C.
TEST_F(ImageFolder, AnImageWithoutAPathTakesOneOfTheLatestGroupUpToItsOwnWithItsKey) {
  const struct {
    const char* Name;
    // When nothing matches, the first entry supplies the path whatever its key. C:\Z\q.dcm does
    // not contain P001, so its plain folder C:\Z is expected, without study and series levels.
    std::function<void(host::THostStudy&)> Build;  // the image asked about is the last one added
    const char* Folder;
  } cases[] = {
      {"the first image of the latest group up to the image's",
       [](host::THostStudy& s) {
         s.AddImage(Image("D:\\A\\P001\\x\\1.dcm", 1));
         s.AddImage(Image("D:\\B\\P001\\x\\1.dcm", 2));
         s.AddImage(Image("D:\\C\\P001\\x\\1.dcm", 2));
         s.AddImage(Image("D:\\D\\P001\\x\\1.dcm", 3));
         s.AddImage(Image("", 2));
       },
       "D:\\B\\P001\\S01\\Se02"},
      {"group 0 and other keys are passed over",
       [](host::THostStudy& s) {
         s.AddImage(Image("D:\\Zero\\P001\\1.dcm", 0));
         s.AddImage(Image("D:\\Other\\P001\\1.dcm", 1, "K2"));
         s.AddImage(Image("D:\\Mine\\P001\\1.dcm", 1));
         s.AddImage(Image("", 1));
       },
       "D:\\Mine\\P001\\S01\\Se02"},
      {"nothing matches: the first entry's path",
       [](host::THostStudy& s) {
         s.AddImage(Image("C:\\Z\\q.dcm", 1, "K2"));
         s.AddImage(Image("", 1));
       },
       "C:\\Z"},
      {"nothing matches and the first entry is nil: no folder",
       [](host::THostStudy& s) {
         s.AddNil();
         s.AddImage(Image("", 1));
       },
       ""},
      {"nothing matches and the first entry has no path: no folder",
       [](host::THostStudy& s) { s.AddImage(Image("", 1)); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Build(NewStudy());
    // The selection is made after Build so that it covers the images just added.
    FStudy->SelectAll();
    EXPECT_EQ(FolderOf(FStudy->Count() - 1), c.Folder);
  }
}

// The search has two stages with separate results: the study whose representative has the image's
// key, then a series of that study listing the image. The first can succeed where the second
// fails, as for image 2, which gives study 1 and series -1.
TEST(FindSeriesOfImage, GivesTheSeriesListingTheImageAndThePositionsFound) {
  host::THostStudy s;
  s.AddImage(Image("D:\\a\\1.dcm", 1, "K1"));  // 0
  s.AddImage(Image("D:\\a\\2.dcm", 1, "K1"));  // 1
  s.AddImage(Image("D:\\b\\1.dcm", 2, "K2"));  // 2
  s.AddImage(Image("D:\\c\\1.dcm", 3, "K3"));  // 3: no study
  // Items refer to positions in this selection, not to image indexes. The -1 at position 3 stands
  // for no image and moves image 3 to position 4.
  s.SetSelection({0, 1, 2, -1, 3});
  s.AddStudyItem(0, 0, 2, "D:\\a");  // K1: series 0 and 1
  s.AddStudyItem(2, 2, 1, "D:\\b");  // K2: series 2
  s.AddSeriesItem(0, 1);
  s.AddSeriesItem(1, 1);
  s.AddSeriesItem(3, 0);  // K2's series lists nothing
  // For image 1, K1 leads to study 0. Its series 0 covers position 0 alone, so the search goes on
  // to series 1, which covers position 1. K3 of image 3 matches neither study, so both positions
  // are -1.
  const struct {
    std::int32_t Index;
    std::int32_t Study, Series;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, -1}, {3, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "image " << c.Index);
    // The 7 is neither an expected position nor the -1 for not found, so an output that is left
    // unset shows up.
    std::int32_t studyPos = 7, seriesPos = 7;
    TSeriesItem* found = TDlgExportMain::FindSeriesOfImage(s.Context()->StudyList, s.Context()->SeriesList, s.Images(),
                                                           s.Selection(), c.Index, studyPos, seriesPos);
    EXPECT_EQ(studyPos, c.Study);
    EXPECT_EQ(seriesPos, c.Series);
    EXPECT_EQ(found, c.Series < 0 ? nullptr : s.Series(c.Series));
  }
}

// The selection has two entries and there is one series, so valid selection positions are 0 and 1
// and the valid series position is 0. The message must name the first index outside its list.
TEST(FindSeriesOfImage, PositionsOutsideTheHostsListsRaiseTheListError) {
  const struct {
    const char* Name;
    // Where a count reaches too far, FirstPosition is 1: that entry is image 1, not the image 0
    // asked about, so the search must go on to the bad index. Starting at 0 would find image 0 and
    // end before the error.
    std::int32_t SelPosition, FirstSeries, SeriesCount, FirstPosition, ImageCount;
    const char* Error;
  } cases[] = {
      {"SelPosition beyond the selection", 3, 0, 1, 0, 1, "List index out of bounds (3)"},
      {"a negative SelPosition", -2, 0, 1, 0, 1, "List index out of bounds (-2)"},
      {"FirstSeries beyond the series list", 0, 1, 1, 1, 1, "List index out of bounds (1)"},
      {"SeriesCount reaching beyond it", 0, 0, 2, 1, 1, "List index out of bounds (1)"},
      {"FirstPosition beyond the selection", 0, 0, 1, 2, 1, "List index out of bounds (2)"},
      {"ImageCount reaching beyond it", 0, 0, 1, 1, 2, "List index out of bounds (2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    host::THostStudy s;
    s.AddImage(Image("D:\\a\\1.dcm"));
    s.AddImage(Image("D:\\a\\2.dcm"));
    s.SelectAll();
    s.AddStudyItem(c.SelPosition, c.FirstSeries, c.SeriesCount, "D:\\a");
    s.AddSeriesItem(c.FirstPosition, c.ImageCount);
    std::int32_t studyPos = 0, seriesPos = 0;
    try {
      TDlgExportMain::FindSeriesOfImage(s.Context()->StudyList, s.Context()->SeriesList, s.Images(), s.Selection(), 0,
                                        studyPos, seriesPos);
      // Reached when the call returns normally; without it a missing exception would let the case
      // pass.
      ADD_FAILURE() << "no error";
    } catch (const vcl::EListError& e) {
      EXPECT_EQ(e.Message(), c.Error);
    }
  }
}

}  // namespace
}  // namespace quillon
