// The new image records of the DICOM and bitmap run: the header data that a
// new image takes from its source, and the annotations burned into the 16-bit
// pixels of a DICOM image.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "export/FmExports.h"
#include "platform/vcl/Graphics.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// The first Count bytes of a field against a text, byte value by byte value,
// stopping after a zero byte in either (as StrLComp does): < 0, 0 or > 0.
int CompareField(const char* Field, const std::string& Text, std::size_t Count) {
  for (std::size_t i = 0; i < Count; ++i) {
    const auto a = static_cast<unsigned char>(Field[i]);
    const auto b = static_cast<unsigned char>(i < Text.size() ? Text[i] : '\0');
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
  return 0;
}

// The burned-in values: the two ends of the range -4096 .. 4095.
constexpr std::int16_t BurnBlack = -4096;
constexpr std::int16_t BurnColour = 4095;
// The background of a DICOM rendering, RGB(1,1,1), as blue, green, red bytes.
constexpr std::uint32_t Background = 0x010101;

}  // namespace

void TDlgExportMain::CopyImageHeader(TImageRecord* Dest, const TImageRecord* Source, std::int32_t Number) {
  Dest->WorkHeader = Source->MainHeader;
  std::memcpy(Dest->CopiedAttributes, Source->CopiedAttributes, sizeof Dest->CopiedAttributes);
  Dest->ClearedByte1 = 0;
  Dest->ClearedByte2 = 0;
  Dest->OutputKind = Source->OutputKind;
  Dest->Exportable = 0;
  Dest->OneValue1 = 1;
  Dest->OneValue2 = 1;
  std::memset(Dest->FilePath, 0, sizeof Dest->FilePath);
  Dest->ClearedValue1 = 0;
  Dest->ClearedValue2 = 0;

  THeaderBlock& h = Dest->WorkHeader;
  // A header version above the limit is capped at it (four characters, no zero byte).
  const std::string& limit = LoadResString(SHeaderVersionLimit);
  if (CompareField(h.HeaderVersion, limit, sizeof h.HeaderVersion) > 0)
    std::memcpy(h.HeaderVersion, limit.data(), sizeof h.HeaderVersion);

  // The earlier kind is kept unless the image is already an analysis image.
  const std::string& ana = LoadResString(SImageKindAna);
  if (HostText(h.ImageKind) != ana) std::memcpy(h.PreviousImageKind, h.ImageKind, sizeof h.ImageKind);
  // "ANA ", then "C" on the suffix, then a zero byte: the zero byte after
  // each write falls on the next field, as the header's readers expect.
  std::memcpy(h.ImageKind, ana.data(), sizeof h.ImageKind);
  const std::string& suffix = LoadResString(SImageKindSuffix);
  h.KindSuffix[0] = suffix[0];
  reinterpret_cast<char*>(&h)[offsetof(THeaderBlock, KindSuffix) + 1] = '\0';

  // The image number: twelve digits, then a zero byte on the byte after the
  // field. A text longer than the field (only a negative number gives one)
  // is cut at it, so nothing beyond that zero byte is ever written.
  std::memset(h.ImageNumber, 0, sizeof h.ImageNumber);
  char number[32];
  const int length = std::snprintf(number, sizeof number, LoadResString(SNewImageNumberFormat).c_str(), Number);
  const std::size_t kept = length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), sizeof h.ImageNumber);
  std::memcpy(h.ImageNumber, number, kept);
  reinterpret_cast<char*>(&h)[offsetof(THeaderBlock, ImageNumber) + kept] = '\0';

  std::memset(h.SeriesNumber, 0, sizeof h.SeriesNumber);
  std::memset(h.ClearedText1, 0, sizeof h.ClearedText1);
  std::memset(h.ClearedText2, 0, sizeof h.ClearedText2);

  Dest->MainHeader = Dest->WorkHeader;
  Dest->Columns2 = Dest->Columns;
  Dest->Rows2 = Dest->Rows;
  Dest->Left3 = 0;
  Dest->Top3 = 0;
  Dest->Columns3 = Dest->Columns;
  Dest->Rows3 = Dest->Rows;
}

void BurnOverlay(std::int16_t* Pixels, vcl::TBitmap* Bitmap, std::int32_t Columns, std::int32_t Rows) {
  if (Pixels == nullptr || Bitmap == nullptr || Columns <= 0 || Rows <= 0) return;
  if (Bitmap->PixelFormat() != vcl::pf24bit) return;
  // Only what the bitmap holds is read; values beyond it stay as they are.
  const std::int32_t columns = std::min(Columns, static_cast<std::int32_t>(Bitmap->Width()));
  const std::int32_t rows = std::min(Rows, static_cast<std::int32_t>(Bitmap->Height()));
  for (std::int32_t y = 0; y < rows; ++y) {
    const win::BYTE* p = Bitmap->ScanLine(y);
    std::int16_t* value = Pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(Columns);
    for (std::int32_t x = 0; x < columns; ++x, p += 3, ++value) {
      const std::uint32_t bgr = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
      if (bgr == Background) continue;  // the image itself: its raw value stays
      *value = bgr == 0 ? BurnBlack : BurnColour;
    }
  }
}

}  // namespace quillon
