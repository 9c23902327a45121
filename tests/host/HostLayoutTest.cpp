// The study builder's records, read back through the host list accessors and
// through raw byte offsets of the interface.
#include <gtest/gtest.h>

#include <cstring>

#include "hostapi/HostInterface.h"
#include "host/Phantom.h"
#include "host/Study.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

namespace quillon::host {
namespace {

// Reads the records that the study builder makes in two ways, by the named accessors and by raw
// byte offsets, so that a field that moves in a struct fails a test even if all code still
// compiles. At and TextAt do the raw reads; At copies bytes, so an offset need not be aligned for
// its type. The pointer offsets lie four bytes apart, as in 0x2064 and 0x2068, so they hold for
// 32-bit pointers alone. The remaining tests cover the text helpers, list errors, deletion and the
// head phantom.
template <class T>
T At(const void* base, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(base) + offset, sizeof value);
  return value;
}

// The width bounds the search for the zero byte, because a full field has none and a plain string
// read would run on into the next field.
std::string TextAt(const void* base, std::size_t offset, std::size_t width) {
  const char* p = reinterpret_cast<const char*>(base) + offset;
  return std::string(p, strnlen(p, width));
}

TEST(HostText, ReadsUpToTheFirstZeroOrTheWholeWidth) {
  struct TCase {
    const char* Bytes;
    // The size is given separately because the bytes contain zeros, at which a length taken from
    // the literal would stop.
    std::size_t Size;
    const char* Expected;
  };
  const TCase cases[] = {
      {"\0\0\0\0", 4, ""},
      {"AB\0D", 4, "AB"},
      {"ABCD", 4, "ABCD"},       // no zero byte: the whole field
      {"\0BCD", 4, ""},
      {"P001    ", 8, "P001    "},  // blanks are part of the text
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Expected);
    char field[8];
    std::memset(field, 'X', sizeof field);
    std::memcpy(field, cases[i].Bytes, cases[i].Size);
    // HostText is handed the array itself and no length, so the four-byte cases need an array of
    // exactly four. Passed the eight-byte field, "ABCD" would be followed by the X filler.
    if (cases[i].Size == 4) {
      char four[4];
      std::memcpy(four, field, 4);
      EXPECT_EQ(HostText(four), cases[i].Expected);
    } else {
      EXPECT_EQ(HostText(field), cases[i].Expected);
    }
  }
}

TEST(HostText, SetHostTextTruncatesAndZeroPads) {
  char field[4];
  // The filler shows that the padding is really written: without it, the two zero bytes after "AB"
  // could have been there before.
  std::memset(field, 'X', sizeof field);
  SetHostText(field, "AB");
  EXPECT_EQ(0, std::memcmp(field, "AB\0\0", 4));
  SetHostText(field, "ABCDEF");
  EXPECT_EQ(0, std::memcmp(field, "ABCD", 4));
  EXPECT_EQ(HostText(field), "ABCD");
}

// One patient with 2 studies of 2 series of 2 slices gives 8 images; the nil item in front and 2
// analysis images make 11 list entries, and the first image has index 1. Columns and rows differ,
// so that swapping them shows.
class HostLayout : public testing::Test {
 protected:
  void SetUp() override {
    TStudyOptions options;
    options.Patients = 1;
    options.StudiesPerPatient = 2;
    options.SeriesPerStudy = 2;
    options.SlicesPerSeries = 2;
    options.Columns = 32;
    options.Rows = 24;
    options.LeadingNilItem = true;
    options.AnalysisImages = 2;
    FFirst = BuildCtStudy(FStudy, options);
  }
  THostStudy FStudy;
  std::int32_t FFirst = 0;
};

TEST_F(HostLayout, ListLayoutIsClassRefItemsCount) {
  const THostList* list = FStudy.Images();
  const void* items = At<const void*>(list, 0x04);
  EXPECT_NE(At<const void*>(list, 0x00), nullptr);
  EXPECT_EQ(items, list->FList);
  EXPECT_EQ(At<std::int32_t>(list, 0x08), 1 + 2 * 2 * 2 + 2);
  // The item array itself starts with the nil entry, so code that walks the list has to expect
  // null pointers.
  EXPECT_EQ(At<const void*>(items, 0), nullptr);  // the nil item
  EXPECT_EQ(FFirst, 1);
}

TEST_F(HostLayout, WalkThroughTheAccessors) {
  const THostList* images = FStudy.Images();
  ASSERT_EQ(images->Count(), 11);
  EXPECT_EQ(images->Image(0), nullptr);
  int analysis = 0;
  // Starts at 1 to step over the nil item.
  for (std::int32_t i = 1; i < images->Count(); ++i) {
    SCOPED_TRACE(testing::Message() << "image " << i);
    const TImageRecord* r = images->Image(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(At<std::int32_t>(r, 0x04), 32);
    EXPECT_EQ(At<std::int32_t>(r, 0x08), 24);
    EXPECT_EQ(At<const std::int16_t*>(r, 0x00), r->Pixels);
    auto* bitmap = At<vcl::TBitmap*>(r, 0x2c);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 32);
    EXPECT_EQ(bitmap->Height(), 24);
    EXPECT_EQ(bitmap->PixelFormat(), vcl::pf24bit);
    EXPECT_EQ(At<std::uint8_t>(r, 0x104fb), 1);  // Exportable
    const std::string path = TextAt(r, 0x1050c, 128);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(path.rfind("D:\\Data\\P0001\\S", 0), 0u) << path;
    if (path.ends_with(".bmp") || path.ends_with(".jpg")) ++analysis;
    // Header fields through the raw offsets of both header blocks.
    for (std::size_t header : {std::size_t{0x1060c}, std::size_t{0x1160c}}) {
      EXPECT_EQ(TextAt(r, header + 0x04, 16), "P0001");
      EXPECT_EQ(TextAt(r, header + 0x242, 16).substr(0, 3), "S01");
      EXPECT_FALSE(TextAt(r, header + 0x252, 12).empty());
      EXPECT_FALSE(TextAt(r, header + 0x26a, 12).empty());
      EXPECT_EQ(At<std::int16_t>(r, header + 0x2be), 40);
      EXPECT_EQ(At<std::int16_t>(r, header + 0x2c0), 80);
      EXPECT_EQ(At<std::int16_t>(r, header + 0x2e6), 32);
      EXPECT_EQ(At<std::int16_t>(r, header + 0x2e8), 24);
      EXPECT_EQ(TextAt(r, header + 0x91a, 64), HostText(r->MainHeader.GroupKey));
    }
  }
  EXPECT_EQ(analysis, 2);
}

TEST_F(HostLayout, OutOfRangeIndexRaisesTheListError) {
  const THostList* images = FStudy.Images();
  // With 11 entries these are -1, 11 and 111. The count itself is the first index that is too
  // high. An exception of another type is not caught here and fails the test.
  for (std::int32_t index : {-1, images->Count(), images->Count() + 100}) {
    SCOPED_TRACE(testing::Message() << "index " << index);
    try {
      images->Get(index);
      ADD_FAILURE() << "no error";
    } catch (const vcl::EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST_F(HostLayout, GroupKeysAndNumbersFollowTheSeries) {
  // Images of one series share key and group number; the next series differs.
  const THostList* images = FStudy.Images();
  // With two slices per series, images 1 and 2 are the first series and image 3 opens the second.
  EXPECT_EQ(HostText(images->Image(1)->MainHeader.GroupKey), HostText(images->Image(2)->MainHeader.GroupKey));
  EXPECT_NE(HostText(images->Image(2)->MainHeader.GroupKey), HostText(images->Image(3)->MainHeader.GroupKey));
  EXPECT_EQ(images->Image(1)->GroupNumber, images->Image(2)->GroupNumber);
  EXPECT_NE(images->Image(2)->GroupNumber, images->Image(3)->GroupNumber);
}

TEST_F(HostLayout, ContextListsAndSelectionPointIntoTheStudy) {
  const THostContext* context = FStudy.Context();
  const auto* studies = At<const THostList*>(context, 0x2064);
  const auto* series = At<const THostList*>(context, 0x2068);
  ASSERT_EQ(studies->Count(), 2);
  ASSERT_EQ(series->Count(), 4);
  const TSelectionList* selection = FStudy.Selection();
  ASSERT_EQ(At<std::int32_t>(selection, 0x00), 11);
  // Studies and series don't hold image indices but positions in this array. A position is looked
  // up here first, and the result is the index into the image list.
  const auto* indices = At<const std::int32_t*>(selection, 0x08);
  for (std::int32_t s = 0; s < studies->Count(); ++s) {
    SCOPED_TRACE(testing::Message() << "study " << s);
    const auto* item = studies->Item<TStudyItem>(s);
    const TImageRecord* rep = FStudy.Images()->Image(indices[At<std::int32_t>(item, 0x04)]);
    ASSERT_NE(rep, nullptr);
    // The first call strips the file name, the second the series folder: D:\Data\P0001\S0101\1\x
    // becomes D:\Data\P0001\S0101.
    EXPECT_EQ(TextAt(item, 0x114, 256), rtl::ExtractFileDir(rtl::ExtractFileDir(HostText(rep->FilePath))));
    std::int32_t positions = 0;
    // A study owns a run of series, start at 0x0c and length at 0x10; a series owns a run of
    // positions, start at 0x04 and length at 0x08.
    for (std::int32_t k = 0; k < At<std::int32_t>(item, 0x10); ++k) {
      const auto* se = series->Item<TSeriesItem>(At<std::int32_t>(item, 0x0c) + k);
      for (std::int32_t p = 0; p < At<std::int32_t>(se, 0x08); ++p) {
        const TImageRecord* r = FStudy.Images()->Image(indices[At<std::int32_t>(se, 0x04) + p]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(HostText(r->WorkHeader.StudyNumber), HostText(rep->WorkHeader.StudyNumber));
        ++positions;
      }
    }
    // Two series of two slices make four; more is allowed, which leaves room for analysis images.
    EXPECT_GE(positions, 4);
  }
  EXPECT_THROW(studies->Get(2), vcl::EListError);
}

TEST_F(HostLayout, RenderSettingsHaveNonZeroBytesOneAndTwo) {
  const THostContext* context = FStudy.Context();
  EXPECT_NE(At<std::uint8_t>(context, 0x53c + 1), 0);
  EXPECT_NE(At<std::uint8_t>(context, 0x53c + 2), 0);
  EXPECT_NE(At<std::uint8_t>(context, 0x447), 0);
}

TEST_F(HostLayout, DeleteItemMovesLaterItemsDown) {
  const std::int32_t created = FStudy.CreateRecord(16, 16);
  const TImageRecord* last = FStudy.Image(created);
  const std::int32_t again = FStudy.CreateRecord(8, 8);
  ASSERT_TRUE(FStudy.DeleteItem(created));
  EXPECT_EQ(FStudy.Count(), again);
  // The old pointer is only compared, never followed, since its record has been deleted. The 8 x 8
  // record has moved into the freed index, so indices kept from before a deletion are stale.
  EXPECT_NE(FStudy.Image(created), last);
  EXPECT_EQ(FStudy.Image(created)->Columns, 8);
  EXPECT_FALSE(FStudy.DeleteItem(FStudy.Count()));
  EXPECT_EQ(FStudy.Images()->Count(), FStudy.Count());
}

TEST(HeadPhantom, HounsfieldValuesOfTheTissues) {
  struct TCase {
    int Columns, Rows;
  };
  const TCase sizes[] = {{1, 1}, {7, 3}, {64, 64}, {100, 40}};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const auto [w, h] = sizes[i];
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << w << " x " << h);
    const auto pixels = MakeHeadPhantom(w, h, 1, 3);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w * h));
    for (std::int16_t v : pixels) {
      EXPECT_GE(v, HU_AIR);
      EXPECT_LE(v, HU_BONE);
    }
    // In a 1 x 1 picture the only pixel is corner and centre at once, so the corner rule is left
    // out there.
    if (w >= 7) {
      EXPECT_EQ(pixels[0], HU_AIR);  // a corner is air
    }
  }
  const auto slice = MakeHeadPhantom(64, 64, 1, 3);
  int bone = 0, brain = 0;
  for (std::int16_t v : slice) {
    // A comparison adds 1 when true. Of 4096 pixels the test asks for minimum numbers only, so the
    // shapes may change a little without breaking it.
    bone += v == HU_BONE;
    brain += v >= HU_BRAIN - 4 && v <= HU_BRAIN + 4;
  }
  EXPECT_GT(bone, 50);
  EXPECT_GT(brain, 500);
  EXPECT_NE(MakeHeadPhantom(64, 64, 0, 5), MakeHeadPhantom(64, 64, 2, 5));
}

}  // namespace
}  // namespace quillon::host
