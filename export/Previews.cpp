// The format previews: the preview image of the first exportable image as it
// will look in the chosen format, drawn into the picture of ImgPreview.
#include "export/Previews.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Gdi.h"
#include "platform/vcl/Graphics.h"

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

}  // namespace quillon
