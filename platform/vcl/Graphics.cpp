// Colours, brushes, pens, fonts, the graphic base class and the picture.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"

namespace vcl {

TColor ColorToRGB(TColor color) {
  if (color == clNone || color == clDefault) return clBlack;
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0x80000000u) {
    // The classic system scheme, as 0x00BBGGRR.
    static constexpr TColor kSystem[] = {
        0xC8C8C8,  // 0 scroll bar
        0x808000,  // 1 desktop
        0x800000,  // 2 active caption
        0x808080,  // 3 inactive caption
        0xC0C0C0,  // 4 menu
        0xFFFFFF,  // 5 window
        0x000000,  // 6 window frame
        0x000000,  // 7 menu text
        0x000000,  // 8 window text
        0xFFFFFF,  // 9 caption text
        0xC0C0C0,  // 10 active border
        0xC0C0C0,  // 11 inactive border
        0x808080,  // 12 application workspace
        0x800000,  // 13 highlight
        0xFFFFFF,  // 14 highlight text
        0xC0C0C0,  // 15 button face
        0x808080,  // 16 button shadow
        0x808080,  // 17 grey text
        0x000000,  // 18 button text
        0xC0C0C0,  // 19 inactive caption text
        0xFFFFFF,  // 20 button highlight
        0x000000,  // 21 3-D dark shadow
        0xC0C0C0,  // 22 3-D light
        0x000000,  // 23 tooltip text
        0xE1FFFF,  // 24 tooltip background
    };
    const unsigned index = static_cast<std::uint32_t>(color) & 0xFFu;
    if (index < sizeof(kSystem) / sizeof(kSystem[0])) return kSystem[index];
    return clBlack;
  }
  return color & 0xFFFFFF;
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

void TBrush::SetColor(TColor c) {
  if (c == FColor) return;
  FColor = c;
  Changed();
}

void TBrush::SetStyle(TBrushStyle s) {
  if (s == FStyle) return;
  FStyle = s;
  Changed();
}

void TBrush::Assign(const TPersistent* source) {
  if (auto* b = dynamic_cast<const TBrush*>(source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TPen::SetColor(TColor c) {
  if (c == FColor) return;
  FColor = c;
  Changed();
}

void TPen::SetWidth(int w) {
  if (w < 1) w = 1;
  if (w == FWidth) return;
  FWidth = w;
  Changed();
}

void TPen::SetStyle(TPenStyle s) {
  if (s == FStyle) return;
  FStyle = s;
  Changed();
}

void TPen::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TPen*>(source)) {
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

namespace {
// a * b / c rounded half away from zero, as the system's MulDiv.
// a * b / c rounded, or -1 when the result passes the range of int (as the
// system's MulDiv answers).
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  const long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
  return q < INT_MIN || q > INT_MAX ? -1 : static_cast<int>(q);
}
constexpr int kPixelsPerInch = 96;
}  // namespace

void TFont::SetName(const std::string& name) {
  if (name == FName) return;
  FName = name;
  Changed();
}

void TFont::SetHeight(int h) {
  if (h == FHeight) return;
  FHeight = h;
  Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, kPixelsPerInch); }

void TFont::SetSize(int points) {
  // Negated wide: the height of the most negative size is the largest int.
  const long long height = -static_cast<long long>(MulDiv(points, kPixelsPerInch, 72));
  SetHeight(static_cast<int>(std::min<long long>(height, INT_MAX)));
}

void TFont::SetColor(TColor c) {
  if (c == FColor) return;
  FColor = c;
  Changed();
}

void TFont::SetCharset(TFontCharset c) {
  if (c == FCharset) return;
  FCharset = c;
  Changed();
}

void TFont::SetStyle(TFontStyles s) {
  if (s == FStyle) return;
  FStyle = s;
  Changed();
}

void TFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TFont*>(source)) {
    FName = f->FName;
    FHeight = f->FHeight;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FStyle = f->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

// ---- TGraphic ----

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

std::string TGraphic::ReadGraphicFile(const std::string& fileName) {
  // Read whole into room of the file's size, made once.
  const win::HANDLE file = win::CreateFileA(fileName.c_str(), win::GENERIC_READ, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE,
                                            nullptr, win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) throw EFOpenError(FileOpenErrorMessage(fileName, win::GetLastError()));
  win::DWORD high = 0;
  const win::DWORD size = win::GetFileSize(file, &high);
  std::string data;
  bool ok = high == 0 && size != 0xFFFFFFFFu && size < 0x80000000u;
  if (ok) {
    data.resize(size);
    std::size_t done = 0;
    while (ok && done < data.size()) {
      win::DWORD got = 0;
      ok = win::ReadFile(file, data.data() + done, static_cast<win::DWORD>(data.size() - done), &got, nullptr) != 0;
      if (got == 0) break;
      done += got;
    }
    data.resize(done);
  }
  win::CloseHandle(file);
  if (!ok) throw EReadError("Stream read error");
  return data;
}

void TGraphic::WriteGraphicFile(const std::string& fileName, const std::string& data) {
  // The file is made anew (an existing one is emptied in place), then
  // written; a failed write leaves what was written.
  const win::HANDLE file = win::CreateFileA(fileName.c_str(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                                            win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) throw EFCreateError(FileCreateErrorMessage(fileName, win::GetLastError()));
  win::DWORD written = 0;
  const bool ok = data.empty() || (win::WriteFile(file, data.data(), static_cast<win::DWORD>(data.size()), &written, nullptr) &&
                                   written == data.size());
  win::CloseHandle(file);
  if (!ok) throw EWriteError("Stream write error");
}

void TGraphic::LoadFromFile(const std::string& fileName) { LoadFromStream(ReadGraphicFile(fileName)); }

void TGraphic::SaveToFile(const std::string& fileName) {
  // The picture is made before the file is touched.
  std::string data;
  SaveToStream(data);
  WriteGraphicFile(fileName, data);
}

// ---- TPicture ----

TPicture::TPicture() = default;

TPicture::~TPicture() {
  if (FGraphic) FGraphic->OnChange = nullptr;
}

void TPicture::Hook() {
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(const TGraphic* value) {
  if (value == FGraphic.get() && value) return;
  std::unique_ptr<TGraphic> copy;
  if (value) {
    copy = value->CreateNew();
    copy->Assign(value);
  }
  TakeGraphic(std::move(copy));
}

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> graphic) {
  if (FGraphic) FGraphic->OnChange = nullptr;
  FGraphic = std::move(graphic);
  Hook();
  Changed();
}

TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
  TakeGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
  const std::string given = rtl::ExtractFileExt(fileName);
  const std::string ext = rtl::LowerCase(given);
  std::unique_ptr<TGraphic> graphic;
  if (ext == ".bmp") {
    graphic = std::make_unique<TBitmap>();
  } else if (ext == ".jpg" || ext == ".jpeg") {
    graphic = std::make_unique<TJPEGImage>();
  } else {
    throw EInvalidGraphic("Unknown picture file extension (" + given + ")");
  }
  graphic->LoadFromFile(fileName);
  TakeGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}

void TPicture::Assign(const TPersistent* source) {
  if (!source) {
    TakeGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<const TPicture*>(source)) {
    if (p != this) SetGraphic(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(g);
    return;
  }
  TPersistent::Assign(source);
}

}  // namespace vcl
