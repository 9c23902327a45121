// The run-time library's exceptions, path and string functions and integer
// conversion.
#include "platform/rtl/SysUtils.h"

#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/win/Text.h"

namespace rtl {

// The code is read before any text is built, because a later system call could replace the
// thread's last error. A code of zero has no system message worth quoting, so that case raises a
// fixed text; both exceptions carry the code in ErrorCode.
void RaiseLastOSError() {
  const win::DWORD code = win::GetLastError();
  if (code == win::ERROR_SUCCESS) throw EOSError("A call to an OS function failed", code);
  throw EOSError("System Error.  Code: " + std::to_string(code) + ".\r\n" + win::SysErrorMessage(code), code);
}

void Assert(bool condition, const std::string& message) {
  if (!condition) throw EAssertionFailed(message);
}

// ---------------------------------------------------------------- paths

namespace {

// Index of the first '\' at or after from that is not a trail byte; npos when none.
std::size_t NextBackslash(const std::string& s, std::size_t from) {
  // A lead byte and its partner are stepped over as one character, since in double-byte code pages
  // such as 932 the second byte can have the value of '\'. A lead byte at the very end has no
  // partner and is examined as a single byte.
  for (std::size_t i = from; i < s.size();) {
    if (win::IsDBCSLeadByte(static_cast<win::BYTE>(s[i])) && i + 1 < s.size()) {
      i += 2;
    } else {
      if (s[i] == '\\') return i;
      ++i;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string ExtractFileDrive(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':' && !win::IsDBCSLeadByte(static_cast<win::BYTE>(path[0]))) return path.substr(0, 2);
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // For "\\server\share\dir" the search from index 2 finds the '\' at 8, the next search finds
    // the one at 14, and the first 14 characters, "\\server\share", are the result. When either
    // separator is absent the whole path is returned.
    const std::size_t server = NextBackslash(path, 2);
    if (server == std::string::npos) return path;
    const std::size_t share = NextBackslash(path, server + 1);
    return share == std::string::npos ? path : path.substr(0, share);
  }
  return std::string();
}

std::string ExtractFilePath(const std::string& path) {
  const std::size_t i = win::LastDelimiterPos("\\:", path);
  return i == std::string::npos ? std::string() : path.substr(0, i + 1);
}

std::string ExtractFileDir(const std::string& path) {
  std::size_t i = win::LastDelimiterPos("\\:", path);
  if (i == std::string::npos) return std::string();
  // Drop the '\' unless it ends a root ("C:\", "\") or follows another delimiter.
  if (i > 0 && path[i] == '\\' && !win::IsDelimiterAt(path, i - 1, '\\') && !win::IsDelimiterAt(path, i - 1, ':')) return path.substr(0, i);
  // Reached when the delimiter has to stay: "C:\a.txt" gives "C:\" because ':' precedes the '\',
  // and "C:a.txt" gives "C:". "C:\dir\a.txt" has already left above as "C:\dir".
  return path.substr(0, i + 1);
}

std::string ExtractFileName(const std::string& path) {
  const std::size_t i = win::LastDelimiterPos("\\:", path);
  return i == std::string::npos ? path : path.substr(i + 1);
}

std::string ExtractFileExt(const std::string& path) {
  // The path delimiters are searched together with '.', so a dot in a folder name is not taken for
  // an extension: in "C:\v1.2\readme" the last match is the '\' at index 7 and the result is
  // empty.
  const std::size_t i = win::LastDelimiterPos(".\\:", path);
  return i != std::string::npos && path[i] == '.' ? path.substr(i) : std::string();
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  const std::size_t i = win::LastDelimiterPos(".\\:", path);
  // The extension is appended as given, so the caller supplies its dot: "a.txt" and "a" both
  // become "a.bak" with ".bak". An empty ext strips the extension.
  if (i == std::string::npos || path[i] != '.') return path + ext;
  return path.substr(0, i) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  return win::HasTrailingBackslash(path) ? path : path + '\\';
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
  // Removes a single '\' and makes no exception for a root: "C:\" becomes "C:", which Windows
  // reads as the current folder of that drive.
  return win::HasTrailingBackslash(path) ? path.substr(0, path.size() - 1) : path;
}

int LastDelimiter(const std::string& delimiters, const std::string& s) {
  const std::size_t i = win::LastDelimiterPos(delimiters, s);
  return i == std::string::npos ? 0 : static_cast<int>(i + 1);
}

bool FileExists(const std::string& path) {
  const win::DWORD a = win::GetFileAttributesA(path.c_str());
  return a != win::INVALID_FILE_ATTRIBUTES && (a & win::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
  // test a path that does not exist would count as a folder.
  const win::DWORD a = win::GetFileAttributesA(path.c_str());
  return a != win::INVALID_FILE_ATTRIBUTES && (a & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// ---------------------------------------------------------------- strings

std::string Trim(const std::string& s) { return win::TrimBlanks(s); }

std::string TrimLeft(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && win::IsBlank(s[i])) ++i;
  // For a text of blanks alone i equals the size, which substr accepts and answers with an empty
  // string.
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && win::IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string LowerCase(const std::string& s) { return win::AsciiLowerCase(s); }
std::string UpperCase(const std::string& s) { return win::AsciiUpperCase(s); }
std::string AnsiLowerCase(const std::string& s) { return win::AsciiLowerCase(s); }
std::string AnsiUpperCase(const std::string& s) { return win::AsciiUpperCase(s); }

int CompareText(const std::string& a, const std::string& b) { return win::CompareNoCase(a, b); }

bool SameText(const std::string& a, const std::string& b) { return win::EqualsNoCase(a, b); }

int Pos(const std::string& sub, const std::string& s) {
  // std::string::find reports an empty text at index 0, which would come out as position 1; the
  // Delphi rule is 0.
  if (sub.empty()) return 0;
  const std::size_t i = s.find(sub);
  return i == std::string::npos ? 0 : static_cast<int>(i + 1);
}

// ---------------------------------------------------------------- integers

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

namespace {

[[noreturn]] void InvalidInteger(const std::string& s) {
  throw EConvertError("'" + s + "' is not a valid integer value");
}

}  // namespace

// v is written only after a successful parse, so the caller's value survives a rejected text.
bool TryStrToInt(const std::string& s, int& v) {
  std::int64_t r = 0;
  if (!win::ParseInteger(s, 32, r)) return false;
  v = static_cast<int>(r);
  return true;
}

int StrToInt(const std::string& s) {
  int v = 0;
  if (!TryStrToInt(s, v)) InvalidInteger(s);
  return v;
}

int StrToIntDef(const std::string& s, int def) {
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const std::string& s, std::int64_t& v) { return win::ParseInteger(s, 64, v); }

std::int64_t StrToInt64(const std::string& s) {
  std::int64_t v = 0;
  if (!TryStrToInt64(s, v)) InvalidInteger(s);
  return v;
}

std::int64_t StrToInt64Def(const std::string& s, std::int64_t def) {
  std::int64_t v = 0;
  return TryStrToInt64(s, v) ? v : def;
}

}  // namespace rtl
