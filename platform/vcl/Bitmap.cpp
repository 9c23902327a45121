// TBitmap: pixels in memory, pixel-format conversion and BMP files.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"

namespace vcl {

namespace {

using win::BYTE;
using win::RGBQUAD;

int BytesOf(TPixelFormat f) {
  switch (f) {
    case pf8bit: return 1;
    case pf32bit: return 4;
    case pfDevice:
    case pf24bit: return 3;
    default:
      throw EInvalidGraphicOperation("Unsupported pixel format");
  }
}

// Pixels larger than this are refused as the system refuses bitmap memory.
constexpr long long kMaxPixelBytes = 1LL << 30;

std::vector<BYTE> AllocatePixels(int width, int height, int bpp) {
  const long long bytes = static_cast<long long>(width) * height * bpp;
  if (bytes > kMaxPixelBytes) throw EOutOfResources("Not enough storage is available to process this command");
  try {
    return std::vector<BYTE>(static_cast<std::size_t>(bytes));
  } catch (const std::bad_alloc&) {
    throw EOutOfResources("Not enough storage is available to process this command");
  }
}

// The 3-3-2 colour cube: red in the top three bits, green in the next three,
// blue in the lowest two.
std::vector<RGBQUAD> CubePalette() {
  std::vector<RGBQUAD> p(256);
  for (int i = 0; i < 256; ++i) {
    const int r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
    p[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<BYTE>(b * 255 / 3), static_cast<BYTE>(g * 255 / 7),
                                             static_cast<BYTE>(r * 255 / 7), 0};
  }
  return p;
}

BYTE CubeIndex(int r, int g, int b) {
  const int ri = (r * 7 + 127) / 255, gi = (g * 7 + 127) / 255, bi = (b * 3 + 127) / 255;
  return static_cast<BYTE>((ri << 5) | (gi << 2) | bi);
}

TColor QuadColor(const RGBQUAD& q) {
  return static_cast<TColor>(q.rgbRed | (q.rgbGreen << 8) | (q.rgbBlue << 16));
}

std::uint32_t Le32(const std::string& d, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<BYTE>(d[at])) | (static_cast<std::uint32_t>(static_cast<BYTE>(d[at + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<BYTE>(d[at + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<BYTE>(d[at + 3])) << 24);
}
std::uint16_t Le16(const std::string& d, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<BYTE>(d[at]) | (static_cast<BYTE>(d[at + 1]) << 8));
}
void Put32(std::string& d, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& d, std::uint16_t v) {
  d.push_back(static_cast<char>(v & 0xFF));
  d.push_back(static_cast<char>(v >> 8));
}

BYTE NearestIn(const std::vector<RGBQUAD>& palette, TColor rgb) {
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i].rgbRed - r, dg = palette[i].rgbGreen - g, db = palette[i].rgbBlue - b;
    const long d = static_cast<long>(dr) * dr + static_cast<long>(dg) * dg + static_cast<long>(db) * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return static_cast<BYTE>(best);
}

[[noreturn]] void BadBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return FCanvas.get();
}

win::BYTE* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  return FPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(RowBytes());
}

const win::BYTE* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  return FPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(RowBytes());
}

TColor TBitmap::PixelColor(int x, int y) const {
  const BYTE* p = ScanLine(y) + static_cast<std::size_t>(x) * FBytesPerPixel;
  if (FBytesPerPixel == 1) {
    if (*p >= FPalette.size()) return clBlack;
    return QuadColor(FPalette[*p]);
  }
  return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
}

win::BYTE TBitmap::NearestIndex(TColor rgb) const { return NearestIn(FPalette, rgb); }

void TBitmap::SetPalette(const std::vector<win::RGBQUAD>& palette) {
  if (palette.size() > 256) throw EInvalidGraphicOperation("A palette holds at most 256 colours");
  FPalette = palette;
  Changed();
}

void TBitmap::Reshape(int width, int height, TPixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int newBpp = BytesOf(format);

  // Convert the pixels at the current size first.
  const std::vector<BYTE>* source = &FPixels;
  std::vector<BYTE> converted;
  std::vector<RGBQUAD> palette = FPalette;
  const bool toIndexed = newBpp == 1 && FBytesPerPixel != 1;
  if (newBpp != FBytesPerPixel) {
    converted = AllocatePixels(FWidth, FHeight, newBpp);
    const std::size_t count = static_cast<std::size_t>(FWidth) * FHeight;
    if (toIndexed) {
      // An exact palette when the picture has few colours, else the colour cube.
      std::unordered_map<std::uint32_t, BYTE> exact;
      bool fits = true;
      palette.clear();
      for (std::size_t i = 0; i < count; ++i) {
        const BYTE* s = FPixels.data() + i * FBytesPerPixel;
        const std::uint32_t key = s[0] | (s[1] << 8) | (s[2] << 16);
        auto it = exact.find(key);
        if (it != exact.end()) {
          converted[i] = it->second;
          continue;
        }
        if (exact.size() == 256) {
          fits = false;
          break;
        }
        const BYTE index = static_cast<BYTE>(exact.size());
        exact.emplace(key, index);
        palette.push_back(RGBQUAD{s[0], s[1], s[2], 0});
        converted[i] = index;
      }
      if (!fits || count == 0) {
        palette = CubePalette();
        for (std::size_t i = 0; i < count; ++i) {
          const BYTE* s = FPixels.data() + i * FBytesPerPixel;
          converted[i] = CubeIndex(s[2], s[1], s[0]);
        }
      }
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        BYTE* d = converted.data() + i * newBpp;
        if (FBytesPerPixel == 1) {
          const BYTE index = FPixels[i];
          const RGBQUAD q = index < palette.size() ? palette[index] : RGBQUAD{0, 0, 0, 0};
          d[0] = q.rgbBlue;
          d[1] = q.rgbGreen;
          d[2] = q.rgbRed;
        } else {
          const BYTE* s = FPixels.data() + i * FBytesPerPixel;
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
        if (newBpp == 4) d[3] = 0;
      }
      palette.clear();
    }
    source = &converted;
  }
  if (newBpp == 1 && palette.empty()) palette = CubePalette();

  // Then the size: what fits is kept, new pixels are white.
  std::vector<BYTE> pixels;
  if (width != FWidth || height != FHeight) {
    pixels = AllocatePixels(width, height, newBpp);
    BYTE white[4] = {255, 255, 255, 0};
    if (newBpp == 1) white[0] = NearestIn(palette, clWhite);
    const int keepW = std::min(width, FWidth), keepH = std::min(height, FHeight);
    for (int y = 0; y < height; ++y) {
      BYTE* d = pixels.data() + static_cast<std::size_t>(y) * width * newBpp;
      int from = 0;
      if (y < keepH) {
        std::memcpy(d, source->data() + static_cast<std::size_t>(y) * FWidth * newBpp,
                    static_cast<std::size_t>(keepW) * newBpp);
        from = keepW;
      }
      for (int x = from; x < width; ++x) std::memcpy(d + static_cast<std::size_t>(x) * newBpp, white, newBpp);
    }
  } else if (source == &converted) {
    pixels = std::move(converted);
  } else {
    pixels = std::move(FPixels);
  }

  FPixels = std::move(pixels);
  FPalette = newBpp == 1 ? std::move(palette) : std::vector<RGBQUAD>{};
  FWidth = width;
  FHeight = height;
  FPixelFormat = format;
  FBytesPerPixel = newBpp;
}

void TBitmap::SetWidth(int width) {
  if (width == FWidth) return;
  Reshape(width, FHeight, FPixelFormat);
  Changed();
}

void TBitmap::SetHeight(int height) {
  if (height == FHeight) return;
  Reshape(FWidth, height, FPixelFormat);
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  if (width == FWidth && height == FHeight) return;
  Reshape(width, height, FPixelFormat);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == FPixelFormat) return;
  Reshape(FWidth, FHeight, format);
  Changed();
}

void TBitmap::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    FPixels.clear();
    FWidth = FHeight = 0;
    if (FBytesPerPixel != 1) FPalette.clear();
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    FPixels = b->FPixels;
    FPalette = b->FPalette;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixelFormat = b->FPixelFormat;
    FBytesPerPixel = b->FBytesPerPixel;
    Changed();
    return;
  }
  if (auto* j = dynamic_cast<const TJPEGImage*>(source)) {
    // Decoding on demand is a cache of the JPEG graphic, not a change of it.
    TBitmap* decoded = const_cast<TJPEGImage*>(j)->Bitmap();
    Assign(decoded);
    return;
  }
  TPersistent::Assign(source);
}

void TBitmap::LoadFromStream(const std::string& data) {
  if (data.size() < 14 + 40 || data[0] != 'B' || data[1] != 'M') BadBitmap();
  const std::uint32_t offBits = Le32(data, 10);
  const std::uint32_t headerSize = Le32(data, 14);
  if (headerSize < 40 || 14ull + headerSize > data.size()) BadBitmap();
  const std::int32_t width = static_cast<std::int32_t>(Le32(data, 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Le32(data, 22));
  const std::uint16_t bitCount = Le16(data, 28);
  const std::uint32_t compression = Le32(data, 30);
  std::uint32_t colours = Le32(data, 46);
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || compression != win::BI_RGB) BadBitmap();
  if (bitCount != 8 && bitCount != 24 && bitCount != 32) BadBitmap();
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  const std::uint64_t rowBytes = win::DibRowBytes(width, bitCount);
  if (offBits > data.size() || rowBytes * static_cast<std::uint64_t>(height) > data.size() - offBits) BadBitmap();

  std::vector<RGBQUAD> palette;
  if (bitCount == 8) {
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t table = 14 + headerSize;
    if (table + 4ull * colours > offBits) BadBitmap();
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::size_t at = table + 4 * i;
      palette.push_back(RGBQUAD{static_cast<BYTE>(data[at]), static_cast<BYTE>(data[at + 1]),
                                static_cast<BYTE>(data[at + 2]), 0});
    }
  }

  TBitmap loaded;
  loaded.Reshape(0, 0, bitCount == 8 ? pf8bit : bitCount == 24 ? pf24bit : pf32bit);
  loaded.FPalette = palette;
  loaded.Reshape(width, height, loaded.FPixelFormat);
  if (bitCount == 8) loaded.FPalette = palette;
  for (int y = 0; y < height; ++y) {
    const std::size_t stored = static_cast<std::size_t>(topDown ? y : height - 1 - y);
    std::memcpy(loaded.ScanLine(y), data.data() + offBits + stored * rowBytes, static_cast<std::size_t>(loaded.RowBytes()));
  }
  FPixels = std::move(loaded.FPixels);
  FPalette = std::move(loaded.FPalette);
  FWidth = width;
  FHeight = height;
  FPixelFormat = loaded.FPixelFormat;
  FBytesPerPixel = loaded.FBytesPerPixel;
  Changed();
}

void TBitmap::SaveToStream(std::string& data) {
  const int bitCount = FBytesPerPixel * 8;
  const std::uint32_t rowBytes = win::DibRowBytes(FWidth, static_cast<win::WORD>(bitCount));
  const std::uint32_t colours = FBytesPerPixel == 1 ? 256 : 0;
  const std::uint32_t offBits = 14 + 40 + 4 * colours;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(FHeight);
  data.reserve(data.size() + offBits + imageBytes);
  data += "BM";
  Put32(data, offBits + imageBytes);
  Put32(data, 0);
  Put32(data, offBits);
  Put32(data, 40);
  Put32(data, static_cast<std::uint32_t>(FWidth));
  Put32(data, static_cast<std::uint32_t>(FHeight));
  Put16(data, 1);
  Put16(data, static_cast<std::uint16_t>(bitCount));
  Put32(data, win::BI_RGB);
  Put32(data, imageBytes);
  Put32(data, 3780);  // 96 pixels per inch
  Put32(data, 3780);
  Put32(data, colours);
  Put32(data, 0);
  for (std::uint32_t i = 0; i < colours; ++i) {
    const RGBQUAD q = i < FPalette.size() ? FPalette[i] : RGBQUAD{0, 0, 0, 0};
    data.push_back(static_cast<char>(q.rgbBlue));
    data.push_back(static_cast<char>(q.rgbGreen));
    data.push_back(static_cast<char>(q.rgbRed));
    data.push_back(0);
  }
  const std::string padding(rowBytes - static_cast<std::uint32_t>(RowBytes()), '\0');
  for (int y = FHeight - 1; y >= 0; --y) {
    data.append(reinterpret_cast<const char*>(ScanLine(y)), static_cast<std::size_t>(RowBytes()));
    data += padding;
  }
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  canvas.CopyRect(rect, Canvas(), Rect(0, 0, FWidth, FHeight));
}

}  // namespace vcl
