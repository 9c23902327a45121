// Device contexts, device-independent bitmaps and block transfer over the
// class library's bitmaps.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/vcl/GdiObjects.h"
#include "platform/win/Errors.h"

namespace win {

namespace {

// Every live handle with its kind; the table owns the memory contexts and
// the bitmaps until DeleteDC and DeleteObject.
struct THandleTable {
  // Guards all three maps. It is not recursive, so code that holds it must not call GdiRegister,
  // GdiIsLive or another function here that locks.
  std::mutex Lock;
  // Wider than the two owning maps: objects entered through GdiRegister alone, such as the stock
  // bitmap, are live here but owned elsewhere.
  std::unordered_map<const void*, TGdiKind> Live;
  std::unordered_map<const void*, std::unique_ptr<HDC__>> MemoryContexts;
  std::unordered_map<const void*, std::unique_ptr<HBITMAP__>> Bitmaps;
};

THandleTable& Table() {
  static THandleTable table;
  return table;
}

// The 1 x 1 bitmap that a new memory context holds.
// It lives for the process, as the system's stock objects do.
HBITMAP__* StockBitmap() {
  // The initialiser runs once, on the first call. It uses GdiRegister rather than AdoptBitmap, so
  // the static object never enters an owning map and is neither freed nor counted by
  // GdiObjectsInUse.
  static HBITMAP__* stock = [] {
    static HBITMAP__ object;
    object.Bitmap = std::make_unique<vcl::TBitmap>();
    object.Bitmap->SetPixelFormat(vcl::pf24bit);
    object.Bitmap->SetSize(1, 1);
    object.Stock = true;
    GdiRegister(&object, TGdiKind::Bitmap);
    return &object;
  }();
  return stock;
}

HBITMAP AdoptBitmap(std::unique_ptr<HBITMAP__> bitmap) {
  // The raw pointer is taken before the move empties bitmap; it is both the handle and the key in
  // the maps.
  HBITMAP handle = bitmap.get();
  std::lock_guard<std::mutex> guard(Table().Lock);
  Table().Bitmaps.emplace(handle, std::move(bitmap));
  Table().Live[handle] = TGdiKind::Bitmap;
  return handle;
}

HDC AdoptContext(std::unique_ptr<HDC__> dc) {
  HDC handle = dc.get();
  std::lock_guard<std::mutex> guard(Table().Lock);
  Table().MemoryContexts.emplace(handle, std::move(dc));
  Table().Live[handle] = TGdiKind::DeviceContext;
  return handle;
}

// Takes the object out of the table; it is freed when the result goes.
template <class T>
std::unique_ptr<T> Release(std::unordered_map<const void*, std::unique_ptr<T>>& owned, const void* handle) {
  std::lock_guard<std::mutex> guard(Table().Lock);
  // Handed out to the caller, so the object's destructor runs after the lock is released.
  std::unique_ptr<T> object;
  auto it = owned.find(handle);
  if (it != owned.end()) {
    object = std::move(it->second);
    owned.erase(it);
  }
  Table().Live.erase(handle);
  return object;
}

}  // namespace

void GdiRegister(const void* object, TGdiKind kind) {
  std::lock_guard<std::mutex> guard(Table().Lock);
  Table().Live[object] = kind;
}

void GdiUnregister(const void* object) {
  std::lock_guard<std::mutex> guard(Table().Lock);
  Table().Live.erase(object);
}

// Looks the pointer up without dereferencing it, so callers run this check before they read any
// member of a handle. The kind must match too: a live bitmap is not accepted as a device context.
bool GdiIsLive(const void* object, TGdiKind kind) {
  if (!object) return false;
  std::lock_guard<std::mutex> guard(Table().Lock);
  const auto it = Table().Live.find(object);
  return it != Table().Live.end() && it->second == kind;
}

unsigned GdiObjectsInUse() {
  std::lock_guard<std::mutex> guard(Table().Lock);
  return static_cast<unsigned>(Table().MemoryContexts.size() + Table().Bitmaps.size());
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  // INT32_MIN is refused because its negation below would overflow a LONG.
  if ((dc && !GdiIsLive(dc, TGdiKind::DeviceContext)) || !header || header->biWidth <= 0 || header->biHeight == 0 ||
      header->biHeight == INT32_MIN || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG width = header->biWidth;
  const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  const bool topDown = header->biHeight < 0;
  // Without CBM_INIT, bits and info are ignored and may be null.
  const bool withPixels = (init & CBM_INIT) != 0;
  WORD bitCount = 24;
  if (withPixels) {
    if (!bits || !info || info->bmiHeader.biCompression != BI_RGB ||
        (info->bmiHeader.biBitCount != 8 && info->bmiHeader.biBitCount != 24 && info->bmiHeader.biBitCount != 32) ||
        info->bmiHeader.biClrUsed > 256) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    bitCount = info->bmiHeader.biBitCount;
    // The rows that bits must hold, computed wide: more than any buffer of
    // the process can hold is no bitmap the caller can have.
    if (DibRowBytes(width, bitCount) * static_cast<std::uint64_t>(height) > PTRDIFF_MAX) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }

  std::unique_ptr<HBITMAP__> object;
  // Exceptions end here and become an error code; the half-made object is freed by its unique_ptr.
  try {
    object = std::make_unique<HBITMAP__>();
    object->Bitmap = std::make_unique<vcl::TBitmap>();
    object->Bitmap->SetPixelFormat(vcl::pf24bit);
    object->Bitmap->SetSize(width, height);
  } catch (const std::exception&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (withPixels) {
    const BYTE* data = static_cast<const BYTE*>(bits);
    // Stored rows include padding: 3 pixels at 24 bits are 9 bytes, but the row takes 12.
    const std::size_t rowBytes = static_cast<std::size_t>(DibRowBytes(width, bitCount));
    const DWORD colours = info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : 256;
    for (LONG y = 0; y < height; ++y) {
      // For a bottom-up picture of height 3, output row 0 reads stored row 2, at offset 2 *
      // rowBytes. The cast comes before the multiplication so that the offset is computed in
      // size_t.
      const BYTE* in = data + static_cast<std::size_t>(topDown ? y : height - 1 - y) * rowBytes;
      BYTE* out = object->Bitmap->ScanLine(static_cast<int>(y));
      for (LONG x = 0; x < width; ++x, out += 3) {
        if (bitCount == 8) {
          const BYTE index = in[x];
          // An index past the colour table gives black instead of reading beyond it: with
          // biClrUsed 16, index 20 is black.
          const RGBQUAD q = index < colours ? info->bmiColors[index] : RGBQUAD{0, 0, 0, 0};
          out[0] = q.rgbBlue;
          out[1] = q.rgbGreen;
          out[2] = q.rgbRed;
        } else {
          // The step is 3 or 4 bytes; at 32 bits the fourth byte is skipped.
          const BYTE* p = in + static_cast<std::size_t>(x) * (bitCount / 8);
          out[0] = p[0];
          out[1] = p[1];
          out[2] = p[2];
        }
      }
    }
  }
  return AdoptBitmap(std::move(object));
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc && !GdiIsLive(dc, TGdiKind::DeviceContext)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto memory = std::make_unique<HDC__>();
  memory->Selected = StockBitmap();
  return AdoptContext(std::move(memory));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  // The liveness test must come first, since dc->Canvas may be read only once dc is known to be
  // live.
  if (!GdiIsLive(dc, TGdiKind::DeviceContext) || !GdiIsLive(object, TGdiKind::Bitmap) || dc->Canvas) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* bitmap = static_cast<HBITMAP__*>(object);
  // A bitmap other than the stock one can be in one context at a time; selecting it again into the
  // same context is allowed.
  if (bitmap->SelectedInto && bitmap->SelectedInto != dc && !bitmap->Stock) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP__* previous = dc->Selected;
  // Cleared before the new link is set, so reselecting the current bitmap still ends with
  // SelectedInto pointing to dc.
  if (previous && !previous->Stock) previous->SelectedInto = nullptr;
  dc->Selected = bitmap;
  if (!bitmap->Stock) bitmap->SelectedInto = dc;
  return previous;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  if (!GdiIsLive(dest, TGdiKind::DeviceContext) || !GdiIsLive(src, TGdiKind::DeviceContext) || rop != SRCCOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  vcl::TBitmap* to = dest->Target();
  vcl::TBitmap* from = src->Target();
  if (!to || !from) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // An empty or negative size succeeds and draws nothing.
  if (width <= 0 || height <= 0) return TRUE;
  // Drawing through the destination's canvas keeps its change notification.
  to->Canvas()->CopyRect(vcl::Bounds(x, y, width, height), from->Canvas(), vcl::Bounds(srcX, srcY, width, height));
  return TRUE;
}

BOOL DeleteDC(HDC dc) {
  if (!GdiIsLive(dc, TGdiKind::DeviceContext) || dc->Canvas) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Unlinks the bitmap, which outlives the context; otherwise SelectedInto would point to freed
  // memory and DeleteObject would keep refusing the bitmap.
  if (dc->Selected && !dc->Selected->Stock) dc->Selected->SelectedInto = nullptr;
  Release(Table().MemoryContexts, dc);
  return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!GdiIsLive(object, TGdiKind::Bitmap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* bitmap = static_cast<HBITMAP__*>(object);
  if (bitmap->Stock) return TRUE;  // stock objects stay
  // The context holds a plain pointer to its bitmap, so freeing it now would leave that pointer
  // dangling. Select another bitmap or delete the context first.
  if (bitmap->SelectedInto) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Release(Table().Bitmaps, bitmap);
  return TRUE;
}

}  // namespace win
