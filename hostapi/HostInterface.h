#pragma once
// The binary interface between the plug-in and its host: the host records that
// the plug-in reads (and, for new images, writes) in place, the request records
// that the plug-in builds for the host's window messages, and the five
// messages. Header-only, so a host includes it as well.
//
// Every record is packed and laid out byte for byte; the offsets and sizes are
// checked at compile time below. Bytes without a name are left as the host made
// them (host records) or zero (request records).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/vcl/Exceptions.h"
#include "platform/win/WinTypes.h"

namespace vcl {
class TBitmap;
class TCanvas;
}  // namespace vcl

namespace quillon {

// ---------------------------------------------------------------------------
// Window messages sent to the host window (always synchronously).
constexpr win::UINT WM_EXP_CHECK_IMAGE = 0x3401;   // wParam 0 scan / 1 groups; lParam index; non-zero: leave out
constexpr win::UINT WM_EXP_NEW_IMAGE = 0x3403;     // wParam 0 create / 1 delete; lParam TNewImageRequest*
constexpr win::UINT WM_EXP_IMAGE_LIST = 0x1412;    // wParam 2 register / 1 unregister; lParam TImageIndexList*
constexpr win::UINT WM_EXP_RENDER_IMAGE = 0x1590;  // wParam 0; lParam TRenderRequest*; negative: failure
constexpr win::UINT WM_EXP_SAVE_IMAGES = 0x1417;   // wParam 0 DICOM / 1 bitmap; lParam TImageIndexList*

constexpr win::WPARAM NEW_IMAGE_CREATE = 0, NEW_IMAGE_DELETE = 1;
constexpr win::WPARAM IMAGE_LIST_UNREGISTER = 1, IMAGE_LIST_REGISTER = 2;
constexpr win::WPARAM SAVE_AS_DICOM = 0, SAVE_AS_BITMAP = 1;

// Background of the DICOM form of a render request: RGB(1,1,1).
constexpr std::uint32_t RENDER_DICOM_BACK_COLOR = 0x00010101;

// ---------------------------------------------------------------------------
// Text fields are fixed arrays of ANSI characters: their text is the bytes
// before the first zero byte, or the whole field when it has none.
template <std::size_t N>
std::string HostText(const char (&field)[N]) {
  const void* zero = std::memchr(field, 0, N);
  const std::size_t length = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : N;
  return std::string(field, length);
}

// Writes text into a field: at most N bytes, the rest of the field zero.
template <std::size_t N>
void SetHostText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

#pragma pack(push, 1)

// ---------------------------------------------------------------------------
// Header block: the layout of an image's MainHeader and WorkHeader.
struct THeaderBlock {
  std::uint8_t Reserved000[0x04];
  char PatientNumber[16];  // 0x004
  std::uint8_t Reserved014[0x0c];
  char HeaderVersion[4];  // 0x020: four digits
  std::uint8_t Reserved024[0x14];
  char ImageKind[4];  // 0x038
  char KindSuffix[1];  // 0x03c
  std::uint8_t Reserved03d[0x242 - 0x3d];
  char StudyNumber[16];   // 0x242
  char SeriesNumber[12];  // 0x252
  std::uint8_t Reserved25e[0x0c];
  char ImageNumber[12];  // 0x26a
  std::uint8_t Reserved276[0x2be - 0x276];
  std::int16_t WindowLevelA;  // 0x2be
  std::int16_t WindowWidthA;
  std::int16_t WindowLevelB;  // 0x2c2
  std::int16_t WindowWidthB;
  std::int16_t WindowLevelC;  // 0x2c6
  std::int16_t WindowWidthC;
  std::uint8_t Reserved2ca[0x2e6 - 0x2ca];
  std::int16_t MatrixSize1;  // 0x2e6
  std::int16_t MatrixSize2;  // 0x2e8
  std::uint8_t Reserved2ea[0x308 - 0x2ea];
  char PreviousImageKind[4];  // 0x308
  std::uint8_t Reserved30c[0x91a - 0x30c];
  char GroupKey[64];        // 0x91a
  char ClearedText1[64];    // 0x95a
  char ClearedText2[64];    // 0x99a
  std::uint8_t Reserved9da[0x1000 - 0x9da];
};

// The window pair that a header really means: pair C when its level lies in
// -2000 .. 4000 and its width in 1 .. 6000 (both ends included), else pair A
// by the same test. False when neither is in range; each reader then has its
// own fallback.
inline bool WindowPairInRange(std::int16_t Level, std::int16_t Width) {
  return Level >= -2000 && Level <= 4000 && Width >= 1 && Width <= 6000;
}
inline bool ChooseWindowPair(const THeaderBlock& Header, std::int32_t& Level, std::int32_t& Width) {
  if (WindowPairInRange(Header.WindowLevelC, Header.WindowWidthC)) {
    Level = Header.WindowLevelC;
    Width = Header.WindowWidthC;
    return true;
  }
  if (WindowPairInRange(Header.WindowLevelA, Header.WindowWidthA)) {
    Level = Header.WindowLevelA;
    Width = Header.WindowWidthA;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// One image of the host. The plug-in never creates or frees one; it asks the
// host to (WM_EXP_NEW_IMAGE).
struct TImageRecord {
  std::int16_t* Pixels;  // 0x00: Rows x Columns values, top row first
  std::int32_t Columns;  // 0x04
  std::int32_t Rows;     // 0x08
  std::uint8_t Reserved0c[4];
  std::int32_t Columns2;  // 0x10
  std::int32_t Rows2;     // 0x14
  std::uint8_t Reserved18[4];
  std::int32_t Columns3;  // 0x1c
  std::int32_t Rows3;     // 0x20
  std::int32_t Left3;     // 0x24
  std::int32_t Top3;      // 0x28
  vcl::TBitmap* Bitmap;   // 0x2c: 24-bit bitmap of Columns x Rows in a new image
  std::uint8_t Reserved30[0xb4 - 0x30];
  std::uint8_t CopiedAttributes[66628];  // 0xb4: copied unchanged into a new image
  std::uint8_t ClearedByte1;             // 0x104f8
  std::uint8_t ClearedByte2;             // 0x104f9
  std::uint8_t OutputKind;               // 0x104fa: 0 DICOM, 1 bitmap
  std::uint8_t Exportable;               // 0x104fb: 0 ignores the image
  std::int32_t OneValue1;                // 0x104fc
  std::int32_t OneValue2;                // 0x10500
  std::int32_t GroupNumber;              // 0x10504
  std::uint8_t Reserved10508[4];
  char FilePath[128];                  // 0x1050c
  std::int32_t ClearedValue1;          // 0x1058c
  std::int32_t ClearedValue2;          // 0x10590
  std::int32_t Status;                 // 0x10594
  std::uint8_t Reserved10598[0x1060c - 0x10598];
  THeaderBlock MainHeader;  // 0x1060c
  THeaderBlock WorkHeader;  // 0x1160c
};

// ---------------------------------------------------------------------------
// A host list in the class library's list layout. Items are read by index;
// an index outside 0 .. Count-1 raises the class library's list-index error.
struct THostList {
  const void* ClassRef;  // 0x00
  void** FList;          // 0x04: array of item pointers
  std::int32_t FCount;   // 0x08

  std::int32_t Count() const { return FCount; }
  void* Get(std::int32_t Index) const {
    if (Index < 0 || Index >= FCount) throw vcl::EListError::IndexOutOfBounds(Index);
    return FList[Index];
  }
  template <class T>
  T* Item(std::int32_t Index) const { return static_cast<T*>(Get(Index)); }
  // The image list may hold nil items.
  TImageRecord* Image(std::int32_t Index) const { return Item<TImageRecord>(Index); }
};

// Item of THostContext::StudyList.
struct TStudyItem {
  std::uint8_t Reserved00[4];
  std::int32_t SelPosition;  // 0x04: position in the selection's Indices
  std::uint8_t Reserved08[4];
  std::int32_t FirstSeries;  // 0x0c: index in SeriesList
  std::int32_t SeriesCount;  // 0x10
  std::uint8_t Reserved14[0x114 - 0x14];
  char StudyFolder[256];  // 0x114
};

// Item of THostContext::SeriesList.
struct TSeriesItem {
  std::uint8_t Reserved00[4];
  std::int32_t FirstPosition;  // 0x04: position in the selection's Indices
  std::int32_t ImageCount;     // 0x08
};

// The host's context record.
struct THostContext {
  std::uint8_t Reserved0000[0x447];
  std::uint8_t RenderOption;  // 0x447: copied to TRenderRequest at 0x1b
  std::uint8_t Reserved0448[0x53c - 0x448];
  std::uint8_t RenderSettings[512];  // 0x53c: copied to TRenderRequest at 0x40
  std::uint8_t Reserved073c[0x2064 - 0x73c];
  THostList* StudyList;   // 0x2064: items TStudyItem*
  THostList* SeriesList;  // 0x2068: items TSeriesItem*
  std::uint8_t Reserved206c[0x27fc - 0x206c];
  win::HWND AppWindow;  // 0x27fc: 32-bit window handle
};

// The user's selection: Count image indexes in the user's order; negative
// entries are skipped.
struct TSelectionList {
  std::int32_t Count;  // 0x00
  std::uint8_t Reserved04[4];
  std::int32_t* Indices;  // 0x08
};

// ---------------------------------------------------------------------------
// Request of WM_EXP_NEW_IMAGE (create and delete forms).
struct TNewImageRequest {
  std::int32_t MatrixSize;   // 0x00
  std::int32_t Field04;      // 0x04: 24
  std::uint8_t IsDicom;      // 0x08
  std::uint8_t Field09;      // 0x09: 0
  std::uint8_t Field0a;      // 0x0a: 0
  std::uint8_t Field0b;      // 0x0b: 1
  std::int32_t DeleteIndex;  // 0x0c: delete form only
  std::uint8_t Reserved10[0x80 - 0x10];
};

// Request of WM_EXP_RENDER_IMAGE: the picture form (the host draws the whole
// picture) and the DICOM form (annotations only on BackColor, raw pixels into
// RawBuffer). 597 bytes.
struct TRenderRequest {
  std::int32_t SourceIndex;  // 0x00
  std::int32_t Field04;      // 1
  std::int32_t Field08;      // 9
  std::int32_t Field0c;      // 10
  std::int32_t Field10;      // 10
  std::uint8_t Field14;      // 0
  std::uint8_t Field15[6];   // 1 each
  std::uint8_t RenderOption;  // 0x1b
  std::uint8_t Field1c;       // 1
  std::uint8_t Field1d;       // 0
  std::uint8_t Field1e;       // 0
  std::uint8_t Field1f;       // DICOM form 1, else 0
  std::uint8_t Field20;       // DICOM form 1, else 0
  std::uint8_t Field21;       // 0
  std::uint8_t Field22;       // 0
  std::uint8_t Field23;       // 1
  std::uint32_t BackColor;    // 0x24: DICOM form 0x00010101, else 0
  std::uint8_t Reserved28[8];
  std::int16_t* RawBuffer;  // 0x30: DICOM form only
  std::uint8_t Reserved34[8];
  vcl::TCanvas* Canvas;              // 0x3c
  std::uint8_t RenderSettings[512];  // 0x40
  std::uint8_t Reserved240[21];
};

// lParam of WM_EXP_IMAGE_LIST and WM_EXP_SAVE_IMAGES: Count, followed by Count
// int32 image indexes; (Count + 1) x 4 bytes in all. Read the indexes through
// Index(); the record is only ever a view of such a block.
struct TImageIndexList {
  std::int32_t Count;
  const std::int32_t* Indices() const { return reinterpret_cast<const std::int32_t*>(this) + 1; }
  std::int32_t* Indices() { return reinterpret_cast<std::int32_t*>(this) + 1; }
  std::int32_t Index(std::int32_t i) const { return Indices()[i]; }
  static constexpr std::size_t ByteSize(std::int32_t count) {
    return (static_cast<std::size_t>(count < 0 ? 0 : count) + 1) * sizeof(std::int32_t);
  }
};

#pragma pack(pop)

// ---------------------------------------------------------------------------
// The three exported functions as a host resolves them (stdcall).
using TExportProccess = bool(WINAPI*)(win::HWND, void*, void*, void*, void*, void*, void*, const char*, void*, void*,
                                      void*, void*);
using TGetVersionNo = void(WINAPI*)(char*);
using TExportToJpegFile = bool(WINAPI*)(vcl::TCanvas*, vcl::TCanvas*, int, int, int, int);

// ---------------------------------------------------------------------------
// Layout checks.
#define QUILLON_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "::" #field)

static_assert(sizeof(THeaderBlock) == 4096);
QUILLON_AT(THeaderBlock, PatientNumber, 0x04);
static_assert(sizeof(THeaderBlock::PatientNumber) == 16);
QUILLON_AT(THeaderBlock, HeaderVersion, 0x20);
static_assert(sizeof(THeaderBlock::HeaderVersion) == 4);
QUILLON_AT(THeaderBlock, ImageKind, 0x38);
static_assert(sizeof(THeaderBlock::ImageKind) == 4);
QUILLON_AT(THeaderBlock, KindSuffix, 0x3c);
static_assert(sizeof(THeaderBlock::KindSuffix) == 1);
QUILLON_AT(THeaderBlock, StudyNumber, 0x242);
static_assert(sizeof(THeaderBlock::StudyNumber) == 16);
QUILLON_AT(THeaderBlock, SeriesNumber, 0x252);
static_assert(sizeof(THeaderBlock::SeriesNumber) == 12);
QUILLON_AT(THeaderBlock, ImageNumber, 0x26a);
static_assert(sizeof(THeaderBlock::ImageNumber) == 12);
QUILLON_AT(THeaderBlock, WindowLevelA, 0x2be);
QUILLON_AT(THeaderBlock, WindowWidthA, 0x2c0);
QUILLON_AT(THeaderBlock, WindowLevelB, 0x2c2);
QUILLON_AT(THeaderBlock, WindowWidthB, 0x2c4);
QUILLON_AT(THeaderBlock, WindowLevelC, 0x2c6);
QUILLON_AT(THeaderBlock, WindowWidthC, 0x2c8);
QUILLON_AT(THeaderBlock, MatrixSize1, 0x2e6);
QUILLON_AT(THeaderBlock, MatrixSize2, 0x2e8);
QUILLON_AT(THeaderBlock, PreviousImageKind, 0x308);
static_assert(sizeof(THeaderBlock::PreviousImageKind) == 4);
QUILLON_AT(THeaderBlock, GroupKey, 0x91a);
static_assert(sizeof(THeaderBlock::GroupKey) == 64);
QUILLON_AT(THeaderBlock, ClearedText1, 0x95a);
QUILLON_AT(THeaderBlock, ClearedText2, 0x99a);
static_assert(sizeof(THeaderBlock::ClearedText1) == 64 && sizeof(THeaderBlock::ClearedText2) == 64);

QUILLON_AT(TImageRecord, Pixels, 0x00);
QUILLON_AT(TImageRecord, Columns, 0x04);
QUILLON_AT(TImageRecord, Rows, 0x08);
QUILLON_AT(TImageRecord, Columns2, 0x10);
QUILLON_AT(TImageRecord, Rows2, 0x14);
QUILLON_AT(TImageRecord, Columns3, 0x1c);
QUILLON_AT(TImageRecord, Rows3, 0x20);
QUILLON_AT(TImageRecord, Left3, 0x24);
QUILLON_AT(TImageRecord, Top3, 0x28);
QUILLON_AT(TImageRecord, Bitmap, 0x2c);
QUILLON_AT(TImageRecord, CopiedAttributes, 0xb4);
static_assert(sizeof(TImageRecord::CopiedAttributes) == 0x104f8 - 0xb4);
static_assert(sizeof(TImageRecord::CopiedAttributes) == 65536 + 4 + 8 + 16 + 8 + 16 + 4 + 4 + 4 + 1024 + 4);
QUILLON_AT(TImageRecord, ClearedByte1, 0x104f8);
QUILLON_AT(TImageRecord, ClearedByte2, 0x104f9);
QUILLON_AT(TImageRecord, OutputKind, 0x104fa);
QUILLON_AT(TImageRecord, Exportable, 0x104fb);
QUILLON_AT(TImageRecord, OneValue1, 0x104fc);
QUILLON_AT(TImageRecord, OneValue2, 0x10500);
QUILLON_AT(TImageRecord, GroupNumber, 0x10504);
QUILLON_AT(TImageRecord, FilePath, 0x1050c);
static_assert(sizeof(TImageRecord::FilePath) == 128);
QUILLON_AT(TImageRecord, ClearedValue1, 0x1058c);
QUILLON_AT(TImageRecord, ClearedValue2, 0x10590);
QUILLON_AT(TImageRecord, Status, 0x10594);
QUILLON_AT(TImageRecord, MainHeader, 0x1060c);
QUILLON_AT(TImageRecord, WorkHeader, 0x1160c);
static_assert(sizeof(TImageRecord) == 0x1160c + 4096);

QUILLON_AT(THostList, ClassRef, 0x00);
QUILLON_AT(THostList, FList, 0x04);
QUILLON_AT(THostList, FCount, 0x08);
static_assert(sizeof(THostList) == 12);

QUILLON_AT(THostContext, RenderOption, 0x447);
QUILLON_AT(THostContext, RenderSettings, 0x53c);
static_assert(sizeof(THostContext::RenderSettings) == 512);
QUILLON_AT(THostContext, StudyList, 0x2064);
QUILLON_AT(THostContext, SeriesList, 0x2068);
QUILLON_AT(THostContext, AppWindow, 0x27fc);
static_assert(sizeof(THostContext) == 0x2800);

QUILLON_AT(TStudyItem, SelPosition, 0x04);
QUILLON_AT(TStudyItem, FirstSeries, 0x0c);
QUILLON_AT(TStudyItem, SeriesCount, 0x10);
QUILLON_AT(TStudyItem, StudyFolder, 0x114);
static_assert(sizeof(TStudyItem::StudyFolder) == 256);
static_assert(sizeof(TStudyItem) == 0x214);

QUILLON_AT(TSeriesItem, FirstPosition, 0x04);
QUILLON_AT(TSeriesItem, ImageCount, 0x08);
static_assert(sizeof(TSeriesItem) == 0x0c);

QUILLON_AT(TSelectionList, Count, 0x00);
QUILLON_AT(TSelectionList, Indices, 0x08);
static_assert(sizeof(TSelectionList) == 0x0c);

QUILLON_AT(TNewImageRequest, MatrixSize, 0x00);
QUILLON_AT(TNewImageRequest, Field04, 0x04);
QUILLON_AT(TNewImageRequest, IsDicom, 0x08);
QUILLON_AT(TNewImageRequest, Field09, 0x09);
QUILLON_AT(TNewImageRequest, Field0a, 0x0a);
QUILLON_AT(TNewImageRequest, Field0b, 0x0b);
QUILLON_AT(TNewImageRequest, DeleteIndex, 0x0c);
QUILLON_AT(TNewImageRequest, Reserved10, 0x10);
static_assert(sizeof(TNewImageRequest) == 128);

QUILLON_AT(TRenderRequest, SourceIndex, 0x00);
QUILLON_AT(TRenderRequest, Field04, 0x04);
QUILLON_AT(TRenderRequest, Field08, 0x08);
QUILLON_AT(TRenderRequest, Field0c, 0x0c);
QUILLON_AT(TRenderRequest, Field10, 0x10);
QUILLON_AT(TRenderRequest, Field14, 0x14);
QUILLON_AT(TRenderRequest, Field15, 0x15);
static_assert(sizeof(TRenderRequest::Field15) == 6);
QUILLON_AT(TRenderRequest, RenderOption, 0x1b);
QUILLON_AT(TRenderRequest, Field1c, 0x1c);
QUILLON_AT(TRenderRequest, Field1d, 0x1d);
QUILLON_AT(TRenderRequest, Field1e, 0x1e);
QUILLON_AT(TRenderRequest, Field1f, 0x1f);
QUILLON_AT(TRenderRequest, Field20, 0x20);
QUILLON_AT(TRenderRequest, Field21, 0x21);
QUILLON_AT(TRenderRequest, Field22, 0x22);
QUILLON_AT(TRenderRequest, Field23, 0x23);
QUILLON_AT(TRenderRequest, BackColor, 0x24);
QUILLON_AT(TRenderRequest, Reserved28, 0x28);
QUILLON_AT(TRenderRequest, RawBuffer, 0x30);
QUILLON_AT(TRenderRequest, Reserved34, 0x34);
QUILLON_AT(TRenderRequest, Canvas, 0x3c);
QUILLON_AT(TRenderRequest, RenderSettings, 0x40);
static_assert(sizeof(TRenderRequest::RenderSettings) == 512);
QUILLON_AT(TRenderRequest, Reserved240, 0x240);
static_assert(sizeof(TRenderRequest) == 597);

QUILLON_AT(TImageIndexList, Count, 0x00);
static_assert(sizeof(TImageIndexList) == 4);
static_assert(TImageIndexList::ByteSize(3) == 16);

#undef QUILLON_AT

}  // namespace quillon
