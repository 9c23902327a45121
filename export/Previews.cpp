// The format previews: the preview image of the first exportable image as it
// will look in the chosen format, drawn into the picture of ImgPreview.
#include "export/Previews.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "export/FmExports.h"
#include "imaging/BitmapUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/Memory.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// The header of the grey device-independent bitmap with its colour table:
// entry i is grey i.
struct TGreyBitmapInfo {
  win::BITMAPINFOHEADER Header;
  win::RGBQUAD Colors[256];
};

// The handles of one transfer, freed in the order the system wants: the
// memory device context first (it lets go of the bitmap), then the bitmap.
struct TTransferHandles {
  win::HDC Memory = nullptr;
  win::HBITMAP Grey = nullptr;
  ~TTransferHandles() {
    if (Memory != nullptr) win::DeleteDC(Memory);
    if (Grey != nullptr) win::DeleteObject(Grey);
  }
};

constexpr std::int32_t FormatDicom = 0, FormatBitmap = 1, FormatJpeg = 2;

// The pixel buffer of a DICOM preview: a block of fixed global memory, locked
// for its address, unlocked and freed on every way out.
class TPixelBlock {
 public:
  TPixelBlock() = default;
  TPixelBlock(const TPixelBlock&) = delete;
  TPixelBlock& operator=(const TPixelBlock&) = delete;
  ~TPixelBlock() {
    if (FPixels != nullptr) win::GlobalUnlock(FBlock);
    if (FBlock != nullptr) win::GlobalFree(FBlock);
  }
  // Columns x Rows values; false when the system refuses the block (a
  // negative or an unrepresentable size is refused as well).
  bool Allocate(std::int32_t Columns, std::int32_t Rows) {
    if (Columns < 0 || Rows < 0) return false;
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(Columns)} * static_cast<std::uint32_t>(Rows) * 2;
    if (bytes > SIZE_MAX) return false;
    FBlock = win::GlobalAlloc(win::GMEM_FIXED, static_cast<std::size_t>(bytes));
    return FBlock != nullptr;
  }
  bool Lock() {
    FPixels = static_cast<std::int16_t*>(win::GlobalLock(FBlock));
    return FPixels != nullptr;
  }
  std::int16_t* Pixels() const { return FPixels; }

 private:
  win::HGLOBAL FBlock = nullptr;
  std::int16_t* FPixels = nullptr;
};

// A working picture of 24 bits per pixel and the given size.
std::unique_ptr<vcl::TBitmap> WorkingPicture(std::int32_t Columns, std::int32_t Rows) {
  auto picture = std::make_unique<vcl::TBitmap>();
  picture->SetPixelFormat(vcl::pf24bit);
  picture->SetSize(Columns, Rows);
  return picture;
}

// Draws a working picture into the preview: as it is when it has the preview
// size, else resampled to that size, each axis on its own.
void PresentPicture(vcl::TBitmap& Picture, vcl::TBitmap& Target, const TPreviewSize& Size) {
  if (Picture.Width() == Size.xSize && Picture.Height() == Size.ySize) {
    Target.Canvas()->Draw(0, 0, &Picture);
    return;
  }
  const std::unique_ptr<vcl::TBitmap> resampled = ResampleBitmap(&Picture, Size.xSize, Size.ySize);
  Target.SetWidth(Size.xSize);
  Target.SetHeight(Size.ySize);
  Target.Canvas()->Draw(0, 0, resampled.get());
}

template <class T>
win::LPARAM AddressOf(T& Record) {
  return reinterpret_cast<win::LPARAM>(&Record);
}

}  // namespace

void WindowLut(std::int32_t Level, std::int32_t Width, TWindowLut& Lut) {
  // The lower edge: x is a whole number or a half, and n is x rounded down.
  const double x = Level - Width * 0.5;
  const auto n = static_cast<std::int64_t>(x >= 0 ? std::trunc(x) : std::trunc(x - 0.5));
  const std::int64_t top = n + Width;
  for (std::size_t i = 0; i < WindowLutSize; ++i) {
    const std::int64_t v = static_cast<std::int64_t>(i) + WindowLutLow;
    if (v <= n)
      Lut[i] = 0;
    else if (Width >= 1 && v <= top)
      Lut[i] = static_cast<std::uint8_t>(std::trunc(static_cast<double>(v - n) * 255 / Width + 0.5));
    else
      Lut[i] = 255;
  }
}

void PreviewWindowPair(const THeaderBlock& Header, std::int32_t& Level, std::int32_t& Width) {
  if (ChooseWindowPair(Header, Level, Width)) return;
  Level = Header.WindowLevelB;
  Width = Header.WindowWidthB;
}

std::size_t GreyRowBytes(std::int32_t Columns) { return win::DibRowBytes(Columns, 8); }

void GreyPixels(const std::int16_t* Pixels, std::int32_t Columns, std::int32_t Rows, const TWindowLut& Lut,
                std::uint8_t* Bits) {
  if (Columns <= 0 || Rows <= 0) return;
  const std::size_t columns = static_cast<std::size_t>(Columns);
  const std::size_t rowBytes = GreyRowBytes(Columns);
  for (std::int32_t y = 0; y < Rows; ++y) {
    const std::int16_t* in = Pixels + static_cast<std::size_t>(y) * columns;
    std::uint8_t* out = Bits + static_cast<std::size_t>(y) * rowBytes;
    for (std::size_t x = 0; x < columns; ++x) out[x] = LutGrey(Lut, in[x]);
    std::memset(out + columns, 0, rowBytes - columns);
  }
}

void DrawGreyBits(vcl::TBitmap& Picture, const std::uint8_t* Bits, std::int32_t Columns, std::int32_t Rows) {
  auto info = std::make_unique<TGreyBitmapInfo>();
  info->Header = win::BITMAPINFOHEADER{};
  info->Header.biSize = sizeof(win::BITMAPINFOHEADER);
  info->Header.biWidth = Columns;
  info->Header.biHeight = -Rows;  // the first stored row is the top row
  info->Header.biPlanes = 1;
  info->Header.biBitCount = 8;
  info->Header.biCompression = win::BI_RGB;
  for (int i = 0; i < 256; ++i) {
    const auto grey = static_cast<win::BYTE>(i);
    info->Colors[i] = win::RGBQUAD{grey, grey, grey, 0};
  }
  const auto* bitmapInfo = reinterpret_cast<const win::BITMAPINFO*>(info.get());

  vcl::TCanvas* canvas = Picture.Canvas();
  const win::HDC dc = canvas->Handle();
  TTransferHandles handles;
  handles.Grey = win::CreateDIBitmap(dc, &info->Header, win::CBM_INIT, Bits, bitmapInfo, win::DIB_RGB_COLORS);
  if (handles.Grey == nullptr) rtl::RaiseLastOSError();
  handles.Memory = win::CreateCompatibleDC(dc);
  if (handles.Memory == nullptr) rtl::RaiseLastOSError();
  if (win::SelectObject(handles.Memory, handles.Grey) == nullptr) rtl::RaiseLastOSError();
  if (!win::BitBlt(dc, 0, 0, Picture.Width(), Picture.Height(), handles.Memory, 0, 0, win::SRCCOPY))
    rtl::RaiseLastOSError();
}

void TDlgExportMain::ShowPreview(std::int32_t Kind, vcl::TBitmap* Target) {
  if (FSelCount == 0) return;
  const TImageRecord* image = RecordAt(FPreviewIndex);
  std::int32_t level = 0, width = 0;
  PreviewWindowPair(image->WorkHeader, level, width);
  Target->SetPixelFormat(vcl::pf24bit);
  Target->SetWidth(FPreviewSize.xSize);
  Target->SetHeight(FPreviewSize.ySize);
  switch (Kind) {
    case FormatDicom:
      PreviewDicomLut(FPreviewIndex, image->Columns, image->Rows, level, width, Target, FPreviewSize);
      break;
    case FormatBitmap: PreviewBitmap(FPreviewIndex, image->Columns, image->Rows, Target, FPreviewSize); break;
    case FormatJpeg: {
      // The texts of the JPEG dialog's name preview come from the preview image.
      FillNamePartTexts(FJpegInfo, image->WorkHeader);
      vcl::TJPEGImage jpeg;
      RenderJpegPreview(FPreviewIndex, image->Columns, image->Rows, Target, &jpeg, FPreviewSize);
      break;
    }
    default: break;
  }
}

void TDlgExportMain::PreviewDicomLut(std::int32_t Index, std::int32_t Columns, std::int32_t Rows, std::int32_t Level,
                                     std::int32_t Width, vcl::TBitmap* Target, const TPreviewSize& Size) {
  TPixelBlock block;
  if (!block.Allocate(Columns, Rows)) {
    vcl::ShowMessage(LoadResString(SGlobalAllocError));
    return;
  }
  if (!block.Lock()) {
    vcl::ShowMessage(LoadResString(SGlobalLockError));
    return;
  }
  const std::unique_ptr<vcl::TBitmap> picture = WorkingPicture(Columns, Rows);

  // The host puts the raw pixels into the block and draws the annotations
  // alone, on the background colour, onto the picture.
  FillRenderRequest(FRenderReq, true, Index, picture->Canvas(), block.Pixels());
  SendToHost(WM_EXP_RENDER_IMAGE, 0, AddressOf(FRenderReq));
  BurnOverlay(block.Pixels(), picture.get(), Columns, Rows);

  TWindowLut lut;
  WindowLut(Level, Width, lut);
  std::vector<std::uint8_t> grey(GreyRowBytes(Columns) * static_cast<std::size_t>(Rows));
  GreyPixels(block.Pixels(), Columns, Rows, lut, grey.data());
  DrawGreyBits(*picture, grey.data(), Columns, Rows);
  PresentPicture(*picture, *Target, Size);
}

void TDlgExportMain::PreviewBitmap(std::int32_t Index, std::int32_t Columns, std::int32_t Rows, vcl::TBitmap* Target,
                                   const TPreviewSize& Size) {
  const std::unique_ptr<vcl::TBitmap> picture = WorkingPicture(Columns, Rows);
  FillRenderRequest(FRenderReq, false, Index, picture->Canvas(), nullptr);
  SendToHost(WM_EXP_RENDER_IMAGE, 0, AddressOf(FRenderReq));
  PresentPicture(*picture, *Target, Size);
}

void TDlgExportMain::RenderJpegPreview(std::int32_t Index, std::int32_t Columns, std::int32_t Rows,
                                       vcl::TBitmap* Target, vcl::TJPEGImage* Jpeg, const TPreviewSize& Size) {
  const std::unique_ptr<vcl::TBitmap> picture = WorkingPicture(Columns, Rows);
  FillRenderRequest(FRenderReq, false, Index, picture->Canvas(), nullptr);
  SendToHost(WM_EXP_RENDER_IMAGE, 0, AddressOf(FRenderReq));

  // The sample picture of the JPEG settings, once per dialog: the host's
  // rendering in its top-left corner, cut at the sample's size. While the
  // host's first record is nil every JPEG preview fills it again.
  if (FSampleImage == nullptr && FSampleBitmap) {
    FSampleImage = FImages->Image(0);
    FSampleBitmap->Canvas()->Draw(0, 0, picture.get());
  }

  // Compressed into the temporary JPEG file and decoded as the export will be.
  ApplyJpegSettings(picture.get(), Jpeg, FJpegInfo);

  const int width = picture->Width(), height = picture->Height();
  vcl::TCanvas* canvas = Target->Canvas();
  if (width == Size.xSize && height == Size.ySize) {
    canvas->Draw(0, 0, picture.get());
  } else if (width >= ImgPreview->Width() && height >= ImgPreview->Height()) {
    const std::unique_ptr<vcl::TBitmap> resampled = ResampleBitmap(picture.get(), Size.xSize, Size.ySize);
    canvas->Draw(0, 0, resampled.get());
  } else {
    // Smaller than the preview: at its own size in the top-left corner, on
    // the colour of the scroll box around the preview.
    canvas->Brush()->SetStyle(vcl::bsSolid);
    canvas->Brush()->SetColor(vcl::clBtnShadow);
    canvas->FillRect(vcl::Rect(0, 0, Target->Width(), Target->Height()));
    const std::unique_ptr<vcl::TBitmap> own = ResampleBitmap(picture.get(), width, height);
    canvas->Draw(0, 0, own.get());
  }
}

}  // namespace quillon
