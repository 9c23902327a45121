#pragma once
// Drive readiness, one behaviour for both dialogs, and the guard under which
// every drive query and file probe of the plug-in runs: the system's
// critical-error boxes are suppressed, and the previous error mode comes back
// on every way out.
#include "platform/win/WinTypes.h"

namespace quillon {

class TCriticalErrorsOff {
 public:
  TCriticalErrorsOff();
  ~TCriticalErrorsOff();
  TCriticalErrorsOff(const TCriticalErrorsOff&) = delete;
  TCriticalErrorsOff& operator=(const TCriticalErrorsOff&) = delete;

 private:
  win::UINT FPreviousMode;
};

// Whether the total size of the disk whose root folder is Letter + ":\" can
// be read (a lower-case letter counts as its capital); false for a character
// that is no drive letter. Boxes suppressed.
bool DiskSizeReadable(char Letter);

// The same test, raising the class library's EConvertError "無効なドライブ"
// for a character outside "A" to "Z" and "a" to "z".
bool IsDriveReady(char Letter);

}  // namespace quillon
