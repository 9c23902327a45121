// The JPEG settings button "詳細設定...": the JPEG destination dialog on the
// sample picture, then the per-image JPEG estimate, the needed size, the
// checks of all formats and the JPEG preview, recomputed from the settings as
// the dialog left them (after OK or cancel alike).
#include <memory>
#include <string>

#include "export/DiskSpace.h"
#include "export/DriveReady.h"
#include "export/FmExports.h"
#include "imaging/BitmapUtils.h"
#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Paths.h"

namespace quillon {
namespace {

constexpr std::int32_t FormatJpeg = 2;

// The JPEG dialog of one click, with what the click must put back on every
// way out: the dialog is freed, JpegSetForm emptied and the working folder
// (which the dialog's folder list moves) restored.
class TJpegDialogScope {
 public:
  TJpegDialogScope() : FWorkingFolder(win::GetCurrentDir()) {}
  ~TJpegDialogScope() {
    JpegSetForm = nullptr;
    FDialog.reset();
    if (!FWorkingFolder.empty()) win::SetCurrentDir(FWorkingFolder);
  }
  TJpegDialogScope(const TJpegDialogScope&) = delete;
  TJpegDialogScope& operator=(const TJpegDialogScope&) = delete;

  TJpegSetForm* Open(TJpegInfo& Info) {
    FDialog.reset(vcl::CreateForm<TJpegSetForm>(vcl::Application(), "TJPEGSETFORM", TJpegSettings(Info)));
    JpegSetForm = FDialog.get();
    return FDialog.get();
  }

 private:
  std::string FWorkingFolder;
  std::unique_ptr<TJpegSetForm> FDialog;
};

}  // namespace

std::string UsableJpegDestination(const std::string& Folder) {
  const std::string drive = rtl::ExtractFileDrive(Folder);
  // A network path raises "無効なドライブ" here.
  if (drive.empty() || IsDriveReady(drive[0])) return Folder;
  // The folder part, the text before the last "\", which stays when it
  // follows the drive's ":" (E:\Photos gives E:\).
  return rtl::ExtractFileDir(Folder);
}

void TDlgExportMain::BitBtnJpegParamClick(vcl::TObject* /*Sender*/) {
  {
    TJpegDialogScope scope;
    TJpegSetForm* dlg = scope.Open(FJpegInfo);
    FJpegInfo.JpegDriveName = UsableJpegDestination(FJpegInfo.JpegDriveName);
    dlg->LoadPreviewImage(FSampleBitmap->Canvas(), FSampleBitmap->Canvas(), 512, 512, static_cast<int>(Color()));
    // The dialog is centred on the screen when it is first shown, whatever
    // is set here.
    dlg->SetLeft(Left());
    dlg->SetTop(Top());
    dlg->ShowModal();
  }

  // The estimate from the sample picture as the settings now make it.
  auto picture = std::make_unique<vcl::TBitmap>();
  picture->Assign(FSampleBitmap.get());
  vcl::TJPEGImage jpeg;
  ApplyJpegSettings(picture.get(), &jpeg, FJpegInfo);
  jpeg.SaveToFile(FSizeTempPath);
  FJpegPerImage = TempJpegSize();
  FSameDrive = rtl::ExtractFileDrive(FJpegInfo.JpegDriveName) == rtl::ExtractFileDrive(FTempDrive);
  FJpegNeed = NeededBytes(FormatJpeg, FSelCount);
  StaticTextNeedSize->SetCaption(NeedSizeText(FJpegNeed));
  CheckAllFormats(FormatJpeg, FSelCount);

  // The preview: the decoded sample as it is at the preview size, at its own
  // size in the top-left corner when it is smaller than the preview image,
  // else resampled to the preview size; always on the button-shadow colour.
  const int width = picture->Width(), height = picture->Height();
  if (width != FPreviewSize.xSize || height != FPreviewSize.ySize) {
    if (width < ImgPreview->Width() || height < ImgPreview->Height())
      picture = ResampleBitmap(picture.get(), width, height);
    else
      picture = ResampleBitmap(picture.get(), FPreviewSize.xSize, FPreviewSize.ySize);
  }
  vcl::TBitmap* target = ImgPreview->Picture()->Bitmap();
  // An image without a picture yet draws on one of its own size.
  if (target->Width() == 0 || target->Height() == 0) {
    target->SetPixelFormat(vcl::pf24bit);
    target->SetSize(ImgPreview->Width(), ImgPreview->Height());
  }
  vcl::TCanvas* canvas = target->Canvas();
  canvas->Brush()->SetStyle(vcl::bsSolid);
  canvas->Brush()->SetColor(vcl::clBtnShadow);
  canvas->FillRect(vcl::Rect(0, 0, ImgPreview->Width(), ImgPreview->Height()));
  canvas->Draw(0, 0, picture.get());
}

}  // namespace quillon
