/*
 * Checks the drawing calls by sending a small grey image with known pixels through a bitmap and a
 * memory context onto a 24-bit canvas, and comparing the result pixel by pixel. The same image
 * builder supplies valid headers, which the other tests then spoil with huge widths, a zero width
 * or another bit count to see the calls refuse them. Each test ends by expecting no GDI objects in
 * use, so a bitmap or context that is created must also be deleted on every path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Errors.h"

namespace {

using namespace win;

// The grey picture of the DICOM preview: 8 bits per pixel, a grey colour
// table of 256 entries, rows padded to four bytes.
struct TGreyDib {
  std::vector<BYTE> Info;  // header and colour table
  std::vector<BYTE> Bits;
  // Points into Info, so the pointer holds only as long as that vector is not resized.
  BITMAPINFO* BitmapInfo() { return reinterpret_cast<BITMAPINFO*>(Info.data()); }
};

TGreyDib MakeGreyDib(int w, int h, bool topDown, BYTE (*grey)(int x, int y)) {
  TGreyDib d;
  d.Info.assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  BITMAPINFOHEADER& hdr = d.BitmapInfo()->bmiHeader;
  hdr.biSize = 40;
  hdr.biWidth = w;
  // A negative height marks an image whose first stored row is the top one.
  hdr.biHeight = topDown ? -h : h;
  hdr.biPlanes = 1;
  hdr.biBitCount = 8;
  hdr.biCompression = BI_RGB;
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(d.Info.data() + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  // Rows are padded to a multiple of four bytes: a width of 5 takes 8 bytes.
  const int row = static_cast<int>(DibRowBytes(w, 8));
  d.Bits.assign(static_cast<std::size_t>(row * h), 0xEE);  // padding bytes must not show
  for (int y = 0; y < h; ++y) {
    // In a bottom-up image of height 3, the top row y = 0 is stored as row 2.
    const int stored = topDown ? y : h - 1 - y;
    for (int x = 0; x < w; ++x) d.Bits[static_cast<std::size_t>(stored * row + x)] = grey(x, y);
  }
  return d;
}

// Gives each pixel of the small images its own value. The largest, at x = 7 and y = 2, is 114, so
// the padding value 0xEE cannot be mistaken for a pixel.
BYTE Pattern(int x, int y) { return static_cast<BYTE>(x * 16 + y); }

TEST(Gdi, GreyDibReachesTheCanvasWithoutShear) {
  for (bool topDown : {true, false}) {
    // These widths all take 8 bytes a row, with 3, 2, 1 and 0 bytes of padding. A copy that
    // ignored the padding would shift each following row.
    for (int w : {5, 6, 7, 8}) {
      SCOPED_TRACE((topDown ? "top-down, width " : "bottom-up, width ") + std::to_string(w));
      const int h = 3;
      TGreyDib dib = MakeGreyDib(w, h, topDown, Pattern);
      vcl::TBitmap picture;
      picture.SetPixelFormat(vcl::pf24bit);
      picture.SetSize(w, h);
      HDC dc = picture.Canvas()->Handle();
      HBITMAP grey = CreateDIBitmap(dc, &dib.BitmapInfo()->bmiHeader, CBM_INIT, dib.Bits.data(), dib.BitmapInfo(),
                                    DIB_RGB_COLORS);
      ASSERT_NE(grey, nullptr);
      HDC memory = CreateCompatibleDC(dc);
      ASSERT_NE(memory, nullptr);
      HGDIOBJ old = SelectObject(memory, grey);
      ASSERT_NE(old, nullptr);
      EXPECT_EQ(BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY), TRUE);
      EXPECT_EQ(DeleteObject(grey), FALSE);  // still selected
      // Even widths restore the old bitmap first and odd widths leave the grey one selected, so
      // both ways of releasing it are covered.
      if (w % 2 == 0) SelectObject(memory, old);  // deleting the context also lets the bitmap go
      EXPECT_EQ(DeleteDC(memory), TRUE);
      EXPECT_EQ(DeleteObject(grey), TRUE);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const BYTE g = Pattern(x, y);
          EXPECT_EQ(picture.PixelColor(x, y), g | (g << 8) | (g << 16)) << x << "," << y;
        }
    }
  }
  EXPECT_EQ(GdiObjectsInUse(), 0u);
}

// Row sizes are 64-bit: no width and bit count wrap them, and an image whose
// rows no buffer of the process could hold is refused before it is read.
TEST(Gdi, DibRowsNeverWrap) {
  // This width times 32 bits is exactly 2 to the power of 32, which would become 0 in 32-bit
  // arithmetic.
  static_assert(DibRowBytes(0x08000000, 32) == 0x20000000ull);
  static_assert(DibRowBytes(0x20000000, 8) == 0x20000000ull);
  static_assert(DibRowBytes(0x0AAAAAAB, 24) == 0x20000004ull);
  // 5 pixels of 24 bits are 15 bytes, padded to 16. Widths of zero or less give no bytes.
  static_assert(DibRowBytes(5, 24) == 16 && DibRowBytes(0, 24) == 0 && DibRowBytes(-4, 8) == 0);
  TGreyDib dib = MakeGreyDib(2, 2, true, Pattern);
  for (const LONG width : {0x7FFFFFFF, 0x40000000}) {
    SCOPED_TRACE(width);
    BITMAPINFOHEADER huge = dib.BitmapInfo()->bmiHeader;
    huge.biWidth = width;
    huge.biHeight = 4;
    // Cleared so that the code read below must come from this call.
    SetLastError(0);
    EXPECT_EQ(CreateDIBitmap(nullptr, &huge, CBM_INIT, dib.Bits.data(), dib.BitmapInfo(), DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(GdiObjectsInUse(), 0u);
}

TEST(Gdi, BadArgumentsFailWithoutEffect) {
  vcl::TBitmap picture;
  picture.SetPixelFormat(vcl::pf24bit);
  picture.SetSize(2, 2);
  HDC dc = picture.Canvas()->Handle();
  TGreyDib dib = MakeGreyDib(2, 2, true, Pattern);
  // A copy is spoiled here, so the header inside dib is still valid for the next case.
  BITMAPINFOHEADER bad = dib.BitmapInfo()->bmiHeader;
  bad.biWidth = 0;
  EXPECT_EQ(CreateDIBitmap(dc, &bad, CBM_INIT, dib.Bits.data(), dib.BitmapInfo(), DIB_RGB_COLORS), nullptr);
  dib.BitmapInfo()->bmiHeader.biBitCount = 4;
  EXPECT_EQ(CreateDIBitmap(dc, &dib.BitmapInfo()->bmiHeader, CBM_INIT, dib.Bits.data(), dib.BitmapInfo(),
                           DIB_RGB_COLORS),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(DeleteDC(dc), FALSE);  // a canvas's own context
  EXPECT_EQ(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, 0x00EE0086), FALSE);
  EXPECT_EQ(GdiObjectsInUse(), 0u);
}

}  // namespace
