// The console back-end's autopilot, on a clock of the test.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/ui/Console.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "tests/platform/vcl/ProbeForm.h"

namespace {

TEST(ConsoleOptions, AreReadFromTheCommandLine) {
  const char* argv[] = {"demo", "--click", "TDlgExportMain:RadioBtnJpeg", "--click", "OKBtn", "--answer", "no",
                        "--idle-ms", "500", "--quiet", "study.cfg"};
  std::vector<std::string> rest;
  const ui::TConsoleOptions o =
      ui::ParseConsoleOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv), &rest);
  ASSERT_EQ(o.Clicks.size(), 2u);
  EXPECT_EQ(o.Clicks[0], (std::pair<std::string, std::string>{"TDlgExportMain", "RadioBtnJpeg"}));
  EXPECT_EQ(o.Clicks[1], (std::pair<std::string, std::string>{"", "OKBtn"}));
  EXPECT_FALSE(o.AnswerYes);
  EXPECT_EQ(o.IdleMs, 500u);
  EXPECT_TRUE(o.Quiet);
  EXPECT_EQ(rest, (std::vector<std::string>{"study.cfg"}));
}

TEST(Console, TheAutopilotClicksAnswersAndPrintsTheProgress) {
  win::ConfigurePlatform(win::TPlatformConfig{});
  std::uint64_t now = 0;
  std::ostringstream out;
  ui::TConsoleOptions options;
  options.Clicks = {{"TProbeForm", "StartBtn"}};
  options.AnswerYes = false;
  options.Out = &out;
  options.Clock = [&] { return now; };
  options.Sleep = [&](std::uint64_t ms) { now += ms; };
  ui::TConsole console(options);
  std::unique_ptr<TProbeForm> form(MakeProbeForm(R"(
object Probe: TProbeForm
  Caption = 'Run'
  object StartBtn: TButton
    Caption = 'Start'
    OnClick = Clicked
  end
  object ProgBar: TProgressBar
    Max = 4
  end
  object Timer: TTimer
    Enabled = False
    Interval = 10
    OnTimer = Ticked
  end
end
)"));
  auto* bar = form->Get<vcl::TProgressBar>("ProgBar");
  int answer = -1;
  form->Hooks["Clicked:StartBtn"] = [&] {
    answer = vcl::MessageDlg(win::AnsiFromUtf8("続けますか？"), vcl::mtConfirmation, vcl::mbYes | vcl::mbNo, 0);
    form->Get<vcl::TTimer>("Timer")->SetEnabled(true);
  };
  form->Hooks["Ticked:Timer"] = [&] {
    bar->StepBy(1);
    if (bar->Position() == bar->Max()) form->SetModalResult(vcl::mrOk);
  };
  EXPECT_EQ(form->ShowModal(), vcl::mrOk);
  EXPECT_EQ(answer, vcl::mrNo);
  EXPECT_EQ(now, 40u) << "four ticks of 10 ms on the test's clock";
  const std::string text = out.str();
  for (const char* line : {"[TProbeForm] shown: Run", "[TProbeForm] click StartBtn (Start)",
                           "MessageDlg [確認] 続けますか？ -> No", "ProgBar [###############...............] 50%",
                           "ProgBar [##############################] 100%", "closed with modal result 1"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
