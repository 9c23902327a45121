// The console back-end: real clock, autopilot, terminal output.
#include "platform/ui/Console.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/CodePage.h"

namespace ui {

namespace {
std::string Utf8(const std::string& ansi) { return win::Utf8FromAnsi(ansi); }

// Only components that the owner itself owns are examined, in index order; what those components
// own in turn is not searched. The pointers are borrowed and stay valid no longer than the
// components.
template <class T>
std::vector<T*> OwnedComponents(vcl::TComponent* owner) {
  std::vector<T*> list;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<T*>(owner->Components(i))) list.push_back(c);
  return list;
}

// The picture of an image control in BMP form; empty when it shows none.
std::string PictureAsBmp(const vcl::TImage& image) {
  const vcl::TGraphic* graphic = image.Picture()->Graphic();
  if (graphic == nullptr || graphic->Empty()) return std::string();
  // Going through a bitmap gives each kind of graphic the same format, so SavePictures can compare
  // the bytes and write them to a .bmp file.
  vcl::TBitmap bitmap;
  bitmap.Assign(graphic);
  std::string data;
  bitmap.SaveToStream(data);
  return data;
}
}  // namespace

std::int64_t NumberOption(const std::string& option, const std::string& text, std::int64_t low, std::int64_t high) {
  // A lone "-" is not skipped as a sign; the loop then meets it as a character that is no digit
  // and rejects it. An empty text fails at once.
  std::size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
  bool ok = i < text.size();
  std::uint64_t magnitude = 0;
  for (; ok && i < text.size(); ++i) {
    const char c = text[i];
    // More than 18 digits pass any range an option has.
    ok = c >= '0' && c <= '9' && magnitude < 100000000000000000ull;
    // The limit is tested before the multiplication, so an accepted magnitude stays below 10^18
    // and fits the signed type. This line still runs for a rejected character, but ok then ends
    // the loop and the value is not used.
    magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
  }
  const std::int64_t value = !text.empty() && text[0] == '-' ? -static_cast<std::int64_t>(magnitude)
                                                             : static_cast<std::int64_t>(magnitude);
  if (!ok || value < low || value > high)
    throw EUsageError(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                      ", not '" + text + "'");
  return value;
}

// Repeated --click options add up in order, while a repeated --answer, --idle-ms or --pictures
// replaces the earlier value. An unrecognised argument goes to rest, or is dropped when rest is
// null.
TConsoleOptions ParseConsoleOptions(int argc, char** argv, std::vector<std::string>* rest) {
  TConsoleOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue = a == "--click" || a == "--answer" || a == "--idle-ms" || a == "--pictures";
    // Checked ahead of the branches, so that none of their ++i steps runs past the last argument.
    if (takesValue && i + 1 >= argc) throw EUsageError(a + " needs a value");
    if (a == "--click") {
      const std::string v = argv[++i];
      const auto colon = v.find(':');
      // The first ':' separates form class from control name. Without one the class stays empty,
      // which RunModalLoop takes as a match for any form.
      if (colon == std::string::npos)
        o.Clicks.emplace_back(std::string(), v);
      else
        o.Clicks.emplace_back(v.substr(0, colon), v.substr(colon + 1));
    } else if (a == "--answer") {
      const std::string v = argv[++i];
      if (!rtl::SameText(v, "yes") && !rtl::SameText(v, "no"))
        throw EUsageError("--answer takes yes or no, not '" + v + "'");
      o.AnswerYes = rtl::SameText(v, "yes");
    } else if (a == "--idle-ms") {
      o.IdleMs = static_cast<std::uint64_t>(NumberOption(a, argv[++i], 0, 86400000));
    } else if (a == "--quiet") {
      o.Quiet = true;
    } else if (a == "--pictures") {
      o.PictureFolder = argv[++i];
    } else if (rest != nullptr) {
      rest->push_back(a);
    }
  }
  return o;
}

// Registers this object as both back-ends and keeps the previous ones for the destructor to put
// back. Nested consoles must therefore be destroyed in reverse order of creation, or a dead one
// would be registered again.
TConsole::TConsole(TConsoleOptions options) : FOptions(std::move(options)), FStart(std::chrono::steady_clock::now()) {
  FPreviousBackend = vcl::SetFormsBackend(this);
  FPreviousUi = win::SetWindowsUi(this);
}

TConsole::~TConsole() {
  vcl::SetFormsBackend(FPreviousBackend);
  win::SetWindowsUi(FPreviousUi);
}

std::ostream& TConsole::Out() { return FOptions.Out != nullptr ? *FOptions.Out : std::cout; }

// RunModalLoop counts on Now advancing while this waits, so a substituted Clock and Sleep have to
// agree on the time.
void TConsole::Wait(std::uint64_t ms) {
  if (FOptions.Sleep)
    FOptions.Sleep(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint64_t TConsole::Now() {
  if (FOptions.Clock) return FOptions.Clock();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStart).count());
}

void TConsole::FormShown(vcl::TCustomForm& form) {
  Out() << "[" << form.ClassName() << "] shown: " << Utf8(form.Caption()) << std::endl;
}

void TConsole::ShowChanges(vcl::TCustomForm& form) {
  // Done ahead of the Quiet test: the quiet option silences the progress bars but not the
  // pictures.
  SavePictures(form);
  // The progress bars, each when its percentage has changed.
  if (FOptions.Quiet) return;
  for (auto* bar : OwnedComponents<vcl::TProgressBar>(&form)) {
    // At least 1, so a bar whose Max equals its Min does not divide by zero.
    const int range = std::max(1, bar->Max() - bar->Min());
    const int percent = (bar->Position() - bar->Min()) * 100 / range;
    auto& last = FLastProgress[bar];
    if (last == percent + 1) continue;  // stored shifted by one so that 0 is "never shown"
    last = percent + 1;
    // Rounded down to 30 cells: 50% fills 15, 99% fills 29, and the bar is full only at 100%.
    const int filled = percent * 30 / 100;
    Out() << "[" << form.ClassName() << "] " << bar->Name() << " [" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(30 - filled), '.') << "] " << percent << "%" << std::endl;
  }
}

void TConsole::SavePictures(vcl::TCustomForm& form) {
  if (FOptions.PictureFolder.empty()) return;
  for (auto* image : OwnedComponents<vcl::TImage>(&form)) {
    if (!image->Showing()) continue;
    std::string data = PictureAsBmp(*image);
    std::string& shown = FShownPictures[image];
    if (data.empty() || data == shown) continue;
    // Remembered before the file is written, so a picture that cannot be saved is reported once
    // and not at each later call while it stays unchanged.
    shown = std::move(data);
    const std::filesystem::path folder(FOptions.PictureFolder);
    const std::filesystem::path path = folder / (form.ClassName() + "-" + image->Name() + "-" +
                                                 std::to_string(FSavedPictures.size() + 1) + ".bmp");
    std::error_code error;
    // The error-code form does not throw for a folder that cannot be made; the file then fails to
    // open and is reported below.
    std::filesystem::create_directories(folder, error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(shown.data(), static_cast<std::streamsize>(shown.size()));
    // Closing flushes the buffered bytes, so the test of file also catches a write that fails only
    // at this point.
    file.close();
    const vcl::TGraphic* graphic = image->Picture()->Graphic();
    const std::string size = std::to_string(graphic->Width()) + " x " + std::to_string(graphic->Height());
    if (!file) {
      Out() << "[" << form.ClassName() << "] " << image->Name() << " shows a picture of " << size
            << "; cannot save it as " << path.string() << std::endl;
      continue;
    }
    FSavedPictures.push_back(path.string());
    Out() << "[" << form.ClassName() << "] " << image->Name() << " shows a picture of " << size << ", saved as "
          << path.string() << std::endl;
  }
}

void TConsole::ForgetPictures(vcl::TCustomForm& form) {
  // The entries are keyed by control address. A later form's image could get the same address, and
  // a stale entry would then hide its first picture if the bytes matched.
  for (auto* image : OwnedComponents<vcl::TImage>(&form)) FShownPictures.erase(image);
}

// Each turn does the first thing that applies: end the loop, fire due timers, make the next click,
// wait for a timer, or cancel after idling. Clicks therefore happen only when no timer is due, and
// those left over when the form closes are not made. The click list is built per call, so a form
// shown again replays its clicks from the start.
void TConsole::RunModalLoop(vcl::TCustomForm& form) {
  vcl::TApplication* app = vcl::Application();
  std::vector<std::string> clicks;
  for (const auto& [formClass, control] : FOptions.Clicks)
    if (formClass.empty() || rtl::SameText(formClass, form.ClassName())) clicks.push_back(control);
  std::size_t next = 0;
  std::uint64_t idleSince = Now();
  SavePictures(form);
  for (;;) {
    app->FreeReleasedForms();
    if (form.ModalCloseCheck()) break;
    if (app->FireDueTimers() > 0) {
      ShowChanges(form);
      idleSince = Now();
      continue;
    }
    if (next < clicks.size()) {
      const std::string& name = clicks[next++];
      auto* c = dynamic_cast<vcl::TControl*>(form.FindComponent(name));
      // A click on a control that is unknown, hidden or disabled is reported and used up; it is
      // not tried again later.
      if (c == nullptr || !c->Showing() || !c->EnabledInChain()) {
        Out() << "[" << form.ClassName() << "] cannot click " << name << std::endl;
        continue;
      }
      Out() << "[" << form.ClassName() << "] click " << name << " (" << Utf8(c->Caption()) << ")" << std::endl;
      app->Dispatch([&] {
        // Focus moves before the click, as with a real mouse press.
        if (auto* w = dynamic_cast<vcl::TWinControl*>(c); w != nullptr && w->CanFocus()) w->MouseFocus();
        c->UserClick();
      });
      ShowChanges(form);
      idleSince = Now();
      continue;
    }
    std::uint64_t due = 0;
    if (app->NextTimerDue(due)) {
      const std::uint64_t now = Now();
      // Waits are cut to 50 ms, so the loop keeps returning to its other checks. As long as a
      // timer is pending, the idle test below is not reached.
      if (due > now) Wait(std::min<std::uint64_t>(due - now, 50));
      continue;
    }
    if (Now() - idleSince > FOptions.IdleMs) {
      Out() << "[" << form.ClassName() << "] nothing left to do: cancelled" << std::endl;
      // The loop does not break here; the next turn's ModalCloseCheck sees the result, so
      // cancelling takes the same way out as a click.
      form.SetModalResult(vcl::mrCancel);
      continue;
    }
    Wait(10);
  }
  // Shows what the last handlers changed, which has to come before the remembered pictures are
  // dropped.
  ShowChanges(form);
  ForgetPictures(form);
  Out() << "[" << form.ClassName() << "] closed with modal result " << form.ModalResult() << std::endl;
}

int TConsole::Answer(const std::string& kind, const std::string& caption, const std::string& text, bool yesNo,
                     bool okCancel) {
  // Yes/No takes precedence over OK/Cancel. A box with Yes, No and Cancel gets Yes or No from the
  // options, and all other boxes are answered OK; Cancel is not chosen here.
  int answer = win::IDOK;
  std::string shown = "OK";
  if (yesNo) {
    answer = FOptions.AnswerYes ? win::IDYES : win::IDNO;
    shown = FOptions.AnswerYes ? "Yes" : "No";
  } else if (okCancel) {
    shown = "OK";
  }
  Out() << kind << " [" << Utf8(caption) << "] " << Utf8(text) << " -> " << shown << std::endl;
  return answer;
}

int TConsole::ShowMessageDialog(const vcl::TMessageDialogRequest& request) {
  const bool yesNo = (request.Buttons & vcl::mbYes) && (request.Buttons & vcl::mbNo);
  const bool okCancel = (request.Buttons & vcl::mbOK) && (request.Buttons & vcl::mbCancel);
  return Answer(request.IsShowMessage ? "ShowMessage" : "MessageDlg", request.Caption, request.Text, yesNo, okCancel);
}

int TConsole::MessageBox(win::HWND, const std::string& text, const std::string& caption, win::UINT type) {
  // The low four bits hold the button set; icon and default-button flags lie above them and would
  // spoil the comparisons. MB_YESNO with a question icon is 0x24, which leaves 4.
  const win::UINT buttons = type & 0x0F;
  return Answer("MessageBox", caption, text, buttons == win::MB_YESNO || buttons == win::MB_YESNOCANCEL,
                buttons == win::MB_OKCANCEL);
}

void TConsole::Beep(win::UINT) { Out() << "(beep)" << std::endl; }

}  // namespace ui
