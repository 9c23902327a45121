#pragma once
// The pieces of the DICOM preview that need nothing of the dialog: the window
// pair of the preview image, the window table that maps a 16-bit pixel value
// to its grey, and the grey picture's way onto a 24-bit bitmap through a
// device-independent bitmap of 8 bits per pixel.
#include <array>
#include <cstddef>
#include <cstdint>

#include "hostapi/HostInterface.h"

namespace vcl {
class TBitmap;
}

namespace quillon {

// The window table: entry i is the grey (0 .. 255) of the pixel value
// i + WindowLutLow, so the table covers the values -4096 .. 4095.
constexpr std::int32_t WindowLutLow = -4096;
constexpr std::size_t WindowLutSize = 8192;
using TWindowLut = std::array<std::uint8_t, WindowLutSize>;

// Fills Lut for the window of level Level and width Width. With n the lower
// edge (Level - Width / 2 rounded down), a value v gets 0 up to n, the ramp
// Trunc((v - n) x 255 / Width + 0.5) above n up to n + Width, and 255 above
// that; with a width below 1 every value above n gets 255. A window that
// reaches beyond the table is cut at its ends.
void WindowLut(std::int32_t Level, std::int32_t Width, TWindowLut& Lut);

// The grey of a pixel value: its table entry; a value outside -4096 .. 4095
// takes the first entry, the grey of -4096.
inline std::uint8_t LutGrey(const TWindowLut& Lut, std::int32_t Value) {
  const auto i = static_cast<std::uint32_t>(Value - WindowLutLow);
  return i < WindowLutSize ? Lut[i] : Lut[0];
}

// The window pair of a preview image from its header: pair C when its level
// lies in -2000 .. 4000 and its width in 1 .. 6000, else pair A by the same
// test, else pair B as stored.
void PreviewWindowPair(const THeaderBlock& Header, std::int32_t& Level, std::int32_t& Width);

// Bytes of one row of the grey device-independent bitmap: Columns, padded to
// a multiple of four.
std::size_t GreyRowBytes(std::int32_t Columns);

// Maps Rows x Columns pixel values (row after row, top row first) to grey
// through Lut, into Bits: Rows rows of GreyRowBytes(Columns) bytes, top row
// first; the padding bytes are 0.
void GreyPixels(const std::int16_t* Pixels, std::int32_t Columns, std::int32_t Rows, const TWindowLut& Lut,
                std::uint8_t* Bits);

// Draws the grey picture Bits (as GreyPixels leaves it) over the top-left
// Columns x Rows pixels of Picture: a device-independent bitmap of 8 bits per
// pixel with a grey colour table, made against Picture's canvas, selected
// into a memory device context and copied onto the canvas. Every pixel drawn
// becomes (grey, grey, grey). A step that the system refuses raises its
// error (rtl::EOSError), after the handles made so far have been freed.
void DrawGreyBits(vcl::TBitmap& Picture, const std::uint8_t* Bits, std::int32_t Columns, std::int32_t Rows);

}  // namespace quillon
