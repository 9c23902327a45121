/*
 * Checks how TRegistry opens keys and reads their values. Before each test the fixture resets the
 * platform and fills two keys, one of which refuses full access. The tests then set the root key,
 * open a key and read through it, so what a read returns depends on the key that is open at that
 * moment.
 */
#include <gtest/gtest.h>

#include "platform/vcl/Registry.h"
#include "platform/win/Config.h"

namespace {

using vcl::TRegistry;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The empty configuration drops earlier registry contents, so it has to run before the values
    // are set.
    win::ConfigurePlatform(win::TPlatformConfig{});
    win::RegistrySetString("SOFTWARE\\VOK\\JQ", "ImageDataArea", "D:\\Images");
    win::RegistrySetDword("SOFTWARE\\VOK\\JQ", "Count", 12);
    win::RegistrySetString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe", "Path", "C:\\Corvane");
    win::RegistryDenyFullAccess("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe");
  }
};

TEST_F(Registry, ReadsStringsOfAnOpenKey) {
  TRegistry reg;
  EXPECT_EQ(reg.Access(), win::KEY_ALL_ACCESS);
  reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\VOK\\JQ", false));
  EXPECT_EQ(reg.ReadString("ImageDataArea"), "D:\\Images");
  // Value names match without regard to case.
  EXPECT_EQ(reg.ReadString("imagedataarea"), "D:\\Images");
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_TRUE(reg.ValueExists("ImageDataArea"));
  EXPECT_FALSE(reg.ValueExists("Missing"));
  EXPECT_EQ(reg.ReadInteger("Count"), 12);
  try {
    // Count holds a DWORD. A wrong type throws, while a missing name just gives an empty string.
    reg.ReadString("Count");
    ADD_FAILURE() << "no exception";
  } catch (const vcl::ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Invalid data type for 'Count'");
  }
  reg.CloseKey();
  // With no key open, reads give the empty result instead of throwing.
  EXPECT_EQ(reg.ReadString("ImageDataArea"), "");
  EXPECT_FALSE(reg.ValueExists("ImageDataArea"));
}

TEST_F(Registry, OpeningFollowsAccessAndPaths) {
  TRegistry reg;
  reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
  const std::string appPath = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe";
  EXPECT_FALSE(reg.OpenKey(appPath, false));  // full access refused
  ASSERT_TRUE(reg.OpenKeyReadOnly(appPath));
  EXPECT_EQ(reg.ReadString("Path"), "C:\\Corvane");
  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Nobody", true));  // never created
  EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\Nobody"));
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\VOK\\JQ"));
  // Relative to the open key.
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\VOK", false));
  // No leading backslash, so the path continues from SOFTWARE\VOK.
  ASSERT_TRUE(reg.OpenKey("JQ", false));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\VOK\\JQ");
  EXPECT_EQ(reg.ReadString("ImageDataArea"), "D:\\Images");
}

}  // namespace
