// The previews of the format page as a host sees them: which image the host
// renders in which form, and the picture that each format click leaves in
// the preview image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

const char kIni[] = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";

// The host's render requests, as "@index DICOM|picture".
std::vector<std::string> Renders(const host::THostWindow& window) {
  std::vector<std::string> renders;
  for (const std::string& line : Transcript(window))
    if (line.rfind("RENDER(0) ", 0) == 0) renders.push_back(line.substr(10));
  return renders;
}

// A copy of the picture that the preview image shows.
std::unique_ptr<vcl::TBitmap> ShownPreview(vcl::TCustomForm& form) {
  auto* image = dynamic_cast<vcl::TImage*>(ui::FindOnForm(form, "ImgPreview"));
  auto copy = std::make_unique<vcl::TBitmap>();
  copy->Assign(image->Picture()->Bitmap());
  return copy;
}

bool SamePicture(const vcl::TBitmap& a, const vcl::TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.RowBytes())) != 0) return false;
  return true;
}

TEST(FormatPreviews, EachFormatClickDrawsItsPreviewOfTheFirstExportableImage) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  // The analysis image is passed over: image 1 is the preview image.
  host.AddImages({TestImage("D:\\a\\0.bmp"), TestImage("D:\\a\\1.dcm"), TestImage("D:\\a\\2.dcm")});
  host.WriteFile(kIni, "[ExportInfo]\r\nExportType=0\r\n[JpegInfo]\r\nJpegDriveName=E:\\Jpeg\r\n");
  std::unique_ptr<vcl::TBitmap> dicom, bitmap, dicomAgain, jpeg;
  std::vector<std::string> rendersAtShow;
  const auto page = host.ShowFormatPage({}, true, [&](ui::TScript& user) {
    user.Do([&](vcl::TCustomForm& form) {
          rendersAtShow = Renders(host.Window());
          dicom = ShownPreview(form);
        })
        .Click("RadioBtnBmp")
        .Do([&](vcl::TCustomForm& form) { bitmap = ShownPreview(form); })
        .Click("RadioBtnDicm")
        .Do([&](vcl::TCustomForm& form) { dicomAgain = ShownPreview(form); })
        .Click("RadioBtnJpeg")
        .Do([&](vcl::TCustomForm& form) { jpeg = ShownPreview(form); });
  });
  ASSERT_TRUE(page);
  // The scan's JPEG rendering (for the estimate and the sample picture), then
  // the click of the saved format.
  EXPECT_EQ(rendersAtShow, (std::vector<std::string>{"@1 picture", "@1 DICOM"}));
  EXPECT_EQ(Renders(host.Window()),
            (std::vector<std::string>{"@1 picture", "@1 DICOM", "@1 picture", "@1 DICOM", "@1 picture"}));
  ASSERT_TRUE(dicom && bitmap && dicomAgain && jpeg);
  EXPECT_EQ(dicom->Width(), 256);
  EXPECT_EQ(dicom->Height(), 256);
  EXPECT_EQ(dicom->PixelFormat(), vcl::pf24bit);
  EXPECT_FALSE(SamePicture(*dicom, *bitmap)) << "the BITMAP click draws its own preview";
  EXPECT_TRUE(SamePicture(*dicom, *dicomAgain)) << "the DICOM click draws the same preview again";
  EXPECT_FALSE(SamePicture(*jpeg, *dicom)) << "the JPEG click draws its own preview";
  EXPECT_EQ(jpeg->Width(), 256);
  EXPECT_EQ(jpeg->Height(), 256);
}

}  // namespace
}  // namespace quillon::e2e
