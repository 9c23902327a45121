#pragma once
// The frame of an exported function that runs one of the plug-in's dialogs:
// the working folder is remembered and put back, the dialog that the previous
// call released is freed first (it still waits for the application's next
// turn), an error is shown by the application's error display instead of
// leaving the call, and the dialog is released on every way out.
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/win/Paths.h"

namespace quillon {

// Body(app, dialog) creates the dialog into `dialog`, runs it and returns the
// call's result; AtExit(app) runs first on every way out, before the release.
template <class TDialog, class TBody, class TAtExit>
bool RunDialogCall(TDialog*& ReleasedDialog, TBody&& Body, TAtExit&& AtExit) noexcept {
  bool result = false;
  std::string workingFolder;
  TDialog* dlg = nullptr;
  vcl::TApplication* app = nullptr;
  try {
    workingFolder = win::GetCurrentDir();
    app = vcl::Application();
    if (ReleasedDialog != nullptr && app->ReleasePending(ReleasedDialog)) delete ReleasedDialog;
    result = Body(app, dlg);
  } catch (...) {
    result = false;
    try {
      if (app != nullptr) app->HandleException(dlg);
    } catch (...) {
      // The error display itself failed; the host still gets its answer.
    }
  }
  // Each clean-up step runs even when the one before it raised.
  const auto guarded = [](auto&& step) noexcept {
    try {
      step();
    } catch (...) {
    }
  };
  if (app != nullptr) guarded([&] { AtExit(app); });
  if (dlg != nullptr) {
    guarded([&] {
      dlg->Release();
      ReleasedDialog = dlg;
    });
  }
  if (!workingFolder.empty()) guarded([&] { win::SetCurrentDir(workingFolder); });
  return result;
}

}  // namespace quillon
