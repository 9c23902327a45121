// The JPEG settings button "詳細設定..." through the export dialog, with the
// headless user on both dialogs: the JPEG destination dialog opens on the
// sample picture, and afterwards the JPEG estimate, the needed size, the
// checks and the preview follow the settings as that dialog left them; the
// destination of a drive that is not ready is shortened first; the working
// folder is the same after the click on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/DiskSpace.h"
#include "export/FmExports.h"
#include "forms/FormResources.h"
#include "host/HostWindow.h"
#include "host/Study.h"
#include "imaging/BitmapUtils.h"
#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Headless.h"
#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "platform/win/Drives.h"
#include "platform/win/Paths.h"
#include "tests/support/TempMachine.h"

namespace quillon {
namespace {

constexpr std::uint64_t kE = 100000000;  // size of the removable drive E:
const char kTempJpeg[] = "c/Host/Datas/TempImages/SizeVokJqExportTemp.Jpg";

std::string Settings(const std::string& Destination, int Quality = 100, int Removable = 1) {
  return "[ExportInfo]\r\nExportType=2\r\n[JpegInfo]\r\nJpegCompress=" + std::to_string(Quality) +
         "\r\nJpegDriveName=" + Destination + "\r\nRemovable=" + std::to_string(Removable) + "\r\n";
}

// The first row in which two 24-bit pictures differ, or "".
std::string Difference(const vcl::TBitmap& Shown, const vcl::TBitmap& Expected) {
  if (Shown.Width() != Expected.Width() || Shown.Height() != Expected.Height() ||
      Shown.PixelFormat() != vcl::pf24bit)
    return std::to_string(Shown.Width()) + " x " + std::to_string(Shown.Height()) + " instead of " +
           std::to_string(Expected.Width()) + " x " + std::to_string(Expected.Height()) + " at 24 bits";
  for (int y = 0; y < Shown.Height(); ++y)
    if (std::memcmp(Shown.ScanLine(y), Expected.ScanLine(y), static_cast<std::size_t>(Shown.Width()) * 3) != 0)
      return "row " + std::to_string(y);
  return "";
}

// A host study of 512 x 512 images on D:, the export dialog on it with JPEG
// chosen, and the headless user. C: holds the host's folders and the
// temporary folder, E: and F: are removable drives with E:\Photos\2020 and
// F:\Jpeg.
class JpegSettingsButton : public testing::Test {
 protected:
  JpegSettingsButton() {
    for (const char* d : {"c/Host/Bin", "c/Host/Datas/ComDatas", "c/Host/Datas/TempImages", "c/Temp", "c/Jpeg",
                          "d/Data", "e/Photos/2020", "e/Temp", "f/Jpeg"})
      FMachine.MakeDir(d);
    win::TPlatformConfig config;
    config.CodePage = 932;
    config.Drives = {Sized('C', "c", win::DRIVE_FIXED, 100000000000, 60000000000),
                     Sized('D', "d", win::DRIVE_FIXED, 100000000000, 60000000000),
                     Sized('E', "e", win::DRIVE_REMOVABLE, kE, kE / 2),
                     Sized('F', "f", win::DRIVE_REMOVABLE, kE, kE / 2)};
    config.TempFolder = "C:\\Temp\\";
    config.WorkingFolder = "C:\\Host\\Bin";
    win::ConfigurePlatform(config);
  }
  void SetUp() override { forms::RegisterFormResources(); }
  void TearDown() override {
    EXPECT_EQ(FUi.Finish(), "");
    vcl::Application()->ProcessMessages();
  }

  win::TDriveEntry Sized(char Letter, const char* Folder, win::UINT Type, std::uint64_t Total, std::uint64_t Free) {
    win::TDriveEntry d = FMachine.Drive(Letter, Folder, Type);
    d.TotalBytes = Total;
    d.FreeBytes = Free;
    return d;
  }
  void SetFree(char Letter, std::uint64_t Free) {
    win::TDriveEntry d = *win::FindDrive(Letter);
    d.FreeBytes = Free;
    win::MapDrive(d);
  }

  // The export call for Count images with the settings Ini: the user's steps
  // on the format page, then Cancel.
  void Export(int Count, const std::string& Ini, const std::function<void(ui::TScript&)>& Steps,
              const char* TempPath = "C:\\Temp\\") {
    FMachine.Write("c/Host/Datas/ComDatas/Quillon.ini", Ini);
    host::THostStudy study;
    for (int i = 0; i < Count; ++i) {
      host::TSliceRecipe recipe;
      recipe.Columns = recipe.Rows = 512;
      recipe.Slice = i;
      recipe.SliceCount = Count;
      recipe.ImageNumber = std::to_string(i + 1);
      recipe.FilePath = "D:\\Data\\P0001\\S0001\\1\\IMG" + std::to_string(i + 1) + ".dcm";
      recipe.Status = 1;
      study.AddImage(recipe);
    }
    std::vector<std::int32_t> all(static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) all[static_cast<std::size_t>(i)] = i;
    study.SetSelection(all);
    host::THostWindow window(study);
    ui::TScript& page = FUi.Script("TDlgExportMain");
    Steps(page);
    page.Click("CancelBtn");
    EXPECT_FALSE(ExportProccess(window.Handle(), study.Images(), study.Context(), study.Selection(), TempPath,
                                study.Context(), study.Selection()));
  }
  ui::TScript& JpegDialog() { return FUi.Script("TJpegSetForm"); }

  static TDlgExportMain& Dialog(vcl::TCustomForm& Form) { return dynamic_cast<TDlgExportMain&>(Form); }
  std::int64_t TempJpegFileSize() const { return static_cast<std::int64_t>(FMachine.Read(kTempJpeg).size()); }

  test::TTempMachine FMachine{"jpegbutton"};
  ui::THeadless FUi{ui::GTestReporter};
};

// With the 512 x 512 sample and the 256 x 256 preview the scale decides the
// branch: full size is resampled, half size drawn as it is, a quarter and an
// eighth stand in the top-left corner on the button-shadow colour. The
// estimate is the size of the temporary file that the pass leaves.
TEST_F(JpegSettingsButton, EachScaleGivesItsPreviewBranchAndTheEstimateOfTheSample) {
  const struct {
    const char* Item;
    int Scale, Decoded;
  } cases[] = {{"1 / 1", 0, 512}, {"1 / 2", 1, 256}, {"1 / 4", 2, 128}, {"1 / 8", 3, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    JpegDialog().Choose("ComboBoxScale", c.Item).Click("OKbtn");
    Export(3, Settings("E:\\Photos"), [&](ui::TScript& page) {
      page.Click("BitBtnJpegParam").Do([&](vcl::TCustomForm& form) {
        TDlgExportMain& d = Dialog(form);
        EXPECT_EQ(d.JpegInfo().JpegScale, c.Scale);
        EXPECT_EQ(d.JpegPerImage(), TempJpegFileSize());
        EXPECT_EQ(d.StaticTextNeedSize->Caption(), NeedSizeText(3 * TempJpegFileSize()));

        // The sample through the same settings, as the preview shows it.
        vcl::TBitmap decoded;
        decoded.Assign(d.SampleBitmap());
        vcl::TJPEGImage jpeg;
        d.ApplyJpegSettings(&decoded, &jpeg, d.JpegInfo());
        ASSERT_EQ(decoded.Width(), c.Decoded);
        vcl::TBitmap expected;
        expected.SetPixelFormat(vcl::pf24bit);
        expected.SetSize(256, 256);
        expected.Canvas()->Brush()->SetColor(vcl::clBtnShadow);
        expected.Canvas()->FillRect(vcl::Rect(0, 0, 256, 256));
        if (c.Decoded == 256)
          expected.Canvas()->Draw(0, 0, &decoded);
        else
          expected.Canvas()->Draw(0, 0, ResampleBitmap(&decoded, std::min(c.Decoded, 256), std::min(c.Decoded, 256)).get());
        EXPECT_EQ(Difference(*d.ImgPreview->Picture()->Bitmap(), expected), "");
      });
    });
  }
}

// Quality 100 on E: leaves exactly a tenth of the disk after the export, which
// fails; quality 10 from the dialog makes the estimate smaller and the export
// fit. Cancelled, the dialog recomputes all the same: a smaller disk fails
// again, and a disk with room makes the DICOM radio usable once more.
TEST_F(JpegSettingsButton, TheEstimateNeedAndChecksFollowTheSettingsAfterOkAndCancel) {
  std::int64_t at100 = 0, at10 = 0;
  JpegDialog().Focus("SpinEditCompress").Type("SpinEditCompress", "10").Click("OKbtn");
  JpegDialog().Esc();
  Export(4, Settings("E:\\Photos"), [&](ui::TScript& page) {
    page.Do([&](vcl::TCustomForm& form) {
          TDlgExportMain& d = Dialog(form);
          at100 = d.JpegPerImage();
          ASSERT_GT(at100, 0);
          SetFree('E', kE / 10 + 4 * static_cast<std::uint64_t>(at100));
          SetFree('D', 1000);  // DICOM and BITMAP no longer fit
        })
        .Click("BitBtnJpegParam")
        .Do([&](vcl::TCustomForm& form) {
          TDlgExportMain& d = Dialog(form);
          at10 = d.JpegPerImage();
          EXPECT_EQ(d.JpegInfo().JpegCompress, 10);
          EXPECT_LT(at10, at100);
          EXPECT_EQ(at10, TempJpegFileSize());
          EXPECT_EQ(d.StaticTextNeedSize->Caption(), NeedSizeText(4 * at10));
          EXPECT_TRUE(d.OKBtn->Enabled()) << "the smaller estimate fits";
          EXPECT_FALSE(d.RadioBtnDicm->Enabled());
          EXPECT_TRUE(d.RadioBtnJpeg->Checked());
          SetFree('E', kE / 10 + 4 * static_cast<std::uint64_t>(at10));
          SetFree('D', 60000000000);
        })
        .Click("BitBtnJpegParam")
        .Do([&](vcl::TCustomForm& form) {
          TDlgExportMain& d = Dialog(form);
          EXPECT_EQ(d.JpegPerImage(), at10);
          EXPECT_FALSE(d.OKBtn->Enabled()) << "cancelled, the checks ran again";
          EXPECT_TRUE(d.RadioBtnDicm->Enabled());
          EXPECT_TRUE(d.RadioBtnBmp->Enabled());
        });
  });
}

// The need is twice the estimate when the destination lies on the host's
// temporary drive; drive texts are compared exactly, so e: is not E:. The
// test follows the destination that the dialog chose.
TEST_F(JpegSettingsButton, ADestinationOnTheTemporaryDriveCountsTwice) {
  const struct {
    const char* Destination;
    const char* TempPath;
    const char* ChosenDrive;  // chosen in the dialog with OK; nullptr: cancelled
    int Factor;
  } cases[] = {{"C:\\Jpeg", "C:\\Temp\\", nullptr, 2}, {"E:\\Photos", "E:\\Temp\\", nullptr, 2},
               {"e:\\Photos", "E:\\Temp\\", nullptr, 1}, {"E:\\Photos", "C:\\Temp\\", nullptr, 1},
               {"E:\\Photos", "E:\\Temp\\", "F:", 1},      {"F:\\", "E:\\Temp\\", "E:", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Destination << " with the temporary area " << c.TempPath << ", chosen "
                                    << (c.ChosenDrive ? c.ChosenDrive : "none"));
    if (c.ChosenDrive)
      JpegDialog().Choose("Drivedcb", c.ChosenDrive).Click("OKbtn");
    else
      JpegDialog().Esc();
    Export(
        5, Settings(c.Destination, 100, 0),
        [&](ui::TScript& page) {
          page.Click("BitBtnJpegParam").Do([&](vcl::TCustomForm& form) {
            TDlgExportMain& d = Dialog(form);
            if (c.ChosenDrive) {
              EXPECT_EQ(d.JpegInfo().JpegDriveName, std::string(c.ChosenDrive) + "\\");
            }
            EXPECT_EQ(d.StaticTextNeedSize->Caption(), NeedSizeText(c.Factor * 5 * d.JpegPerImage()));
          });
        },
        c.TempPath);
  }
}

TEST(UsableJpegDestination, AFolderOnADriveThatIsNotReadyLosesItsLastPart) {
  test::TTempMachine machine("jpegdest");
  win::TPlatformConfig config;
  config.CodePage = 932;
  win::TDriveEntry f = machine.Drive('F', "f", win::DRIVE_REMOVABLE);
  f.MediumPresent = false;
  config.Drives = {machine.Drive('E', "e", win::DRIVE_REMOVABLE), f};
  win::ConfigurePlatform(config);
  const struct {
    std::string Folder, Usable;
  } cases[] = {
      {"F:\\Photos\\2020", "F:\\Photos"}, {"F:\\Photos\\", "F:\\Photos"}, {"F:\\Photos", "F:\\"},
      {"F:\\", "F:\\"},                   {"f:\\photos\\2020", "f:\\photos"},
      {"G:\\Photos", "G:\\"},  // a drive that does not exist is not ready
      {"E:\\Photos\\2020", "E:\\Photos\\2020"},  // a ready drive keeps its folder, present or not
      {"", ""},                                  // no drive: no test
      {"Photos\\2020", "Photos\\2020"},
      // 表 (0x95 0x5C) ends in the byte of "\", which is no separator there.
      {win::AnsiFromUtf8("F:\\表"), "F:\\"}, {win::AnsiFromUtf8("F:\\表\\2020"), win::AnsiFromUtf8("F:\\表")},
  };
  for (const auto& c : cases) EXPECT_EQ(UsableJpegDestination(c.Folder), c.Usable) << win::Utf8FromAnsi(c.Folder);
  EXPECT_THROW(UsableJpegDestination("\\\\server\\share\\photos"), rtl::EConvertError);
}

// The medium taken out of E: after the format page was prepared: the JPEG
// dialog receives the destination without its last folder.
TEST_F(JpegSettingsButton, TheDialogOpensOnTheShortenedDestinationOfADriveWithoutAMedium) {
  JpegDialog()
      .Do([](vcl::TCustomForm& form) {
        EXPECT_EQ(dynamic_cast<TJpegSetForm&>(form).Settings().Info().JpegDriveName, "E:\\Photos");
      })
      .Esc();
  Export(1, Settings("E:\\Photos\\2020"), [&](ui::TScript& page) {
    page.Do([](vcl::TCustomForm&) { win::SetDriveMedium('E', false); })
        .Click("BitBtnJpegParam")
        .Do([](vcl::TCustomForm& form) { EXPECT_EQ(Dialog(form).JpegInfo().JpegDriveName, "E:\\Photos"); });
  });
}

// Every way out of the click gives the working folder back: OK or Cancel
// after the folder list moved it, a network destination that the drive test
// refuses before the dialog opens (the error display shows "無効なドライブ"
// and nothing is recomputed), and a temporary file that cannot be written
// after the dialog. The export dialog stays usable after each.
TEST_F(JpegSettingsButton, TheWorkingFolderIsTheSameAfterTheClickOnEveryWayOut) {
  const auto browse = [](ui::TScript& jpeg) { jpeg.ClickItem("Directorydlb", "2020"); };
  const struct {
    const char* Name;
    std::function<void(ui::TScript&)> InDialog;  // the user's steps in the dialog; nullptr: none
    std::function<void(TDlgExportMain&)> Before;
    std::vector<const char*> Boxes;  // the texts of the boxes that the click brings
    bool Opens, Recomputed;
  } cases[] = {
      {"OK", [&](ui::TScript& s) { browse(s); s.Click("OKbtn"); }, nullptr, {}, true, true},
      {"Cancel", [&](ui::TScript& s) { browse(s); s.Esc(); }, nullptr, {}, true, true},
      {"a network destination", nullptr,
       [](TDlgExportMain& d) { d.JpegInfo().JpegDriveName = "\\\\server\\share\\photos"; }, {"無効なドライブ"}, false,
       false},
      // The saved destination is gone and so is the folder that the process
      // was in on its drive: the dialog cannot open the drive when it shows.
      {"the dialog raises", nullptr,
       [this](TDlgExportMain&) {
         win::SetCurrentDir("E:\\Photos\\2020");
         win::SetCurrentDir("C:\\Host\\Bin");
         std::filesystem::remove_all(FMachine.Linux("e/Photos/2020"));
         FMachine.Write("c/Host/Datas/ComDatas/Quillon.ini", Settings("E:\\Gone"));
       },
       {"ドライブ E: の準備ができていません。", "指定されたファイルが見つかりません。"}, true, false},
      {"the temporary file cannot be written",
       [&](ui::TScript& s) {
         browse(s);
         s.Do([this](vcl::TCustomForm&) {
           std::filesystem::remove_all(FMachine.Linux("c/Host/Datas/TempImages"));
         }).Esc();
       },
       nullptr, {"SizeVokJqExportTemp.Jpg"}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FMachine.MakeDir("c/Host/Datas/TempImages");
    FMachine.MakeDir("e/Photos/2020");
    if (c.InDialog) c.InDialog(JpegDialog());
    const std::size_t shown = FUi.ShownForms().size();
    std::int64_t estimate = 0;
    Export(2, Settings("E:\\Photos", 50), [&](ui::TScript& page) {
      page.Do([&](vcl::TCustomForm& form) {
        estimate = Dialog(form).JpegPerImage();
        Dialog(form).StaticTextNeedSize->SetCaption("before");
        if (c.Before) c.Before(Dialog(form));
        EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
      });
      for (const char* text : c.Boxes) page.Expect({.Text = text, .TextContains = true, .Buttons = "OK"});
      page.Click("BitBtnJpegParam")
          .Do([&](vcl::TCustomForm& form) {
            TDlgExportMain& d = Dialog(form);
            EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
            EXPECT_EQ(JpegSetForm, nullptr);
            EXPECT_EQ(d.StaticTextNeedSize->Caption() != "before", c.Recomputed);
            if (!c.Recomputed) {
              EXPECT_EQ(d.JpegPerImage(), estimate);
            }
            d.JpegInfo().JpegDriveName = "E:\\Photos";
          })
          .Click("RadioBtnBmp")  // still usable
          .Do([](vcl::TCustomForm& form) { EXPECT_TRUE(Dialog(form).RadioBtnBmp->Checked()); });
    });
    const std::vector<std::string> forms(FUi.ShownForms().begin() + static_cast<std::ptrdiff_t>(shown),
                                         FUi.ShownForms().end());
    const std::vector<std::string> opened = c.Opens ? std::vector<std::string>{"TDlgExportMain", "TJpegSetForm"}
                                                    : std::vector<std::string>{"TDlgExportMain"};
    EXPECT_EQ(forms, opened);
  }
}

}  // namespace
}  // namespace quillon
