#pragma once
// The reference host's data: image records, the image list, the context with
// its study and series lists, and selections, all in the host layout that the
// plug-in reads in place. THostStudy owns every record and buffer; the lists
// hold plain pointers into that storage.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/HostInterface.h"

namespace vcl {
class TBitmap;
}

namespace quillon::host {

// A recipe for one synthetic slice: the part of the head phantom it shows and
// what its image record carries. AddImage makes the record from it.
struct TSliceRecipe {
  int Columns = 64;
  int Rows = 64;
  int Slice = 0;       // position of the slice in the phantom
  int SliceCount = 1;  // slices of the phantom
  std::string PatientNumber = "P0001";
  std::string StudyNumber = "S0001";
  std::string SeriesNumber = "1";
  std::string ImageNumber = "1";
  std::string GroupKey;  // grouping key of MainHeader
  std::string FilePath;  // Windows path, e.g. "D:\Data\P0001\S0001\1\IMG0001.dcm"
  std::int32_t Status = 0;
  std::int32_t GroupNumber = 1;
  bool Exportable = true;
  std::uint8_t OutputKind = 0;
  std::string HeaderVersion = "0007";
  std::string ImageKind = "CT  ";
  // Window pairs (level, width): A brain, B bone, C invalid unless set.
  std::int16_t WindowLevelA = 40, WindowWidthA = 80;
  std::int16_t WindowLevelB = 500, WindowWidthB = 2000;
  std::int16_t WindowLevelC = -3000, WindowWidthC = 0;
  // Matrix sizes; 0: the image's Columns and Rows.
  std::int16_t MatrixSize1 = 0, MatrixSize2 = 0;
  bool Bitmap = true;  // give the record a 24-bit bitmap of its size
};

// Options of a synthetic CT study made by BuildCtStudy.
struct TStudyOptions {
  int Patients = 1;
  int StudiesPerPatient = 1;
  int SeriesPerStudy = 1;
  int SlicesPerSeries = 3;
  int Columns = 64;
  int Rows = 64;
  std::string DataRoot = "D:\\Data";  // storage root on a mapped drive
  bool LeadingNilItem = false;        // a nil item at image index 0
  int AnalysisImages = 0;             // ".bmp"/".jpg" images appended to the last series
  std::int32_t Status = 0;            // Status of every image
  // Mixed window pairs: odd slices carry a valid pair C (soft tissue, 50 /
  // 350), which the host shows; the others an invalid one, so pair A shows.
  bool MixedWindows = false;
};

class THostStudy {
 public:
  THostStudy();
  ~THostStudy();
  THostStudy(const THostStudy&) = delete;
  THostStudy& operator=(const THostStudy&) = delete;

  // Appends an image record and returns its index.
  std::int32_t AddImage(const TSliceRecipe& recipe);
  // Appends a nil item and returns its index.
  std::int32_t AddNil();
  // Appends a record of columns x rows with zero pixels and a 24-bit bitmap,
  // everything else zero (what the host makes when the plug-in asks for a new
  // image); -1 when the size is not usable.
  std::int32_t CreateRecord(int columns, int rows);
  // Removes the item at index from the image list (the items after it move
  // down) and frees its record; false when the index names no item.
  bool DeleteItem(std::int32_t index);

  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  // nullptr for a nil item or an index outside the list.
  TImageRecord* Image(std::int32_t index) const;
  // The index of a record of this study, or -1.
  std::int32_t IndexOf(const TImageRecord* record) const;
  // The record whose pixel buffer or bitmap this is, or nullptr.
  TImageRecord* RecordOfPixels(const std::int16_t* pixels) const;
  TImageRecord* RecordOfBitmap(const vcl::TBitmap* bitmap) const;
  vcl::TBitmap* BitmapOf(std::int32_t index) const;

  // Study and series items of the context's lists.
  void AddStudyItem(std::int32_t selPosition, std::int32_t firstSeries, std::int32_t seriesCount,
                    const std::string& studyFolder);
  void AddSeriesItem(std::int32_t firstPosition, std::int32_t imageCount);
  TStudyItem* Study(std::int32_t i) const { return FStudies.at(static_cast<std::size_t>(i)).get(); }
  TSeriesItem* Series(std::int32_t i) const { return FSeries.at(static_cast<std::size_t>(i)).get(); }

  // The selection: image indexes in the user's order (negative entries allowed).
  void SetSelection(const std::vector<std::int32_t>& indices);
  // Selects every item of the image list, nil items included.
  void SelectAll();
  const std::vector<std::int32_t>& SelectionIndices() const { return FSelectionIndices; }

  THostList* Images() { return &FImageList; }
  THostContext* Context() { return FContext.get(); }
  TSelectionList* Selection() { return &FSelection; }

 private:
  struct TStoredImage;
  void SyncImageList();

  std::vector<std::unique_ptr<TStoredImage>> FStore;  // parallel to FItems; nullptr for nil items
  std::vector<void*> FItems;
  THostList FImageList{};
  std::vector<std::unique_ptr<TStudyItem>> FStudies;
  std::vector<void*> FStudyItems;
  THostList FStudyList{};
  std::vector<std::unique_ptr<TSeriesItem>> FSeries;
  std::vector<void*> FSeriesItems;
  THostList FSeriesList{};
  std::unique_ptr<THostContext> FContext;
  std::vector<std::int32_t> FSelectionIndices;
  TSelectionList FSelection{};
};

// Fills a study with synthetic CT slices: per patient, study and series a
// folder DataRoot\<patient>\<study>\<series>, images "IMG0001.dcm" ..., one
// grouping key per series, group numbers per series, headers with numbers and
// window pairs; a study item per study and a series item per series; the
// selection lists every item. Returns the index of the first image.
std::int32_t BuildCtStudy(THostStudy& study, const TStudyOptions& options = {});

// The render settings block of the reference host (bytes 1 and 2 non-zero).
void FillRenderSettings(THostContext& context);

}  // namespace quillon::host
