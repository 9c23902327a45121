/*
 * Checks the registry calls of the win layer against a small registry that is filled before a test
 * runs. The fixture sets an empty platform configuration, then adds two values and one restricted
 * key. The tests open keys below HKEY_LOCAL_MACHINE, query values through the handles and close
 * them. Their expected sizes follow from the fixture's strings, so a changed string needs changed
 * numbers: "D:\Images" is nine characters and a zero, hence 10.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/Windows.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ConfigurePlatform(win::TPlatformConfig{});
    win::RegistrySetString("SOFTWARE\\VOK\\JQ", "ImageDataArea", "D:\\Images");
    // Four different bytes make a swapped order visible: reversed, the value would read back as
    // 0x04030201.
    win::RegistrySetDword("SOFTWARE\\VOK\\JQ", "Count", 0x01020304);
    // This path names its root and the others leave it out; the tests find both kinds under
    // HKEY_LOCAL_MACHINE.
    win::RegistrySetString("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe", "Path", "");
    win::RegistryDenyFullAccess("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe");
  }
  void TearDown() override { win::ConfigurePlatform(win::TPlatformConfig{}); }

  // The handle starts as null, so a failed open that leaves it alone returns null; the result code
  // goes out through rc.
  static win::HKEY Open(const char* path, win::REGSAM access, win::LONG& rc) {
    win::HKEY key = nullptr;
    rc = win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, path, 0, access, &key);
    return key;
  }
};

// Backslashes at either end of a path are ignored too. The restricted key opens for KEY_READ but
// is refused for KEY_ALL_ACCESS and for KEY_READ with the extra bit 0x2, while its parent still
// opens with full access.
TEST_F(RegistryTest, KeysOpenWithoutRegardToCase) {
  struct Case {
    const char* Path;
    win::REGSAM Access;
    win::LONG Rc;
  } cases[] = {
      {"SOFTWARE\\VOK\\JQ", win::KEY_READ, win::ERROR_SUCCESS},
      {"\\software\\vok\\jq\\", win::KEY_ALL_ACCESS, win::ERROR_SUCCESS},
      {"SOFTWARE\\VOK", win::KEY_READ, win::ERROR_SUCCESS},  // parents exist
      {"SOFTWARE\\VOK\\JQ\\Missing", win::KEY_READ, win::ERROR_FILE_NOT_FOUND},
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\corvane.EXE", win::KEY_READ, win::ERROR_SUCCESS},
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe", win::KEY_ALL_ACCESS, win::ERROR_ACCESS_DENIED},
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvane.exe", win::KEY_READ | 0x2, win::ERROR_ACCESS_DENIED},
      {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", win::KEY_ALL_ACCESS, win::ERROR_SUCCESS},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    win::LONG rc = -1;
    win::HKEY key = Open(cases[i].Path, cases[i].Access, rc);
    EXPECT_EQ(rc, cases[i].Rc) << "case " << i << ": " << cases[i].Path;
    EXPECT_EQ(key != nullptr, rc == win::ERROR_SUCCESS) << "case " << i;
    if (key) {
      EXPECT_EQ(win::RegCloseKey(key), win::ERROR_SUCCESS);
    }
  }
  win::HKEY key = nullptr;
  EXPECT_EQ(win::RegOpenKeyExA(win::HKEY_CURRENT_USER, "SOFTWARE\\VOK\\JQ", 0, win::KEY_READ, &key), win::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryValueBufferSemantics) {
  win::LONG rc = -1;
  win::HKEY key = Open("SOFTWARE\\VOK\\JQ", win::KEY_READ, rc);
  ASSERT_EQ(rc, win::ERROR_SUCCESS);
  win::DWORD type = 0, size = 0;
  ASSERT_EQ(win::RegQueryValueExA(key, "imagedataarea", nullptr, &type, nullptr, &size), win::ERROR_SUCCESS);
  EXPECT_EQ(type, win::REG_SZ);
  EXPECT_EQ(size, 10u);  // with the terminating zero

  win::BYTE buffer[16];
  // The filler shows which bytes a query writes: the refused one leaves buffer[0] alone, and the
  // ten-byte value ends at index 9, so buffer[10] keeps its '#'.
  std::memset(buffer, '#', sizeof buffer);
  size = 9;  // one short
  EXPECT_EQ(win::RegQueryValueExA(key, "ImageDataArea", nullptr, &type, buffer, &size), 234);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(buffer[0], '#');
  // The size goes in as the capacity and comes out as the value's length, so it is set again
  // before a read.
  size = sizeof buffer;
  ASSERT_EQ(win::RegQueryValueExA(key, "ImageDataArea", nullptr, &type, buffer, &size), win::ERROR_SUCCESS);
  EXPECT_EQ(size, 10u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "D:\\Images");
  EXPECT_EQ(buffer[10], '#');

  win::DWORD dword = 0;
  size = sizeof dword;
  ASSERT_EQ(win::RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<win::BYTE*>(&dword), &size), win::ERROR_SUCCESS);
  EXPECT_EQ(type, win::REG_DWORD);
  EXPECT_EQ(dword, 0x01020304u);
  EXPECT_EQ(win::RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), win::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(win::RegCloseKey(key), win::ERROR_SUCCESS);
  // A closed handle is refused even for a value that exists, and so is a second close.
  EXPECT_EQ(win::RegQueryValueExA(key, "Count", nullptr, &type, nullptr, &size), win::ERROR_INVALID_HANDLE);
  EXPECT_EQ(win::RegCloseKey(key), win::ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, SubKeysOfAnOpenKeyAndAnEmptyValue) {
  win::LONG rc = -1;
  win::HKEY parent = Open("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", win::KEY_READ, rc);
  ASSERT_EQ(rc, win::ERROR_SUCCESS);
  win::HKEY child = nullptr;
  ASSERT_EQ(win::RegOpenKeyExA(parent, "App Paths\\Corvane.exe", 0, win::KEY_READ, &child), win::ERROR_SUCCESS);
  win::DWORD type = 0, size = 0;
  ASSERT_EQ(win::RegQueryValueExA(child, "Path", nullptr, &type, nullptr, &size), win::ERROR_SUCCESS);
  EXPECT_EQ(size, 1u);  // "" is one zero byte
  win::RegCloseKey(child);
  win::RegCloseKey(parent);
}

}  // namespace
