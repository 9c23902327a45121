/*
 * Checks path splitting, integer parsing, formatting, string helpers and exceptions of the win
 * layer with Shift-JIS as the ANSI code page. Most tests run a table of inputs and expected
 * results and name the failing row by its index. The path tests lean on characters whose second
 * byte equals a backslash, so code that searches byte by byte would split them in the middle.
 */
#include <gtest/gtest.h>

#include "platform/win/Windows.h"

namespace {

// The second byte 0x5C is also the ASCII backslash. It counts as part of the character only if the
// byte before it is recognised as a lead byte.
const std::string kHyo = "\x95\x5C";  // 表 in Shift-JIS
const std::string kSo = "\x83\x5C";   // ソ
const std::string kYo = "\x97\x5C";   // 予

class SysUtilsTest : public ::testing::Test {
 protected:
  // The three constants are single characters only under this code page, so it is set before a
  // test body runs.
  void SetUp() override { win::SetAnsiCodePage(win::CP_SHIFT_JIS); }
};

// The first path is the bytes 43 3A 5C 95 5C. The last real delimiter is at index 2, so the name
// starts at index 3; a plain byte search would stop at index 4 and find an empty name.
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
    EXPECT_EQ(win::ExtractFileName(c.Path), c.Name) << "case " << i << ": " << c.Path;
    // The directory drops its closing backslash, as in "C:\a", but keeps it after a drive colon,
    // at the start of the path or after another backslash. The file path keeps it in each case.
    EXPECT_EQ(win::ExtractFileDir(c.Path), c.Dir) << "case " << i << ": " << c.Path;
    EXPECT_EQ(win::ExtractFilePath(c.Path), c.FilePath) << "case " << i << ": " << c.Path;
    // A dot counts only after the last delimiter, so the folder "a.b" gives no extension.
    EXPECT_EQ(win::ExtractFileExt(c.Path), c.Ext) << "case " << i << ": " << c.Path;
  }
}

TEST_F(SysUtilsTest, DelimiterHelpersWithTrailBytes) {
  // Positions count bytes from 1, and 0 means not found. The backslash in "C:\" is the third byte;
  // the trail byte at 5 is passed over.
  EXPECT_EQ(win::LastDelimiter("\\", "C:\\" + kHyo), 3);
  EXPECT_EQ(win::LastDelimiter("\\", kSo + kYo), 0);
  EXPECT_EQ(win::IncludeTrailingPathDelimiter("C:\\" + kHyo), "C:\\" + kHyo + "\\");
  EXPECT_EQ(win::IncludeTrailingPathDelimiter("C:\\"), "C:\\");
  EXPECT_EQ(win::IncludeTrailingPathDelimiter(""), "\\");
  // Cutting this last byte would leave a lone lead byte 0x83 behind.
  EXPECT_EQ(win::ExcludeTrailingPathDelimiter("C:\\" + kSo), "C:\\" + kSo);
  EXPECT_EQ(win::ExcludeTrailingPathDelimiter("C:\\" + kSo + "\\"), "C:\\" + kSo);
  EXPECT_EQ(win::ChangeFileExt("C:\\" + kYo, ".bmp"), "C:\\" + kYo + ".bmp");
  EXPECT_EQ(win::ChangeFileExt("C:\\a.b\\c.jpg", ".bmp"), "C:\\a.b\\c.bmp");
  // The dot belongs to the folder, so the new extension is appended instead of replacing from
  // there.
  EXPECT_EQ(win::ChangeFileExt("C:\\a.b\\c", ".bmp"), "C:\\a.b\\c.bmp");
}

// For a network path the drive is the server with its share, but the directory is still cut at the
// last backslash. "\\server\share" therefore has the directory "\\server", which is shorter than
// its drive.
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
    EXPECT_EQ(win::ExtractFileDrive(cases[i].Path), cases[i].Drive) << "case " << i << ": " << cases[i].Path;
    EXPECT_EQ(win::ExtractFileDir(cases[i].Path), cases[i].Dir) << "case " << i << ": " << cases[i].Path;
  }
}

// Leading blanks are accepted and trailing ones are not. Hexadecimal text may fill 32 bits and is
// then read as signed, so $FFFFFFFF is -1 while $100000000 fails; decimal text must fit the signed
// range.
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
    // No row expects 12345, so a conversion that reports success without storing a result is
    // caught.
    int v = 12345;
    EXPECT_EQ(win::TryStrToInt(c.Text, v), c.Ok) << "case " << i << ": '" << c.Text << "'";
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << "case " << i << ": '" << c.Text << "'";
      EXPECT_EQ(win::StrToInt(c.Text), c.Value) << "case " << i;
    } else {
      EXPECT_EQ(win::StrToIntDef(c.Text, -9), -9) << "case " << i << ": '" << c.Text << "'";
    }
  }
  try {
    win::StrToInt("12x");
    FAIL() << "no exception";
  } catch (const win::EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12x' is not a valid integer value");
  }
  EXPECT_EQ(win::StrToInt64("9223372036854775807"), INT64_MAX);
  // Forty set bits fit in 64, so the value stays positive, unlike eight F digits in the 32-bit
  // conversion.
  EXPECT_EQ(win::StrToInt64("0xFFFFFFFFFF"), 0xFFFFFFFFFFll);
  EXPECT_EQ(win::StrToInt64Def("9223372036854775808", 7), 7);
  EXPECT_THROW(win::StrToInt64("x"), win::EConvertError);
  EXPECT_EQ(win::IntToStr(-1234567890123ll), "-1234567890123");
}

// For %d the precision is a minimum number of digits, without the sign: -12 with "%.4d" gives
// "-0012". An index also moves the position for what follows, so after "%0:s" the plain %s takes
// argument 1. A star takes the width from the arguments.
TEST_F(SysUtilsTest, FormatCases) {
  using win::Format;
  // The Format calls run while the table is built, so an exception from one ends the test before a
  // row is compared.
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
      {Format("%u", 3000000000u), "3000000000"},
      {Format("no args"), "no args"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].Got, cases[i].Want) << "case " << i;
}

// Arguments are not converted to suit the letter: even an integer for %f raises. A missing
// argument, an unknown letter and a percent sign at the end raise the same exception.
TEST_F(SysUtilsTest, FormatMismatchRaises) {
  EXPECT_THROW(win::Format("%d", "text"), win::EConvertError);
  EXPECT_THROW(win::Format("%s", 1), win::EConvertError);
  EXPECT_THROW(win::Format("%f", 1), win::EConvertError);
  EXPECT_THROW(win::Format("%d %d", 1), win::EConvertError);
  EXPECT_THROW(win::Format("%q", 1), win::EConvertError);
  EXPECT_THROW(win::Format("50%"), win::EConvertError);
}

TEST_F(SysUtilsTest, StringHelpers) {
  EXPECT_EQ(win::Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(win::TrimLeft("  a "), "a ");
  EXPECT_EQ(win::TrimRight("  a "), "  a");
  EXPECT_EQ(win::Trim(" " + kHyo + " "), kHyo);
  // ア is 0x83 0x41: its trail byte is an ASCII 'A' and must not change.
  const std::string a = "\x83\x41";
  EXPECT_EQ(win::LowerCase("AbC" + a), "abc" + a);
  // The pair 0x83 0x61 has an ASCII 'a' as its trail byte; raising it to 'A' would produce another
  // character.
  EXPECT_EQ(win::AnsiUpperCase("x\x83\x61y"), "X\x83\x61Y");
  EXPECT_EQ(win::CompareText("abc", "ABC"), 0);
  EXPECT_LT(win::CompareText("abc", "abd"), 0);
  EXPECT_GT(win::CompareText("abcd", "ABC"), 0);
  EXPECT_TRUE(win::SameText("Quillon.INI", "quillon.ini"));
  EXPECT_EQ(win::Pos("lo", "hello"), 4);
  EXPECT_EQ(win::Pos("x", "hello"), 0);
}

TEST_F(SysUtilsTest, ExceptionsCarryTheirTexts) {
  win::SetLastError(5);
  try {
    win::RaiseLastOSError();
    FAIL();
  } catch (const win::EOSError& e) {
    EXPECT_EQ(e.ErrorCode, 5u);
    // The message need only contain the system's text, so words around it are allowed.
    EXPECT_NE(e.Message().find(win::SysErrorMessage(5)), std::string::npos);
  }
  EXPECT_THROW(win::Assert(false, "x"), win::EAssertionFailed);
  EXPECT_NO_THROW(win::Assert(true));
}

}  // namespace
