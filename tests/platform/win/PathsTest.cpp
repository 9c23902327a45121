/*
 * Checks how Windows paths become full paths and how those are mapped to Linux paths and back.
 * Relative input depends on state kept by the process: the working folder and a current folder for
 * each drive, changed by SetCurrentDir and put back to the roots by ResetWorkingFolders.
 * FullWindowsPath works on the text and accepts names that do not exist, while ResolvePath looks
 * at the disk and hands back an error code.
 */
#include "tests/platform/win/TempDrives.h"

namespace {

using qwintest::A;
using qwintest::TempDrives;

class PathsTest : public TempDrives {};

TEST_F(PathsTest, FullPathsFollowWindowsRules) {
  MakeDir("c/Host/Bin");
  MakeDir("e/Photos/Day1");
  ASSERT_TRUE(win::SetCurrentDir("C:\\Host\\Bin"));
  // Goes to E:\Photos and back, so that E: remembers that folder while C:\Host\Bin is the working
  // one. The table needs both: "a.txt" builds on C:, "e:Day1" on E:.
  ASSERT_TRUE(win::SetCurrentDir("E:\\Photos"));
  ASSERT_TRUE(win::SetCurrentDir("C:\\Host\\Bin"));
  // Slashes count as backslashes, repeated ones as one, and a trailing one is dropped, so
  // "c:/a//b\" gives "C:\a\b". Going up stops at the root: "E:..\..\.." climbs three levels from
  // E:\Photos and gives "E:\". In the last row the second byte of 表 is itself 0x5C, directly
  // before a real separator.
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"a.txt", "C:\\Host\\Bin\\a.txt"},
      {"..\\Datas\\ComDatas\\Quillon.ini", "C:\\Host\\Datas\\ComDatas\\Quillon.ini"},
      {".\\x\\.\\y", "C:\\Host\\Bin\\x\\y"},
      {"\\Root.txt", "C:\\Root.txt"},
      {"/Root/x", "C:\\Root\\x"},
      {"c:/a//b\\", "C:\\a\\b"},
      {"E:", "E:\\Photos"},
      {"e:Day1", "E:\\Photos\\Day1"},
      {"E:..\\..\\..", "E:\\"},
      {"Z:", "Z:\\"},
      {"C:\\..\\..", "C:\\"},
      {"E:\\Photos\\\\" + A("新しいフォルダ"), "E:\\Photos\\" + A("新しいフォルダ")},
      {"C:\\" + A("表\\ソ"), "C:\\" + A("表\\ソ")},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string full;
    EXPECT_TRUE(win::FullWindowsPath(cases[i].In, full)) << "case " << i << ": " << cases[i].In;
    EXPECT_EQ(full, cases[i].Out) << "case " << i << ": " << cases[i].In;
  }
  std::string full;
  for (const char* bad : {"", "\\\\server\\share\\x", "1:\\x"}) EXPECT_FALSE(win::FullWindowsPath(bad, full)) << bad;
}

TEST_F(PathsTest, EachDriveKeepsItsCurrentFolder) {
  MakeDir("c/Host");
  MakeDir("e/Photos/Day1");
  EXPECT_EQ(win::GetCurrentDir(), "C:\\");
  std::string full;
  ASSERT_TRUE(win::FullWindowsPath("E:", full));
  EXPECT_EQ(full, "E:\\");  // a fresh process: the root
  ASSERT_TRUE(win::SetCurrentDir("e:\\photos\\day1"));
  // The drive letter is raised, but the folder keeps the spelling that was typed, not the
  // Photos\Day1 on the disk.
  EXPECT_EQ(win::GetCurrentDir(), "E:\\photos\\day1");
  ASSERT_TRUE(win::SetCurrentDir("C:\\Host"));
  ASSERT_TRUE(win::FullWindowsPath("E:", full));
  EXPECT_EQ(full, "E:\\photos\\day1");
  // A bare drive as the working folder goes to that drive's current folder.
  ASSERT_TRUE(win::SetCurrentDir("E:"));
  EXPECT_EQ(win::GetCurrentDir(), "E:\\photos\\day1");
  ASSERT_TRUE(win::SetCurrentDir(".."));
  EXPECT_EQ(win::GetCurrentDir(), "E:\\photos");
  ASSERT_TRUE(win::FullWindowsPath("C:x", full));
  // C: still remembers C:\Host although E: holds the working folder.
  EXPECT_EQ(full, "C:\\Host\\x");
  win::ResetWorkingFolders();
  EXPECT_EQ(win::GetCurrentDir(), "C:\\");
  ASSERT_TRUE(win::FullWindowsPath("E:", full));
  EXPECT_EQ(full, "E:\\");
}

TEST_F(PathsTest, SetCurrentDirectoryFailures) {
  MakeFile("c/file.txt");
  struct Case {
    const char* Path;
    win::DWORD Error;
  } cases[] = {
      {"C:\\missing", win::ERROR_FILE_NOT_FOUND},
      {"C:\\missing\\deeper", win::ERROR_PATH_NOT_FOUND},
      {"C:\\file.txt", win::ERROR_DIRECTORY},
      {"Q:\\", win::ERROR_PATH_NOT_FOUND},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(win::SetCurrentDirectoryA(cases[i].Path)) << "case " << i;
    EXPECT_EQ(win::GetLastError(), cases[i].Error) << "case " << i << ": " << cases[i].Path;
  }
  // A failed change must leave the working folder as it was.
  EXPECT_EQ(win::GetCurrentDir(), "C:\\");
}

TEST_F(PathsTest, LookupIsExactFirstThenCaseInsensitive) {
  MakeFile("c/Photos/Image.JPG", "1");
  MakeFile("c/Mixed/a.txt", "lower");
  MakeFile("c/Mixed/A.txt", "upper");
  std::string linux;
  win::DWORD err = 0;
  ASSERT_TRUE(win::ResolvePath("c:\\PHOTOS\\image.jpg", linux, err));
  EXPECT_EQ(linux, Linux("c/Photos/Image.JPG"));
  // "mixed" is found by ignoring case, then the exact A.txt wins over a.txt. Asking for both
  // spellings catches a lookup that simply takes the first name that fits.
  ASSERT_TRUE(win::ResolvePath("C:\\mixed\\A.txt", linux, err));
  EXPECT_EQ(linux, Linux("c/Mixed/A.txt"));
  ASSERT_TRUE(win::ResolvePath("C:\\mixed\\a.txt", linux, err));
  EXPECT_EQ(linux, Linux("c/Mixed/a.txt"));
  // A new name keeps its case; a missing parent is error 3.
  ASSERT_TRUE(win::ResolvePath("C:\\photos\\NewFile.Jpg", linux, err));
  // Only the existing parent is corrected, to Photos. Success for a missing last name is what lets
  // a caller create it.
  EXPECT_EQ(linux, Linux("c/Photos/NewFile.Jpg"));
  EXPECT_FALSE(win::ResolvePath("C:\\nothere\\x", linux, err));
  EXPECT_EQ(err, win::ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(win::ResolvePath("C:\\a?b", linux, err));
  EXPECT_EQ(err, win::ERROR_INVALID_NAME);
  // Shift-JIS names cross as UTF-8.
  ASSERT_TRUE(win::CreateDirectoryA(("C:\\" + A("表ソ予")).c_str(), nullptr));
  EXPECT_TRUE(Exists("c/表ソ予"));
  EXPECT_EQ(win::WindowsPathFromLinux(Linux("c/表ソ予")), "C:\\" + A("表ソ予"));
  EXPECT_EQ(win::WindowsPathFromLinux(Linux("e")), "E:\\");
  EXPECT_EQ(win::WindowsPathFromLinux("/nowhere/x"), "");
}

TEST_F(PathsTest, BufferSemantics) {
  MakeDir("c/Host/Bin");
  ASSERT_TRUE(win::SetCurrentDir("C:\\Host\\Bin"));
  const std::string cwd = "C:\\Host\\Bin";
  char buffer[64];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  // The folder has 11 characters and needs 12 with the closing zero. Too small a buffer returns
  // the size needed, 12; success returns the length without the zero, 11.
  EXPECT_EQ(win::GetCurrentDirectoryA(static_cast<win::DWORD>(cwd.size()), buffer), cwd.size() + 1);
  EXPECT_EQ(buffer[0], '#');  // too small: nothing written
  EXPECT_EQ(win::GetCurrentDirectoryA(static_cast<win::DWORD>(cwd.size() + 1), buffer), cwd.size());
  EXPECT_STREQ(buffer, cwd.c_str());
  EXPECT_EQ(win::GetCurrentDirectoryA(0, nullptr), cwd.size() + 1);

  win::SetTempFolder("C:\\Host\\Tmp");
  char temp[255] = {};
  // A backslash is added to the folder that was set, making 12 characters, so a buffer of 12 is
  // one short and the answer is 13.
  EXPECT_EQ(win::GetTempPathA(255, temp), 12u);
  EXPECT_STREQ(temp, "C:\\Host\\Tmp\\");
  EXPECT_EQ(win::GetTempPathA(12, temp), 13u);

  char* filePart = nullptr;
  EXPECT_EQ(win::GetFullPathNameA("x\\name.jpg", sizeof buffer, buffer, &filePart), 22u);
  EXPECT_STREQ(buffer, "C:\\Host\\Bin\\x\\name.jpg");
  EXPECT_STREQ(filePart, "name.jpg");
  // Here the trailing backslash stays, unlike in FullWindowsPath. With no name after it, filePart
  // must be reset to null and not keep pointing at the earlier name.
  EXPECT_EQ(win::GetFullPathNameA("E:\\dir\\", sizeof buffer, buffer, &filePart), 7u);
  EXPECT_STREQ(buffer, "E:\\dir\\");
  EXPECT_EQ(filePart, nullptr);
}

}  // namespace
