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
// UTF-8 -> UTF-16; a byte that is no part of a valid sequence becomes '?'.
std::u16string Utf16FromUtf8(std::string_view utf8);

// UTF-16 -> the code page (0 CP_ACP: the current one; 932 or 65001), as the
// system's call: wideLength -1 converts up to and with the terminating zero;
// outSize 0 answers the bytes needed; else the bytes written, or 0 with
// ERROR_INSUFFICIENT_BUFFER when they do not fit. Flags, defaultChar and
// usedDefault are not used: a character that cannot be converted becomes '?'.
constexpr UINT CP_ACP = 0;
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength, char* out, int outSize,
                        const char* defaultChar, BOOL* usedDefault);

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
