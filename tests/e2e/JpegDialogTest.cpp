// ExportToJpegFile through the built plug-in: the JPEG destination dialog
// edits a settings record of its own, read from the configuration file,
// also right after an export call whose dialog is gone (a sanitizer run
// catches any use of it).
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/HeadlessGTest.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

const char kIniPath[] = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";

TEST(JpegDialogEntry, ExportToJpegFileEditsARecordOfItsOwnAlsoRightAfterAnExportCall) {
  TE2EHost host;
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  ui::THeadless ui(ui::GTestReporter);
  ui.Script("TDlgExportMain").Click("CancelBtn");
  EXPECT_FALSE(host.CallExportProccess());
  // The host processes its messages: the released export dialog is freed,
  // and the plug-in's DlgExportMain names freed memory.
  vcl::Application()->ProcessMessages();
  // The file changed since the export dialog loaded its record.
  host.WriteFile(kIniPath, "[JpegInfo]\r\nJpegCompress=42\r\nJpegDriveName=E:\\Jpeg\r\nJpegFileNo=0\r\n");
  std::string quality, folder, name;
  ui.Script("TJpegSetForm")
      .Do(
          [&](vcl::TCustomForm& form) {
            quality = dynamic_cast<vcl::TControl*>(ui::FindOnForm(form, "SpinEditCompress"))->Text();
            folder = dynamic_cast<vcl::TControl*>(ui::FindOnForm(form, "JPEGedt"))->Text();
            name = dynamic_cast<vcl::TControl*>(ui::FindOnForm(form, "Fileedt"))->Text();
          },
          "what the dialog opened with")
      .Focus("SpinEditCompress")
      .Type("SpinEditCompress", "64")
      .Click("OKbtn");
  vcl::TBitmap picture;
  picture.SetPixelFormat(vcl::pf24bit);
  picture.SetSize(64, 48);
  EXPECT_TRUE(host.Plugin().ExportToJpegFile(picture.Canvas(), picture.Canvas(), 64, 48, 0, 0));
  EXPECT_EQ(ui.Finish(), "");
  // Read from the file, limited as the load limits it; no part texts.
  EXPECT_EQ(quality, "42");
  EXPECT_EQ(folder, "E:\\Jpeg");
  EXPECT_EQ(name, "1.Jpg");
  const std::string ini = host.ReadFile(kIniPath);
  for (const char* line : {"CurrentFolder=C:\\Host\\Bin\r\n", "JpegCompress=64\r\n", "JpegDriveName=E:\\Jpeg\r\n",
                           "JpegFileName1=0\r\n", "JpegFileNo=1\r\n"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  vcl::Application()->ProcessMessages();
}

}  // namespace
}  // namespace quillon::e2e
