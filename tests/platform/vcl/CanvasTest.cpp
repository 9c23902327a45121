/*
 * Draws on small bitmaps in memory and compares the resulting pixels, without a window or screen.
 * Blank supplies a filled bitmap, and Map turns one into lines of text so that an expected picture
 * can be read in the test itself. Pen, brush, font and pen position belong to the canvas and stay
 * in force between calls, so each test sets them before it draws. The last test covers the font
 * alone, with its unit conversion and change reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Graphics.h"

namespace {

using vcl::TBitmap;
using vcl::TColor;

// The format is set before the size, and the fill then replaces the white that new pixels have. It
// leaves the brush at colour c, so a test that draws in another colour must set the brush again.
std::unique_ptr<TBitmap> Blank(int w, int h, vcl::TPixelFormat f = vcl::pf24bit, TColor c = vcl::clBlack) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(f);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(c);
  b->Canvas()->FillRect(vcl::Rect(0, 0, w, h));
  return b;
}

// The picture as text, one character per pixel: '.' for the background colour, '#' otherwise.
std::string Map(const TBitmap& b, TColor background) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) s += b.PixelColor(x, y) == background ? '.' : '#';
    // The line break after each row makes the text show the width as well: a 4x3 bitmap gives
    // three lines of four characters.
    s += '\n';
  }
  return s;
}

TEST(Colors, NamedAndSystemColoursResolveInOnePlace) {
  struct TCase {
    TColor Color;
    TColor Rgb;
  };
  // Values are written with blue in the high byte, so clBlue is 0xFF0000. System colours resolve
  // to fixed values, and a plain colour such as 0x123456 passes through unchanged.
  const TCase cases[] = {
      {vcl::clBlue, 0xFF0000},      {vcl::clYellow, 0x00FFFF},  {vcl::clFuchsia, 0xFF00FF},
      {vcl::clBtnShadow, 0x808080}, {vcl::clBtnFace, 0xC0C0C0}, {vcl::clWindow, 0xFFFFFF},
      {vcl::clWindowText, 0x000000}, {0x123456, 0x123456},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(vcl::ColorToRGB(cases[i].Color), cases[i].Rgb) << "case " << i << " colour " << std::hex << cases[i].Color;
  }
  // A canvas paints the resolved colour.
  auto b = Blank(2, 2, vcl::pf24bit, vcl::clBtnShadow);
  EXPECT_EQ(b->Canvas()->Pixels(1, 1), 0x808080);
}

TEST(Canvas, FillRectIsClippedAndPixelsOutsideReadNone) {
  auto b = Blank(4, 3);
  b->Canvas()->Brush()->SetColor(vcl::clWhite);
  // The right and bottom edges are exclusive. Clipped to the 4x3 bitmap, the rectangle covers
  // columns 0 and 1 of rows 1 and 2.
  b->Canvas()->FillRect(vcl::Rect(-5, 1, 2, 99));
  EXPECT_EQ(Map(*b, vcl::clBlack), "....\n##..\n##..\n");
  EXPECT_EQ(b->Canvas()->Pixels(4, 0), vcl::clNone);
  EXPECT_EQ(b->Canvas()->Pixels(0, -1), vcl::clNone);
  b->Canvas()->SetPixels(-1, 0, vcl::clWhite);  // nothing happens
  b->Canvas()->SetPixels(3, 0, vcl::clYellow);
  EXPECT_EQ(b->Canvas()->Pixels(3, 0), vcl::clYellow);
  // A clear brush makes FillRect paint nothing; otherwise the black pixel at (0, 0) would be
  // overwritten.
  b->Canvas()->Brush()->SetStyle(vcl::bsClear);
  b->Canvas()->FillRect(vcl::Rect(0, 0, 4, 3));
  EXPECT_EQ(b->Canvas()->Pixels(0, 0), vcl::clBlack);
}

TEST(Canvas, RectangleAndLines) {
  auto b = Blank(6, 5);
  vcl::TCanvas* c = b->Canvas();
  c->Pen()->SetColor(vcl::clWhite);
  c->Brush()->SetStyle(vcl::bsClear);
  // The right and bottom edges are exclusive here too, so the outline runs through columns 0 to 4
  // and rows 0 to 3. The clear brush leaves the inside alone.
  c->Rectangle(0, 0, 5, 4);
  EXPECT_EQ(Map(*b, vcl::clBlack), "#####.\n#...#.\n#...#.\n#####.\n......\n");
  auto l = Blank(5, 5);
  l->Canvas()->Pen()->SetColor(vcl::clWhite);
  l->Canvas()->MoveTo(0, 0);
  l->Canvas()->LineTo(4, 4);  // the end point is not drawn
  // This line starts where the last one stopped, so it draws the corner (4, 4) that the first left
  // out. It in turn stops at (4, 1), although the pen moves on to (4, 0).
  l->Canvas()->LineTo(4, 0);
  EXPECT_EQ(Map(*l, vcl::clBlack), "#....\n.#..#\n..#.#\n...##\n....#\n");
  EXPECT_EQ(l->Canvas()->PenPos(), vcl::Point(4, 0));
}

TEST(Canvas, DrawClipsAtEveryEdge) {
  auto src = Blank(3, 3, vcl::pf24bit, vcl::clWhite);
  struct TCase {
    int X, Y;
    const char* Map;
  };
  // At (-2, -1) just the source's column 2 and rows 1 and 2 remain visible, and they land in
  // column 0, rows 0 and 1. The case at 5 lies wholly outside and must draw nothing.
  const TCase cases[] = {
      {-2, -1, "#...\n#...\n....\n"},
      {2, 1, "....\n..##\n..##\n"},
      {5, 0, "....\n....\n....\n"},
      {0, 0, "###.\n###.\n###.\n"},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    auto dest = Blank(4, 3);
    dest->Canvas()->Draw(cases[i].X, cases[i].Y, src.get());
    EXPECT_EQ(Map(*dest, vcl::clBlack), cases[i].Map) << "case " << i << " at " << cases[i].X << "," << cases[i].Y;
  }
}

TEST(Canvas, DrawConvertsBetweenPixelFormats) {
  auto grey = Blank(2, 1, vcl::pf8bit, vcl::clBlack);
  grey->SetPalette({{0, 0, 0, 0}, {50, 60, 70, 0}});
  grey->ScanLine(0)[1] = 1;
  auto dest = Blank(2, 1);
  dest->Canvas()->Draw(0, 0, grey.get());
  // The index is looked up in the source's palette, whose entry {50, 60, 70} is in blue, green,
  // red order.
  EXPECT_EQ(dest->PixelColor(1, 0), 70 | (60 << 8) | (50 << 16));
}

TEST(Canvas, CopyRectCopiesAndScales) {
  auto src = Blank(4, 4);
  src->Canvas()->Brush()->SetColor(vcl::clWhite);
  src->Canvas()->FillRect(vcl::Rect(0, 0, 2, 2));
  auto dest = Blank(4, 4);
  dest->Canvas()->CopyRect(vcl::Rect(2, 2, 4, 4), src->Canvas(), vcl::Rect(0, 0, 2, 2));
  EXPECT_EQ(Map(*dest, vcl::clBlack), "....\n....\n..##\n..##\n");
  auto big = Blank(4, 4);
  big->Canvas()->CopyRect(vcl::Rect(0, 0, 4, 4), src->Canvas(), vcl::Rect(0, 0, 4, 4));
  EXPECT_EQ(Map(*big, vcl::clBlack), "##..\n##..\n....\n....\n");
  // The source is a single white pixel, so stretching it over the 4x4 target must turn the whole
  // picture white.
  big->Canvas()->CopyRect(vcl::Rect(0, 0, 4, 4), src->Canvas(), vcl::Rect(0, 0, 1, 1));
  EXPECT_EQ(Map(*big, vcl::clBlack), "####\n####\n####\n####\n");
  // Within one bitmap.
  auto self = Blank(4, 1);
  self->Canvas()->SetPixels(0, 0, vcl::clWhite);
  // Source and target overlap by two pixels. Copying from left to right in place would carry the
  // white pixel along to the end and give "####"; the source has to be read as it was before the
  // copy.
  self->Canvas()->CopyRect(vcl::Rect(1, 0, 4, 1), self->Canvas(), vcl::Rect(0, 0, 3, 1));
  EXPECT_EQ(Map(*self, vcl::clBlack), "##..\n");
}

TEST(Canvas, TextOutInkStaysInsideTheTextBox) {
  auto b = Blank(80, 20);
  vcl::TCanvas* c = b->Canvas();
  c->Font()->SetColor(vcl::clYellow);
  c->Brush()->SetStyle(vcl::bsClear);
  const std::string text = "Ab 12:|";
  c->TextOut(3, 4, text);
  const int w = c->TextWidth(text), h = c->TextHeight(text);
  // Seven characters at a fixed width of 6 make 42 pixels, the space included.
  EXPECT_EQ(w, 7 * 6);
  EXPECT_EQ(h, 8);
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) {
      const TColor p = b->PixelColor(x, y);
      const bool inside = x >= 3 && x < 3 + w && y >= 4 && y < 4 + h;
      if (p == vcl::clYellow) ++ink;
      if (!inside) {
        EXPECT_EQ(p, vcl::clBlack) << x << "," << y;
      } else {
        // Inside the box a pixel is either font colour or background; blended edge colours would
        // fail.
        EXPECT_TRUE(p == vcl::clBlack || p == vcl::clYellow);
      }
    }
  // Without a minimum amount of ink, a TextOut that drew nothing would pass all the checks above.
  EXPECT_GT(ink, 40);
  // A larger font draws larger dots.
  c->Font()->SetHeight(-16);
  // A height of -16 doubles the 6x8 cell to 12x16.
  EXPECT_EQ(c->TextHeight("x"), 16);
  EXPECT_EQ(c->TextWidth("x"), 12);
}

TEST(Font, SizeAndHeight) {
  vcl::TFont f;
  f.SetHeight(-12);
  // Sizes are in points and heights in pixels at 96 per inch, with the opposite sign: 12 x 72 / 96
  // = 9, and back 12 x 96 / 72 = 16.
  EXPECT_EQ(f.Size(), 9);
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -16);
  int changes = 0;
  f.OnChange = [&](vcl::TObject*) { ++changes; };
  // SetSize(12) has already given this height, so setting it again must not report a change.
  f.SetHeight(-16);
  EXPECT_EQ(changes, 0);
  f.SetName("Arial");
  EXPECT_EQ(changes, 1);
  vcl::TFont g;
  g.Assign(&f);
  EXPECT_EQ(g.Name(), "Arial");
  EXPECT_EQ(g.Height(), -16);
}

}  // namespace
