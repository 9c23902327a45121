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
// cancelled after N ms; default 2000), "--quiet" (no progress lines).
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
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
  std::ostream* Out = nullptr;  // nullptr: std::cout
  // The clock in milliseconds and the wait for it (default: the steady clock
  // and a real sleep).
  std::function<std::uint64_t()> Clock;
  std::function<void(std::uint64_t ms)> Sleep;
};

// Reads the options above from the command line; other arguments are left
// for the caller (returned in rest when given).
TConsoleOptions ParseConsoleOptions(int argc, char** argv, std::vector<std::string>* rest = nullptr);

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

 private:
  std::ostream& Out();
  void Wait(std::uint64_t ms);
  int Answer(const std::string& kind, const std::string& caption, const std::string& text, bool yesNo,
             bool okCancel);
  void ShowProgress(vcl::TCustomForm& form);

  TConsoleOptions FOptions;
  vcl::IFormsBackend* FPreviousBackend = nullptr;
  win::IWindowsUi* FPreviousUi = nullptr;
  std::chrono::steady_clock::time_point FStart;
  std::map<const void*, int> FLastProgress;
};

}  // namespace ui
