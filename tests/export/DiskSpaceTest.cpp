// The arithmetic of the format page: the needed-size text, the reserve of a
// tenth of the disk and the widths of the disk bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "export/DiskSpace.h"
#include "export/FmExports.h"

namespace quillon {
namespace {

TEST(NeedSizeText, NeverShowsLessThanTheNeed) {
  const struct {
    std::int64_t Bytes;
    const char* Text;
  } cases[] = {
      {0, "0.0"},       {1048576, "1.0"},  // a whole number of tenths shows unchanged
      {524288, "0.5"},  {262144, "0.3"},   // 0.25 MB: 0.35 lies just below the tie in binary64
      {1500000, "1.5"},                    // 1.43 MB
      {1625293, "1.7"},                    // 1.55 MB and a little
      {104857, "0.2"},                     // 0.0999994 MB
      {1, "0.1"},       {10485760, "10.0"}, {std::int64_t{1} << 40, "1048576.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(NeedSizeText(c.Bytes), c.Text) << c.Bytes << " bytes";
}

TEST(CheckReserve, MoreThanATenthOfTheDiskStaysFreeAfterTheExport) {
  const struct {
    std::int64_t Free, Total, Need;
    std::int32_t Code;
  } cases[] = {
      {300000, 1000000, 200000, -20},  // 100,000 left = a tenth: fails
      {300001, 1000000, 200000, 0},
      {100000, 1000000, 0, -20},  // nine tenths full fails even for no need
      {100001, 1000000, 0, 0},
      {50, 1000, 100, -20},  // the need beyond the free space
      {0, 0, 0, -20},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TDlgExportMain::CheckReserve(c.Free, c.Total, c.Need), c.Code)
        << "free " << c.Free << ", total " << c.Total << ", need " << c.Need;
}

TEST(DiskBarWidths, UsedAndNeededPartsOfTheBarWithTheFactorOfElevenTenths) {
  const struct {
    std::int64_t Free, Total, Need;
    int Usage, NeedWidth;
  } cases[] = {
      {500, 1000, 0, 111, 112},  // the needed part at least a pixel wider
      {500, 1000, 100, 111, 133},
      {1000, 1000, 0, 0, 1},    // an empty disk
      {0, 1000, 0, 222, 223},   // a full disk: beyond the bar's 202 pixels
      {90, 1000, 0, 202, 203},  // ten elevenths used: all blue
      {std::int64_t{60} << 30, std::int64_t{100} << 30, std::int64_t{1} << 30, 88, 91},  // 64-bit figures
  };
  for (const auto& c : cases) {
    const TDiskBarWidths w = DiskBarWidths(202, c.Free, c.Total, c.Need);
    EXPECT_EQ(w.Usage, c.Usage) << "free " << c.Free << ", total " << c.Total << ", need " << c.Need;
    EXPECT_EQ(w.Need, c.NeedWidth) << "free " << c.Free << ", total " << c.Total << ", need " << c.Need;
  }
}

}  // namespace
}  // namespace quillon
