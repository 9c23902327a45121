// The run button and the start of a run, as the host's user and the host see
// them: the groups that the start builds, the questions it asks, the
// progress of a run and its end, pausing and resuming, and a run that ends
// early because the dialog closed or a step raised an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Headless.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Drives.h"
#include "platform/win/Window.h"
#include "tests/e2e/harness/Harness.h"

namespace quillon::e2e {
namespace {

template <class T>
T* On(vcl::TCustomForm& form, const char* name) {
  auto* c = dynamic_cast<T*>(ui::FindOnForm(form, name));
  if (c == nullptr) ADD_FAILURE() << "no " << name << " on the form";
  return c;
}

std::string CaptionOf(vcl::TCustomForm& form, const char* name) {
  return win::Utf8FromAnsi(On<vcl::TControl>(form, name)->Caption());
}

// The images of a test study, one per grouping key, in one folder (status 7:
// the host is asked nothing at the start unless a test says so).
TE2EHost& AddKeys(TE2EHost& host, const std::vector<std::string>& keys, std::int32_t status = 7) {
  std::vector<std::optional<host::TSliceRecipe>> images;
  for (std::size_t i = 0; i < keys.size(); ++i)
    images.push_back(TestImage("D:\\Data\\P001\\S01\\1\\IMG" + std::to_string(i) + ".dcm", 1, keys[i], status));
  host.AddImages(images);
  return host;
}

// The sizes of the groups that a run registered, in order.
std::vector<std::size_t> RegisteredGroups(const host::THostWindow& window) {
  std::vector<std::size_t> sizes;
  for (const host::TMessageLogEntry& e : window.Log())
    if (e.Msg == WM_EXP_IMAGE_LIST && e.WParam == IMAGE_LIST_REGISTER) sizes.push_back(e.Request.size() / 4 - 1);
  return sizes;
}

TEST(RunStart, GroupsAreRunsOfEqualNonEmptyKeysComparedExactly) {
  const std::string zero(1, '\0');
  const std::string key64(64, 'k');
  const struct {
    const char* Name;
    std::vector<std::string> Keys;
    std::vector<std::size_t> Groups;
  } cases[] = {
      {"a key that comes back starts a new group", {"A", "A", "B", "A"}, {2, 1, 1}},
      {"empty keys: a group each", {"", ""}, {1, 1}},
      {"empty keys around a group", {"", "A", "A", ""}, {1, 2, 1}},
      {"letter case counts", {"abc", "ABC"}, {1, 1}},
      {"equal up to the first zero byte", {"K" + zero + "x", "K" + zero + "y"}, {2}},
      {"64 characters without a zero byte: all count", {key64, key64.substr(0, 63) + "j"}, {1, 1}},
      {"64 equal characters", {key64, key64}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TE2EHost host(EmptyStudyOptions());
    ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
    AddKeys(host, c.Keys);
    const auto outcome = host.RunExport("RadioBtnDicm");
    EXPECT_EQ(outcome.Failures, "");
    EXPECT_TRUE(outcome.Result);
    EXPECT_EQ(RegisteredGroups(host.Window()), c.Groups);
    EXPECT_EQ(host.Window().SavedFiles().size(), c.Keys.size());
  }
}

// The progress bar after every tick, with the last group's save ending the run.
struct TProgress {
  std::vector<int> Positions;
  int Max = 0;
  std::string Label, OKCaption;
  bool CancelEnabled = true;
};

TE2EHost::TOutcome RunRecordingProgress(TE2EHost& host, TProgress& progress) {
  return host.RunExport("RadioBtnDicm", [&](ui::TScript& s) {
    s.Do([&](vcl::TCustomForm& form) {
      auto* timer = On<vcl::TTimer>(form, "ProcTimer");
      auto* bar = On<vcl::TProgressBar>(form, "ProgBar");
      progress.Max = bar->Max();
      vcl::TNotifyEvent tick = timer->OnTimer;
      timer->OnTimer = [&progress, &form, bar, tick](vcl::TObject* sender) {
        tick(sender);
        progress.Positions.push_back(bar->Position());
        progress.Label = CaptionOf(form, "LabelProgress");
        progress.OKCaption = CaptionOf(form, "OKBtn");
        progress.CancelEnabled = On<vcl::TControl>(form, "CancelBtn")->Enabled();
      };
    }, "watch the ticks");
  });
}

TEST(Run, ProgressOfTwoGroupsAndTheFinish) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddKeys(host, {"A", "A", "B", "B", "B"});
  TProgress progress;
  const auto outcome = RunRecordingProgress(host, progress);
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_TRUE(outcome.Result) << "a finished export answers true";
  EXPECT_EQ(progress.Max, 20);
  // 2n + 2 ticks a group: creations, registration, renders, save.
  EXPECT_EQ(progress.Positions, (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 11, 14, 15, 16, 17, 20}));
  EXPECT_EQ(RegisteredGroups(host.Window()), (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(host.Window().CountOf(WM_EXP_SAVE_IMAGES), 2u);
  EXPECT_EQ(progress.Label, "保存終了");
  EXPECT_EQ(progress.OKCaption, "閉じる");
  EXPECT_FALSE(progress.CancelEnabled);
}

TEST(Run, OneImageTakesFourTicks) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddKeys(host, {"A"});
  TProgress progress;
  EXPECT_TRUE(RunRecordingProgress(host, progress).Result);
  EXPECT_EQ(progress.Max, 4);
  EXPECT_EQ(progress.Positions, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Lines(Transcript(host.Window())), "NEW(0)\nLIST(2) [1]\nRENDER(0) @0 DICOM\nSAVE(0) [1]\n");
}

TEST(RunStart, AsksTheHostAboutEveryImageBelowStatusSevenAndSkipsTheOthers) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  std::vector<std::optional<host::TSliceRecipe>> images;
  const std::int32_t statuses[] = {0, 1, 6, 7, 8, 3, 2};
  for (std::size_t i = 0; i < std::size(statuses); ++i)
    images.push_back(TestImage("D:\\Data\\1\\IMG" + std::to_string(i) + ".dcm", 1, "K", statuses[i]));
  images[5]->FilePath = "D:\\Data\\1\\ANALYSIS.JPG";  // an analysis image is never asked about
  images.push_back(std::nullopt);                     // nor is a nil item
  images.push_back(TestImage("D:\\Data\\1\\OFF.dcm", 1, "K", 0));
  images.back()->Exportable = false;  // nor an image that is not exportable
  host.AddImages(images, std::vector<std::int32_t>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  host.Window().Script().LeaveOut[1] = {6};
  const auto outcome = host.RunExport("RadioBtnDicm");
  EXPECT_EQ(outcome.Failures, "");
  const std::vector<std::string> log = Transcript(host.Window());
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(Lines({log.begin(), log.begin() + 4}), "CHECK(1) 0\nCHECK(1) 1\nCHECK(1) 2\nCHECK(1) 6\n");
  // Image 6 left out: one group of the five others.
  EXPECT_EQ(RegisteredGroups(host.Window()), std::vector<std::size_t>{5});
  for (const host::TSavedFile& f : host.Window().SavedFiles()) EXPECT_NE(host.Window().SourceOf(f.Index), 6);
}

// The scan counts two images (the host leaves out the first at the scan),
// the start keeps all three: the entries hold two, the third is not exported
// and not asked about.
TEST(RunStart, MoreImagesKeptThanCountedExportsOnlyTheCountedNumber) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddKeys(host, {"K", "K", "K"}, 1);
  host.Study().Image(0)->Status = 0;
  host.Window().Script().LeaveOut[0] = {0};
  TProgress progress;
  const auto outcome = RunRecordingProgress(host, progress);
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_TRUE(outcome.Result);
  EXPECT_EQ(progress.Max, 8);
  EXPECT_EQ(Lines(Transcript(host.Window())),
            "CHECK(1) 0\nCHECK(1) 1\nNEW(0)\nNEW(0)\nLIST(2) [3 4]\nRENDER(0) @0 DICOM\nRENDER(0) @1 DICOM\n"
            "SAVE(0) [3 4]\n");
}

TEST(RunStart, NoImageKeptWarnsAndClosesWithoutWritingAnything) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddKeys(host, {"K", "L"}, 1);
  host.Window().Script().LeaveOut[1] = {0, 1};
  host.Ui().ExpectBox(WarningBox("保存する画像を選択してください。"));
  const auto outcome = host.RunExport("RadioBtnDicm");
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_FALSE(outcome.Result);
  EXPECT_EQ(Lines(Transcript(host.Window())), "CHECK(1) 0\nCHECK(1) 1\n");
  EXPECT_TRUE(host.Window().SavedFiles().empty());
  EXPECT_EQ(host.Study().Count(), 2);
}

TEST(RunButton, WithoutACheckedFormatOnlyTheCaptionTheAnimationAndTheTimerChange) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddKeys(host, {"K"});
  host.WriteFile("C:\\Host\\Datas\\ComDatas\\Quillon.ini", "[ExportInfo]\r\nExportType=7\r\n[JpegInfo]\r\nJpegDriveName=E:\\Jpeg\r\n");
  auto state = [](const char* caption, bool animating) {
    return [=](vcl::TCustomForm& form) {
      EXPECT_EQ(CaptionOf(form, "OKBtn"), caption);
      EXPECT_EQ(On<vcl::TAnimate>(form, "AnimateProc")->Active(), animating);
      EXPECT_EQ(On<vcl::TTimer>(form, "ProcTimer")->Enabled(), animating);
      EXPECT_EQ(On<vcl::TPageControl>(form, "PageCtrlExport")->ActivePage(), ui::FindOnForm(form, "TabSheetJqiBmpExec"));
    };
  };
  host.Ui()
      .Script("TDlgExportMain")
      .Do([&](vcl::TCustomForm&) { host.Window().ClearLog(); })
      .Click("OKBtn")
      .Do(state("停止", false), "started, with nothing to run")
      .Click("OKBtn")
      .Do(state("再開", false))
      .Click("OKBtn")
      .Do(state("停止", true))
      .Do([&](vcl::TCustomForm&) { host.Ui().Advance(1000); }, "a second passes")
      .Click("CancelBtn");
  const auto outcome = host.RunExportProccess();
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_FALSE(outcome.Result);
  EXPECT_TRUE(host.Window().Log().empty());
}

// The JPEG destination's folder goes away, or its drive loses its medium,
// after the format page settled it: "実行" shows the folder's message (never
// the drive's own, and no critical-error box) and starts nothing; once the
// destination is back, "実行" starts the run.
TEST(RunButton, AMissingJpegDestinationStopsTheStartUntilItIsBack) {
  for (const bool medium : {true, false}) {
    SCOPED_TRACE(medium ? "the folder removed" : "the drive without its medium");
    TE2EHost host(EmptyStudyOptions());
    ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
    AddKeys(host, {"K"});
    host.WriteFile("C:\\Host\\Datas\\ComDatas\\Quillon.ini", "[JpegInfo]\r\nJpegDriveName=E:\\Jpeg\r\n");
    const std::string folder = host.LinuxPath("E:\\Jpeg");
    // The destination there or gone: its folder, or the medium of E:.
    auto destination = [&](bool there) {
      if (medium) {
        if (there)
          std::filesystem::create_directories(folder);
        else
          std::filesystem::remove_all(folder);
        return;
      }
      host::THostMachine m;
      m.LinuxRoot = host.Root();
      m.Drives = SizedDrives();
      for (host::THostDrive& d : m.Drives)
        if (d.Letter == 'E') d.MediumPresent = there;
      host::SetUpHostMachine(m);
    };
    auto page = [](const char* caption, const char* sheet) {
      return [=](vcl::TCustomForm& form) {
        EXPECT_EQ(CaptionOf(form, "OKBtn"), caption);
        EXPECT_EQ(On<vcl::TPageControl>(form, "PageCtrlExport")->ActivePage(), ui::FindOnForm(form, sheet));
        EXPECT_TRUE(win::CriticalErrorBoxes().empty());
      };
    };
    win::ClearCriticalErrorBoxes();
    host.Ui()
        .Script("TDlgExportMain")
        .Click("RadioBtnJpeg")
        .Do([&](vcl::TCustomForm&) { destination(false); }, "the destination goes away")
        .Expect(WarningBox("保存先 E:\\Jpeg は存在しません。"))
        .Click("OKBtn")
        .Do(page("実行", "TabSheetSelType"))
        .Do([&](vcl::TCustomForm&) { destination(true); }, "the destination is back")
        .Click("OKBtn")
        .Do(page("停止", "TabSheetJqiBmpExec"))
        .Click("CancelBtn");
    EXPECT_EQ(host.RunExportProccess().Failures, "");
  }
}

// ---------------------------------------------------------------------------
// Pausing, closing and errors during a run of two groups (2 and 1 images:
// ten ticks).

struct TRunResult {
  std::vector<std::string> Transcript;
  std::vector<std::vector<std::uint8_t>> Requests;  // without the addresses of the plug-in's objects
  std::map<std::string, std::string> Files;         // Windows path -> bytes
  bool Result = false;
};

TRunResult RunTwoGroups(const std::function<void(ui::TScript&, TE2EHost&)>& user) {
  TE2EHost host(EmptyStudyOptions());
  EXPECT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddKeys(host, {"A", "A", "B"});
  const auto outcome = host.RunExport("RadioBtnDicm", [&](ui::TScript& s) {
    if (user) user(s, host);
  });
  EXPECT_EQ(outcome.Failures, "");
  TRunResult r;
  r.Result = outcome.Result;
  r.Transcript = Transcript(host.Window());
  for (host::TMessageLogEntry e : host.Window().Log()) {
    if (e.Msg == WM_EXP_RENDER_IMAGE && e.Request.size() == sizeof(TRenderRequest)) {
      std::fill_n(e.Request.begin() + offsetof(TRenderRequest, RawBuffer), 4, 0);
      std::fill_n(e.Request.begin() + offsetof(TRenderRequest, Canvas), 4, 0);
    }
    r.Requests.push_back(e.Request);
  }
  for (const host::TSavedFile& f : host.Window().SavedFiles()) r.Files[f.Path] = host.ReadFile(f.Path);
  return r;
}

TEST(RunButton, StopAndResumeAtEveryTickChangeNothing) {
  const TRunResult plain = RunTwoGroups(nullptr);
  ASSERT_TRUE(plain.Result);
  ASSERT_EQ(plain.Transcript.size(), 10u);
  ASSERT_EQ(plain.Files.size(), 3u);
  for (int pause = 0; pause < 10; ++pause) {
    SCOPED_TRACE(testing::Message() << "paused after " << pause << " ticks");
    std::uint64_t ticks = 0;
    const TRunResult paused = RunTwoGroups([&](ui::TScript& s, TE2EHost& host) {
      s.WaitTicks(pause)
          .Click("OKBtn")
          .Do([&](vcl::TCustomForm& form) {
            EXPECT_EQ(CaptionOf(form, "OKBtn"), "再開");
            EXPECT_FALSE(On<vcl::TAnimate>(form, "AnimateProc")->Active());
            ticks = vcl::Application()->TickCount();
            host.Ui().Advance(5000);
          }, "five seconds pass while paused")
          .Do([&](vcl::TCustomForm&) { EXPECT_EQ(vcl::Application()->TickCount(), ticks) << "no tick while paused"; })
          .Click("OKBtn")
          .Do([](vcl::TCustomForm& form) {
            EXPECT_EQ(CaptionOf(form, "OKBtn"), "停止");
            EXPECT_TRUE(On<vcl::TAnimate>(form, "AnimateProc")->Active());
          });
    });
    EXPECT_TRUE(paused.Result);
    EXPECT_EQ(Lines(paused.Transcript), Lines(plain.Transcript));
    EXPECT_EQ(paused.Requests, plain.Requests);
    EXPECT_EQ(paused.Files, plain.Files);
  }
}

// Cancel during the second group: the first stays saved, the second's new
// records stay as the host has them, neither saved nor deleted.
TEST(Run, ClosingDuringARunEndsItWhereItStood) {
  const TRunResult r = RunTwoGroups([](ui::TScript& s, TE2EHost&) { s.WaitTicks(7).Click("CancelBtn"); });
  EXPECT_FALSE(r.Result);
  EXPECT_EQ(Lines(r.Transcript),
            "NEW(0)\nNEW(0)\nLIST(2) [3 4]\nRENDER(0) @0 DICOM\nRENDER(0) @1 DICOM\nSAVE(0) [3 4]\nNEW(0)\n");
  EXPECT_EQ(r.Files.size(), 2u);
}

// The host closes the dialog while it registers the first group, and
// answers short: nothing more is sent, no rollback; the group's records stay
// as the host has them.
TEST(Run, TheHostClosingTheDialogEndsTheRunAtOnce) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddKeys(host, {"A", "A", "B"});
  host.Window().Script().RegisterAccept[1] = 1;
  host.Window().Script().OnMessage = [](win::UINT msg, win::WPARAM, win::LPARAM) {
    if (msg == WM_EXP_IMAGE_LIST) vcl::Application()->ModalForms().back()->Close();
  };
  const auto outcome = host.RunExport("RadioBtnDicm");
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_FALSE(outcome.Result);
  EXPECT_EQ(Lines(Transcript(host.Window())), "NEW(0)\nNEW(0)\nLIST(2) [3 4]\n");
  EXPECT_EQ(host.Study().Count(), 5);
  EXPECT_EQ(host.Window().Registered().size(), 1u);
}

// The dialog begins to close while a box is open and the run's timer is on:
// the ticks that come inside the box run no step.
TEST(Run, ATickInsideABoxOfAClosingDialogRunsNoStep) {
  const TRunResult r = RunTwoGroups([](ui::TScript& s, TE2EHost& host) {
    s.WaitTicks(1).Do([&host](vcl::TCustomForm& form) {
      host.Ui().ExpectBox({.Text = "closing", .AnswerAfter = 200});
      form.Close();
      win::MessageBoxA(nullptr, win::AnsiFromUtf8("closing").c_str(), "Host", win::MB_OK);
    }, "close with a box open for 200 ms");
  });
  EXPECT_FALSE(r.Result);
  EXPECT_EQ(Lines(r.Transcript), "NEW(0)\n");
}

// A step that raises (the host names a record that is not in its list): the
// error box, during which no tick comes, then the run waits with the timer
// off until "停止" and "再開" run the same step again.
TEST(Run, AnErrorInAStepWaitsForStopAndResumeWhichRunTheStepAgain) {
  std::size_t messagesAfterBox = 0;
  const TRunResult r = RunTwoGroups([&](ui::TScript& s, TE2EHost& host) {
    host.Window().Script().CreateAnswers[2] = 999;
    s.Expect({.Text = "List index out of bounds (999)", .Icon = "error", .AnswerAfter = 500})
        .WaitUntil([&](vcl::TCustomForm&) { return host.Ui().Boxes().size() == 1; }, "the error box")
        .Do([&](vcl::TCustomForm& form) {
          messagesAfterBox = host.Window().Log().size();
          host.Ui().Advance(5000);
          EXPECT_EQ(CaptionOf(form, "OKBtn"), "停止");
          EXPECT_FALSE(On<vcl::TTimer>(form, "ProcTimer")->Enabled());
        })
        .Do([&](vcl::TCustomForm&) { EXPECT_EQ(host.Window().Log().size(), messagesAfterBox) << "the run waits"; })
        .Click("OKBtn")
        .Click("OKBtn");
  });
  EXPECT_EQ(messagesAfterBox, 2u);
  EXPECT_TRUE(r.Result);
  EXPECT_EQ(Lines(r.Transcript),
            "NEW(0)\nNEW(0)\nNEW(0)\nLIST(2) [3 4]\nRENDER(0) @0 DICOM\nRENDER(0) @1 DICOM\nSAVE(0) [3 4]\n"
            "NEW(0)\nLIST(2) [5]\nRENDER(0) @2 DICOM\nSAVE(0) [5]\n");
}

}  // namespace
}  // namespace quillon::e2e
