/*
 * Draws an image record onto a canvas in separate layers: a grey picture or a plain colour first,
 * then the annotations over it. The grey path picks a window from the record's WorkHeader and maps
 * each sampled pixel value through it. The layers share nothing but the canvas, whose brush, pen
 * and font they leave changed, so each sets what it needs before drawing.
 */
#include "host/Render.h"

#include <algorithm>

namespace quillon::host {

void DisplayWindow(const THeaderBlock& header, int& level, int& width) {
  std::int32_t l = 0, w = 0;
  if (!ChooseWindowPair(header, l, w)) {
    l = 40;
    w = 80;
  }
  level = l;
  width = w;
}

// Maps the window linearly to 0 .. 255 and clamps the rest. With level 40 and width 80, low is 0:
// value 40 gives 127.5, rounded to 128, while -1000 gives 0 and 80 gives 255.
std::uint8_t WindowGrey(int value, int level, int width) {
  // Keeps the division below away from zero.
  width = std::max(width, 1);
  const double low = level - width / 2.0;
  const double grey = (value - low) * 255.0 / width;
  return static_cast<std::uint8_t>(std::clamp(grey + 0.5, 0.0, 255.0));
}

void DrawGreyPicture(const TImageRecord& image, vcl::TCanvas& canvas) {
  vcl::TBitmap* bitmap = canvas.Bitmap();
  if (bitmap == nullptr || bitmap->Empty() || image.Pixels == nullptr || image.Columns < 1 || image.Rows < 1) return;
  int level = 0, width = 0;
  DisplayWindow(image.WorkHeader, level, width);
  const int w = bitmap->Width(), h = bitmap->Height();
  // 0 sends an 8-bit bitmap, like any with fewer than 3 bytes per pixel, through SetPixels instead
  // of direct scan line writes.
  const int bpp = bitmap->PixelFormat() == vcl::pf8bit ? 0 : bitmap->BytesPerPixel();
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * image.Rows / h);
    const std::int16_t* row = image.Pixels + static_cast<std::size_t>(sy) * image.Columns;
    win::BYTE* line = bpp >= 3 ? bitmap->ScanLine(y) : nullptr;
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * image.Columns / w);
      const std::uint8_t g = WindowGrey(row[sx], level, width);
      if (line != nullptr) {
        // Equal bytes make the channel order irrelevant; a fourth byte is left alone.
        line[x * bpp] = line[x * bpp + 1] = line[x * bpp + 2] = g;
      } else {
        canvas.SetPixels(x, y, static_cast<vcl::TColor>(g | (g << 8) | (g << 16)));
      }
    }
  }
  bitmap->NotifyChanged();
}

void FillCanvas(vcl::TCanvas& canvas, vcl::TColor color) {
  vcl::TBitmap* bitmap = canvas.Bitmap();
  if (bitmap == nullptr) return;
  canvas.Brush()->SetStyle(vcl::bsSolid);
  canvas.Brush()->SetColor(color);
  canvas.FillRect(vcl::TRect{0, 0, bitmap->Width(), bitmap->Height()});
}

void DrawAnnotations(const TImageRecord& image, vcl::TCanvas& canvas) {
  vcl::TBitmap* bitmap = canvas.Bitmap();
  if (bitmap == nullptr || bitmap->Empty()) return;
  const int w = bitmap->Width(), h = bitmap->Height();
  // One sixteenth of the height within limits: 128 lines give 8, 1024 give 32.
  const int fontHeight = std::clamp(h / 16, 8, 32);
  canvas.Brush()->SetStyle(vcl::bsClear);
  canvas.Font()->SetHeight(fontHeight);
  // Identification in the top corners.
  canvas.Font()->SetColor(ANNOTATION_TEXT);
  canvas.TextOut(2, 2, HostText(image.WorkHeader.PatientNumber));
  canvas.Font()->SetColor(vcl::clWhite);
  canvas.TextOut(2, 4 + fontHeight, "IM " + HostText(image.WorkHeader.ImageNumber));
  // A cross mark in the middle.
  const int cx = w / 2, cy = h / 2, arm = std::max(2, w / 12);
  canvas.Pen()->SetStyle(vcl::psSolid);
  canvas.Pen()->SetWidth(1);
  canvas.Pen()->SetColor(ANNOTATION_MARK);
  canvas.MoveTo(cx - arm, cy);
  // LineTo leaves out its end point, hence the extra 1 that makes both arms equally long.
  canvas.LineTo(cx + arm + 1, cy);
  canvas.MoveTo(cx, cy - arm);
  canvas.LineTo(cx, cy + arm + 1);
  // A frame one pixel inside the border.
  canvas.Pen()->SetColor(ANNOTATION_FRAME);
  canvas.MoveTo(1, 1);
  canvas.LineTo(w - 2, 1);
  canvas.LineTo(w - 2, h - 2);
  canvas.LineTo(1, h - 2);
  canvas.LineTo(1, 1);
  // A black marker and black text at the bottom.
  const int side = std::max(3, w / 16);
  canvas.Brush()->SetStyle(vcl::bsSolid);
  canvas.Brush()->SetColor(ANNOTATION_BLACK);
  // The right and bottom edges are exclusive: at a width of 128, side is 8 and the marker covers
  // columns 116 to 123.
  canvas.FillRect(vcl::TRect{w - 4 - side, h - 4 - side, w - 4, h - 4});
  canvas.Brush()->SetStyle(vcl::bsClear);
  canvas.Font()->SetColor(ANNOTATION_BLACK);
  canvas.TextOut(4, h - 4 - fontHeight, "R");
  bitmap->NotifyChanged();
}

}  // namespace quillon::host
