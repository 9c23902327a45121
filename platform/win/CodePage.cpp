// The ANSI code page, conversions through iconv and the double-byte helpers.
#include "platform/win/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/win/Errors.h"

namespace win {

namespace {

// Holds 932 or 65001 and nothing else, because SetAnsiCodePage, the one writer, checks the value
// first. Being atomic, it can be read on one thread while another sets it.
std::atomic<UINT> gCodePage{CP_SHIFT_JIS};

// Length of the UTF-8 sequence that starts at s[i], or 0 when it is not valid.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, values above 0x10FFFF and surrogates. E0 80 80 decodes to 0, which is
  // below 0x800, and ED A0 80 decodes to 0xD800, so both answer 0.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// UTF-8 with every invalid sequence replaced by '?'.
std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = Utf8SequenceLength(s, i);
    if (len == 0) {
      out += '?';
      // Just one byte is dropped, so a valid character right after a stray byte survives: FF 41
      // becomes "?A".
      ++i;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  return out;
}

// One conversion descriptor per thread and direction, closed with the thread.
class TConverter {
 public:
  TConverter(const char* to, const char* from) : FCd(iconv_open(to, from)) {}
  ~TConverter() {
    if (Valid()) iconv_close(FCd);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;
  bool Valid() const { return FCd != reinterpret_cast<iconv_t>(-1); }

  // Converts s; a character that cannot be converted becomes '?', and the
  // input skips skipLength(i) bytes past it.
  template <class Skip>
  std::string Run(std::string_view s, Skip skipLength) {
    std::string out;
    if (!Valid()) {
      for (char c : s) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
      return out;
    }
    // The descriptor serves later calls on the same thread too, so it goes back to its initial
    // state before new text.
    iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    std::size_t pos = 0;
    char buffer[256];
    // Each round converts from pos until the input ends, the buffer fills or a character fails.
    // iconv moves in and outPtr past what it handled, so that output is kept and pos advanced
    // before the error is looked at.
    while (pos < s.size()) {
      char* in = const_cast<char*>(s.data() + pos);
      std::size_t inLeft = s.size() - pos;
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t rc = iconv(FCd, &in, &inLeft, &outPtr, &outLeft);
      // errno is saved at once because the append below may allocate and change it.
      const int err = errno;
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      pos = static_cast<std::size_t>(in - s.data());
      if (rc != static_cast<std::size_t>(-1)) break;
      if (err == E2BIG) continue;
      out += '?';
      if (err == EINVAL) break;  // a sequence cut short by the end of the text
      // EILSEQ: replace the character and go on after it.
      pos += skipLength(s, pos);
      iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(FCd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
  }

 private:
  iconv_t FCd;
};

// A valid character that the target lacks is skipped whole and yields one '?', while an invalid
// byte is skipped alone.
std::size_t SkipUtf8(std::string_view s, std::size_t i) {
  const std::size_t len = Utf8SequenceLength(s, i);
  return len == 0 ? 1 : len;
}

// Tests the lead ranges itself because IsDBCSLeadByte answers false while the current page is
// 65001, and a caller may ask for 932 explicitly even then.
std::size_t SkipShiftJis(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return lead && i + 1 < s.size() ? 2 : 1;
}

// Next character start after index i.
std::size_t NextChar(std::string_view s, std::size_t i) {
  return IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size() ? i + 2 : i + 1;
}

}  // namespace

void SetAnsiCodePage(UINT codePage) {
  if (codePage != CP_SHIFT_JIS && codePage != CP_UTF8)
    throw std::invalid_argument("unsupported ANSI code page " + std::to_string(codePage));
  gCodePage = codePage;
}

UINT GetACP() { return gCodePage; }

// A code page other than 65001 takes the CP932 path without a check, so callers must pass 932 or
// 65001. With 65001 the text is not just copied: invalid bytes become '?'.
std::string AnsiFromUtf8(std::string_view utf8, UINT codePage) {
  if (codePage == CP_UTF8) return SanitizeUtf8(utf8);
  thread_local TConverter converter("CP932", "UTF-8");
  return converter.Run(utf8, SkipUtf8);
}

std::string Utf8FromAnsi(std::string_view ansi, UINT codePage) {
  if (codePage == CP_UTF8) return SanitizeUtf8(ansi);
  thread_local TConverter converter("UTF-8", "CP932");
  return converter.Run(ansi, SkipShiftJis);
}

std::string AnsiFromUtf8(std::string_view utf8) { return AnsiFromUtf8(utf8, gCodePage); }

namespace {

// UTF-16 -> UTF-8; an unpaired surrogate becomes '?'.
std::string Utf8FromUtf16(std::u16string_view wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    std::uint32_t cp = wide[i];
    // A high surrogate counts only with a low one right after it, and ++i consumes that second
    // unit. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00u);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = '?';
    }
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
      continue;
    }
    if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | (cp >> 6));
    } else {
      if (cp < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (cp >> 12));
      } else {
        utf8 += static_cast<char>(0xF0 | (cp >> 18));
        utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      }
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return utf8;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string wide;
  wide.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t len = Utf8SequenceLength(utf8, i);
    if (len == 0) {
      wide += u'?';
      ++i;
      continue;
    }
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    // Values above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, which splits into 0x3D
    // and 0x200 and gives D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (cp >> 10));
      wide += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      wide += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return wide;
}

std::string AnsiFromWide(std::u16string_view wide) {
  const std::string utf8 = Utf8FromUtf16(wide);
  // Plain ASCII text has the same bytes in both code pages, so it skips the conversion.
  return IsAscii(utf8) ? utf8 : AnsiFromUtf8(utf8);
}

std::u16string WideFromAnsi(std::string_view ansi) {
  // The UTF-8 text is valid here: the conversion replaced what it could not take.
  return Utf16FromUtf8(IsAscii(ansi) ? std::string(ansi) : Utf8FromAnsi(ansi));
}

std::string Utf8FromAnsi(std::string_view ansi) { return Utf8FromAnsi(ansi, gCodePage); }

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const WCHAR* wide, int wideLength, char* out, int outSize,
                        const char* /*defaultChar*/, BOOL* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = FALSE;
  if (codePage == CP_ACP) codePage = gCodePage;
  if (wide == nullptr || wideLength < -1 || outSize < 0 || (outSize > 0 && out == nullptr) ||
      (codePage != CP_SHIFT_JIS && codePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t length = 0;
  if (wideLength == -1) {
    while (wide[length] != 0) ++length;
  } else {
    length = static_cast<std::size_t>(wideLength);
  }
  std::string ansi = AnsiFromUtf8(Utf8FromUtf16(std::u16string_view(wide, length)), codePage);
  // The terminating zero is left out of the conversion and added here, so it counts in the size:
  // "AB" with wideLength -1 answers 3.
  if (wideLength == -1) ansi += '\0';
  // A size query returns before out is touched, which is why out may be null when outSize is 0.
  if (outSize == 0) return static_cast<int>(ansi.size());
  if (ansi.size() > static_cast<std::size_t>(outSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, ansi.data(), ansi.size());
  return static_cast<int>(ansi.size());
}

bool IsDBCSLeadByte(BYTE b) {
  if (gCodePage != CP_SHIFT_JIS) return false;
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t LastDelimiterPos(std::string_view delims, std::string_view s) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t next = NextChar(s, i);
    // A trail byte can have the value of a delimiter: in 0x95 0x5C the second byte looks like a
    // backslash. Stepping by whole characters passes over it, and next == i + 1 limits matches to
    // single-byte characters.
    if (next == i + 1 && delims.find(s[i]) != std::string_view::npos) last = i;
    i = next;
  }
  return last;
}

// Walks from the start because a byte in the lead range can also be a trail byte, so looking back
// from i would not settle it. For 0x95 0x5C and i = 1, pos goes from 0 to 2, misses 1 and the
// answer is false.
bool IsDelimiterAt(std::string_view s, std::size_t i, char c) {
  if (i >= s.size() || s[i] != c) return false;
  std::size_t pos = 0;
  while (pos < i) pos = NextChar(s, pos);
  return pos == i && NextChar(s, pos) == i + 1;
}

bool HasTrailingBackslash(std::string_view s) { return !s.empty() && IsDelimiterAt(s, s.size() - 1, '\\'); }

}  // namespace win
