#pragma once
// Window handles with host-registered window procedures, synchronous messages,
// message boxes and beeps routed to the user-interface back-end.
#include <string>

#include "platform/win/WinTypes.h"

namespace win {

using WNDPROC = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

// A new window handle whose messages go to proc (may be nullptr: messages
// answer 0). userData is kept with the handle.
HWND CreateWindowHandle(WNDPROC proc, LONG_PTR userData = 0);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
LONG_PTR GetWindowUserData(HWND wnd);
// Sends synchronously: the window procedure has run when the call returns.
// A handle that is no window answers 0 and sets the last error 1400.
LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4;
constexpr UINT MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);  // caption nullptr: "エラー"
BOOL MessageBeep(UINT type);

// What the user-interface back-end supplies: it shows the box modally (or, in
// tests, records it and lets the responder answer) and plays the beep.
class IWindowsUi {
 public:
  virtual ~IWindowsUi() = default;
  virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
  virtual void Beep(UINT type) = 0;
};
// Installs the back-end (nullptr: boxes answer IDOK for MB_OK styles and
// IDCANCEL/IDNO otherwise; beeps are counted only). Returns the previous one.
IWindowsUi* SetWindowsUi(IWindowsUi* ui);
IWindowsUi* GetWindowsUi();
unsigned BeepCount();  // beeps since start (tests)

}  // namespace win
