/*
 * Builds and owns the records that the host exposes through raw pointers: images, study and series
 * items, and the selection. Each object lives in its own heap block held by a unique_ptr, so its
 * address survives growth of the vectors, while parallel void* vectors supply the arrays that the
 * THostList views show. Each change to such a vector must be followed by a sync, because the view
 * holds its data pointer and count. BuildCtStudy fills all of this through the public methods and
 * sets the selection last.
 */
#include "host/Study.h"

#include <algorithm>
#include <cstdio>

#include "host/Phantom.h"
#include "platform/vcl/Graphics.h"

namespace quillon::host {
namespace {

// What the class reference of the host's lists points at.
const char HostListClass[] = "TList";

// Needed after each insertion or removal: push_back may move the array, which would leave FList
// pointing at freed memory. An empty list shows a null array and count 0.
void SyncList(THostList& list, std::vector<void*>& items) {
  list.ClassRef = HostListClass;
  list.FList = items.empty() ? nullptr : items.data();
  list.FCount = static_cast<std::int32_t>(items.size());
}

// Pads with zeros to at least the given digits and never cuts: 7 with 4 digits gives "0007", 12345
// stays "12345".
std::string Padded(int value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", digits, value);
  return text;
}

}  // namespace

// Keeps a record together with the buffers that its raw pointers name, so they are freed as one.
// Pixels must not be resized once Record->Pixels has been taken from it.
struct THostStudy::TStoredImage {
  std::unique_ptr<TImageRecord> Record = std::make_unique<TImageRecord>();  // value-initialised: all zero
  std::vector<std::int16_t> Pixels;
  std::unique_ptr<vcl::TBitmap> Bitmap;
};

THostStudy::THostStudy() : FContext(std::make_unique<THostContext>()) {
  FillRenderSettings(*FContext);
  SyncList(FImageList, FItems);
  SyncList(FStudyList, FStudyItems);
  SyncList(FSeriesList, FSeriesItems);
  // The context points at members of this object, so the study must stay at one address; its
  // deleted copy operations ensure that.
  FContext->StudyList = &FStudyList;
  FContext->SeriesList = &FSeriesList;
  SetSelection({});
}

// Defined here because destroying FStore needs the complete TStoredImage, which the header only
// declares.
THostStudy::~THostStudy() = default;

void THostStudy::SyncImageList() { SyncList(FImageList, FItems); }

// Sizes below 1 become 1. The record is completed before it enters the list, and texts longer than
// their header fields are cut by SetHostText.
std::int32_t THostStudy::AddImage(const TSliceRecipe& recipe) {
  const int columns = std::max(recipe.Columns, 1), rows = std::max(recipe.Rows, 1);
  auto stored = std::make_unique<TStoredImage>();
  TImageRecord& r = *stored->Record;
  stored->Pixels = MakeHeadPhantom(columns, rows, recipe.Slice, recipe.SliceCount);
  r.Pixels = stored->Pixels.data();
  r.Columns = columns;
  r.Rows = rows;
  r.Columns2 = r.Columns3 = columns;
  r.Rows2 = r.Rows3 = rows;
  if (recipe.Bitmap) {
    stored->Bitmap = std::make_unique<vcl::TBitmap>();
    stored->Bitmap->SetPixelFormat(vcl::pf24bit);
    stored->Bitmap->SetSize(columns, rows);
    r.Bitmap = stored->Bitmap.get();
  }
  // Attributes that a new image receives unchanged: a recognisable pattern.
  for (std::size_t i = 0; i < sizeof r.CopiedAttributes; ++i)
    r.CopiedAttributes[i] = static_cast<std::uint8_t>((i * 31 + static_cast<std::size_t>(recipe.Slice)) & 0xFF);
  r.OutputKind = recipe.OutputKind;
  r.Exportable = recipe.Exportable ? 1 : 0;
  r.OneValue1 = r.OneValue2 = 1;
  r.GroupNumber = recipe.GroupNumber;
  SetHostText(r.FilePath, recipe.FilePath);
  r.Status = recipe.Status;
  // Both headers start out identical; display code reads WorkHeader, while the grouping key is
  // documented for MainHeader.
  for (THeaderBlock* h : {&r.MainHeader, &r.WorkHeader}) {
    SetHostText(h->PatientNumber, recipe.PatientNumber);
    SetHostText(h->HeaderVersion, recipe.HeaderVersion);
    SetHostText(h->ImageKind, recipe.ImageKind);
    SetHostText(h->KindSuffix, "O");
    SetHostText(h->StudyNumber, recipe.StudyNumber);
    SetHostText(h->SeriesNumber, recipe.SeriesNumber);
    SetHostText(h->ImageNumber, recipe.ImageNumber);
    h->WindowLevelA = recipe.WindowLevelA;
    h->WindowWidthA = recipe.WindowWidthA;
    h->WindowLevelB = recipe.WindowLevelB;
    h->WindowWidthB = recipe.WindowWidthB;
    h->WindowLevelC = recipe.WindowLevelC;
    h->WindowWidthC = recipe.WindowWidthC;
    // 0 in the recipe stands for the image's own size, after the clamp to at least 1.
    h->MatrixSize1 = recipe.MatrixSize1 != 0 ? recipe.MatrixSize1 : static_cast<std::int16_t>(columns);
    h->MatrixSize2 = recipe.MatrixSize2 != 0 ? recipe.MatrixSize2 : static_cast<std::int16_t>(rows);
    // Four blanks fill the field completely, leaving no zero byte; HostText then returns the whole
    // field.
    SetHostText(h->PreviousImageKind, "    ");
    SetHostText(h->GroupKey, recipe.GroupKey);
    SetHostText(h->ClearedText1, "REMARK");
    SetHostText(h->ClearedText2, "OPERATOR");
  }
  // Moves only the owning pointer, so the pixel and bitmap addresses already stored in the record
  // stay valid.
  FStore.push_back(std::move(stored));
  FItems.push_back(FStore.back()->Record.get());
  SyncImageList();
  return Count() - 1;
}

std::int32_t THostStudy::AddNil() {
  // A null goes into both vectors, because one index must name the same item in each.
  FStore.push_back(nullptr);
  FItems.push_back(nullptr);
  SyncImageList();
  return Count() - 1;
}

std::int32_t THostStudy::CreateRecord(int columns, int rows) {
  // Refuses bad sizes before anything is allocated or listed. The upper limit bounds the pixel
  // buffer at 8192 x 8192 x 2 bytes, or 128 MiB.
  if (columns < 1 || rows < 1 || columns > 8192 || rows > 8192) return -1;
  auto stored = std::make_unique<TStoredImage>();
  stored->Pixels.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  stored->Bitmap = std::make_unique<vcl::TBitmap>();
  stored->Bitmap->SetPixelFormat(vcl::pf24bit);
  stored->Bitmap->SetSize(columns, rows);
  TImageRecord& r = *stored->Record;
  r.Pixels = stored->Pixels.data();
  r.Columns = columns;
  r.Rows = rows;
  r.Bitmap = stored->Bitmap.get();
  FStore.push_back(std::move(stored));
  FItems.push_back(FStore.back()->Record.get());
  SyncImageList();
  return Count() - 1;
}

bool THostStudy::DeleteItem(std::int32_t index) {
  if (index < 0 || index >= Count()) return false;
  // Destroys the record with its pixels and bitmap, so pointers to them obtained earlier end here.
  // Both vectors lose the same index and remain parallel.
  FStore.erase(FStore.begin() + index);
  FItems.erase(FItems.begin() + index);
  SyncImageList();
  return true;
}

TImageRecord* THostStudy::Image(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return static_cast<TImageRecord*>(FItems[static_cast<std::size_t>(index)]);
}

std::int32_t THostStudy::IndexOf(const TImageRecord* record) const {
  // Without this test a null argument would match the first nil item.
  if (record == nullptr) return -1;
  auto it = std::find(FItems.begin(), FItems.end(), static_cast<const void*>(record));
  return it == FItems.end() ? -1 : static_cast<std::int32_t>(it - FItems.begin());
}

// Compares with the address now held in the record's Pixels field, whereas RecordOfBitmap compares
// with the bitmap that the store owns. Nil items are skipped, and a null argument finds nothing.
TImageRecord* THostStudy::RecordOfPixels(const std::int16_t* pixels) const {
  for (const auto& s : FStore)
    if (s && pixels != nullptr && s->Record->Pixels == pixels) return s->Record.get();
  return nullptr;
}

TImageRecord* THostStudy::RecordOfBitmap(const vcl::TBitmap* bitmap) const {
  for (const auto& s : FStore)
    if (s && bitmap != nullptr && s->Bitmap.get() == bitmap) return s->Record.get();
  return nullptr;
}

// Also null for a nil item and for an image whose recipe asked for no bitmap.
vcl::TBitmap* THostStudy::BitmapOf(std::int32_t index) const {
  if (index < 0 || index >= Count() || !FStore[static_cast<std::size_t>(index)]) return nullptr;
  return FStore[static_cast<std::size_t>(index)]->Bitmap.get();
}

// selPosition counts entries of the selection and firstSeries entries of the series list; neither
// is an image index. They are stored unchecked.
void THostStudy::AddStudyItem(std::int32_t selPosition, std::int32_t firstSeries, std::int32_t seriesCount,
                              const std::string& studyFolder) {
  auto item = std::make_unique<TStudyItem>();
  item->SelPosition = selPosition;
  item->FirstSeries = firstSeries;
  item->SeriesCount = seriesCount;
  SetHostText(item->StudyFolder, studyFolder);
  FStudies.push_back(std::move(item));
  FStudyItems.push_back(FStudies.back().get());
  SyncList(FStudyList, FStudyItems);
}

void THostStudy::AddSeriesItem(std::int32_t firstPosition, std::int32_t imageCount) {
  auto item = std::make_unique<TSeriesItem>();
  item->FirstPosition = firstPosition;
  item->ImageCount = imageCount;
  FSeries.push_back(std::move(item));
  FSeriesItems.push_back(FSeries.back().get());
  SyncList(FSeriesList, FSeriesItems);
}

// Copies the indexes, so the caller's vector may go away. Each call may move the array, but the
// address that Selection() returns stays the same.
void THostStudy::SetSelection(const std::vector<std::int32_t>& indices) {
  FSelectionIndices = indices;
  FSelection.Count = static_cast<std::int32_t>(FSelectionIndices.size());
  FSelection.Indices = FSelectionIndices.empty() ? nullptr : FSelectionIndices.data();
}

void THostStudy::SelectAll() {
  std::vector<std::int32_t> all(static_cast<std::size_t>(Count()));
  for (std::int32_t i = 0; i < Count(); ++i) all[static_cast<std::size_t>(i)] = i;
  SetSelection(all);
}

void FillRenderSettings(THostContext& context) {
  context.RenderOption = 3;
  // The top bit is set in each byte, so none is zero; the low seven bits count up and repeat after
  // 128 bytes: 0x80, 0x81 .. 0xFF, then 0x80 again.
  for (std::size_t i = 0; i < sizeof context.RenderSettings; ++i)
    context.RenderSettings[i] = static_cast<std::uint8_t>(0x80 | (i & 0x7F));
}

// Appends to whatever the study already holds. Positions in study and series items are taken from
// the growing local selection, which is installed only at the end. With no patients nothing is
// added, and the returned index equals Count() and names no image.
std::int32_t BuildCtStudy(THostStudy& study, const TStudyOptions& options) {
  // Starts from the present selection, so entries made by an earlier call keep their positions.
  std::vector<std::int32_t> selection = study.SelectionIndices();
  if (options.LeadingNilItem) selection.push_back(study.AddNil());
  // Taken after the nil item: in an empty study with LeadingNilItem the result is 1, and so is the
  // first study's position.
  const std::int32_t first = study.Count();
  int group = 0;
  for (int p = 1; p <= options.Patients; ++p) {
    const std::string patient = "P" + Padded(p, 4);
    for (int s = 1; s <= options.StudiesPerPatient; ++s) {
      // Joins patient and study into one number: patient 2, study 3 gives "S0203".
      const std::string studyNo = "S" + Padded(p * 100 + s, 4);
      const std::string studyFolder = options.DataRoot + "\\" + patient + "\\" + studyNo;
      const std::int32_t studyPosition = static_cast<std::int32_t>(selection.size());
      // Read before this study's series are added, so it is the index that the first of them will
      // get.
      const std::int32_t firstSeries = study.Context()->SeriesList->Count();
      for (int se = 1; se <= options.SeriesPerStudy; ++se) {
        // Runs on across studies and patients, unlike the series number, which restarts at 1 in
        // each study.
        ++group;
        const std::string seriesNo = std::to_string(se);
        const std::string folder = studyFolder + "\\" + seriesNo;
        const std::string key = "1.2.392.200036." + std::to_string(p) + "." + std::to_string(s) + "." + seriesNo;
        const std::int32_t seriesPosition = static_cast<std::int32_t>(selection.size());
        const bool last = p == options.Patients && s == options.StudiesPerPatient && se == options.SeriesPerStudy;
        const int images = options.SlicesPerSeries + (last ? options.AnalysisImages : 0);
        for (int i = 1; i <= images; ++i) {
          TSliceRecipe recipe;
          recipe.Columns = options.Columns;
          recipe.Rows = options.Rows;
          // Appended analysis images repeat the last slice: with 3 slices per series, images 3, 4
          // and 5 all use slice 2.
          recipe.Slice = std::min(i, options.SlicesPerSeries) - 1;
          recipe.SliceCount = options.SlicesPerSeries;
          recipe.PatientNumber = patient;
          recipe.StudyNumber = studyNo;
          recipe.SeriesNumber = seriesNo;
          recipe.ImageNumber = std::to_string(i);
          recipe.GroupKey = key;
          recipe.GroupNumber = group;
          recipe.Status = options.Status;
          if (options.MixedWindows && i % 2 == 1) {
            recipe.WindowLevelC = 50;
            recipe.WindowWidthC = 350;
          }
          const bool analysis = i > options.SlicesPerSeries;
          // Analysis images alternate, bitmap first: after 3 slices, image 4 is ".bmp" and image 5
          // is ".jpg".
          const char* ext = analysis ? ((i - options.SlicesPerSeries) % 2 == 1 ? ".bmp" : ".jpg") : ".dcm";
          recipe.FilePath = folder + "\\IMG" + Padded(i, 4) + ext;
          selection.push_back(study.AddImage(recipe));
        }
        // The count includes the analysis images, so the item spans every selection entry added
        // for this series.
        study.AddSeriesItem(seriesPosition, images);
      }
      study.AddStudyItem(studyPosition, firstSeries, options.SeriesPerStudy, studyFolder);
    }
  }
  study.SetSelection(selection);
  return first;
}

}  // namespace quillon::host
