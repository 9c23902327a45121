#pragma once
// Text primitives of the Windows stand-in, which the run-time library builds
// on: ASCII letter case, blanks, and integer text. Only the ASCII letters A-Z
// and a-z ever change case, whatever the process locale, and the string forms
// leave the trail bytes of double-byte characters alone. Nothing here throws.
#include <cstdint>
#include <string>
#include <string_view>

namespace win {

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// A control character or a space.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The ASCII letters of the single-byte characters of s mapped; trail bytes stay
// (they can be ASCII letters, 0x40-0x7E, and mapping them would change the character).
std::string AsciiUpperCase(std::string_view s);
std::string AsciiLowerCase(std::string_view s);

// Byte-wise comparison with ASCII letters folded to upper case: < 0, 0 or > 0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// s without blanks at either end.
std::string TrimBlanks(std::string_view s);

// Parses s as a signed integer of the given bit width (32 or 64): decimal with an
// optional sign, or hexadecimal "$1F", "0x1F", "0X1F"; leading blanks and tabs
// allowed, nothing trailing. Hexadecimal forms take the full unsigned range of
// the width and wrap ("$FFFFFFFF" is -1 at 32 bits). False when s is no such number.
bool ParseInteger(std::string_view s, int bits, std::int64_t& value);

}  // namespace win
