// The export dialog's lifecycle: creation, showing and closing, and the
// export call that creates, shows and releases the dialog.
#include <algorithm>
#include <cstring>
#include <string>

#include "export/FmExports.h"
#include "hostapi/DialogCall.h"
#include "forms/FormResources.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// The dialog that the last call released, while it waits to be freed. The
// next call frees it first: the new dialog takes the same component name.
TDlgExportMain* gReleasedDialog = nullptr;

// The format of the checked radio: 1 BITMAP, 2 JPEG, else 0.
std::int32_t CheckedFormat(const vcl::TRadioButton* Bmp, const vcl::TRadioButton* Jpeg) {
  if (Bmp->Checked()) return 1;
  if (Jpeg->Checked()) return 2;
  return 0;
}

}  // namespace

TDlgExportMain::~TDlgExportMain() {
  if (gReleasedDialog == this) gReleasedDialog = nullptr;
}

void TDlgExportMain::FormCreate(vcl::TObject* /*Sender*/) {
  FPreviewIndex = -1;
  TabSheetSelType->SetTabVisible(false);
  TabSheetJqiBmpExec->SetTabVisible(false);
  PageCtrlExport->SetActivePage(TabSheetSelType);
  std::memset(FSizeTempPath, 0, sizeof FSizeTempPath);
  const std::string& tempPath = LoadResString(SSizeTempJpegPath);
  std::memcpy(FSizeTempPath, tempPath.data(), std::min(tempPath.size(), sizeof FSizeTempPath - 1));
  FSampleBitmap = std::make_unique<vcl::TBitmap>();
  FSampleBitmap->SetPixelFormat(vcl::pf24bit);
  FSampleBitmap->SetSize(512, 512);
  FJpegInfo.JpegUserFileName.clear();
}

void TDlgExportMain::FormShow(vcl::TObject* /*Sender*/) {
  if (RadioBtnJpeg->Visible()) {
    // The stored layout leaves room below the radios; close it up.
    const int d = GroupBoxExpType->Height() - Bevel1->Top();
    GroupBoxExpType->SetHeight(125);
    BitBtnJpegParam->SetTop(90);
    Bevel2->SetTop(Bevel2->Top() - d + 16);
    HanreiGroupBox->SetTop(HanreiGroupBox->Top() - d + 32);
  }
  OKBtn->SetCaption(LoadResString(FSelCount != 0 ? SCaptionRun : SCaptionClose));
  ImgPreview->SetWidth(FPreviewSize.xSize);
  ImgPreview->SetHeight(FPreviewSize.ySize);
  if (CheckedFormat(RadioBtnBmp, RadioBtnJpeg) == 2) {
    BitBtnJpegParam->SetEnabled(true);
    SelectJpegDestination();
  }
}

void TDlgExportMain::FormCloseQuery(vcl::TObject* /*Sender*/, bool& /*CanClose*/) {}

void TDlgExportMain::FormClose(vcl::TObject* /*Sender*/, vcl::TCloseAction& /*Action*/) {
  // No tick may run once the dialog has closed.
  ProcTimer->SetEnabled(false);
  AnimateProc->Stop();
  FNameSearch.Reset();
  const std::string& tempPath = LoadResString(SSizeTempJpegPath);
  if (rtl::FileExists(tempPath)) win::DeleteFileA(tempPath.c_str());
  FSampleBitmap.reset();
  FGroups.reset();
  FCurEntry = FGroupStart = nullptr;
  settings::WriteExportType(CheckedFormat(RadioBtnBmp, RadioBtnJpeg));
}

bool ExportProccess(win::HWND HostWnd, THostList* Images, THostContext* Context, TSelectionList* Selection,
                    const char* TempPath, THostContext* FolderContext, TSelectionList* FolderSelection) noexcept {
  return RunDialogCall(
      gReleasedDialog,
      [&](vcl::TApplication* app, TDlgExportMain*& dlg) {
        // The host's application window owns the dialog while it runs.
        if (Context != nullptr && Context->AppWindow != nullptr) app->SetHandle(Context->AppWindow);
        forms::RegisterFormResources();
        dlg = vcl::CreateForm<TDlgExportMain>(app, "TDLGEXPORTMAIN");
        DlgExportMain = dlg;

        dlg->MigrateJpegNameKeys(LoadResString(SIniFolder) + LoadResString(SIniFileName));
        dlg->StoreHostObjects(HostWnd, Images, Context, Selection, TempPath);
        dlg->WriteMakeBitmap();
        dlg->LoadSaveJpegInfo(0);
        // The last format, as read: 0 DICOM, 1 BITMAP, 2 JPEG; other values select none.
        std::int32_t initialFormat = settings::ReadExportType();
        const std::int32_t count = dlg->CollectSelection(Images, Context, Selection, FolderContext, FolderSelection);
        if (count == 0) {
          // Nothing to export: the dialog is never shown.
          vcl::MessageDlg(LoadResString(dlg->FAnalysisCount != 0 ? SAnalysisImagesNotSaved : SSelectImagesToSave),
                          vcl::mtWarning, vcl::mbOK, 0);
          return false;
        }
        // DICOM and BITMAP cannot take images of several drives.
        if (dlg->FMixedDrives) initialFormat = 2;
        dlg->CheckAllFormats(initialFormat, count);
        dlg->ShowModal();
        return dlg->ExportFinished();
      },
      [&](vcl::TApplication* app) {
        // The owner window goes back before the dialog is released.
        if (Context != nullptr && Context->AppWindow != nullptr) app->SetHandle(nullptr);
      });
}

}  // namespace quillon
