// The header data and pixels of a new image: CopyImageHeader's edits on a
// source with recognisable bytes everywhere, and BurnOverlay's byte rule.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/FmExports.h"
#include "platform/vcl/Graphics.h"

namespace quillon {
namespace {

// Setting bit 0x20 keeps every byte nonzero, so a zero found in a record later must have been
// written. The factor 7 makes neighbouring bytes differ, which exposes a copy that is shifted by a
// byte.
std::unique_ptr<TImageRecord> Patterned(std::uint8_t seed) {
  auto r = std::make_unique<TImageRecord>();
  auto* bytes = reinterpret_cast<std::uint8_t*>(r.get());
  for (std::size_t i = 0; i < sizeof(TImageRecord); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed) | 0x20;
  return r;
}

// Takes exactly n bytes, zeros included. The header fields may fill their whole width without a
// closing zero, so reading them as C strings could stop early or run on into the next field.
std::string Bytes(const char* field, std::size_t n) { return std::string(field, n); }

constexpr std::size_t HeaderAt(std::size_t offset) { return offsetof(TImageRecord, WorkHeader) + offset; }

// The byte ranges of the record that CopyImageHeader may write, as offsets
// into the record (ends exclusive).
struct TRange {
  std::size_t First, End;
};
// The ends named after a field rely on the record's field order: GroupNumber and Status themselves
// stay outside, while the last range takes MainHeader and everything behind it.
std::vector<TRange> WrittenRanges() {
  std::vector<TRange> ranges = {
      {offsetof(TImageRecord, Columns2), offsetof(TImageRecord, Columns2) + 8},
      {offsetof(TImageRecord, Columns3), offsetof(TImageRecord, Top3) + 4},
      {offsetof(TImageRecord, CopiedAttributes), offsetof(TImageRecord, GroupNumber)},
      {offsetof(TImageRecord, FilePath), offsetof(TImageRecord, Status)},
      {offsetof(TImageRecord, MainHeader), sizeof(TImageRecord)},
  };
  return ranges;
}

// The first byte outside the ranges in which two blocks differ ("byte 0x..."),
// or empty.
std::string FirstDifference(const void* A, const void* B, std::size_t Size, const std::vector<TRange>& Except) {
  // Both blocks are read as raw bytes, so padding and fields without a name count too. With
  // exclusive ends, a range {0x20, 0x24} excuses the bytes 0x20 to 0x23 and no more.
  const auto* a = static_cast<const std::uint8_t*>(A);
  const auto* b = static_cast<const std::uint8_t*>(B);
  for (std::size_t i = 0; i < Size; ++i) {
    bool excepted = false;
    for (const TRange& r : Except) excepted = excepted || (i >= r.First && i < r.End);
    if (!excepted && a[i] != b[i]) return (std::ostringstream() << "byte 0x" << std::hex << i << " differs").str();
  }
  return "";
}

class CopyImageHeaderTest : public testing::Test {
 protected:
  void SetUp() override {
    FSource = Patterned(3);
    // The seeds 3 and 91 make the records differ at every byte: they are 88 apart, which always
    // flips bit 3, and the 0x20 mask leaves that bit alone. A byte that was not copied therefore
    // cannot pass as copied.
    FDest = Patterned(91);
    FDest->Columns = 40;
    FDest->Rows = 30;
  }
  // Clears the field before copying, so a short text ends in zeros: "1" in four bytes becomes '1',
  // 0, 0, 0. The copy length comes from the text, which must not be longer than n.
  void SetSourceField(char* field, std::size_t n, const std::string& bytes) {
    std::memset(field, 0, n);
    std::memcpy(field, bytes.data(), bytes.size());
  }
  std::unique_ptr<TImageRecord> FSource, FDest;
};

TEST_F(CopyImageHeaderTest, HeaderVersionAboveTheLimitBecomesIt) {
  struct TCase {
    std::string Version;  // the four bytes of the source (zero-filled)
    std::string Expected;
  };
  // A zero byte needs its own string, because a literal converted to std::string ends at its first
  // zero.
  const std::string z(1, '\0');
  const TCase cases[] = {
      {"0007", "0005"},
      {"0004", "0004"},
      {"0005", "0005"},
      {"", std::string(4, '\0')},                   // a zero first byte: less
      {"1", "0005"},                                // "1" then zeros: greater at the first byte
      {"000", "000" + z},                           // shorter and equal so far: less
      {"\xff" "000", "0005"},                        // byte values compare unsigned
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": \"" << cases[i].Version << "\"");
    SetSourceField(FSource->MainHeader.HeaderVersion, 4, cases[i].Version.substr(0, 4));
    TDlgExportMain::CopyImageHeader(FDest.get(), FSource.get(), 1);
    EXPECT_EQ(Bytes(FDest->WorkHeader.HeaderVersion, 4), cases[i].Expected);
    // The edits must reach both header blocks of the new record, not just the working one.
    EXPECT_EQ(Bytes(FDest->MainHeader.HeaderVersion, 4), cases[i].Expected);
  }
}

TEST_F(CopyImageHeaderTest, KindBecomesAnaAndTheEarlierKindIsKept) {
  struct TCase {
    std::string Kind;      // four bytes of the source's ImageKind
    std::string Previous;  // expected PreviousImageKind; empty: the source's own
  };
  const TCase cases[] = {
      {"ABC ", "ABC "},
      {"CT  ", "CT  "},
      {"ANA ", ""},                             // already an analysis image
      {std::string("ANA\0", 4), std::string("ANA\0", 4)},  // the text "ANA" is not "ANA "
      {std::string("CT\0X", 4), std::string("CT\0X", 4)},  // all four bytes, as they are
  };
  // A known earlier kind in the source. For "ANA " it must come through unchanged; for the other
  // kinds the source's ImageKind replaces it.
  SetSourceField(FSource->MainHeader.PreviousImageKind, 4, "OLD!");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    // Each kind is exactly four bytes and may hold a zero in the middle, as in "CT\0X", so it is
    // copied by length and not as text.
    std::memcpy(FSource->MainHeader.ImageKind, cases[i].Kind.data(), 4);
    TDlgExportMain::CopyImageHeader(FDest.get(), FSource.get(), 1);
    const std::string previous = cases[i].Previous.empty() ? "OLD!" : cases[i].Previous;
    EXPECT_EQ(Bytes(FDest->WorkHeader.PreviousImageKind, 4), previous);
    // "ANA ", "C", zero: the six bytes from ImageKind on.
    EXPECT_EQ(Bytes(FDest->WorkHeader.ImageKind, 6), std::string("ANA C\0", 6));
  }
}

// A minus sign comes on top of the twelve padded digits: -1 gives "-000000000001", thirteen
// characters, and the field keeps the first twelve, losing the final 1. The lowest 32-bit number
// loses its last digit, 8, in the same way.
TEST_F(CopyImageHeaderTest, ImageNumberIsTwelveDigitsAndAZeroByteNeverBeyond) {
  struct TCase {
    std::int32_t Number;
    std::string Field;  // the 12 bytes of ImageNumber
  };
  const TCase cases[] = {
      {1, "000000000001"},
      {123, "000000000123"},
      {0, "000000000000"},
      {2147483647, "002147483647"},
      {-1, "-00000000000"},  // thirteen characters: cut at the field
      {-2147483647 - 1, "-00214748364"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Number);
    TDlgExportMain::CopyImageHeader(FDest.get(), FSource.get(), cases[i].Number);
    EXPECT_EQ(Bytes(FDest->WorkHeader.ImageNumber, 12), cases[i].Field);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(FDest.get());
    // ImageNumber starts at 0x26a and holds twelve bytes, up to 0x275, so its zero byte lands at
    // 0x276. The source's byte at 0x277 is nonzero by the fill pattern, so a zero written one byte
    // too far would be noticed.
    EXPECT_EQ(bytes[HeaderAt(0x276)], 0);
    // The byte after the zero byte is the source's (copied with the header), never written.
    EXPECT_EQ(bytes[HeaderAt(0x277)], reinterpret_cast<const std::uint8_t*>(&FSource->MainHeader)[0x277]);
  }
}

TEST_F(CopyImageHeaderTest, WritesOnlyItsFieldsAndASecondCallChangesNothing) {
  // A definite kind other than "ANA ", so that this call also rewrites PreviousImageKind.
  SetSourceField(FSource->MainHeader.ImageKind, 4, "CT  ");
  const auto sourceBefore = std::make_unique<TImageRecord>(*FSource);
  const auto destBefore = std::make_unique<TImageRecord>(*FDest);
  TDlgExportMain::CopyImageHeader(FDest.get(), FSource.get(), 7);

  EXPECT_EQ(0, std::memcmp(FSource.get(), sourceBefore.get(), sizeof(TImageRecord))) << "the source is only read";
  EXPECT_EQ(FirstDifference(FDest.get(), destBefore.get(), sizeof(TImageRecord), WrittenRanges()), "")
      << "of the new record";
  const TImageRecord& d = *FDest;
  EXPECT_EQ(0, std::memcmp(&d.MainHeader, &d.WorkHeader, sizeof(THeaderBlock)));
  EXPECT_EQ(0, std::memcmp(d.CopiedAttributes, FSource->CopiedAttributes, sizeof d.CopiedAttributes));
  // The source holds nonzero bytes in these fields, so the zeros prove that they were cleared
  // after the header was copied.
  EXPECT_EQ(Bytes(d.WorkHeader.SeriesNumber, 12), std::string(12, '\0'));
  EXPECT_EQ(Bytes(d.WorkHeader.ClearedText1, 64), std::string(64, '\0'));
  EXPECT_EQ(Bytes(d.WorkHeader.ClearedText2, 64), std::string(64, '\0'));
  EXPECT_EQ(Bytes(d.FilePath, 128), std::string(128, '\0'));
  // Every other byte of the header is the source's main header.
  const TRange edited[] = {{0x20, 0x24}, {0x38, 0x3e}, {0x252, 0x25e}, {0x26a, 0x277}, {0x308, 0x30c}, {0x95a, 0x9da}};
  // The excused lengths match the edits: 6 bytes from ImageKind on, 12 of the series number, 13 of
  // the image number with its zero byte, 128 for the two cleared texts, and 4 each for the version
  // and the earlier kind.
  EXPECT_EQ(FirstDifference(&d.WorkHeader, &FSource->MainHeader, sizeof(THeaderBlock), {std::begin(edited), std::end(edited)}),
            "")
      << "of the header and the source's main header";
  // An OR is zero only if each operand is zero, so one comparison covers all three fields.
  EXPECT_EQ(d.ClearedByte1 | d.ClearedByte2 | d.Exportable, 0);
  EXPECT_EQ(d.OutputKind, FSource->OutputKind);
  EXPECT_EQ(d.OneValue1, 1);
  EXPECT_EQ(d.OneValue2, 1);
  EXPECT_EQ(d.ClearedValue1 | d.ClearedValue2, 0);
  // GroupNumber and Status lie directly behind two of the written ranges, so a copy or clearing
  // that runs too long would hit them first.
  EXPECT_EQ(d.GroupNumber, destBefore->GroupNumber);
  EXPECT_EQ(d.Status, destBefore->Status);
  // 40 and 30 are the new record's own Columns and Rows from SetUp; the source's sizes must not
  // get in here.
  EXPECT_EQ(d.Columns2, 40);
  EXPECT_EQ(d.Rows2, 30);
  EXPECT_EQ(d.Columns3, 40);
  EXPECT_EQ(d.Rows3, 30);
  EXPECT_EQ(d.Left3 | d.Top3, 0);

  const auto once = std::make_unique<TImageRecord>(*FDest);
  TDlgExportMain::CopyImageHeader(FDest.get(), FSource.get(), 7);
  EXPECT_EQ(0, std::memcmp(FDest.get(), once.get(), sizeof(TImageRecord))) << "a second call changed the record";
}

// ---------------------------------------------------------------------------

std::unique_ptr<vcl::TBitmap> Bitmap24(int width, int height, win::BYTE fill) {
  auto b = std::make_unique<vcl::TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(width, height);
  // Filled row by row through ScanLine, because bitmap rows are padded to a multiple of four
  // bytes: ten pixels use 30 bytes of a 32-byte row.
  for (int y = 0; y < height; ++y) std::memset(b->ScanLine(y), fill, static_cast<std::size_t>(width) * 3);
  return b;
}

// Differs from both values that BurnOverlay writes, -4096 and 4095, so an untouched pixel can be
// told apart.
constexpr std::int16_t Raw = 1234;

// Three zero bytes give -4096, three ones leave the value alone, and every other mix in the table
// gives 4095, even if a single byte is off by one.
TEST(BurnOverlay, OnlyExactBytesCount) {
  struct TCase {
    win::BYTE B, G, R;
    std::int16_t Expected;
  };
  const TCase cases[] = {
      {0, 0, 0, -4096}, {1, 1, 1, Raw},   {255, 255, 255, 4095}, {1, 1, 0, 4095}, {0, 0, 1, 4095},
      {1, 1, 2, 4095},  {2, 1, 1, 4095},  {1, 0, 1, 4095},       {0, 1, 1, 4095}, {1, 0, 0, 4095},
  };
  const int n = static_cast<int>(std::size(cases));
  // Two rows of an odd width: each row starts at its own scan line and its own values.
  auto bitmap = Bitmap24(n, 2, 1);
  for (int y = 0; y < 2; ++y) {
    win::BYTE* line = bitmap->ScanLine(y);
    // The second row is shifted by one case: its first pixel is (1,1,1) and keeps its value, while
    // the one above it is black and becomes -4096. Reading the first scan line twice would fail.
    for (int x = 0; x < n; ++x) {
      const TCase& c = cases[(x + y) % n];
      line[3 * x] = c.B;
      line[3 * x + 1] = c.G;
      line[3 * x + 2] = c.R;
    }
  }
  std::vector<std::int16_t> pixels(static_cast<std::size_t>(2 * n), Raw);
  BurnOverlay(pixels.data(), bitmap.get(), n, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < n; ++x) {
      const TCase& c = cases[(x + y) % n];
      EXPECT_EQ(pixels[static_cast<std::size_t>(y * n + x)], c.Expected)
          << "row " << y << " pixel (" << int(c.B) << "," << int(c.G) << "," << int(c.R) << ")";
    }
}

// The burned part is the overlap of bitmap and record, and is empty for a size of zero or below or
// for a bitmap that is not 24-bit.
TEST(BurnOverlay, WritesNothingOutsideWhatTheBitmapAndTheSizesCover) {
  struct TCase {
    const char* What;
    int BitmapWidth, BitmapHeight;
    vcl::TPixelFormat Format;
    std::int32_t Columns, Rows;
    int BurnedColumns, BurnedRows;  // the part that becomes -4096 (the bitmap is black)
  };
  const TCase cases[] = {
      {"rows 0", 4, 3, vcl::pf24bit, 4, 0, 0, 0},
      {"columns 0", 4, 3, vcl::pf24bit, 0, 3, 0, 0},
      {"negative rows", 4, 3, vcl::pf24bit, 4, -1, 0, 0},
      {"negative columns", 4, 3, vcl::pf24bit, -4, 3, 0, 0},
      {"the whole record", 4, 3, vcl::pf24bit, 4, 3, 4, 3},
      {"a bitmap narrower and lower than the record", 2, 2, vcl::pf24bit, 4, 3, 2, 2},
      {"a bitmap wider than the record", 6, 3, vcl::pf24bit, 4, 3, 4, 3},
      {"a 32-bit bitmap", 4, 3, vcl::pf32bit, 4, 3, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(c.Format);
    bitmap.SetSize(c.BitmapWidth, c.BitmapHeight);
    for (int y = 0; y < c.BitmapHeight; ++y)
      std::memset(bitmap.ScanLine(y), 0, static_cast<std::size_t>(bitmap.RowBytes()));
    // A sentinel after the values the sizes name.
    const std::size_t count = c.Columns > 0 && c.Rows > 0 ? static_cast<std::size_t>(c.Columns * c.Rows) : 0;
    // The four extra values catch writes past the end. With a size of zero or below they are the
    // whole buffer.
    std::vector<std::int16_t> pixels(count + 4, Raw);
    BurnOverlay(pixels.data(), &bitmap, c.Columns, c.Rows);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // Avoids a division by zero for no columns, and a negative count that would turn into a huge
      // unsigned one.
      const int x = c.Columns > 0 ? static_cast<int>(i % static_cast<std::size_t>(c.Columns)) : 0;
      const int y = c.Columns > 0 ? static_cast<int>(i / static_cast<std::size_t>(c.Columns)) : 0;
      // Values are laid out by the record's columns, not the bitmap's width: a 2 by 2 bitmap on a
      // record of 4 by 3 burns the values 0, 1, 4 and 5.
      const bool burned = i < count && x < c.BurnedColumns && y < c.BurnedRows;
      EXPECT_EQ(pixels[i], burned ? -4096 : Raw) << "value " << i;
    }
  }
  BurnOverlay(nullptr, Bitmap24(2, 2, 0).get(), 2, 2);  // no buffer, no bitmap: nothing to do
  std::int16_t one = Raw;
  BurnOverlay(&one, nullptr, 1, 1);
  EXPECT_EQ(one, Raw);
}

}  // namespace
}  // namespace quillon
