#pragma once
// The console back-end for the demo: the real clock, an autopilot that acts
// as the user from a few options, and every form, message, progress change
// and click printed to the terminal (UTF-8).
//
//   ui::TConsoleOptions options = ui::ParseConsoleOptions(argc, argv);
//   ui::TConsole console(options);   // installs itself
//
// Options: "--click Form:Control" (repeatable: the controls the autopilot
// clicks, in order, when a form of that class is shown; "Control" alone for
// any form), "--answer yes|no" (the answer to Yes/No questions; other boxes
// get OK), "--idle-ms N" (a form with nothing left to do and no timer is
// cancelled after N ms, 0 to 86400000; default 2000), "--quiet" (no progress
// lines), "--pictures DIR" (every picture that an image control of a shown
// form shows is saved in the Linux folder DIR as a BMP file, when the form is
// shown and whenever the picture has changed after a click or a tick, and
// named in the log; the folder is made when missing). A value that is
// missing, malformed or out of range is a usage error.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/Backend.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"

namespace ui {

struct TConsoleOptions {
  // Form class ("" for any form) -> control names to click, in order.
  std::vector<std::pair<std::string, std::string>> Clicks;
  bool AnswerYes = true;
  std::uint64_t IdleMs = 2000;
  bool Quiet = false;
  std::string PictureFolder;  // empty: pictures are not saved
  std::ostream* Out = nullptr;  // nullptr: std::cout
  // The clock in milliseconds and the wait for it (default: the steady clock
  // and a real sleep).
  std::function<std::uint64_t()> Clock;
  std::function<void(std::uint64_t ms)> Sleep;
};

// A command line that cannot be taken; the message names the option and why.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the options above from the command line; other arguments are left
// for the caller (returned in rest when given). Raises EUsageError.
TConsoleOptions ParseConsoleOptions(int argc, char** argv, std::vector<std::string>* rest = nullptr);

// The value of a numeric option: a whole decimal number from low to high,
// digits with an optional '-' and nothing else; raises EUsageError naming
// the option otherwise.
std::int64_t NumberOption(const std::string& option, const std::string& text, std::int64_t low, std::int64_t high);

class TConsole : public vcl::IFormsBackend, public win::IWindowsUi {
 public:
  explicit TConsole(TConsoleOptions options);
  ~TConsole() override;
  TConsole(const TConsole&) = delete;
  TConsole& operator=(const TConsole&) = delete;

  void RunModalLoop(vcl::TCustomForm& form) override;
  std::uint64_t Now() override;
  int ShowMessageDialog(const vcl::TMessageDialogRequest& request) override;
  void FormShown(vcl::TCustomForm& form) override;
  int MessageBox(win::HWND owner, const std::string& text, const std::string& caption, win::UINT type) override;
  void Beep(win::UINT type) override;

  // The Linux paths of the pictures saved so far, in order.
  const std::vector<std::string>& SavedPictures() const { return FSavedPictures; }

 private:
  std::ostream& Out();
  void Wait(std::uint64_t ms);
  int Answer(const std::string& kind, const std::string& caption, const std::string& text, bool yesNo,
             bool okCancel);
  // What changed on the form: its pictures and progress bars.
  void ShowChanges(vcl::TCustomForm& form);
  // Saves the pictures of the form's image controls that differ from the
  // ones saved last for them.
  void SavePictures(vcl::TCustomForm& form);
  void ForgetPictures(vcl::TCustomForm& form);

  TConsoleOptions FOptions;
  vcl::IFormsBackend* FPreviousBackend = nullptr;
  win::IWindowsUi* FPreviousUi = nullptr;
  std::chrono::steady_clock::time_point FStart;
  std::map<const void*, int> FLastProgress;
  std::map<const void*, std::string> FShownPictures;  // per image control: the BMP data saved last
  std::vector<std::string> FSavedPictures;
};

}  // namespace ui
