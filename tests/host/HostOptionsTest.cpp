// The demo host's own command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Options.h"
#include "platform/ui/Console.h"

namespace {

using quillon::host::ParseHostOptions;

// Checks that ParseHostOptions turns an argument list into typed fields, fills in defaults, and
// raises EUsageError with a telling message for bad input. The values here sit on the limits: 1000
// images, size 1, 100 series. Options may come in any order, and a switch such as --jpeg-dialog
// takes no value.
TEST(HostOptions, AreReadWithTheirRanges) {
  const auto o = ParseHostOptions({"--plugin", "lib.so", "--images", "1000", "--size", "1", "--codepage", "65001",
                                   "--format", "dicom", "--root", "r", "--jpeg-dialog", "--series", "100"});
  EXPECT_EQ(o.Plugin, "lib.so");
  EXPECT_EQ(o.Images, 1000);
  EXPECT_EQ(o.Size, 1);
  EXPECT_EQ(o.CodePage, 65001u);
  EXPECT_EQ(o.Format, "dicom");
  EXPECT_EQ(o.Root, "r");
  EXPECT_EQ(o.Series, 100);
  EXPECT_TRUE(o.JpegDialog);
  EXPECT_EQ(ParseHostOptions({"--plugin", "p"}).Series, 2);
  EXPECT_FALSE(ParseHostOptions({"--plugin", "p"}).JpegDialog);
}

TEST(HostOptions, BadOnesAreUsageErrors) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--images", "0"}, "--images takes a whole number from 1 to 1000, not '0'"},
      {{"--images", "4294967299"}, "not '4294967299'"},
      {{"--images", "3x"}, "not '3x'"},
      {{"--size", "-1"}, "--size takes a whole number from 1 to 2048, not '-1'"},
      {{"--series", "0"}, "--series takes a whole number from 1 to 100, not '0'"},
      {{"--codepage", "1252"}, "--codepage takes 932 or 65001, not '1252'"},
      {{"--codepage", "65001.0"}, "not '65001.0'"},
      {{"--format", "png"}, "--format takes jpeg, dicom or bitmap, not 'png'"},
      {{"--size"}, "--size needs a value"},
      {{"--bogus", "1"}, "unknown option '--bogus'"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    // A valid plug-in comes first, so that the error stems from the case and not from the missing
    // plug-in, which the last check covers.
    std::vector<std::string> args = {"--plugin", "lib.so"};
    args.insert(args.end(), cases[i].first.begin(), cases[i].first.end());
    try {
      ParseHostOptions(args);
      ADD_FAILURE() << "no usage error";
    } catch (const ui::EUsageError& e) {
      EXPECT_NE(std::string(e.what()).find(cases[i].second), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ParseHostOptions({"--images", "3"}), ui::EUsageError);  // no plug-in
}

}  // namespace
