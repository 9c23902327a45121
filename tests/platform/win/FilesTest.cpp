/*
 * Drives the Win32-style file calls of namespace win against Linux folders that serve as drives,
 * and checks each outcome with GetLastError where the code matters. The fixtures build on
 * TempDrives and differ in what they add: drives that refuse work, a drive with a size limit, or
 * the buffer for reading folder changes. A typical test lays out files by Linux-side path
 * ("c/open.txt"), acts through the Windows path ("C:\open.txt"), then looks at the disk again with
 * Exists or Read. GetLastError has to be read directly after the call it belongs to, because a
 * later win call may replace it.
 */
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "tests/platform/win/TempDrives.h"

namespace {

using qwintest::A;
using qwintest::TempDrives;

// Fixture whose two extra drives provoke errors that an ordinary disk does not give: A: answers
// ERROR_NOT_READY and F: answers ERROR_WRITE_PROTECT. List and Names run a complete search, so
// that a test can compare its result with an expected list in one step.
class FilesTest : public TempDrives {
 protected:
  void AddDrives(win::TPlatformConfig& config) override {
    win::TDriveEntry a = Drive('A', "a", win::DRIVE_REMOVABLE);
    // With the medium missing, a search on A: must end in ERROR_NOT_READY, while the unconfigured
    // Q: ends in ERROR_PATH_NOT_FOUND.
    a.MediumPresent = false;
    config.Drives.push_back(a);
    win::TDriveEntry f = Drive('F', "f", win::DRIVE_CDROM);
    // The mark binds the win calls only: MakeFile still puts files into "f" from the Linux side,
    // which is how a test gets a file there to fail on.
    f.ReadOnly = true;
    config.Drives.push_back(f);
  }

  // Names (and attributes) of a listing, in its order.
  std::vector<std::pair<std::string, win::DWORD>> List(const std::string& pattern) {
    std::vector<std::pair<std::string, win::DWORD>> names;
    win::WIN32_FIND_DATAA fd;
    win::HANDLE h = win::FindFirstFileA(pattern.c_str(), &fd);
    // A search without a match returns an empty list before any other win call is made, so the
    // caller can still read the error that FindFirstFileA left.
    if (h == win::INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled fd with the first entry, so the body must run once before
    // FindNextFileA overwrites it.
    do names.emplace_back(fd.cFileName, fd.dwFileAttributes);
    while (win::FindNextFileA(h, &fd));
    // Read before FindClose, so that it judges the last FindNextFileA. A search that broke off for
    // another reason would otherwise pass as a short listing.
    EXPECT_EQ(win::GetLastError(), win::ERROR_NO_MORE_FILES);
    EXPECT_TRUE(win::FindClose(h));
    return names;
  }
  // Drops the attributes but keeps the order of the search, so comparing with an expected list
  // checks the sorting as well.
  std::vector<std::string> Names(const std::string& pattern) {
    std::vector<std::string> out;
    for (auto& [name, attrs] : List(pattern)) out.push_back(name);
    return out;
  }
};

using Strings = std::vector<std::string>;

// Takes one file from creation to reading back, then tries the dispositions in a table. The table
// depends on the first half: C:\out.bin must exist and have no open handle when it starts.
TEST_F(FilesTest, CreateWriteReadAndDispositions) {
  win::HANDLE h = win::CreateFileA("C:\\out.bin", win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  win::DWORD n = 0;
  ASSERT_TRUE(win::WriteFile(h, "hello", 5, &n, nullptr));
  EXPECT_EQ(n, 5u);
  // A null buffer of length 0 is enough, since the missing read access has to be refused before
  // any data moves.
  EXPECT_FALSE(win::ReadFile(h, nullptr, 0, &n, nullptr));  // opened for writing only
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_TRUE(win::CloseHandle(h));
  EXPECT_FALSE(win::CloseHandle(h));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);

  // Share mode 0 is accepted because the writing handle is closed by now. The different letter
  // case checks that the lookup ignores case.
  h = win::CreateFileA("c:\\OUT.BIN", win::GENERIC_READ, 0, nullptr, win::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  // Starts at 7 so that a call that leaves the high half untouched is noticed; for a 5-byte file
  // it must become 0.
  win::DWORD high = 7;
  EXPECT_EQ(win::GetFileSize(h, &high), 5u);
  EXPECT_EQ(high, 0u);
  char buf[16] = {};
  ASSERT_TRUE(win::ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "hello");
  // Reading at the end succeeds with 0 bytes, which is how a caller tells the end of the file from
  // an error.
  ASSERT_TRUE(win::ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);  // end of file
  EXPECT_TRUE(win::CloseHandle(h));

  // The rows run in order against the same disk. C:\new.bin may appear only once: a second
  // OPEN_ALWAYS would find the file and report 183 instead of 0.
  struct Case {
    const char* Path;
    win::DWORD Disposition;
    win::DWORD Error;  // 0 = opens; 183 = opens and reports an existing file
  } cases[] = {
      {"C:\\out.bin", win::CREATE_NEW, win::ERROR_FILE_EXISTS},
      {"C:\\out.bin", win::CREATE_ALWAYS, win::ERROR_ALREADY_EXISTS},
      {"C:\\out.bin", win::OPEN_ALWAYS, win::ERROR_ALREADY_EXISTS},
      {"C:\\new.bin", win::OPEN_ALWAYS, 0},
      {"C:\\none.bin", win::OPEN_EXISTING, win::ERROR_FILE_NOT_FOUND},
      {"C:\\none\\x.bin", win::CREATE_ALWAYS, win::ERROR_PATH_NOT_FOUND},
      {"C:\\", win::OPEN_EXISTING, win::ERROR_ACCESS_DENIED},
      {"F:\\x.bin", win::CREATE_ALWAYS, win::ERROR_WRITE_PROTECT},
      {"C:\\out.bin", 99, win::ERROR_INVALID_PARAMETER},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    h = win::CreateFileA(c.Path, win::GENERIC_WRITE, 0, nullptr, c.Disposition, 0, nullptr);
    // An error code does not mean failure here: CREATE_ALWAYS and OPEN_ALWAYS on out.bin return a
    // valid handle and set 183 just to say the file was there. CREATE_NEW on the same file returns
    // no handle and sets ERROR_FILE_EXISTS.
    const bool opens = c.Error == 0 || c.Error == win::ERROR_ALREADY_EXISTS;
    EXPECT_EQ(h != win::INVALID_HANDLE_VALUE, opens) << "case " << i << ": " << c.Path;
    // Checked for successful opens too. The new.bin row follows one that left 183, so the call has
    // to set 0 itself.
    EXPECT_EQ(win::GetLastError(), c.Error) << "case " << i << ": " << c.Path;
    // The handles are opened with share mode 0; one left open on out.bin would turn the next row
    // for that file into a sharing violation.
    if (h != win::INVALID_HANDLE_VALUE) win::CloseHandle(h);
  }
  // The address of a local variable is a non-null pointer that CreateFileA did not hand out, so
  // the call has to recognise it as no handle of its own.
  int bogus = 0;
  EXPECT_FALSE(win::WriteFile(&bogus, "x", 1, &n, nullptr));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
}

// An open has to agree with the handles already there in both directions: the new access must be
// covered by the old share mode, and the old access by the new share mode.
TEST_F(FilesTest, OpenFilesFollowTheSharingRule) {
  MakeFile("c/open.txt", "data");
  win::HANDLE writer = win::CreateFileA("C:\\open.txt", win::GENERIC_WRITE, win::FILE_SHARE_READ, nullptr, win::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, win::INVALID_HANDLE_VALUE);
  // The writer holds write access and shares reading. Row 0 asks to read, which the writer shares,
  // and itself shares writing, so both directions fit. Row 1 fails on the second direction, row 2
  // on the first.
  struct Case {
    win::DWORD Access, Share;
    bool Opens;
  } cases[] = {
      {win::GENERIC_READ, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, true},
      {win::GENERIC_READ, win::FILE_SHARE_READ, false},  // must share the writer's access
      {win::GENERIC_WRITE, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, false},  // the writer does not share writing
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    win::HANDLE h = win::CreateFileA("c:\\OPEN.TXT", cases[i].Access, cases[i].Share, nullptr, win::OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h != win::INVALID_HANDLE_VALUE, cases[i].Opens) << "case " << i;
    if (h != win::INVALID_HANDLE_VALUE) {
      // Closed at once, so that the next row is judged against the writer alone and the delete at
      // the end finds no other handle.
      win::CloseHandle(h);
    } else {
      EXPECT_EQ(win::GetLastError(), win::ERROR_SHARING_VIOLATION) << "case " << i;
    }
  }
  // An open file stays: it can be neither deleted nor renamed.
  EXPECT_FALSE(win::DeleteFileA("C:\\open.txt"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(win::MoveFileA("C:\\open.txt", "C:\\moved.txt"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_SHARING_VIOLATION);
  // This was the last open handle, so the same delete that was refused above must now succeed.
  EXPECT_TRUE(win::CloseHandle(writer));
  EXPECT_TRUE(win::DeleteFileA("C:\\open.txt"));
}

// Separates two kinds of "not found". If the folder exists but nothing in it matches, as with
// C:\Export\*.bmp, the error is ERROR_FILE_NOT_FOUND. If the part before the mask is no folder, as
// with C:\Export\a.jpg\*, it is ERROR_PATH_NOT_FOUND.
TEST_F(FilesTest, FindReportsMissingFileFolderAndDrive) {
  MakeFile("c/Export/a.jpg");
  struct Case {
    const char* Pattern;
    win::DWORD Error;
  } cases[] = {
      {"C:\\Export\\missing.jpg", win::ERROR_FILE_NOT_FOUND},
      {"C:\\Export\\*.bmp", win::ERROR_FILE_NOT_FOUND},
      {"C:\\NoFolder\\*.*", win::ERROR_PATH_NOT_FOUND},
      {"C:\\NoFolder\\Deeper\\x.jpg", win::ERROR_PATH_NOT_FOUND},
      {"C:\\Export\\a.jpg\\*", win::ERROR_PATH_NOT_FOUND},
      {"Q:\\*.*", win::ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\*.*", win::ERROR_PATH_NOT_FOUND},
      {"A:\\*.*", win::ERROR_NOT_READY},
      {"C:\\Export\\a|b", win::ERROR_INVALID_NAME},
  };
  // In Win32 this mode sends critical errors, such as a drive that is not ready, back to the
  // caller instead of showing a message box. The A: row is such a case.
  win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    win::WIN32_FIND_DATAA fd;
    EXPECT_EQ(win::FindFirstFileA(cases[i].Pattern, &fd), win::INVALID_HANDLE_VALUE) << "case " << i;
    EXPECT_EQ(win::GetLastError(), cases[i].Error) << "case " << i << ": " << cases[i].Pattern;
  }
  // Null can stand for the find data because the invalid handle has to be refused before anything
  // is written.
  EXPECT_FALSE(win::FindNextFileA(win::INVALID_HANDLE_VALUE, nullptr));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, MasksAndDotEntries) {
  // The files are made in a different order than the listings expect, so the table also checks the
  // sorting. It ignores letter case: "Sub" comes between "noext" and "x.tar.gz", whereas plain
  // byte order would put it before "a.jpg".
  for (const char* f : {"c/D/b.JPG", "c/D/a.jpg", "c/D/noext", "c/D/a1.jpeg", "c/D/ab.jpg", "c/D/x.tar.gz"}) MakeFile(f);
  MakeDir("c/D/Sub");
  MakeFile("c/root.txt");
  // The rows fix the DOS mask rules. "*.*" also finds names without a dot, and "*." finds only
  // names without an extension, which includes the dot entries. "?" takes one character, so
  // "?.JPG" finds a.jpg but not ab.jpg. "C:*.txt" has no backslash after the colon and so searches
  // the current folder of C:, still the root at this point.
  struct Case {
    std::string Pattern;
    Strings Want;
  } cases[] = {
      {"C:\\D\\*.*", {".", "..", "a.jpg", "a1.jpeg", "ab.jpg", "b.JPG", "noext", "Sub", "x.tar.gz"}},
      {"C:\\D\\*", {".", "..", "a.jpg", "a1.jpeg", "ab.jpg", "b.JPG", "noext", "Sub", "x.tar.gz"}},
      {"C:\\D\\*.jpg", {"a.jpg", "ab.jpg", "b.JPG"}},
      {"c:\\d\\?.JPG", {"a.jpg", "b.JPG"}},
      {"C:\\D\\a*", {"a.jpg", "a1.jpeg", "ab.jpg"}},
      {"C:\\D\\*.", {".", "..", "noext", "Sub"}},
      {"C:\\D\\noext.*", {"noext"}},
      {"C:\\D\\*.gz", {"x.tar.gz"}},
      {"C:\\D\\SUB", {"Sub"}},
      {"C:\\*.*", {"D", "root.txt"}},  // no dot entries at a drive root
      {"C:*.txt", {"root.txt"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Names(cases[i].Pattern), cases[i].Want) << "case " << i << ": " << cases[i].Pattern;
  ASSERT_TRUE(win::SetCurrentDir("C:\\D"));
  // A mask with neither drive nor folder is looked up in the working folder set just before, C:\D.
  EXPECT_EQ(Names("ab*"), Strings{"ab.jpg"});
  // Double-byte names match character by character.
  MakeFile("c/J/表ソ.jpg");
  // In Shift-JIS the second byte of 表 and of ソ is 0x5C, the code of the backslash, so splitting
  // the path byte by byte would cut these names apart. "?" must take both bytes of ソ as one
  // character, and 表.jpg stays out because nothing is left for "?" to match.
  MakeFile("c/J/表.jpg");
  EXPECT_EQ(Names("C:\\J\\" + A("表?.jpg")), Strings{A("表ソ.jpg")});
}

// The result carries the name as it is stored, not as it was typed: "knee-1.jpg" gives
// "Knee-1.JPG". Knee-12.JPG lies beside it to show that a common beginning is no match.
TEST_F(FilesTest, AMaskWithoutWildcardsFindsTheNameInAnyLetterCase) {
  MakeFile("c/Knee-1.JPG");
  MakeFile("c/Knee-12.JPG");
  MakeFile("c/x\u203E1.txt");  // the overline is "~" in the code page
  EXPECT_EQ(Names("C:\\knee-1.jpg"), (Strings{"Knee-1.JPG"}));
  // The Linux folder holds no name with a real "~", so a direct lookup of the typed name would
  // miss; the comparison has to be made on the name in the code page.
  EXPECT_EQ(Names("C:\\x~1.txt"), (Strings{"x~1.txt"}));
  EXPECT_EQ(Names("C:\\Knee-2.JPG"), Strings{});
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, FindDataCarriesSizesAndAttributes) {
  MakeFile("c/D/data.bin", std::string(1234, 'x'));
  MakeDir("c/D/Sub");
  win::WIN32_FIND_DATAA fd;
  win::HANDLE h = win::FindFirstFileA("C:\\D\\data.bin", &fd);
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  EXPECT_EQ(fd.nFileSizeLow, 1234u);
  EXPECT_EQ(fd.dwFileAttributes, win::FILE_ATTRIBUTE_ARCHIVE);
  // Testing the high half for non-zero is enough: FILETIME counts steps of 100 ns from 1601, so
  // one unit of the high half is about 429 seconds and a present-day time gives a large number
  // there.
  EXPECT_GT(fd.ftLastWriteTime.dwHighDateTime, 0u);
  // A mask without wildcards yields a single entry, so the first FindNextFileA already ends the
  // search.
  EXPECT_FALSE(win::FindNextFileA(h, &fd));
  EXPECT_EQ(win::GetLastError(), win::ERROR_NO_MORE_FILES);
  EXPECT_TRUE(win::FindClose(h));
  EXPECT_FALSE(win::FindClose(h));
  const auto list = List("C:\\D\\*.*");
  // The four entries are ".", "..", "data.bin" and "Sub" in that order, which is why index 0 must
  // be a folder and index 3 is Sub.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].second, win::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(list[3], std::make_pair(std::string("Sub"), win::FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(FilesTest, LinksCarryTheReparsePointBitAndAreNeverFollowedForDeletion) {
  MakeFile("c/Target/keep.txt");
  MakeFile("c/file.txt");
  MakeDir("c/Tree");
  // The links are made with symlink on the Linux side. DirLink leads to a folder, FileLink to a
  // file, and Broken to c/gone, which does not exist.
  ASSERT_EQ(symlink(Linux("c/Target").c_str(), Linux("c/Tree/DirLink").c_str()), 0);
  ASSERT_EQ(symlink(Linux("c/file.txt").c_str(), Linux("c/Tree/FileLink").c_str()), 0);
  ASSERT_EQ(symlink(Linux("c/gone").c_str(), Linux("c/Tree/Broken").c_str()), 0);
  const auto list = List("C:\\Tree\\*.*");
  // Two dot entries and three links, so the links start at index 2. The broken link counts too: a
  // listing that looked only at link targets would lose it.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[2].first, "Broken");
  EXPECT_EQ(list[2].second & win::FILE_ATTRIBUTE_REPARSE_POINT, win::FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(list[3].first, "DirLink");
  // A link to a folder has to show both bits, so that a caller walking the tree sees a folder and
  // can still tell that it is a link.
  EXPECT_EQ(list[3].second & (win::FILE_ATTRIBUTE_REPARSE_POINT | win::FILE_ATTRIBUTE_DIRECTORY),
            win::FILE_ATTRIBUTE_REPARSE_POINT | win::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(list[4].first, "FileLink");
  // The mask includes the directory bit although the expected value lacks it, so a file link
  // reported as a folder fails here.
  EXPECT_EQ(list[4].second & (win::FILE_ATTRIBUTE_REPARSE_POINT | win::FILE_ATTRIBUTE_DIRECTORY), win::FILE_ATTRIBUTE_REPARSE_POINT);
  // The attributes must describe the link as well as its target; a query that only followed the
  // link would lose the reparse point bit.
  EXPECT_NE(win::GetFileAttributesA("C:\\Tree\\DirLink") & win::FILE_ATTRIBUTE_REPARSE_POINT, 0u);

  // A link to a folder is no file: deleting it as one fails and its target stays.
  EXPECT_FALSE(win::DeleteFileA("C:\\Tree\\DirLink"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Exists("c/Target/keep.txt"));
  // A file link is deleted itself, not its target.
  EXPECT_TRUE(win::DeleteFileA("C:\\Tree\\FileLink"));
  EXPECT_TRUE(Exists("c/file.txt"));
  // Removing a folder link removes the link only.
  EXPECT_TRUE(win::RemoveDirectoryA("C:\\Tree\\DirLink"));
  // Target still holds keep.txt, so a removal that followed the link would either fail because the
  // folder is not empty or lose that file.
  EXPECT_FALSE(Exists("c/Tree/DirLink"));
  EXPECT_TRUE(Exists("c/Target/keep.txt"));
  // Paths through a folder link are still followed.
  ASSERT_EQ(symlink(Linux("c/Target").c_str(), Linux("c/Via").c_str()), 0);
  // Not following links applies to the object being deleted. A link in the middle of a path is
  // resolved, so C:\Via\keep.txt leads to c/Target/keep.txt.
  EXPECT_TRUE(rtl::FileExists("C:\\Via\\keep.txt"));
}

TEST_F(FilesTest, DeleteFailures) {
  MakeFile("c/ro.txt");
  MakeFile("c/D/x.txt");
  // Put there from the Linux side, as the win calls refuse to write on F:. Because the file
  // exists, the error in the table comes from the drive and not from a missing name.
  MakeFile("f/disc.txt");
  ASSERT_TRUE(win::SetFileAttributesA("C:\\ro.txt", win::FILE_ATTRIBUTE_READONLY));
  // A missing last name gives ERROR_FILE_NOT_FOUND, a missing folder before it
  // ERROR_PATH_NOT_FOUND.
  struct Case {
    const char* Path;
    win::DWORD Error;
  } cases[] = {
      {"C:\\ro.txt", win::ERROR_ACCESS_DENIED},  // read-only, even for root
      {"C:\\D", win::ERROR_ACCESS_DENIED},       // a folder
      {"C:\\missing.txt", win::ERROR_FILE_NOT_FOUND},
      {"C:\\NoDir\\x.txt", win::ERROR_PATH_NOT_FOUND},
      {"F:\\disc.txt", win::ERROR_WRITE_PROTECT},
      {"", win::ERROR_PATH_NOT_FOUND},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(win::DeleteFileA(cases[i].Path)) << "case " << i;
    EXPECT_EQ(win::GetLastError(), cases[i].Error) << "case " << i << ": " << cases[i].Path;
  }
  // The return values alone do not show that nothing was touched, so the disk is checked as well.
  EXPECT_TRUE(Exists("c/ro.txt"));
  EXPECT_TRUE(Exists("f/disc.txt"));
  // FILE_ATTRIBUTE_NORMAL clears the read-only mark, after which the delete refused in the table
  // goes through.
  ASSERT_TRUE(win::SetFileAttributesA("C:\\ro.txt", win::FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(win::DeleteFileA("c:\\RO.TXT"));
  EXPECT_FALSE(Exists("c/ro.txt"));
  // A read-only file is not opened for writing either.
  MakeFile("c/ro2.txt");
  ASSERT_TRUE(win::SetFileAttributesA("C:\\ro2.txt", win::FILE_ATTRIBUTE_READONLY));
  // The open itself has to be refused; the caller must not get a handle whose writes fail later.
  EXPECT_EQ(win::CreateFileA("C:\\ro2.txt", win::GENERIC_WRITE, 0, nullptr, win::OPEN_EXISTING, 0, nullptr), win::INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  // Writing through a helper file and renaming it would not be stopped by the file's own
  // permissions, since Linux asks for write permission on the folder when renaming. The read-only
  // mark therefore needs a check of its own.
  EXPECT_FALSE(win::WriteWholeFile("C:\\ro2.txt", "data"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, FoldersCreateAndRemove) {
  EXPECT_TRUE(win::CreateDirectoryA("C:\\New", nullptr));
  EXPECT_TRUE(Exists("c/New"));
  MakeFile("c/Full/x.txt");
  MakeFile("c/plain.txt");
  // Create chooses the call: true for CreateDirectoryA, false for RemoveDirectoryA. The rows
  // expect failure and leave the folders as they are. Removing a plain file gives ERROR_DIRECTORY,
  // removing a missing name ERROR_FILE_NOT_FOUND. A drive root already exists when it is created
  // and is denied when it is removed.
  struct Case {
    bool Create;
    const char* Path;
    win::DWORD Error;
  } cases[] = {
      {true, "c:\\new", win::ERROR_ALREADY_EXISTS},
      {true, "C:\\", win::ERROR_ALREADY_EXISTS},
      {true, "C:\\No\\Deeper", win::ERROR_PATH_NOT_FOUND},
      {true, "F:\\New", win::ERROR_WRITE_PROTECT},
      {false, "C:\\Full", win::ERROR_DIR_NOT_EMPTY},
      {false, "C:\\Missing", win::ERROR_FILE_NOT_FOUND},
      {false, "C:\\plain.txt", win::ERROR_DIRECTORY},
      {false, "C:\\", win::ERROR_ACCESS_DENIED},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_FALSE(c.Create ? win::CreateDirectoryA(c.Path, nullptr) : win::RemoveDirectoryA(c.Path)) << "case " << i;
    EXPECT_EQ(win::GetLastError(), c.Error) << "case " << i << ": " << c.Path;
  }
  // The working folder is held by the process.
  ASSERT_TRUE(win::SetCurrentDir("C:\\New"));
  EXPECT_FALSE(win::RemoveDirectoryA("C:\\New"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_SHARING_VIOLATION);
  // Leaving the folder releases it; without this step the removal further down would end in a
  // sharing violation again.
  ASSERT_TRUE(win::SetCurrentDir("C:\\"));
  // A folder marked read-only or hidden is removed like any other.
  ASSERT_TRUE(win::SetFileAttributesA("C:\\New", win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN));
  // The directory bit was not passed to SetFileAttributesA. It comes from the object itself and is
  // added to whatever was set.
  EXPECT_EQ(win::GetFileAttributesA("C:\\New"), win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(win::RemoveDirectoryA("C:\\NEW"));
  EXPECT_FALSE(Exists("c/New"));
}

TEST_F(FilesTest, MoveAndRename) {
  MakeFile("c/a.txt", "A");
  MakeFile("c/b.txt", "B");
  MakeFile("c/Dir/in.txt");
  EXPECT_FALSE(win::MoveFileA("C:\\a.txt", "C:\\b.txt"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(win::MoveFileA("C:\\none.txt", "C:\\c.txt"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
  // Only the failure is checked and no particular code, because F:\x is both missing and on a
  // write-protected drive.
  EXPECT_FALSE(win::MoveFileA("F:\\x", "C:\\c.txt"));
  // The flag lifts the refusal seen above for the same pair of names. The two files hold different
  // text, so reading "A" back from b.txt proves the replacement.
  ASSERT_TRUE(win::MoveFileExA("C:\\a.txt", "C:\\b.txt", win::MOVEFILE_REPLACE_EXISTING));
  std::string data;
  ASSERT_TRUE(win::ReadWholeFile("C:\\b.txt", data));
  EXPECT_EQ(data, "A");
  // A change of letter case only renames.
  ASSERT_TRUE(win::MoveFileA("C:\\dir", "C:\\DIR"));
  // With letter case ignored, the target C:\DIR is the source itself, so the move must not be
  // refused as the one onto b.txt was. Exists goes by the Linux spelling, where Dir and DIR are
  // two names.
  EXPECT_TRUE(Exists("c/DIR/in.txt"));
  EXPECT_FALSE(Exists("c/Dir"));
  // Attributes move with the object; a moved working folder is refused.
  MakeFile("c/DIR.txt");
  // Sets marks on the folder, on a file inside it and on DIR.txt beside it, so that the move to E:
  // shows which of them travel.
  ASSERT_TRUE(win::SetFileAttributesA("C:\\DIR", win::FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(win::SetFileAttributesA("C:\\DIR\\in.txt", win::FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(win::SetFileAttributesA("C:\\DIR.txt", win::FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(win::MoveFileA("C:\\DIR", "E:\\Moved"));
  EXPECT_EQ(win::GetFileAttributesA("E:\\Moved"), win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(win::GetFileAttributesA("E:\\Moved\\in.txt"), win::FILE_ATTRIBUTE_SYSTEM);
  // DIR.txt starts with the moved folder's name but is not inside it. Carrying over attributes by
  // comparing only the beginning "C:\DIR" would wrongly take this one along.
  EXPECT_EQ(win::GetFileAttributesA("C:\\DIR.txt"), win::FILE_ATTRIBUTE_SYSTEM);
  // A new object where a removed one was starts without its attributes.
  ASSERT_TRUE(win::CreateDirectoryA("C:\\DIR", nullptr));
  EXPECT_EQ(win::GetFileAttributesA("C:\\DIR"), win::FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_TRUE(win::SetCurrentDir("E:\\Moved"));
  // Renaming the working folder would leave the process with a current path that no longer exists.
  EXPECT_FALSE(win::MoveFileA("E:\\Moved", "E:\\Again"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_SHARING_VIOLATION);
}

TEST_F(FilesTest, AttributesAndWholeFiles) {
  MakeFile("c/f.txt");
  MakeDir("c/D");
  // The rows run on the same file, and each call replaces the whole set. After hidden and system
  // in the third row, the fourth must show read-only and archive alone, with nothing left from
  // before.
  struct Case {
    win::DWORD Set, Want;
  } cases[] = {
      {win::FILE_ATTRIBUTE_NORMAL, win::FILE_ATTRIBUTE_NORMAL},
      {win::FILE_ATTRIBUTE_ARCHIVE, win::FILE_ATTRIBUTE_ARCHIVE},
      {win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM, win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM},
      {win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_ARCHIVE, win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_ARCHIVE},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(win::SetFileAttributesA("C:\\f.txt", cases[i].Set)) << "case " << i;
    EXPECT_EQ(win::GetFileAttributesA("C:\\f.txt"), cases[i].Want) << "case " << i;
  }
  // A folder without the owner's write permission is read-only; clearing the
  // attribute gives the permission back.
  ASSERT_EQ(chmod(Linux("c/D").c_str(), 0555), 0);
  // No attribute was set on this folder through win, so the read-only bit has to be derived from
  // the Linux permissions, where 0555 has no write bit.
  EXPECT_EQ(win::GetFileAttributesA("C:\\D"), win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_READONLY);
  // Files are written into C:\D further down, so the write permission must be back by then.
  ASSERT_TRUE(win::SetFileAttributesA("C:\\D", win::FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(win::GetFileAttributesA("C:\\D"), win::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(rtl::FileExists("C:\\f.txt"));
  EXPECT_FALSE(rtl::FileExists("C:\\D"));
  EXPECT_TRUE(rtl::DirectoryExists("c:\\d"));
  EXPECT_FALSE(rtl::DirectoryExists("C:\\f.txt"));
  EXPECT_EQ(win::GetFileAttributesA("C:\\none"), win::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(win::GetFileAttributesA("C:\\none\\x"), win::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);

  // The length 5 is needed: taken as a plain C string, the literal would end after "a". The zero
  // byte and "\r\n" check that the bytes pass through unchanged.
  const std::string bytes("a\0b\r\n", 5);
  ASSERT_TRUE(win::WriteWholeFile("C:\\D\\w.bin", bytes));
  ASSERT_TRUE(win::WriteWholeFile("C:\\D\\w.bin", bytes + bytes));  // replaces
  std::string back;
  // The second write must replace the 5 bytes with 10; appending would give 15.
  ASSERT_TRUE(win::ReadWholeFile("c:\\d\\W.BIN", back));
  EXPECT_EQ(back, bytes + bytes);
  EXPECT_EQ(Names("C:\\D\\*.*"), (Strings{".", "..", "w.bin"}));  // no helper file left
  EXPECT_FALSE(win::ReadWholeFile("C:\\D\\none", back));
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(win::WriteWholeFile("F:\\x", "y"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_WRITE_PROTECT);
  EXPECT_FALSE(win::WriteWholeFile("C:\\Nope\\x", "y"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, ErrorTextsAndErrnoMapping) {
  // SysErrorMessage answers in the code page, so A converts the expected text before comparing. A
  // code without a text of its own, such as 99999, gets a general sentence with the number in it.
  struct Case {
    win::DWORD Code;
    const char* Text;
  } cases[] = {
      {2, "指定されたファイルが見つかりません。"},
      {3, "指定されたパスが見つかりません。"},
      {5, "アクセスが拒否されました。"},
      {19, "メディアは書き込み禁止になっています。"},
      {21, "デバイスの準備ができていません。"},
      {80, "ファイルがあります。"},
      {112, "ディスクに十分な空き領域がありません。"},
      {123, "ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています。"},
      {145, "ディレクトリが空ではありません。"},
      {183, "既に存在するファイルを作成することはできません。"},
      {99999, "不明なエラーです (コード 99999)。"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(win::SysErrorMessage(cases[i].Code), A(cases[i].Text)) << "case " << i << ": " << cases[i].Code;
  // Several errno values can share a code: EACCES and EPERM both become 5. ENOTDIR becomes 3, path
  // not found, in line with the search below a.jpg in the find test.
  struct Map {
    int Errno;
    win::DWORD Code;
  } maps[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EEXIST, 183}, {ENOTEMPTY, 145},
              {ENOSPC, 112}, {EROFS, 19}, {ENAMETOOLONG, 206}, {EMFILE, 4}};
  for (const Map& m : maps) EXPECT_EQ(win::ErrorFromErrno(m.Errno), m.Code) << "errno " << m.Errno;
}

// Drive G: of 1000 bytes with 100 free, beside C: without configured sizes.
class DiskFullTest : public TempDrives {
 protected:
  void AddDrives(win::TPlatformConfig& config) override {
    win::TDriveEntry g = Drive('G', "g", win::DRIVE_REMOVABLE);
    g.TotalBytes = 1000;
    // The other 900 bytes count as used without belonging to a file here, so emptying G: brings
    // the free space back to 100 and not to 1000.
    g.FreeBytes = 100;
    config.Drives.push_back(g);
  }
  // Besides returning the free bytes, checks at each call that the total is still 1000 and that
  // the caller's share equals the free space.
  static std::uint64_t Free() {
    std::uint64_t caller = 0, total = 0, free = 0;
    EXPECT_TRUE(win::GetDiskFreeSpaceExA("G:\\", &caller, &total, &free));
    EXPECT_EQ(caller, free);
    EXPECT_EQ(total, 1000u);
    return free;
  }
  // Hands out the written count even when the write fails, since a partly done write returns false
  // and still moves bytes.
  static bool Write(win::HANDLE h, std::size_t n, win::DWORD& written) {
    const std::string bytes(n, 'x');
    return win::WriteFile(h, bytes.data(), static_cast<win::DWORD>(n), &written, nullptr) != 0;
  }
};

TEST_F(DiskFullTest, WritesTakeTheFreeSpaceAndFailPastItWithDiskFull) {
  win::HANDLE h = win::CreateFileA("G:\\a.bin", win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  win::DWORD n = 0;
  ASSERT_TRUE(Write(h, 60, n));
  // 100 free less the 60 written leaves 40.
  EXPECT_EQ(Free(), 40u);
  // The disk fills in the middle of a write: what fits is written.
  EXPECT_FALSE(Write(h, 50, n));
  EXPECT_EQ(win::GetLastError(), win::ERROR_DISK_FULL);
  // 50 bytes were asked for and 40 were free, so 40 arrive and the call still fails. A caller must
  // look at the count as well as the result.
  EXPECT_EQ(n, 40u);
  EXPECT_EQ(Free(), 0u);
  EXPECT_FALSE(Write(h, 1, n));
  EXPECT_EQ(win::GetLastError(), win::ERROR_DISK_FULL);
  // The count has to be set to 0 again and must not keep the 40 of the write before.
  EXPECT_EQ(n, 0u);
  // Writing nothing needs no space, so it succeeds even on a full disk.
  EXPECT_TRUE(Write(h, 0, n));
  EXPECT_TRUE(win::CloseHandle(h));
  EXPECT_EQ(Read("g/a.bin").size(), 100u);

  // Rewriting bytes inside the file takes nothing.
  h = win::CreateFileA("G:\\a.bin", win::GENERIC_WRITE, 0, nullptr, win::OPEN_EXISTING, 0, nullptr);
  // A newly opened handle starts at offset 0, so these 100 bytes cover exactly the existing 100.
  // The drive is full at this moment; the write works because only growth of the file is charged.
  ASSERT_TRUE(Write(h, 100, n));
  EXPECT_TRUE(win::CloseHandle(h));
  // Truncating gives the space back, and so does deleting.
  h = win::CreateFileA("G:\\a.bin", win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS, 0, nullptr);
  // CREATE_ALWAYS empties the file when it is opened, so the space is back before anything is
  // written or closed.
  EXPECT_EQ(Free(), 100u);
  ASSERT_TRUE(Write(h, 30, n));
  EXPECT_TRUE(win::CloseHandle(h));
  EXPECT_EQ(Free(), 70u);
  EXPECT_TRUE(win::DeleteFileA("G:\\a.bin"));
  EXPECT_EQ(Free(), 100u);

  // A drive without configured sizes has no such limit.
  h = win::CreateFileA("C:\\big.bin", win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW, 0, nullptr);
  EXPECT_TRUE(Write(h, 4096, n));
  EXPECT_TRUE(win::CloseHandle(h));
}

TEST_F(DiskFullTest, WholeFilesAndMovesKeepTheCountAndLeaveNothingHalfWritten) {
  EXPECT_TRUE(win::WriteWholeFile("G:\\w.bin", std::string(80, 'a')));
  EXPECT_EQ(Free(), 20u);
  // The new data needs room beside the old file: 90 bytes do not fit, the old file stays.
  EXPECT_FALSE(win::WriteWholeFile("G:\\w.bin", std::string(90, 'b')));
  // 20 bytes are free and the old file holds 80. Counting the old file as already gone would give
  // 100, and 90 would fit; the refusal shows that it is not counted.
  EXPECT_EQ(win::GetLastError(), win::ERROR_DISK_FULL);
  EXPECT_EQ(Read("g/w.bin"), std::string(80, 'a'));
  EXPECT_EQ(Free(), 20u);
  // Dereferencing the first entry needs a folder that is not empty, which the Read just above has
  // shown. The next line counts the entries, its empty braces being the end iterator.
  EXPECT_EQ(std::filesystem::directory_iterator(Linux("g"))->path().filename(), "w.bin");  // no temporary file left
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Linux("g")), {}), 1);
  // Replacing gives the old file's space back.
  EXPECT_TRUE(win::WriteWholeFile("G:\\w.bin", std::string(15, 'c')));
  // 15 bytes fit into the 20 free beside the old file. After the exchange, 20 - 15 + 80 = 85.
  EXPECT_EQ(Free(), 85u);

  // A file moved onto the full drive: refused as a whole; moved off it: its space comes back.
  MakeFile("c/in.bin", std::string(90, 'd'));
  // 90 bytes against 85 free. Unlike WriteFile, which writes the part that fits, a move must leave
  // the source in place and the count unchanged.
  EXPECT_FALSE(win::MoveFileA("C:\\in.bin", "G:\\in.bin"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_DISK_FULL);
  EXPECT_TRUE(Exists("c/in.bin"));
  EXPECT_EQ(Free(), 85u);
  EXPECT_TRUE(win::MoveFileA("G:\\w.bin", "C:\\w.bin"));
  // 85 plus the 15 bytes of the file that left.
  EXPECT_EQ(Free(), 100u);
  MakeFile("c/small.bin", std::string(10, 'e'));
  EXPECT_TRUE(win::MoveFileA("C:\\small.bin", "G:\\small.bin"));
  EXPECT_EQ(Free(), 90u);
  // Moving within the drive, replacing a file, gives the replaced file's space back.
  EXPECT_TRUE(win::WriteWholeFile("G:\\other.bin", std::string(5, 'f')));
  EXPECT_EQ(Free(), 85u);
  EXPECT_TRUE(win::MoveFileExA("G:\\small.bin", "G:\\other.bin", win::MOVEFILE_REPLACE_EXISTING));
  // small.bin stays on the drive and costs nothing new; only the 5 bytes of the replaced other.bin
  // come back, 85 + 5 = 90.
  EXPECT_EQ(Free(), 90u);
}

// The name changes of a folder, as a reader of ReadDirectoryChangesW sees them.
class FolderChangesTest : public TempDrives {
 protected:
  using Changes = std::vector<std::pair<win::DWORD, std::string>>;  // action, name in the code page

  // Opens a folder for watching. Backup semantics are what allow a folder to be opened at all, and
  // the overlapped flag lets a read stay pending while the test goes on to make changes.
  win::HANDLE Open(const char* folder) {
    return win::CreateFileA(folder, win::FILE_LIST_DIRECTORY,
                            win::FILE_SHARE_READ | win::FILE_SHARE_WRITE | win::FILE_SHARE_DELETE, nullptr,
                            win::OPEN_EXISTING, win::FILE_FLAG_BACKUP_SEMANTICS | win::FILE_FLAG_OVERLAPPED, nullptr);
  }
  // Starts a read and returns without waiting for changes; the outcome is fetched later with
  // Collect or GetOverlappedResult. Only one read may be pending at a time, since they share
  // FBuffer and FOverlapped, and length must not exceed the size of FBuffer.
  bool Issue(win::HANDLE h, win::DWORD filter = win::FILE_NOTIFY_CHANGE_FILE_NAME | win::FILE_NOTIFY_CHANGE_DIR_NAME,
             win::DWORD length = sizeof FBuffer) {
    return win::ReadDirectoryChangesW(h, FBuffer, length, win::FALSE, filter, nullptr, &FOverlapped, nullptr) != 0;
  }
  // The completed read's changes; fails the test when it is not complete.
  Changes Collect(win::HANDLE h) {
    Changes out;
    win::DWORD bytes = 0;
    EXPECT_TRUE(win::GetOverlappedResult(h, &FOverlapped, &bytes, win::FALSE)) << win::GetLastError();
    // The records form a chain: NextEntryOffset counts from the start of the current record, and 0
    // marks the last one. With bytes at 0 the buffer holds no record, so the loop must not look
    // into it.
    for (std::size_t at = 0; bytes != 0;) {
      const auto* record = reinterpret_cast<const win::FILE_NOTIFY_INFORMATION*>(
          reinterpret_cast<const unsigned char*>(FBuffer) + at);
      char name[win::MAX_PATH] = {};
      // FileNameLength is in bytes and the name has no closing zero, so it is halved and passed
      // on: "a.txt" has length 10 and gives 5 characters. The zero-filled array with one byte held
      // back ends the converted text.
      win::WideCharToMultiByte(win::CP_ACP, 0, record->FileName, static_cast<int>(record->FileNameLength / 2), name,
                               sizeof name - 1, nullptr, nullptr);
      out.emplace_back(record->Action, name);
      if (record->NextEntryOffset == 0) break;
      at += record->NextEntryOffset;
    }
    return out;
  }

  // Made of DWORDs because ReadDirectoryChangesW wants a DWORD-aligned buffer. Both members belong
  // to the fixture, not to Issue, because a pending read still uses them after Issue has returned.
  win::DWORD FBuffer[1024] = {};
  win::OVERLAPPED FOverlapped{};
};

TEST_F(FolderChangesTest, AReadHandsOverTheNamesThatAppearedAndLeftSinceTheLastOne) {
  MakeDir("c/w");
  EXPECT_EQ(win::CreateFileA("C:\\w", win::GENERIC_READ, 0, nullptr, win::OPEN_EXISTING, 0, nullptr),
            win::INVALID_HANDLE_VALUE);  // a folder opens only with backup semantics
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  win::HANDLE h = Open("C:\\w");
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  // On Windows the first read on a handle starts the recording, so it has to come before the
  // changes it is to report.
  ASSERT_TRUE(Issue(h));
  // Starts at 7 to show that asking about a pending read sets the count to 0.
  win::DWORD bytes = 7;
  EXPECT_FALSE(win::GetOverlappedResult(h, &FOverlapped, &bytes, win::FALSE));
  EXPECT_EQ(win::GetLastError(), win::ERROR_IO_INCOMPLETE);
  EXPECT_EQ(bytes, 0u);

  // Changes through the stand-in and behind its back alike, in order.
  win::HANDLE f = win::CreateFileA("C:\\w\\a.txt", win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW, 0, nullptr);
  // The handle shares nothing, so it must be closed before a.txt can be renamed below.
  win::CloseHandle(f);
  MakeFile("c/w/" + win::Utf8FromAnsi(A("表.txt")));
  ASSERT_TRUE(win::MoveFileA("C:\\w\\a.txt", "C:\\w\\b.txt"));
  ASSERT_TRUE(win::CreateDirectoryA("C:\\w\\sub", nullptr));
  MakeFile("c/w/sub/deeper.txt");  // below the folder: not its name change
  ASSERT_TRUE(win::DeleteFileA("C:\\w\\b.txt"));
  // The rename must arrive as two neighbouring records, old name first, so that a reader can pair
  // them.
  EXPECT_EQ(Collect(h), (Changes{{win::FILE_ACTION_ADDED, "a.txt"},
                                 {win::FILE_ACTION_ADDED, A("表.txt")},
                                 {win::FILE_ACTION_RENAMED_OLD_NAME, "a.txt"},
                                 {win::FILE_ACTION_RENAMED_NEW_NAME, "b.txt"},
                                 {win::FILE_ACTION_ADDED, "sub"},
                                 {win::FILE_ACTION_REMOVED, "b.txt"}}));

  // Between two reads nothing is lost; the filter leaves folders out.
  MakeFile("c/w/between.txt");
  ASSERT_TRUE(Issue(h, win::FILE_NOTIFY_CHANGE_FILE_NAME));
  ASSERT_TRUE(win::CreateDirectoryA("C:\\w\\sub2", nullptr));
  EXPECT_EQ(Collect(h), (Changes{{win::FILE_ACTION_ADDED, "between.txt"}}));
  EXPECT_FALSE(Issue(h, 0));  // no name filter
  EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(win::CloseHandle(h));
}

TEST_F(FolderChangesTest, LostChangesCancellingAndARemovedFolderAreReported) {
  MakeDir("c/w");
  win::HANDLE h = Open("C:\\w");
  ASSERT_NE(h, win::INVALID_HANDLE_VALUE);
  // More changes than the buffer holds: 0 bytes, and the reader lists the folder again.
  ASSERT_TRUE(Issue(h, win::FILE_NOTIFY_CHANGE_FILE_NAME, 64));
  // A record is 12 bytes plus the name in UTF-16: "file0.txt" takes 12 + 18 = 30, padded to 32.
  // Two fit into 64 bytes, five do not.
  for (int i = 0; i < 5; ++i) MakeFile("c/w/file" + std::to_string(i) + ".txt");
  win::DWORD bytes = 1;
  // The overflow is reported as success, so only the count of 0 tells the reader that names were
  // lost.
  EXPECT_TRUE(win::GetOverlappedResult(h, &FOverlapped, &bytes, win::FALSE));
  EXPECT_EQ(bytes, 0u);

  ASSERT_TRUE(Issue(h));
  // Cancelling ends the read but not the watch: its result is still fetched, as
  // ERROR_OPERATION_ABORTED, and the handle accepts a new read afterwards.
  EXPECT_TRUE(win::CancelIo(h));
  EXPECT_FALSE(win::GetOverlappedResult(h, &FOverlapped, &bytes, win::FALSE));
  EXPECT_EQ(win::GetLastError(), win::ERROR_OPERATION_ABORTED);

  ASSERT_TRUE(Issue(h));
  // The folder goes away on the Linux side while a read is pending. That read fails, and so does
  // each new one, but the handle itself stays valid until it is closed.
  std::filesystem::remove_all(Linux("c/w"));
  EXPECT_FALSE(win::GetOverlappedResult(h, &FOverlapped, &bytes, win::FALSE));
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Issue(h));
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  EXPECT_TRUE(win::CloseHandle(h));
  // A drive's root is a folder too.
  h = Open("E:\\");
  EXPECT_NE(h, win::INVALID_HANDLE_VALUE);
  EXPECT_TRUE(win::CloseHandle(h));
}

}  // namespace
