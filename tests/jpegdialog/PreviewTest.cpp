// The JPEG destination dialog's lifecycle, picture and preview: the preview
// file is the picture compressed at the quality as libjpeg compresses it, the
// options decode it as libjpeg decodes it, the two number edits keep their
// last valid values, and closing deletes the preview and saves nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms/FormResources.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"
#include "tests/jpegdialog/Fixture.h"
#include "tests/support/Libjpeg.h"

namespace quillon::test {
namespace {

// A decoded picture as colours, row by row.
struct TDecoded {
  int Width = 0, Height = 0;
  std::vector<vcl::TColor> Pixels;
  // Equality is exact, pixel for pixel, with no tolerance for rounding in the decoder.
  bool operator==(const TDecoded&) const = default;
};

// Pixels are taken left to right and top to bottom, the order in which LibjpegDecode adds them, so
// that the two vectors can be compared directly.
TDecoded Colours(const vcl::TBitmap& b) {
  TDecoded d{b.Width(), b.Height(), {}};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) d.Pixels.push_back(b.PixelColor(x, y));
  return d;
}

// libjpeg's decoding of the data with the dialog's decoding options: the
// scale, and for grey or 8-bit output its two-pass quantizer to 236 colours
// with Floyd-Steinberg dithering.
TDecoded LibjpegDecode(const std::string& data, int scale, bool eightBit, bool grey) {
  TReferenceDecoder decoder(data);
  jpeg_decompress_struct& cinfo = decoder.Info;
  // Grey output is quantized even when 24 bit is chosen, so with grey on, the value of eightBit
  // changes nothing in the result.
  const bool quantize = eightBit || grey;
  // The scale is the combo box's index and the divisor is a power of two: 0, 1, 2 and 3 give 1, 2,
  // 4 and 8.
  SetReferenceDecodeOptions(cinfo, 1u << scale, quantize, grey, JCS_RGB);
  jpeg_start_decompress(&cinfo);
  // libjpeg has the final output size and component count once decompression has started, so both
  // this and the row buffer must come after that call.
  TDecoded d{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), {}};
  std::vector<JSAMPLE> row(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW r = row.data();
    // Each call reads one row and advances output_scanline, which is what ends the loop.
    jpeg_read_scanlines(&cinfo, &r, 1);
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
      int red, green, blue;
      // A quantized row holds one palette index per pixel, and the colour map is addressed by
      // component first, then by index. A grey map has a single component, so its value serves for
      // all three colours and the other two maps must not be touched.
      if (quantize) {
        const int i = row[x];
        red = cinfo.colormap[0][i];
        green = cinfo.out_color_components == 1 ? red : cinfo.colormap[1][i];
        blue = cinfo.out_color_components == 1 ? red : cinfo.colormap[2][i];
      } else {
        red = row[3 * x];
        green = row[3 * x + 1];
        blue = row[3 * x + 2];
      }
      // A TColor has red in its lowest byte: red 255, green 128 and blue 0 give 255 + 128 * 256 =
      // 33023.
      d.Pixels.push_back(red | (green << 8) | (blue << 16));
    }
  }
  // libjpeg reports an error if this is called before all rows are read. The colour map belongs to
  // the decoder, but the result holds only copied colours and can outlive it.
  jpeg_finish_decompress(&cinfo);
  return d;
}

// The same file as C:\Temp\VokJqExportTemp.Jpg, written the way the machine's file helpers take
// paths. It moves when a test changes the temporary folder.
const char kPreview[] = "c/Temp/VokJqExportTemp.Jpg";

// Tests on this class run once for each of the two paths, which they pass on to Run through
// GetParam().
class JpegDialogPaths : public JpegDialogTest, public testing::WithParamInterface<TDialogPath> {};
INSTANTIATE_TEST_SUITE_P(Paths, JpegDialogPaths,
                         testing::Values(TDialogPath::ExportToJpegFile, TDialogPath::ExportDialog), PathName);

TEST_P(JpegDialogPaths, ThePreviewIsThePictureCompressedAtTheQualityAndDecodedWithTheOptions) {
  FMachine.WriteIni(IniText({.Compress = 75}));
  // The preview as the dialog shows it, against libjpeg on the preview file.
  const auto previewIs = [this](int quality, int scale, bool eightBit, bool grey, bool checkSize) {
    // The step runs later, inside Run, when the parameters of previewIs are gone, so they are
    // captured by value.
    return [=, this](vcl::TCustomForm& form) {
      const std::string file = FMachine.Read(kPreview);
      // The file is compared byte for byte with a reference compression of FPicture. The decoded
      // preview is then checked against this same file, so an encoding error and a decoding error
      // show up as separate failures.
      EXPECT_EQ(file, ReferenceCompress(FPicture, quality, false, false)) << "the preview file is not the picture at " << quality;
      auto* image = Get<vcl::TImage>(form, "ImageJpeg");
      auto* jpeg = dynamic_cast<vcl::TJPEGImage*>(image->Picture()->Graphic());
      // ASSERT leaves just this step; the rest of the script still runs.
      ASSERT_NE(jpeg, nullptr);
      const TDecoded want = LibjpegDecode(file, scale, eightBit, grey);
      EXPECT_TRUE(Colours(*jpeg->Bitmap()) == want) << "scale " << scale << ", 8 bit " << eightBit << ", grey " << grey;
      if (checkSize) {
        EXPECT_EQ(image->Width(), want.Width);
        EXPECT_EQ(image->Height(), want.Height);
      }
    };
  };
  // The choices add up: each row changes one box and lists the state of all three afterwards. The
  // second row sets 1/8, for instance, and the scale stays 3 until the sixth row selects 1/4.
  const struct {
    const char* Box;
    const char* Item;
    int Scale;
    bool EightBit, Grey;
  } choices[] = {{"ComboBoxScale", "1 / 2", 1, false, false},   {"ComboBoxScale", "1 / 8", 3, false, false},
                 {"ComboBoxPixelFormat", "8 bit", 3, true, false}, {"ComboBoxColorSpace", "Grayscale", 3, true, true},
                 {"ComboBoxPixelFormat", "24 bit", 3, false, true}, {"ComboBoxScale", "1 / 4", 2, false, true},
                 {"ComboBoxColorSpace", "RGB", 2, false, false},    {"ComboBoxScale", "1 / 1", 0, false, false}};
  ui::TScript& user = User();
  user.Do(previewIs(75, 0, false, false, true), "the preview as opened");
  user.Do(
      [](vcl::TCustomForm& form) {
        for (const char* box : {"ComboBoxScale", "ComboBoxPixelFormat", "ComboBoxColorSpace"})
          EXPECT_TRUE(Get<vcl::TComboBox>(form, box)->Enabled()) << box;
        EXPECT_EQ(Get<vcl::TImage>(form, "ImageJpeg")->Width(), 512);
      },
      "the options are enabled once the picture is there");
  for (const auto& c : choices)
    user.Choose(c.Box, c.Item).Do(previewIs(75, c.Scale, c.EightBit, c.Grey, true), std::string("after ") + c.Item);
  // A new quality writes a new preview file and decodes it with the options
  // chosen (here 1/2, grey, 8 bit).
  user.Choose("ComboBoxScale", "1 / 2").Choose("ComboBoxColorSpace", "Grayscale");
  user.Focus("SpinEditCompress").Type("SpinEditCompress", "30").Do(previewIs(30, 1, true, true, false), "quality 30");
  user.Click("BitBtnCancel");
  // Everything above only queued steps. They are played here, while the dialog is open.
  EXPECT_FALSE(Run(GetParam()));
  EXPECT_FALSE(FMachine.Exists(kPreview)) << "the preview file outlives the dialog";
}

TEST_F(JpegDialogTest, AtAnEighthThePreviewShrinksToAnEighthRoundedUp) {
  FMachine.WriteIni(IniText({.Scale = 3}));
  // The picture no longer has the size that Run passes, so this test calls ExportToJpegFile
  // itself. FDialog stays null, and Dialog() must not be used here.
  FPicture.SetSize(100, 60);
  User()
      .Do(
          [](vcl::TCustomForm& form) {
            auto* image = Get<vcl::TImage>(form, "ImageJpeg");
            // 100 / 8 = 12.5 becomes 13, and 60 / 8 = 7.5 becomes 8.
            EXPECT_EQ(image->Width(), 13);
            EXPECT_EQ(image->Height(), 8);
          },
          "100 x 60 at 1/8")
      .Esc();
  EXPECT_FALSE(ExportToJpegFile(FPicture.Canvas(), FPicture.Canvas(), 100, 60, 0));
}

TEST_F(JpegDialogTest, EveryOverlayPixelThatIsNotBlackReplacesThePicturesPixel) {
  // Run normally does this, but here the form is created directly and is not shown.
  forms::RegisterFormResources();
  TJpegInfo info;
  // With no owner given, the pointer owns the dialog. The record is declared before it and so is
  // destroyed after it.
  std::unique_ptr<TJpegSetForm> d(vcl::CreateForm<TJpegSetForm>(nullptr, "TJPEGSETFORM", TJpegSettings(info)));
  vcl::TBitmap picture, overlay;
  for (vcl::TBitmap* b : {&picture, &overlay}) {
    b->SetPixelFormat(vcl::pf24bit);
    b->SetSize(4, 2);
  }
  // One overlay pixel per column. Only the first is black; the second shows that a value of 1 in a
  // single channel is enough to replace the picture's pixel.
  const win::BYTE over[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 255}, {9, 8, 7}};  // blue, green, red
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 2; ++y) {
      win::BYTE* p = picture.ScanLine(y) + 3 * x;
      // Red varies with the column, so a pixel taken from the wrong column would be noticed.
      p[0] = 100, p[1] = 110, p[2] = static_cast<win::BYTE>(120 + x);
      std::copy(over[x], over[x] + 3, overlay.ScanLine(y) + 3 * x);
    }
  d->LoadPreviewImage(picture.Canvas(), overlay.Canvas(), 4, 2, 0);
  const vcl::TBitmap& source = d->SourceBitmap();
  ASSERT_EQ(source.Width(), 4);
  ASSERT_EQ(source.PixelFormat(), vcl::pf24bit);
  for (int y = 0; y < 2; ++y) {
    const win::BYTE* p = source.ScanLine(y);
    // Four pixels of three bytes fill the 12 bytes: the first is the picture's own, the other
    // three come from the overlay.
    EXPECT_EQ(std::vector<win::BYTE>(p, p + 12),
              (std::vector<win::BYTE>{100, 110, 120, 1, 0, 0, 0, 0, 255, 9, 8, 7}))
        << "row " << y;
  }
  // The same canvas as picture and overlay leaves the picture as it is.
  d->LoadPreviewImage(picture.Canvas(), picture.Canvas(), 4, 2, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(d->SourceBitmap().PixelColor(x, 1), picture.PixelColor(x, 1)) << x;
  // No pixel at all: an empty picture, an empty preview file, nothing shown.
  d->LoadPreviewImage(picture.Canvas(), overlay.Canvas(), 0, 2, 0);
  EXPECT_TRUE(d->SourceBitmap().Empty());
  EXPECT_EQ(FMachine.Read(kPreview), "");
  EXPECT_TRUE(d->ImageJpeg->Picture()->Graphic()->Empty());
}

// Each case sets a text, types one key at its end and looks at what the edit's handler did. For
// the quality, 0, 101 and an empty text are refused while 100 and 1 are taken; for the start
// number, 0 and an empty text are refused while 999999999 and 7 are taken.
TEST_P(JpegDialogPaths, OnlyAValidQualityOrStartNumberIsTakenAndRemembered) {
  FMachine.WriteIni(IniText({.Compress = 1, .FileNo = 1}));
  // The text before the user's last key (set by the program), and the key.
  const struct {
    const char* Edit;
    std::string Before;
    char Key;
    bool Taken;
  } cases[] = {{"SpinEditCompress", "", '0', false},  {"SpinEditCompress", "10", '1', false},
               {"SpinEditCompress", "5", '\b', false}, {"SpinEditCompress", "10", '0', true},
               {"SpinEditCompress", "", '1', true},   {"StartNoSpinEdit", "", '0', false},
               {"StartNoSpinEdit", "4", '\b', false},  {"StartNoSpinEdit", "99999999", '9', true},
               {"StartNoSpinEdit", "", '7', true}};
  ui::TScript& user = User();
  user.Do(
      [](vcl::TCustomForm&) {
        // A stored quality of 1 still ran the quality handler (0 to 1); a
        // stored start number of 1 changed no text and ran none.
        EXPECT_EQ(LastValidQuality, 1);
        EXPECT_EQ(LastValidStartNo, 0);
      },
      "after creation");
  // Order matters: the last case of each edit is a taken one, leaving the remembered 1 and 7 that
  // are checked after the loop.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    user.Do(
        [this, c](vcl::TCustomForm& form) {
          auto* edit = Get<vcl::TSpinEdit>(form, c.Edit);
          // Setting the text can run the handler too, so the marks have to be cleared after it and
          // not before.
          edit->SetText(c.Before);
          edit->SetSelStart(static_cast<int>(c.Before.size()));
          // Marks that show whether the handler went on: no preview file, no name.
          win::DeleteFileA("C:\\Temp\\VokJqExportTemp.Jpg");
          Get<vcl::TEdit>(form, "Fileedt")->Clear();
        },
        "the text before the key, and the marks cleared");
    user.Key(c.Edit, c.Key).Do(
        [this, c, i](vcl::TCustomForm& form) {
          SCOPED_TRACE(testing::Message() << "case " << i << ": " << c.Edit << " \"" << Text(form, c.Edit) << "\"");
          const bool quality = std::string(c.Edit) == "SpinEditCompress";
          EXPECT_EQ(!Text(form, "Fileedt").empty(), c.Taken) << "the name rebuilt or not";
          // Only the quality edit is checked for a new preview file; for the start number the
          // rebuilt name is the sole mark.
          if (quality) {
            EXPECT_EQ(FMachine.Exists(kPreview), c.Taken) << "the preview written or not";
          }
          // A refused key can leave an empty text, on which std::stoi would throw, so the number
          // is read just for taken keys.
          if (c.Taken) {
            EXPECT_EQ(quality ? LastValidQuality : LastValidStartNo, std::stoi(Text(form, c.Edit)));
          }
        },
        "after the key");
  }
  user.Do(
      [](vcl::TCustomForm& form) {
        EXPECT_EQ(LastValidQuality, 1);
        EXPECT_EQ(LastValidStartNo, 7);
        auto* start = Get<vcl::TSpinEdit>(form, "StartNoSpinEdit");
        // Nine digits are the longest number in range, and a tenth would give 1234567890, above
        // 999999999.
        start->SetText("123456789");
        start->SetSelStart(9);
      },
      "the remembered values");
  user.Key("StartNoSpinEdit", '0')
      .Do([](vcl::TCustomForm& form) { EXPECT_EQ(Text(form, "StartNoSpinEdit"), "123456789"); }, "no tenth digit");
  user.Esc();
  EXPECT_FALSE(Run(GetParam()));
}

TEST_F(JpegDialogTest, AStoredStartNumberAboveTheRangeIsShownAsTheHighestAndRemembered) {
  // The value still fits a 32-bit int, so this exercises the limit of the edit and not an overflow
  // while reading the file.
  FMachine.WriteIni(IniText({.FileNo = 2000000000}));
  User()
      .Do(
          [](vcl::TCustomForm& form) {
            EXPECT_EQ(Text(form, "StartNoSpinEdit"), "999999999");
            EXPECT_EQ(LastValidStartNo, 999999999);
          },
          "the start number")
      .Esc();
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
}

TEST_F(JpegDialogTest, TheNumberEditsTakeDigitsAndControlKeysAndDropTheRestWithABeep) {
  FMachine.WriteIni(IniText({.Compress = 50}));
  // Taken means here that the text changes and no beep sounds, not that the number is valid: 5
  // typed after 12 makes 125, beyond the quality range, and still counts as taken.
  const struct {
    char Key;
    bool Taken;
  } keys[] = {{'-', false}, {'+', false}, {'.', false}, {'a', false}, {' ', false}, {'\x81', false},
              {'5', true},  {'\b', true}};
  ui::TScript& user = User();
  for (const char* edit : {"SpinEditCompress", "StartNoSpinEdit"}) {
    for (const auto& k : keys) {
      // The step before the key and the step after it share these values. Both run after this loop
      // body has ended, so plain locals would be gone by then.
      auto before = std::make_shared<std::string>();
      auto beeps = std::make_shared<unsigned>();
      user.Do(
          [this, edit, before, beeps](vcl::TCustomForm& form) {
            auto* e = Get<vcl::TSpinEdit>(form, edit);
            e->SetText("12");
            e->SetSelStart(2);
            *before = e->Text();
            *beeps = FUi->Beeps();
          },
          "before the key");
      user.Key(edit, k.Key).Do(
          [this, edit, k, before, beeps](vcl::TCustomForm& form) {
            SCOPED_TRACE(testing::Message() << edit << ", key " << static_cast<int>(static_cast<unsigned char>(k.Key)));
            // The text is set to 12 before every key, so no key's effect carries over to the next.
            EXPECT_EQ(Get<vcl::TSpinEdit>(form, edit)->Text() != *before, k.Taken);
            EXPECT_EQ(FUi->Beeps() - *beeps, k.Taken ? 0u : 1u);
          },
          "after the key");
    }
  }
  // Enter in either edit goes to the default button: OK runs and passes.
  user.Press("StartNoSpinEdit", vcl::VK_RETURN);
  // The last key in both edits is the backspace, which leaves 1 in each, so OK finds two numbers
  // in range.
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
}

TEST_P(JpegDialogPaths, CancelEscAndFileCloseEndTheDialogAndLeaveTheSettingsFileAsItWas) {
  const std::string ini = IniText({.Compress = 40, .Scale = 1});
  const char* ways[] = {"cancel", "esc", "menu"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    // The file is written anew for each way, so a change saved by one way cannot hide in the next.
    FMachine.WriteIni(ini);
    ui::TScript& user = User();
    // Both values differ from the stored 40 and scale 1, so saving them would change the file.
    user.Focus("SpinEditCompress").Type("SpinEditCompress", "90").Choose("ComboBoxScale", "1 / 4");
    // Without this check, the file's absence after closing would also hold if no preview had ever
    // been written.
    user.Do([this](vcl::TCustomForm&) { EXPECT_TRUE(FMachine.Exists(kPreview)); }, "a preview file");
    if (std::string(way) == "cancel") user.Click("BitBtnCancel");
    if (std::string(way) == "esc") user.Esc();
    if (std::string(way) == "menu") user.Menu("miFileClose");
    EXPECT_FALSE(Run(GetParam()));
    EXPECT_EQ(FMachine.ReadIni(), ini);
    EXPECT_FALSE(FMachine.Exists(kPreview));
  }
}

TEST_F(JpegDialogTest, APreviewFileThatCannotBeWrittenIsReportedAndTheDialogGoesOnWithoutIt) {
  FMachine.WriteIni(IniText({.Compress = 60}));
  win::SetTempFolder("C:\\Gone\\");
  // Creation, the picture, and each new quality report the file.
  for (int i = 0; i < 3; ++i) ExpectErrorDisplay("C:\\Gone\\VokJqExportTemp.Jpg");
  // Choosing the scale adds no fourth box, because it does not write the preview file again; the
  // new quality does.
  User()
      .Do(
          [](vcl::TCustomForm& form) {
            auto* image = Get<vcl::TImage>(form, "ImageJpeg");
            ASSERT_NE(image->Picture()->Graphic(), nullptr);
            EXPECT_TRUE(image->Picture()->Graphic()->Empty());
            EXPECT_TRUE(Get<vcl::TComboBox>(form, "ComboBoxScale")->Enabled());
          },
          "no preview, the options usable")
      .Choose("ComboBoxScale", "1 / 2")
      .Focus("SpinEditCompress")
      .Key("SpinEditCompress", '7')
      .Click("OKbtn");
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
  const std::string ini = FMachine.ReadIni();
  // OK saves although no preview could be made. The quality is 7 and not 607, as the key typed
  // right after the focus replaces the stored 60, and 1 / 2 is stored as scale 1.
  EXPECT_NE(ini.find("JpegCompress=7\r\nJpegScale=1\r\n"), std::string::npos) << ini;
}

TEST_F(JpegDialogTest, ATemporaryFolderTooLongForThePreviewPathIsReportedOnceAndNothingIsWritten) {
  FMachine.WriteIni(IniText({}));
  // A folder of 237 characters, and the name of 19: one more than the 255 of the path.
  const std::string tooLong = "C:\\" + std::string(233, 't') + "\\";
  win::SetTempFolder(tooLong);
  // One box is enough for the whole showing: the preview path stays empty, so the later change to
  // 55 reports nothing more. The lengths are 3 + 233 + 1 = 237 for the folder and 237 + 19 = 256
  // with the name.
  ExpectErrorDisplay(tooLong + "VokJqExportTemp.Jpg");
  User()
      .Do([](vcl::TCustomForm& form) { EXPECT_EQ(dynamic_cast<TJpegSetForm&>(form).TempJpegPath(), ""); },
          "no preview path")
      .Focus("SpinEditCompress")
      .Type("SpinEditCompress", "55")
      .Click("OKbtn");
  EXPECT_TRUE(Run(TDialogPath::ExportToJpegFile));
  EXPECT_NE(FMachine.ReadIni().find("JpegCompress=55\r\n"), std::string::npos);
  // 236 characters of folder still fit the 255 of the path.
  win::SetTempFolder("C:\\" + std::string(232, 't') + "\\");
  // This script is for a second showing. The folder now has 3 + 232 + 1 = 236 characters, and 236
  // + 19 is exactly 255.
  User()
      .Do([](vcl::TCustomForm& form) { EXPECT_EQ(dynamic_cast<TJpegSetForm&>(form).TempJpegPath().size(), 255u); },
          "a preview path of 255 characters")
      .Esc();
  // Two boxes, for the creation and for the picture, as no new quality is typed in this showing.
  ExpectErrorDisplay("VokJqExportTemp.Jpg");  // that folder does not exist: the write fails
  ExpectErrorDisplay("VokJqExportTemp.Jpg");
  EXPECT_FALSE(Run(TDialogPath::ExportToJpegFile));
}

}  // namespace
}  // namespace quillon::test
