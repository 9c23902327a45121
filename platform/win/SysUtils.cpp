// The run-time library's exceptions, path and string functions, integer
// conversion and Format.
#include "platform/win/SysUtils.h"

#include <cstdio>
#include <limits>

#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"

namespace win {

// The last error is read before anything else, because building the message calls further code
// that could change it. The exception carries the code as well as the text. A code of
// ERROR_SUCCESS gets a general message, since there is no system text worth quoting.
void RaiseLastOSError() {
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) throw EOSError("A call to an OS function failed", code);
  throw EOSError("System Error.  Code: " + std::to_string(code) + ".\r\n" + SysErrorMessage(code), code);
}

void Assert(bool condition, const std::string& message) {
  if (!condition) throw EAssertionFailed(message);
}

// ---------------------------------------------------------------- paths

namespace {

// Index of the first '\' at or after from that is not a trail byte; npos when none.
std::size_t NextBackslash(const std::string& s, std::size_t from) {
  // The scan must start on a character boundary: from a trail byte it would pair the wrong bytes.
  // A lead byte at the very end has no partner and is treated as a single byte.
  for (std::size_t i = from; i < s.size();) {
    if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) {
      i += 2;
    } else {
      if (s[i] == '\\') return i;
      ++i;
    }
  }
  return std::string::npos;
}

}  // namespace

// "C:\a" gives "C:", and "\\srv\share\dir" gives "\\srv\share": the search from 2 finds the '\' at
// 5, the next one is at 11, and the first 11 characters are kept. A network path with no further
// '\' is returned whole, and a path of neither form gives an empty string.
std::string ExtractFileDrive(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':' && !IsDBCSLeadByte(static_cast<BYTE>(path[0]))) return path.substr(0, 2);
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    const std::size_t server = NextBackslash(path, 2);
    if (server == std::string::npos) return path;
    const std::size_t share = NextBackslash(path, server + 1);
    return share == std::string::npos ? path : path.substr(0, share);
  }
  return std::string();
}

// The delimiter stays on the result, so path plus file name rebuilds the input: "C:\a\b.txt" gives
// "C:\a\" and "C:b.txt" gives "C:".
std::string ExtractFilePath(const std::string& path) {
  const std::size_t i = LastDelimiterPos("\\:", path);
  return i == std::string::npos ? std::string() : path.substr(0, i + 1);
}

std::string ExtractFileDir(const std::string& path) {
  std::size_t i = LastDelimiterPos("\\:", path);
  if (i == std::string::npos) return std::string();
  // Drop the '\' unless it ends a root ("C:\", "\") or follows another delimiter.
  if (i > 0 && path[i] == '\\' && !IsDelimiterAt(path, i - 1, '\\') && !IsDelimiterAt(path, i - 1, ':')) return path.substr(0, i);
  // Reached for "C:\b", which gives "C:\", and for "C:b", which gives "C:". Without its '\', a
  // root would turn into the drive's current directory.
  return path.substr(0, i + 1);
}

std::string ExtractFileName(const std::string& path) {
  const std::size_t i = LastDelimiterPos("\\:", path);
  return i == std::string::npos ? path : path.substr(i + 1);
}

// '\' and ':' are searched along with the dot so that a dot in a directory name does not count: in
// "a.b\c" the last delimiter is the '\', and the result is empty. The extension includes its dot.
std::string ExtractFileExt(const std::string& path) {
  const std::size_t i = LastDelimiterPos(".\\:", path);
  return i != std::string::npos && path[i] == '.' ? path.substr(i) : std::string();
}

// ext must bring its own dot: "a.txt" with ".bak" gives "a.bak", and an empty ext removes the
// extension. A name without one gets ext appended.
std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  const std::size_t i = LastDelimiterPos(".\\:", path);
  if (i == std::string::npos || path[i] != '.') return path + ext;
  return path.substr(0, i) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  return HasTrailingBackslash(path) ? path : path + '\\';
}

// One delimiter at most is removed, and roots are not spared: "C:\" becomes "C:".
std::string ExcludeTrailingPathDelimiter(const std::string& path) {
  return HasTrailingBackslash(path) ? path.substr(0, path.size() - 1) : path;
}

// Positions count from 1 here, which leaves 0 free to mean that no delimiter was found.
int LastDelimiter(const std::string& delimiters, const std::string& s) {
  const std::size_t i = LastDelimiterPos(delimiters, s);
  return i == std::string::npos ? 0 : static_cast<int>(i + 1);
}

bool FileExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  // The failure value has all bits set, the directory bit included, so without the first test a
  // missing path would pass as a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// ---------------------------------------------------------------- strings

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative, compare below ' '
// and be trimmed as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Maps ASCII letters of the single-byte characters of s; trail bytes stay.
template <class F>
std::string MapLetters(const std::string& s, F f) {
  std::string out = s;
  for (std::size_t i = 0; i < out.size();) {
    // A lone lead byte at the end falls through to f, which leaves it alone because it is no ASCII
    // letter.
    if (IsDBCSLeadByte(static_cast<BYTE>(out[i])) && i + 1 < out.size()) {
      i += 2;
    } else {
      out[i] = f(out[i]);
      ++i;
    }
  }
  return out;
}

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

// Trail bytes of double-byte characters can be ASCII letters (0x40-0x7E), so
// both forms leave them alone: a byte-wise mapping would change the character.
std::string LowerCase(const std::string& s) { return MapLetters(s, ToLowerAscii); }
std::string UpperCase(const std::string& s) { return MapLetters(s, ToUpperAscii); }
// The Ansi forms use the same mapping as the plain ones, so accented and double-byte letters keep
// their case.
std::string AnsiLowerCase(const std::string& s) { return MapLetters(s, ToLowerAscii); }
std::string AnsiUpperCase(const std::string& s) { return MapLetters(s, ToUpperAscii); }

// Folding to upper case decides where the characters between 'Z' and 'a' sort: '_' (95) comes
// after 'B' (66), and so also after 'b'. The unsigned casts place bytes from 0x80 up after ASCII.
// When one text is a prefix of the other, the length difference decides, so "ab" against "abcd"
// gives -2.
int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(ToUpperAscii(a[i]));
    const int cb = static_cast<unsigned char>(ToUpperAscii(b[i]));
    if (ca != cb) return ca - cb;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

int Pos(const std::string& sub, const std::string& s) {
  // find would report an empty sub at index 0, which would come out as position 1, so it is
  // answered as not found first.
  if (sub.empty()) return 0;
  const std::size_t i = s.find(sub);
  return i == std::string::npos ? 0 : static_cast<int>(i + 1);
}

// ---------------------------------------------------------------- integers

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

namespace {

// Parses s as a signed integer of the given bit width (32 or 64). Hexadecimal
// forms take the full unsigned range of the width and wrap, as the run-time
// library does ("$FFFFFFFF" is -1).
bool ParseInteger(const std::string& s, int bits, std::int64_t& result) {
  // result is written only on success, so a caller's variable keeps its value when parsing fails.
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  // The sign comes before the hexadecimal prefix, so "-$10" is -16.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Rejects empty or blank text, a sign alone, and a prefix without digits such as "$" or "0x".
  if (i >= s.size()) return false;
  // The limit applies to the magnitude. A negative decimal may go one further than a positive one,
  // since the lowest value has no positive counterpart.
  const std::uint64_t limit = hex ? (bits == 64 ? std::numeric_limits<std::uint64_t>::max() : 0xFFFFFFFFull)
                                  : (bits == 64 ? (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull)
                                                : (negative ? 0x80000000ull : 0x7FFFFFFFull));
  const unsigned base = hex ? 16 : 10;
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    // Tests before multiplying, so value cannot overflow. At 32 bits with limit 2147483647 and
    // value 214748364, digit 7 passes because (limit - 7) / 10 is 214748364, while digit 8 gives
    // 214748363 and fails.
    if (value > (limit - digit) / base) return false;
    value = value * base + digit;
  }
  // Sign-extends from bit 31: 0xFFFFFFFF becomes -1 in 64 bits, where a plain widening would leave
  // 4294967295.
  if (bits == 32 && hex) value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))));
  std::int64_t signedValue = static_cast<std::int64_t>(value);
  // Negating in unsigned arithmetic is defined even for the magnitude 0x8000000000000000, which
  // has no positive signed form.
  if (negative) signedValue = static_cast<std::int64_t>(0 - value);
  result = signedValue;
  return true;
}

[[noreturn]] void InvalidInteger(const std::string& s) {
  throw EConvertError("'" + s + "' is not a valid integer value");
}

}  // namespace

bool TryStrToInt(const std::string& s, int& v) {
  std::int64_t r = 0;
  if (!ParseInteger(s, 32, r)) return false;
  v = static_cast<int>(r);
  return true;
}

int StrToInt(const std::string& s) {
  int v = 0;
  if (!TryStrToInt(s, v)) InvalidInteger(s);
  return v;
}

// def also replaces a number that is well formed but out of range, not just malformed text.
int StrToIntDef(const std::string& s, int def) {
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const std::string& s, std::int64_t& v) { return ParseInteger(s, 64, v); }

std::int64_t StrToInt64(const std::string& s) {
  std::int64_t v = 0;
  if (!TryStrToInt64(s, v)) InvalidInteger(s);
  return v;
}

std::int64_t StrToInt64Def(const std::string& s, std::int64_t def) {
  std::int64_t v = 0;
  return TryStrToInt64(s, v) ? v : def;
}

// ---------------------------------------------------------------- Format

namespace {

// Being [[noreturn]], it lets the checks in FormatArgs end in a plain call, with no value to
// return afterwards.
[[noreturn]] void FormatError(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// A width of zero or less means no padding, and text longer than the width is never cut. Widths
// count bytes.
std::string Pad(std::string text, int width, bool left) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    const std::string fill(static_cast<std::size_t>(width) - text.size(), ' ');
    text = left ? text + fill : fill + text;
  }
  return text;
}

}  // namespace

// Makes one pass over format, copying plain characters and expanding each '%' specifier. next is
// the argument to use next, shared by '*' fields and values. Any mismatch throws, so a partial
// result is never returned, while surplus arguments are ignored.
std::string FormatArgs(std::string_view format, const TFormatArg* args, std::size_t count) {
  std::string out;
  std::size_t next = 0;
  auto takeArg = [&](std::size_t index) -> const TFormatArg& {
    if (index >= count) FormatError(format);
    return args[index];
  };
  auto takeInt = [&](std::size_t index) -> std::int64_t {
    const TFormatArg& a = takeArg(index);
    if (!std::holds_alternative<std::int64_t>(a)) FormatError(format);
    return std::get<std::int64_t>(a);
  };
  constexpr int kMaxWidth = 4096;  // keeps a bogus width from asking for gigabytes
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) FormatError(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // %[index:][-][width][.precision]type
    auto readNumber = [&](int& value) -> bool {
      if (i < format.size() && format[i] == '*') {
        // A '*' uses up an argument ahead of the value itself: "%*d" with 5 and 42 gives 42 padded
        // to five characters.
        const std::int64_t v = takeInt(next++);
        value = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(v, -kMaxWidth), kMaxWidth));
        ++i;
        return true;
      }
      bool any = false;
      value = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // Capping at every digit, not just at the end, keeps a long run of digits from overflowing
        // int.
        value = std::min(value * 10 + (format[i] - '0'), kMaxWidth);
        ++i;
        any = true;
      }
      return any;
    };
    // An argument index is digits followed by ':'.
    std::size_t k = i;
    std::size_t index = 0;
    while (k < format.size() && format[k] >= '0' && format[k] <= '9') index = std::min<std::size_t>(index * 10 + static_cast<std::size_t>(format[k++] - '0'), 1u << 20);
    // Without the ':' the digits are a width, so i has not moved and readNumber reads them again.
    if (k > i && k < format.size() && format[k] == ':') {
      // The index also moves the sequence: after "%1:s" a plain "%s" takes argument 2.
      next = index;
      i = k + 1;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1;
    if (!readNumber(width)) width = -1;
    if (width < 0 && width != -1) {
      left = true;
      width = -width;
    }
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A '.' without digits means precision 0. A negative precision, possible only through '*',
      // counts as not given.
      if (!readNumber(precision)) precision = 0;
      if (precision < 0) precision = -1;
    }
    if (i >= format.size()) FormatError(format);
    const char type = static_cast<char>(ToLowerAscii(format[i]));
    // Taken after width and precision, so "%*.*f" expects width, precision and value in that
    // order.
    const TFormatArg& arg = takeArg(next++);
    std::string text;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!std::holds_alternative<std::int64_t>(arg)) FormatError(format);
        const std::int64_t v = std::get<std::int64_t>(arg);
        std::uint64_t magnitude;
        bool negative = false;
        if (type == 'd') {
          negative = v < 0;
          // Subtracting as unsigned gives the right magnitude even for the lowest 64-bit value,
          // which cannot be negated as signed.
          magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        } else {
          // A negative value that fits 32 bits is shown as its 32-bit pattern.
          magnitude = v < 0 && v >= std::numeric_limits<std::int32_t>::min()
                          ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))
                          : static_cast<std::uint64_t>(v);
        }
        char digits[32];
        std::snprintf(digits, sizeof digits, type == 'x' ? "%llX" : "%llu", static_cast<unsigned long long>(magnitude));
        std::string body = digits;
        // For integers precision is a minimum digit count. The zeros go in before the sign is
        // added, so "%.4d" of -7 gives "-0007".
        if (precision >= 0 && body.size() < static_cast<std::size_t>(precision))
          body.insert(0, static_cast<std::size_t>(precision) - body.size(), '0');
        text = (negative ? "-" : "") + body;
        break;
      }
      case 'f':
      case 'e':
      case 'g':
      case 'n': {
        // Integers are not converted: an integer argument for a floating-point type is an error.
        if (!std::holds_alternative<double>(arg)) FormatError(format);
        const double v = std::get<double>(arg);
        char conversion[8] = {'%', '.', '*', type == 'n' ? 'f' : type, 0};
        const int prec = precision >= 0 ? precision : (type == 'g' ? 15 : 2);
        char buffer[512];
        const int n = std::snprintf(buffer, sizeof buffer, conversion, prec, v);
        // snprintf returns the full length needed, so text that did not fit is printed again into
        // a string of that size plus one for the terminator, which resize then drops.
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
          std::string big(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
          std::snprintf(big.data(), big.size(), conversion, prec, v);
          big.resize(static_cast<std::size_t>(std::max(n, 0)));
          text = big;
        } else {
          text.assign(buffer, static_cast<std::size_t>(n));
        }
        if (type == 'n') {
          // Thousands separators on the integral part.
          const std::size_t dot = text.find('.');
          std::size_t end = dot == std::string::npos ? text.size() : dot;
          const std::size_t first = text[0] == '-' ? 1 : 0;
          // Works from right to left so that the positions still to come stay valid: "1234567.50"
          // becomes "1234,567.50", then "1,234,567.50". Counting from first avoids a comma
          // straight after a minus sign.
          while (end > first + 3) {
            end -= 3;
            text.insert(end, 1, ',');
          }
        }
        break;
      }
      case 's': {
        if (!std::holds_alternative<std::string>(arg)) FormatError(format);
        text = std::get<std::string>(arg);
        // For strings precision is a maximum length in bytes.
        if (precision >= 0 && text.size() > static_cast<std::size_t>(precision)) text.resize(static_cast<std::size_t>(precision));
        break;
      }
      default:
        FormatError(format);
    }
    out += Pad(std::move(text), width, left);
  }
  return out;
}

}  // namespace win
