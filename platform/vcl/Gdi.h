#pragma once
// The few device-independent-bitmap calls of the system's graphics interface,
// over the class library's bitmaps: a canvas's Handle() is a device context;
// CreateDIBitmap makes a bitmap from device-independent pixel data; a memory
// device context holds one selected bitmap; BitBlt copies between them.
//
// Device-independent pixel data: rows padded to a multiple of four bytes,
// stored bottom-up unless biHeight is negative (then the first row is the top).
// Supported: BI_RGB with 8 bits per pixel (colour table of biClrUsed entries,
// 256 when 0), 24 bits (blue, green, red) or 32 bits (blue, green, red, unused).
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace win {

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
using HGDIOBJ = void*;

constexpr DWORD BI_RGB = 0;
constexpr DWORD CBM_INIT = 4;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD SRCCOPY = 0x00CC0020;

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM"
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
  friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // the colour table continues past the end
};

// Bytes of one stored row of a device-independent bitmap, in 64 bits, so
// that no width and bit count wrap it; 0 for a width that is not positive.
constexpr std::uint64_t DibRowBytes(LONG width, WORD bitCount) {
  return width <= 0 ? 0 : ((static_cast<std::uint64_t>(width) * bitCount + 31u) / 32u) * 4u;
}

// A 24-bit bitmap of the header's size; with CBM_INIT its pixels are read from
// bits as described by info. nullptr with ERROR_INVALID_PARAMETER (87) for a
// format that is not supported or a bad size (one whose pixels no buffer of
// the process could hold among them), ERROR_NOT_ENOUGH_MEMORY (8) when the
// memory is refused. dc may be nullptr (the screen).
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// A memory device context holding a 1 x 1 stock bitmap until another is selected.
HDC CreateCompatibleDC(HDC dc);
// Selects a bitmap into a memory device context; returns the one it replaces,
// nullptr on failure. A canvas's own device context accepts no selection.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Copies a rectangle (SRCCOPY only), clipped to both pictures.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL DeleteDC(HDC dc);            // memory device contexts only
BOOL DeleteObject(HGDIOBJ object);  // fails while the bitmap is selected
// Live objects made by the calls above (tests prove nothing leaks).
unsigned GdiObjectsInUse();

}  // namespace win
