/*
 * Checks path splitting, number conversion, formatting and string helpers against fixed inputs and
 * results. The fixture sets the ANSI code page to Shift-JIS before each test, because the path and
 * case helpers must tell the second byte of a double-byte character from an ASCII character of the
 * same value. The larger tests loop over a table and print the row's index when a check fails.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"

namespace {

// The second byte of these three characters is 0x5C, the ASCII backslash. A search byte by byte
// would therefore find a separator in the middle of a character.
const std::string kHyo = "\x95\x5C";  // 表 in Shift-JIS
const std::string kSo = "\x83\x5C";   // ソ
const std::string kYo = "\x97\x5C";   // 予

class SysUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { win::SetAnsiCodePage(win::CP_SHIFT_JIS); }
};

// In the second row the bytes 0x5C stand at offsets 2, 4, 5 and 7, but only those at 2 and 5 are
// separators, so the name starts at offset 6. ExtractFilePath keeps the separator before the name.
// ExtractFileDir drops it unless it follows a colon or another separator or is the whole path. A
// dot in a folder name gives no extension.
TEST_F(SysUtilsTest, PathPartsWithShiftJisTrailBytes) {
  struct Case {
    std::string Path, Name, Dir, FilePath, Ext;
  } cases[] = {
      {"C:\\" + kHyo, kHyo, "C:\\", "C:\\", ""},
      {"C:\\" + kSo + "\\" + kYo + ".jpg", kYo + ".jpg", "C:\\" + kSo, "C:\\" + kSo + "\\", ".jpg"},
      {"C:\\a\\" + kHyo + kSo, kHyo + kSo, "C:\\a", "C:\\a\\", ""},
      {"C:\\" + kYo + "\\", "", "C:\\" + kYo, "C:\\" + kYo + "\\", ""},
      {"C:\\x." + kSo, "x." + kSo, "C:\\", "C:\\", "." + kSo},
      {"C:\\a.b\\" + kHyo, kHyo, "C:\\a.b", "C:\\a.b\\", ""},
      {"C:" + kHyo, kHyo, "C:", "C:", ""},
      {"file.tar.gz", "file.tar.gz", "", "", ".gz"},
      {"\\top", "top", "\\", "\\", ""},
      {"C:\\a\\\\b", "b", "C:\\a\\\\", "C:\\a\\\\", ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(rtl::ExtractFileName(c.Path), c.Name) << "case " << i << ": " << c.Path;
    EXPECT_EQ(rtl::ExtractFileDir(c.Path), c.Dir) << "case " << i << ": " << c.Path;
    EXPECT_EQ(rtl::ExtractFilePath(c.Path), c.FilePath) << "case " << i << ": " << c.Path;
    EXPECT_EQ(rtl::ExtractFileExt(c.Path), c.Ext) << "case " << i << ": " << c.Path;
  }
}

// LastDelimiter counts bytes from 1 and returns 0 when it finds nothing: the first path has 0x5C
// at positions 3 and 5, and the answer is 3. ChangeFileExt looks for a dot after the last
// separator only, so "C:\a.b\c" gets the new extension appended.
TEST_F(SysUtilsTest, DelimiterHelpersWithTrailBytes) {
  EXPECT_EQ(rtl::LastDelimiter("\\", "C:\\" + kHyo), 3);
  EXPECT_EQ(rtl::LastDelimiter("\\", kSo + kYo), 0);
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("C:\\" + kHyo), "C:\\" + kHyo + "\\");
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("C:\\"), "C:\\");
  // An empty path turns into a lone separator, which names a root and no longer the current
  // folder.
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter(""), "\\");
  EXPECT_EQ(rtl::ExcludeTrailingPathDelimiter("C:\\" + kSo), "C:\\" + kSo);
  EXPECT_EQ(rtl::ExcludeTrailingPathDelimiter("C:\\" + kSo + "\\"), "C:\\" + kSo);
  EXPECT_EQ(rtl::ChangeFileExt("C:\\" + kYo, ".bmp"), "C:\\" + kYo + ".bmp");
  EXPECT_EQ(rtl::ChangeFileExt("C:\\a.b\\c.jpg", ".bmp"), "C:\\a.b\\c.bmp");
  EXPECT_EQ(rtl::ChangeFileExt("C:\\a.b\\c", ".bmp"), "C:\\a.b\\c.bmp");
}

// The drive is a letter with its colon, or server and share together. ExtractFileDir knows no such
// unit: from "\\server\share" it cuts the share off like a file name and leaves "\\server".
TEST_F(SysUtilsTest, DriveAndDirOfRootsAndNetworkPaths) {
  struct Case {
    std::string Path, Drive, Dir;
  } cases[] = {
      {"C:\\", "C:", "C:\\"},
      {"c:\\Photos\\a.jpg", "c:", "c:\\Photos"},
      {"E:", "E:", "E:"},
      {"E:x", "E:", "E:"},
      {"\\\\server\\share\\dir\\f.jpg", "\\\\server\\share", "\\\\server\\share\\dir"},
      {"\\\\server\\share", "\\\\server\\share", "\\\\server"},
      {"\\\\server\\share\\", "\\\\server\\share", "\\\\server\\share"},
      {"\\\\server", "\\\\server", "\\\\"},
      {"\\\\" + kHyo + "\\s\\f", "\\\\" + kHyo + "\\s", "\\\\" + kHyo + "\\s"},
      {"Photos\\a", "", "Photos"},
      {"", "", ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rtl::ExtractFileDrive(cases[i].Path), cases[i].Drive) << "case " << i << ": " << cases[i].Path;
    EXPECT_EQ(rtl::ExtractFileDir(cases[i].Path), cases[i].Dir) << "case " << i << ": " << cases[i].Path;
  }
}

// Hexadecimal text may fill all 32 bits, so "$FFFFFFFF" is -1, while the decimal 2147483648 is one
// too large and fails. Blanks are accepted before the number but not after it.
TEST_F(SysUtilsTest, IntegerConversion) {
  struct Case {
    std::string Text;
    bool Ok;
    int Value;
  } cases[] = {
      {"0", true, 0},          {"  42", true, 42},          {"-17", true, -17},       {"+5", true, 5},
      {"$1F", true, 31},       {"0x1F", true, 31},          {"0X1f", true, 31},       {"-$10", true, -16},
      {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0}, {"$100000000", false, 0},  {"", false, 0},           {"  ", false, 0},
      {"12 ", false, 0},       {"1a", false, 0},            {"$", false, 0},          {"0x", false, 0},
      {"--1", false, 0},       {"$G", false, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // No row expects 12345, so a call that reports success without storing a value is noticed.
    int v = 12345;
    EXPECT_EQ(rtl::TryStrToInt(c.Text, v), c.Ok) << "case " << i << ": '" << c.Text << "'";
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << "case " << i << ": '" << c.Text << "'";
      EXPECT_EQ(rtl::StrToInt(c.Text), c.Value) << "case " << i;
    } else {
      // For bad text only the returned default is checked; what TryStrToInt leaves in its output
      // is not part of the test.
      EXPECT_EQ(rtl::StrToIntDef(c.Text, -9), -9) << "case " << i << ": '" << c.Text << "'";
    }
  }
  try {
    rtl::StrToInt("12x");
    FAIL() << "no exception";
  } catch (const rtl::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12x' is not a valid integer value");
  }
  EXPECT_EQ(rtl::StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(rtl::StrToInt64("0xFFFFFFFFFF"), 0xFFFFFFFFFFll);
  EXPECT_EQ(rtl::StrToInt64Def("9223372036854775808", 7), 7);
  EXPECT_THROW(rtl::StrToInt64("x"), rtl::EConvertError);
  EXPECT_EQ(rtl::IntToStr(-1234567890123ll), "-1234567890123");
}

// The precision of an integer counts digits without the sign: -12 with "%.4d" gives "-0012", five
// characters. After an indexed argument the next plain one continues from that index, so "%1:s
// %0:s %s" yields "b a b". All calls run while the table is built, so an exception in one ends the
// test before any row is compared.
TEST_F(SysUtilsTest, FormatCases) {
  using rtl::Format;
  struct Case {
    std::string Got, Want;
  } cases[] = {
      {Format("%.12d", 1), "000000000001"},
      {Format("%.04d", 12), "0012"},
      {Format("%.4d", -12), "-0012"},
      {Format("%.2d", 12345), "12345"},
      {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
      {Format("%d", INT64_C(-9000000000)), "-9000000000"},
      {Format("%1.1f", 0.25), "0.2"},  // 0.25 is a tie in binary: round half to even
      {Format("%1.1f", 0.35), "0.3"},  // 0.35 is 0.34999... in double
      {Format("%1.1f", 1.45), "1.4"},
      {Format("%1.1f", 2.0), "2.0"},
      {Format("%1.1f", 1234.56), "1234.6"},
      {Format("%f", 1.0 / 3), "0.33"},
      {Format("%6.2f", 3.14159), "  3.14"},
      {Format("%x|%x", 255, -1), "FF|FFFFFFFF"},
      {Format("%s-%s", "a", std::string("b")), "a-b"},
      {Format("%5s|%-5s|%.2s", "ab", "ab", "abcd"), "   ab|ab   |ab"},
      {Format("100%%"), "100%"},
      {Format("%1:s %0:s %s", "a", "b"), "b a b"},
      {Format("%*d", 4, 7), "   7"},
      {Format("%*d|%.*f", -4, 7, 3, 2.0), "7   |2.000"},  // a negative '*' width pads on the right
      {Format("%n|%.0n", 1234567.891, -1234.5), "1,234,567.89|-1,234"},
      {Format("%.3e|%g", 12345.678, 0.1), "1.235e+04|0.1"},
      {Format("%D %S", 5, "x"), "5 x"},
      {Format("%u", 3000000000u), "3000000000"},
      {Format("no args"), "no args"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].Got, cases[i].Want) << "case " << i;
}

// Argument types are matched strictly: an integer for "%f" raises instead of being converted. Too
// few arguments, an unknown letter and a lone percent sign at the end raise as well.
TEST_F(SysUtilsTest, FormatMismatchRaises) {
  EXPECT_THROW(rtl::Format("%d", "text"), rtl::EConvertError);
  EXPECT_THROW(rtl::Format("%s", 1), rtl::EConvertError);
  EXPECT_THROW(rtl::Format("%f", 1), rtl::EConvertError);
  EXPECT_THROW(rtl::Format("%d %d", 1), rtl::EConvertError);
  EXPECT_THROW(rtl::Format("%q", 1), rtl::EConvertError);
  EXPECT_THROW(rtl::Format("50%"), rtl::EConvertError);
}

TEST_F(SysUtilsTest, StringHelpers) {
  EXPECT_EQ(rtl::Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(rtl::TrimLeft("  a "), "a ");
  EXPECT_EQ(rtl::TrimRight("  a "), "  a");
  EXPECT_EQ(rtl::Trim(" " + kHyo + " "), kHyo);
  // ア is 0x83 0x41: its trail byte is an ASCII 'A' and must not change.
  const std::string a = "\x83\x41";
  EXPECT_EQ(rtl::LowerCase("AbC" + a), "abc" + a);
  // The 0x61 after the lead byte 0x83 is half of a character and stays, while the x and y around
  // it change.
  EXPECT_EQ(rtl::AnsiUpperCase("x\x83\x61y"), "X\x83\x61Y");
  EXPECT_EQ(rtl::CompareText("abc", "ABC"), 0);
  EXPECT_LT(rtl::CompareText("abc", "abd"), 0);
  EXPECT_GT(rtl::CompareText("abcd", "ABC"), 0);
  EXPECT_TRUE(rtl::SameText("Quillon.INI", "quillon.ini"));
  EXPECT_EQ(rtl::Pos("lo", "hello"), 4);
  EXPECT_EQ(rtl::Pos("x", "hello"), 0);
}

TEST_F(SysUtilsTest, ExceptionsCarryTheirTexts) {
  // RaiseLastOSError takes its code from the last error, so the error is set right before the
  // call.
  win::SetLastError(5);
  try {
    rtl::RaiseLastOSError();
    FAIL();
  } catch (const rtl::EOSError& e) {
    EXPECT_EQ(e.ErrorCode, 5u);
    EXPECT_NE(e.Message().find(win::SysErrorMessage(5)), std::string::npos);
  }
  EXPECT_THROW(rtl::Assert(false, "x"), rtl::EAssertionFailed);
  EXPECT_NO_THROW(rtl::Assert(true));
}

}  // namespace
