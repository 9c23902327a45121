#pragma once
// Windows paths over the drive table: the process working folder, a current
// folder per drive, resolution of a Windows path to a Linux path.
#include <string>

#include "platform/win/WinTypes.h"

namespace win {

// Win32 semantics: returns the length copied (without the zero), or the size
// needed (with the zero) when the buffer is too small; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectoryA(const char* pathName);  // fails (2/3/21/267) unless an existing folder
DWORD GetFullPathNameA(const char* fileName, DWORD bufferLength, char* buffer, char** filePart);
DWORD GetTempPathA(DWORD bufferLength, char* buffer);  // the configured folder with a trailing '\'

// Convenience forms on std::string (same semantics).
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);

// The absolute Windows form of a path: drive-relative and rooted forms, '.',
// '..' and both separators resolved against the working folder and the per-drive
// current folders ("C:\a\b"). Returns false (and sets the last error) when the
// path cannot be made absolute (bad drive letter, network path, empty).
bool FullWindowsPath(const std::string& path, std::string& full);

// Resolves a Windows path to the Linux path it names. Existing components are
// looked up exactly first, then case-insensitively for ASCII letters; a
// component that does not exist keeps the case it was given (for creating).
// Fails with the Windows error code: 3 when a parent folder is missing, 21 for
// a drive without a medium, 3 for an unmapped drive or a network path.
// The result is UTF-8.
bool ResolvePath(const std::string& path, std::string& linuxPath, DWORD& error);

// Linux path (UTF-8) -> Windows path in the ANSI code page, when it lies on a
// mapped drive; empty otherwise.
std::string WindowsPathFromLinux(const std::string& linuxPath);

// Configuration.
void SetTempFolder(const std::string& windowsFolder);
void ResetWorkingFolders();  // working folder "C:\" and every drive's current folder its root

}  // namespace win
