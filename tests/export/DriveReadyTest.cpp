// The readiness test of a drive letter that both dialogs share.
#include <gtest/gtest.h>

#include "export/DriveReady.h"
#include "platform/vcl/Exceptions.h"
#include "platform/win/CodePage.h"
#include "platform/win/Config.h"
#include "platform/win/Drives.h"
#include "tests/support/TempMachine.h"

namespace quillon {
namespace {

class DriveReady : public testing::Test {
 protected:
  // E: has an entry but no medium, while Q: gets no entry at all, so the tests meet both ways in
  // which a letter can be not ready.
  void SetUp() override {
    win::TPlatformConfig config;
    config.Drives.push_back(FMachine.Drive('C', "c"));
    win::TDriveEntry e = FMachine.Drive('E', "e", win::DRIVE_REMOVABLE);
    e.MediumPresent = false;
    config.Drives.push_back(e);
    win::ConfigurePlatform(config);
  }
  test::TTempMachine FMachine{"drive-ready"};  // C: fixed, E: removable without a medium
};

TEST_F(DriveReady, TestsTheDiskOfTheLetterWithCriticalErrorBoxesSuppressed) {
  const struct {
    char Letter;
    bool Ready;
  } cases[] = {{'C', true}, {'c', true}, {'E', false}, {'e', false}, {'Q', false}};
  // The second starting mode is there because a function that simply ended with mode 0 would pass
  // the first round; only putting back the caller's mode passes both.
  for (const win::UINT before : {0u, win::SEM_NOOPENFILEERRORBOX}) {
    win::SetErrorMode(before);
    for (const auto& c : cases) {
      EXPECT_EQ(IsDriveReady(c.Letter), c.Ready) << c.Letter;
      EXPECT_EQ(win::GetErrorMode(), before) << c.Letter;
    }
  }
  EXPECT_TRUE(win::CriticalErrorBoxes().empty());
}

TEST_F(DriveReady, ACharacterThatIsNoDriveLetterIsAnInvalidDrive) {
  // '@' and '[' enclose 'A' to 'Z' in ASCII, and '`' and '{' enclose 'a' to 'z', so a range check
  // off by one at either end shows here.
  for (const char c : {'1', '\\', ':', '@', '[', '`', '{', '\0'}) {
    try {
      IsDriveReady(c);
      ADD_FAILURE() << "no error for character " << int{c};
    } catch (const vcl::EConvertError& e) {
      EXPECT_EQ(win::Utf8FromAnsi(e.Message()), "無効なドライブ");
    }
  }
  EXPECT_EQ(win::GetErrorMode(), 0u);
}

}  // namespace
}  // namespace quillon
