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

// Whole-file helpers on Windows paths (used by the class library); they set
// the last error and return false on failure.
bool ReadWholeFile(const std::string& path, std::string& data);
bool WriteWholeFile(const std::string& path, const std::string& data);

}  // namespace win
