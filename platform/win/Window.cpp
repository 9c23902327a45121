// Window handles with window procedures, synchronous messages, and message
// boxes and beeps routed to the user-interface back-end.
#include "platform/win/Window.h"

#include <atomic>
#include <map>
#include <memory>

#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Internal.h"

namespace win {

using detail::PlatformMutex;
using detail::TLock;

namespace {

struct TWindow {
  WNDPROC Proc = nullptr;
  LONG_PTR UserData = 0;
};

// Live windows: a handle is the address of its object, validated on every use.
std::map<HWND, std::unique_ptr<TWindow>>& Windows() {
  static std::map<HWND, std::unique_ptr<TWindow>> windows;
  return windows;
}

IWindowsUi* gUi = nullptr;
std::atomic<unsigned> gBeeps{0};

TWindow* FindWindowObject(HWND wnd) {
  auto it = Windows().find(wnd);
  return it == Windows().end() ? nullptr : it->second.get();
}

}  // namespace

namespace detail {

void ResetWindowState() { gBeeps = 0; }

}  // namespace detail

HWND CreateWindowHandle(WNDPROC proc, LONG_PTR userData) {
  auto w = std::make_unique<TWindow>();
  w->Proc = proc;
  w->UserData = userData;
  HWND h = reinterpret_cast<HWND>(w.get());
  TLock lock(PlatformMutex());
  Windows()[h] = std::move(w);
  return h;
}

BOOL DestroyWindow(HWND wnd) {
  std::unique_ptr<TWindow> doomed;
  TLock lock(PlatformMutex());
  auto it = Windows().find(wnd);
  if (it == Windows().end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  doomed = std::move(it->second);
  Windows().erase(it);
  return TRUE;
}

BOOL IsWindow(HWND wnd) {
  TLock lock(PlatformMutex());
  return FindWindowObject(wnd) != nullptr ? TRUE : FALSE;
}

LONG_PTR GetWindowUserData(HWND wnd) {
  TLock lock(PlatformMutex());
  const TWindow* w = FindWindowObject(wnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return w->UserData;
}

LRESULT SendMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    TLock lock(PlatformMutex());
    const TWindow* w = FindWindowObject(wnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->Proc;
  }
  // The procedure runs without the lock: it may call back into the platform.
  return proc ? proc(wnd, msg, wParam, lParam) : 0;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  IWindowsUi* ui = GetWindowsUi();
  // A box without a caption is captioned "エラー" by the system.
  if (ui != nullptr) return ui->MessageBox(owner, text ? text : "", caption ? caption : AnsiFromUtf8("エラー"), type);
  switch (type & 0xF) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case 0x2: return IDABORT;  // abort, retry, ignore
    default: return IDCANCEL;
  }
}

BOOL MessageBeep(UINT type) {
  ++gBeeps;
  if (IWindowsUi* ui = GetWindowsUi()) ui->Beep(type);
  return TRUE;
}

IWindowsUi* SetWindowsUi(IWindowsUi* ui) {
  TLock lock(PlatformMutex());
  IWindowsUi* previous = gUi;
  gUi = ui;
  return previous;
}

IWindowsUi* GetWindowsUi() {
  TLock lock(PlatformMutex());
  return gUi;
}

unsigned BeepCount() { return gBeeps; }

}  // namespace win
