// The run button and the start of a run. OKBtn's caption is the run's state:
// "実行" starts, "停止" pauses between two ticks, "再開" resumes where the run
// stood, "閉じる" closes. The start selects the images to export once more,
// asking the host about each, and arranges them in groups: runs of
// consecutive images with equal, non-empty grouping keys.
#include <string>

#include "export/DriveReady.h"
#include "export/FmExports.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {
void TDlgExportMain::OKBtnClick(vcl::TObject* /*Sender*/) {
  const std::string caption = OKBtn->Caption();
  if (caption == LoadResString(SCaptionRun)) {
    // A destination on a drive that is not ready is a missing folder too: the
    // folder test reports it, and the drive's own text is not shown.
    auto destinationExists = [this] {
      TCriticalErrorsOff quiet;
      return rtl::DirectoryExists(FJpegInfo.JpegDriveName);
    };
    if (RadioBtnJpeg->Checked() && !destinationExists()) {
      vcl::MessageDlg(rtl::Format(LoadResString(SDestinationMissing), FJpegInfo.JpegDriveName), vcl::mtWarning,
                      vcl::mbOK, 0);
      return;
    }
    PageCtrlExport->SetActivePage(TabSheetJqiBmpExec);
    PageCtrlExportChange(this);
    OKBtn->SetCaption(LoadResString(SCaptionStop));
  } else if (caption == LoadResString(SCaptionStop)) {
    ProcTimer->SetEnabled(false);
    AnimateProc->Stop();
    OKBtn->SetCaption(LoadResString(SCaptionResume));
  } else if (caption == LoadResString(SCaptionResume)) {
    OKBtn->SetCaption(LoadResString(SCaptionStop));
    AnimateProc->SetActive(true);
    ProcTimer->SetEnabled(true);
  } else if (caption == LoadResString(SCaptionClose)) {
    Close();
  }
}

void TDlgExportMain::PageCtrlExportChange(vcl::TObject* /*Sender*/) {
  if (PageCtrlExport->ActivePage() != TabSheetJqiBmpExec || FGroups || FSelCount == 0) return;
  if (RadioBtnDicm->Checked() || RadioBtnBmp->Checked())
    ProcTimer->SetOnTimer([this](vcl::TObject* Sender) { ProcTimerTimer(Sender); });
  else if (RadioBtnJpeg->Checked())
    ProcTimer->SetOnTimer([this](vcl::TObject* Sender) { JpegTimerTimer(Sender); });
  else
    return;

  FGroups = std::make_unique<TExportEntry[]>(static_cast<std::size_t>(FSelCount));
  TExportEntry* const end = FGroups.get() + FSelCount;
  ProgBar->SetMax(4 * FSelCount);
  ProgBar->SetPosition(0);

  FGroupsLeft = 0;
  std::string key;
  TExportEntry* next = FGroups.get();
  TExportEntry* group = FGroups.get();
  const std::int32_t count = FSelection != nullptr && FSelection->Indices != nullptr ? FSelection->Count : 0;
  // The array holds the images that the scan counted; should the host keep
  // more now, those beyond are not exported (and not asked about).
  for (std::int32_t i = 0; i < count && next != end; ++i) {
    const std::int32_t index = FSelection->Indices[i];
    if (index < 0) continue;
    const TImageRecord* image = FImages->Image(index);
    if (image == nullptr || image->Exportable == 0 || IsAnalysisImage(*image)) continue;
    if (image->Status < 7) {
      const win::LRESULT leaveOut = SendToHost(WM_EXP_CHECK_IMAGE, 1, static_cast<win::LPARAM>(index));
      if (RunEnded()) return;  // the host closed the dialog
      if (leaveOut != 0) continue;
    }
    const std::string k = HostText(image->MainHeader.GroupKey);
    if (key.empty() || k != key) {
      key = k;
      group = next;
      ++FGroupsLeft;
    }
    next->SrcIndex = index;
    ++group->GroupSize;
    ++next;
  }

  // The host left out every image: nothing to run.
  if (FGroupsLeft == 0) {
    vcl::MessageDlg(LoadResString(SSelectImagesToSave), vcl::mtWarning, vcl::mbOK, 0);
    Close();
    return;
  }
  FCurEntry = FGroupStart = FGroups.get();
  FStep = 0;
  FDoneInGroup = 0;
  AnimateProc->SetActive(true);
  ProcTimer->SetEnabled(true);
}

}  // namespace quillon
