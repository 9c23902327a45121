#pragma once
// The ANSI code page of the process and the double-byte-aware text helpers.
// Strings of the plug-in are bytes of the ANSI code page (932 Shift-JIS by
// default, or 65001 UTF-8). Source literals are UTF-8 and are converted once.
#include <string>
#include <string_view>

#include "platform/win/WinTypes.h"

namespace win {

constexpr UINT CP_SHIFT_JIS = 932;
constexpr UINT CP_UTF8 = 65001;

// Selects the ANSI code page (932 or 65001; anything else throws std::invalid_argument).
void SetAnsiCodePage(UINT codePage);
UINT GetACP();

// UTF-8 <-> ANSI code page. A byte or character that cannot be converted becomes '?'.
std::string AnsiFromUtf8(std::string_view utf8);
std::string Utf8FromAnsi(std::string_view ansi);
// The same for a given code page (932 or 65001) rather than the current one.
std::string AnsiFromUtf8(std::string_view utf8, UINT codePage);
std::string Utf8FromAnsi(std::string_view ansi, UINT codePage);

// UTF-16 <-> ANSI code page, as the system converts wide text. An unpaired
// surrogate or a character that the code page lacks becomes '?'.
std::string AnsiFromWide(std::u16string_view wide);
std::u16string WideFromAnsi(std::string_view ansi);

// True when b starts a double-byte character in the current code page
// (0x81-0x9F and 0xE0-0xFC under 932; never under 65001).
bool IsDBCSLeadByte(BYTE b);

// Byte index of the last character of s that is one of delims (each delimiter
// a single-byte character), skipping trail bytes of double-byte characters;
// std::string::npos when there is none.
std::size_t LastDelimiterPos(std::string_view delims, std::string_view s);
// True when the byte at index i of s is the single-byte character c, not a trail byte.
bool IsDelimiterAt(std::string_view s, std::size_t i, char c);
// True when s ends with a backslash that is not the trail byte of a double-byte character.
bool HasTrailingBackslash(std::string_view s);

}  // namespace win
