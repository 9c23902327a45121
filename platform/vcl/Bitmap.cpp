// TBitmap: pixels in memory, pixel-format conversion and BMP files.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/PixelStore.h"

namespace vcl {

namespace {

using win::BYTE;
using win::RGBQUAD;

// A pfDevice bitmap is stored as 24-bit pixels. Reshape and NewPixels call this before they change
// anything, so an unsupported format throws and leaves the bitmap as it was.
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

// Room for width x height pixels, not cleared; nullptr for an empty size.
std::shared_ptr<TPixelStore> AllocatePixels(int width, int height, int bpp) {
  // The first factor is widened so that the product is formed in 64 bits. The limit is inclusive:
  // 16384 x 16384 at 4 bytes is exactly 1 << 30 and passes, one more row throws.
  const long long bytes = static_cast<long long>(width) * height * bpp;
  if (bytes == 0) return nullptr;
  if (bytes > kMaxPixelBytes) throw EOutOfResources("Not enough storage is available to process this command");
  return TPixelStore::Create(static_cast<std::size_t>(bytes));
}

// Ids start at 1 and go up by one for the whole process. Relaxed order is enough, because only the
// uniqueness of the number matters and no other data is published through it.
std::uint64_t NextContentId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// count white pixels from p on.
void FillWhite(BYTE* p, std::size_t count, int bpp, BYTE whiteIndex) {
  // whiteIndex counts only for 8-bit pixels, where white is whichever palette entry comes nearest;
  // the other formats ignore it.
  if (bpp == 3) {
    std::memset(p, 0xFF, count * 3);
  } else if (bpp == 1) {
    std::memset(p, whiteIndex, count);
  } else {
    const std::uint32_t white = 0x00FFFFFFu;  // blue, green, red 255, the fourth byte 0
    for (std::size_t i = 0; i < count; ++i) std::memcpy(p + 4 * i, &white, 4);
  }
}

// The 3-3-2 colour cube: red in the top three bits, green in the next three,
// blue in the lowest two.
std::vector<RGBQUAD> CubePalette() {
  std::vector<RGBQUAD> p(256);
  for (int i = 0; i < 256; ++i) {
    const int r = (i >> 5) & 7, g = (i >> 2) & 7, b = i & 3;
    // Each level is spread over 0 to 255, rounded down: green level 3 of 7 gives 3 * 255 / 7 =
    // 109. Index 224 is pure red, index 255 is white.
    p[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<BYTE>(b * 255 / 3), static_cast<BYTE>(g * 255 / 7),
                                             static_cast<BYTE>(r * 255 / 7), 0};
  }
  return p;
}

// The inverse of CubePalette. Adding 127, half of 255, rounds to the nearest level: green 109
// gives (763 + 127) / 255 = 3, the level it was made from. The shifts must match those in
// CubePalette.
BYTE CubeIndex(int r, int g, int b) {
  const int ri = (r * 7 + 127) / 255, gi = (g * 7 + 127) / 255, bi = (b * 3 + 127) / 255;
  return static_cast<BYTE>((ri << 5) | (gi << 2) | bi);
}

// The byte order turns round here: an RGBQUAD starts with blue, while a TColor has red in its
// lowest byte.
TColor QuadColor(const RGBQUAD& q) {
  return static_cast<TColor>(q.rgbRed | (q.rgbGreen << 8) | (q.rgbBlue << 16));
}

// Reads four bytes, lowest first, without a range check; the caller makes sure that at + 3 lies
// inside d. The cast through BYTE keeps a char of 0x80 or more from being sign-extended into the
// higher bytes.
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

// Smallest squared distance in red, green and blue. On a tie the lower index wins, and an empty
// palette gives 0. The result fits a BYTE because palettes hold at most 256 entries.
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

TBitmap::TBitmap() : FContentId(NextContentId()) {}

TBitmap::~TBitmap() = default;

// Made on first use and owned by the bitmap, so callers must not delete it.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return FCanvas.get();
}

const win::BYTE* TBitmap::Bits() const { return FStore ? FStore->Bytes() : nullptr; }

// Copy on write: Assign lets several bitmaps share one store, so this must run before any pixel is
// written, or the other bitmaps would change too. A sole owner skips the copy. The content gets a
// new id either way.
void TBitmap::Changing() {
  if (FStore && FStore.use_count() > 1) {
    std::shared_ptr<TPixelStore> own = TPixelStore::Create(FStore->Size());
    std::memcpy(own->Bytes(), FStore->Bytes(), FStore->Size());
    FStore = std::move(own);
  }
  FContentId = NextContentId();
}

// Replaces pixels, palette, size and format in one go, so that they always fit together. The store
// must hold width x height pixels of that format, or be null for an empty size. A palette is kept
// only for 8-bit pixels. Changed() is left to the caller.
void TBitmap::Adopt(std::shared_ptr<TPixelStore> store, std::vector<win::RGBQUAD> palette, int width, int height,
                    TPixelFormat format) {
  FStore = std::move(store);
  FBytesPerPixel = BytesOf(format);
  FPalette = FBytesPerPixel == 1 ? std::move(palette) : std::vector<RGBQUAD>{};
  FWidth = width;
  FHeight = height;
  FPixelFormat = format;
  FContentId = NextContentId();
}

// The old picture is dropped and the new pixels are not cleared: the caller must fill every row
// and then call Changed(), as LoadFromStream does. The allocation comes before Adopt, so when it
// throws the old picture stays. Returns nullptr for an empty size.
win::BYTE* TBitmap::NewPixels(int width, int height, TPixelFormat format, std::vector<win::RGBQUAD> palette) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  Adopt(AllocatePixels(width, height, BytesOf(format)), std::move(palette), width, height, format);
  return FStore ? FStore->Bytes() : nullptr;
}

// Row 0 is the top row. Each call gives the bitmap its own store and a new content id, even if
// nothing is written afterwards. Ask for the row again once the bitmap has been assigned to
// another one, since a pointer from before then leads into the shared store.
win::BYTE* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  Changing();
  if (!FStore) return nullptr;
  return FStore->Bytes() + static_cast<std::size_t>(y) * static_cast<std::size_t>(RowBytes());
}

const win::BYTE* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  // Reached when the width is 0 but the height is not: y is in range, yet there are no pixels.
  if (!FStore) return nullptr;
  return FStore->Bytes() + static_cast<std::size_t>(y) * static_cast<std::size_t>(RowBytes());
}

TColor TBitmap::PixelColor(int x, int y) const {
  // ScanLine checks y; x is used as it is and must be from 0 to FWidth - 1. The const overload is
  // the one called here, so reading neither copies a shared store nor changes the content id.
  const BYTE* p = ScanLine(y) + static_cast<std::size_t>(x) * FBytesPerPixel;
  if (FBytesPerPixel == 1) {
    // An index past a short palette reads as black, the same rule as in ConvertPixels and
    // SaveToStream.
    if (*p >= FPalette.size()) return clBlack;
    return QuadColor(FPalette[*p]);
  }
  return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
}

win::BYTE TBitmap::NearestIndex(TColor rgb) const { return NearestIn(FPalette, rgb); }

// The pixel indices are not remapped, so the picture takes on the new colours at once.
void TBitmap::SetPalette(const std::vector<win::RGBQUAD>& palette) {
  if (palette.size() > 256) throw EInvalidGraphicOperation("A palette holds at most 256 colours");
  FPalette = palette;
  FContentId = NextContentId();
  Changed();
}

namespace {

// count pixels of bpp bytes converted to the other format newBpp (3 or 4, or
// 1 with a palette made on the way).
void ConvertPixels(const BYTE* in, int bpp, BYTE* out, int newBpp, std::size_t count, std::vector<RGBQUAD>& palette) {
  // Expects bpp and newBpp to differ. On the way from 8 bits, palette is the input and is emptied
  // at the end; on the way to 8 bits, it is the output.
  if (newBpp == 1) {
    // An exact palette when the picture has few colours, else the colour cube.
    std::unordered_map<std::uint32_t, BYTE> exact;
    // With no pixels the exact way is skipped, so an empty picture gets the colour cube instead of
    // an empty palette.
    bool fits = count > 0;
    palette.clear();
    for (std::size_t i = 0; i < count && fits; ++i) {
      const BYTE* s = in + i * bpp;
      const std::uint32_t key = s[0] | (s[1] << 8) | (s[2] << 16);
      auto it = exact.find(key);
      if (it != exact.end()) {
        out[i] = it->second;
        continue;
      }
      // A 257th colour has no index left. The indices written so far are then all overwritten by
      // the cube loop below.
      if (exact.size() == 256) {
        fits = false;
        break;
      }
      const BYTE index = static_cast<BYTE>(exact.size());
      exact.emplace(key, index);
      // Entries are added in the order the colours first appear, so the entry's position equals
      // the index just stored in exact. The fourth byte of a 32-bit pixel plays no part.
      palette.push_back(RGBQUAD{s[0], s[1], s[2], 0});
      out[i] = index;
    }
    if (!fits) {
      palette = CubePalette();
      for (std::size_t i = 0; i < count; ++i) {
        const BYTE* s = in + i * bpp;
        out[i] = CubeIndex(s[2], s[1], s[0]);
      }
    }
    return;
  }
  if (bpp == 1) {
    // One table of the palette's colours (black past its end), then one loop.
    BYTE table[256][4] = {};
    for (std::size_t i = 0; i < palette.size(); ++i) {
      table[i][0] = palette[i].rgbBlue;
      table[i][1] = palette[i].rgbGreen;
      table[i][2] = palette[i].rgbRed;
    }
    // For 4-byte pixels the fourth byte comes out as 0, because the table starts zeroed and only
    // three bytes of an entry are set.
    for (std::size_t i = 0; i < count; ++i) std::memcpy(out + i * newBpp, table[in[i]], static_cast<std::size_t>(newBpp));
  } else if (newBpp == 4) {
    for (std::size_t i = 0; i < count; ++i) {
      std::memcpy(out + 4 * i, in + 3 * i, 3);
      out[4 * i + 3] = 0;
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) std::memcpy(out + 3 * i, in + 4 * i, 3);
  }
  palette.clear();
}

}  // namespace

// Works on local copies and hands them over through Adopt at the end, so an allocation that throws
// leaves the bitmap untouched.
void TBitmap::Reshape(int width, int height, TPixelFormat format) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int newBpp = BytesOf(format);

  // Convert the pixels at the current size first.
  std::shared_ptr<TPixelStore> pixels = FStore;
  std::vector<RGBQUAD> palette = FPalette;
  // Compares byte counts, not formats: pfDevice to pf24bit converts nothing and keeps the same
  // store, shared or not.
  if (newBpp != FBytesPerPixel) {
    std::shared_ptr<TPixelStore> converted = AllocatePixels(FWidth, FHeight, newBpp);
    const std::size_t count = static_cast<std::size_t>(FWidth) * FHeight;
    ConvertPixels(Bits(), FBytesPerPixel, converted ? converted->Bytes() : nullptr, newBpp, count, palette);
    pixels = std::move(converted);
  }
  // Must come before the search for white below, which would get index 0 from an empty palette.
  if (newBpp == 1 && palette.empty()) palette = CubePalette();

  // Then the size: what fits is kept, new pixels are white.
  if (width != FWidth || height != FHeight) {
    std::shared_ptr<TPixelStore> sized = AllocatePixels(width, height, newBpp);
    if (sized) {
      const BYTE white = newBpp == 1 ? NearestIn(palette, clWhite) : 0;
      // Going from 4 x 3 to 6 x 2 in 24 bits keeps 4 columns and 2 rows: each row copies 12 bytes
      // and whitens 6. Without old pixels keepH is 0 and the whole picture becomes white.
      const int keepW = std::min(width, FWidth), keepH = pixels ? std::min(height, FHeight) : 0;
      const std::size_t row = static_cast<std::size_t>(width) * newBpp;
      const std::size_t oldRow = static_cast<std::size_t>(FWidth) * newBpp;
      BYTE* out = sized->Bytes();
      for (int y = 0; y < keepH; ++y) {
        std::memcpy(out + y * row, pixels->Bytes() + y * oldRow, static_cast<std::size_t>(keepW) * newBpp);
        if (keepW < width) FillWhite(out + y * row + static_cast<std::size_t>(keepW) * newBpp, static_cast<std::size_t>(width - keepW), newBpp, white);
      }
      FillWhite(out + keepH * row, static_cast<std::size_t>(height - keepH) * width, newBpp, white);
    }
    // For an empty size sized is null and the pixels are gone: setting the width to 0 and back
    // gives a white picture.
    pixels = std::move(sized);
  }

  Adopt(std::move(pixels), std::move(palette), width, height, format);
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

// Changes both sizes with one reshape and one notification, where SetWidth followed by SetHeight
// would take two.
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
    FStore.reset();
    FWidth = FHeight = 0;
    // The pixel format survives being emptied, so an 8-bit bitmap keeps its palette for the pixels
    // it gets next.
    if (FBytesPerPixel != 1) FPalette.clear();
    FContentId = NextContentId();
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    // Only the reference is copied; the pixels are duplicated when one of the two bitmaps next
    // calls Changing.
    FStore = b->FStore;
    FPalette = b->FPalette;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixelFormat = b->FPixelFormat;
    FBytesPerPixel = b->FBytesPerPixel;
    // The id is taken over as well, since it stands for the content and not for the object:
    // bitmaps with the same id show the same picture.
    FContentId = b->FContentId;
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
  // The sum is made in 64 bits, as a huge headerSize would wrap round in 32 and pass the test.
  if (headerSize < 40 || 14ull + headerSize > data.size()) BadBitmap();
  const std::int32_t width = static_cast<std::int32_t>(Le32(data, 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(Le32(data, 22));
  const std::uint16_t bitCount = Le16(data, 28);
  const std::uint32_t compression = Le32(data, 30);
  std::uint32_t colours = Le32(data, 46);
  // INT32_MIN is refused because it has no positive counterpart for the negation below.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || compression != win::BI_RGB) BadBitmap();
  if (bitCount != 8 && bitCount != 24 && bitCount != 32) BadBitmap();
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  const std::uint64_t rowBytes = win::DibRowBytes(width, bitCount);
  // offBits is tested first so that the subtraction cannot wrap below zero.
  if (offBits > data.size() || rowBytes * static_cast<std::uint64_t>(height) > data.size() - offBits) BadBitmap();

  std::vector<RGBQUAD> palette;
  if (bitCount == 8) {
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t table = 14 + headerSize;
    // The colour table has to end before the pixels begin; as offBits is within the data, this
    // also bounds the reads in the loop.
    if (table + 4ull * colours > offBits) BadBitmap();
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::size_t at = table + 4 * i;
      palette.push_back(RGBQUAD{static_cast<BYTE>(data[at]), static_cast<BYTE>(data[at + 1]),
                                static_cast<BYTE>(data[at + 2]), 0});
    }
  }

  // Every pixel is read from the file: the new picture is not cleared first.
  // Nothing can fail once it is made.
  BYTE* rows = NewPixels(width, height, bitCount == 8 ? pf8bit : bitCount == 24 ? pf24bit : pf32bit, std::move(palette));
  // Rows in memory are packed, those in the file are padded to a multiple of 4 bytes: 5 pixels of
  // 24 bits take 15 bytes here and 16 there. Hence two strides, and only the packed length is
  // copied.
  const std::size_t row = static_cast<std::size_t>(RowBytes());
  for (int y = 0; y < height; ++y) {
    // A positive height in the file means the bottom row comes first: with height 3, row 0 is read
    // from stored row 2.
    const std::size_t stored = static_cast<std::size_t>(topDown ? y : height - 1 - y);
    std::memcpy(rows + y * row, data.data() + offBits + stored * rowBytes, row);
  }
  Changed();
}

// Appends to data without clearing it; the sizes and offsets in the header count from the start of
// this bitmap, not of the string.
void TBitmap::SaveToStream(std::string& data) {
  const int bitCount = FBytesPerPixel * 8;
  const std::uint32_t rowBytes = win::DibRowBytes(FWidth, static_cast<win::WORD>(bitCount));
  const std::uint32_t colours = FBytesPerPixel == 1 ? 256 : 0;
  // The pixels start at 54 for 24 and 32 bits, and at 54 + 1024 = 1078 for 8 bits.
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
    // The header promises 256 colours, so a shorter palette is filled up with black.
    const RGBQUAD q = i < FPalette.size() ? FPalette[i] : RGBQUAD{0, 0, 0, 0};
    data.push_back(static_cast<char>(q.rgbBlue));
    data.push_back(static_cast<char>(q.rgbGreen));
    data.push_back(static_cast<char>(q.rgbRed));
    data.push_back(0);
  }
  const std::string padding(rowBytes - static_cast<std::uint32_t>(RowBytes()), '\0');
  const BYTE* bits = Bits();
  // The height was written as positive, so the rows must go out from the bottom up.
  for (int y = FHeight - 1; y >= 0; --y) {
    data.append(reinterpret_cast<const char*>(bits + static_cast<std::size_t>(y) * RowBytes()), static_cast<std::size_t>(RowBytes()));
    data += padding;
  }
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
  canvas.CopyRect(rect, Canvas(), Rect(0, 0, FWidth, FHeight));
}

}  // namespace vcl
