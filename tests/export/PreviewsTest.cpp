// The pieces of the DICOM preview: the window table, the window pair of the
// preview image and the grey picture's transfer onto a 24-bit bitmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "export/Previews.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

namespace quillon {
namespace {

TEST(WindowLut, MapsEachValueAsTheWindowSays) {
  // A run of equal entries (a single entry when First equals Last).
  struct TRun {
    std::int32_t First, Last, Grey;
  };
  const struct {
    const char* Name;
    std::int32_t Level, Width;
    std::vector<TRun> Runs;
  } cases[] = {
      {"a soft-tissue window",
       40,
       400,
       {{-4096, -160, 0}, {-159, -159, 1}, {40, 40, 128}, {240, 4095, 255}}},
      {"an odd width: the lower edge rounded down", 40, 401, {{-4096, -161, 0}, {-160, -160, 1}, {241, 4095, 255}}},
      {"a positive half edge rounded down", 400, 201, {{-4096, 299, 0}, {300, 300, 1}, {500, 4095, 255}}},
      {"width 1: a step at the level", 0, 1, {{-4096, -1, 0}, {0, 4095, 255}}},
      {"width 0: a step above the level", 100, 0, {{-4096, 100, 0}, {101, 4095, 255}}},
      {"a negative width: a step above the lower edge", 100, -50, {{-4096, 125, 0}, {126, 4095, 255}}},
      {"the ramp cut at the top: no 255", 4000, 6000, {{-4096, 1011, 0}, {1012, 1012, 1}, {4095, 4095, 132}}},
      {"the ramp cut at the bottom: no 0", -2000, 6000, {{-4096, -4096, 38}, {988, 988, 254}, {989, 4095, 255}}},
      {"the ramp cut at both ends", 0, 20000, {{-4096, -4096, 75}, {4095, 4095, 180}}},
      {"the lower edge exactly at -4096", -4046, 100, {{-4096, -4096, 0}, {-4095, -4095, 3}, {-3996, 4095, 255}}},
      {"the upper edge exactly at 4095", 4045, 100, {{-4096, 3995, 0}, {4094, 4094, 252}, {4095, 4095, 255}}},
      {"a window below the table", -6000, 100, {{-4096, 4095, 255}}},
      {"a window above the table", 5000, 100, {{-4096, 4095, 0}}},
      {"the lower edge at 4095", 4095, 0, {{-4096, 4095, 0}}},
      {"the largest header values", 32767, -32768, {{-4096, 4095, 0}}},
      {"the smallest header values", -32768, 32767, {{-4096, 4095, 255}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindowLut lut;
    lut.fill(0xA5);  // a sentinel: every entry must be written
    WindowLut(c.Level, c.Width, lut);
    for (const TRun& run : c.Runs)
      for (std::int32_t v = run.First; v <= run.Last; ++v)
        ASSERT_EQ(lut[static_cast<std::size_t>(v + 4096)], run.Grey) << "value " << v;
    for (std::size_t i = 1; i < lut.size(); ++i) ASSERT_LE(lut[i - 1], lut[i]) << "value " << i - 4096;
  }
}

TEST(WindowLut, BurnedInValuesTakeTheEndsAndValuesOutsideTheFirstEntry) {
  TWindowLut lut;
  WindowLut(40, 400, lut);
  EXPECT_EQ(LutGrey(lut, -4096), 0);
  EXPECT_EQ(LutGrey(lut, 4095), 255);
  EXPECT_EQ(LutGrey(lut, 4096), 0);  // the first entry, not the last
  WindowLut(-2000, 6000, lut);
  for (const std::int32_t v : {-4097, 4096, -32768, 32767}) EXPECT_EQ(LutGrey(lut, v), 38) << v;
}

TEST(PreviewWindowPair, TakesPairCThenPairAWhenInRangeElsePairBAsStored) {
  const struct {
    const char* Name;
    std::int16_t LevelA, WidthA, LevelB, WidthB, LevelC, WidthC;
    std::int32_t Level, Width;
  } cases[] = {
      {"pair C", 50, 350, 500, 2000, 40, 400, 40, 400},
      {"pair C's level too low: pair A", 50, 350, 500, 2000, -2001, 400, 50, 350},
      {"pair C's width 0, pair A's level too high: pair B", 5000, 400, 0, 0, 40, 0, 0, 0},
      {"the ends of the ranges count", 50, 350, 500, 2000, -2000, 1, -2000, 1},
      {"the upper ends count", 50, 350, 500, 2000, 4000, 6000, 4000, 6000},
      {"pair C's level above 4000", 50, 350, 500, 2000, 4001, 400, 50, 350},
      {"pair C's width above 6000", 50, 350, 500, 2000, 40, 6001, 50, 350},
      {"pair B with a negative width", 40, -1, 100, -50, 40, -1, 100, -50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeaderBlock header{};
    header.WindowLevelA = c.LevelA;
    header.WindowWidthA = c.WidthA;
    header.WindowLevelB = c.LevelB;
    header.WindowWidthB = c.WidthB;
    header.WindowLevelC = c.LevelC;
    header.WindowWidthC = c.WidthC;
    std::int32_t level = 1, width = 1;
    PreviewWindowPair(header, level, width);
    EXPECT_EQ(level, c.Level);
    EXPECT_EQ(width, c.Width);
  }
}

// A table whose entry i is i modulo 256, so each grey names its value.
TWindowLut IndexLut() {
  TWindowLut lut;
  for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<std::uint8_t>(i);
  return lut;
}

TEST(GreyBits, ReachTheBitmapWithoutShearWhateverTheWidth) {
  for (const std::int32_t columns : {1, 4, 5, 7}) {
    SCOPED_TRACE(columns);
    const std::int32_t rows = 3;
    std::vector<std::int16_t> pixels;
    for (std::int32_t y = 0; y < rows; ++y)
      for (std::int32_t x = 0; x < columns; ++x) pixels.push_back(static_cast<std::int16_t>(-4096 + y * 16 + x));
    const std::size_t rowBytes = GreyRowBytes(columns);
    ASSERT_EQ(rowBytes % 4, 0u);
    std::vector<std::uint8_t> bits(rowBytes * rows, 0xEE);
    GreyPixels(pixels.data(), columns, rows, IndexLut(), bits.data());
    for (std::int32_t y = 0; y < rows; ++y)
      for (std::size_t x = static_cast<std::size_t>(columns); x < rowBytes; ++x)
        EXPECT_EQ(bits[y * rowBytes + x], 0) << "padding of row " << y;

    vcl::TBitmap picture;
    picture.SetPixelFormat(vcl::pf24bit);
    picture.SetSize(columns, rows);
    const unsigned objects = win::GdiObjectsInUse();
    DrawGreyBits(picture, bits.data(), columns, rows);
    EXPECT_EQ(win::GdiObjectsInUse(), objects);
    for (std::int32_t y = 0; y < rows; ++y)
      for (std::int32_t x = 0; x < columns; ++x) {
        const vcl::TColor grey = y * 16 + x;
        ASSERT_EQ(picture.PixelColor(x, y), grey | grey << 8 | grey << 16) << x << ", " << y;
      }
  }
}

TEST(GreyBits, ARefusedBitmapRaisesTheSystemsErrorAndLeavesNoHandle) {
  vcl::TBitmap picture;
  picture.SetPixelFormat(vcl::pf24bit);
  picture.SetSize(4, 4);
  const std::uint8_t bits[4] = {};
  const unsigned objects = win::GdiObjectsInUse();
  EXPECT_THROW(DrawGreyBits(picture, bits, 0, 1), rtl::EOSError);
  EXPECT_EQ(win::GdiObjectsInUse(), objects);
}

}  // namespace
}  // namespace quillon
