// Files and folders over POSIX calls: handles, deletion, folders, renaming,
// attributes with their overlay, and file search.
#include "platform/win/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Internal.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

namespace win {

using detail::PlatformMutex;
using detail::TLock;
using detail::TResolved;

namespace {

// Carries out Windows file calls on Linux paths: each name is resolved first, then checked against
// drive, attribute and sharing rules, and only then passed to POSIX. Open files, watched folders
// and searches live as objects in one handle table, and attributes that permissions cannot express
// live in an overlay keyed by Linux path. Both are guarded by the platform mutex. Calls that grow,
// shrink, move or remove files also keep the drive's configured free space in step. Failures are
// reported through the last error.
constexpr DWORD kOverlayBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// hidden, system and archive of every object, and read-only of folders and
// links, that a caller has set; absent: the defaults (archive for files).
std::map<std::string, DWORD>& Overlay() {
  static std::map<std::string, DWORD> overlay;
  return overlay;
}

// ---------------------------------------------------------------- handles

struct THandleObject {
  // The virtual destructor lets the handle table free any kind of object correctly, and it makes
  // the dynamic_cast in Lookup and Release possible.
  virtual ~THandleObject() = default;
};

// Owns its descriptor and closes it on destruction. Device and Inode are taken from the opened
// file and identify it in SharingViolation, so the check still works when the file is reached
// through another name or has been renamed.
struct TFileObject final : THandleObject {
  int Fd = -1;
  bool CanRead = false;
  bool CanWrite = false;
  DWORD ShareMode = 0;
  char Drive = 0;  // whose space the file's growth takes
  dev_t Device = 0;
  ino_t Inode = 0;
  ~TFileObject() override {
    if (Fd >= 0) ::close(Fd);
  }
};

// A folder opened for its name changes: an inotify watch made at the first read.
struct TDirectoryObject final : THandleObject {
  std::string Linux;
  int Notify = -1;
  bool Gone = false;  // the folder itself was removed or moved
  // The pending read.
  bool Pending = false;
  // Not owned. Its address also identifies the pending read, so the caller must keep it and the
  // buffer alive until the read is complete.
  OVERLAPPED* Overlapped = nullptr;
  void* Buffer = nullptr;
  DWORD Length = 0;
  DWORD Filter = 0;
  ~TDirectoryObject() override {
    if (Notify >= 0) ::close(Notify);
  }
};

// Holds the complete result of a search, taken when it began. Changes in the folder after that do
// not show up in FindNextFileA.
struct TFindObject final : THandleObject {
  std::vector<WIN32_FIND_DATAA> Entries;
  std::size_t Next = 0;
};

// Live handles: a handle is the address of its object, validated on every use.
std::map<HANDLE, std::unique_ptr<THandleObject>>& Handles() {
  static std::map<HANDLE, std::unique_ptr<THandleObject>> handles;
  return handles;
}

HANDLE AddHandle(std::unique_ptr<THandleObject> object) {
  TLock lock(PlatformMutex());
  // The address is read before the move, which leaves object empty.
  HANDLE h = object.get();
  Handles()[h] = std::move(object);
  return h;
}

// Gives nullptr for an unknown handle and for one of another kind. The lock ends on return, so the
// pointer is good only until the handle is closed; code that must exclude that holds the mutex
// itself.
template <class T>
T* Lookup(HANDLE h) {
  TLock lock(PlatformMutex());
  auto it = Handles().find(h);
  return it == Handles().end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

template <class T>
bool Release(HANDLE h) {
  // Declared before the lock and so destroyed after it: the object's destructor, with its close
  // call, runs once this function's hold on the mutex has ended.
  std::unique_ptr<THandleObject> doomed;
  TLock lock(PlatformMutex());
  auto it = Handles().find(h);
  if (it == Handles().end() || dynamic_cast<T*>(it->second.get()) == nullptr) return false;
  doomed = std::move(it->second);
  Handles().erase(it);
  return true;
}

// The sharing rule of open files: an open handle that does not share an
// access refuses it to every other open, and a new open must share what the
// open handles already have. Deleting or renaming needs FILE_SHARE_DELETE.
// (wantRead, wantWrite, wantDelete; share: the new open's share mode.)
bool SharingViolation(const struct stat& st, bool wantRead, bool wantWrite, bool wantDelete, DWORD share) {
  TLock lock(PlatformMutex());
  for (const auto& [h, object] : Handles()) {
    // Only file handles take part, and a match is by device and inode, not by path, so two hard
    // links to one file count as the same file.
    const auto* f = dynamic_cast<const TFileObject*>(object.get());
    if (f == nullptr || f->Device != st.st_dev || f->Inode != st.st_ino) continue;
    if ((wantRead && !(f->ShareMode & FILE_SHARE_READ)) || (wantWrite && !(f->ShareMode & FILE_SHARE_WRITE)) ||
        (wantDelete && !(f->ShareMode & FILE_SHARE_DELETE)))
      return true;
    // The reverse direction: a handle already open for writing refuses a new open that shares only
    // reading, even if that open wants only to read.
    if ((f->CanRead && !(share & FILE_SHARE_READ)) || (f->CanWrite && !(share & FILE_SHARE_WRITE))) return true;
  }
  return false;
}

// Returns FALSE so that a caller can set the code and leave in one statement; functions returning
// bool use it too.
BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Wraps detail::Resolve for the public calls: it refuses a null path and moves the error code into
// the last error, so callers only have to return.
bool Resolve(const char* path, TResolved& r, const char* operation) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  DWORD err = 0;
  if (!detail::Resolve(path, r, err, operation)) {
    SetLastError(err);
    return false;
  }
  return true;
}

// The character after the prefix must be a separator: "/a/b/c" is under "/a/b", but "/a/bc" is
// not. A folder that ends in a slash, such as "/", already contains the separator. The folder must
// not be empty.
bool IsUnder(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (path[folder.size()] == '/' || folder.back() == '/'));
}

bool ReadOnlyAttribute(const std::string& linuxPath, const struct stat& lst) {
  return (detail::AttributesOf(linuxPath, lst) & FILE_ATTRIBUTE_READONLY) != 0;
}

// Uses stat, which follows links, so a link to a folder counts as a folder and a dangling link
// does not.
bool TargetIsDirectory(const std::string& linuxPath) {
  struct stat st {};
  return stat(linuxPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Shifts the Unix epoch by the 11644473600 seconds between 1601 and 1970. Time 0 thus becomes
// 116444736000000000, split into a low half of 0xD53E8000 and a high half of 0x019DB1DE.
FILETIME ToFileTime(const struct timespec& t) {
  // 100-nanosecond intervals since 1601-01-01.
  const std::uint64_t v = (static_cast<std::uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull +
                          static_cast<std::uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// Copies a file's bytes to a new file (for a move between file systems).
bool CopyFileBytes(const std::string& from, const std::string& to, mode_t mode) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL makes the copy fail if the destination name already exists, instead of overwriting it.
  // The process's umask can still reduce the mode.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    // The close that follows could change errno, and the caller reads it to report the failure.
    const int e = errno;
    ::close(in);
    errno = e;
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // write may accept fewer bytes than offered, so the rest is offered again from where it
    // stopped.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  const int e = errno;
  ::close(in);
  // Some file systems report a failed write only at close, so the copy does not count as good
  // before that.
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to.c_str());
    errno = e;
  }
  return ok;
}

// The path that a chain of links ends at (the path itself when it is no
// link); it need not exist. False with errno ELOOP for a chain too long.
bool FinalLinkTarget(const std::string& linuxPath, std::string& target) {
  target = linuxPath;
  // The limit ends a cycle of links, which would otherwise be followed forever.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat lst {};
    // A missing object ends the chain with success, so a dangling link yields the path at which a
    // new file would be created.
    if (lstat(target.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return true;
    // Some links report a size of 0, hence the fallback length; the real length comes from
    // readlink.
    std::string link(static_cast<std::size_t>(lst.st_size > 0 ? lst.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(static_cast<std::size_t>(n));
    // A relative link counts from the folder of the link itself: "/srv/c/a" pointing to "b" leads
    // to "/srv/c/b".
    if (link.empty() || link[0] != '/') link = target.substr(0, target.rfind('/') + 1) + link;
    target = link;
  }
  errno = ELOOP;
  return false;
}

// Creates a new file with a unique, unguessable name in the folder of path,
// exclusively (an object of that name, a link too, is never opened), with
// the permissions of a new file. Returns its descriptor and name, or -1 with errno.
int CreateTemporaryBeside(const std::string& path, std::string& temp) {
  // The same folder means the same file system in the usual case, which the later rename onto the
  // target needs.
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8] = {};
    // Eight random bytes become 16 hexadecimal digits, two per byte: 0xA7 gives "a7".
    if (getentropy(random, sizeof random) != 0) return -1;
    static const char kHex[] = "0123456789abcdef";
    temp = folder + ".~qwin-";
    for (unsigned char b : random) {
      temp += kHex[b >> 4];
      temp += kHex[b & 15];
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name collision is worth another attempt; any other error goes straight back with its
    // errno.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// ---------------------------------------------------------------- masks

// A character of the code page: one byte, or two for a double-byte character.
std::vector<std::string_view> Characters(std::string_view s) {
  // The results are views into s, so the text behind s must outlive them. A lead byte at the very
  // end has no partner and is taken as a single byte.
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size() ? 2 : 1;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Matches greedily and remembers only the latest '*'. For mask "a*c" and name "abcc", the star
// first takes nothing, then "b"; the first "c" matches, but one "c" is left over, so the star
// grows to "bc" and the last "c" completes the match. Working on characters keeps '?' from
// matching half of a double-byte character.
bool MatchCharacters(const std::vector<std::string_view>& mask, const std::vector<std::string_view>& name) {
  std::size_t m = 0, n = 0, starM = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == "*") {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == "?" || EqualsNoCase(mask[m], name[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string::npos) {
      // The latest star takes one more character and the rest of the mask is tried again after it.
      // Earlier stars need no retry.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == "*") ++m;
  return m == mask.size();
}

// Windows mask rules: '*' any run, '?' one character, letter case ignored;
// a trailing ".*" also matches names without an extension ("*.*" matches
// everything), and a trailing '.' matches only names without one.
bool MaskMatches(const std::string& mask, const std::string& name) {
  const auto nameChars = Characters(name);
  if (MatchCharacters(Characters(mask), nameChars)) return true;
  // Mask "readme.*" fails against "readme" at first, because the dot finds no partner; without its
  // last two characters it matches.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0)
    return MatchCharacters(Characters(std::string_view(mask).substr(0, mask.size() - 2)), nameChars);
  // Mask "read*." matches "readme" but not "readme.txt", whose name contains a dot.
  if (!mask.empty() && mask.back() == '.' && LastDelimiterPos(".", name) == std::string::npos)
    return MatchCharacters(Characters(std::string_view(mask).substr(0, mask.size() - 1)), nameChars);
  return false;
}

bool FillFindData(const std::string& linuxPath, const std::string& ansiName, WIN32_FIND_DATAA& fd) {
  struct stat lst {};
  // The name and its terminator must fit into MAX_PATH bytes. A longer name, or an object that
  // vanished since the folder was read, is refused, and the search leaves it out.
  if (lstat(linuxPath.c_str(), &lst) != 0 || ansiName.size() >= MAX_PATH) return false;
  fd = WIN32_FIND_DATAA{};
  fd.dwFileAttributes = detail::AttributesOf(linuxPath, lst);
  // Only regular files report a size; folders and links keep 0.
  if (S_ISREG(lst.st_mode)) {
    const auto size = static_cast<std::uint64_t>(lst.st_size);
    fd.nFileSizeLow = static_cast<DWORD>(size);
    fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  }
  // The modification time also serves as the creation time.
  fd.ftCreationTime = ToFileTime(lst.st_mtim);
  fd.ftLastWriteTime = ToFileTime(lst.st_mtim);
  fd.ftLastAccessTime = ToFileTime(lst.st_atim);
  std::memcpy(fd.cFileName, ansiName.c_str(), ansiName.size() + 1);
  return true;
}

std::string Backslashed(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

}  // namespace

namespace detail {

// Only the overlay is emptied; open handles stay valid.
void ResetFileState() {
  TLock lock(PlatformMutex());
  Overlay().clear();
}

DWORD AttributesOf(const std::string& linuxPath, const struct stat& lst) {
  TLock lock(PlatformMutex());
  DWORD a = 0;
  const bool link = S_ISLNK(lst.st_mode);
  // A link to a folder carries both the directory and the reparse-point bit, which lets callers
  // treat it as a folder without losing sight of the link.
  const bool directory = link ? TargetIsDirectory(linuxPath) : S_ISDIR(lst.st_mode);
  if (link) a |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (directory) a |= FILE_ATTRIBUTE_DIRECTORY;
  // An overlay entry replaces the default archive bit instead of adding to it, so an entry of 0
  // means a file whose archive bit was cleared.
  auto it = Overlay().find(linuxPath);
  if (it != Overlay().end()) {
    a |= it->second;
  } else if (!directory) {
    a |= FILE_ATTRIBUTE_ARCHIVE;
  }
  // A link's own permission bits say nothing about write access, so they are skipped. A plain file
  // of mode 0444 without an entry gets archive and read-only.
  if (!link && (lst.st_mode & S_IWUSR) == 0) a |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL is valid only alone, so it appears just when no other bit is set.
  return a == 0 ? FILE_ATTRIBUTE_NORMAL : a;
}

// The overlay entries of a path and of everything under it ("/a/b" and
// "/a/b/...", not "/a/b.txt", which sorts between them).
template <class F>
void ForEachUnder(const std::string& linuxPath, F f) {
  // The caller must hold the mutex, and the path must not be empty because its last character is
  // read.
  auto& o = Overlay();
  if (auto it = o.find(linuxPath); it != o.end()) f(it);
  const std::string prefix = linuxPath.back() == '/' ? linuxPath : linuxPath + "/";
  // The map is sorted, so all keys with the prefix stand together and the loop can stop at the
  // first one without it.
  for (auto it = o.lower_bound(prefix); it != o.end() && it->first.compare(0, prefix.size(), prefix) == 0;) f(it++);
}

void OverlayForget(const std::string& linuxPath) {
  TLock lock(PlatformMutex());
  // The keys are collected first and erased afterwards, so the walk over the map does not meet
  // erased nodes.
  std::vector<std::string> doomed;
  ForEachUnder(linuxPath, [&](auto it) { doomed.push_back(it->first); });
  for (const std::string& path : doomed) Overlay().erase(path);
}

void OverlayMove(const std::string& from, const std::string& to) {
  TLock lock(PlatformMutex());
  std::vector<std::pair<std::string, DWORD>> moved;
  ForEachUnder(from, [&](auto it) { moved.emplace_back(it->first, it->second); });
  // All old entries go before any new one is stored, so a new key that equals an old one is not
  // erased again. Moving "/srv/c/a" to "/srv/c/b" turns "/srv/c/a/x" into "/srv/c/b/x".
  for (const auto& [path, bits] : moved) Overlay().erase(path);
  for (const auto& [path, bits] : moved) Overlay()[to + path.substr(from.size())] = bits;
}

}  // namespace detail

// ---------------------------------------------------------------- handles

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* /*securityAttributes*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  // The checks run from general to specific: path, disposition, folder, existence, drive,
  // attributes, permissions and sharing. Only then is the file opened, because open itself may
  // already create or truncate it.
  TResolved r;
  if (!Resolve(fileName, r, "CreateFileA")) return INVALID_HANDLE_VALUE;
  const bool wantRead = (desiredAccess & GENERIC_READ) != 0;
  const bool wantWrite = (desiredAccess & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC;
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Truncating changes the file, so this disposition is refused without GENERIC_WRITE.
      if (!wantWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  struct stat lst {};
  // lstat does not follow links, so a dangling link counts as existing here.
  const bool exists = lstat(r.Linux.c_str(), &lst) == 0;
  if (r.IsRoot || (exists && TargetIsDirectory(r.Linux))) {
    // A folder can be opened only with FILE_FLAG_BACKUP_SEMANTICS and without any intent to write,
    // truncate or create it anew.
    if ((flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || wantWrite || (flags & O_TRUNC) != 0 ||
        creationDisposition == CREATE_NEW) {
      SetLastError(creationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // No descriptor is opened for a folder; the stored path is used when ReadDirectoryChangesW
    // makes its watch.
    auto object = std::make_unique<TDirectoryObject>();
    object->Linux = r.Linux;
    SetLastError(creationDisposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return AddHandle(std::move(object));
  }
  if (exists && creationDisposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  if (!exists && (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Creating a missing file changes the drive even when only read access is asked for.
  const bool modifies = wantWrite || (flags & O_TRUNC) != 0 || (!exists && (flags & O_CREAT) != 0);
  if (r.ReadOnlyDrive && modifies) {
    SetLastError(ERROR_WRITE_PROTECT);
    return INVALID_HANDLE_VALUE;
  }
  if (exists && (wantWrite || (flags & O_TRUNC)) && ReadOnlyAttribute(r.Linux, lst)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  struct stat target {};
  // Follows the link, because the sharing check needs the device and inode of the file that will
  // really be opened.
  const bool targetExists = exists && stat(r.Linux.c_str(), &target) == 0;
  // A file without the owner's read permission cannot be opened for reading,
  // as one without write permission is read-only (whoever runs the process).
  if (targetExists && wantRead && (target.st_mode & S_IRUSR) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // A truncating open counts as a write even without GENERIC_WRITE, so other handles must share
  // writing.
  if (targetExists && SharingViolation(target, wantRead, wantWrite || (flags & O_TRUNC) != 0, false, shareMode)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  flags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  // The old size must be read before the open, since O_TRUNC discards it. The space goes back only
  // once the open has succeeded.
  struct stat before {};
  const bool truncates = (flags & O_TRUNC) != 0 && stat(r.Linux.c_str(), &before) == 0 && S_ISREG(before.st_mode);
  // Opened without waiting (a FIFO would block until a writer came), then
  // refused unless it is a regular file: devices, FIFOs and sockets are no
  // files of the system.
  const int fd = ::open(r.Linux.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    // A name that exists gives ERROR_FILE_EXISTS here, where the general mapping would give
    // ERROR_ALREADY_EXISTS.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  if (truncates) detail::ReturnSpace(r.Drive, static_cast<std::uint64_t>(before.st_size));
  struct stat opened {};
  // Checks the descriptor and not the path, so the answer concerns the very object that was
  // opened.
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // The flag was only for the open; later reads and writes shall use the normal blocking mode.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!exists) {
    detail::OverlayForget(r.Linux);  // what a removed object of that name had
    const DWORD extra = flagsAndAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    if (extra) {
      TLock lock(PlatformMutex());
      // Archive must be added by hand, because an overlay entry suppresses the default.
      Overlay()[r.Linux] = extra | FILE_ATTRIBUTE_ARCHIVE;
    }
    if (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) {
      struct stat st {};
      // Permissions are checked at open, so the creator can still write through this handle
      // although the file is now read-only for later opens.
      if (fstat(fd, &st) == 0) fchmod(fd, st.st_mode & 07777 & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
    }
  }
  auto object = std::make_unique<TFileObject>();
  object->Fd = fd;
  object->CanRead = wantRead;
  object->CanWrite = wantWrite;
  object->ShareMode = shareMode;
  object->Drive = r.Drive;
  object->Device = opened.st_dev;
  object->Inode = opened.st_ino;
  HANDLE h = AddHandle(std::move(object));
  // An existing file opened by a creating disposition reports 183, as the system does.
  SetLastError(exists && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return h;
}

BOOL CloseHandle(HANDLE h) {
  // Tries both kinds that this call may close. A search handle is neither and fails here; it
  // belongs to FindClose.
  return Release<TFileObject>(h) || Release<TDirectoryObject>(h) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL ReadFile(HANDLE h, void* buffer, DWORD toRead, DWORD* read, void* /*overlapped*/) {
  if (read) *read = 0;
  TFileObject* f = Lookup<TFileObject>(h);
  if (f == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!f->CanRead) return Fail(ERROR_ACCESS_DENIED);
  if (buffer == nullptr && toRead > 0) return Fail(ERROR_INVALID_PARAMETER);
  DWORD done = 0;
  // Reads on until the buffer is full or the file ends. At the end of the file the call succeeds
  // with a count of 0, which is how ReadWholeFile knows it is done.
  while (done < toRead) {
    const ssize_t n = ::read(f->Fd, static_cast<char*>(buffer) + done, toRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read) *read = done;
      return Fail(ErrorFromErrno(errno));
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WriteFile(HANDLE h, const void* buffer, DWORD toWrite, DWORD* written, void* /*overlapped*/) {
  if (written) *written = 0;
  TFileObject* f = Lookup<TFileObject>(h);
  if (f == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!f->CanWrite) return Fail(ERROR_ACCESS_DENIED);
  if (buffer == nullptr && toWrite > 0) return Fail(ERROR_INVALID_PARAMETER);
  // The bytes beyond the end of the file take space of the drive; what does
  // not fit is not written and the call fails with ERROR_DISK_FULL.
  struct stat st {};
  const off_t position = ::lseek(f->Fd, 0, SEEK_CUR);
  if (position < 0 || fstat(f->Fd, &st) != 0) return Fail(ErrorFromErrno(errno));
  const auto end = static_cast<std::uint64_t>(position) + toWrite;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Overwriting existing bytes costs nothing; only the part past the end does. With size 100,
  // position 90 and 30 bytes to write, the end is 120 and the growth 20.
  const std::uint64_t growth = end > size ? end - size : 0;
  const std::uint64_t granted = detail::ClaimSpace(f->Drive, growth);
  // If only 5 of those 20 bytes are granted, 15 are missing and 15 of the 30 fit: 10 that
  // overwrite and 5 that extend the file.
  const DWORD fits = static_cast<DWORD>(toWrite - (growth - granted));
  DWORD done = 0;
  DWORD error = fits < toWrite ? ERROR_DISK_FULL : ERROR_SUCCESS;
  while (done < fits) {
    const ssize_t n = ::write(f->Fd, static_cast<const char*>(buffer) + done, fits - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrorFromErrno(errno);
      break;
    }
    done += static_cast<DWORD>(n);
  }
  // Space claimed for bytes that were not written goes back.
  const std::uint64_t reached = static_cast<std::uint64_t>(position) + done;
  // Counts the real growth, so a write that stopped early keeps only what it used. If 20 were
  // granted and the file grew by 5, then 15 go back.
  const std::uint64_t grown = reached > size ? reached - size : 0;
  if (granted > grown) detail::ReturnSpace(f->Drive, granted - grown);
  if (written) *written = done;
  if (error != ERROR_SUCCESS) return Fail(error);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD GetFileSize(HANDLE h, DWORD* fileSizeHigh) {
  TFileObject* f = Lookup<TFileObject>(h);
  struct stat st {};
  if (f == nullptr || fstat(f->Fd, &st) != 0) {
    SetLastError(f == nullptr ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // A file of 5 GiB gives 1 here and 1073741824 as the result. A caller that passes no pointer
  // sees only the low half.
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  // A low half can equal INVALID_FILE_SIZE by chance; the cleared last error tells that case from
  // a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

// ---------------------------------------------------------------- files and folders

BOOL DeleteFileA(const char* fileName) {
  TResolved r;
  if (!Resolve(fileName, r, "DeleteFileA")) return FALSE;
  struct stat lst {};
  if (r.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  if (lstat(r.Linux.c_str(), &lst) != 0) return Fail(ErrorFromErrno(errno));
  // Folders, and links to folders, are not files: the link is never followed.
  if (S_ISDIR(lst.st_mode) || (S_ISLNK(lst.st_mode) && TargetIsDirectory(r.Linux))) return Fail(ERROR_ACCESS_DENIED);
  if (r.ReadOnlyDrive) return Fail(ERROR_WRITE_PROTECT);
  if (ReadOnlyAttribute(r.Linux, lst)) return Fail(ERROR_ACCESS_DENIED);
  // The deletion itself shares everything, so only the share modes of handles already open can
  // refuse it.
  if (SharingViolation(lst, false, false, true, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
    return Fail(ERROR_SHARING_VIOLATION);
  if (::unlink(r.Linux.c_str()) != 0) return Fail(ErrorFromErrno(errno));
  // With further hard links the data stays on the disk, so space is given back only for the last
  // name.
  if (S_ISREG(lst.st_mode) && lst.st_nlink == 1) detail::ReturnSpace(r.Drive, static_cast<std::uint64_t>(lst.st_size));
  // Without this, a new object of the same name would inherit the old hidden or system bits.
  detail::OverlayForget(r.Linux);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CreateDirectoryA(const char* pathName, void* /*securityAttributes*/) {
  TResolved r;
  if (!Resolve(pathName, r, "CreateDirectoryA")) return FALSE;
  struct stat lst {};
  // lstat also finds files and dangling links, so any object of that name blocks the new folder.
  if (r.IsRoot || lstat(r.Linux.c_str(), &lst) == 0) return Fail(ERROR_ALREADY_EXISTS);
  if (r.ReadOnlyDrive) return Fail(ERROR_WRITE_PROTECT);
  if (::mkdir(r.Linux.c_str(), 0777) != 0) return Fail(ErrorFromErrno(errno));
  detail::OverlayForget(r.Linux);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL RemoveDirectoryA(const char* pathName) {
  TResolved r;
  if (!Resolve(pathName, r, "RemoveDirectoryA")) return FALSE;
  if (r.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  struct stat lst {};
  if (lstat(r.Linux.c_str(), &lst) != 0) return Fail(ErrorFromErrno(errno));
  const bool link = S_ISLNK(lst.st_mode);
  // A link is accepted only if it leads to a folder; a plain file gives ERROR_DIRECTORY.
  if (link ? !TargetIsDirectory(r.Linux) : !S_ISDIR(lst.st_mode)) return Fail(ERROR_DIRECTORY);
  if (r.ReadOnlyDrive) return Fail(ERROR_WRITE_PROTECT);
  // The process holds its working folder open.
  if (!link && detail::WorkingFolderLinux() == r.Linux) return Fail(ERROR_SHARING_VIOLATION);
  // A link to a folder is removed itself; what it points to is not touched.
  if ((link ? ::unlink(r.Linux.c_str()) : ::rmdir(r.Linux.c_str())) != 0)
    return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno));
  detail::OverlayForget(r.Linux);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// With no flags set, an existing different target is refused and never replaced.
BOOL MoveFileA(const char* existing, const char* newName) { return MoveFileExA(existing, newName, 0); }

BOOL MoveFileExA(const char* existing, const char* newName, DWORD flags) {
  TResolved from;
  TResolved to;
  if (!Resolve(existing, from, "MoveFileExA") || !Resolve(newName, to, "MoveFileExA")) return FALSE;
  struct stat src {};
  if (from.IsRoot || to.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  if (lstat(from.Linux.c_str(), &src) != 0) return Fail(ErrorFromErrno(errno));
  if (from.ReadOnlyDrive || to.ReadOnlyDrive) return Fail(ERROR_WRITE_PROTECT);
  const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (SharingViolation(src, false, false, true, shareAll)) return Fail(ERROR_SHARING_VIOLATION);
  const bool srcIsDir = S_ISDIR(src.st_mode);
  if (srcIsDir) {
    const std::string cwd = detail::WorkingFolderLinux();
    // Moving a folder that is or contains the working folder would pull it away from under the
    // process.
    if (!cwd.empty() && IsUnder(cwd, from.Linux)) return Fail(ERROR_SHARING_VIOLATION);
  }
  std::string target = to.Linux;
  struct stat dst {};
  bool replaces = false;
  if (lstat(to.Linux.c_str(), &dst) == 0) {
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
      // The same object under another letter case: rename to the given spelling.
      target = to.Parent + (to.Parent.back() == '/' ? "" : "/") + to.GivenName;
      // Source and requested spelling are identical, so there is nothing to rename and no space or
      // overlay to adjust.
      if (target == from.Linux) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
      }
    } else {
      if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return Fail(ERROR_ALREADY_EXISTS);
      // Replacement works only from a non-folder onto a non-folder, and a read-only target stays
      // protected.
      if (srcIsDir || S_ISDIR(dst.st_mode) || ReadOnlyAttribute(to.Linux, dst)) return Fail(ERROR_ACCESS_DENIED);
      if (SharingViolation(dst, false, false, true, shareAll)) return Fail(ERROR_SHARING_VIOLATION);
      replaces = S_ISREG(dst.st_mode);
    }
  }
  // A file moved to another drive takes that drive's space and gives its own back.
  const bool otherDrive = from.Drive != to.Drive && S_ISREG(src.st_mode);
  const auto bytes = static_cast<std::uint64_t>(src.st_size);
  if (otherDrive) {
    // The whole file must fit before anything is touched. A partial grant is returned and the move
    // refused.
    const std::uint64_t granted = detail::ClaimSpace(to.Drive, bytes);
    if (granted < bytes) {
      detail::ReturnSpace(to.Drive, granted);
      return Fail(ERROR_DISK_FULL);
    }
  }
  // Undoes the claim on each failure after this point. Only regular files claim space, so the
  // refusal for other objects below has nothing to return.
  const auto unclaim = [&] {
    if (otherDrive) detail::ReturnSpace(to.Drive, bytes);
  };
  if (::rename(from.Linux.c_str(), target.c_str()) != 0) {
    if (errno != EXDEV) {
      const int e = errno;
      unclaim();
      return Fail(e == EEXIST || e == ENOTEMPTY ? ERROR_ALREADY_EXISTS : ErrorFromErrno(e));
    }
    // Another file system: a file is copied and its source deleted; a folder cannot move.
    if (!S_ISREG(src.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    // The copy grows under a temporary name beside the target and takes its place by rename only
    // when complete. Until then both the source and an old target are intact.
    const std::string temp = target + ".~move";
    if (!CopyFileBytes(from.Linux, temp, src.st_mode)) {
      const int e = errno;
      unclaim();
      return Fail(ErrorFromErrno(e));
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      const int e = errno;
      ::unlink(temp.c_str());
      unclaim();
      return Fail(ErrorFromErrno(e));
    }
    ::unlink(from.Linux.c_str());
  }
  // Runs after the move has succeeded, so a failed move never credits the source drive.
  if (otherDrive) detail::ReturnSpace(from.Drive, bytes);
  if (replaces) detail::ReturnSpace(to.Drive, static_cast<std::uint64_t>(dst.st_size));
  // The order matters: the replaced object's attributes go first, then the source's move in. The
  // other way round, the moved entries would be erased.
  detail::OverlayForget(target);
  detail::OverlayMove(from.Linux, target);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD GetFileAttributesA(const char* fileName) {
  TResolved r;
  if (!Resolve(fileName, r, "GetFileAttributesA")) return INVALID_FILE_ATTRIBUTES;
  struct stat lst {};
  // Describes a link itself and not its target. On success the last error is left as it was.
  if (lstat(r.Linux.c_str(), &lst) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return detail::AttributesOf(r.Linux, lst);
}

BOOL SetFileAttributesA(const char* fileName, DWORD attributes) {
  TResolved r;
  if (!Resolve(fileName, r, "SetFileAttributesA")) return FALSE;
  struct stat lst {};
  if (lstat(r.Linux.c_str(), &lst) != 0) return Fail(ErrorFromErrno(errno));
  if (r.ReadOnlyDrive) return Fail(ERROR_WRITE_PROTECT);
  DWORD bits = attributes & kOverlayBits;
  if (S_ISREG(lst.st_mode)) {
    // A file's read-only attribute is its permission bits.
    const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    // Setting read-only turns 0644 into 0444. Clearing it gives back only the owner's write bit,
    // so 0664 returns as 0644.
    mode_t mode = lst.st_mode & 07777;
    if (bits & FILE_ATTRIBUTE_READONLY) mode &= ~writeBits;
    else mode |= S_IWUSR;
    if (mode != (lst.st_mode & 07777) && ::chmod(r.Linux.c_str(), mode) != 0) return Fail(ErrorFromErrno(errno));
    // AttributesOf derives this bit from the permissions; storing it too would keep a file
    // read-only after its mode was changed.
    bits &= ~FILE_ATTRIBUTE_READONLY;
  } else if (S_ISDIR(lst.st_mode) && (bits & FILE_ATTRIBUTE_READONLY) == 0 && (lst.st_mode & S_IWUSR) == 0) {
    // A folder's read-only attribute lives in the overlay; clearing it also
    // makes a folder without the owner's write permission writable.
    if (::chmod(r.Linux.c_str(), (lst.st_mode & 07777) | S_IWUSR) != 0) return Fail(ErrorFromErrno(errno));
  }
  TLock lock(PlatformMutex());
  // An entry is stored even when no bits are left, because without one the file would get its
  // default archive bit back.
  Overlay()[r.Linux] = bits;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// ---------------------------------------------------------------- folder changes

namespace {

// Marks a read in Internal as unfinished until Complete stores the final code there.
constexpr ULONG_PTR kStatusPending = 0x103;

// Waits for the folder's queue to have events, without holding the
// stand-in's lock (the change may come from another thread). False when the
// handle was closed or its read cancelled meanwhile.
bool WaitForChanges(std::unique_lock<std::recursive_mutex>& lock, HANDLE h, OVERLAPPED* overlapped) {
  // Polls a duplicate, since the handle's own descriptor may be closed while the lock is released.
  // The handle must be valid on entry, and the mutex must be held exactly once: unlock gives up
  // only one level of a recursive mutex.
  const int fd = ::dup(Lookup<TDirectoryObject>(h)->Notify);
  if (fd < 0) return false;
  lock.unlock();
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  ::close(fd);
  lock.lock();
  const auto* d = Lookup<TDirectoryObject>(h);
  // The handle may have been closed, or its read ended, in the meantime. Comparing the OVERLAPPED
  // address makes sure the same read is still waiting.
  return d != nullptr && d->Pending && d->Overlapped == overlapped;
}

// Moves the queued changes into the read's buffer. Returns false while none
// is queued; true when the read is complete, with the byte count in bytes (0
// when they did not fit or the system lost some) or the error in error.
bool CollectChanges(TDirectoryObject& d, DWORD& bytes, DWORD& error) {
  bytes = 0;
  error = ERROR_SUCCESS;
  if (d.Gone) {
    error = ERROR_ACCESS_DENIED;
    return true;
  }
  auto* out = static_cast<unsigned char*>(d.Buffer);
  std::size_t used = 0;
  FILE_NOTIFY_INFORMATION* last = nullptr;
  bool any = false;
  bool overflow = false;
  // The events are read in place through a cast, so the byte buffer needs their alignment.
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    // The descriptor is non-blocking: an empty queue gives an error at once and ends the loop
    // instead of waiting.
    const ssize_t n = ::read(d.Notify, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events have varying lengths, a header plus the padded name. The position moves on before
      // the checks, so each continue goes to the next event.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        d.Gone = true;
        continue;
      }
      if (e->mask & IN_Q_OVERFLOW) {
        // Lost events also complete the read, with 0 bytes, which tells the caller to list the
        // folder again.
        overflow = any = true;
        continue;
      }
      const DWORD kind = (e->mask & IN_ISDIR) ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME;
      if ((d.Filter & kind) == 0 || e->len == 0) continue;
      const DWORD action = (e->mask & IN_CREATE)       ? FILE_ACTION_ADDED
                           : (e->mask & IN_DELETE)     ? FILE_ACTION_REMOVED
                           : (e->mask & IN_MOVED_FROM) ? FILE_ACTION_RENAMED_OLD_NAME
                           : (e->mask & IN_MOVED_TO)   ? FILE_ACTION_RENAMED_NEW_NAME
                                                       : 0;
      if (action == 0) continue;
      any = true;
      // The rest of the queue is still drained after an overflow, so the next read starts with new
      // changes.
      if (overflow) continue;
      const std::u16string name = Utf16FromUtf8(e->name);
      // Rounds up to a multiple of four so that the next record is aligned. The name begins at
      // byte 12, so "a.txt" needs 12 + 10 = 22 and takes 24.
      const std::size_t size = (offsetof(FILE_NOTIFY_INFORMATION, FileName) + name.size() * 2 + 3) & ~std::size_t{3};
      if (used + size > d.Length) {
        overflow = true;
        continue;
      }
      auto* record = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(out + used);
      record->NextEntryOffset = 0;
      record->Action = action;
      record->FileNameLength = static_cast<DWORD>(name.size() * 2);
      std::memcpy(record->FileName, name.data(), name.size() * 2);
      // The previous record gets the distance to this one; the final record keeps 0, which marks
      // the end of the chain.
      if (last != nullptr) last->NextEntryOffset = static_cast<DWORD>(reinterpret_cast<unsigned char*>(record) -
                                                                      reinterpret_cast<unsigned char*>(last));
      last = record;
      used += size;
    }
  }
  // The loss of the folder outweighs changes collected in the same pass: the read fails although
  // records may already be in the buffer.
  if (d.Gone) {
    error = ERROR_ACCESS_DENIED;
    return true;
  }
  // Events that the filter rejected do not complete the read, so the caller goes on waiting.
  if (!any) return false;
  bytes = overflow ? 0 : static_cast<DWORD>(used);
  return true;
}

// Needs a read that has its Overlapped set. Pending is cleared so that another read can start.
void Complete(TDirectoryObject& d, DWORD bytes, DWORD error) {
  d.Pending = false;
  d.Overlapped->Internal = error;
  d.Overlapped->InternalHigh = bytes;
}

}  // namespace

BOOL ReadDirectoryChangesW(HANDLE directory, void* buffer, DWORD bufferLength, BOOL watchSubtree, DWORD notifyFilter,
                           DWORD* bytesReturned, OVERLAPPED* overlapped, void* completionRoutine) {
  // A unique_lock, because WaitForChanges has to release and retake it.
  std::unique_lock<std::recursive_mutex> lock(PlatformMutex());
  auto* d = Lookup<TDirectoryObject>(directory);
  if (d == nullptr) return Fail(ERROR_INVALID_HANDLE);
  // Supports one pending read per handle, for file or folder names in the folder itself. The
  // buffer must be aligned for DWORD because records are written straight into it.
  if (buffer == nullptr || bufferLength < sizeof(FILE_NOTIFY_INFORMATION) ||
      reinterpret_cast<std::uintptr_t>(buffer) % alignof(DWORD) != 0 || watchSubtree || completionRoutine != nullptr ||
      (notifyFilter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)) == 0 || d->Pending)
    return Fail(ERROR_INVALID_PARAMETER);
  if (d->Gone) return Fail(ERROR_ACCESS_DENIED);
  // The watch stays for the life of the handle, so changes between two reads are queued and not
  // lost. Changes before the first read are not reported.
  if (d->Notify < 0) {
    d->Notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (d->Notify < 0) return Fail(ErrorFromErrno(errno));
    if (inotify_add_watch(d->Notify, d->Linux.c_str(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                              IN_ONLYDIR) < 0) {
      const DWORD err = ErrorFromErrno(errno);
      ::close(d->Notify);
      // Back to -1, so a later call tries again and the destructor does not close the descriptor
      // twice.
      d->Notify = -1;
      return Fail(err);
    }
  }
  d->Buffer = buffer;
  d->Length = bufferLength;
  d->Filter = notifyFilter;
  d->Pending = true;
  OVERLAPPED wait{};
  d->Overlapped = overlapped != nullptr ? overlapped : &wait;
  d->Overlapped->Internal = kStatusPending;
  d->Overlapped->InternalHigh = 0;
  // The asynchronous form only registers the read. The buffer is filled when GetOverlappedResult
  // collects the changes, and until then it must stay valid.
  if (overlapped != nullptr) {
    SetLastError(ERROR_IO_PENDING);
    return TRUE;
  }
  // Without an OVERLAPPED the read waits for the first change.
  std::unique_ptr<OVERLAPPED> own = std::make_unique<OVERLAPPED>(wait);
  d->Overlapped = own.get();
  DWORD bytes = 0;
  DWORD error = 0;
  while (!CollectChanges(*d, bytes, error)) {
    if (!WaitForChanges(lock, directory, own.get())) return Fail(ERROR_OPERATION_ABORTED);
    // The lock was released during the wait, so the object is looked up afresh.
    d = Lookup<TDirectoryObject>(directory);
  }
  Complete(*d, bytes, error);
  // The temporary OVERLAPPED ends with this call, so the object must not keep its address.
  d->Overlapped = nullptr;
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  if (error != ERROR_SUCCESS) return Fail(error);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytesTransferred, BOOL wait) {
  std::unique_lock<std::recursive_mutex> lock(PlatformMutex());
  if (bytesTransferred != nullptr) *bytesTransferred = 0;
  auto* d = Lookup<TDirectoryObject>(file);
  // A file handle is valid but has no overlapped reads here, hence a different error from that for
  // an unknown handle.
  if (d == nullptr) return Fail(Lookup<TFileObject>(file) != nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  if (overlapped == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (d->Pending && d->Overlapped == overlapped) {
    DWORD bytes = 0;
    DWORD error = 0;
    while (!CollectChanges(*d, bytes, error)) {
      // Without wait this is a single poll; the read stays pending and can be asked for again.
      if (!wait) return Fail(ERROR_IO_INCOMPLETE);
      if (!WaitForChanges(lock, file, overlapped)) break;
      d = Lookup<TDirectoryObject>(file);
    }
    if (d != nullptr && d->Pending && d->Overlapped == overlapped) Complete(*d, bytes, error);
  }
  // From here on only the OVERLAPPED counts, so a read that was completed or cancelled earlier
  // still yields its stored result.
  if (overlapped->Internal == kStatusPending) return Fail(ERROR_IO_INCOMPLETE);
  if (bytesTransferred != nullptr) *bytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
  if (overlapped->Internal != ERROR_SUCCESS) return Fail(static_cast<DWORD>(overlapped->Internal));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CancelIo(HANDLE file) {
  TLock lock(PlatformMutex());
  if (auto* d = Lookup<TDirectoryObject>(file)) {
    // Ends the read with 0 bytes. A thread still in WaitForChanges finds Pending cleared once it
    // wakes and gives up.
    if (d->Pending) Complete(*d, 0, ERROR_OPERATION_ABORTED);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  return Lookup<TFileObject>(file) != nullptr ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

// ---------------------------------------------------------------- search

HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData) {
  if (fileName == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string p = Backslashed(fileName);
  std::string dir;
  std::string mask;
  const std::size_t sep = LastDelimiterPos("\\", p);
  if (sep != std::string::npos) {
    // "C:\Temp\*.txt" splits into folder "C:\Temp\" and mask "*.txt".
    dir = p.substr(0, sep + 1);
    mask = p.substr(sep + 1);
  } else if (p.size() >= 2 && p[1] == ':' && !IsDBCSLeadByte(static_cast<BYTE>(p[0]))) {
    // "C:*.txt" has no separator, so the search runs in the folder that "C:" resolves to.
    dir = p.substr(0, 2);
    mask = p.substr(2);
  } else {
    dir = ".";
    mask = p;
  }
  TResolved r;
  if (!Resolve(dir.c_str(), r, "FindFirstFileA")) return INVALID_HANDLE_VALUE;
  struct stat st {};
  if (stat(r.Linux.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // A path that ends in a separator names a folder but nothing to look for in it.
  if (mask.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Only single-byte characters are tested, because the second byte of a double-byte character can
  // have the same value as '|'.
  for (const auto c : Characters(mask))
    if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || std::strchr("<>:\"|", c[0]) != nullptr)) {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
  auto object = std::make_unique<TFindObject>();
  WIN32_FIND_DATAA fd;
  // A drive's root has neither "." nor "..". Elsewhere they are subject to the mask too, and they
  // stand before the sorted names.
  if (!r.IsRoot) {
    if (MaskMatches(mask, ".") && FillFindData(r.Linux, ".", fd)) object->Entries.push_back(fd);
    if (MaskMatches(mask, "..") && FillFindData(r.Parent, "..", fd)) object->Entries.push_back(fd);
  }
  std::vector<WIN32_FIND_DATAA> found;
  // A mask of ASCII characters without wildcards (nor a trailing '.') matches an ASCII name only
  // when the two are equal but for letter case, which is told without
  // converting the name (other names still go through the code page, where
  // a character such as U+00A5 can become an ASCII byte).
  const bool plainAscii = mask.back() != '.' && std::all_of(mask.begin(), mask.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && c != '*' && c != '?';
  });
  if (DIR* d = opendir(r.Linux.c_str())) {
    while (const dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      const std::string_view linuxName(e->d_name);
      const bool asciiName = plainAscii && std::all_of(linuxName.begin(), linuxName.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      });
      if (asciiName && !EqualsNoCase(linuxName, mask)) continue;
      // An ASCII name that passed the comparison is used byte for byte; the conversion is needed
      // only for the others.
      const std::string ansi = asciiName ? std::string(linuxName) : AnsiFromUtf8(linuxName);
      if (!asciiName && !MaskMatches(mask, ansi)) continue;
      const std::string linux = r.Linux + (r.Linux.back() == '/' ? "" : "/") + e->d_name;
      if (FillFindData(linux, ansi, fd)) found.push_back(fd);
    }
    closedir(d);
  } else {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // A stable order, as the host's file system gives: by name, letter case ignored.
  std::sort(found.begin(), found.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    // Linux can hold "a.txt" and "A.txt" side by side. The exact comparison settles such ties, so
    // the order does not depend on readdir.
    const int c = CompareNoCase(a.cFileName, b.cFileName);
    return c != 0 ? c < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  object->Entries.insert(object->Entries.end(), found.begin(), found.end());
  if (object->Entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *findData = object->Entries[0];
  // The first entry is handed out here, so FindNextFileA continues with the second.
  object->Next = 1;
  SetLastError(ERROR_SUCCESS);
  return AddHandle(std::move(object));
}

BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData) {
  TLock lock(PlatformMutex());
  TFindObject* f = Lookup<TFindObject>(findFile);
  if (f == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (findData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // Reaching the end does not free the search; the handle stays open until FindClose.
  if (f->Next >= f->Entries.size()) return Fail(ERROR_NO_MORE_FILES);
  *findData = f->Entries[f->Next++];
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL FindClose(HANDLE findFile) { return Release<TFindObject>(findFile) ? TRUE : Fail(ERROR_INVALID_HANDLE); }

// ---------------------------------------------------------------- whole files

bool ReadWholeFile(const std::string& path, std::string& data) {
  // Shares reading and writing, so a file that another handle is writing can still be read if that
  // handle shares reading.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string content;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    content.append(buffer, got);
  }
  // Kept across CloseHandle, so the caller sees the outcome of the reading.
  const DWORD err = GetLastError();
  CloseHandle(h);
  SetLastError(err);
  // data changes only on success; after a failed read it still holds its former content.
  if (ok) data = std::move(content);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  TResolved r;
  if (!Resolve(path.c_str(), r, "CreateFileA")) return false;
  if (r.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  // A link is not replaced itself: its target is.
  std::string target;
  if (!FinalLinkTarget(r.Linux, target)) return Fail(ErrorFromErrno(errno));
  struct stat st {};
  const bool exists = lstat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (r.ReadOnlyDrive) return Fail(ERROR_WRITE_PROTECT);
  if (exists && ReadOnlyAttribute(target, st)) return Fail(ERROR_ACCESS_DENIED);
  // Replacing the content counts as a write that shares only reading, so a handle open for writing
  // blocks it, as does one that does not share writing.
  if (exists && SharingViolation(st, false, true, false, FILE_SHARE_READ)) return Fail(ERROR_SHARING_VIOLATION);
  // The data goes to a new file beside the target, which then replaces it in
  // one rename, so a failed write leaves the old file as it was.
  std::string temp;
  const int fd = CreateTemporaryBeside(target, temp);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  int err = 0;
  // The replacement is a new file, so the old permissions have to be copied or they would be lost
  // with the rename.
  if (exists && fchmod(fd, st.st_mode & 07777) != 0) err = errno;
  // The new data takes space of the drive while the old file still holds
  // its own; what does not fit is not written and the call fails with
  // ERROR_DISK_FULL.
  const std::uint64_t granted = detail::ClaimSpace(r.Drive, data.size());
  const std::size_t fits = static_cast<std::size_t>(granted);
  for (std::size_t done = 0; err == 0 && done < fits;) {
    const ssize_t n = ::write(fd, data.data() + done, fits - done);
    if (n < 0) {
      // An interrupted write is simply repeated; any other error sets err, which ends the loop.
      if (errno != EINTR) err = errno;
      continue;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  // Data that fits only in part is never renamed into place: with 100 bytes to write and 60
  // granted, the old file remains.
  const bool full = err == 0 && fits < data.size();
  if (err == 0 && !full && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0 || full) {
    ::unlink(temp.c_str());
    detail::ReturnSpace(r.Drive, granted);
    return Fail(full ? ERROR_DISK_FULL : ErrorFromErrno(err));
  }
  // For an existing file the overlay entry is kept, so a hidden file stays hidden after its
  // content is replaced.
  if (!exists) detail::OverlayForget(target);
  // The replaced file gives its space back.
  if (exists) detail::ReturnSpace(r.Drive, static_cast<std::uint64_t>(st.st_size));
  SetLastError(ERROR_SUCCESS);
  return true;
}

}  // namespace win
