// The JPEG settings pass: the decoded picture that each setting gives, and the
// temporary file that holds exactly the data the exported file will get.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "export/FmExports.h"
#include "forms/FormResources.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "tests/support/ConfigFolder.h"

namespace quillon {
namespace {

// A colourful picture: gradients and a few hard edges.
std::unique_ptr<vcl::TBitmap> Picture(int width, int height) {
  auto b = std::make_unique<vcl::TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    win::BYTE* row = b->ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // Bytes lie in the order blue, green, red. Blue rises with x, green with y, and red switches
      // between 30 and 220 in 16-pixel squares. At width 512 the last blue value is 511 * 255 /
      // 512 = 254, so the byte does not overflow.
      row[3 * x] = static_cast<win::BYTE>(x * 255 / width);
      row[3 * x + 1] = static_cast<win::BYTE>(y * 255 / height);
      row[3 * x + 2] = static_cast<win::BYTE>((x / 16 + y / 16) % 2 ? 220 : 30);
    }
  }
  return b;
}

class SettingsPass : public testing::Test {
 protected:
  SettingsPass() {
    forms::RegisterFormResources();
    FDialog.reset(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
  }
  static constexpr const char* kTemp = "Host/Datas/TempImages/SizeVokJqExportTemp.Jpg";
  // Declared ahead of the dialog, the folder is set up before the dialog is created and removed
  // after it is destroyed.
  test::ConfigFolder FConfig;
  std::unique_ptr<TDlgExportMain> FDialog;
};

// Each scale step halves the size, rounding up: at scale 3, 100 by 75 gives 12.5 and 9.375, hence
// 13 by 10. Either the pixel format or the colour space set to 1 is enough for an 8-bit bitmap.
TEST_F(SettingsPass, TheDecodedPictureFollowsScalePixelFormatAndGrey) {
  const struct {
    int Width, Height, Scale, PixelFormat, ColorSpace;
    int OutWidth, OutHeight;
    vcl::TPixelFormat Format;
  } cases[] = {
      {512, 512, 0, 0, 0, 512, 512, vcl::pf24bit}, {512, 512, 1, 0, 0, 256, 256, vcl::pf24bit},
      {512, 512, 2, 0, 0, 128, 128, vcl::pf24bit}, {512, 512, 3, 0, 0, 64, 64, vcl::pf24bit},
      {100, 75, 3, 0, 0, 13, 10, vcl::pf24bit},    {100, 75, 1, 0, 0, 50, 38, vcl::pf24bit},
      {512, 512, 0, 1, 0, 512, 512, vcl::pf8bit},  {512, 512, 0, 0, 1, 512, 512, vcl::pf8bit},
      {512, 512, 1, 1, 1, 256, 256, vcl::pf8bit},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    TJpegInfo info;
    info.JpegCompress = 75;
    info.JpegScale = c.Scale;
    info.JpegPixelFormat = c.PixelFormat;
    info.JpegColorSpace = c.ColorSpace;
    // A new picture is needed for each case, because the call replaces the bitmap's contents with
    // the decoded result.
    auto bitmap = Picture(c.Width, c.Height);
    vcl::TJPEGImage jpeg;
    EXPECT_EQ(FDialog->ApplyJpegSettings(bitmap.get(), &jpeg, info), 0);
    EXPECT_EQ(bitmap->Width(), c.OutWidth);
    EXPECT_EQ(bitmap->Height(), c.OutHeight);
    EXPECT_EQ(bitmap->PixelFormat(), c.Format);
    // The set counts colours that pixels really use, not palette entries. An 8-bit result may have
    // at most 236 of them.
    std::set<vcl::TColor> colours;
    bool grey = true;
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x) {
        const vcl::TColor p = bitmap->PixelColor(x, y);
        colours.insert(p);
        grey = grey && vcl::GetRValue(p) == vcl::GetGValue(p) && vcl::GetGValue(p) == vcl::GetBValue(p);
      }
    if (c.Format == vcl::pf8bit) {
      EXPECT_LE(colours.size(), 236u);
    }
    // One coloured pixel turns the flag false, so this also fails when a colour case comes out
    // grey. The component count below follows the colour space alone: an 8-bit colour bitmap still
    // has three.
    EXPECT_EQ(grey, c.ColorSpace == 1);
    EXPECT_EQ(jpeg.DataComponents(), c.ColorSpace == 1 ? 1 : 3);

    // The temporary file holds the data that writing the object gives, which
    // is what a fresh compression of the decoded picture with these settings makes.
    const std::string temp = FConfig.Read(kTemp);
    std::string written;
    jpeg.SaveToStream(written);
    EXPECT_EQ(written, temp);
    vcl::TJPEGImage fresh;
    // No scale is set here, since the decoded picture already has its reduced size.
    fresh.SetCompressionQuality(75);
    fresh.SetGrayscale(c.ColorSpace == 1);
    fresh.Assign(bitmap.get());
    std::string again;
    fresh.SaveToStream(again);
    EXPECT_EQ(again, temp);
  }
}

TEST_F(SettingsPass, QualityDecidesTheSizeOfTheTemporaryFile) {
  // Starting from 0 also requires a non-empty file at quality 1. The qualities must stay in rising
  // order, because each size is compared with the one before.
  std::size_t previous = 0;
  for (const int quality : {1, 40, 75, 100}) {
    TJpegInfo info;
    info.JpegCompress = quality;
    auto bitmap = Picture(256, 256);
    vcl::TJPEGImage jpeg;
    FDialog->ApplyJpegSettings(bitmap.get(), &jpeg, info);
    // Each pass overwrites the same file, so its size has to be taken before the next quality is
    // applied.
    const std::size_t size = FConfig.Read(kTemp).size();
    EXPECT_GT(size, previous) << "quality " << quality;
    previous = size;
    EXPECT_EQ(jpeg.CompressionQuality(), quality);
  }
}

TEST_F(SettingsPass, ATemporaryFolderThatCannotBeWrittenRaises) {
  // The folder is removed after the fixture has created the dialog, so the failure belongs to the
  // settings pass and not to the setup.
  std::filesystem::remove_all(FConfig.Linux("Host/Datas/TempImages"));
  TJpegInfo info;
  info.JpegCompress = 75;
  auto bitmap = Picture(32, 32);
  vcl::TJPEGImage jpeg;
  EXPECT_THROW(FDialog->ApplyJpegSettings(bitmap.get(), &jpeg, info), rtl::Exception);
}

}  // namespace
}  // namespace quillon
