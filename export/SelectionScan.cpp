// The selection scan: which selected images are exported, the per-image size
// estimates, and the storage folder of the selection with the check that its
// groups lie on one drive.
#include <cstring>
#include <string>

#include "export/FmExports.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// The image index at a position of a selection. A position outside the
// selection raises the list-index error, as for any host list.
std::int32_t SelectionAt(const TSelectionList* Selection, std::int64_t Position) {
  if (Selection == nullptr || Selection->Indices == nullptr || Position < 0 || Position >= Selection->Count)
    throw vcl::EListError::IndexOutOfBounds(static_cast<int>(Position));
  return Selection->Indices[Position];
}

// The record at an image index; nil for a nil item. An index outside the
// list raises the list-index error.
TImageRecord* ImageAt(const THostList* Images, std::int32_t Index) {
  if (Images == nullptr) throw vcl::EListError::IndexOutOfBounds(Index);
  return Images->Image(Index);
}

// The image that stands at a position of a selection: nil for a negative
// entry (no image) or a nil item.
TImageRecord* ImageAtPosition(const THostList* Images, const TSelectionList* Selection, std::int64_t Position) {
  const std::int32_t index = SelectionAt(Selection, Position);
  return index < 0 ? nullptr : ImageAt(Images, index);
}

std::int32_t ListCount(const THostList* List) { return List != nullptr ? List->Count() : 0; }

// The whole 64-byte grouping keys, zero bytes and what follows them included.
bool SameKeyField(const TImageRecord& A, const TImageRecord& B) {
  return std::memcmp(A.MainHeader.GroupKey, B.MainHeader.GroupKey, sizeof A.MainHeader.GroupKey) == 0;
}

// The product of 32-bit signed arithmetic, which wraps as the host's
// estimates always have.
std::int32_t Wrap32(std::int64_t Value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value)); }

}  // namespace

bool IsAnalysisImage(const TImageRecord& Image) {
  const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(HostText(Image.FilePath)));
  return ext == LoadResString(SBmpExt) || ext == LoadResString(SJpgExt);
}

std::int32_t TDlgExportMain::CollectSelection(THostList* Images, THostContext* /*Context*/, TSelectionList* Selection,
                                              THostContext* FolderContext, TSelectionList* FolderSelection) {
  FSelCount = 0;
  FAnalysisCount = 0;
  FDicomPerImage = 0;
  FBmpPerImage = 0;
  FStorePath.clear();
  std::string currentKey;
  std::string currentLocation;
  std::int32_t lastGroup = 0;

  // The host leaves an image out when it answers non-zero.
  auto hostLeavesOut = [this](std::int32_t Index) {
    return win::SendMessageA(FHostWnd, WM_EXP_CHECK_IMAGE, 0, static_cast<win::LPARAM>(Index)) != 0;
  };

  try {
    const std::int32_t count = Selection != nullptr ? Selection->Count : 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t index = SelectionAt(Selection, i);
      if (index < 0) continue;
      const TImageRecord* image = ImageAt(Images, index);
      if (image == nullptr || image->Exportable == 0) continue;
      if (IsAnalysisImage(*image)) {
        ++FAnalysisCount;
        continue;
      }

      // The estimates come from the first image that the host keeps here.
      if (FDicomPerImage == 0 || FBmpPerImage == 0) {
        if (image->Status < 1 && hostLeavesOut(index)) continue;
        const std::int64_t p = std::int64_t{image->MainHeader.MatrixSize1} * image->MainHeader.MatrixSize2;
        FDicomPerImage = Wrap32(Wrap32(p) * std::int64_t{2} + 8192);
        FBmpPerImage = Wrap32(Wrap32(p) * std::int64_t{3} + 5120);
      }

      // A new group number: the host is asked again, and a new key gets its location.
      if (image->GroupNumber != lastGroup) {
        lastGroup = image->GroupNumber;
        if (image->Status < 1 && hostLeavesOut(index)) continue;
        const std::string key = HostText(image->MainHeader.GroupKey);
        if (key != currentKey) {
          currentKey = key;
          GetGroupFolder(Images, FolderContext, currentLocation, currentKey, FolderSelection);
          if (currentLocation.empty()) currentLocation = HostText(image->FilePath);
        }
      }

      if (FStorePath.empty()) {
        FStorePath = currentLocation;
        FMixedDrives = false;
      } else if (rtl::ExtractFileDrive(FStorePath) != rtl::ExtractFileDrive(currentLocation) && !FMixedDrives) {
        vcl::MessageDlg(LoadResString(SMixedDrives), vcl::mtWarning, vcl::mbOK, 0);
        FMixedDrives = true;
      }

      if (FPreviewIndex == -1) FPreviewIndex = index;
      ++FSelCount;

      // The preview image's JPEG rendering fills the sample picture and
      // leaves the temporary JPEG file, whose size is the JPEG estimate.
      if (index == FPreviewIndex) {
        vcl::TJPEGImage jpeg;
        RenderJpegPreview(FPreviewIndex, image->Columns, image->Rows, ImgPreview->Picture()->Bitmap(), &jpeg,
                          FPreviewSize);
        FJpegPerImage = TempJpegSize();
      }
    }

    if (FStorePath.empty() && FPreviewIndex != -1) FStorePath = GetImageFolder(FPreviewIndex);
  } catch (...) {
    StaticTextSelCount->SetCaption(rtl::IntToStr(FSelCount));
    throw;
  }
  StaticTextSelCount->SetCaption(rtl::IntToStr(FSelCount));
  return FSelCount;
}

void TDlgExportMain::GetGroupFolder(THostList* Images, THostContext* FolderContext, std::string& Folder,
                                    const std::string& Key, TSelectionList* FolderSelection) {
  Folder.clear();
  // The changes of folder along the study items of the group.
  int changes = 0;
  std::string last;
  THostList* studies = FolderContext != nullptr ? FolderContext->StudyList : nullptr;
  for (std::int32_t s = 0; s < ListCount(studies); ++s) {
    const TStudyItem* study = studies->Item<TStudyItem>(s);
    if (study == nullptr) continue;
    const TImageRecord* image = ImageAtPosition(Images, FolderSelection, study->SelPosition);
    if (image == nullptr || HostText(image->MainHeader.GroupKey) != Key) continue;
    const std::string folder = HostText(study->StudyFolder);
    if (folder != last) {
      last = folder;
      ++changes;
    }
  }
  if (changes <= 1) return;

  // The group spans folders: its images lie in the host's image-data area.
  if (FImageDataArea.empty()) {
    vcl::TRegistry registry(win::KEY_READ);
    registry.SetRootKey(win::HKEY_LOCAL_MACHINE);
    if (registry.OpenKeyReadOnly(LoadResString(SRegMakerKey))) {
      try {
        if (registry.ValueExists(LoadResString(SRegImageDataArea)))
          FImageDataArea = registry.ReadString(LoadResString(SRegImageDataArea));
      } catch (const vcl::ERegistryException&) {
        // A value that is no text reads as none.
      }
    }
  }
  Folder = FImageDataArea;
}

TSeriesItem* TDlgExportMain::FindSeriesOfImage(THostList* StudyList, THostList* SeriesList, THostList* Images,
                                               TSelectionList* Selection, std::int32_t Index, std::int32_t& StudyPos,
                                               std::int32_t& SeriesPos) {
  StudyPos = -1;
  SeriesPos = -1;
  const TImageRecord* image = ImageAt(Images, Index);
  if (image == nullptr) return nullptr;
  const TStudyItem* study = nullptr;
  for (std::int32_t s = 0; s < ListCount(StudyList) && study == nullptr; ++s) {
    const TStudyItem* item = StudyList->Item<TStudyItem>(s);
    if (item == nullptr) continue;
    const TImageRecord* representative = ImageAtPosition(Images, Selection, item->SelPosition);
    if (representative != nullptr && SameKeyField(*representative, *image)) {
      StudyPos = s;
      study = item;
    }
  }
  if (study == nullptr) return nullptr;

  const std::int64_t firstSeries = study->FirstSeries;
  for (std::int64_t s = firstSeries; s < firstSeries + study->SeriesCount; ++s) {
    if (SeriesList == nullptr || s < 0 || s >= SeriesList->Count())
      throw vcl::EListError::IndexOutOfBounds(static_cast<int>(s));
    TSeriesItem* series = SeriesList->Item<TSeriesItem>(static_cast<std::int32_t>(s));
    if (series == nullptr) continue;
    const std::int64_t firstPosition = series->FirstPosition;
    for (std::int64_t p = firstPosition; p < firstPosition + series->ImageCount; ++p) {
      if (SelectionAt(Selection, p) == Index) {
        SeriesPos = static_cast<std::int32_t>(s);
        return series;
      }
    }
  }
  return nullptr;
}

std::string TDlgExportMain::GetImageFolder(std::int32_t Index) {
  const TImageRecord* image = ImageAt(FImages, Index);
  if (image == nullptr) return std::string();
  std::int32_t studyPos = 0, seriesPos = 0;
  // Whether the series is found or not, the image's own path is the base.
  FindSeriesOfImage(FHostContext != nullptr ? FHostContext->StudyList : nullptr,
                    FHostContext != nullptr ? FHostContext->SeriesList : nullptr, FImages, FSelection, Index, studyPos,
                    seriesPos);
  std::string base = HostText(image->FilePath);

  if (base.empty()) {
    // The first image with a path of the latest group, up to the image's
    // own, that has the image's key.
    std::int32_t best = 0, pick = 0;
    for (std::int32_t i = 0; i < FImages->Count(); ++i) {
      const TImageRecord* r = FImages->Image(i);
      if (r == nullptr || r->GroupNumber == best || r->FilePath[0] == '\0' || r->GroupNumber > image->GroupNumber ||
          !SameKeyField(*r, *image))
        continue;
      best = r->GroupNumber;
      pick = i;
    }
    // Nothing matched: the first entry's path, and no folder when it has none.
    const TImageRecord* picked = FImages->Count() > 0 ? FImages->Image(pick) : nullptr;
    base = picked != nullptr ? HostText(picked->FilePath) : std::string();
  }

  const std::string patient = HostText(image->WorkHeader.PatientNumber);
  const int at = patient.empty() ? 0 : rtl::Pos(patient, base);
  if (at == 0) return rtl::ExtractFileDir(base);
  // The host's layout: root, patient, study, series.
  std::string folder = base.substr(0, static_cast<std::size_t>(at - 1)) + rtl::TrimRight(patient);
  const std::string studyNo = HostText(image->WorkHeader.StudyNumber);
  if (!studyNo.empty()) folder += "\\" + rtl::TrimRight(studyNo);
  const std::string seriesNo = HostText(image->WorkHeader.SeriesNumber);
  if (!seriesNo.empty()) folder += "\\" + rtl::TrimRight(seriesNo);
  return folder;
}

}  // namespace quillon
