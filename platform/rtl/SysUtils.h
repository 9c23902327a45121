#pragma once
// The run-time library (unit SysUtils): the exception classes that every other
// exception of the class library derives from, and the path, string, integer and
// Format routines. It sits on the Windows stand-in and raises where the stand-in
// returns codes. All text is in the ANSI code page and every search for '\', ':'
// or '.' is double-byte-aware.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/win/WinTypes.h"

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string m) { FMessage = std::move(m); }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};
class EConvertError : public Exception { using Exception::Exception; };
class EAssertionFailed : public Exception { using Exception::Exception; };
class EOutOfMemory : public Exception { using Exception::Exception; };
class EOSError : public Exception {
 public:
  EOSError(std::string message, win::DWORD code) : Exception(std::move(message)), ErrorCode(code) {}
  win::DWORD ErrorCode;
};
// Raises EOSError with SysErrorMessage(GetLastError()).
[[noreturn]] void RaiseLastOSError();
// Raises EAssertionFailed when the condition is false.
void Assert(bool condition, const std::string& message = "Assertion failed");

// Paths (Delphi semantics).
std::string ExtractFileDrive(const std::string& path);  // "C:", "\\server\share", or ""
std::string ExtractFilePath(const std::string& path);   // up to and with the last '\' or ':'
std::string ExtractFileDir(const std::string& path);    // without that '\' unless a root ("C:\")
std::string ExtractFileName(const std::string& path);   // after the last '\' or ':'
std::string ExtractFileExt(const std::string& path);    // from the last '.' after them, with the dot
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& path);
std::string ExcludeTrailingPathDelimiter(const std::string& path);
int LastDelimiter(const std::string& delimiters, const std::string& s);  // 1-based; 0 none
bool FileExists(const std::string& path);       // a file (not a folder)
bool DirectoryExists(const std::string& path);  // a folder

// Strings.
std::string Trim(const std::string& s);       // removes characters <= ' ' at both ends
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string LowerCase(const std::string& s);  // ASCII letters only
std::string UpperCase(const std::string& s);
std::string AnsiLowerCase(const std::string& s);  // ASCII letters, trail bytes untouched
std::string AnsiUpperCase(const std::string& s);
int CompareText(const std::string& a, const std::string& b);  // ASCII case-insensitive
bool SameText(const std::string& a, const std::string& b);
int Pos(const std::string& sub, const std::string& s);  // 1-based; 0 none

// Integers: decimal with an optional sign, or hexadecimal "$1F", "0x1F", "0X1F"
// (leading blanks allowed, nothing trailing). StrToInt raises EConvertError
// "'<text>' is not a valid integer value".
std::string IntToStr(std::int64_t v);
int StrToInt(const std::string& s);
int StrToIntDef(const std::string& s, int def);
bool TryStrToInt(const std::string& s, int& v);
std::int64_t StrToInt64(const std::string& s);
std::int64_t StrToInt64Def(const std::string& s, std::int64_t def);
bool TryStrToInt64(const std::string& s, std::int64_t& v);

// Format with %s, %d (any integer width), %x, %f with width and precision
// ("%.12d", "%.04d", "%1.1f"), %% ; a mismatch raises EConvertError.
using TFormatArg = std::variant<std::int64_t, double, std::string>;
std::string FormatArgs(std::string_view format, const TFormatArg* args, std::size_t count);
inline TFormatArg ToFormatArg(const std::string& s) { return s; }
inline TFormatArg ToFormatArg(const char* s) { return std::string(s); }
inline TFormatArg ToFormatArg(double d) { return d; }
template <class I, class = std::enable_if_t<std::is_integral_v<I>>>
TFormatArg ToFormatArg(I i) { return static_cast<std::int64_t>(i); }
template <class... A>
std::string Format(std::string_view format, const A&... args) {
  const TFormatArg list[sizeof...(A) + 1] = {ToFormatArg(args)..., TFormatArg{std::int64_t{0}}};
  return FormatArgs(format, list, sizeof...(A));
}

}  // namespace rtl
