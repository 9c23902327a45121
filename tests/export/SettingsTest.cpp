// The configuration file: loading, limiting and saving the JPEG settings, the
// conversion of the old name codes, the preview size and the export format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/Settings.h"
#include "platform/win/Paths.h"
#include "tests/support/ConfigFolder.h"

namespace quillon {
namespace {

using test::ConfigFolder;

// Lines of an INI text ending in CR LF, joined.
std::string Ini(std::initializer_list<const char*> lines) {
  std::string s;
  // The last line gets its line end too, which matters where the whole file is compared.
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// Mode 0 loads, and also writes the resulting values back, so a missing file is created by a mere
// load.
TEST(LoadSaveJpegInfo, MissingFileGivesDefaultsAndWritesThemInOrder) {
  ConfigFolder cfg;
  TJpegInfo info;
  EXPECT_EQ(settings::LoadSaveJpegInfo(info, 0), 0);
  EXPECT_EQ(info.CurrentFolder, "C:\\Host\\Bin");
  EXPECT_EQ(info.JpegCompress, 100);
  EXPECT_EQ(info.JpegScale, 0);
  EXPECT_EQ(info.JpegPixelFormat, 0);
  EXPECT_EQ(info.JpegColorSpace, 0);
  EXPECT_EQ(info.JpegDriveName, "");
  EXPECT_EQ(info.JpegFileName1, 0);
  EXPECT_EQ(info.JpegFileName2, 1);
  EXPECT_EQ(info.JpegFileName3, 2);
  // The fourth name code gets a default in the record but is absent from the file text below, as
  // is Removable. Comparing the whole text catches an added key as well as a changed order.
  EXPECT_EQ(info.JpegFileName4, 3);
  EXPECT_EQ(info.JpegFileNo, 1);
  EXPECT_TRUE(info.Removable);
  EXPECT_EQ(cfg.ReadIni(), Ini({"[ExportInfo]", "CurrentFolder=C:\\Host\\Bin", "[JpegInfo]", "JpegCompress=100",
                                "JpegScale=0", "JpegPixelFormat=0", "JpegColorSpace=0", "JpegDriveName=",
                                "JpegFileName1=0", "JpegFileName2=1", "JpegFileName3=2", "JpegFileNo=1"}));
}

struct LimitCase {
  const char* Key;
  const char* Stored;
  // A pointer to member lets one table check different fields of the record through info.*c.Field.
  std::int32_t TJpegInfo::*Field;
  std::int32_t Loaded;
};

// Quality is held to 1 to 100, scale to 0 to 3 and name codes to 0 to 4. The file number has a
// lower limit of 1, while the largest 32-bit value passes unchanged. Text that is no number gives
// the default, so abc loads as 100, and 0x10 is read as hexadecimal 16.
TEST(LoadSaveJpegInfo, LoadLimitsValuesAndWritesTheLimitedOnes) {
  const LimitCase cases[] = {
      {"JpegCompress", "0", &TJpegInfo::JpegCompress, 1},
      {"JpegCompress", "250", &TJpegInfo::JpegCompress, 100},
      {"JpegCompress", "0x10", &TJpegInfo::JpegCompress, 16},
      {"JpegCompress", "abc", &TJpegInfo::JpegCompress, 100},
      {"JpegFileNo", "0", &TJpegInfo::JpegFileNo, 1},
      {"JpegFileNo", "-5", &TJpegInfo::JpegFileNo, 1},
      {"JpegFileNo", "2147483647", &TJpegInfo::JpegFileNo, 2147483647},
      {"JpegScale", "7", &TJpegInfo::JpegScale, 3},
      {"JpegScale", "-1", &TJpegInfo::JpegScale, 0},
      {"JpegPixelFormat", "2", &TJpegInfo::JpegPixelFormat, 1},
      {"JpegColorSpace", "-3", &TJpegInfo::JpegColorSpace, 0},
      {"JpegFileName2", "9", &TJpegInfo::JpegFileName2, 4},
      {"JpegFileName3", "-2", &TJpegInfo::JpegFileName3, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const LimitCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << c.Key << "=" << c.Stored);
    ConfigFolder cfg;
    // The joined string is a temporary that lives until the end of this statement, long enough for
    // Ini to copy the characters behind c_str().
    cfg.WriteIni(Ini({"[JpegInfo]", (std::string(c.Key) + "=" + c.Stored).c_str()}));
    TJpegInfo info;
    settings::LoadSaveJpegInfo(info, 0);
    EXPECT_EQ(info.*c.Field, c.Loaded);
    // The line end is part of the search text: without it, JpegCompress=1 would also be found in
    // JpegCompress=100. The number is expected in decimal, so 0x10 must have been rewritten as 16.
    const std::string written = std::string(c.Key) + "=" + std::to_string(c.Loaded) + "\r\n";
    EXPECT_NE(cfg.ReadIni().find(written), std::string::npos) << cfg.ReadIni();
  }
}

TEST(LoadSaveJpegInfo, RemovableIsReadAsIntegerAndNeverWritten) {
  // A non-zero number counts as true, so 5 does too. Both unreadable text and a missing key fall
  // back to true.
  const struct {
    const char* Line;  // nullptr: key absent
    bool Expected;
  } cases[] = {
      {"Removable=0", false}, {"Removable=1", true}, {"Removable=5", true}, {"Removable=x", true}, {nullptr, true}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << (cases[i].Line ? cases[i].Line : "(absent)"));
    ConfigFolder cfg;
    cfg.WriteIni(cases[i].Line ? Ini({"[JpegInfo]", cases[i].Line}) : std::string());
    TJpegInfo info;
    settings::LoadSaveJpegInfo(info, 0);
    EXPECT_EQ(info.Removable, cases[i].Expected);
    const std::string text = cfg.ReadIni();
    // A stored line must survive exactly as it was, even Removable=x, and a missing one must not
    // be added by the load.
    if (cases[i].Line) {
      EXPECT_NE(text.find(std::string(cases[i].Line) + "\r\n"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("Removable"), std::string::npos) << text;
    }
  }
}

// Existing keys keep their place, and missing ones are appended at the end of their own section,
// so CurrentFolder lands behind ExportType. The stored JpegFileName4=9 is limited to 4 in the
// record but stays 9 in the file.
TEST(LoadSaveJpegInfo, KeepsOtherLinesAndRewritesExistingKeysInPlace) {
  ConfigFolder cfg;
  cfg.WriteIni(
      Ini({"; settings", "[JpegInfo]", "JpegFileNo=12", "Other=x", "JpegFileName4=9", "[ExportInfo]", "ExportType=2"}));
  TJpegInfo info;
  settings::LoadSaveJpegInfo(info, 0);
  EXPECT_EQ(info.JpegFileName4, 4);
  EXPECT_EQ(cfg.ReadIni(),
            Ini({"; settings", "[JpegInfo]", "JpegFileNo=12", "Other=x", "JpegFileName4=9", "JpegCompress=100",
                 "JpegScale=0", "JpegPixelFormat=0", "JpegColorSpace=0", "JpegDriveName=", "JpegFileName1=0",
                 "JpegFileName2=1", "JpegFileName3=2", "[ExportInfo]", "ExportType=2", "CurrentFolder=C:\\Host\\Bin"}));
}

TEST(LoadSaveJpegInfo, SaveReturnsToTheRecordedWorkingFolderFirst) {
  ConfigFolder cfg;
  cfg.MakeDir("Other/Deep");
  // This folder lies where a save relative to C:\Other\Deep would end up. Because it exists, a
  // file written there by mistake would be created and found by the last check.
  cfg.MakeDir("Other/Datas/ComDatas");
  TJpegInfo info;
  settings::LoadSaveJpegInfo(info, 0);
  // The working folder is moved away after the load, so the save has to go back to CurrentFolder
  // before it reaches the configuration file.
  ASSERT_TRUE(win::SetCurrentDir("C:\\Other\\Deep"));
  // Saving limits values too: 150 must become 100 both in the record and in the file.
  info.JpegCompress = 150;
  info.JpegDriveName = "E:\\Photos";
  info.CurrentFolder = "C:\\Host\\Bin";
  settings::LoadSaveJpegInfo(info, 1);
  EXPECT_EQ(win::GetCurrentDir(), "C:\\Host\\Bin");
  EXPECT_EQ(info.JpegCompress, 100);
  const std::string text = cfg.ReadIni();
  EXPECT_NE(text.find("JpegCompress=100\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("JpegDriveName=E:\\Photos\r\n"), std::string::npos) << text;
  EXPECT_FALSE(cfg.Exists("Other/Datas/ComDatas/Quillon.ini"));
}

// Loaded() limits the record as a load does but leaves the file alone: quality 250 reads as 100
// while the file keeps 250. The limited value reaches the file with the explicit save in mode 1.
TEST(JpegSettings, ARecordOfItsOwnIsReadLimitedAndWritesNothingUntilSaved) {
  ConfigFolder cfg;
  const std::string stored = Ini({"[JpegInfo]", "JpegCompress=250", "JpegDriveName=E:\\Photos", "JpegFileNo=0"});
  cfg.WriteIni(stored);
  TJpegSettings settings = TJpegSettings::Loaded();
  TJpegInfo& info = settings.Info();
  EXPECT_EQ(info.CurrentFolder, "C:\\Host\\Bin");
  EXPECT_EQ(info.JpegCompress, 100);
  EXPECT_EQ(info.JpegDriveName, "E:\\Photos");
  EXPECT_EQ(info.JpegFileNo, 1);
  EXPECT_EQ(info.JpegFileName2, 1);
  EXPECT_TRUE(info.PatientNo.empty() && info.StudyNo.empty() && info.SeriesNo.empty() && info.ImageNo.empty());
  EXPECT_EQ(cfg.ReadIni(), stored);
  // Moved, it keeps its record; the save is the settings routine's.
  TJpegSettings moved = std::move(settings);
  // The record keeps its address across the move, so a reference taken from Info() earlier remains
  // usable while the new owner lives.
  EXPECT_EQ(&moved.Info(), &info);
  moved.LoadSaveJpegInfo(1);
  EXPECT_NE(cfg.ReadIni().find("JpegCompress=100\r\n"), std::string::npos);
  // One that points at a record edits that record.
  TJpegInfo own;
  // Built on an existing record, the object refers to it instead of copying, so that record must
  // outlive it.
  EXPECT_EQ(&TJpegSettings(own).Info(), &own);
}

// Old code 2 drops out and the codes after it move up; then 3 becomes 2 and 4 becomes 3. Thus
// 3,2,1,0 loses its 2 and gives 2,1,0. Without a 2, the fourth code is dropped: 0,1,3,4 gives
// 0,1,2. Four 2s give 3 in all three places, and values outside the codes, such as 7 or -1, pass
// unchanged.
TEST(ConvertOldNameCodes, Examples) {
  const struct {
    std::int32_t Old[4];
    std::int32_t New[3];
  } cases[] = {
      {{0, 1, 2, 3}, {0, 1, 2}}, {{3, 2, 1, 0}, {2, 1, 0}},   {{0, 1, 3, 4}, {0, 1, 2}},
      {{1, 0, 4, 2}, {1, 0, 3}}, {{2, 2, 2, 2}, {3, 3, 3}},   {{0, 1, 2, 0}, {0, 1, 0}},
      {{7, 1, 2, 3}, {7, 1, 2}}, {{-1, 9, 3, 3}, {-1, 9, 2}}, {{4, 4, 4, 4}, {3, 3, 3}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << c.Old[0] << "," << c.Old[1] << "," << c.Old[2] << ","
                                    << c.Old[3]);
    // The conversion works in place, so it gets a copy of the table row. The fourth element is
    // input only as far as this test goes; its value afterwards is not checked.
    std::int32_t a[4] = {c.Old[0], c.Old[1], c.Old[2], c.Old[3]};
    settings::ConvertOldNameCodes(a);
    EXPECT_EQ(a[0], c.New[0]);
    EXPECT_EQ(a[1], c.New[1]);
    EXPECT_EQ(a[2], c.New[2]);
  }
}

// The presence of JpegFileName4 triggers the conversion. Missing name keys count as 0, 1 and 2, so
// a lone JpegFileName4=0 is converted as 0,1,2,0 and gives 0,1,0. Afterwards three name keys
// remain and JpegFileNo is untouched.
TEST(MigrateJpegNameKeys, ConvertsAndDeletesTheOldKey) {
  const struct {
    std::vector<const char*> Lines;
    std::string Expected;
  } cases[] = {
      {{"[JpegInfo]", "JpegFileName4=3"}, Ini({"[JpegInfo]", "JpegFileName1=0", "JpegFileName2=1", "JpegFileName3=2"})},
      {{"[JpegInfo]", "JpegFileName4=0"}, Ini({"[JpegInfo]", "JpegFileName1=0", "JpegFileName2=1", "JpegFileName3=0"})},
      {{"[JpegInfo]", "JpegFileName1=3", "JpegFileName2=2", "JpegFileName3=1", "JpegFileName4=0", "JpegFileNo=5"},
       Ini({"[JpegInfo]", "JpegFileName1=2", "JpegFileName2=1", "JpegFileName3=0", "JpegFileNo=5"})},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Lines.back());
    ConfigFolder cfg;
    std::string text;
    // The lines are joined by hand because Ini accepts an initializer list, not a vector.
    for (const char* l : cases[i].Lines) text += std::string(l) + "\r\n";
    cfg.WriteIni(text);
    settings::MigrateJpegNameKeys(ConfigFileName());
    EXPECT_EQ(cfg.ReadIni(), cases[i].Expected);
  }
}

// JpegFileName1=3 would become 2 in a conversion, so the unchanged text shows that none took
// place.
TEST(MigrateJpegNameKeys, LeavesTheFileAloneUnlessTheKeyIsSpeltExactly) {
  for (const char* line : {"jpegfilename4=9", "JPEGFILENAME4=9", "JpegFileName5=9"}) {
    SCOPED_TRACE(line);
    ConfigFolder cfg;
    const std::string text = Ini({"[JpegInfo]", "JpegFileName1=3", line});
    cfg.WriteIni(text);
    settings::MigrateJpegNameKeys(ConfigFileName());
    EXPECT_EQ(cfg.ReadIni(), text);
  }
  // A missing file is left missing; the migration must not create an empty one.
  ConfigFolder missing;
  settings::MigrateJpegNameKeys(ConfigFileName());
  EXPECT_FALSE(missing.Exists(ConfigFolder::kIni));
}

// The migration compares the key's letter case but the load does not. A key in other case is
// therefore read and limited from 9 to 4, while JpegFileName1 keeps its old code 3.
TEST(MigrateJpegNameKeys, OtherLetterCaseIsStillLoadedAndLimited) {
  ConfigFolder cfg;
  cfg.WriteIni(Ini({"[JpegInfo]", "jpegFileName4=9", "JpegFileName1=3"}));
  settings::MigrateJpegNameKeys(ConfigFileName());
  TJpegInfo info;
  settings::LoadSaveJpegInfo(info, 0);
  EXPECT_EQ(info.JpegFileName4, 4);
  EXPECT_EQ(info.JpegFileName1, 3);  // not converted
}

TEST(WriteMakeBitmap, WritesThePreviewSize) {
  ConfigFolder cfg;
  // The stored mode is overwritten, not read: 7 becomes 1 in its old place, and the two sizes are
  // appended behind it.
  cfg.WriteIni(Ini({"[MakeBitmap]", "mode=7"}));
  TPreviewSize size;
  EXPECT_EQ(settings::WriteMakeBitmap(size), 0);
  EXPECT_EQ(size.xSize, 256);
  EXPECT_EQ(size.ySize, 256);
  EXPECT_EQ(size.mode, 1);
  EXPECT_EQ(cfg.ReadIni(), Ini({"[MakeBitmap]", "mode=1", "xSize=256", "ySize=256"}));
}

TEST(ExportType, ReadsWithDefaultAndWritesBackTheWholeFile) {
  ConfigFolder cfg;
  // Reading a missing file gives 0 and creates nothing, in contrast to the load of the JPEG
  // settings.
  EXPECT_EQ(settings::ReadExportType(), 0);
  EXPECT_FALSE(cfg.Exists(ConfigFolder::kIni));
  cfg.WriteIni(Ini({"[JpegInfo]", "JpegFileNo=3", "[ExportInfo]", "ExportType=7"}));
  // The type is returned as stored, with no limiting at this point. The write that follows
  // replaces this one value and must keep the other section and the order of the lines.
  EXPECT_EQ(settings::ReadExportType(), 7);
  settings::WriteExportType(2);
  EXPECT_EQ(cfg.ReadIni(), Ini({"[JpegInfo]", "JpegFileNo=3", "[ExportInfo]", "ExportType=2"}));
}

}  // namespace
}  // namespace quillon
