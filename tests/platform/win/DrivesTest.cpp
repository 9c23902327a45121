/*
 * Tests how the drive table decides the answers of the Windows-style drive, volume and file calls.
 * AddDrives puts an empty removable drive A: and a read-only disc F: beside the C: and E: of the
 * base fixture. The tests provoke failures and then read the last error and the list of critical
 * error boxes. Calls share both, so they are cleared or read at once where a leftover could
 * mislead.
 */
#include "platform/rtl/SysUtils.h"
#include "tests/platform/win/TempDrives.h"

namespace {

using qwintest::TempDrives;

class DrivesTest : public TempDrives {
 protected:
  void AddDrives(win::TPlatformConfig& config) override {
    win::TDriveEntry a = Drive('A', "a", win::DRIVE_REMOVABLE);
    // The folder stays mapped and only the medium is missing, so SetDriveMedium can make the drive
    // ready later.
    a.MediumPresent = false;
    config.Drives.push_back(a);
    win::TDriveEntry f = Drive('F', "f", win::DRIVE_CDROM);
    // Set sizes, unlike those of a real disk, let a test expect exact numbers.
    f.TotalBytes = 1000000;
    f.FreeBytes = 250000;
    f.VolumeLabel = "DISC1";
    f.ReadOnly = true;
    config.Drives.push_back(f);
  }

  // True when the disk size of the drive can be read, as a readiness test does.
  static bool SizeReadable(const char* root) {
    std::uint64_t total = 0;
    // The caller's share and the free bytes are not wanted, so null is passed for them.
    return win::GetDiskFreeSpaceExA(root, nullptr, &total, nullptr) != win::FALSE;
  }
};

TEST_F(DrivesTest, TypesByRootInAnyForm) {
  // The root may be in either case, lack its backslash or be a longer path; the drive letter
  // decides. An unmapped letter and a network path both give DRIVE_NO_ROOT_DIR.
  struct Case {
    const char* Root;
    win::UINT Type;
  } cases[] = {
      {"C:\\", win::DRIVE_FIXED},        {"c:\\", win::DRIVE_FIXED},     {"C:", win::DRIVE_FIXED},
      {"c:\\x\\y", win::DRIVE_FIXED},    {"E:\\", win::DRIVE_REMOVABLE}, {"a:\\", win::DRIVE_REMOVABLE},
      {"F:\\", win::DRIVE_CDROM},        {"Q:\\", win::DRIVE_NO_ROOT_DIR}, {"\\\\srv\\share\\", win::DRIVE_NO_ROOT_DIR},
      {nullptr, win::DRIVE_FIXED},  // the working folder's drive
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(win::GetDriveTypeA(cases[i].Root), cases[i].Type) << "case " << i << ": " << (cases[i].Root ? cases[i].Root : "null");
  // Bit 0 stands for A:, so A, C, E and F are bits 0, 2, 4 and 5, which makes 53.
  EXPECT_EQ(win::GetLogicalDrives(), (1u << 0) | (1u << 2) | (1u << 4) | (1u << 5));
  ASSERT_NE(win::FindDrive('e'), nullptr);
  EXPECT_EQ(win::FindDrive('e')->Letter, 'E');
}

TEST_F(DrivesTest, LowerAndUpperCaseReachTheSameDrive) {
  MakeFile("c/Data/x.txt");
  EXPECT_NE(win::GetFileAttributesA("c:\\Data\\x.txt"), win::INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(win::GetFileAttributesA("C:\\Data\\x.txt"), win::INVALID_FILE_ATTRIBUTES);
  std::uint64_t lower = 0, upper = 0;
  ASSERT_TRUE(win::GetDiskFreeSpaceExA("c:\\", nullptr, &lower, nullptr));
  ASSERT_TRUE(win::GetDiskFreeSpaceExA("C:\\", nullptr, &upper, nullptr));
  EXPECT_EQ(lower, upper);
  // Two zeros would also be equal, so the size itself is checked as well.
  EXPECT_GT(upper, 0u);
}

TEST_F(DrivesTest, NoMediumIsNotReadyAndTheBoxFollowsTheErrorMode) {
  // Boxes is the number of boxes expected under Mode. SEM_FAILCRITICALERRORS suppresses the box;
  // SEM_NOOPENFILEERRORBOX does not, since it concerns a different one.
  struct Case {
    win::UINT Mode;
    std::size_t Boxes;
  } cases[] = {{win::SEM_FAILCRITICALERRORS, 0}, {0, 1}, {win::SEM_NOOPENFILEERRORBOX, 1}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    win::ClearCriticalErrorBoxes();
    const win::UINT previous = win::SetErrorMode(cases[i].Mode);
    // Without this, ERROR_NOT_READY could be left over from the case before.
    win::SetLastError(0);
    EXPECT_FALSE(SizeReadable("A:\\")) << "case " << i;
    EXPECT_EQ(win::GetLastError(), win::ERROR_NOT_READY) << "case " << i;
    // SetErrorMode returns the mode it replaces, so this line restores the old one and checks the
    // one in force.
    EXPECT_EQ(win::SetErrorMode(previous), cases[i].Mode);
    // An assertion that ends the test, because the lines below index the first box.
    ASSERT_EQ(win::CriticalErrorBoxes().size(), cases[i].Boxes) << "case " << i;
    if (cases[i].Boxes) {
      EXPECT_EQ(win::CriticalErrorBoxes()[0].Drive, 'A');
      EXPECT_EQ(win::CriticalErrorBoxes()[0].Operation, "GetDiskFreeSpaceExA");
    }
  }
  // Asking for the type of a drive without a medium is no access to it.
  win::ClearCriticalErrorBoxes();
  EXPECT_EQ(win::GetDriveTypeA("A:\\"), win::DRIVE_REMOVABLE);
  EXPECT_TRUE(win::CriticalErrorBoxes().empty());
  // A medium inserted: ready.
  win::SetDriveMedium('A', true);
  EXPECT_TRUE(SizeReadable("A:\\"));
}

TEST_F(DrivesTest, FileCallsOnADriveWithoutMediumFailWith21) {
  // With boxes suppressed, the three kinds of file call must still fail with the right error, yet
  // leave the list empty.
  win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
  win::WIN32_FIND_DATAA fd;
  EXPECT_EQ(win::FindFirstFileA("A:\\*.*", &fd), win::INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::GetLastError(), win::ERROR_NOT_READY);
  EXPECT_EQ(win::GetFileAttributesA("A:\\x"), win::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(win::GetLastError(), win::ERROR_NOT_READY);
  EXPECT_FALSE(win::SetCurrentDir("A:\\"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_NOT_READY);
  EXPECT_TRUE(win::CriticalErrorBoxes().empty());
  win::SetErrorMode(0);
  EXPECT_FALSE(rtl::FileExists("A:\\x"));
  // One FileExists call gives exactly one box.
  EXPECT_EQ(win::CriticalErrorBoxes().size(), 1u);
}

TEST_F(DrivesTest, UnmappedAndNetworkDrivesAreNotReady) {
  // Each path fails for its own reason: no such drive, no such network path, no such folder.
  // Callers can tell them apart by the last error.
  struct Case {
    const char* Path;
    win::DWORD Error;
  } cases[] = {{"Q:\\", win::ERROR_PATH_NOT_FOUND}, {"\\\\server\\share\\", win::ERROR_BAD_NETPATH}, {"C:\\missing", win::ERROR_PATH_NOT_FOUND}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(SizeReadable(cases[i].Path)) << "case " << i << ": " << cases[i].Path;
    EXPECT_EQ(win::GetLastError(), cases[i].Error) << "case " << i << ": " << cases[i].Path;
  }
  // These failures, unlike a missing medium, record no box.
  EXPECT_TRUE(win::CriticalErrorBoxes().empty());
}

TEST_F(DrivesTest, FixedSizesAndVolumeInformation) {
  std::uint64_t caller = 0, total = 0, free = 0;
  ASSERT_TRUE(win::GetDiskFreeSpaceExA("F:\\", &caller, &total, &free));
  EXPECT_EQ(total, 1000000u);
  EXPECT_EQ(free, 250000u);
  // No quota applies, so the caller may use all the free bytes.
  EXPECT_EQ(caller, 250000u);
  char label[16], fs[16];
  win::DWORD serial = 0, maxLen = 0, flags = 0;
  ASSERT_TRUE(win::GetVolumeInformationA("F:\\", label, sizeof label, &serial, &maxLen, &flags, fs, sizeof fs));
  EXPECT_STREQ(label, "DISC1");
  EXPECT_STREQ(fs, "CDFS");
  EXPECT_EQ(maxLen, 255u);
  EXPECT_NE(flags & 0x80000u, 0u);  // read-only volume
  // DISC1 needs 6 bytes with its zero, one more than this buffer has. The call fails instead of
  // cutting the label short.
  char small[5];
  EXPECT_FALSE(win::GetVolumeInformationA("F:\\", small, sizeof small, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(win::GetLastError(), win::ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(win::GetVolumeInformationA("Q:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
}

TEST_F(DrivesTest, TableManagement) {
  // A lower-case letter is accepted and the drive is then found as G:.
  win::TDriveEntry g = Drive('g', "g", win::DRIVE_RAMDISK);
  win::MapDrive(g);
  EXPECT_EQ(win::GetDriveTypeA("G:\\"), win::DRIVE_RAMDISK);
  g.Type = win::DRIVE_REMOTE;
  win::MapDrive(g);  // replaces
  EXPECT_EQ(win::GetDriveTypeA("G:\\"), win::DRIVE_REMOTE);
  // A, C, E, F and G: mapping the same letter a second time adds no entry.
  EXPECT_EQ(win::ListDrives().size(), 5u);
  EXPECT_EQ(win::ListDrives().front().Letter, 'A');
  win::UnmapDrive('g');
  EXPECT_EQ(win::GetDriveTypeA("G:\\"), win::DRIVE_NO_ROOT_DIR);
  // Letters outside the alphabet are refused with an exception.
  g.Letter = '1';
  EXPECT_THROW(win::MapDrive(g), std::invalid_argument);
}

}  // namespace
