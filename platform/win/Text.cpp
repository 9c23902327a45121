/*
 * Changes and compares ASCII letter case, trims blanks and parses integers without using the
 * process locale. Case mapping steps over double-byte characters as pairs, which makes it depend
 * on the code page behind IsDBCSLeadByte, while comparison works byte by byte. The functions keep
 * no state of their own, and parsing reports failure through its return value.
 */
#include "platform/win/Text.h"

#include <algorithm>
#include <limits>

#include "platform/win/CodePage.h"

namespace win {

namespace {

template <class F>
std::string MapLetters(std::string_view s, F f) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    if (IsDBCSLeadByte(static_cast<BYTE>(out[i])) && i + 1 < out.size()) {
      i += 2;
    } else {
      out[i] = f(out[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string AsciiUpperCase(std::string_view s) { return MapLetters(s, AsciiUpper); }
std::string AsciiLowerCase(std::string_view s) { return MapLetters(s, AsciiLower); }

// The first differing byte decides, compared as unsigned after folding. If there is none, the
// shorter text sorts first.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    const int cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ca != cb) return ca - cb;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The length test comes first because it is cheap and spares the scan for texts that cannot be
  // equal.
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// The second loop stops at begin, so text made up of blanks gives an empty string.
std::string TrimBlanks(std::string_view s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return std::string(s.substr(begin, end - begin));
}

bool ParseInteger(std::string_view s, int bits, std::int64_t& result) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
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
  // A sign or prefix needs at least one digit after it. result stays untouched on this and every
  // other failure.
  if (i >= s.size()) return false;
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
    // Dividing the limit avoids overflow: with limit 4294967295 in hexadecimal, a value of
    // 0x0FFFFFFF still accepts a digit, but 0x10000000 does not.
    if (value > (limit - digit) / base) return false;
    value = value * base + digit;
  }
  if (bits == 32 && hex) value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))));
  std::int64_t signedValue = static_cast<std::int64_t>(value);
  if (negative) signedValue = static_cast<std::int64_t>(0 - value);
  result = signedValue;
  return true;
}

}  // namespace win
