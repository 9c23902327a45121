#pragma once
// What a user-interface back-end supplies to the class library: the modal
// loop, the clock of the timers and the message dialogs. The components hold
// all state; a back-end shows it and feeds the user's input (see
// platform/ui/Headless.h and platform/ui/Console.h).
#include <cstdint>
#include <string>

#include "platform/vcl/Dialogs.h"

namespace vcl {

class TCustomForm;

// A message dialog to show (MessageDlg or ShowMessage).
struct TMessageDialogRequest {
  bool IsShowMessage = false;   // ShowMessage (no icon, OK)
  std::string Caption;          // ANSI code page
  std::string Text;             // ANSI code page
  TMsgDlgType Type = mtCustom;
  TMsgDlgButtons Buttons = mbOK;
};

class IFormsBackend {
 public:
  virtual ~IFormsBackend() = default;
  // Runs the modal loop of form: it returns once form.ModalCloseCheck() has
  // answered true (or the back-end gave up, after setting a modal result).
  // Between turns it feeds the user's input, runs due timers
  // (Application()->FireDueTimers) and frees released forms.
  virtual void RunModalLoop(TCustomForm& form) = 0;
  // Milliseconds on the back-end's clock.
  virtual std::uint64_t Now() = 0;
  // Shows a message dialog modally; returns the modal result chosen.
  virtual int ShowMessageDialog(const TMessageDialogRequest& request) = 0;
  // A form became visible or hidden.
  virtual void FormShown(TCustomForm&) {}
  virtual void FormHidden(TCustomForm&) {}
};

// Installs the back-end (nullptr: none); returns the previous one. Without a
// back-end, ShowModal raises EInvalidOperation and the clock stands at 0.
IFormsBackend* SetFormsBackend(IFormsBackend* backend);
IFormsBackend* GetFormsBackend();

}  // namespace vcl
