// The configuration file through whole calls of the plug-in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/HeadlessGTest.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

const char kIniPath[] = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";

std::string Utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// A file saved as "Unicode" by an editor: every setting survives the call,
// and the file stays UTF-16LE with its mark.
TEST(SettingsFile, AUtf16FileKeepsEverySettingThroughExportProccess) {
  TE2EHost host;
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  const std::u16string settings =
      u"; 設定 ✓\r\n"
      u"[ExportInfo]\r\nExportType=1\r\n"
      u"[JpegInfo]\r\nJpegCompress=75\r\nJpegScale=2\r\nJpegPixelFormat=1\r\nJpegColorSpace=1\r\n"
      u"JpegDriveName=C:\\Host\\画像\r\nJpegFileName1=2\r\nJpegFileName2=0\r\nJpegFileName3=1\r\nJpegFileNo=42\r\n"
      u"Removable=0\r\n"
      u"[Other]\r\nKept=ü\r\n";
  {
    std::ofstream out(host.LinuxPath(kIniPath), std::ios::binary);
    out << Utf16File(settings);
  }
  ui::THeadless ui(ui::GTestReporter);
  ui.Script("TDlgExportMain").Click("RadioBtnBmp").Click("CancelBtn");  // the format stored at close
  EXPECT_FALSE(host.CallExportProccess());
  EXPECT_EQ(ui.Finish(), "");

  std::ifstream in(host.LinuxPath(kIniPath), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The load writes the preview section and the working folder, and the close
  // the format; every setting the file held is still there, as it was.
  EXPECT_EQ(bytes.str(),
            Utf16File(u"; 設定 ✓\r\n"
                      u"[ExportInfo]\r\nExportType=1\r\nCurrentFolder=C:\\Host\\Bin\r\n"
                      u"[JpegInfo]\r\nJpegCompress=75\r\nJpegScale=2\r\nJpegPixelFormat=1\r\nJpegColorSpace=1\r\n"
                      u"JpegDriveName=C:\\Host\\画像\r\nJpegFileName1=2\r\nJpegFileName2=0\r\nJpegFileName3=1\r\n"
                      u"JpegFileNo=42\r\nRemovable=0\r\n"
                      u"[Other]\r\nKept=ü\r\n"
                      u"[MakeBitmap]\r\nxSize=256\r\nySize=256\r\nmode=1\r\n"));
}

}  // namespace
}  // namespace quillon::e2e
