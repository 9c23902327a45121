// The DICOM and bitmap run through the host. Each tick of ProcTimer performs
// one step of the current export group: the host creates a new image record
// for each entry (step 0), registers the group's new records (1), renders
// each source image into its new record (2) and saves the group (3). A host
// step that fails undoes the group's new records that the host has not saved
// and closes the dialog; the groups saved before stay. After the last group
// the finish sequence ends the run, as it ends the JPEG run.
#include <algorithm>
#include <cstring>
#include <vector>

#include "export/FmExports.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// A zero-filled index list with room for Count values, freed with the object
// on every path.
class TIndexListBlock {
 public:
  explicit TIndexListBlock(std::int32_t Count) : FValues(TImageIndexList::ByteSize(Count) / sizeof(std::int32_t), 0) {}
  TImageIndexList* List() { return reinterpret_cast<TImageIndexList*>(FValues.data()); }
  win::LPARAM Address() { return reinterpret_cast<win::LPARAM>(FValues.data()); }

 private:
  std::vector<std::int32_t> FValues;
};

template <class T>
win::LPARAM AddressOf(T& Record) {
  return reinterpret_cast<win::LPARAM>(&Record);
}

}  // namespace

bool TDlgExportMain::RunEnded() const { return !FGroups || ModalResult() != vcl::mrNone; }

TImageRecord* TDlgExportMain::RecordAt(std::int32_t Index) const {
  if (FImages == nullptr) throw vcl::EListError::IndexOutOfBounds(Index);
  TImageRecord* record = FImages->Image(Index);
  if (record == nullptr) throw vcl::EListError(rtl::Format("List item %d is no image record", Index));
  return record;
}

win::LRESULT TDlgExportMain::SendToHost(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) const {
  return win::SendMessageA(FHostWnd, Msg, WParam, LParam);
}

void TDlgExportMain::FillNewImageRequest(TNewImageRequest& Request, std::int32_t MatrixSize) {
  std::memset(&Request, 0, sizeof Request);
  Request.Field04 = 24;
  Request.IsDicom = RadioBtnDicm->Checked() ? 1 : 0;
  Request.Field0b = 1;
  Request.MatrixSize = MatrixSize;
}

void TDlgExportMain::FillIndexList(TImageIndexList* List) {
  const std::int32_t n = FGroupStart->GroupSize;
  List->Count = n;
  std::int32_t* values = List->Indices();
  for (std::int32_t i = 0; i < n; ++i) {
    values[i] = FCurEntry->NewIndex;
    ++FCurEntry;
  }
}

void TDlgExportMain::FillRenderRequest(TRenderRequest& Request, bool Dicom, TImageRecord* Target) {
  FillRenderRequest(Request, Dicom, FCurEntry->SrcIndex, Target->Bitmap != nullptr ? Target->Bitmap->Canvas() : nullptr,
                    Target->Pixels);
}

void TDlgExportMain::FillRenderRequest(TRenderRequest& Request, bool Dicom, std::int32_t SourceIndex,
                                       vcl::TCanvas* Canvas, std::int16_t* RawBuffer) {
  std::memset(&Request, 0, sizeof Request);
  Request.SourceIndex = SourceIndex;
  Request.Field04 = 1;
  Request.Field08 = 9;
  Request.Field0c = 10;
  Request.Field10 = 10;
  std::fill(std::begin(Request.Field15), std::end(Request.Field15), std::uint8_t{1});
  Request.RenderOption = FHostContext->RenderOption;
  Request.Field1c = 1;
  std::memcpy(Request.RenderSettings, FHostContext->RenderSettings, sizeof Request.RenderSettings);
  if (Dicom) {
    Request.Field1f = 1;
    Request.BackColor = RENDER_DICOM_BACK_COLOR;
    Request.Field20 = 1;
    Request.RawBuffer = RawBuffer;
    // Bytes 1 and 2 of the settings are cleared after the copy, whatever the host's hold.
    Request.RenderSettings[1] = 0;
    Request.RenderSettings[2] = 0;
  }
  Request.Field23 = 1;
  Request.Canvas = Canvas;
}

void TDlgExportMain::ProcTimerTimer(vcl::TObject* /*Sender*/) {
  ProcTimer->SetEnabled(false);
  // A tick that comes after the dialog began to close (inside a box that was
  // open when it did) runs no step.
  if (RunEnded() || FGroupsLeft <= 0) return;
  const bool dicom = RadioBtnDicm->Checked();
  const std::int32_t n = FGroupStart->GroupSize;
  // A step of one entry is done: the next entry, or after the group's last
  // the next step from the group's first.
  auto EntryDone = [&](std::int32_t NextStep) {
    ProgBar->StepBy(1);
    if (++FDoneInGroup == n) {
      FDoneInGroup = 0;
      FStep = NextStep;
      FCurEntry = FGroupStart;
    } else {
      ++FCurEntry;
    }
  };

  switch (FStep) {
    case 0: {  // create, one entry per tick
      TImageRecord* source = RecordAt(FCurEntry->SrcIndex);
      FillNewImageRequest(FNewImageReq, source->MainHeader.MatrixSize1);
      const auto r = static_cast<std::int32_t>(SendToHost(WM_EXP_NEW_IMAGE, NEW_IMAGE_CREATE, AddressOf(FNewImageReq)));
      if (RunEnded()) return;
      FCurEntry->NewIndex = r;
      if (r < 1) {
        RollBack(0, FDoneInGroup, 0);
        return;
      }
      CopyImageHeader(RecordAt(r), source, FDoneInGroup + 1);
      EntryDone(1);
      break;
    }
    case 1: {  // register, the whole group
      TIndexListBlock block(n);
      FillIndexList(block.List());
      const auto r = static_cast<std::int32_t>(SendToHost(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, block.Address()));
      if (RunEnded()) return;
      if (r < block.List()->Count) {
        RollBack(1, n, r);
        return;
      }
      ProgBar->StepBy(n);
      FDoneInGroup = 0;
      FStep = 2;
      FCurEntry = FGroupStart;
      break;
    }
    case 2: {  // render, one entry per tick
      TImageRecord* target = RecordAt(FCurEntry->NewIndex);
      FillRenderRequest(FRenderReq, dicom, target);
      const auto r = static_cast<std::int32_t>(SendToHost(WM_EXP_RENDER_IMAGE, 0, AddressOf(FRenderReq)));
      if (RunEnded()) return;
      if (r < 0) {
        RollBack(2, n, n);
        return;
      }
      // The rendering may have touched the header fields: they get their values again.
      CopyImageHeader(target, RecordAt(FCurEntry->SrcIndex), FDoneInGroup + 1);
      if (dicom) {
        BurnOverlay(target->Pixels, target->Bitmap, target->Columns, target->Rows);
        target->OutputKind = 0;
      } else {
        SetHostText(target->FilePath, LoadResString(SWorkBmpName));
        target->OutputKind = 1;
      }
      EntryDone(3);
      break;
    }
    case 3: {  // save, the whole group
      TIndexListBlock block(n);
      FillIndexList(block.List());
      const auto r = static_cast<std::int32_t>(
          SendToHost(WM_EXP_SAVE_IMAGES, dicom ? SAVE_AS_DICOM : SAVE_AS_BITMAP, block.Address()));
      if (RunEnded()) return;
      if (r < block.List()->Count) {
        RollBack(3, r, r);
        return;
      }
      // The saved images' main headers become their edited headers.
      for (std::int32_t i = 0; i < block.List()->Count; ++i) {
        TImageRecord* saved = RecordAt(block.List()->Index(i));
        saved->MainHeader = saved->WorkHeader;
      }
      ProgBar->StepBy(n);
      FDoneInGroup = 0;
      FStep = 0;
      FGroupStart = FCurEntry;
      if (--FGroupsLeft == 0) {
        FinishExport();
        return;
      }
      break;
    }
    default:
      return;
  }
  ProcTimer->SetEnabled(true);
}

void TDlgExportMain::RollBack(std::int32_t Step, std::int32_t DeleteCount, std::int32_t UnregisterCount) {
  // The group's new records, taken first: the host may close the dialog
  // while it answers, and the rollback goes through its whole ranges anyway.
  std::vector<std::int32_t> newIndex;
  for (std::int32_t pos = 0; pos < FGroupStart->GroupSize; ++pos) newIndex.push_back(FGroupStart[pos].NewIndex);
  const auto n = static_cast<std::int32_t>(newIndex.size());
  // The positions of the group that a range covers: the tail from Count on
  // after a short save, else the head up to Count. A negative count (a save
  // that answered -1) covers the whole group, never an entry before it.
  auto range = [&](std::int32_t Count, std::int32_t& First, std::int32_t& End) {
    const std::int32_t c = std::clamp(Count, 0, n);
    First = Step == 3 ? c : 0;
    End = Step == 3 ? n : c;
  };
  std::int32_t first = 0, end = 0;

  range(UnregisterCount, first, end);
  {
    TIndexListBlock one(1);
    one.List()->Count = 1;
    for (std::int32_t pos = end - 1; pos >= first; --pos) {
      one.List()->Indices()[0] = newIndex[static_cast<std::size_t>(pos)];
      SendToHost(WM_EXP_IMAGE_LIST, IMAGE_LIST_UNREGISTER, one.Address());
    }
  }

  range(DeleteCount, first, end);
  for (std::int32_t pos = end - 1; pos >= first; --pos) {
    const std::int32_t index = newIndex[static_cast<std::size_t>(pos)];
    // A record that the host no longer holds is asked to be deleted all the same.
    const TImageRecord* record = nullptr;
    if (FImages != nullptr && index >= 0 && index < FImages->Count()) record = FImages->Image(index);
    FillNewImageRequest(FNewImageReq, record != nullptr ? record->MainHeader.MatrixSize1 : 0);
    FNewImageReq.DeleteIndex = index;
    SendToHost(WM_EXP_NEW_IMAGE, NEW_IMAGE_DELETE, AddressOf(FNewImageReq));
  }

  AnimateProc->Stop();
  Close();
}

void TDlgExportMain::FinishExport() {
  AnimateProc->Stop();
  LabelProgress->SetCaption(LoadResString(SCaptionSaveDone));
  CancelBtn->SetEnabled(false);
  OKBtn->SetCaption(LoadResString(SCaptionClose));
  FExportFinished = true;
  Close();
}

}  // namespace quillon
