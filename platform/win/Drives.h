#pragma once
// The drive table (drive letters as data mapped to Linux folders), drive types,
// disk sizes and the critical-error mode.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace win {

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

struct TDriveEntry {
  char Letter = 'C';             // 'A'..'Z'
  std::string LinuxRoot;         // folder that is the drive's root (UTF-8)
  UINT Type = DRIVE_FIXED;
  bool MediumPresent = true;     // false: not ready (ERROR_NOT_READY)
  // Fixed figures, else statvfs. A configured free size is enforced: what is
  // written through the file calls takes from it (a write past it fails with
  // ERROR_DISK_FULL after writing what fits) and what is deleted, truncated or
  // replaced gives back, never above TotalBytes.
  std::optional<std::uint64_t> TotalBytes;
  std::optional<std::uint64_t> FreeBytes;
  std::string VolumeLabel;       // in the ANSI code page
  bool ReadOnly = false;         // write-protected medium: writes fail with 19
};

// Drive table management (configuration; not Win32 calls).
void ClearDrives();
void MapDrive(const TDriveEntry& entry);       // replaces an entry of the same letter
void UnmapDrive(char letter);
void SetDriveMedium(char letter, bool present);
const TDriveEntry* FindDrive(char letter);     // nullptr when not mapped; letter in any case
std::vector<TDriveEntry> ListDrives();         // in letter order

UINT GetDriveTypeA(const char* rootPathName);  // "C:\", "C:", "c:\x"; unmapped: DRIVE_NO_ROOT_DIR
DWORD GetLogicalDrives();                      // bit 0 = A
BOOL GetDiskFreeSpaceExA(const char* directoryName, std::uint64_t* freeBytesAvailableToCaller,
                         std::uint64_t* totalNumberOfBytes, std::uint64_t* totalNumberOfFreeBytes);
BOOL GetVolumeInformationA(const char* rootPathName, char* volumeNameBuffer, DWORD volumeNameSize,
                           DWORD* volumeSerialNumber, DWORD* maximumComponentLength,
                           DWORD* fileSystemFlags, char* fileSystemNameBuffer, DWORD fileSystemNameSize);

// Returns the previous mode.
UINT SetErrorMode(UINT mode);
UINT GetErrorMode();

// The system's critical-error box ("drive not ready") that a query on a drive
// without a medium raises while SEM_FAILCRITICALERRORS is off. The headless
// system records it instead of showing it.
struct TCriticalErrorBox {
  char Drive;
  std::string Operation;  // the call that raised it
};
const std::vector<TCriticalErrorBox>& CriticalErrorBoxes();
void ClearCriticalErrorBoxes();

}  // namespace win
