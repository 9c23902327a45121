// The JPEG run through the reference host: the files it writes and their
// names, what each tick leaves in the configuration file, the settings as an
// independent decoder (dcmtk) sees them in the files, the overwrite question,
// and the failures: no free number, a file that cannot be created or written
// (a full disk), and a rendering that the host reports as failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/Render.h"
#include "platform/ui/Headless.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "tests/e2e/harness/Harness.h"
#include "tests/host/HostFixture.h"

namespace quillon::e2e {
namespace {

constexpr const char* kIni = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";

template <class T>
T* On(vcl::TCustomForm& form, const char* name) {
  auto* c = dynamic_cast<T*>(ui::FindOnForm(form, name));
  if (c == nullptr) ADD_FAILURE() << "no " << name << " on the form";
  return c;
}

// The text in s after the first occurrence of key, up to one of the stop characters.
std::string After(const std::string& s, const std::string& key, const char* stops) {
  const std::size_t at = s.find(key);
  if (at == std::string::npos) return std::string();
  const std::size_t from = at + key.size();
  return s.substr(from, s.find_first_of(stops, from) - from);
}

// A host whose images are n slices of Columns x Rows (image numbers 1 .. n,
// status 7: no question at the start), and whose configuration file holds the
// destination E:\Jpeg and the given further lines of "JpegInfo".
struct TJpegHost {
  explicit TJpegHost(int n, int size = 16, const std::string& settings = "", TE2EOptions options = EmptyStudyOptions())
      : Host(options) {
    EXPECT_TRUE(Host.LoadPlugin(PluginPath())) << Host.Plugin().Error();
    std::vector<std::optional<host::TSliceRecipe>> images;
    for (int i = 0; i < n; ++i) {
      host::TSliceRecipe r = TestImage("D:\\Data\\P001\\S01\\1\\IMG" + std::to_string(i + 1) + ".dcm", 1, "K1", 7);
      r.Columns = r.Rows = size;
      r.ImageNumber = std::to_string(i + 1);
      r.Slice = i;
      r.SliceCount = n;
      images.push_back(r);
    }
    Host.AddImages(images);
    Host.WriteFile(kIni, "[JpegInfo]\r\nJpegDriveName=E:\\Jpeg\r\n" + settings);
  }
  // The name of image i (from 1) under the default pattern and start number.
  static std::string Name(int i, int number = 1) {
    char slice[16];
    std::snprintf(slice, sizeof slice, "%04d", i);
    return std::string("P001-S01-0001-") + slice + "-" + std::to_string(number) + ".Jpg";
  }
  std::string Jpeg(const std::string& name) const { return Host.ReadFile("E:\\Jpeg\\" + name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Host.LinuxPath("E:\\Jpeg\\" + name)); }
  std::string RecordedName() const { return After(Host.ReadFile(kIni), "JpegFileName=", "\r\n"); }
  // What the settings pass makes of the host's rendering of image i (from 0),
  // compressed afresh: the bytes the exported file must hold.
  std::string Expected(int i, int quality, int scale = 0, int pixelFormat = 0, bool grey = false,
                       std::size_t* colours = nullptr) {
    const TImageRecord& image = *Host.Study().Image(i);
    vcl::TBitmap picture;
    picture.SetPixelFormat(vcl::pf24bit);
    picture.SetSize(image.Columns, image.Rows);
    host::DrawGreyPicture(image, *picture.Canvas());
    host::DrawAnnotations(image, *picture.Canvas());
    vcl::TJPEGImage pass;
    pass.SetCompressionQuality(quality);
    pass.SetScale(static_cast<vcl::TJPEGScale>(scale));
    pass.SetPixelFormat(pixelFormat ? vcl::jf8Bit : vcl::jf24Bit);
    pass.SetGrayscale(grey);
    pass.Assign(&picture);
    std::string first;
    pass.SaveToStream(first);
    vcl::TJPEGImage decode;
    decode.SetScale(static_cast<vcl::TJPEGScale>(scale));
    decode.SetPixelFormat(pixelFormat ? vcl::jf8Bit : vcl::jf24Bit);
    decode.SetGrayscale(grey);
    decode.LoadFromStream(first);
    vcl::TBitmap decoded;
    decoded.Assign(decode.Bitmap());
    if (colours != nullptr) {
      std::set<vcl::TColor> seen;
      for (int y = 0; y < decoded.Height(); ++y)
        for (int x = 0; x < decoded.Width(); ++x) seen.insert(decoded.PixelColor(x, y));
      *colours = seen.size();
    }
    vcl::TJPEGImage fresh;
    fresh.SetCompressionQuality(quality);
    fresh.SetGrayscale(grey);
    fresh.Assign(&decoded);
    std::string bytes;
    fresh.SaveToStream(bytes);
    return bytes;
  }
  TE2EHost Host;
};

// Runs "実行" with JPEG checked, calling Each after every tick of the run.
TE2EHost::TOutcome RunWatchingTicks(TE2EHost& host, const std::function<void(vcl::TCustomForm&)>& each,
                                    const std::function<void(ui::TScript&)>& then = nullptr) {
  return host.RunExport("RadioBtnJpeg", [&](ui::TScript& s) {
    s.Do([each](vcl::TCustomForm& form) {
      auto* timer = On<vcl::TTimer>(form, "ProcTimer");
      vcl::TNotifyEvent tick = timer->OnTimer;
      timer->OnTimer = [&form, tick, each](vcl::TObject* sender) {
        tick(sender);
        each(form);
      };
    }, "watch the ticks");
    if (then) then(s);
  });
}

// The run waits: its timer is off.
bool TimerOff(vcl::TCustomForm& form) { return !On<vcl::TTimer>(form, "ProcTimer")->Enabled(); }

ui::TExpectedBox ErrorBox(const std::string& text) {
  return {.Text = text, .Caption = "エラー", .Icon = "error", .Buttons = "OK", .Kind = "MessageDlg"};
}

ui::TExpectedBox OverwriteQuestion(int answer) {
  return {.Text = "ファイルが存在します。\n上書きしますか？", .Caption = "JPEG Compress Infomation", .Icon = "none",
          .Buttons = "YesNo", .Kind = "MessageBoxA", .Answer = answer};
}

TEST(JpegRun, WritesEachImageRecordsItsNameAndFinishes) {
  TJpegHost t(3, 16, "JpegCompress=75\r\n");
  std::vector<int> positions;
  std::vector<std::string> recorded;
  const auto outcome = RunWatchingTicks(t.Host, [&](vcl::TCustomForm& form) {
    positions.push_back(On<vcl::TProgressBar>(form, "ProgBar")->Position());
    recorded.push_back(t.RecordedName());
  });
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_TRUE(outcome.Result) << "a finished JPEG export answers true";
  EXPECT_EQ(positions, (std::vector<int>{4, 8, 12}));
  EXPECT_EQ(recorded, (std::vector<std::string>{TJpegHost::Name(1), TJpegHost::Name(2), TJpegHost::Name(3)}));
  EXPECT_TRUE(ConversationIs(t.Host.Window(), {{WM_EXP_RENDER_IMAGE, 0}, {WM_EXP_RENDER_IMAGE, 0}, {WM_EXP_RENDER_IMAGE, 0}}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(TJpegHost::Name(i + 1));
    // The file holds what a fresh compression of the settings pass's picture gives.
    EXPECT_EQ(t.Jpeg(TJpegHost::Name(i + 1)), t.Expected(i, 75));
  }
  EXPECT_FALSE(std::filesystem::exists(t.Host.LinuxPath("C:\\Host\\Datas\\TempImages\\SizeVokJqExportTemp.Jpg")));
}

TEST(JpegRun, ImagesLeftOutAtTheStartGetNoFileAndTheRunEndsShort) {
  TJpegHost t(3);
  t.Host.Study().Image(1)->Status = 1;
  t.Host.Window().Script().LeaveOut[1] = {1};
  int position = 0;
  const auto outcome = RunWatchingTicks(t.Host, [&](vcl::TCustomForm& form) {
    position = On<vcl::TProgressBar>(form, "ProgBar")->Position();
  });
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_TRUE(outcome.Result);
  EXPECT_EQ(position, 8);
  EXPECT_TRUE(t.Exists(TJpegHost::Name(1)));
  EXPECT_FALSE(t.Exists(TJpegHost::Name(2)));
  EXPECT_TRUE(t.Exists(TJpegHost::Name(3)));
  EXPECT_EQ(t.RecordedName(), TJpegHost::Name(3));
}

// The files as dcmtk reads them: wrapped into DICOM by img2dcm, which reads
// the JPEG's own frame header, and dumped.
struct TDecoded {
  int Rows = 0, Columns = 0, Samples = 0;
  std::string Photometric;
};
TDecoded ReadWithDcmtk(const std::string& jpegPath, const std::string& work) {
  using host::test::RunCommand;
  const std::string dcm = work + "/wrapped.dcm";
  const auto wrap = RunCommand("img2dcm -i JPEG '" + jpegPath + "' '" + dcm + "'");
  EXPECT_EQ(wrap.Status, 0) << wrap.Output;
  const auto dump = RunCommand("dcmdump +P 0028,0010 +P 0028,0011 +P 0028,0002 +P 0028,0004 '" + dcm + "'");
  EXPECT_EQ(dump.Status, 0) << dump.Output;
  TDecoded d;
  const auto number = [&](const char* tag) { return std::atoi(After(dump.Output, std::string(tag) + " US ", " ").c_str()); };
  d.Rows = number("(0028,0010)");
  d.Columns = number("(0028,0011)");
  d.Samples = number("(0028,0002)");
  d.Photometric = After(dump.Output, "(0028,0004) CS [", "]");
  return d;
}

TEST(JpegRun, ScaleGreyAndEightBitAsAnIndependentDecoderSeesThem) {
  const struct {
    const char* Name;
    int Size, Scale, PixelFormat, ColorSpace;
    int OutSize, Samples;
  } cases[] = {
      {"1/2 of 512", 512, 1, 0, 0, 256, 3}, {"1/4 of 512", 512, 2, 0, 0, 128, 3}, {"1/8 of 100", 100, 3, 0, 0, 13, 3},
      {"grey", 64, 0, 0, 1, 64, 1},         {"8 bit", 64, 0, 1, 0, 64, 3},         {"8 bit grey", 64, 1, 1, 1, 32, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TJpegHost t(1, c.Size,
                "JpegCompress=90\r\nJpegScale=" + std::to_string(c.Scale) + "\r\nJpegPixelFormat=" +
                    std::to_string(c.PixelFormat) + "\r\nJpegColorSpace=" + std::to_string(c.ColorSpace) + "\r\n");
    const auto outcome = t.Host.RunExport("RadioBtnJpeg");
    ASSERT_EQ(outcome.Failures, "");
    const std::string path = t.Host.LinuxPath("E:\\Jpeg\\" + TJpegHost::Name(1));
    const TDecoded d = ReadWithDcmtk(path, t.Host.Root());
    EXPECT_EQ(d.Rows, c.OutSize);
    EXPECT_EQ(d.Columns, c.OutSize);
    EXPECT_EQ(d.Samples, c.Samples);
    EXPECT_EQ(d.Photometric, c.Samples == 1 ? "MONOCHROME2" : "YBR_FULL_422");
    // The file is the compression of the picture that the pass decoded: with
    // 8 bits, one of at most 236 colours.
    std::size_t colours = 0;
    EXPECT_EQ(t.Jpeg(TJpegHost::Name(1)), t.Expected(0, 90, c.Scale, c.PixelFormat, c.ColorSpace == 1, &colours));
    if (c.PixelFormat == 1 || c.ColorSpace == 1) {
      EXPECT_LE(colours, 236u);
    }
  }
}

// A file of the name the search found appears while the host draws: the
// user is asked. No: nothing is written and the run waits; "停止" and "再開"
// search again and write the image under the next number. Yes: replaced.
TEST(JpegRun, OverwriteNoWaitsForStopAndResumeWhichSearchAfreshYesReplaces) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    TJpegHost t(2);
    const std::string name = TJpegHost::Name(1);
    // The run's first rendering, not a preview's before it.
    bool running = false;
    t.Host.Window().Script().OnMessage = [&t, &running, name](win::UINT msg, win::WPARAM, win::LPARAM) {
      if (running && msg == WM_EXP_RENDER_IMAGE && t.Host.Window().CountOf(WM_EXP_RENDER_IMAGE) == 0)
        t.Host.WriteFile("E:\\Jpeg\\" + name, "someone else's");
    };
    int position = -1;
    std::string caption;
    const auto outcome = t.Host.RunExport("RadioBtnJpeg", [&](ui::TScript& s) {
      s.Do([&](vcl::TCustomForm&) { running = true; }, "the run begins");
      s.Expect(OverwriteQuestion(yes ? win::IDYES : win::IDNO));
      if (yes) return;
      s.WaitUntil(TimerOff, "the tick that asked").Do([&](vcl::TCustomForm& form) {
        position = On<vcl::TProgressBar>(form, "ProgBar")->Position();
        caption = win::Utf8FromAnsi(On<vcl::TControl>(form, "OKBtn")->Caption());
        EXPECT_FALSE(On<vcl::TTimer>(form, "ProcTimer")->Enabled());
      }, "the run waits").Click("OKBtn").Click("OKBtn");
    });
    EXPECT_EQ(outcome.Failures, "");
    EXPECT_TRUE(outcome.Result);
    if (yes) {
      EXPECT_EQ(t.Jpeg(name), t.Expected(0, 100));
      EXPECT_TRUE(t.Exists(TJpegHost::Name(2)));
    } else {
      EXPECT_EQ(position, 0);
      EXPECT_EQ(caption, "停止");
      EXPECT_EQ(t.Jpeg(name), "someone else's");
      EXPECT_EQ(t.Jpeg(TJpegHost::Name(1, 2)), t.Expected(0, 100));
      EXPECT_TRUE(t.Exists(TJpegHost::Name(2)));
    }
  }
}

TEST(JpegRun, NoFreeNumberOrAFolderThatWentAwayShowsTheTwoLineMessageAndCloses) {
  const ui::TExpectedBox message = WarningBox("ファイル開始番号が最大範囲を超えました。\nファイルは保存できません。");
  {
    SCOPED_TRACE("the highest number taken");
    TJpegHost t(1, 16, "JpegFileNo=999999999\r\n");
    t.Host.WriteFile("E:\\Jpeg\\" + TJpegHost::Name(1, 999999999), "x");
    const auto outcome = t.Host.RunExport("RadioBtnJpeg", [&](ui::TScript& s) { s.Expect(message); });
    EXPECT_EQ(outcome.Failures, "");
    EXPECT_FALSE(outcome.Result);
    EXPECT_EQ(t.Host.Window().CountOf(WM_EXP_RENDER_IMAGE), 0u);
  }
  {
    SCOPED_TRACE("the folder removed during the run");
    TJpegHost t(3);
    const auto outcome = RunWatchingTicks(
        t.Host, [&](vcl::TCustomForm&) { std::filesystem::remove_all(t.Host.LinuxPath("E:\\Jpeg")); },
        [&](ui::TScript& s) { s.Expect(message); });
    EXPECT_EQ(outcome.Failures, "");
    EXPECT_FALSE(outcome.Result);
    EXPECT_EQ(t.Host.Window().CountOf(WM_EXP_RENDER_IMAGE), 1u);
  }
}

// The disk fills while the host draws the second image: its file cannot be
// written whole, is removed, the message names it and the dialog closes.
TEST(JpegRun, AFileThatCannotBeWrittenWholeIsRemovedAndTheDialogCloses) {
  // A removable disk of a few megabytes, so that the filler stays small.
  TE2EOptions options = EmptyStudyOptions();
  options.Drives.push_back(host::THostDrive{'E', win::DRIVE_REMOVABLE, true, 8u << 20, 6u << 20, ""});
  TJpegHost t(3, 64, "", options);
  // The run's second rendering, not a preview's before the run.
  bool running = false;
  t.Host.Window().Script().OnMessage = [&t, &running](win::UINT msg, win::WPARAM, win::LPARAM) {
    if (!running || msg != WM_EXP_RENDER_IMAGE || t.Host.Window().CountOf(WM_EXP_RENDER_IMAGE) != 1) return;
    std::uint64_t free = 0;
    ASSERT_TRUE(win::GetDiskFreeSpaceExA("E:\\", &free, nullptr, nullptr));
    // Leave 100 bytes: the file's data stops in the middle.
    const std::string filler(static_cast<std::size_t>(free - 100), '\0');
    ASSERT_TRUE(win::WriteWholeFile("E:\\filler.bin", filler));
  };
  const std::string path = "E:\\Jpeg\\" + TJpegHost::Name(2);
  const auto outcome = t.Host.RunExport("RadioBtnJpeg", [&](ui::TScript& s) {
    s.Do([&](vcl::TCustomForm&) { running = true; }, "the run begins");
    s.Expect(ErrorBox("ファイル " + win::Utf8FromAnsi(path) + " を作成できません。"));
  });
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_FALSE(outcome.Result);
  EXPECT_TRUE(t.Exists(TJpegHost::Name(1)));
  EXPECT_FALSE(t.Exists(TJpegHost::Name(2))) << "no incomplete file stays";
  EXPECT_EQ(t.RecordedName(), TJpegHost::Name(1));
  EXPECT_EQ(t.Host.Window().CountOf(WM_EXP_RENDER_IMAGE), 2u);
}

// A read-only file of the name appears and the user lets it be replaced: it
// cannot be created; the system's text, then the message, and the dialog closes.
TEST(JpegRun, AFileThatCannotBeCreatedShowsTheSystemsTextAndCloses) {
  TJpegHost t(2);
  const std::string name = TJpegHost::Name(1);
  // The run's renderings, not a preview's before them.
  bool running = false;
  t.Host.Window().Script().OnMessage = [&t, &running, name](win::UINT msg, win::WPARAM, win::LPARAM) {
    if (!running || msg != WM_EXP_RENDER_IMAGE) return;
    t.Host.WriteFile("E:\\Jpeg\\" + name, "read-only");
    win::SetFileAttributesA(("E:\\Jpeg\\" + name).c_str(), win::FILE_ATTRIBUTE_READONLY);
  };
  const auto outcome = t.Host.RunExport("RadioBtnJpeg", [&](ui::TScript& s) {
    s.Do([&](vcl::TCustomForm&) { running = true; }, "the run begins");
    s.Expect(OverwriteQuestion(win::IDYES))
        .Expect(ErrorBox("アクセスが拒否されました。\nファイル E:\\Jpeg\\" + name + " を作成できません。"));
  });
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_FALSE(outcome.Result);
  EXPECT_EQ(t.Jpeg(name), "read-only");
  EXPECT_EQ(t.RecordedName(), "");
}

// The host answers the render request with a failure: no file for that
// image; the error display names it, the run waits, and "停止" and "再開"
// render the same image again.
TEST(JpegRun, AFailedRenderingWritesNothingAndStopAndResumeRetryTheImage) {
  TJpegHost t(2);
  t.Host.Window().Script().RenderAnswers[2] = -1;
  const std::string second = TJpegHost::Name(2);
  bool written = true;
  const auto outcome = t.Host.RunExport("RadioBtnJpeg", [&](ui::TScript& s) {
    // The class library's display ends the message with its own full stop.
    s.Expect({.Text = "ファイル E:\\Jpeg\\" + second + " を作成できません。.", .Icon = "error", .AnswerAfter = 300})
        .WaitUntil(TimerOff, "the tick that failed")
        .Do([&](vcl::TCustomForm&) { written = t.Exists(second); }, "no file yet")
        .Click("OKBtn")
        .Click("OKBtn");
  });
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_TRUE(outcome.Result);
  EXPECT_FALSE(written);
  EXPECT_EQ(t.Host.Window().CountOf(WM_EXP_RENDER_IMAGE), 3u);
  EXPECT_EQ(t.Jpeg(second), t.Expected(1, 100));
}

}  // namespace
}  // namespace quillon::e2e
