#pragma once
// Basic Windows types of the 32-bit API, as the plug-in and the hosts see them.
#include <cstdint>

#define WINAPI __attribute__((stdcall))

namespace win {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using UINT_PTR = std::uint32_t;
using LONG_PTR = std::int32_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using ULONG_PTR = std::uint32_t;
using WCHAR = char16_t;  // a UTF-16 code unit

struct HWND__;
using HWND = HWND__*;
using HANDLE = void*;
using HGLOBAL = HANDLE;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr DWORD MAX_PATH = 260;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);

static_assert(sizeof(void*) == 4, "Quillon is built for i386: the host interface fixes 32-bit pointers");

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

}  // namespace win
