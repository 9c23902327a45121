#pragma once
// What the device-context and bitmap handles stand for. Shared by the canvas
// and the device-independent-bitmap calls only.
#include <memory>

#include "platform/vcl/Gdi.h"
#include "platform/vcl/Graphics.h"

namespace win {

struct HBITMAP__ {
  std::unique_ptr<vcl::TBitmap> Bitmap;
  HDC__* SelectedInto = nullptr;
  bool Stock = false;
};

struct HDC__ {
  vcl::TCanvas* Canvas = nullptr;  // a canvas's own context, else a memory context
  HBITMAP__* Selected = nullptr;   // memory contexts: the selected bitmap
  // The bitmap that drawing through this context reaches.
  vcl::TBitmap* Target() const {
    if (Canvas) return Canvas->Bitmap();
    return Selected ? Selected->Bitmap.get() : nullptr;
  }
};

// The handle table: a handle is valid, as what it was registered as, while it
// is registered.
enum class TGdiKind { DeviceContext, Bitmap };
void GdiRegister(const void* object, TGdiKind kind);
void GdiUnregister(const void* object);
bool GdiIsLive(const void* object, TGdiKind kind);

}  // namespace win

namespace vcl {

struct TCanvasDC {
  win::HDC__ Dc;
};

}  // namespace vcl
