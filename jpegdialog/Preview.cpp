// The JPEG destination dialog's creation and closing, the picture with its
// overlay, the compressed preview with its decoding options, the quality and
// start-number edits, and the OK, Cancel and File/Close commands.
#include <cstring>
#include <string>

#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// A number edit's text as its change handler takes it: nothing to do for an
// empty text or a number outside the edit's bounds; a text that is no number
// raises the run-time library's conversion error.
bool ValidNumber(const vcl::TSpinEdit& Edit) {
  const std::string& text = Edit.Text();
  if (text.empty()) return false;
  const int n = rtl::StrToInt(text);
  return n >= Edit.MinValue() && n <= Edit.MaxValue();
}

void FilterNumericKey(char& Key) {
  if (TJpegSetForm::IsNumericKey(Key)) return;
  Key = 0;
  win::MessageBeep(0);
}

}  // namespace

void TJpegSetForm::FormCreate(vcl::TObject* /*Sender*/) {
  FSourceBitmap = std::make_unique<vcl::TBitmap>();
  FJpegImage = std::make_unique<vcl::TJPEGImage>();
  ComboBoxScale->SetItemIndex(0);
  ComboBoxPixelFormat->SetItemIndex(0);
  ComboBoxColorSpace->SetItemIndex(0);

  // The preview file: the system's temporary folder and the file name, in
  // 255 characters before the terminating zero. A path that does not fit is
  // reported once and leaves the path empty: the dialog then works without
  // a preview.
  FTempJpegPath.fill('\0');
  const std::string& name = LoadResString(SPreviewTempJpegName);
  const win::DWORD length = win::GetTempPathA(255, FTempJpegPath.data());
  if (length == 0 || length + name.size() > 255) {
    FTempJpegPath.fill('\0');
    std::string folder(static_cast<std::size_t>(length) + 1, '\0');
    const win::DWORD copied = win::GetTempPathA(static_cast<win::DWORD>(folder.size()), folder.data());
    folder.resize(copied < folder.size() ? copied : 0);
    try {
      throw vcl::EFCreateError(vcl::FileCreateErrorMessage(folder + name, win::ERROR_FILENAME_EXCED_RANGE));
    } catch (const vcl::EFCreateError&) {
      vcl::Application()->HandleException(this);
    }
  } else {
    std::memcpy(FTempJpegPath.data() + length, name.data(), name.size());
  }

  const TJpegInfo& info = FSettings.Info();
  // "0" is out of range and runs the quality handler without effect; the
  // stored quality (within 1 .. 100) then always changes the text, so the
  // handler runs once with a valid value.
  SpinEditCompress->SetText("0");
  SpinEditCompress->SetValue(info.JpegCompress);
  // An index without an item (the old blank part 4) leaves a box without a
  // selection; setting an index runs no handler.
  ComboBoxScale->SetItemIndex(info.JpegScale);
  ComboBoxPixelFormat->SetItemIndex(info.JpegPixelFormat);
  ComboBoxColorSpace->SetItemIndex(info.JpegColorSpace);
  ComboBoxFile1->SetItemIndex(info.JpegFileName1);
  ComboBoxFile2->SetItemIndex(info.JpegFileName2);
  ComboBoxFile3->SetItemIndex(info.JpegFileName3);
  // The handler runs only when the text changes (the edit starts at 1).
  StartNoSpinEdit->SetValue(info.JpegFileNo);
}

void TJpegSetForm::FormClose(vcl::TObject* /*Sender*/, vcl::TCloseAction& /*Action*/) {
  if (FTempJpegPath[0] != '\0' && rtl::FileExists(FTempJpegPath.data())) win::DeleteFileA(FTempJpegPath.data());
  FSourceBitmap.reset();
  FJpegImage.reset();
}

void TJpegSetForm::LoadPreviewImage(vcl::TCanvas* ImageCanvas, vcl::TCanvas* OverlayCanvas, int Width, int Height,
                                    int /*Value*/) {
  FSourceBitmap->SetPixelFormat(vcl::pf24bit);
  FSourceBitmap->SetWidth(Width);
  FSourceBitmap->SetHeight(Height);
  const vcl::TRect area = vcl::Rect(0, 0, Width, Height);
  FSourceBitmap->Canvas()->CopyRect(area, ImageCanvas, area);
  {
    vcl::TBitmap overlay;
    overlay.SetPixelFormat(vcl::pf24bit);
    overlay.SetWidth(Width);
    overlay.SetHeight(Height);
    overlay.Canvas()->CopyRect(area, OverlayCanvas, area);
    // Every overlay pixel that is not pure black replaces the picture's
    // pixel whole; black leaves it.
    const int rowBytes = FSourceBitmap->RowBytes();
    for (int y = 0; y < FSourceBitmap->Height(); ++y) {
      const win::BYTE* from = overlay.ScanLine(y);
      win::BYTE* to = FSourceBitmap->ScanLine(y);
      for (int x = 0; x < rowBytes; x += 3)
        if (from[x] != 0 || from[x + 1] != 0 || from[x + 2] != 0) std::memcpy(to + x, from + x, 3);
    }
    FSourceBitmap->NotifyChanged();
  }
  FJpegImage->Assign(FSourceBitmap.get());
  WritePreview();
  SetJPEGOptions(this);
}

void TJpegSetForm::WritePreview() {
  const std::string path = FTempJpegPath.data();
  bool shown = false;
  if (!path.empty()) {
    try {
      // Compressed afresh at the current quality, as a baseline colour JPEG.
      FJpegImage->Compress();
      FJpegImage->SaveToFile(path);
      ImageJpeg->Picture()->LoadFromFile(path);
      shown = true;
    } catch (const rtl::Exception&) {
      // The messages of the class library's file errors name the file.
      vcl::Application()->HandleException(this);
    }
  }
  // Without a preview the image holds an empty JPEG graphic, which shows
  // nothing and takes the decoding options all the same.
  if (!shown) ImageJpeg->Picture()->TakeGraphic(std::make_unique<vcl::TJPEGImage>());
  ApplyDecodingOptions();
}

void TJpegSetForm::ApplyDecodingOptions() {
  auto* jpeg = dynamic_cast<vcl::TJPEGImage*>(ImageJpeg->Picture()->Graphic());
  if (jpeg == nullptr) return;
  jpeg->SetPixelFormat(ComboBoxPixelFormat->ItemIndex() == 1 ? vcl::jf8Bit : vcl::jf24Bit);
  const int scale = ComboBoxScale->ItemIndex();
  jpeg->SetScale(scale >= 0 && scale <= 3 ? static_cast<vcl::TJPEGScale>(scale) : vcl::jsFullSize);
  jpeg->SetGrayscale(ComboBoxColorSpace->ItemIndex() == 1);
  jpeg->SetProgressiveEncoding(ProgressiveDisplay->Checked());
  jpeg->SetProgressiveDisplay(IncrementalDisplay->Checked());
}

void TJpegSetForm::SetJPEGOptions(vcl::TObject* /*Sender*/) {
  const bool isJpeg = dynamic_cast<vcl::TJPEGImage*>(ImageJpeg->Picture()->Graphic()) != nullptr;
  ApplyDecodingOptions();
  ComboBoxScale->SetEnabled(isJpeg);
  ComboBoxPixelFormat->SetEnabled(isJpeg);
  ComboBoxColorSpace->SetEnabled(isJpeg);
  ImageJpeg->SetIncrementalDisplay(IncrementalDisplay->Checked());
}

void TJpegSetForm::SpinEditCompressPrevChange(vcl::TObject* /*Sender*/) {
  if (!ValidNumber(*SpinEditCompress)) return;
  const int quality = SpinEditCompress->Value();
  FJpegImage->SetCompressionQuality(quality);
  WritePreview();
  BuildFileName(&FSettings.Info());
  LastValidQuality = quality;
}

void TJpegSetForm::StartNoSpinEditChange(vcl::TObject* /*Sender*/) {
  if (!ValidNumber(*StartNoSpinEdit)) return;
  BuildFileName(&FSettings.Info());
  LastValidStartNo = StartNoSpinEdit->Value();
}

bool TJpegSetForm::IsNumericKey(char Key) {
  const auto code = static_cast<unsigned char>(Key);
  return (Key >= '0' && Key <= '9') || (code < 32 && code != 13);
}

void TJpegSetForm::SpinEditCompressKeyPress(vcl::TObject* /*Sender*/, char& Key) { FilterNumericKey(Key); }

void TJpegSetForm::StartNoSpinEditKeyPress(vcl::TObject* /*Sender*/, char& Key) { FilterNumericKey(Key); }

// While the quality edit has the focus the preview keeps its size.
void TJpegSetForm::SpinEditCompressPrevEnter(vcl::TObject* /*Sender*/) { ImageJpeg->SetAutoSize(false); }

void TJpegSetForm::SpinEditCompressPrevExit(vcl::TObject* /*Sender*/) { ImageJpeg->SetAutoSize(true); }

void TJpegSetForm::OKbtnClick(vcl::TObject* /*Sender*/) {
  // Only CheckAndSave ends the dialog with OK.
  SetModalResult(vcl::mrNone);
  CheckAndSave();
}

void TJpegSetForm::OKbtnMouseMove(vcl::TObject* /*Sender*/, vcl::TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  OKbtn->SetCursor(vcl::crHandPoint);
}

void TJpegSetForm::FINISHbtnClick(vcl::TObject* /*Sender*/) {
  SetModalResult(vcl::mrCancel);
  Close();
}

void TJpegSetForm::miFileCloseClick(vcl::TObject* /*Sender*/) { Close(); }

void TJpegSetForm::PageCtrlChange(vcl::TObject* /*Sender*/) {}

}  // namespace quillon
