// The console back-end's autopilot, on a clock of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Console.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "tests/platform/vcl/ProbeForm.h"
#include "tests/support/TempMachine.h"

namespace {

// The value of --click is split at the colon into form and control; without a colon the form name
// stays empty. An argument that belongs to no option goes to the rest list, and the program's name
// is not among them.
TEST(ConsoleOptions, AreReadFromTheCommandLine) {
  const char* argv[] = {"demo",     "--click", "TDlgExportMain:RadioBtnJpeg", "--click",    "OKBtn",
                        "--answer", "no",      "--idle-ms",                  "500",        "--quiet",
                        "--pictures", "out", "study.cfg"};
  std::vector<std::string> rest;
  const ui::TConsoleOptions o =
      ui::ParseConsoleOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv), &rest);
  ASSERT_EQ(o.Clicks.size(), 2u);
  EXPECT_EQ(o.Clicks[0], (std::pair<std::string, std::string>{"TDlgExportMain", "RadioBtnJpeg"}));
  EXPECT_EQ(o.Clicks[1], (std::pair<std::string, std::string>{"", "OKBtn"}));
  EXPECT_FALSE(o.AnswerYes);
  EXPECT_EQ(o.IdleMs, 500u);
  EXPECT_TRUE(o.Quiet);
  EXPECT_EQ(o.PictureFolder, "out");
  EXPECT_EQ(rest, (std::vector<std::string>{"study.cfg"}));
}

// Numbers are whole decimal numbers within their range; anything else, and
// an option without its value, is a usage error rather than a default or a
// wrapped value (--idle-ms -5 once waited forever).
TEST(ConsoleOptions, BadValuesAreUsageErrors) {
  // Each row holds the arguments after the program's name and a part of the message they must
  // cause. The first row has the whole text of a range error, the later ones just the end that
  // quotes the bad value.
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"--idle-ms", "-5"}, "--idle-ms takes a whole number from 0 to 86400000, not '-5'"},
      {{"--idle-ms", "99999999999999999999999"}, "not '99999999999999999999999'"},
      {{"--idle-ms", "86400001"}, "not '86400001'"},
      {{"--idle-ms", "12ms"}, "not '12ms'"},
      {{"--idle-ms", " 12"}, "not ' 12'"},
      {{"--idle-ms", "+12"}, "not '+12'"},
      {{"--idle-ms", ""}, "not ''"},
      {{"--idle-ms", "-"}, "not '-'"},
      {{"--answer", "maybe"}, "--answer takes yes or no, not 'maybe'"},
      {{"--quiet", "--idle-ms"}, "--idle-ms needs a value"},
      {{"--click"}, "--click needs a value"},
      {{"--pictures"}, "--pictures needs a value"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    std::vector<const char*> argv = {"demo"};
    argv.insert(argv.end(), cases[i].first.begin(), cases[i].first.end());
    try {
      ui::ParseConsoleOptions(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
      ADD_FAILURE() << "no usage error";
    } catch (const ui::EUsageError& e) {
      EXPECT_NE(std::string(e.what()).find(cases[i].second), std::string::npos) << e.what();
    }
  }
  // Both ends of the range are valid: 0 is accepted here and 86400000 below, where 86400001 failed
  // above. The answer is read without regard to case.
  const char* argv[] = {"demo", "--idle-ms", "0", "--answer", "YES"};
  const ui::TConsoleOptions o = ui::ParseConsoleOptions(5, const_cast<char**>(argv));
  EXPECT_EQ(o.IdleMs, 0u);
  EXPECT_TRUE(o.AnswerYes);
  EXPECT_EQ(ui::NumberOption("--n", "86400000", 0, 86400000), 86400000);
  // A minus sign is fine when the range reaches below zero, so "-5" for --idle-ms is refused for
  // its range and not for its form.
  EXPECT_EQ(ui::NumberOption("--n", "-3", -5, 5), -3);
}

// The console drives the form without a user: it performs the configured click, answers the box
// from AnswerYes and lets the timer run until the handler ends the form. Everything it prints goes
// to a string that is searched afterwards.
TEST(Console, TheAutopilotClicksAnswersAndPrintsTheProgress) {
  win::ConfigurePlatform(win::TPlatformConfig{});
  std::uint64_t now = 0;
  std::ostringstream out;
  ui::TConsoleOptions options;
  options.Clicks = {{"TProbeForm", "StartBtn"}};
  options.AnswerYes = false;
  options.Out = &out;
  // Clock and Sleep share one variable, so a wait moves the time forward instead of taking real
  // time. Both lambdas hold references to it, so it must outlive the console.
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
  // The timer starts only after the box is answered, so all of the 40 ms expected below come from
  // its ticks.
  form->Hooks["Clicked:StartBtn"] = [&] {
    answer = vcl::MessageDlg(win::AnsiFromUtf8("続けますか？"), vcl::mtConfirmation, vcl::mbYes | vcl::mbNo, 0);
    form->Get<vcl::TTimer>("Timer")->SetEnabled(true);
  };
  // Max is 4 and each tick adds 1, so the fourth tick fills the bar and closes the form.
  form->Hooks["Ticked:Timer"] = [&] {
    bar->StepBy(1);
    if (bar->Position() == bar->Max()) form->SetModalResult(vcl::mrOk);
  };
  EXPECT_EQ(form->ShowModal(), vcl::mrOk);
  EXPECT_EQ(answer, vcl::mrNo);
  EXPECT_EQ(now, 40u) << "four ticks of 10 ms on the test's clock";
  const std::string text = out.str();
  // The printed bar has 30 cells: at position 2 of 4 it shows 15 filled ones and 50%.
  for (const char* line : {"[TProbeForm] shown: Run", "[TProbeForm] click StartBtn (Start)",
                           "MessageDlg [確認] 続けますか？ -> No", "ProgBar [###############...............] 50%",
                           "ProgBar [##############################] 100%", "closed with modal result 1"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// A picture of one colour.
void Paint(vcl::TImage* image, vcl::TColor color) {
  vcl::TBitmap* b = image->Picture()->Bitmap();
  b->SetPixelFormat(vcl::pf24bit);
  // The size is set before the fill, so the rectangle covers all six pixels.
  b->SetSize(3, 2);
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(vcl::TRect{0, 0, 3, 2});
}

// The number in a file name counts the different pictures of one image. Blue at the first show
// gives file 1 and the first click gives red file 2. The second click paints the same red and must
// give no file 3. The invisible image is painted too but saves nothing.
TEST(Console, SavesEachPictureThatAnImageShowsAsABmpFile) {
  win::ConfigurePlatform(win::TPlatformConfig{});
  quillon::test::TTempMachine machine("console");
  std::uint64_t now = 0;
  std::ostringstream out;
  ui::TConsoleOptions options;
  // An empty form name leaves the control's name alone to find the target of a click.
  options.Clicks = {{"", "RedBtn"}, {"", "SameBtn"}, {"", "CloseBtn"}};
  options.Out = &out;
  // Quiet is on, yet the lines about saved pictures are still expected in the output.
  options.Quiet = true;
  options.PictureFolder = machine.Linux("pictures");
  options.Clock = [&] { return now; };
  options.Sleep = [&](std::uint64_t ms) { now += ms; };
  ui::TConsole console(options);
  std::unique_ptr<TProbeForm> form(MakeProbeForm(R"(
object Probe: TProbeForm
  object Img: TImage
    Width = 3
    Height = 2
  end
  object Hidden: TImage
    Visible = False
  end
  object RedBtn: TButton
    OnClick = Clicked
  end
  object SameBtn: TButton
    OnClick = Clicked
  end
  object CloseBtn: TButton
    OnClick = Clicked
  end
end
)"));
  auto* image = form->Get<vcl::TImage>("Img");
  Paint(image, vcl::clBlue);  // drawn before the form is shown
  Paint(form->Get<vcl::TImage>("Hidden"), vcl::clBlue);
  form->Hooks["Clicked:RedBtn"] = [&] { Paint(image, vcl::clRed); };
  form->Hooks["Clicked:SameBtn"] = [&] { Paint(image, vcl::clRed); };  // the same picture again
  form->Hooks["Clicked:CloseBtn"] = [&] { form->SetModalResult(vcl::mrOk); };
  form->ShowModal();

  const std::vector<std::string> expected = {machine.Linux("pictures/TProbeForm-Img-1.bmp"),
                                             machine.Linux("pictures/TProbeForm-Img-2.bmp")};
  EXPECT_EQ(console.SavedPictures(), expected);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_NE(out.str().find("[TProbeForm] Img shows a picture of 3 x 2, saved as " + expected[i]), std::string::npos)
        << out.str();
    // The file is read back from disk and decoded, which proves that it is a complete bitmap and
    // not just a name in the list.
    std::ifstream file(expected[i], std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    vcl::TBitmap saved;
    saved.LoadFromStream(data);
    // Pixel (2, 1) is the last corner of a 3 x 2 picture, so a wrong size shows up here as well.
    EXPECT_EQ(saved.PixelColor(2, 1), i == 0 ? vcl::clBlue : vcl::clRed);
  }
  EXPECT_FALSE(std::filesystem::exists(machine.Linux("pictures/TProbeForm-Img-3.bmp")));
}

}  // namespace
