// The format previews: the window table, the window pair of the preview
// image and the grey picture's transfer onto a 24-bit bitmap; then the DICOM
// and BITMAP previews of the reference host's phantom against pictures
// computed here from the host's own rendering, and the previews' failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/FmExports.h"
#include "export/Previews.h"
#include "forms/FormResources.h"
#include "host/HostWindow.h"
#include "host/Render.h"
#include "host/Study.h"
#include "imaging/BitmapUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Headless.h"
#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/Memory.h"
#include "tests/support/ConfigFolder.h"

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

// The first pixel at which two pictures differ ("x, y: a != b"), or empty
// when they are equal in size and every pixel.
std::string PictureDifference(const vcl::TBitmap& Actual, const vcl::TBitmap& Expected) {
  if (Actual.Width() != Expected.Width() || Actual.Height() != Expected.Height())
    return "size " + std::to_string(Actual.Width()) + " x " + std::to_string(Actual.Height()) + " != " +
           std::to_string(Expected.Width()) + " x " + std::to_string(Expected.Height());
  for (int y = 0; y < Actual.Height(); ++y)
    for (int x = 0; x < Actual.Width(); ++x)
      if (Actual.PixelColor(x, y) != Expected.PixelColor(x, y))
        return std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(Actual.PixelColor(x, y)) +
               " != " + std::to_string(Expected.PixelColor(x, y));
  return "";
}

std::unique_ptr<vcl::TBitmap> Picture24(int Columns, int Rows) {
  auto b = std::make_unique<vcl::TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(Columns, Rows);
  return b;
}

// What the preview shows of a working picture: itself at 256 x 256, else
// the resampled picture.
std::unique_ptr<vcl::TBitmap> AtPreviewSize(std::unique_ptr<vcl::TBitmap> Picture) {
  if (Picture->Width() == 256 && Picture->Height() == 256) return Picture;
  return ResampleBitmap(Picture.get(), 256, 256);
}

// The DICOM preview of an image, computed from the host's rendering: its raw
// pixels with the annotations of its DICOM form burned in, through the table.
std::unique_ptr<vcl::TBitmap> ExpectedDicomPreview(const TImageRecord& Image, std::int32_t Level, std::int32_t Width) {
  const int columns = Image.Columns, rows = Image.Rows;
  auto annotations = Picture24(columns, rows);
  host::FillCanvas(*annotations->Canvas(), static_cast<vcl::TColor>(RENDER_DICOM_BACK_COLOR));
  host::DrawAnnotations(Image, *annotations->Canvas());
  std::vector<std::int16_t> pixels(Image.Pixels, Image.Pixels + static_cast<std::size_t>(columns) * rows);
  BurnOverlay(pixels.data(), annotations.get(), columns, rows);
  TWindowLut lut;
  WindowLut(Level, Width, lut);
  auto grey = Picture24(columns, rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const vcl::TColor g = LutGrey(lut, pixels[static_cast<std::size_t>(y) * columns + x]);
      grey->Canvas()->SetPixels(x, y, g | g << 8 | g << 16);
    }
  return AtPreviewSize(std::move(grey));
}


// The host's picture of an image at its own size.
std::unique_ptr<vcl::TBitmap> HostPicture(const TImageRecord& Image) {
  auto picture = Picture24(Image.Columns, Image.Rows);
  host::DrawGreyPicture(Image, *picture->Canvas());
  host::DrawAnnotations(Image, *picture->Canvas());
  return picture;
}

// The JPEG preview: the host's picture through the settings pass, drawn as it
// is at the preview size, resampled when at least as large as the preview,
// else at its own size in the top-left corner on the scroll box's colour.
std::unique_ptr<vcl::TBitmap> ExpectedJpegPreview(TDlgExportMain& Dialog, const TImageRecord& Image) {
  auto decoded = HostPicture(Image);
  vcl::TJPEGImage jpeg;
  Dialog.ApplyJpegSettings(decoded.get(), &jpeg, Dialog.JpegInfo());
  const int w = decoded->Width(), h = decoded->Height();
  if (w == 256 && h == 256) return decoded;
  if (w >= 256 && h >= 256) return ResampleBitmap(decoded.get(), 256, 256);
  auto shown = Picture24(256, 256);
  shown->Canvas()->Brush()->SetColor(vcl::clBtnShadow);
  shown->Canvas()->FillRect(vcl::Rect(0, 0, 256, 256));
  shown->Canvas()->Draw(0, 0, ResampleBitmap(decoded.get(), w, h).get());
  return shown;
}

// The export dialog on a host with a study: the selection scanned, the
// preview size written, a headless driver that records the boxes.
class Previews : public testing::Test {
 protected:
  void SetUp() override { forms::RegisterFormResources(); }

  // A study whose selection begins with a left-out entry, so that the preview
  // image is image 1 of the host's list; item 0 is an image too, or nil.
  // Edit changes the preview image's recipe.
  void Open(int Columns, int Rows, bool NilFirst = false,
            const std::function<void(host::TSliceRecipe&)>& Edit = nullptr) {
    FDialog.reset();
    FWindow.reset();
    FStudy = std::make_unique<host::THostStudy>();
    host::TSliceRecipe recipe;
    recipe.Columns = Columns;
    recipe.Rows = Rows;
    recipe.FilePath = "D:\\Data\\P0001\\S0001\\1\\IMG0001.dcm";
    recipe.Status = 1;
    recipe.WindowLevelC = 40;
    recipe.WindowWidthC = 400;
    if (NilFirst)
      FStudy->AddNil();
    else
      FStudy->AddImage(recipe);
    recipe.ImageNumber = "2";
    if (Edit) Edit(recipe);
    FStudy->AddImage(recipe);
    FStudy->SetSelection({-1, 1, 0});
    ASSERT_EQ(OpenDialog(), NilFirst ? 1 : 2);
  }
  // The dialog on the study: its host objects, the preview size and the scan
  // (its result); the host's log starts after the scan.
  std::int32_t OpenDialog() {
    FWindow = std::make_unique<host::THostWindow>(*FStudy);
    FDialog.reset(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
    FDialog->StoreHostObjects(FWindow->Handle(), FStudy->Images(), FStudy->Context(), FStudy->Selection(), "C:\\Temp\\");
    FDialog->WriteMakeBitmap();
    const std::int32_t count = FDialog->CollectSelection(FStudy->Images(), FStudy->Context(), FStudy->Selection(),
                                                         FStudy->Context(), FStudy->Selection());
    FScanRenders = Renders();
    FWindow->ClearLog();
    return count;
  }
  vcl::TBitmap* Preview() { return FDialog->ImgPreview->Picture()->Bitmap(); }
  void Show(std::int32_t Kind) { FDialog->ShowPreview(Kind, Preview()); }
  // The host's render requests since the log was cleared, as "@index DICOM|picture".
  std::vector<std::string> Renders() const {
    std::vector<std::string> renders;
    for (const auto& e : FWindow->Log()) {
      if (e.Msg != WM_EXP_RENDER_IMAGE) continue;
      TRenderRequest r{};
      std::memcpy(&r, e.Request.data(), std::min(e.Request.size(), sizeof r));
      renders.push_back("@" + std::to_string(r.SourceIndex) + (r.RawBuffer != nullptr ? " DICOM" : " picture"));
    }
    return renders;
  }

  test::ConfigFolder FMachine;
  ui::THeadless FUi{ui::GTestReporter};
  std::unique_ptr<host::THostStudy> FStudy = std::make_unique<host::THostStudy>();
  std::unique_ptr<host::THostWindow> FWindow;
  std::unique_ptr<TDlgExportMain> FDialog;
  std::vector<std::string> FScanRenders;  // the render requests of the scan
};

TEST_F(Previews, DicomAndBitmapShowTheHostsRenderingAtThePreviewSize) {
  // 256 x 256 is drawn as it is; the others are resampled, each axis on its
  // own; 250 columns make rows whose grey bytes need padding.
  const struct {
    int Columns, Rows;
  } sizes[] = {{256, 256}, {512, 512}, {200, 300}, {250, 256}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.Columns << " x " << size.Rows);
    Open(size.Columns, size.Rows);
    const TImageRecord& image = *FStudy->Image(1);

    Show(0);
    EXPECT_EQ(PictureDifference(*Preview(), *ExpectedDicomPreview(image, 40, 400)), "");
    Show(1);
    EXPECT_EQ(PictureDifference(*Preview(), *AtPreviewSize(HostPicture(image))), "");
    EXPECT_EQ(Renders(), (std::vector<std::string>{"@1 DICOM", "@1 picture"}));
    EXPECT_EQ(Preview()->PixelFormat(), vcl::pf24bit);
  }
}

TEST_F(Previews, RefusedPixelMemoryShowsItsMessageAndKeepsThePreviousPicture) {
  const struct {
    const char* Name;
    void (*Arm)(unsigned);
    const char* Message;
  } cases[] = {
      {"allocation", win::FailGlobalAllocAt, "GlobalAlloc Error"},
      {"lock", win::FailGlobalLockAt, "GlobalLock Error"},
  };
  Open(64, 64);
  Show(1);
  const auto previous = Picture24(256, 256);
  previous->Canvas()->Draw(0, 0, Preview());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FWindow->ClearLog();
    const std::size_t blocks = win::GlobalBlocksInUse();
    const unsigned objects = win::GdiObjectsInUse();
    const std::size_t boxes = FUi.Boxes().size();
    FUi.ExpectBox({.Text = c.Message, .Icon = "none", .Buttons = "OK", .Kind = "ShowMessage"});
    c.Arm(1);
    Show(0);
    c.Arm(0);
    EXPECT_EQ(FUi.Finish(), "");
    EXPECT_EQ(FUi.Boxes().size(), boxes + 1);
    EXPECT_TRUE(Renders().empty()) << "nothing is rendered";
    EXPECT_EQ(PictureDifference(*Preview(), *previous), "");
    EXPECT_EQ(win::GlobalBlocksInUse(), blocks);
    EXPECT_EQ(win::GdiObjectsInUse(), objects);
  }
}

TEST_F(Previews, AnErrorInsideAPreviewReachesTheCallerWithNothingLeftAllocated) {
  // A host record without columns: the grey bitmap (DICOM) or the resampler
  // (BITMAP, JPEG after its settings pass) refuses it after the block, the
  // pictures and the render.
  Open(64, 64);
  FStudy->Image(1)->Columns = 0;
  for (const std::int32_t kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    const std::size_t blocks = win::GlobalBlocksInUse();
    const unsigned objects = win::GdiObjectsInUse();
    EXPECT_THROW(Show(kind), rtl::Exception);
    EXPECT_EQ(win::GlobalBlocksInUse(), blocks);
    EXPECT_EQ(win::GdiObjectsInUse(), objects);
  }
}

TEST_F(Previews, WithoutAnExportableImageNothingIsDrawn) {
  ASSERT_EQ(OpenDialog(), 0);
  vcl::TBitmap target;
  target.SetPixelFormat(vcl::pf8bit);
  target.SetSize(3, 5);
  for (const std::int32_t kind : {0, 1, 2}) FDialog->ShowPreview(kind, &target);
  EXPECT_EQ(target.PixelFormat(), vcl::pf8bit);
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Height(), 5);
  EXPECT_TRUE(FWindow->Log().empty());
}

TEST_F(Previews, JpegShowsTheDecodedPictureResampledOnlyWhenItFillsThePreview) {
  const struct {
    const char* Name;
    int Columns, Rows, Scale, PixelFormat, ColorSpace;
  } cases[] = {
      {"full size of 512: resampled", 512, 512, 0, 0, 0},
      {"half of 512: drawn as it is", 512, 512, 1, 0, 0},
      {"a quarter: small on the shadow", 512, 512, 2, 0, 0},
      {"an eighth: small on the shadow", 512, 512, 3, 0, 0},
      {"wide and low: its left part at its own size", 512, 200, 0, 0, 0},
      {"the preview size at full size", 256, 256, 0, 0, 0},
      {"8 bits and grey, resampled from its palette", 300, 300, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(c.Columns, c.Rows);
    TJpegInfo& info = FDialog->JpegInfo();
    info.JpegCompress = 75;
    info.JpegScale = c.Scale;
    info.JpegPixelFormat = c.PixelFormat;
    info.JpegColorSpace = c.ColorSpace;
    Show(2);
    EXPECT_EQ(Renders(), (std::vector<std::string>{"@1 picture"}));
    EXPECT_EQ(PictureDifference(*Preview(), *ExpectedJpegPreview(*FDialog, *FStudy->Image(1))), "");
  }
}

TEST_F(Previews, TheScanLeavesThePreviewImagesJpegInTheTemporaryFileAsTheEstimate) {
  Open(100, 80);
  EXPECT_EQ(FScanRenders, (std::vector<std::string>{"@1 picture"}));
  const char* temp = "Host/Datas/TempImages/SizeVokJqExportTemp.Jpg";
  const std::string scanned = FMachine.Read(temp);
  ASSERT_FALSE(scanned.empty());
  EXPECT_EQ(FDialog->NeededBytes(2, 1), static_cast<std::int64_t>(scanned.size()));
  // The file holds the preview image's picture through the settings pass.
  auto picture = HostPicture(*FStudy->Image(1));
  vcl::TJPEGImage jpeg;
  FDialog->ApplyJpegSettings(picture.get(), &jpeg, FDialog->JpegInfo());
  EXPECT_EQ(FMachine.Read(temp), scanned);
}

TEST_F(Previews, TheSamplePictureIsTheFirstJpegRenderingWhileTheHostsFirstItemIsAnImage) {
  // A 600 x 300 picture: cut at 512 columns, the rows below it left white.
  for (const bool nilFirst : {false, true}) {
    SCOPED_TRACE(nilFirst ? "item 0 nil: every JPEG preview fills it again" : "item 0 an image: filled once");
    Open(600, 300, nilFirst);
    auto sample = Picture24(512, 512);
    auto drawnBy = [&] {
      sample->Canvas()->Brush()->SetColor(vcl::clWhite);
      sample->Canvas()->FillRect(vcl::Rect(0, 0, 512, 512));
      sample->Canvas()->Draw(0, 0, HostPicture(*FStudy->Image(1)).get());
      return PictureDifference(*FDialog->SampleBitmap(), *sample);
    };
    EXPECT_EQ(drawnBy(), "") << "the scan's rendering";
    // The image changes; BITMAP and JPEG previews follow.
    TImageRecord& image = *FStudy->Image(1);
    std::fill(image.Pixels, image.Pixels + 600 * 300, std::int16_t{0});
    auto before = Picture24(512, 512);
    before->Canvas()->Draw(0, 0, const_cast<vcl::TBitmap*>(FDialog->SampleBitmap()));
    Show(2);
    Show(1);
    Show(2);
    if (nilFirst)
      EXPECT_EQ(drawnBy(), "") << "the last JPEG preview's rendering";
    else
      EXPECT_EQ(PictureDifference(*FDialog->SampleBitmap(), *before), "") << "the scan's rendering still";
  }
}

TEST_F(Previews, JpegTakesTheNamePartTextsFromThePreviewImage) {
  Open(16, 16, false, [](host::TSliceRecipe& r) {
    r.PatientNumber = "P 7";
    r.StudyNumber = "S-1";
    r.SeriesNumber = " 7 ";
    r.ImageNumber = "";
  });
  const TJpegInfo& info = FDialog->JpegInfo();
  EXPECT_EQ(info.SeriesNo, "") << "the scan fills none";
  Show(1);
  EXPECT_EQ(info.SeriesNo, "") << "nor does the BITMAP preview";
  Show(2);
  EXPECT_EQ(info.PatientNo, "P 7");
  EXPECT_EQ(info.StudyNo, "S-1");
  EXPECT_EQ(info.SeriesNo, "0007");
  EXPECT_EQ(info.ImageNo, "    ");
}

}  // namespace
}  // namespace quillon
