/*
 * Tests the conversions between UTF-8, UTF-16 and the current ANSI code page, and the searches for
 * delimiters in text of that code page. The page is state shared by the whole process: a test
 * selects it before calling the functions that depend on it, and TearDown puts Shift-JIS back for
 * the next one.
 */
#include <gtest/gtest.h>

#include "platform/win/Windows.h"

namespace {

class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { win::SetAnsiCodePage(win::CP_SHIFT_JIS); }
};

TEST_F(CodePageTest, ShiftJisRoundTripAndBackslashTrailBytes) {
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  EXPECT_EQ(win::GetACP(), 932u);
  // Each of these characters ends in the byte 0x5C, which is also the code of the backslash.
  EXPECT_EQ(win::AnsiFromUtf8("表ソ予"), "\x95\x5C\x83\x5C\x97\x5C");
  EXPECT_EQ(win::AnsiFromUtf8("C:\\a~"), "C:\\a~");
  EXPECT_EQ(win::Utf8FromAnsi("\x95\x5C\x83\x5C\x97\x5C"), "表ソ予");
  EXPECT_EQ(win::Utf8FromAnsi("\xB1"), "ｱ");  // single-byte katakana
}

TEST_F(CodePageTest, UnconvertibleBecomesQuestionMark) {
  // ToAnsi picks the direction. A sequence cut short gives one question mark, but the two bytes of
  // the overlong form give one each. Some literals are split before the b because a hex escape
  // would take it as a further digit.
  struct Case {
    win::UINT CodePage;
    bool ToAnsi;
    std::string In, Out;
  } cases[] = {
      {932, true, "a\xF0\x9F\x98\x80" "b", "a?b"},  // emoji: no Shift-JIS form
      {932, true, "a\xFF" "b", "a?b"},              // not UTF-8
      {932, true, "a\xE8\xA1", "a?"},               // cut short
      {932, false, "a\x95", "a?"},                  // lead byte without trail
      {932, false, "a\x85\x40z", "a?z"},            // unassigned pair
      {65001, true, "a\xC0\xAF" "b", "a??b"},       // overlong
      {65001, false, "\xE8\xA1\xA8", "表"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    win::SetAnsiCodePage(c.CodePage);
    EXPECT_EQ(c.ToAnsi ? win::AnsiFromUtf8(c.In) : win::Utf8FromAnsi(c.In), c.Out) << "case " << i << ": " << c.In;
  }
}

TEST_F(CodePageTest, OnlyTwoCodePages) {
  // A refused page must leave the one in force unchanged.
  EXPECT_THROW(win::SetAnsiCodePage(1252), std::invalid_argument);
  EXPECT_EQ(win::GetACP(), 932u);
}

TEST_F(CodePageTest, LeadBytesDependOnCodePage) {
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  // These are the ends of the two lead byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC. The next loop
  // takes the values just outside them, and the backslash.
  for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(win::IsDBCSLeadByte(static_cast<win::BYTE>(b))) << b;
  for (int b : {0x5C, 0x80, 0xA0, 0xDF, 0xFD}) EXPECT_FALSE(win::IsDBCSLeadByte(static_cast<win::BYTE>(b))) << b;
  win::SetAnsiCodePage(win::CP_UTF8);
  EXPECT_FALSE(win::IsDBCSLeadByte(0x95));
  // Under UTF-8 no byte of a multi-byte character is ASCII.
  EXPECT_TRUE(win::HasTrailingBackslash("表\\"));
  EXPECT_FALSE(win::HasTrailingBackslash("表"));
}

TEST_F(CodePageTest, TrailBytesAreNeverDelimiters) {
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  const std::string hyo = "\x95\x5C", so = "\x83\x5C", yo = "\x97\x5C";
  // Last counts bytes. In the third case C, colon and backslash fill 0 to 2 and the double-byte
  // character 3 and 4, so the closing backslash is at 5.
  struct Case {
    std::string S;
    std::size_t Last;  // of "\\:."
    bool Trailing;
  } cases[] = {
      {hyo, std::string::npos, false},
      {"C:" + so, 1, false},
      {"C:\\" + yo + "\\", 2 + 3, true},
      {"a." + hyo, 1, false},
      {hyo + "\\" + so, 2, false},
      {std::string("\x95"), std::string::npos, false},  // lone lead byte
      {"\\\x95", 0, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(win::LastDelimiterPos("\\:.", c.S), c.Last) << "case " << i;
    EXPECT_EQ(win::HasTrailingBackslash(c.S), c.Trailing) << "case " << i;
  }
  // Byte 1 equals 0x5C but belongs to the character begun at byte 0.
  EXPECT_FALSE(win::IsDelimiterAt(hyo, 1, '\\'));
  EXPECT_TRUE(win::IsDelimiterAt(hyo + "\\", 2, '\\'));
  // A position past the end is no delimiter, not an error.
  EXPECT_FALSE(win::IsDelimiterAt("a", 5, '\\'));
}

TEST_F(CodePageTest, WideTextIntoTheCodePage) {
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  const std::u16string wide = win::Utf16FromUtf8("表a\xF0\x9F\x98\x80");  // a character beyond the 16-bit range
  // One unit each for 表 and a, two for the surrogate pair.
  ASSERT_EQ(wide.size(), 4u);
  char out[16] = {};
  // Needed size with the terminating zero; then exactly that much.
  EXPECT_EQ(win::WideCharToMultiByte(win::CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr), 5);
  // Two bytes for 表, one for a, one question mark for the whole pair, and the zero.
  EXPECT_EQ(win::WideCharToMultiByte(win::CP_ACP, 0, wide.c_str(), -1, out, 5, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(out, 4), win::AnsiFromUtf8("表a") + "?");
  EXPECT_EQ(win::WideCharToMultiByte(win::CP_ACP, 0, wide.c_str(), -1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
  // A length without the zero, another code page, a lone surrogate.
  EXPECT_EQ(win::WideCharToMultiByte(win::CP_UTF8, 0, wide.c_str(), 2, out, sizeof out, nullptr, nullptr), 4);
  // Three UTF-8 bytes for 表 and one for a; with an explicit length no zero is added to the count.
  EXPECT_EQ(std::string(out, 4), "表a");
  // The array has no terminating zero, so its length must be passed instead of -1.
  const char16_t lone[] = {0xD800, u'b'};
  EXPECT_EQ(win::WideCharToMultiByte(win::CP_UTF8, 0, lone, 2, out, sizeof out, nullptr, nullptr), 2);
  EXPECT_EQ(std::string(out, 2), "?b");
}

}  // namespace
