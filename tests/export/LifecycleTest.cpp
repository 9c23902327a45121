// The export dialog's lifecycle on its own form: the host objects that the
// export call hands over, the layout on showing, and what closing stores and
// deletes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "export/FmExports.h"
#include "forms/FormResources.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "strings/UnMyConsts.h"
#include "tests/support/ConfigFolder.h"

namespace quillon {
namespace {

// Each test creates its own form and calls the handlers directly, with no host window behind it.
// The folder is new for each test but shared by the cases of a loop inside one.
class ExportDialog : public testing::Test {
 protected:
  test::ConfigFolder FConfig;
};

TEST_F(ExportDialog, StoreHostObjectsKeepsThePointersAndTheTemporaryDrive) {
  forms::RegisterFormResources();
  std::unique_ptr<TDlgExportMain> d(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
  THostList images{};
  THostContext context{};
  TSelectionList selection{};
  // An arbitrary value that is only read back, so no window needs to exist.
  const auto wnd = reinterpret_cast<win::HWND>(0x1234);
  // The drive text is kept as written, so "d:" stays lower case, and a network path yields its
  // server and share. A relative, empty or null path yields an empty text.
  const struct {
    const char* TempPath;
    const char* Drive;
  } cases[] = {{"C:\\Temp\\", "C:"}, {"d:\\x\\y", "d:"}, {"\\\\server\\share\\tmp\\", "\\\\server\\share"},
               {"Temp\\", ""},       {"", ""},           {nullptr, ""}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << (cases[i].TempPath ? cases[i].TempPath : "(nil)"));
    // One dialog takes all cases in turn, so the relative path after the network one also shows
    // that an earlier drive is replaced.
    d->StoreHostObjects(wnd, &images, &context, &selection, cases[i].TempPath);
    EXPECT_EQ(d->HostWnd(), wnd);
    EXPECT_EQ(d->Images(), &images);
    EXPECT_EQ(d->HostContext(), &context);
    EXPECT_EQ(d->Selection(), &selection);
    EXPECT_EQ(d->TempDrive(), cases[i].Drive);
  }
}

TEST_F(ExportDialog, ShowingClosesUpTheFormatPage) {
  forms::RegisterFormResources();
  std::unique_ptr<TDlgExportMain> d(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
  d->WriteMakeBitmap();
  // A wrong size on purpose: the 256 x 256 expected below must then come from showing.
  d->ImgPreview->SetBounds(0, 0, 10, 10);
  d->RadioBtnJpeg->SetChecked(true);
  // Disabled after the radio button is checked, so that only FormShow can account for the enabled
  // button at the end.
  d->BitBtnJpegParam->SetEnabled(false);
  d->FormShow(d.get());
  EXPECT_EQ(d->GroupBoxExpType->Height(), 125);
  EXPECT_EQ(d->BitBtnJpegParam->Top(), 90);
  EXPECT_EQ(d->Bevel2->Top(), 137);
  EXPECT_EQ(d->HanreiGroupBox->Top(), 159);
  EXPECT_EQ(d->OKBtn->Caption(), LoadResString(SCaptionClose));  // no image counted
  EXPECT_EQ(d->ImgPreview->Width(), 256);
  EXPECT_EQ(d->ImgPreview->Height(), 256);
  EXPECT_TRUE(d->BitBtnJpegParam->Enabled());
}

TEST_F(ExportDialog, ClosingStoresTheCheckedFormatAndDeletesTheTemporaryJpeg) {
  forms::RegisterFormResources();
  const struct {
    const char* Radio;  // nullptr: none checked
    int Stored;
  } cases[] = {{nullptr, 0}, {"RadioBtnDicm", 0}, {"RadioBtnBmp", 1}, {"RadioBtnJpeg", 2}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << (cases[i].Radio ? cases[i].Radio : "(none)"));
    std::unique_ptr<TDlgExportMain> d(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
    if (cases[i].Radio) dynamic_cast<vcl::TRadioButton*>(d->FindComponent(cases[i].Radio))->SetChecked(true);
    // Cases 0 and 2 close with a temporary file present, cases 1 and 3 without one, so closing
    // must also cope with a missing file.
    const bool withTemp = i % 2 == 0;
    const std::string temp = "Host/Datas/TempImages/SizeVokJqExportTemp.Jpg";
    if (withTemp) FConfig.Write(temp, "jpeg");
    vcl::TCloseAction action = vcl::caHide;
    d->FormClose(d.get(), action);
    EXPECT_FALSE(FConfig.Exists(temp));
    // The match needs ExportType directly below its section header. The settings file lasts
    // through the loop, so the stored 1 must be replaced by 2 in the last case.
    EXPECT_NE(FConfig.ReadIni().find("[ExportInfo]\r\nExportType=" + std::to_string(cases[i].Stored) + "\r\n"),
              std::string::npos)
        << FConfig.ReadIni();
  }
}

}  // namespace
}  // namespace quillon
