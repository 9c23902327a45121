#pragma once
// Shared internals of the Windows stand-in: the lock around its tables, the
// reset hooks that ConfigurePlatform calls, and the path resolution that the
// file calls share. Not for use outside platform/win.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/win/Drives.h"
#include "platform/win/WinTypes.h"

namespace win::detail {

// One lock for every table of the stand-in. Recursive, because one call may
// reach another (a file call resolves a path over the drive table). It is never
// held while a window procedure or a user-interface back-end runs.
std::recursive_mutex& PlatformMutex();
using TLock = std::lock_guard<std::recursive_mutex>;

// Reset hooks, one per area.
void ResetDrives();
void ResetPaths();
void ResetRegistry();
void ResetMemory();
void ResetWindowState();
void ResetFileState();

// The result of resolving a Windows path for a file call.
struct TResolved {
  std::string Windows;   // absolute Windows path ("C:\a\b"), drive letter upper case
  std::string Linux;     // Linux path (UTF-8) of the object, existing spelling where found
  std::string Parent;    // Linux path of the folder that holds it (Linux itself for a root)
  std::string GivenName; // last component as given, UTF-8 (empty for a root)
  char Drive = 0;
  bool IsRoot = false;
  bool ReadOnlyDrive = false;
};

// Resolves for the Win32 call named by operation: a drive without a medium
// raises the critical-error box unless SEM_FAILCRITICALERRORS is set, and fails
// with 21. On failure returns false with the Windows error in error.
bool Resolve(const std::string& path, TResolved& out, DWORD& error, const char* operation);

// Drive readiness for a query: 0 when the drive is mapped and has a medium,
// else the error (ERROR_PATH_NOT_FOUND unmapped, ERROR_NOT_READY no medium;
// the box is recorded for ERROR_NOT_READY).
DWORD CheckDrive(char letter, const char* operation);

// The space of a drive whose free size is configured (TDriveEntry::FreeBytes):
// what is written takes from it and what is removed gives back, so the free
// size follows the files. ClaimSpace grants at most the free bytes and answers
// how many it granted; on a drive without a configured size (or an unmapped
// letter) it grants everything and ReturnSpace does nothing.
std::uint64_t ClaimSpace(char letter, std::uint64_t bytes);
void ReturnSpace(char letter, std::uint64_t bytes);

// The attribute overlay (hidden, system, archive, folder read-only) keyed by Linux path.
DWORD AttributesOf(const std::string& linuxPath, const struct stat& linkStat);
void OverlayForget(const std::string& linuxPath);  // the path and everything under it
void OverlayMove(const std::string& from, const std::string& to);

// The Linux path of the process working folder ("" when it cannot be resolved).
std::string WorkingFolderLinux();

}  // namespace win::detail
