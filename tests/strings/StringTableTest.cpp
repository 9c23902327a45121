// The string table: every entry survives the ANSI code pages the host may use,
// and the converted texts follow a change of the code page.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/win/CodePage.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

class StringTable : public testing::Test {
 protected:
  void TearDown() override { win::SetAnsiCodePage(win::CP_SHIFT_JIS); }
};

TEST_F(StringTable, EveryEntryRoundTripsThroughBothCodePages) {
  for (win::UINT cp : {win::CP_SHIFT_JIS, win::CP_UTF8}) {
    win::SetAnsiCodePage(cp);
    for (int i = 0; i < SStringCount; ++i) {
      const auto id = static_cast<TStringId>(i);
      SCOPED_TRACE(testing::Message() << "code page " << cp << ", entry " << i << " " << ResStringName(id) << ": "
                                      << ResStringUtf8(id));
      EXPECT_EQ(win::Utf8FromAnsi(LoadResString(id)), ResStringUtf8(id));
    }
  }
}

TEST_F(StringTable, EntriesAreDistinctExceptWhereTheSameTextServesTwoRoles) {
  // The dialogs' texts repeat a few messages' words; everything else is unique.
  const std::set<std::string> shared = {"閉じる", "警告", "キャンセル", "削除"};
  std::set<std::string> seen;
  for (int i = 0; i < SStringCount; ++i) {
    const std::string text = ResStringUtf8(static_cast<TStringId>(i));
    SCOPED_TRACE(testing::Message() << "entry " << i << ": " << text);
    EXPECT_TRUE(seen.insert(text).second || shared.count(text)) << "duplicate";
  }
}

TEST_F(StringTable, ConvertedTextFollowsTheCodePage) {
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  EXPECT_EQ(LoadResString(SCaptionRun), "\x8e\xc0\x8d\x73");  // 実行 in Shift-JIS
  win::SetAnsiCodePage(win::CP_UTF8);
  EXPECT_EQ(LoadResString(SCaptionRun), "実行");
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  EXPECT_EQ(LoadResString(SCaptionRun), "\x8e\xc0\x8d\x73");
  EXPECT_EQ(LoadResString(SVersionNo), "1.4.0.2");
}

}  // namespace
}  // namespace quillon
