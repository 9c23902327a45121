/*
 * Exercises bitmaps and the pictures that hold them: pixel layout, format conversion, pixel
 * sharing, the buffer cache, BMP loading and saving, and the errors raised on the way. Most pixel
 * checks rest on a pair of helpers: Paint24 writes a pattern through ScanLine and Expected gives
 * the colour PixelColor must then return, so the two have to change together. The cache tests read
 * counters that outlive a single bitmap, so they trim the cache first and compare differences or
 * exact counts from there. The tests that touch files derive from a temporary drive fixture and
 * use C: paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/PixelStore.h"
#include "tests/platform/vcl/TempDrive.h"

namespace {

using vcl::TBitmap;
using vcl::TColor;
using win::BYTE;

// The format comes before the size so that each row already has three bytes per pixel when the
// loop writes to it. Each pixel gets a colour of its own, which exposes swapped rows, columns or
// channels. The products must fit a byte, so x may go up to 25 and y up to 12.
void Paint24(TBitmap& b, int w, int h) {
  b.SetPixelFormat(vcl::pf24bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = b.ScanLine(y) + 3 * x;
      p[0] = static_cast<BYTE>(x * 10);       // blue
      p[1] = static_cast<BYTE>(y * 20);       // green
      p[2] = static_cast<BYTE>(100 + x + y);  // red
    }
}

// A TColor holds red in its low byte and blue in its high one, the reverse of the byte order in a
// row. For (2, 1) that is red 103, green 20 and blue 20, or 0x141467.
TColor Expected(int x, int y) { return (100 + x + y) | ((y * 20) << 8) | ((x * 10) << 16); }

TEST(Bitmap, SettersInAnyOrderKeepWhatFitsAndFillWhite) {
  struct TCase {
    const char* Order;
    bool FormatFirst;
  };
  for (const TCase& c : {TCase{"format, width, height", true}, TCase{"width, height, format", false}}) {
    SCOPED_TRACE(c.Order);
    TBitmap b;
    // With the format set last, the size is given while the bitmap still has its default format,
    // so the conversion has to carry the size and the white pixels over.
    if (c.FormatFirst) b.SetPixelFormat(vcl::pf24bit);
    b.SetWidth(3);
    b.SetHeight(2);
    if (!c.FormatFirst) b.SetPixelFormat(vcl::pf24bit);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.PixelFormat(), vcl::pf24bit);
    EXPECT_EQ(b.PixelColor(2, 1), vcl::clWhite);
  }
  TBitmap b;
  Paint24(b, 4, 3);
  // Going from 4x3 to 6x2 adds columns 4 and 5 and drops row 2. The loop below therefore expects
  // the painted colour for x < 4 and white beyond.
  b.SetWidth(6);   // grows: old columns stay, new ones white
  b.SetHeight(2);  // shrinks: the top rows stay
  ASSERT_EQ(b.Width(), 6);
  ASSERT_EQ(b.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(b.PixelColor(x, y), x < 4 ? Expected(x, y) : vcl::clWhite) << x << "," << y;
}

TEST(Bitmap, ScanLineRowsAndBounds) {
  TBitmap b;
  Paint24(b, 5, 3);
  // Rows lie top down and unpadded in memory: 5 pixels of 3 bytes make 15, where a file would
  // round the row up to 16.
  EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), 15);
  EXPECT_THROW(b.ScanLine(3), vcl::EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(-1), vcl::EInvalidGraphicOperation);
}

TEST(Bitmap, PixelFormatConversionBothWays) {
  // Few colours: the 8-bit form is exact and converts back unchanged.
  TBitmap b;
  // The 5x4 pattern has 20 different colours, one per pixel, so the palette built for 8 bits must
  // end up with exactly 20 entries.
  Paint24(b, 5, 4);
  TBitmap original;
  original.Assign(&b);
  b.SetPixelFormat(vcl::pf8bit);
  EXPECT_EQ(b.BytesPerPixel(), 1);
  EXPECT_EQ(b.Palette().size(), 20u);
  b.SetPixelFormat(vcl::pf24bit);
  // The rows are compared as raw bytes with an explicit length of 5 x 3 = 15, since the pattern
  // contains zero bytes that would end a plain C string.
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.ScanLine(y)), 15),
              std::string(reinterpret_cast<const char*>(original.ScanLine(y)), 15));

  // Many colours: the colour cube, each pixel close to its colour.
  TBitmap many;
  // Blue depends on x alone and green on y alone, which gives 64 x 64 = 4096 colours, far more
  // than a palette of 256 can hold. The largest value per channel is 252, so nothing wraps in a
  // byte.
  many.SetPixelFormat(vcl::pf24bit);
  many.SetSize(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      BYTE* p = many.ScanLine(y) + 3 * x;
      p[0] = static_cast<BYTE>(x * 4);
      p[1] = static_cast<BYTE>(y * 4);
      p[2] = static_cast<BYTE>((x + y) * 2);
    }
  // The reduction runs on a copy so that the full colours stay available for the comparison.
  TBitmap reduced;
  reduced.Assign(&many);
  reduced.SetPixelFormat(vcl::pf8bit);
  EXPECT_EQ(reduced.Palette().size(), 256u);
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 64; x += 7) {
      const TColor a = many.PixelColor(x, y), r = reduced.PixelColor(x, y);
      // The limits are half a step, rounded up, of a cube with 8 levels of red and green and 4 of
      // blue, which makes 256 colours. Eight levels are 255 / 7 = 36.4 apart and allow 19; four
      // levels are 85 apart and allow 43.
      EXPECT_LE(std::abs(vcl::GetRValue(a) - vcl::GetRValue(r)), 19);
      EXPECT_LE(std::abs(vcl::GetGValue(a) - vcl::GetGValue(r)), 19);
      EXPECT_LE(std::abs(vcl::GetBValue(a) - vcl::GetBValue(r)), 43);
    }
}

TEST(Bitmap, AssignIsADeepCopy) {
  TBitmap a;
  a.SetPixelFormat(vcl::pf8bit);
  a.SetPalette({{1, 2, 3, 0}, {4, 5, 6, 0}});
  a.SetSize(2, 2);
  a.ScanLine(0)[0] = 1;
  TBitmap b;
  b.Assign(&a);
  // Both the pixel and the palette of the source change after the assignment, and the copy must
  // show neither: its index stays 1 and its palette keeps two entries.
  a.ScanLine(0)[0] = 0;
  a.SetPalette({{9, 9, 9, 0}});
  EXPECT_EQ(b.PixelFormat(), vcl::pf8bit);
  EXPECT_EQ(b.ScanLine(0)[0], 1);
  EXPECT_EQ(b.Palette().size(), 2u);
  // Assigning null is allowed and empties the bitmap, while an object of an unrelated class raises
  // a conversion error.
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  vcl::TFont font;
  EXPECT_THROW(b.Assign(&font), rtl::EConvertError);
}

// Assign makes a second reference to the same pixels; the first write on
// either side copies them, and only that side changes.
TEST(Bitmap, AssignSharesThePixelsUntilTheFirstWrite) {
  struct TCase {
    const char* Write;
    bool OnCopy;  // else on the original
    std::function<void(TBitmap&)> Do;
  };
  // Each case is a different way to write: a row pointer, the canvas, a resize and a format
  // change. Byte 5 of a 24-bit row is the red byte of pixel 1, as 5 = 3 x 1 + 2.
  const TCase cases[] = {
      {"a row of the copy", true, [](TBitmap& b) { b.ScanLine(1)[0] = 7; }},
      {"a row of the original", false, [](TBitmap& b) { b.ScanLine(2)[5] = 7; }},
      {"the copy's canvas", true, [](TBitmap& b) { b.Canvas()->FillRect(vcl::Rect(0, 0, 2, 2)); }},
      {"the original's size", false, [](TBitmap& b) { b.SetWidth(3); }},
      {"the copy's format", true, [](TBitmap& b) { b.SetPixelFormat(vcl::pf32bit); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Write);
    TBitmap original;
    Paint24(original, 4, 3);
    TBitmap copy;
    copy.Assign(&original);
    // ScanLine on a non-const bitmap counts as a write and would separate the two before the
    // comparison. The const references read the row address without ending the sharing.
    const TBitmap& readOriginal = original;
    const TBitmap& readCopy = copy;
    EXPECT_EQ(readCopy.ScanLine(0), readOriginal.ScanLine(0)) << "not shared";
    EXPECT_EQ(copy.ContentId(), original.ContentId());

    // The side that was not written must keep its size and its whole pattern, whichever of the two
    // made the change.
    TBitmap& written = c.OnCopy ? copy : original;
    TBitmap& other = c.OnCopy ? original : copy;
    c.Do(written);
    // Content ids are equal while the pixels are shared and differ after a write, so they can tell
    // whether a picture has changed.
    EXPECT_NE(copy.ContentId(), original.ContentId());
    ASSERT_EQ(other.Width(), 4);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(other.PixelColor(x, y), Expected(x, y)) << x << "," << y;
  }
}

TEST(Bitmap, NewPixelsAreWhiteInEveryFormat) {
  for (vcl::TPixelFormat format : {vcl::pf8bit, vcl::pf24bit, vcl::pf32bit}) {
    SCOPED_TRACE(format);
    TBitmap b;
    Paint24(b, 3, 2);
    // The six painted colours fit a palette exactly, so the old pixels can still be compared with
    // Expected after the conversion to 8 bits. White is not among them.
    b.SetPixelFormat(format);
    b.SetSize(5, 4);
    // An 8-bit picture gets the palette's colour nearest to white.
    const TColor white = format == vcl::pf8bit ? b.PixelColor(4, 3) : vcl::clWhite;
    if (format == vcl::pf8bit) {
      // The colour painted at (2, 1) is the largest in all three channels, so it is the nearest to
      // white in this palette, and the new pixels must carry the index that NearestIndex finds.
      EXPECT_EQ(b.ScanLine(3)[4], b.NearestIndex(vcl::clWhite));
    }
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(b.PixelColor(x, y), x < 3 && y < 2 ? Expected(x, y) : white) << x << "," << y;
    if (format == vcl::pf32bit) {
      // Byte 4 x 4 + 3 = 19 is the fourth byte of the last pixel. White sets the three colour
      // bytes to 255 but leaves this one at 0, so filling the whole buffer with 255 would fail
      // here.
      EXPECT_EQ(b.ScanLine(3)[4 * 4 + 3], 0) << "the unused byte";
    }
  }
}

TEST(Bitmap, PaletteIndicesPastThePaletteExpandToBlack) {
  for (vcl::TPixelFormat format : {vcl::pf24bit, vcl::pf32bit}) {
    SCOPED_TRACE(format);
    TBitmap b;
    b.SetPixelFormat(vcl::pf8bit);
    // Palette entries are given as blue, green, red and a reserved byte. Entry 1, {40, 50, 60},
    // therefore reads back as red 60, green 50 and blue 40.
    b.SetPalette({{10, 20, 30, 0}, {40, 50, 60, 0}});
    b.SetSize(3, 1);
    b.ScanLine(0)[0] = 1;
    b.ScanLine(0)[1] = 0;
    // Index 200 has no entry in a palette of two. The conversion must give black for it and not
    // read beyond the table.
    b.ScanLine(0)[2] = 200;
    b.SetPixelFormat(format);
    EXPECT_EQ(b.PixelColor(0, 0), 60 | (50 << 8) | (40 << 16));
    EXPECT_EQ(b.PixelColor(1, 0), 30 | (20 << 8) | (10 << 16));
    EXPECT_EQ(b.PixelColor(2, 0), vcl::clBlack);
  }
}

// Thousands of pictures of a few recurring sizes take their buffers from the
// cache, which stays within its bounds; small buffers and one too large for
// the cache are never kept.
TEST(PixelCache, KeepsRecurringSizesWithinItsBounds) {
  // The cache may hold buffers from earlier tests. Trimming gives a known start, and the counters
  // are compared with a snapshot because trimming is not assumed to reset them.
  vcl::TrimPixelCache();
  const vcl::TPixelCacheStats before = vcl::PixelCacheStats();
  const int sizes[][2] = {{128, 128}, {200, 100}, {90, 90}};  // 48 KiB, 59 KiB, 24 KiB
  for (int pass = 0; pass < 3000; ++pass) {
    TBitmap a, b;
    a.SetPixelFormat(vcl::pf24bit);
    a.SetSize(sizes[pass % 3][0], sizes[pass % 3][1]);
    b.Assign(&a);
    // After Assign both bitmaps share one buffer; this write makes b take its own, so each pass
    // needs two buffers of the same size at once.
    b.ScanLine(0)[0] = 1;  // a second buffer of the same size
    const vcl::TPixelCacheStats now = vcl::PixelCacheStats();
    ASSERT_LE(now.Buffers, vcl::kPixelCacheMaxBuffers);
    ASSERT_LE(now.Bytes, vcl::kPixelCacheMaxBytes);
  }
  const vcl::TPixelCacheStats after = vcl::PixelCacheStats();
  // Two of the three sizes are cached, and at most two buffers of each are in use together, so 2 x
  // 2 = 4 fresh ones are enough.
  EXPECT_LE(after.Fresh - before.Fresh, 4u) << "the two cached sizes come from the system once";
  // Two thirds of the 3000 passes use a cached size and need two buffers each, which makes 4000
  // requests. All but the first four must be served from the cache.
  EXPECT_GE(after.Taken - before.Taken, 4000u - 4);
  {
    // The inner block destroys the bitmap before the cache is measured, so its buffer has already
    // been offered back.
    TBitmap huge;
    huge.SetPixelFormat(vcl::pf24bit);
    // The width is rounded down by the division and then raised by one, so the single row of three
    // bytes per pixel is just larger than the limit of the whole cache.
    huge.SetSize(static_cast<int>(vcl::kPixelCacheMaxBytes / 3) + 1, 1);
  }
  EXPECT_LE(vcl::PixelCacheStats().Bytes, vcl::kPixelCacheMaxBytes);
  vcl::TrimPixelCache();
  EXPECT_EQ(vcl::PixelCacheStats().Buffers, 0u);
}

// Buffers of a size that stopped coming go back to the system once enough
// pictures of other sizes have passed; the recurring size stays cached.
TEST(PixelCache, DropsTheBuffersOfSizesThatStoppedComing) {
  vcl::TrimPixelCache();
  // The bitmap dies when the lambda returns, which hands its buffer back; each call therefore both
  // takes a buffer and releases it.
  auto picture = [](int w, int h) {
    TBitmap b;
    b.SetPixelFormat(vcl::pf24bit);
    b.SetSize(w, h);
  };
  picture(300, 300);  // 264 KB, then never again
  picture(150, 100);  // 44 KB, recurring
  ASSERT_EQ(vcl::PixelCacheStats().Buffers, 2u);
  // Each of these pictures reuses the 150x100 buffer, while the large one goes unused for long
  // enough to pass the idle limit and be dropped.
  for (unsigned long long i = 0; i < vcl::kPixelCacheMaxIdle; ++i) picture(150, 100);
  const vcl::TPixelCacheStats now = vcl::PixelCacheStats();
  EXPECT_EQ(now.Buffers, 1u);
  EXPECT_EQ(now.Bytes, 150u * 100 * 3);
  vcl::TrimPixelCache();
}

TEST(Bitmap, UnsupportedPixelFormatsAreRefused) {
  TBitmap b;
  for (vcl::TPixelFormat f : {vcl::pf1bit, vcl::pf4bit, vcl::pf15bit, vcl::pf16bit}) {
    EXPECT_THROW(b.SetPixelFormat(f), vcl::EInvalidGraphicOperation) << f;
  }
  // A refused format leaves the bitmap as it was, here with the default of a new bitmap.
  EXPECT_EQ(b.PixelFormat(), vcl::pfDevice);
}

class BitmapFiles : public TempDriveTest {};

TEST_F(BitmapFiles, RoundTripsEightAndTwentyFourBitsWithPaddedRows) {
  for (vcl::TPixelFormat format : {vcl::pf24bit, vcl::pf8bit, vcl::pf32bit}) {
    SCOPED_TRACE(format);
    TBitmap b;
    Paint24(b, 5, 3);  // 5 pixels: rows need padding in the file
    b.SetPixelFormat(format);
    b.SaveToFile("C:\\pic.bmp");
    const std::string file = Read("pic.bmp");
    const int bits = format == vcl::pf8bit ? 8 : format == vcl::pf24bit ? 24 : 32;
    // File rows are rounded up to a multiple of four bytes. For 5 pixels of 24 bits, (120 + 31) /
    // 32 = 4 words, or 16 bytes; 8 bits give 8 and 32 bits give 20.
    const std::size_t row = ((5 * bits + 31) / 32) * 4;
    // The two headers take 54 bytes, and 8-bit files add a full table of 256 x 4 bytes even though
    // this picture has just 15 colours. The 24-bit file is thus 54 + 48 = 102 bytes long.
    EXPECT_EQ(file.size(), 54 + (bits == 8 ? 1024u : 0u) + 3 * row);
    TBitmap c;
    // The name is spelled in capitals although the file was saved in lower case, because names on
    // the drive must match without regard to case.
    c.LoadFromFile("C:\\PIC.BMP");
    ASSERT_EQ(c.Width(), 5);
    ASSERT_EQ(c.Height(), 3);
    EXPECT_EQ(c.PixelFormat(), format);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(c.PixelColor(x, y), Expected(x, y)) << x << "," << y;
  }
}

TEST_F(BitmapFiles, BadFilesRaiseTheirErrors) {
  TBitmap b;
  EXPECT_THROW(b.LoadFromFile("C:\\missing.bmp"), vcl::EFOpenError);
  // The three inputs fail at different points: a signature with nothing after it, enough bytes
  // with a wrong signature, and a right signature followed by a header of zeros.
  for (const std::string& data : {std::string("BM"), std::string(60, 'x'), std::string("BM") + std::string(60, '\0')}) {
    EXPECT_THROW(b.LoadFromStream(data), vcl::EInvalidGraphic);
  }
  // A header that promises more pixels than the file holds.
  TBitmap small;
  Paint24(small, 4, 4);
  std::string data;
  small.SaveToStream(data);
  // Rows of 4 x 3 = 12 bytes need no padding, so the byte cut off belongs to a pixel and the
  // loader cannot pass it over.
  data.resize(data.size() - 1);
  EXPECT_THROW(b.LoadFromStream(data), vcl::EInvalidGraphic);
  EXPECT_THROW(small.SaveToFile("C:\\no\\such\\folder\\x.bmp"), vcl::EFCreateError);
}

// The bytes of a bitmap file with the given header fields, a 256-colour
// table for 8 bits, and the given pixel bytes.
std::string BitmapFile(std::int32_t width, std::int32_t height, std::uint16_t bits, const std::string& pixels) {
  // Writes the low byte first, as the file format requires, whatever the byte order of the
  // machine.
  auto put32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
  };
  const std::uint32_t table = bits == 8 ? 1024 : 0;
  std::string f = "BM";
  put32(f, 54 + table + static_cast<std::uint32_t>(pixels.size()));
  put32(f, 0);
  put32(f, 54 + table);
  put32(f, 40);
  // The cast keeps the bit pattern of a negative number, so a top-down bitmap with its negative
  // height can be described too.
  put32(f, static_cast<std::uint32_t>(width));
  put32(f, static_cast<std::uint32_t>(height));
  // The plane count is 1. The explicit length of 2 keeps the zero byte, which would otherwise end
  // the literal, and the bit count must fit in one byte because its high byte is written as 0.
  f += std::string("\x01\x00", 2) + static_cast<char>(bits) + '\0';
  for (int i = 0; i < 6; ++i) put32(f, 0);
  return f + std::string(table, '\x40') + pixels;
}

// A row size computed in 32 bits wrapped for these widths and let a file of a
// few bytes claim rows of hundreds of megabytes; no size is taken that the
// file's bytes do not back.
TEST(BitmapLoading, SizesThatTheDataCannotBackAreInvalid) {
  struct TCase {
    std::int32_t Width, Height;
    std::uint16_t Bits;
  };
  // The fourth width times 24 is 9 x 2^32 + 72, so 32-bit arithmetic would see a row of 72 bits.
  // The last two have modest or plain rows but heights near 2^31, one of them negative, so the
  // product of row and height has to be checked as well.
  const TCase cases[] = {
      {0x08000000, 1, 32},  // 4 x 2^27 = 2^32: the row wrapped to 0
      {0x20000000, 1, 8},   // 2^29 x 8 bits: 0
      {0x0AAAAAAB, 1, 24},  // 24 x width = 2^32 + 8: a row of 4 bytes
      {0x60000003, 2, 24},
      {1, 0x7FFFFFFF, 24},
      {0x7FFFFFFF, -0x7FFFFFFF, 32},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    TBitmap b;
    try {
      b.LoadFromStream(BitmapFile(cases[i].Width, cases[i].Height, cases[i].Bits, std::string(16, '\x7F')));
      ADD_FAILURE() << "no exception";
    } catch (const vcl::EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
    // A failed load must not leave a size behind without pixels to go with it.
    EXPECT_TRUE(b.Empty());
  }
  // Exactly backed, the same header form loads.
  TBitmap b;
  // A row of 3 x 3 = 9 bytes is padded to 12, so two rows need exactly the 24 bytes given.
  b.LoadFromStream(BitmapFile(3, 2, 24, std::string(24, '\x7F')));
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  // Index 8 is the last colour byte of the last row, just before the padding.
  EXPECT_EQ(b.ScanLine(1)[8], 0x7F);
}

TEST_F(BitmapFiles, PictureChoosesItsGraphicByExtension) {
  TBitmap b;
  Paint24(b, 8, 8);
  b.SaveToFile("C:\\a.bmp");
  vcl::TJPEGImage j;
  j.Assign(&b);
  j.SaveToFile("C:\\a.jpg");
  j.SaveToFile("C:\\b.jpeg");

  struct TCase {
    const char* File;
    const char* Class;
  };
  for (const TCase& c : {TCase{"C:\\a.bmp", "TBitmap"}, TCase{"C:\\A.BMP", "TBitmap"}, TCase{"C:\\a.JPG", "TJPEGImage"},
                         TCase{"C:\\B.Jpeg", "TJPEGImage"}}) {
    SCOPED_TRACE(c.File);
    vcl::TPicture p;
    int changes = 0;
    p.OnChange = [&](vcl::TObject*) { ++changes; };
    // Loading replaces the graphic but must report a single change, not one for each inner step.
    p.LoadFromFile(c.File);
    ASSERT_NE(p.Graphic(), nullptr);
    EXPECT_EQ(p.Graphic()->ClassName(), c.Class);
    EXPECT_EQ(p.Width(), 8);
    EXPECT_EQ(changes, 1);
  }
  vcl::TPicture p;
  p.LoadFromFile("C:\\a.bmp");
  try {
    // No such file was saved, yet the error is about the extension: the graphic class is chosen
    // before the file is opened.
    p.LoadFromFile("C:\\a.png");
    FAIL() << "no exception";
  } catch (const vcl::EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.png)");
  }
  EXPECT_THROW(p.LoadFromFile("C:\\gone.jpg"), vcl::EFOpenError);
  ASSERT_NE(p.Graphic(), nullptr);  // unchanged by the failures
  EXPECT_EQ(p.Graphic()->ClassName(), "TBitmap");
}

TEST(Picture, BitmapReplacesAnotherGraphicAndChangesAreReported) {
  vcl::TPicture p;
  vcl::TJPEGImage j;
  p.SetGraphic(&j);
  ASSERT_EQ(p.Graphic()->ClassName(), "TJPEGImage");
  EXPECT_NE(p.Graphic(), &j);  // a copy

  int changes = 0;
  p.OnChange = [&](vcl::TObject*) { ++changes; };
  // Asking for the bitmap while the picture holds a JPEG replaces the graphic with a bitmap and
  // reports it. A second call finds a bitmap and returns the same object, so the pointer stays
  // usable.
  TBitmap* b = p.Bitmap();
  EXPECT_EQ(p.Graphic(), b);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(p.Bitmap(), b);  // already a bitmap
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(4, 4);
  // The count is taken after the format and size changes, so the comparison shows that work on the
  // inner bitmap's canvas is reported through the picture.
  const int before = changes;
  b->Canvas()->Brush()->SetColor(vcl::clRed);
  b->Canvas()->FillRect(vcl::Rect(0, 0, 2, 2));
  EXPECT_GT(changes, before);

  vcl::TPicture q;
  q.Assign(&p);
  // Assigning a picture gives the target a graphic object of its own with equal pixels.
  ASSERT_NE(q.Bitmap(), b);
  EXPECT_EQ(q.Bitmap()->PixelColor(0, 0), vcl::clRed);
  q.Assign(nullptr);
  EXPECT_EQ(q.Graphic(), nullptr);
}

}  // namespace

namespace {

TEST(ClassLibrary, ErrorsCarryTheirMessages) {
  EXPECT_EQ(vcl::EListError::IndexOutOfBounds(5).Message(), "List index out of bounds (5)");
  TBitmap b;
  vcl::TFont font;
  try {
    b.Assign(&font);
    ADD_FAILURE() << "no exception";
  } catch (const vcl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TBitmap");
  }
  try {
    font.Assign(&b);
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    // The base exception class is caught here, because what matters in this direction is the
    // message, with the source class named first and the target second.
    EXPECT_EQ(e.Message(), "Cannot assign a TBitmap to a TFont");
  }
}

}  // namespace
