#pragma once
// Files and folders: create, read, write, delete, rename, attributes, search.
#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

namespace win {

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 1, FILE_SHARE_WRITE = 2, FILE_SHARE_DELETE = 4;
constexpr DWORD CREATE_NEW = 1, CREATE_ALWAYS = 2, OPEN_EXISTING = 3, OPEN_ALWAYS = 4, TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x800;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 1;

// Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS and OPEN_EXISTING (or
// OPEN_ALWAYS) without GENERIC_WRITE; the handle serves ReadDirectoryChangesW.
constexpr DWORD FILE_LIST_DIRECTORY = 0x0001;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000u;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL CloseHandle(HANDLE h);
BOOL ReadFile(HANDLE h, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
// On a drive with a configured free size, the bytes beyond the file's end
// take that space: what does not fit is not written, *written tells what was,
// and the call fails with ERROR_DISK_FULL (112).
BOOL WriteFile(HANDLE h, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
DWORD GetFileSize(HANDLE h, DWORD* fileSizeHigh);

// Open files follow the system's sharing rule: an open that the share modes
// of the open handles refuse, and deleting or renaming a file that is open
// without FILE_SHARE_DELETE, fail with 32. A write-protected drive fails every
// change with 19.
BOOL DeleteFileA(const char* fileName);            // read-only attribute: fails with 5
BOOL CreateDirectoryA(const char* pathName, void* securityAttributes);  // exists: 183
BOOL RemoveDirectoryA(const char* pathName);       // not empty: 145
BOOL MoveFileA(const char* existing, const char* newName);  // target exists: 183
BOOL MoveFileExA(const char* existing, const char* newName, DWORD flags);
// Attributes: directory; read-only (a file or folder without the owner's write
// permission, or a folder so marked); hidden, system and archive as last set
// (files start with archive); reparse point for a symbolic link, which is
// never followed for its own attributes.
DWORD GetFileAttributesA(const char* fileName);
BOOL SetFileAttributesA(const char* fileName, DWORD attributes);

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];
  char cAlternateFileName[14];
};

// Masks with '*' and '?', matched without regard to ASCII letter case; "." and
// ".." are listed for a folder that is not a drive root. Missing file in an
// existing folder: 2; missing folder: 3; drive not ready: 21.
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData);
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData);  // end: FALSE with 18
BOOL FindClose(HANDLE findFile);

// ---- Changes of a folder's names (ReadDirectoryChangesW)
//
// Once the first read is issued on a folder handle, the system records every
// name that appears in the folder or leaves it, by anyone, until the handle
// is closed; each read hands over the changes recorded since the one before.
// Only the name changes of the folder itself are reported (watchSubtree must
// be FALSE and the filter must hold FILE_NAME or DIR_NAME), and no completion
// routine is taken. With an OVERLAPPED the read returns at once and
// GetOverlappedResult collects it: ERROR_IO_INCOMPLETE while nothing has
// changed; 0 bytes when more changed than the buffer holds (the changes are
// lost: list the folder again); ERROR_ACCESS_DENIED once the folder itself has
// been removed or moved. Without one the read waits for a change.
constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x1;
constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x2;
constexpr DWORD FILE_ACTION_ADDED = 1;
constexpr DWORD FILE_ACTION_REMOVED = 2;
constexpr DWORD FILE_ACTION_MODIFIED = 3;
constexpr DWORD FILE_ACTION_RENAMED_OLD_NAME = 4;
constexpr DWORD FILE_ACTION_RENAMED_NEW_NAME = 5;

struct OVERLAPPED {
  ULONG_PTR Internal;      // the status: pending, or the error of the completed request
  ULONG_PTR InternalHigh;  // bytes transferred
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};

// One record of a read's buffer: the name (without folder, FileNameLength
// bytes of UTF-16, no terminating zero), the next record NextEntryOffset
// bytes further on (0: the last one), each record DWORD-aligned.
struct FILE_NOTIFY_INFORMATION {
  DWORD NextEntryOffset;
  DWORD Action;
  DWORD FileNameLength;
  WCHAR FileName[1];
};

BOOL ReadDirectoryChangesW(HANDLE directory, void* buffer, DWORD bufferLength, BOOL watchSubtree, DWORD notifyFilter,
                           DWORD* bytesReturned, OVERLAPPED* overlapped, void* completionRoutine);
BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytesTransferred, BOOL wait);
// Cancels the handle's pending read: GetOverlappedResult then fails with ERROR_OPERATION_ABORTED.
BOOL CancelIo(HANDLE file);

// Whole-file helpers on Windows paths (used by the class library); they set
// the last error and return false on failure.
bool ReadWholeFile(const std::string& path, std::string& data);
bool WriteWholeFile(const std::string& path, const std::string& data);

}  // namespace win
