// The canvas of a bitmap: filling, lines, pixels, text and copies.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/vcl/GdiObjects.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

namespace {

using win::BYTE;

// The built-in font: 5 x 7 glyphs of the printable ASCII characters in cells
// of 6 x 8 pixels; bit 4 of a row is the leftmost pixel.
constexpr int kGlyphRows = 7;
// Five glyph columns plus one blank column that separates neighbouring characters.
constexpr int kCellWidth = 6;
// Seven glyph rows plus one blank row below them.
constexpr int kCellHeight = 8;
// Indexed by character code minus 0x20, so the order must follow ASCII without gaps: 'A' is 0x41
// and takes entry 33.
constexpr BYTE kGlyphs[95][kGlyphRows] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  //  
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
};
// Drawn for a byte that has no entry in kGlyphs.
constexpr BYTE kBoxGlyph[kGlyphRows] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// Returns the seven rows of a character, never null, so TextOut needs no check.
const BYTE* Glyph(unsigned char c) {
  // 0x7F is excluded: the last entry, number 94, belongs to 0x7E.
  if (c >= 0x20 && c < 0x7F) return kGlyphs[c - 0x20];
  return kBoxGlyph;
}

// Pixel size of the font's dots for a font height.
int DotSize(const TFont& font) { return std::max(1, std::abs(font.Height()) / kCellHeight); }

}  // namespace

// The drawing methods dereference FBitmap without a check, so the bitmap must not be null and must
// exist for as long as the canvas is drawn on. Brush, pen and font belong to the canvas.
TCanvas::TCanvas(TBitmap* bitmap)
    : FBitmap(bitmap), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()),
      FFont(std::make_unique<TFont>()) {}

TCanvas::~TCanvas() {
  // The handle is the address of a member of FHandle, so it must leave the GDI table before
  // FHandle is freed. A canvas whose handle was never asked for has nothing to unregister.
  if (FHandle) win::GdiUnregister(&FHandle->Dc);
}

// Creates and registers the device context on the first call; later calls return the same handle.
// It points into the heap object held by FHandle and stays valid until the canvas is destroyed.
win::HDC TCanvas::Handle() {
  if (!FHandle) {
    FHandle = std::make_unique<TCanvasDC>();
    FHandle->Dc.Canvas = this;
    win::GdiRegister(&FHandle->Dc, win::TGdiKind::DeviceContext);
  }
  return &FHandle->Dc;
}

// Takes a colour already resolved by ColorToRGB and does not call NotifyChanged; callers do that
// once after their last pixel.
void TCanvas::PutPixel(int x, int y, TColor rgb) {
  TBitmap& b = *FBitmap;
  // Points outside the bitmap are dropped, which lets LineTo run past the edges without clipping
  // first.
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
  BYTE* p = b.ScanLine(y) + static_cast<std::size_t>(x) * b.BytesPerPixel();
  // One byte per pixel means a palette index, so the nearest palette entry is stored instead of
  // the colour itself.
  if (b.BytesPerPixel() == 1) {
    *p = b.NearestIndex(rgb);
    return;
  }
  // Pixels are stored blue, green, red. A fourth byte, where the format has one, keeps its value
  // here.
  p[0] = GetBValue(rgb);
  p[1] = GetGValue(rgb);
  p[2] = GetRValue(rgb);
}

// The common fill under rectangles, thick lines and text. Like PutPixel it wants a resolved colour
// and leaves NotifyChanged to the caller.
void TCanvas::FillRGB(const TRect& rect, TColor rgb) {
  TBitmap& b = *FBitmap;
  // Clipping first keeps the row and column loops inside the pixel memory, so callers may pass
  // rectangles that reach outside the bitmap.
  const TRect r = rect.Intersect(Rect(0, 0, b.Width(), b.Height()));
  if (r.IsEmpty()) return;
  const int bpp = b.BytesPerPixel();
  // The pixel is built once in memory order and then copied bpp bytes at a time. With four bytes
  // per pixel the last one is written as 0.
  BYTE pixel[4] = {GetBValue(rgb), GetGValue(rgb), GetRValue(rgb), 0};
  // The palette search runs once per fill, not once per pixel.
  if (bpp == 1) pixel[0] = b.NearestIndex(rgb);
  for (int y = r.Top; y < r.Bottom; ++y) {
    BYTE* p = b.ScanLine(y) + static_cast<std::size_t>(r.Left) * bpp;
    for (int x = r.Left; x < r.Right; ++x, p += bpp) std::memcpy(p, pixel, static_cast<std::size_t>(bpp));
  }
}

void TCanvas::FillRect(const TRect& rect) {
  // A clear brush paints nothing, so no change is reported either.
  if (FBrush->Style() == bsClear) return;
  FillRGB(rect, ColorToRGB(FBrush->Color()));
  FBitmap->NotifyChanged();
}

// Right and bottom are exclusive. With a pen of width 1, (0, 0, 10, 8) fills columns 1 to 8 and
// rows 1 to 6 with the brush and draws the frame on columns 0 and 9 and rows 0 and 7.
void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  // Corners may come in any order; the inset and strip arithmetic below needs left <= right and
  // top <= bottom.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const TRect whole = Rect(left, top, right, bottom);
  if (FPen->Style() == psClear) {
    // Without a pen there is no frame, so the brush covers the whole rectangle and not just the
    // inside.
    if (FBrush->Style() != bsClear) FillRGB(whole, ColorToRGB(FBrush->Color()));
  } else {
    const int w = FPen->Width();
    const TColor pen = ColorToRGB(FPen->Color());
    // The inside is inset by the pen width on each side, so the brush does not touch the frame
    // area.
    if (FBrush->Style() != bsClear) FillRGB(Rect(left + w, top + w, right - w, bottom - w), ColorToRGB(FBrush->Color()));
    // The frame is four strips laid inside the rectangle. The min and max calls keep a pen wider
    // than the rectangle from painting beyond its opposite edge.
    FillRGB(Rect(left, top, right, std::min(top + w, bottom)), pen);
    FillRGB(Rect(left, std::max(bottom - w, top), right, bottom), pen);
    FillRGB(Rect(left, top, std::min(left + w, right), bottom), pen);
    FillRGB(Rect(std::max(right - w, left), top, right, bottom), pen);
  }
  FBitmap->NotifyChanged();
}

void TCanvas::MoveTo(int x, int y) { FPenPos = Point(x, y); }

// Steps from the pen position to (x, y) with Bresenham's integer method. The end point itself is
// not drawn, so joined segments do not paint their shared point twice. From (0, 0) to (4, 2) the
// points are (0, 0), (1, 1), (2, 1) and (3, 2).
void TCanvas::LineTo(int x, int y) {
  if (FPen->Style() != psClear) {
    const TColor pen = ColorToRGB(FPen->Color());
    const int w = FPen->Width();
    // Places the square pen around the point: width 3 covers one pixel on either side, width 4
    // covers one before and two after.
    const int half = (w - 1) / 2;
    int x0 = FPenPos.X, y0 = FPenPos.Y;
    // dy is kept negative, so one error term serves lines of any slope.
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int stepX = x0 < x ? 1 : -1, stepY = y0 < y ? 1 : -1;
    int err = dx + dy;
    // A line of zero length ends at once and draws nothing.
    while (x0 != x || y0 != y) {
      if (w == 1) {
        PutPixel(x0, y0, pen);
      } else {
        FillRGB(Rect(x0 - half, y0 - half, x0 - half + w, y0 - half + w), pen);
      }
      // The doubled error is saved before either step changes it. Both tests must use this same
      // value, since a diagonal move takes the x and the y step in one pass.
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += stepX;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += stepY;
      }
    }
    FBitmap->NotifyChanged();
  }
  // The position moves even when the pen is clear, so a following LineTo starts from the right
  // place.
  FPenPos = Point(x, y);
}

// Reading outside the bitmap gives clNone instead of failing.
TColor TCanvas::Pixels(int x, int y) const {
  const TBitmap& b = *FBitmap;
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return clNone;
  return b.PixelColor(x, y);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  // PutPixel checks the range too; testing it here also avoids a change notice when nothing is
  // written.
  const TBitmap& b = *FBitmap;
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
  PutPixel(x, y, ColorToRGB(color));
  FBitmap->NotifyChanged();
}

// The font has a fixed pitch and counts bytes, not characters. At font height -16 a dot is 2
// pixels, so "OK" is 2 * 6 * 2 = 24 pixels wide.
int TCanvas::TextWidth(const std::string& text) const {
  return static_cast<int>(text.size()) * kCellWidth * DotSize(*FFont);
}

// One line high whatever the text, because line breaks are not interpreted.
int TCanvas::TextHeight(const std::string& /*text*/) const { return kCellHeight * DotSize(*FFont); }

// Draws the text with (x, y) as the top left corner of the first cell, painting each set glyph bit
// as a square of dot by dot pixels.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  const int dot = DotSize(*FFont);
  // The background goes first, or it would cover the ink. It spans full cells, including the blank
  // column and row; a clear brush leaves the old pixels between the dots.
  if (FBrush->Style() != bsClear) FillRGB(Rect(x, y, x + TextWidth(text), y + TextHeight(text)), ColorToRGB(FBrush->Color()));
  const TColor ink = ColorToRGB(FFont->Color());
  int left = x;
  for (const char ch : text) {
    // Each byte takes one cell, so a two-byte character shows as two glyphs, with boxes for the
    // bytes outside printable ASCII.
    const BYTE* rows = Glyph(static_cast<unsigned char>(ch));
    for (int r = 0; r < kGlyphRows; ++r) {
      for (int c = 0; c < 5; ++c) {
        // Column 0 tests bit 4 and column 4 tests bit 0, matching the bit order of the font table.
        if (rows[r] & (0x10 >> c)) FillRGB(Bounds(left + c * dot, y + r * dot, dot, dot), ink);
      }
    }
    left += kCellWidth * dot;
  }
  // The pen ends just after the last cell, at the top of the line, so a following LineTo continues
  // from there.
  FPenPos = Point(left, y);
  FBitmap->NotifyChanged();
}

// Draws at the graphic's own size; a null or empty graphic is skipped.
void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

// The graphic receives the rectangle as given; scaling and clipping are left to its Draw method.
void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(*this, rect);
}

// Copies src onto dest, scaling by nearest pixel when the sizes differ and converting when the
// formats differ. Destination pixels whose source lies outside the source bitmap stay as they are.
void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
  if (!source) return;
  TBitmap& to = *FBitmap;
  const TBitmap& from = *source->FBitmap;
  const int dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
  // Empty or reversed rectangles copy nothing; this also rules out a division by zero in the
  // scaling below.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Only the loop range is clipped. Source positions are still computed from the unclipped dest,
  // so a partly hidden copy does not shift or change scale.
  const TRect clip = dest.Intersect(Rect(0, 0, to.Width(), to.Height()));
  if (clip.IsEmpty()) return;

  // A copy within one bitmap reads from a snapshot of it.
  TBitmap snapshot;
  const TBitmap* in = &from;
  if (&from == &to) {
    // Without the snapshot, overlapping areas would read pixels this copy has already overwritten.
    snapshot.Assign(&from);
    in = &snapshot;
  }
  // Palette indices can be copied as they stand only when both palettes are equal; otherwise each
  // pixel goes through its colour.
  const bool sameFormat = in->BytesPerPixel() == to.BytesPerPixel() &&
                          (to.BytesPerPixel() != 1 || in->Palette() == to.Palette());
  const int bpp = to.BytesPerPixel();
  if (sameFormat && sw == dw && sh == dh) {
    // Unscaled: one run of bytes per row, within both pictures.
    const int dx = src.Left - dest.Left, dy = src.Top - dest.Top;
    // The source column is x + dx, so x must lie between -dx and the source width minus dx. With
    // src.Left -2 and dest.Left 5, dx is -7 and copying starts at column 7, which reads source
    // column 0.
    const int left = std::max(clip.Left, -dx), right = std::min(clip.Right, in->Width() - dx);
    const int top = std::max(clip.Top, -dy), bottom = std::min(clip.Bottom, in->Height() - dy);
    // The test of left < right stops a negative run length from turning into a huge size for
    // memcpy.
    for (int y = top; left < right && y < bottom; ++y)
      std::memcpy(to.ScanLine(y) + static_cast<std::size_t>(left) * bpp,
                  in->ScanLine(y + dy) + static_cast<std::size_t>(left + dx) * bpp,
                  static_cast<std::size_t>(right - left) * bpp);
    to.NotifyChanged();
    return;
  }
  // Source columns are the same for each row, so they are computed once.
  std::vector<int> columns(static_cast<std::size_t>(clip.Width()));
  for (int x = clip.Left; x < clip.Right; ++x) {
    // Rounds down to the nearest source pixel: 2 columns stretched to 4 give offsets 0, 0, 1, 1.
    // The product is taken in long long so that large sizes do not overflow int.
    columns[static_cast<std::size_t>(x - clip.Left)] =
        src.Left + static_cast<int>(static_cast<long long>(x - dest.Left) * sw / dw);
  }
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    const int sy = src.Top + static_cast<int>(static_cast<long long>(y - dest.Top) * sh / dh);
    // src is not clipped beforehand, so rows and columns outside the source are skipped here and
    // below.
    if (sy < 0 || sy >= in->Height()) continue;
    const BYTE* srow = in->ScanLine(sy);
    BYTE* drow = to.ScanLine(y);
    for (int x = clip.Left; x < clip.Right; ++x) {
      const int sx = columns[static_cast<std::size_t>(x - clip.Left)];
      if (sx < 0 || sx >= in->Width()) continue;
      BYTE* d = drow + static_cast<std::size_t>(x) * bpp;
      if (sameFormat) {
        std::memcpy(d, srow + static_cast<std::size_t>(sx) * bpp, static_cast<std::size_t>(bpp));
      } else {
        // Going through the colour handles palette to true colour, the reverse, and two different
        // palettes.
        const TColor c = in->PixelColor(sx, sy);
        if (bpp == 1) {
          *d = to.NearestIndex(c);
        } else {
          d[0] = GetBValue(c);
          d[1] = GetGValue(c);
          d[2] = GetRValue(c);
        }
      }
    }
  }
  to.NotifyChanged();
}

}  // namespace vcl
