/*
 * Tests a drive by querying the disk space of its root folder while a scoped guard holds back
 * error boxes; what is no letter gives false or an exception.
 */
#include "export/DriveReady.h"

#include <cstdint>
#include <string>

#include "platform/vcl/Exceptions.h"
#include "platform/win/Drives.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

char CapitalLetter(char Letter) {
  if (Letter >= 'a' && Letter <= 'z') return static_cast<char>(Letter - 'a' + 'A');
  return Letter;
}

}  // namespace

// SetErrorMode returns the mode it replaces, so nested guards unwind in order.
TCriticalErrorsOff::TCriticalErrorsOff() : FPreviousMode(win::SetErrorMode(win::SEM_FAILCRITICALERRORS)) {}

TCriticalErrorsOff::~TCriticalErrorsOff() { win::SetErrorMode(FPreviousMode); }

bool DiskSizeReadable(char Letter) {
  const char letter = CapitalLetter(Letter);
  if (letter < 'A' || letter > 'Z') return false;
  const std::string root = std::string(1, letter) + ":\\";
  std::uint64_t available = 0, total = 0, free = 0;
  TCriticalErrorsOff boxesOff;
  // Only success counts; the sizes are dropped.
  return win::GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free) != 0;
}

bool IsDriveReady(char Letter) {
  const char letter = CapitalLetter(Letter);
  // Checked before the call, since DiskSizeReadable would answer '1' with plain false.
  if (letter < 'A' || letter > 'Z') throw vcl::EConvertError(LoadResString(SInvalidDrive));
  return DiskSizeReadable(letter);
}

}  // namespace quillon
