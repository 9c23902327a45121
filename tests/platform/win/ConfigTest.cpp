/*
 * Tests the texts that describe a platform setup and the effect of applying them. The first two
 * tests hand text to the parsers and compare the drive entries or the error messages. The others
 * work on temporary folders, pass a configuration to ConfigurePlatform and look at the result
 * through the Windows-style calls. ConfigurePlatform replaces state shared by the whole process,
 * so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "tests/platform/win/TempDrives.h"

namespace {

using qwintest::TempDrives;

TEST(ConfigTextTest, DriveTable) {
  // The comment and the empty line give no entry, which leaves three drives. The lines also vary
  // in form: a carriage return at the end that must not get into the folder name, a lower-case
  // letter without a colon, a quoted folder with a blank, and a type in capitals.
  const auto drives = win::ParseDriveTable(
      "# drives\n"
      "C: fixed /srv/c\r\n"
      "\n"
      "e removable \"/srv/my e\" total=1000000 free=500000 label=\"Photo Disc\" nomedium readonly\n"
      "F: CDROM /srv/f\n");
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].Letter, 'C');
  EXPECT_EQ(drives[0].Type, win::DRIVE_FIXED);
  EXPECT_EQ(drives[0].LinuxRoot, "/srv/c");
  EXPECT_TRUE(drives[0].MediumPresent);
  // A size that the line does not give stays unset, which differs from a size of zero.
  EXPECT_FALSE(drives[0].TotalBytes.has_value());
  EXPECT_EQ(drives[1].Letter, 'E');
  EXPECT_EQ(drives[1].LinuxRoot, "/srv/my e");
  EXPECT_EQ(drives[1].TotalBytes, 1000000u);
  EXPECT_EQ(drives[1].FreeBytes, 500000u);
  EXPECT_EQ(drives[1].VolumeLabel, "Photo Disc");
  EXPECT_FALSE(drives[1].MediumPresent);
  EXPECT_TRUE(drives[1].ReadOnly);
  EXPECT_EQ(drives[2].Type, win::DRIVE_CDROM);
}

TEST(ConfigTextTest, ErrorsNameTheLine) {
  struct Case {
    int Kind;  // 0 drive table, 1 registry, 2 config file
    std::string Text, Message;
  } cases[] = {
      {0, "C: fixed /c\nD: floppy /d\n", "line 2: unknown drive type 'floppy'"},
      {0, "C: fixed\n", "line 1: a drive needs a letter, a type and a folder"},
      {0, "1: fixed /x\n", "line 1: invalid drive letter '1:'"},
      {0, "C: fixed /c total=abc\n", "line 1: invalid total size 'abc'"},
      {0, "C: fixed /c speed=9\n", "line 1: unknown drive option 'speed=9'"},
      {0, "C: fixed \"/c\n", "line 1: unterminated quotation mark"},
      {1, "Name=x\n", "line 1: a value before the first key"},
      {1, "[HKLM\\A]\n\nnovalue\n", "line 3: expected Name=value, got 'novalue'"},
      {1, "[HKLM\\A]\nN=dword:x1\n", "line 2: invalid DWORD 'dword:x1'"},
      {2, "codepage=1252\n", "line 1: unsupported code page '1252'"},
      {2, "colour=blue\n", "line 1: unknown key 'colour'"},
      {2, "temp=C:\\T\n[registry]\n[HKLM\\A]\nbad\n", "line 4: expected Name=value, got 'bad'"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    try {
      if (c.Kind == 0) win::ParseDriveTable(c.Text);
      else if (c.Kind == 1) win::LoadRegistryText(c.Text);
      else win::ParseConfigText(c.Text);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "case " << i << ": no error for " << c.Text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.Message) << "case " << i << ": " << c.Text;
    }
  }
}

class ConfigTest : public TempDrives {};

TEST_F(ConfigTest, ConfigFileAppliesEverythingAndResetClearsIt) {
  // The folder must exist before the configuration is applied, because a cwd that cannot be
  // entered makes ConfigurePlatform throw.
  MakeDir("c/Host/Bin");
  const std::string text =
      "codepage=932\n"
      "temp=C:\\Temp\n"
      "cwd=C:\\Host\\Bin\n"
      "drive=C: fixed " + Linux("c") + "\n"
      "drive=E: removable " + Linux("e") + " nomedium label=写真\n"
      "[registry]\n"
      "[HKLM\\SOFTWARE\\VOK\\JQ]\n"
      "ImageDataArea=D:\\画像\n"
      "\"Quoted\"=\" padded \"\n"
      "Count=dword:0x10\n"
      "[HKLM\\SOFTWARE\\Locked]\n"
      "!denyfullaccess\n";
  win::ConfigurePlatform(win::ParseConfigText(text));
  EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
  char temp[64];
  EXPECT_EQ(win::GetTempPathA(sizeof temp, temp), 8u);
  EXPECT_STREQ(temp, "C:\\Temp\\");
  ASSERT_NE(win::FindDrive('E'), nullptr);
  EXPECT_FALSE(win::FindDrive('E')->MediumPresent);
  // The text is UTF-8, but the label is kept in code page 932, so the expected value has to be
  // converted.
  EXPECT_EQ(win::FindDrive('E')->VolumeLabel, win::AnsiFromUtf8("写真"));

  win::HKEY key = nullptr;
  ASSERT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOK\\JQ", 0, win::KEY_READ, &key), win::ERROR_SUCCESS);
  char value[32];
  win::DWORD size = sizeof value, type = 0;
  ASSERT_EQ(win::RegQueryValueExA(key, "ImageDataArea", nullptr, &type, reinterpret_cast<win::BYTE*>(value), &size), win::ERROR_SUCCESS);
  EXPECT_EQ(std::string(value), win::AnsiFromUtf8("D:\\画像"));
  // The query overwrites size with the length of the value, so the full capacity is set again
  // before each call.
  size = sizeof value;
  // The name was written as "Quoted" and is found in lower case too. The quotation marks around
  // its value preserve the outer blanks.
  ASSERT_EQ(win::RegQueryValueExA(key, "quoted", nullptr, &type, reinterpret_cast<win::BYTE*>(value), &size), win::ERROR_SUCCESS);
  EXPECT_STREQ(value, " padded ");
  win::DWORD count = 0;
  size = sizeof count;
  ASSERT_EQ(win::RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<win::BYTE*>(&count), &size), win::ERROR_SUCCESS);
  // dword:0x10 is read as hexadecimal.
  EXPECT_EQ(count, 16u);
  win::RegCloseKey(key);
  EXPECT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked", 0, win::KEY_ALL_ACCESS, &key), win::ERROR_ACCESS_DENIED);

  // Everything goes back to its initial state.
  win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
  // Leaves an allocation failure pending; the GlobalAlloc at the end of the test checks that the
  // reset drops it.
  win::FailGlobalAllocAt(1);
  // A box is recorded only while critical errors are not suppressed. E: has no medium, so the file
  // call below produces one.
  win::SetErrorMode(0);
  win::GetFileAttributesA("E:\\x");
  ASSERT_EQ(win::CriticalErrorBoxes().size(), 1u);
  // Made nonzero again, as otherwise the check for 0 after the reset would prove nothing.
  win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
  win::ConfigurePlatform(win::TPlatformConfig{});
  EXPECT_EQ(win::GetErrorMode(), 0u);
  EXPECT_TRUE(win::CriticalErrorBoxes().empty());
  EXPECT_EQ(win::GetLogicalDrives(), 0u);
  EXPECT_EQ(win::GetCurrentDir(), "C:\\");
  EXPECT_EQ(win::GetLastError(), 0u);
  // The error is now that the key is not found, so the registry contents are gone too.
  EXPECT_EQ(win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOK\\JQ", 0, win::KEY_READ, &key), win::ERROR_FILE_NOT_FOUND);
  win::HGLOBAL h = win::GlobalAlloc(win::GHND, 4);
  EXPECT_NE(h, nullptr);
  win::GlobalFree(h);
}

TEST_F(ConfigTest, AWorkingFolderThatCannotBeEnteredIsAnError) {
  win::TPlatformConfig config;
  config.Drives.push_back(Drive('C', "c", win::DRIVE_FIXED));
  config.WorkingFolder = "C:\\Missing";
  EXPECT_THROW(win::ConfigurePlatform(config), std::invalid_argument);
  // Cleared so that the second exception can come only from the code page.
  config.WorkingFolder.clear();
  config.CodePage = 437;
  EXPECT_THROW(win::ConfigurePlatform(config), std::invalid_argument);
}

TEST_F(ConfigTest, UnderUtf8NamesPassUnchanged) {
  win::TPlatformConfig config;
  config.CodePage = win::CP_UTF8;
  config.Drives.push_back(Drive('C', "c", win::DRIVE_FIXED));
  win::ConfigurePlatform(config);
  ASSERT_TRUE(win::CreateDirectoryA("C:\\表ソ", nullptr));
  // Looks at the host folder directly: under UTF-8 the name on disk has the same bytes as the one
  // passed in.
  EXPECT_TRUE(Exists("c/表ソ"));
  // The file does not exist; the name is taken from the text alone.
  EXPECT_EQ(rtl::ExtractFileName("C:\\表ソ\\予.jpg"), "予.jpg");
}

}  // namespace
