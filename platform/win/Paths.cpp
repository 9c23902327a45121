// Windows paths over the drive table: the working folder, a current folder per
// drive, and the resolution of Windows paths to Linux paths.
#include "platform/win/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Drives.h"
#include "platform/win/Errors.h"
#include "platform/win/Internal.h"
#include "platform/win/Text.h"

namespace win {

using detail::PlatformMutex;
using detail::TLock;

namespace {

// Turns Windows paths into absolute form and then into Linux paths, and keeps the working folder,
// the current folders per drive and the temporary folder. A path first becomes absolute by text
// alone; resolution then checks the drive and walks the Linux folders from the drive's root, one
// component at a time. Changing the working folder goes through that same resolution, so later
// relative paths build on a folder that existed when it was set. The three settings are shared and
// guarded by the platform lock, which is recursive because these functions call one another while
// holding it.
const char kDefaultTemp[] = "C:\\Temp\\";

// Holds an absolute path starting with letter, colon and backslash; other code relies on this when
// it takes the first three characters as the drive root.
std::string gWorking = "C:\\";
std::map<char, std::string> gDriveCurrent;  // absent: the drive's root
std::string gTemp = kDefaultTemp;

// Splits s at every '\' that is not a trail byte.
std::vector<std::string> SplitBackslash(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  for (std::size_t i = 0; i < s.size();) {
    // A double-byte character is copied whole, because its second byte may have the value of a
    // backslash without being a separator.
    if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) {
      cur.append(s, i, 2);
      i += 2;
    } else if (s[i] == '\\') {
      parts.push_back(std::move(cur));
      cur.clear();
      ++i;
    } else {
      cur += s[i++];
    }
  }
  // The last piece is added even when empty, so "a\" gives "a" and "", and an empty string gives
  // one empty part.
  parts.push_back(std::move(cur));
  return parts;
}

// '/' is never a trail byte of the double-byte code page, so a plain byte
// replacement is safe.
std::string Backslashed(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string CurrentOfDrive(char letter) {
  auto it = gDriveCurrent.find(letter);
  return it == gDriveCurrent.end() ? std::string(1, letter) + ":\\" : it->second;
}

// True when a component holds a character that no Windows file name may hold.
bool HasInvalidCharacter(const std::string& name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (IsDBCSLeadByte(b) && i + 1 < name.size()) {
      i += 2;
      continue;
    }
    // The control-character test comes first and also catches a zero byte, which strchr would
    // otherwise find as the end of its list.
    if (b < 0x20 || std::strchr("<>:\"|?*", b) != nullptr) return true;
    ++i;
  }
  return false;
}

std::string JoinLinux(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The existing spelling of name in dir: exact first, then without regard to
// ASCII letter case; empty when there is none.
std::string LookupName(const std::string& dir, const std::string& name) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as an
  // existing name.
  if (lstat(JoinLinux(dir, name).c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::string();
  std::string found;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (EqualsNoCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Implements the length rule of the Win32 calls. "C:\Temp" has 7 characters: a buffer of 8
// receives it and result is 7, while a buffer of 7, or a null one, receives nothing and result is
// 8.
bool CopyOut(const std::string& text, DWORD bufferLength, char* buffer, DWORD& result) {
  if (buffer == nullptr || bufferLength <= text.size()) {
    result = static_cast<DWORD>(text.size() + 1);
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  result = static_cast<DWORD>(text.size());
  return true;
}

}  // namespace

namespace detail {

void ResetPaths() {
  TLock lock(PlatformMutex());
  ResetWorkingFolders();
  gTemp = kDefaultTemp;
}

std::string WorkingFolderLinux() {
  TLock lock(PlatformMutex());
  // Resolved afresh on each call, so a change to the drive table or the folders shows up here.
  std::string linux;
  DWORD err = 0;
  return ResolvePath(gWorking, linux, err) ? linux : std::string();
}

// Walks the path from the drive's Linux root. Parent folders must exist, but the last component
// may be missing, so that callers can create it. An error can leave out partly filled, so its
// fields count only after true. The first failing component decides the error: an invalid name
// behind a missing folder is reported as ERROR_PATH_NOT_FOUND.
bool Resolve(const std::string& path, TResolved& out, DWORD& error, const char* operation) {
  std::string full;
  if (!FullWindowsPath(path, full)) {
    error = GetLastError();
    return false;
  }
  if (full.size() >= MAX_PATH) {
    error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  TLock lock(PlatformMutex());
  out = TResolved{};
  out.Windows = full;
  out.Drive = full[0];
  // A null operation skips CheckDrive and with it the critical-error box; the checks on the drive
  // entry below then supply the same kinds of error quietly.
  if (operation != nullptr) {
    if (const DWORD err = CheckDrive(out.Drive, operation)) {
      error = err;
      return false;
    }
  }
  // The entry is read while the platform lock is held, which keeps the drive table from changing
  // under the pointer.
  const TDriveEntry* d = FindDrive(out.Drive);
  if (d == nullptr) {
    error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  if (!d->MediumPresent) {
    error = ERROR_NOT_READY;
    return false;
  }
  out.ReadOnlyDrive = d->ReadOnly;
  std::string cur = d->LinuxRoot;
  // Skips the drive root, so "C:\a\b" leaves "a\b" and "C:\" leaves nothing.
  const std::string rest = full.substr(3);
  if (rest.empty()) {
    out.IsRoot = true;
    out.Linux = out.Parent = cur;
    return true;
  }
  const std::vector<std::string> parts = SplitBackslash(rest);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (HasInvalidCharacter(parts[i])) {
      error = ERROR_INVALID_NAME;
      return false;
    }
    const std::string name = Utf8FromAnsi(parts[i]);
    const std::string found = LookupName(cur, name);
    if (i + 1 < parts.size()) {
      struct stat st {};
      // stat follows links, so a symbolic link to a folder can be passed through as a parent. The
      // last component is not followed, and the result names the link itself.
      if (found.empty() || stat(JoinLinux(cur, found).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = ERROR_PATH_NOT_FOUND;
        return false;
      }
      cur = JoinLinux(cur, found);
    } else {
      out.Parent = cur;
      out.GivenName = name;
      // An existing object is returned in its own spelling: for "README.TXT" with "readme.txt" on
      // disk, Linux ends in "readme.txt" while GivenName keeps "README.TXT".
      out.Linux = JoinLinux(cur, found.empty() ? name : found);
    }
  }
  return true;
}

}  // namespace detail

// Works on text only and does not ask whether the drive or the folders exist. It picks a base
// folder from the path's form, then merges the components of both. With working folder "C:\w" and
// "D:\x" current on D, "a" gives "C:\w\a", "\a" gives "C:\a" and "D:a" gives "D:\x\a".
bool FullWindowsPath(const std::string& path, std::string& full) {
  const std::string p = Backslashed(path);
  if (p.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
    SetLastError(ERROR_PATH_NOT_FOUND);  // network paths are not mapped
    return false;
  }
  TLock lock(PlatformMutex());
  std::string base;
  std::string rest;
  if (p.size() >= 2 && p[1] == ':' && !IsDBCSLeadByte(static_cast<BYTE>(p[0]))) {
    if (!IsAsciiLetter(p[0])) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
    const char letter = AsciiUpper(p[0]);
    rest = p.substr(2);
    if (!rest.empty() && rest[0] == '\\') {
      base = std::string(1, letter) + ":\\";
      rest.erase(0, 1);
    } else {
      base = CurrentOfDrive(letter);
    }
  } else if (p[0] == '\\') {
    base = gWorking.substr(0, 3);
    rest = p.substr(1);
  } else {
    base = gWorking;
    rest = p;
  }
  // The components of the base folder, then those of the rest, with '.',
  // '..' and empty components (doubled separators) resolved; '..' stops at the root.
  std::vector<std::string> parts;
  // The base goes first, so a ".." in the rest can remove its components: base "C:\a\b" with
  // "..\c" leaves "a" and "c". Skipping empty parts also drops a trailing separator.
  for (const std::string& text : {base.substr(3), rest}) {
    for (std::string& part : SplitBackslash(text)) {
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      parts.push_back(std::move(part));
    }
  }
  full = base.substr(0, 3);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) full += '\\';
    full += parts[i];
  }
  return true;
}

bool ResolvePath(const std::string& path, std::string& linuxPath, DWORD& error) {
  detail::TResolved r;
  // The null operation makes this a quiet lookup, and the error goes to the caller's variable.
  if (!detail::Resolve(path, r, error, nullptr)) return false;
  linuxPath = r.Linux;
  error = ERROR_SUCCESS;
  return true;
}

std::string WindowsPathFromLinux(const std::string& linuxPath) {
  std::string best;
  std::size_t bestLength = 0;
  for (const TDriveEntry& d : ListDrives()) {
    const std::string& root = d.LinuxRoot;
    // The match must end at a component border: root "/mnt/c" covers "/mnt/c/x" but not "/mnt/cd".
    const bool matches = linuxPath.compare(0, root.size(), root) == 0 &&
                         (linuxPath.size() == root.size() || linuxPath[root.size()] == '/' || root == "/");
    // The longest root wins. With "/mnt" as D and "/mnt/c" as C, "/mnt/c/x" becomes "C:\x" and not
    // "D:\c\x".
    if (!matches || (!best.empty() && root.size() < bestLength)) continue;
    std::string rest = linuxPath.substr(root.size());
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::string win = std::string(1, d.Letter) + ":\\" + AnsiFromUtf8(rest);
    for (std::size_t i = 3; i < win.size(); ++i)
      if (win[i] == '/') win[i] = '\\';
    best = win;
    bestLength = root.size();
  }
  return best;
}

DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer) {
  DWORD result = 0;
  CopyOut(GetCurrentDir(), bufferLength, buffer, result);
  return result;
}

std::string GetCurrentDir() {
  TLock lock(PlatformMutex());
  return gWorking;
}

bool SetCurrentDir(const std::string& path) {
  detail::TResolved r;
  DWORD err = 0;
  if (!detail::Resolve(path, r, err, "SetCurrentDirectoryA")) {
    SetLastError(err);
    return false;
  }
  struct stat st {};
  // Resolution accepts a missing last component, so existence and kind are tested here before any
  // state changes.
  if (stat(r.Linux.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  TLock lock(PlatformMutex());
  gWorking = r.Windows;
  // Recorded per drive as well, so that after moving to another drive a path such as "D:a" still
  // starts from the folder last set on D.
  gDriveCurrent[r.Drive] = r.Windows;
  return true;
}

BOOL SetCurrentDirectoryA(const char* pathName) {
  if (pathName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetCurrentDir(pathName) ? TRUE : FALSE;
}

DWORD GetFullPathNameA(const char* fileName, DWORD bufferLength, char* buffer, char** filePart) {
  if (fileName == nullptr || fileName[0] == '\0') {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string full;
  if (!FullWindowsPath(fileName, full)) return 0;
  const std::string given = Backslashed(fileName);
  const bool trailing = HasTrailingBackslash(given);
  // FullWindowsPath drops a trailing separator, so it is put back here: "a\" in "C:\" gives
  // "C:\a\". A root already ends in one and gets no second.
  if (trailing && !HasTrailingBackslash(full)) full += '\\';
  DWORD result = 0;
  if (CopyOut(full, bufferLength, buffer, result) && filePart != nullptr) {
    // For "C:\a\b.txt" the last separator is at 4, so filePart points at buffer + 5. A path that
    // ends in a separator has no file part and yields null.
    const std::size_t last = LastDelimiterPos("\\", full);
    *filePart = trailing || last == std::string::npos || last + 1 == full.size() ? nullptr : buffer + last + 1;
  }
  return result;
}

DWORD GetTempPathA(DWORD bufferLength, char* buffer) {
  std::string temp;
  {
    TLock lock(PlatformMutex());
    temp = gTemp;
  }
  DWORD result = 0;
  CopyOut(temp, bufferLength, buffer, result);
  return result;
}

void SetTempFolder(const std::string& windowsFolder) {
  TLock lock(PlatformMutex());
  if (windowsFolder.empty()) {
    gTemp = kDefaultTemp;
    return;
  }
  std::string full;
  // A folder that cannot be made absolute is kept as given, with only its slashes converted.
  if (!FullWindowsPath(windowsFolder, full)) full = Backslashed(windowsFolder);
  if (!HasTrailingBackslash(full)) full += '\\';
  gTemp = full;
}

void ResetWorkingFolders() {
  TLock lock(PlatformMutex());
  gWorking = "C:\\";
  // An absent entry stands for the drive's root, so clearing the map resets every drive at once.
  gDriveCurrent.clear();
}

}  // namespace win
