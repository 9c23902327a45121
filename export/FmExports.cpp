// TDlgExportMain: the published table, construction, the settings methods and
// the host objects that ExportProccess hands over.
#include "export/FmExports.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace quillon {

// Ties the export form to its description and to the data it works on. The table publishes
// components and handlers by name, so that the form description can be matched to the members of
// the class. The settings methods are thin forwarders: they hand the form's own records to the
// free functions in the settings namespace, so the form keeps the state and those functions do the
// work. StoreHostObjects fills the host fields that the class's accessors give out; until it has
// run, they are null and the temporary drive is empty.
TDlgExportMain* DlgExportMain = nullptr;

// clang-format off
VCL_PUBLISHED_BEGIN(TDlgExportMain)
  VCL_PUBLISHED_FIELD(PageCtrlExport)
  VCL_PUBLISHED_FIELD(TabSheetSelType)
  VCL_PUBLISHED_FIELD(LabelSelCount)
  VCL_PUBLISHED_FIELD(StaticTextSelCount)
  VCL_PUBLISHED_FIELD(GroupBoxExpType)
  VCL_PUBLISHED_FIELD(Bevel1)
  VCL_PUBLISHED_FIELD(RadioBtnDicm)
  VCL_PUBLISHED_FIELD(RadioBtnBmp)
  VCL_PUBLISHED_FIELD(RadioBtnJpeg)
  VCL_PUBLISHED_FIELD(BitBtnJpegParam)
  VCL_PUBLISHED_FIELD(Bevel2)
  VCL_PUBLISHED_FIELD(HanreiGroupBox)
  VCL_PUBLISHED_FIELD(HanreiUsagePanel)
  VCL_PUBLISHED_FIELD(LabelHanreiUsage)
  VCL_PUBLISHED_FIELD(HanreiNeedPanel)
  VCL_PUBLISHED_FIELD(LabelHanreiNeed)
  VCL_PUBLISHED_FIELD(HanreiFreePanel)
  VCL_PUBLISHED_FIELD(LabelHanreiFree)
  VCL_PUBLISHED_FIELD(LabelHanNeed)
  VCL_PUBLISHED_FIELD(StaticTextNeedSize)
  VCL_PUBLISHED_FIELD(LabelMb)
  VCL_PUBLISHED_FIELD(LabelFreeSize)
  VCL_PUBLISHED_FIELD(DiskPanel)
  VCL_PUBLISHED_FIELD(NeedPanel)
  VCL_PUBLISHED_FIELD(UsagePanel)
  VCL_PUBLISHED_FIELD(DumyDrive)
  VCL_PUBLISHED_FIELD(ScrollBoxPreview)
  VCL_PUBLISHED_FIELD(ImgPreview)
  VCL_PUBLISHED_FIELD(LabelFreeTitle)
  VCL_PUBLISHED_FIELD(StaticTextFreeSize)
  VCL_PUBLISHED_FIELD(LabelTempTitle)
  VCL_PUBLISHED_FIELD(StaticTextTempSize)
  VCL_PUBLISHED_FIELD(LabelJpegTitle)
  VCL_PUBLISHED_FIELD(StaticTextJpegSize)
  VCL_PUBLISHED_FIELD(StaticTextStoreFolder)
  VCL_PUBLISHED_FIELD(StaticTextTempFolder)
  VCL_PUBLISHED_FIELD(wkDiskPanel)
  VCL_PUBLISHED_FIELD(wkNeedPanel)
  VCL_PUBLISHED_FIELD(wkUsagePanel)
  VCL_PUBLISHED_FIELD(MemoErrMsg)
  VCL_PUBLISHED_FIELD(ChartPanel)
  VCL_PUBLISHED_FIELD(DiskChart)
  VCL_PUBLISHED_FIELD(PieSeries1)
  VCL_PUBLISHED_FIELD(TabSheetJqiBmpExec)
  VCL_PUBLISHED_FIELD(LabelProgress)
  VCL_PUBLISHED_FIELD(ProgBar)
  VCL_PUBLISHED_FIELD(AnimateProc)
  VCL_PUBLISHED_FIELD(PanelBottom)
  VCL_PUBLISHED_FIELD(OKBtn)
  VCL_PUBLISHED_FIELD(CancelBtn)
  VCL_PUBLISHED_FIELD(ProcTimer)
  VCL_PUBLISHED_METHOD(FormCreate)
  VCL_PUBLISHED_METHOD(FormShow)
  VCL_PUBLISHED_METHOD(FormCloseQuery)
  VCL_PUBLISHED_METHOD(FormClose)
  VCL_PUBLISHED_METHOD(RadioBtnExpTypeClick)
  VCL_PUBLISHED_METHOD(OKBtnClick)
  VCL_PUBLISHED_METHOD(PageCtrlExportChange)
  VCL_PUBLISHED_METHOD(ProcTimerTimer)
  VCL_PUBLISHED_METHOD(JpegTimerTimer)
  VCL_PUBLISHED_METHOD(BitBtnJpegParamClick)
  VCL_PUBLISHED_METHOD(GroupBoxExpTypeClick)
  VCL_PUBLISHED_METHOD(DiskChartMouseMove)
  VCL_PUBLISHED_METHOD(DiskChartGetLegendText)
VCL_PUBLISHED_END()
// clang-format on

TDlgExportMain::TDlgExportMain(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {}

// Works on FJpegInfo, the same record that JpegInfo() gives out by reference; Mode and the result
// pass through unchanged.
std::int32_t TDlgExportMain::LoadSaveJpegInfo(std::int32_t Mode) { return settings::LoadSaveJpegInfo(FJpegInfo, Mode); }

std::string TDlgExportMain::FileNamePart(std::int32_t Kind, const TJpegInfo& Info) {
  // The namespace qualifier is needed: inside the class the plain name finds this static member,
  // which would then call itself without end.
  return quillon::FileNamePart(Kind, Info);
}

// Uses only FileName; no field of the form is passed on.
void TDlgExportMain::MigrateJpegNameKeys(const std::string& FileName) { settings::MigrateJpegNameKeys(FileName); }

std::int32_t TDlgExportMain::WriteMakeBitmap() { return settings::WriteMakeBitmap(FPreviewSize); }

// Keeps the four host pointers as given, without copying what they point to, so the objects must
// stay alive for as long as the dialog uses them. A second call replaces all the values of the
// first.
void TDlgExportMain::StoreHostObjects(win::HWND HostWnd, THostList* Images, THostContext* Context,
                                      TSelectionList* Selection, const char* TempPath) {
  FHostWnd = HostWnd;
  FImages = Images;
  FHostContext = Context;
  FSelection = Selection;
  // Emptied first, so that a null TempPath leaves no drive from an earlier call.
  FTempDrive.clear();
  // Only the drive part is kept: C:\Temp\a.jpg gives C:, and a path that names no drive gives an
  // empty text. FTempDrive holds its own text, so TempPath need not outlive the call.
  if (TempPath != nullptr) FTempDrive = rtl::ExtractFileDrive(TempPath);
}

}  // namespace quillon
