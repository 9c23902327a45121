// The harness proves itself: a stand-in plug-in loaded with dlopen talks to
// the reference host through the shared platform, and the machine of a test
// lives in its own temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/vcl/Graphics.h"
#include "platform/win/Paths.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

// Two series of two slices give four small images, few enough to write out the whole conversation.
TE2EOptions TwoSeries() {
  TE2EOptions options;
  options.Study.SeriesPerStudy = 2;
  options.Study.SlicesPerSeries = 2;
  options.Study.Columns = options.Study.Rows = 32;
  return options;
}

TEST(Harness, ProbePluginExportsThroughTheHostWindow) {
  TE2EHost host(TwoSeries());
  ASSERT_TRUE(host.LoadPlugin(QUILLON_PROBE_PLUGIN_PATH)) << host.Plugin().Error();
  EXPECT_EQ(host.Version(), "0.0.0.9");
  // One of the four images is refused in the check, so four checks are followed by only three
  // creations, three renderings and three files.
  host.Window().Script().LeaveOut[1] = {3};
  EXPECT_TRUE(host.CallExportProccess());
  const TExpectedMessage check{WM_EXP_CHECK_IMAGE, 1}, create{WM_EXP_NEW_IMAGE, 0}, draw{WM_EXP_RENDER_IMAGE, 0};
  // Twelve messages in all: checks at 0 to 3, creations at 4 to 6, the list at 7, renderings at 8
  // to 10 and the save at 11. The request examined below is therefore the first rendering, at 8.
  EXPECT_TRUE(ConversationIs(host.Window(), {check, check, check, check, create, create, create,
                                             {WM_EXP_IMAGE_LIST, 2}, draw, draw, draw,
                                             {WM_EXP_SAVE_IMAGES, 0}}));
  // The DICOM form's request reached the host as built: BackColor, bytes 0x41 and 0x42 zero.
  const auto& render = host.Window().Log()[8].Request;
  // Must hold before the bytes are indexed, hence an assertion that ends the test.
  ASSERT_EQ(render.size(), 597u);
  EXPECT_EQ(render[0x24], 1);
  EXPECT_EQ(render[0x41], 0);
  // The settings start at 0x40 in the request, so byte 0x43 carries entry 3, the first one after
  // the two that were set to zero.
  EXPECT_EQ(render[0x43], host.Study().Context()->RenderSettings[3]);
  ASSERT_EQ(host.Window().SavedFiles().size(), 3u);
  for (const auto& f : host.Window().SavedFiles()) {
    SCOPED_TRACE(f.Path);
    const std::string file = host.LinuxPath(f.Path);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(std::filesystem::exists(file));
    // Found at position 0 means that the path starts with this host's own folder.
    EXPECT_EQ(file.rfind(host.Root(), 0), 0u);
  }
}

TEST(Harness, ScriptedHostFailureReachesThePlugin) {
  TE2EHost host(TwoSeries());
  ASSERT_TRUE(host.LoadPlugin(QUILLON_PROBE_PLUGIN_PATH)) << host.Plugin().Error();
  // Requests are counted from 1, so the second creation is the one refused. The plug-in stops
  // there: two creations in the log, no save and no file.
  host.Window().Script().CreateAnswers[2] = 0;
  host.Ui().ExpectBox({.Text = "probe: export failed", .Caption = "Probe", .Icon = "error", .Buttons = "OK"});
  const auto outcome = host.RunExportProccess();
  EXPECT_FALSE(outcome.Result);
  EXPECT_EQ(outcome.Failures, "");
  ASSERT_EQ(host.Ui().Boxes().size(), 1u);
  EXPECT_EQ(host.Window().CountOf(WM_EXP_NEW_IMAGE), 2u);
  EXPECT_EQ(host.Window().CountOf(WM_EXP_SAVE_IMAGES), 0u);
  EXPECT_TRUE(host.Window().SavedFiles().empty());
}

TEST(Harness, ConversationMismatchIsShownSideBySide) {
  TE2EHost host;
  // The messages go straight to the window; no plug-in is needed to fill its log.
  host.Window().HandleMessage(WM_EXP_CHECK_IMAGE, 0, 0);
  host.Window().HandleMessage(WM_EXP_NEW_IMAGE, 0, 0);
  EXPECT_TRUE(ConversationIs(host.Window(), {{WM_EXP_CHECK_IMAGE}, {WM_EXP_NEW_IMAGE, 0}}));
  // Differs at index 1, counted from 0, where 1 is expected and 0 was received, and goes on to a
  // third message that never came. The text has to mark the first difference and show both sides.
  const auto result = ConversationIs(host.Window(), {{WM_EXP_CHECK_IMAGE, 0}, {WM_EXP_NEW_IMAGE, 1}, {0x1417}});
  ASSERT_FALSE(result);
  const std::string text = result.message();
  EXPECT_NE(text.find("differs at message 1"), std::string::npos) << text;
  EXPECT_NE(text.find(">> 1    NEW(1)"), std::string::npos) << text;
  EXPECT_NE(text.find("SAVE"), std::string::npos) << text;
  EXPECT_NE(text.find("NEW(0) -> 0"), std::string::npos) << text;
}

TEST(Harness, ExportToJpegFileIsCalledAsStdcall) {
  TE2EHost host;
  ASSERT_TRUE(host.LoadPlugin(QUILLON_PROBE_PLUGIN_PATH)) << host.Plugin().Error();
  vcl::TBitmap picture, overlay;
  picture.SetPixelFormat(vcl::pf24bit);
  picture.SetSize(8, 8);
  overlay.SetSize(8, 8);
  // Only the overlay's first pixel is coloured, and the colour is looked for in the opposite
  // corner of the picture. That works only if both canvases arrive in their right places.
  overlay.Canvas()->SetPixels(0, 0, vcl::clTeal);
  EXPECT_TRUE(host.Plugin().ExportToJpegFile(picture.Canvas(), overlay.Canvas(), 8, 8, 0, 0));
  EXPECT_EQ(picture.PixelColor(7, 7), vcl::clTeal);
  // The null canvas brings out the other result, so a call that answered true regardless would be
  // noticed.
  EXPECT_FALSE(host.Plugin().ExportToJpegFile(nullptr, overlay.Canvas(), 8, 8, 0, 0));
}

TEST(Harness, LoadFailuresNameTheReason) {
  TE2EHost host;
  EXPECT_FALSE(host.LoadPlugin("/nonexistent/libnothing.so"));
  EXPECT_NE(host.Plugin().Error().find("cannot load"), std::string::npos) << host.Plugin().Error();
  EXPECT_FALSE(host.LoadPlugin("libm.so.6"));  // a library without the three functions
  EXPECT_NE(host.Plugin().Error().find("missing function GetVersionNo"), std::string::npos) << host.Plugin().Error();
  // A library that was opened but refused must not count as loaded, and a call then throws instead
  // of going through a missing function.
  EXPECT_FALSE(host.Plugin().Loaded());
  EXPECT_THROW(host.CallExportProccess(), std::logic_error);
}

TEST(Harness, EachHostHasItsOwnMachineRemovedAtTheEnd) {
  // Kept outside the block, because the path is needed after its host is gone.
  std::string first;
  {
    TE2EHost a;
    TE2EHost b;  // the later one configures the platform
    first = a.Root();
    EXPECT_NE(a.Root(), b.Root());
    // A drive becomes a folder with its letter in lower case, below the root of that host.
    EXPECT_EQ(b.LinuxPath("C:\\Host\\Datas\\ComDatas"), b.Root() + "/c/Host/Datas/ComDatas");
    EXPECT_TRUE(std::filesystem::is_directory(b.Root() + "/c/Host/Datas/TempImages"));
    EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
  }
  EXPECT_FALSE(std::filesystem::exists(first));
}

// The only test here that loads the real plug-in; the others use the probe or none.
TEST(Harness, BuiltPluginLoadsAndReportsItsVersion) {
  TE2EHost host;
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  EXPECT_EQ(host.Version(), "1.4.0.2");
}

}  // namespace
}  // namespace quillon::e2e
