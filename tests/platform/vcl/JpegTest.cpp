/*
 * The tests hold TJPEGImage against libjpeg itself: a computed picture is compressed, loaded and
 * decoded by the class, and the bytes, pixels and palettes are compared with what the reference
 * helpers produce. The object can hold compressed data, a picture or both, and many tests fix
 * which of the two survives when a picture is assigned, a stream is loaded or a setting changes.
 * Compression settings act when data is made, decoding settings when the picture is made from
 * data, so the order of the calls matters. The file tests run on a temporary drive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/Jpeg.h"
#include "tests/support/Libjpeg.h"
#include "tests/platform/vcl/TempDrive.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

using vcl::TBitmap;
using vcl::TJPEGImage;
using quillon::test::ReferenceCompress;
using win::BYTE;

// The same size gives the same picture, so tests can compare compressed bytes. The first two
// channels rise slowly along x and y, while the third jumps from pixel to pixel, which gives the
// compressor detail to lose at low quality.
std::unique_ptr<TBitmap> Gradient(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      BYTE* p = b->ScanLine(y) + 3 * x;
      // Dividing by the width keeps the value below 255: at x = 36 of 37 it is 9180 / 37 = 248.
      // The third channel wraps instead: x = 36 and y = 1 give 37 * 7 = 259, stored as 3.
      p[0] = static_cast<BYTE>(x * 255 / w);
      p[1] = static_cast<BYTE>(y * 255 / h);
      p[2] = static_cast<BYTE>(((x ^ y) * 7) & 0xFF);
    }
  return b;
}

// What libjpeg itself reads from a stream (tests use its own error handling:
// the streams here are valid).
struct THeader {
  int Width = 0, Height = 0, Components = 0;
  bool Jfif = false, Progressive = false;
};

THeader ReadHeader(const std::string& data) {
  quillon::test::TReferenceDecoder d(data);
  return THeader{static_cast<int>(d.Info.image_width), static_cast<int>(d.Info.image_height), d.Info.num_components,
                 d.Info.saw_JFIF_marker != 0, d.Info.progressive_mode != 0};
}

TEST(Jpeg, CompressesWithTheLibraryDefaultsAndTheSettings) {
  struct TCase {
    int Quality;
    bool Grey;
    bool Progressive;
  };
  const TCase cases[] = {{1, false, false}, {75, false, false}, {90, true, false}, {100, false, true}, {40, true, true}};
  // Neither side is a multiple of 8, so the blocks at the right and bottom edges are partly filled
  // and their padding is compared as well.
  auto picture = Gradient(37, 21);
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + ": quality " + std::to_string(c.Quality) + (c.Grey ? " grey" : "") +
                 (c.Progressive ? " progressive" : ""));
    TJPEGImage j;
    j.SetCompressionQuality(c.Quality);
    j.SetGrayscale(c.Grey);
    j.SetProgressiveEncoding(c.Progressive);
    // Assign takes the picture without compressing it; the data is made in SaveToStream with the
    // settings in force then.
    j.Assign(picture.get());
    std::string data;
    j.SaveToStream(data);
    const THeader h = ReadHeader(data);
    EXPECT_EQ(h.Width, 37);
    EXPECT_EQ(h.Height, 21);
    // A grey stream stores brightness alone, a colour stream three components.
    EXPECT_EQ(h.Components, c.Grey ? 1 : 3);
    EXPECT_TRUE(h.Jfif);
    EXPECT_EQ(h.Progressive, c.Progressive);
    // The strings are compared inside EXPECT_TRUE so that a failure does not print the binary
    // data.
    EXPECT_TRUE(data == ReferenceCompress(*picture, c.Quality, c.Grey, c.Progressive)) << "differs from libjpeg's own";
  }
}

// The data of a tiny picture takes more bytes than its pixels (the
// compressor's first buffer is as large as the pixels) and comes out whole.
TEST(Jpeg, DataLargerThanThePictureComesOutWhole) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{16, 16}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto picture = Gradient(w, h);
    TJPEGImage j;
    j.SetCompressionQuality(100);
    j.Assign(picture.get());
    std::string data;
    j.SaveToStream(data);
    // The raw pixels take 3, 18 and 768 bytes. This check proves that the data did outgrow them,
    // without which the case would not test a growing buffer.
    EXPECT_GT(data.size(), static_cast<std::size_t>(w * h * 3));
    EXPECT_TRUE(data == ReferenceCompress(*picture, 100, false, false));
  }
}

TEST(Jpeg, QualityIsLimitedAndDefaultsToNinety) {
  TJPEGImage j;
  EXPECT_EQ(j.CompressionQuality(), 90);
  // Values outside 1 to 100 are moved to the nearer end instead of being refused.
  j.SetCompressionQuality(0);
  EXPECT_EQ(j.CompressionQuality(), 1);
  j.SetCompressionQuality(250);
  EXPECT_EQ(j.CompressionQuality(), 100);
}

TEST(Jpeg, DecodingScaleRoundsUp) {
  auto picture = Gradient(37, 21);
  TJPEGImage source;
  source.Assign(picture.get());
  std::string data;
  source.SaveToStream(data);
  struct TCase {
    vcl::TJPEGScale Scale;
    int W, H;
  };
  // A part of a pixel counts as a whole one: 37 / 2 = 18.5 gives 19, 21 / 4 = 5.25 gives 6 and 21
  // / 8 = 2.625 gives 3.
  for (const TCase& c : {TCase{vcl::jsFullSize, 37, 21}, TCase{vcl::jsHalf, 19, 11}, TCase{vcl::jsQuarter, 10, 6},
                         TCase{vcl::jsEighth, 5, 3}}) {
    SCOPED_TRACE("scale " + std::to_string(c.Scale));
    TJPEGImage j;
    j.SetScale(c.Scale);
    j.LoadFromStream(data);
    // The size must already include the scale here, although no picture has been made yet; the
    // decoded bitmap then has to agree with it.
    EXPECT_EQ(j.Width(), c.W);  // before decoding
    EXPECT_EQ(j.Height(), c.H);
    TBitmap* b = j.Bitmap();
    EXPECT_EQ(b->Width(), c.W);
    EXPECT_EQ(b->Height(), c.H);
    EXPECT_EQ(b->PixelFormat(), vcl::pf24bit);
  }
}

TEST(Jpeg, EightBitAndGreyOutputGoThroughTheQuantizer) {
  auto picture = Gradient(64, 64);
  TJPEGImage source;
  source.Assign(picture.get());
  std::string data;
  source.SaveToStream(data);
  struct TCase {
    const char* Name;
    vcl::TJPEGPixelFormat Format;
    bool Grey;
    vcl::TJPEGPerformance Performance;
  };
  // The grey case asks for 24 bits and still has to give an 8-bit picture with a palette, so grey
  // output overrides the pixel format.
  for (const TCase& c : {TCase{"8 bit", vcl::jf8Bit, false, vcl::jpBestQuality},
                         TCase{"grey", vcl::jf24Bit, true, vcl::jpBestQuality},
                         TCase{"8 bit grey", vcl::jf8Bit, true, vcl::jpBestQuality},
                         TCase{"8 bit fast", vcl::jf8Bit, false, vcl::jpBestSpeed}}) {
    SCOPED_TRACE(c.Name);
    TJPEGImage j;
    j.LoadFromStream(data);
    // The settings come after loading but before the first decoding, which happens when the bitmap
    // takes the picture below.
    j.SetPixelFormat(c.Format);
    j.SetGrayscale(c.Grey);
    j.SetPerformance(c.Performance);
    TBitmap b;
    b.Assign(&j);
    // The loops below read one byte per pixel as a palette index, so another format has to stop
    // the test here.
    ASSERT_EQ(b.PixelFormat(), vcl::pf8bit);
    ASSERT_EQ(b.Width(), 64);
    const auto& palette = b.Palette();
    EXPECT_LE(palette.size(), 236u);
    EXPECT_GT(palette.size(), 16u);
    // A long palette alone proves little, since the pixels might use a few entries of it; the set
    // counts the entries that do occur.
    std::set<int> used;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const int index = b.ScanLine(y)[x];
        // An index past the end of the palette would have no colour.
        ASSERT_LT(index, static_cast<int>(palette.size()));
        used.insert(index);
      }
    EXPECT_GT(used.size(), 16u);
    if (c.Grey) {
      for (const auto& q : palette) {
        EXPECT_TRUE(q.rgbRed == q.rgbGreen && q.rgbGreen == q.rgbBlue);
      }
    }
  }
}

TEST(Jpeg, NewDecodingSettingDropsTheDecodedPicture) {
  auto picture = Gradient(40, 40);
  TJPEGImage j;
  j.Assign(picture.get());
  std::string data;
  j.SaveToStream(data);
  // After Assign alone the object would own a picture without a stream to decode again. Loading
  // the saved data gives it one, so later settings can take effect.
  j.LoadFromStream(data);
  // This forces a decoding at full size, so there is an old picture for the next setting to drop.
  EXPECT_EQ(j.Bitmap()->Width(), 40);
  j.SetScale(vcl::jsHalf);
  EXPECT_EQ(j.Width(), 20);
  EXPECT_EQ(j.Bitmap()->Width(), 20);
  j.SetPixelFormat(vcl::jf8Bit);
  EXPECT_EQ(j.Bitmap()->PixelFormat(), vcl::pf8bit);
  // A picture taken without data is the picture itself and stays.
  TJPEGImage taken;
  taken.Assign(picture.get());
  taken.SetScale(vcl::jsEighth);
  // With no data to decode at the new scale the width stays 40; a scaled answer would be 5.
  EXPECT_EQ(taken.Width(), 40);
}

TEST(Jpeg, TakingABitmapDropsTheDataAndSavingCompressesAgain) {
  auto a = Gradient(16, 16);
  auto b = Gradient(24, 8);
  TJPEGImage j;
  j.Assign(a.get());
  j.Compress();
  ASSERT_FALSE(j.Data().empty());
  EXPECT_EQ(ReadHeader(j.Data()).Width, 16);
  // The old data describes the 16 pixel picture. If it stayed, the save below would write that one
  // instead of the new 24 pixel picture.
  j.Assign(b.get());
  EXPECT_TRUE(j.Data().empty());
  std::string data;
  j.SaveToStream(data);
  EXPECT_EQ(ReadHeader(data).Width, 24);
  // Compress uses the quality set now.
  j.SetCompressionQuality(5);
  // The setter alone must leave the data in place. If it emptied it, this copy would have no bytes
  // and the comparison below could not hold.
  const std::string before = j.Data();
  j.Compress();
  EXPECT_LT(j.Data().size(), before.size());
}

TEST(Jpeg, DrawsItsDecodedPictureOnACanvas) {
  // A plain white picture survives the lossy compression almost unchanged, so the checks below can
  // use a limit of 250 and need no exact colours.
  auto white = std::make_unique<TBitmap>();
  white->SetPixelFormat(vcl::pf24bit);
  white->SetSize(16, 16);
  white->Canvas()->Brush()->SetColor(vcl::clWhite);
  white->Canvas()->FillRect(vcl::Rect(0, 0, 16, 16));
  TJPEGImage source;
  source.Assign(white.get());
  std::string data;
  source.SaveToStream(data);
  TJPEGImage j;
  j.SetScale(vcl::jsHalf);
  j.LoadFromStream(data);
  TBitmap target;
  target.SetPixelFormat(vcl::pf24bit);
  target.SetSize(12, 12);
  target.Canvas()->Brush()->SetColor(vcl::clBlack);
  target.Canvas()->FillRect(vcl::Rect(0, 0, 12, 12));
  // At half scale the picture is 8 by 8, so drawn at (2, 2) it covers 2 to 9 in both directions.
  // (1, 1) and (10, 10) lie just outside and must stay black.
  target.Canvas()->Draw(2, 2, &j);
  EXPECT_EQ(target.PixelColor(1, 1), vcl::clBlack);
  EXPECT_GE(vcl::GetGValue(target.PixelColor(2, 2)), 250);
  EXPECT_GE(vcl::GetGValue(target.PixelColor(9, 9)), 250);
  EXPECT_EQ(target.PixelColor(10, 10), vcl::clBlack);
  // Stretching over the whole target whitens the far corner, which the draw above left black.
  target.Canvas()->StretchDraw(vcl::Rect(0, 0, 12, 12), &j);
  EXPECT_GE(vcl::GetGValue(target.PixelColor(11, 11)), 250);
}

// A fresh JPEG object's compression of the picture.
std::string FreshCompression(const TBitmap& picture, int quality, bool grey) {
  TJPEGImage j;
  j.SetCompressionQuality(quality);
  j.SetGrayscale(grey);
  j.Assign(&picture);
  std::string data;
  j.SaveToStream(data);
  return data;
}

TEST(Jpeg, KeepsItsDataWhileThePictureAndTheSettingsStay) {
  // The export's settings pass: compress, write, read, decode, compress again.
  auto bitmap = Gradient(48, 40);
  TJPEGImage j;
  j.SetCompressionQuality(80);
  j.SetScale(vcl::jsHalf);
  j.Assign(bitmap.get());
  std::string first;
  j.SaveToStream(first);
  j.LoadFromStream(first);
  // This decodes at half scale, so the caller's bitmap shrinks from 48 x 40 to 24 x 20 and becomes
  // the picture that is compressed next.
  bitmap->Assign(&j);
  j.Assign(bitmap.get());
  std::string second;
  j.SaveToStream(second);
  // The fresh object has no scale set, so equal bytes show that the scale acts on decoding and
  // does not shrink the picture again when it is compressed.
  EXPECT_EQ(second, FreshCompression(*bitmap, 80, false));

  const auto saved = [&j] {
    std::string data;
    j.SaveToStream(data);
    return data;
  };
  {
    SCOPED_TRACE("the same picture taken again keeps the data");
    j.Assign(bitmap.get());
    EXPECT_EQ(saved(), second);
  }
  {
    SCOPED_TRACE("a pixel of the picture written");
    // Flipping the bits is sure to change the byte. It is written through a plain pointer, so the
    // JPEG object gets no notice and has to find the change when the bitmap is assigned again.
    bitmap->ScanLine(0)[0] ^= 0xFF;
    j.Assign(bitmap.get());
    const std::string data = saved();
    EXPECT_NE(data, second);
    EXPECT_EQ(data, FreshCompression(*bitmap, 80, false));
  }
  {
    SCOPED_TRACE("another quality");
    // There is no new Assign here: the save itself has to see that its data was made with another
    // quality and compress the picture again.
    j.SetCompressionQuality(30);
    EXPECT_EQ(saved(), FreshCompression(*bitmap, 30, false));
  }
  {
    SCOPED_TRACE("grey");
    j.SetGrayscale(true);
    EXPECT_EQ(saved(), FreshCompression(*bitmap, 30, true));
    EXPECT_EQ(j.DataComponents(), 1);
  }
  {
    SCOPED_TRACE("the JPEG object's own picture written");
    // This writes to the object's own picture, again through a bare pointer. The result must
    // follow that picture and differ from the caller's bitmap, so the write may not reach the
    // caller's pixels.
    j.Bitmap()->ScanLine(1)[3] ^= 0xFF;
    const std::string data = saved();
    EXPECT_EQ(data, FreshCompression(*j.Bitmap(), 30, true));
    EXPECT_NE(data, FreshCompression(*bitmap, 30, true));
  }
  {
    SCOPED_TRACE("loaded data is written as it was loaded, whatever the quality");
    TJPEGImage k;
    // The stream was loaded, not made from a picture, so saving must return its bytes. Compressing
    // it again at quality 5 would lose detail nobody asked to lose.
    k.LoadFromStream(first);
    k.SetCompressionQuality(5);
    std::string data;
    k.SaveToStream(data);
    EXPECT_EQ(data, first);
  }
}

// What libjpeg itself decodes from a stream with the settings of TJPEGImage.
struct TDecoded {
  int Width = 0, Height = 0, Bytes = 0;
  std::vector<BYTE> Pixels;
  std::vector<std::array<BYTE, 3>> Colours;  // blue, green, red
};

// The expected result comes straight from libjpeg, tightly packed row after row. Palette colours
// are collected just when quantizing, because libjpeg builds a colour map in that case alone.
TDecoded ReferenceDecode(const std::string& data, int scaleDenom, bool quantize, bool grey) {
  quillon::test::TReferenceDecoder decoder(data);
  jpeg_decompress_struct& cinfo = decoder.Info;
  quillon::test::SetReferenceDecodeOptions(cinfo, static_cast<unsigned>(scaleDenom), quantize, grey, JCS_EXT_BGR);
  // The output size and the bytes per pixel are final once decompression has started, so the
  // buffer is sized after this call.
  jpeg_start_decompress(&cinfo);
  TDecoded d;
  d.Width = static_cast<int>(cinfo.output_width);
  d.Height = static_cast<int>(cinfo.output_height);
  d.Bytes = cinfo.output_components;
  // The width is widened before multiplying, so the product is not computed in int.
  d.Pixels.resize(static_cast<std::size_t>(d.Width) * d.Height * d.Bytes);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = d.Pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * d.Width * d.Bytes;
    // The call advances output_scanline by the row it read; that moves the row pointer on and ends
    // the loop.
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  // The map is ordered by component and then by colour. Grey has a single component, which serves
  // for all three channels. It has to be copied before jpeg_finish_decompress, which releases the
  // memory it lies in.
  for (int i = 0; quantize && i < cinfo.actual_number_of_colors; ++i) {
    const BYTE r = cinfo.colormap[0][i];
    const BYTE g = cinfo.out_color_components == 1 ? r : cinfo.colormap[1][i];
    const BYTE b = cinfo.out_color_components == 1 ? r : cinfo.colormap[2][i];
    d.Colours.push_back({b, g, r});
  }
  jpeg_finish_decompress(&cinfo);
  return d;
}

TEST(Jpeg, DecodesWhatLibjpegDecodes) {
  auto picture = Gradient(53, 37);
  const std::string data = FreshCompression(*picture, 90, false);
  struct TCase {
    vcl::TJPEGScale Scale;
    vcl::TJPEGPixelFormat Format;
    bool Grey;
  };
  for (const TCase& c : {TCase{vcl::jsFullSize, vcl::jf24Bit, false}, TCase{vcl::jsHalf, vcl::jf24Bit, false},
                         TCase{vcl::jsEighth, vcl::jf24Bit, false}, TCase{vcl::jsFullSize, vcl::jf8Bit, false},
                         TCase{vcl::jsQuarter, vcl::jf8Bit, false}, TCase{vcl::jsHalf, vcl::jf24Bit, true}}) {
    SCOPED_TRACE("scale " + std::to_string(c.Scale) + " format " + std::to_string(c.Format) + (c.Grey ? " grey" : ""));
    TJPEGImage j;
    j.SetScale(c.Scale);
    j.SetPixelFormat(c.Format);
    j.SetGrayscale(c.Grey);
    j.LoadFromStream(data);
    const TBitmap& b = *j.Bitmap();
    // Grey counts as quantized whatever the format, since the class returns grey as 8 bits with a
    // palette.
    const bool quantize = c.Grey || c.Format == vcl::jf8Bit;
    // The shift turns the scale's enum value into libjpeg's divisor: 0 gives 1 for full size and 3
    // gives 8 for an eighth. It depends on the enum keeping those values.
    const TDecoded d = ReferenceDecode(data, 1 << c.Scale, quantize, c.Grey);
    ASSERT_EQ(b.Width(), d.Width);
    ASSERT_EQ(b.Height(), d.Height);
    // This has to hold before the rows are compared, because the byte count of a row is taken from
    // the reference.
    ASSERT_EQ(b.BytesPerPixel(), d.Bytes);
    for (int y = 0; y < d.Height; ++y) {
      // Rows are compared one by one and over their pixel bytes alone, so padding at the end of a
      // bitmap row does not count.
      ASSERT_EQ(0, std::memcmp(b.ScanLine(y), d.Pixels.data() + static_cast<std::size_t>(y) * d.Width * d.Bytes,
                               static_cast<std::size_t>(d.Width) * d.Bytes))
          << "row " << y;
    }
    ASSERT_EQ(b.Palette().size(), d.Colours.size());
    for (std::size_t i = 0; i < d.Colours.size(); ++i) {
      const win::RGBQUAD q = b.Palette()[i];
      // The extra parentheses keep the macro from splitting its argument at the commas inside the
      // braces.
      EXPECT_EQ((std::array<BYTE, 3>{q.rgbBlue, q.rgbGreen, q.rgbRed}), d.Colours[i]) << "colour " << i;
    }
  }
}

TEST(Jpeg, CompressesEightAndThirtyTwoBitPicturesAsTheirColours) {
  auto picture = Gradient(29, 17);
  for (vcl::TPixelFormat format : {vcl::pf8bit, vcl::pf32bit}) {
    SCOPED_TRACE(format);
    TBitmap converted;
    converted.Assign(picture.get());
    converted.SetPixelFormat(format);
    // The expected data comes from the converted bitmap and not from the gradient, because going
    // to 8 bits has already changed the colours.
    TBitmap colours;
    colours.Assign(&converted);
    colours.SetPixelFormat(vcl::pf24bit);
    EXPECT_EQ(FreshCompression(converted, 75, false), ReferenceCompress(colours, 75, false, false));
  }
}

class JpegFiles : public TempDriveTest {};

// Saving makes the file anew as the class library's file stream does: an
// existing file is emptied in place and holds just the picture.
TEST_F(JpegFiles, SavingEmptiesAnExistingFileInPlace) {
  // The old file is far longer than the JPEG of a 16 x 16 picture, so a save that failed to cut it
  // would leave a tail of x.
  Write("over.jpg", std::string(200000, 'x'));
  struct stat before {};
  ASSERT_EQ(stat(Linux("over.jpg").c_str(), &before), 0);
  auto picture = Gradient(16, 16);
  TJPEGImage j;
  j.Assign(picture.get());
  j.SaveToFile("C:\\over.jpg");
  struct stat after {};
  ASSERT_EQ(stat(Linux("over.jpg").c_str(), &after), 0);
  // The same inode number means that the file was rewritten in place and not replaced by a new one
  // under its name.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Read("over.jpg"), j.Data());
}

TEST_F(JpegFiles, AnEmptyPictureWritesZeroBytesAndLoadsEmpty) {
  TJPEGImage j;
  EXPECT_TRUE(j.Empty());
  // Saving an empty object is no error and still makes the file.
  j.SaveToFile("C:\\empty.jpg");
  ASSERT_TRUE(Exists("empty.jpg"));
  EXPECT_EQ(Read("empty.jpg").size(), 0u);
  TJPEGImage k;
  // Zero bytes load as an empty picture, whereas bytes that are no JPEG raise an error.
  k.LoadFromFile("C:\\empty.jpg");
  EXPECT_TRUE(k.Empty());
  EXPECT_EQ(k.Width(), 0);
  // An empty object still returns a bitmap to call, with nothing in it.
  EXPECT_TRUE(k.Bitmap()->Empty());
}

TEST_F(JpegFiles, TheSettingsPassOfTheExport) {
  // Compress, load the file again, decode with the settings, compress again.
  struct TCase {
    vcl::TJPEGScale Scale;
    vcl::TJPEGPixelFormat Format;
    bool Grey;
    int Size;
    int Components;
  };
  // The sizes follow from 512: a half is 256 and an eighth is 64. The 8-bit case still expects
  // three components, since a palette picture is compressed by its colours; just the grey setting
  // gives one.
  for (const TCase& c : {TCase{vcl::jsHalf, vcl::jf24Bit, false, 256, 3}, TCase{vcl::jsEighth, vcl::jf24Bit, true, 64, 1},
                         TCase{vcl::jsFullSize, vcl::jf8Bit, false, 512, 3}}) {
    SCOPED_TRACE("scale " + std::to_string(c.Scale) + " format " + std::to_string(c.Format) + (c.Grey ? " grey" : ""));
    auto bitmap = Gradient(512, 512);
    TJPEGImage j;
    j.SetCompressionQuality(80);
    j.SetScale(c.Scale);
    j.SetPixelFormat(c.Format);
    j.SetGrayscale(c.Grey);
    j.Assign(bitmap.get());
    j.SaveToFile("C:\\pass.jpg");
    j.LoadFromFile("C:\\pass.jpg");
    bitmap->Assign(&j);
    EXPECT_EQ(bitmap->Width(), c.Size);
    // This step is needed: after loading, a save would write the loaded bytes back unchanged, and
    // the file would keep its 512 pixels.
    j.Assign(bitmap.get());
    j.SaveToFile("C:\\pass.jpg");
    const THeader h = ReadHeader(Read("pass.jpg"));
    EXPECT_EQ(h.Width, c.Size);
    EXPECT_EQ(h.Height, c.Size);
    EXPECT_EQ(h.Components, c.Components);
  }
}

TEST(Jpeg, LibraryErrorsBecomeGraphicErrorsWithTheLibraryMessage) {
  // One object takes both bad streams, so a failed load must leave it empty and fit for the next
  // one.
  TJPEGImage j;
  // The first text has no JPEG start at all. The second begins with the start marker FF D8 and
  // then breaks off, so it fails later, in reading the header.
  for (const std::string& bad : {std::string("not a jpeg at all"), std::string("\xFF\xD8\xFF", 3)}) {
    try {
      j.LoadFromStream(bad);
      ADD_FAILURE() << "no exception";
    } catch (const vcl::EInvalidGraphic& e) {
      // The handler catches the general graphic error, and the cast then checks that the object is
      // the JPEG kind, so callers may catch either.
      EXPECT_NE(dynamic_cast<const vcl::EJPEG*>(&e), nullptr);
      EXPECT_FALSE(e.Message().empty());
    }
    EXPECT_TRUE(j.Empty());
  }
  // A CMYK stream has a good header but no conversion to the bitmap's colours.
  auto picture = Gradient(8, 8);
  const std::string cmyk = ReferenceCompress(*picture, 90, false, false, JCS_CMYK, 4);
  // Loading reads no further than the header, so it succeeds here; the missing conversion shows
  // when the picture is asked for.
  j.LoadFromStream(cmyk);
  EXPECT_EQ(j.DataComponents(), 4);
  EXPECT_THROW(j.Bitmap(), vcl::EJPEG);
  // A second request must raise again: the failed decoding may not count as done.
  EXPECT_THROW(j.DIBNeeded(), vcl::EJPEG);
}

// A stream whose frame header (SOF0 or SOF2) declares another size.
std::string WithDeclaredSize(std::string data, int width, int height) {
  // The furthest byte changed is at i + 8, so the bound keeps that index inside the data.
  for (std::size_t i = 0; i + 8 < data.size(); ++i) {
    // The byte is made unsigned first, since a signed char holding C0 would compare as a negative
    // number.
    const auto marker = static_cast<unsigned char>(data[i + 1]);
    if (data[i] == '\xFF' && (marker == 0xC0 || marker == 0xC2)) {
      // After the two marker bytes come two of length and one of precision, then the height and
      // the width, high byte first. 65500 is FFDC and is stored as FF DC, so a size has to fit in
      // 16 bits.
      data[i + 5] = static_cast<char>(height >> 8);
      data[i + 6] = static_cast<char>(height);
      data[i + 7] = static_cast<char>(width >> 8);
      data[i + 8] = static_cast<char>(width);
      return data;
    }
  }
  ADD_FAILURE() << "no frame header";
  return data;
}

// A header may declare a picture far larger than the data: the decoded size
// (or what libjpeg itself would hold for a progressive stream) is checked
// before anything is allocated, and refused with the graphic error.
TEST(Jpeg, PicturesBeyondTheDecodingLimitAreRefusedBeforeAllocating) {
  auto picture = Gradient(16, 16);
  // 65500 is the largest side libjpeg accepts, so the header itself passes and the refusal has to
  // come from the limit on the decoded size.
  const std::string baseline = WithDeclaredSize(ReferenceCompress(*picture, 90, false, false), 65500, 65500);
  const std::string progressive = WithDeclaredSize(ReferenceCompress(*picture, 90, false, true), 12000, 12000);
  struct TCase {
    const std::string* Data;
    vcl::TJPEGScale Scale;
    vcl::TJPEGPixelFormat Format;
    const char* Message;  // "" for libjpeg's own
  };
  // The messages name the size after scaling, as that is what would be allocated: 65500 / 4 =
  // 16375 and 65500 / 2 = 32750.
  const TCase cases[] = {
      {&baseline, vcl::jsFullSize, vcl::jf24Bit, "JPEG image too large to decode: 65500 x 65500 pixels"},
      {&baseline, vcl::jsQuarter, vcl::jf24Bit, "JPEG image too large to decode: 16375 x 16375 pixels"},
      {&baseline, vcl::jsHalf, vcl::jf8Bit, "JPEG image too large to decode: 32750 x 32750 pixels"},
      // 1500 x 1500 fits, but the stream's coefficients, which libjpeg keeps
      // whole for a progressive stream (864 MB), would not.
      {&progressive, vcl::jsEighth, vcl::jf24Bit, ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    TJPEGImage j;
    j.SetScale(cases[i].Scale);
    j.SetPixelFormat(cases[i].Format);
    // Loading must not raise, as it stands outside the try block; the size is refused when the
    // picture is needed.
    j.LoadFromStream(*cases[i].Data);
    try {
      j.DIBNeeded();
      ADD_FAILURE() << "no exception";
    } catch (const vcl::EInvalidGraphic& e) {
      // An empty expected text accepts whatever message comes, so that case checks the exception
      // type alone.
      if (*cases[i].Message != '\0') {
        EXPECT_EQ(e.Message(), cases[i].Message);
      }
    }
  }
  // Within the limit a declared size is decoded (the missing data comes out grey).
  TJPEGImage j;
  j.LoadFromStream(WithDeclaredSize(ReferenceCompress(*picture, 90, false, false), 1000, 700));
  EXPECT_EQ(j.Bitmap()->Width(), 1000);
  EXPECT_EQ(j.Bitmap()->Height(), 700);
}

TEST(Jpeg, AssignCopiesDataSettingsAndPicture) {
  auto picture = Gradient(20, 10);
  TJPEGImage a;
  a.SetCompressionQuality(33);
  a.SetScale(vcl::jsHalf);
  a.Assign(picture.get());
  a.Compress();
  TJPEGImage b;
  b.Assign(&a);
  EXPECT_EQ(b.CompressionQuality(), 33);
  EXPECT_EQ(b.Scale(), vcl::jsHalf);
  // The copy takes over the compressed bytes as they are, along with the settings.
  EXPECT_EQ(b.Data(), a.Data());
  EXPECT_EQ(b.Width(), a.Width());
  // Two different pointers: the copy has a bitmap object of its own.
  EXPECT_NE(b.Bitmap(), a.Bitmap());
  // The size follows from the picture or the data and cannot be set by hand.
  EXPECT_THROW(b.SetWidth(3), vcl::EInvalidGraphicOperation);
  // Assigning a null pointer is allowed and empties the object.
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

}  // namespace
