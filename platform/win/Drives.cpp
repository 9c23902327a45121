// The drive table, drive types, disk sizes, volume information and the
// critical-error mode.
#include "platform/win/Drives.h"

#include <sys/statvfs.h>

#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/win/Errors.h"
#include "platform/win/Internal.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

namespace win {

namespace {

// Keeps the drive table that maps letters to Linux folders, together with the error mode and the
// list of recorded critical errors, all under one recursive mutex. The queries first turn a path
// argument into a drive letter, then look the letter up and let CheckDrive decide whether the
// drive can be used. CheckDrive returns an error code and may record a box; its callers in this
// namespace pass the code to SetLastError. ClaimSpace and ReturnSpace do the accounting on a
// configured free size, which the file calls change and GetDiskFreeSpaceExA reports.
std::map<char, TDriveEntry>& DriveTable() {
  static std::map<char, TDriveEntry> table;
  return table;
}

UINT gErrorMode = 0;

std::vector<TCriticalErrorBox>& Boxes() {
  static std::vector<TCriticalErrorBox> boxes;
  return boxes;
}

// The drive letter named by a root or directory argument: "C:\", "C:", "c:\x",
// or nullptr / a relative path for the working folder's drive. 0 for a network
// path or a path that names no drive.
char DriveOfArgument(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    // Without a path the working folder decides. If it does not begin with a drive letter and a
    // colon, the result is 0 and the callers report an error or DRIVE_NO_ROOT_DIR.
    const std::string cwd = GetCurrentDir();
    return cwd.size() >= 2 && cwd[1] == ':' ? AsciiUpper(cwd[0]) : 0;
  }
  if (IsAsciiLetter(path[0]) && path[1] == ':') return AsciiUpper(path[0]);
  // Two leading separators, in either slash style, mean a network path. This must be tested before
  // FullWindowsPath, which is meant only for paths relative to a drive or folder.
  if ((path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) return 0;
  std::string full;
  if (!FullWindowsPath(path, full)) return 0;
  return full.size() >= 2 && full[1] == ':' ? full[0] : 0;
}

bool IsNetworkPath(const char* path) {
  return path != nullptr && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

// Truncates to size - 1 bytes and always terminates: "System" with size 4 becomes "Sys". The test
// for size 0 also keeps size - 1 from wrapping around.
void CopyText(const std::string& text, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

namespace detail {

// Recursive because locked functions call each other: GetDriveTypeA holds the mutex while
// FindDrive takes it again. An ordinary mutex would deadlock there.
std::recursive_mutex& PlatformMutex() {
  static std::recursive_mutex m;
  return m;
}

// Goes further than ClearDrives, which leaves the error mode and the recorded boxes as they are.
void ResetDrives() {
  TLock lock(PlatformMutex());
  DriveTable().clear();
  gErrorMode = 0;
  Boxes().clear();
}

// An unmapped letter yields ERROR_PATH_NOT_FOUND and no box. Only a mapped drive without a medium
// records one, and only while SEM_FAILCRITICALERRORS is off; ERROR_NOT_READY is returned in both
// modes.
DWORD CheckDrive(char letter, const char* operation) {
  TLock lock(PlatformMutex());
  const TDriveEntry* d = FindDrive(letter);
  if (d == nullptr) return ERROR_PATH_NOT_FOUND;
  if (!d->MediumPresent) {
    if ((gErrorMode & SEM_FAILCRITICALERRORS) == 0) Boxes().push_back({d->Letter, operation});
    return ERROR_NOT_READY;
  }
  return ERROR_SUCCESS;
}

// Grants as much as is left, not all or nothing: with 100 bytes free, a request for 150 returns
// 100 and leaves 0. A drive without a configured free size grants the full request and counts
// nothing. Callers must give back what they do not use through ReturnSpace.
std::uint64_t ClaimSpace(char letter, std::uint64_t bytes) {
  TLock lock(PlatformMutex());
  auto it = DriveTable().find(AsciiUpper(letter));
  if (it == DriveTable().end() || !it->second.FreeBytes) return bytes;
  std::uint64_t& free = *it->second.FreeBytes;
  const std::uint64_t granted = bytes < free ? bytes : free;
  free -= granted;
  return granted;
}

void ReturnSpace(char letter, std::uint64_t bytes) {
  TLock lock(PlatformMutex());
  auto it = DriveTable().find(AsciiUpper(letter));
  if (it == DriveTable().end() || !it->second.FreeBytes) return;
  std::uint64_t& free = *it->second.FreeBytes;
  free += bytes;
  if (it->second.TotalBytes && free > *it->second.TotalBytes) free = *it->second.TotalBytes;
}

}  // namespace detail

using detail::PlatformMutex;
using detail::TLock;

void ClearDrives() {
  TLock lock(PlatformMutex());
  DriveTable().clear();
}

// The letter is checked before the table is touched, so a throw leaves the existing mappings
// unchanged.
void MapDrive(const TDriveEntry& entry) {
  const char letter = AsciiUpper(entry.Letter);
  if (letter < 'A' || letter > 'Z') throw std::invalid_argument("drive letter out of range");
  TLock lock(PlatformMutex());
  // Trailing slashes are cut from the copy's root, so "/srv/c//" becomes "/srv/c", while a lone
  // "/" stays.
  TDriveEntry copy = entry;
  copy.Letter = letter;
  while (copy.LinuxRoot.size() > 1 && copy.LinuxRoot.back() == '/') copy.LinuxRoot.pop_back();
  DriveTable()[letter] = std::move(copy);  // keeps the node of an existing entry
}

void UnmapDrive(char letter) {
  TLock lock(PlatformMutex());
  DriveTable().erase(AsciiUpper(letter));
}

void SetDriveMedium(char letter, bool present) {
  TLock lock(PlatformMutex());
  auto it = DriveTable().find(AsciiUpper(letter));
  if (it != DriveTable().end()) it->second.MediumPresent = present;
}

// The pointer leads into the map and outlives the lock taken here. It stays valid until the entry
// is erased or the table cleared, and mapping the letter again changes the entry behind it. A
// caller that needs a steady entry holds PlatformMutex around its use.
const TDriveEntry* FindDrive(char letter) {
  TLock lock(PlatformMutex());
  auto it = DriveTable().find(AsciiUpper(letter));
  return it == DriveTable().end() ? nullptr : &it->second;
}

std::vector<TDriveEntry> ListDrives() {
  TLock lock(PlatformMutex());
  std::vector<TDriveEntry> list;
  for (const auto& [letter, entry] : DriveTable()) list.push_back(entry);
  return list;
}

// Does not ask CheckDrive, so a drive without a medium still reports its type and records no box.
UINT GetDriveTypeA(const char* rootPathName) {
  if (IsNetworkPath(rootPathName)) return DRIVE_NO_ROOT_DIR;
  const char letter = DriveOfArgument(rootPathName);
  TLock lock(PlatformMutex());
  const TDriveEntry* d = letter ? FindDrive(letter) : nullptr;
  return d ? d->Type : DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives() {
  TLock lock(PlatformMutex());
  DWORD mask = 0;
  // A is bit 0, so drives A, C and D give 1 + 4 + 8 = 13.
  for (const auto& [letter, entry] : DriveTable()) mask |= DWORD{1} << (letter - 'A');
  return mask;
}

BOOL GetDiskFreeSpaceExA(const char* directoryName, std::uint64_t* freeBytesAvailableToCaller,
                         std::uint64_t* totalNumberOfBytes, std::uint64_t* totalNumberOfFreeBytes) {
  if (IsNetworkPath(directoryName)) {
    SetLastError(ERROR_BAD_NETPATH);
    return FALSE;
  }
  const char letter = DriveOfArgument(directoryName);
  if (letter == 0) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  TLock lock(PlatformMutex());
  if (const DWORD err = detail::CheckDrive(letter, "GetDiskFreeSpaceExA")) {
    SetLastError(err);
    return FALSE;
  }
  // Works on a copy of the entry, so later steps do not depend on the table node.
  const TDriveEntry d = *FindDrive(letter);
  // A folder below the root must exist.
  detail::TResolved r;
  DWORD err = 0;
  const std::string dir = directoryName && directoryName[0] ? directoryName : ".";
  if (!detail::Resolve(dir, r, err, "GetDiskFreeSpaceExA")) {
    SetLastError(err);
    return FALSE;
  }
  struct stat st {};
  if (stat(r.Linux.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::uint64_t total = 0, freeTotal = 0, freeCaller = 0;
  // The host is asked as soon as one of the two figures is missing; configured figures then
  // override its answer one by one. With only TotalBytes set, the total comes from the table and
  // both free sizes from statvfs.
  if (!d.TotalBytes || !d.FreeBytes) {
    struct statvfs vfs {};
    if (statvfs(d.LinuxRoot.c_str(), &vfs) != 0) {
      SetLastError(ErrorFromErrno(errno));
      return FALSE;
    }
    total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    freeTotal = static_cast<std::uint64_t>(vfs.f_bfree) * vfs.f_frsize;
    freeCaller = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }
  if (d.TotalBytes) total = *d.TotalBytes;
  if (d.FreeBytes) freeTotal = freeCaller = *d.FreeBytes;
  if (freeBytesAvailableToCaller) *freeBytesAvailableToCaller = freeCaller;
  if (totalNumberOfBytes) *totalNumberOfBytes = total;
  if (totalNumberOfFreeBytes) *totalNumberOfFreeBytes = freeTotal;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL GetVolumeInformationA(const char* rootPathName, char* volumeNameBuffer, DWORD volumeNameSize,
                           DWORD* volumeSerialNumber, DWORD* maximumComponentLength, DWORD* fileSystemFlags,
                           char* fileSystemNameBuffer, DWORD fileSystemNameSize) {
  if (IsNetworkPath(rootPathName)) {
    SetLastError(ERROR_BAD_NETPATH);
    return FALSE;
  }
  const char letter = DriveOfArgument(rootPathName);
  TLock lock(PlatformMutex());
  if (letter == 0 || FindDrive(letter) == nullptr) {
    SetLastError(letter == 0 ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (const DWORD err = detail::CheckDrive(letter, "GetVolumeInformationA")) {
    SetLastError(err);
    return FALSE;
  }
  const TDriveEntry& d = *FindDrive(letter);
  const char* fsName = d.Type == DRIVE_CDROM ? "CDFS" : d.Type == DRIVE_REMOVABLE ? "FAT32" : "NTFS";
  // The terminator needs a byte too: the label "System" fails with a size of 6 and fits with 7.
  // Both texts are checked before either is copied, so this failure leaves both buffers unchanged.
  if ((volumeNameBuffer && d.VolumeLabel.size() >= volumeNameSize) ||
      (fileSystemNameBuffer && std::strlen(fsName) >= fileSystemNameSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  CopyText(d.VolumeLabel, volumeNameBuffer, volumeNameSize);
  CopyText(fsName, fileSystemNameBuffer, fileSystemNameSize);
  if (volumeSerialNumber) {
    // A stable serial number from the letter and the root folder.
    DWORD h = 2166136261u;
    // Each byte is mixed in by exclusive or and a multiplication that wraps. The cast keeps UTF-8
    // bytes above 0x7F from being sign-extended.
    for (char c : std::string(1, d.Letter) + d.LinuxRoot) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    *volumeSerialNumber = h;
  }
  if (maximumComponentLength) *maximumComponentLength = 255;
  if (fileSystemFlags) *fileSystemFlags = 0x3 /* case sensitive search, case preserved names */ | (d.ReadOnly ? 0x80000u : 0u);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Replaces the whole mode rather than adding bits, and the returned value lets a caller restore
// the old one.
UINT SetErrorMode(UINT mode) {
  TLock lock(PlatformMutex());
  const UINT previous = gErrorMode;
  gErrorMode = mode;
  return previous;
}

UINT GetErrorMode() {
  TLock lock(PlatformMutex());
  return gErrorMode;
}

// This is the live list, not a copy: a later CheckDrive can append to it and so move its elements.
const std::vector<TCriticalErrorBox>& CriticalErrorBoxes() { return Boxes(); }

void ClearCriticalErrorBoxes() {
  TLock lock(PlatformMutex());
  Boxes().clear();
}

}  // namespace win
