#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/IniFiles.h"
#include "platform/win/CodePage.h"
#include "tests/platform/vcl/TempDrive.h"

namespace {

using vcl::TIniFile;
using vcl::TMemIniFile;

const char* const kIni = "C:\\Datas\\Quillon.ini";

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "|";
  return s;
}

class IniFiles : public TempDriveTest {
 protected:
  void SetUp() override {
    TempDriveTest::SetUp();
    MakeDir("Datas");
  }
  void WriteIni(const std::string& text) { Write("Datas/Quillon.ini", text); }
  std::string Text() const { return Read("Datas/Quillon.ini"); }
};

TEST_F(IniFiles, MissingFileSectionOrKeyReadsTheDefault) {
  TIniFile missing(kIni);
  EXPECT_EQ(missing.ReadInteger("JpegInfo", "JpegCompress", 100), 100);
  EXPECT_EQ(missing.ReadString("JpegInfo", "JpegDriveName", "x"), "x");
  EXPECT_TRUE(missing.ReadBool("JpegInfo", "Removable", true));
  EXPECT_FALSE(Exists("Datas/Quillon.ini"));
  WriteIni("[JpegInfo]\r\nOther=1\r\n");
  TIniFile ini(kIni);
  EXPECT_EQ(ini.ReadInteger("JpegInfo", "JpegScale", 0), 0);
  EXPECT_EQ(ini.ReadInteger("Nowhere", "Other", 5), 5);
}

TEST_F(IniFiles, IntegersAndBooleans) {
  struct TCase {
    const char* Text;
    int Value;
  };
  const TCase cases[] = {{"12", 12},     {"  12  ", 12}, {"-5", -5},      {"0x1F", 31},     {"0X1f", 31},
                         {"$1F", 31},    {"abc", 7},     {"12abc", 7},    {"", 7},          {"0x", 7},
                         {"2147483647", 2147483647},     {"99999999999", 7}};
  std::string text = "[S]\r\n";
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    text += "K" + std::to_string(i) + "=" + cases[i].Text + "\r\n";
  WriteIni(text);
  TIniFile ini(kIni);
  TMemIniFile mem(kIni);
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const std::string key = "K" + std::to_string(i);
    EXPECT_EQ(ini.ReadInteger("S", key, 7), cases[i].Value) << "case " << i << " '" << cases[i].Text << "'";
    EXPECT_EQ(mem.ReadInteger("S", key, 7), cases[i].Value) << "case " << i << " '" << cases[i].Text << "'";
  }
  WriteIni("[S]\r\nA=0\r\nB=1\r\nC=-3\r\nD=x\r\n");
  TIniFile b(kIni);
  EXPECT_FALSE(b.ReadBool("S", "A", true));
  EXPECT_TRUE(b.ReadBool("S", "B", false));
  EXPECT_TRUE(b.ReadBool("S", "C", false));
  EXPECT_FALSE(b.ReadBool("S", "D", false));
  b.WriteBool("S", "A", true);
  b.WriteInteger("S", "E", -42);
  EXPECT_EQ(Text(), "[S]\r\nA=1\r\nB=1\r\nC=-3\r\nD=x\r\nE=-42\r\n");
}

TEST_F(IniFiles, LetterCaseFirstOfDuplicatesAndTrimmedValues) {
  WriteIni("; comment=1\r\n[JpegInfo]\r\n  JpegCompress =  55  \r\njpegcompress=66\r\nnot a key\r\n"
        "[jpeginfo]\r\nJpegScale=3\r\n[Other]\r\nJpegScale=2\r\n");
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "direct" : "in memory");
    std::unique_ptr<vcl::TCustomIniFile> ini;
    if (kind == 0) ini = std::make_unique<TIniFile>(kIni);
    else ini = std::make_unique<TMemIniFile>(kIni);
    EXPECT_EQ(ini->ReadString("JPEGINFO", "jpegCOMPRESS", ""), "55");
    EXPECT_EQ(ini->ReadInteger("JpegInfo", "JpegScale", -1), -1);  // only the first section is read
    EXPECT_EQ(ini->ReadInteger("other", "jpegscale", -1), 2);
    EXPECT_EQ(ini->ReadString("JpegInfo", "not a key", "d"), "d");
    EXPECT_EQ(ini->ReadString("JpegInfo", "; comment", "d"), "d");
    std::vector<std::string> list;
    ini->ReadSections(list);
    EXPECT_EQ(Joined(list), "JpegInfo|Other|");
    ini->ReadSectionValues("JpegInfo", list);
    EXPECT_EQ(Joined(list), "JpegCompress=55|");
    EXPECT_TRUE(ini->SectionExists("JPEGINFO"));
    EXPECT_FALSE(ini->SectionExists("None"));
    EXPECT_TRUE(ini->ValueExists("jpeginfo", "JPEGCOMPRESS"));
    EXPECT_FALSE(ini->ValueExists("JpegInfo", "JpegScale"));
  }
}

TEST_F(IniFiles, KeyListingKeepsFileOrderAndStoredCase) {
  WriteIni("[JpegInfo]\r\nJpegFileName1=0\r\njpegfilename4=3\r\nJpegFileName2=1\r\nJPEGFILENAME1=9\r\n");
  TMemIniFile mem(kIni);
  std::vector<std::string> keys;
  mem.ReadSection("jpeginfo", keys);
  EXPECT_EQ(Joined(keys), "JpegFileName1|jpegfilename4|JpegFileName2|");
  TIniFile ini(kIni);
  ini.ReadSection("JpegInfo", keys);
  EXPECT_EQ(Joined(keys), "JpegFileName1|jpegfilename4|JpegFileName2|");
  ini.ReadSection("Missing", keys);
  EXPECT_TRUE(keys.empty());
}

TEST_F(IniFiles, WritesKeepEveryOtherLine) {
  WriteIni("; settings\r\n[ExportInfo]\r\nexporttype = 1\r\n\r\n[JpegInfo]\r\n; quality\r\nJpegCompress=50\r\n"
        "junk line\r\n\r\n");
  TIniFile ini(kIni);
  ini.WriteInteger("EXPORTINFO", "ExportType", 2);       // stored spelling, no blanks
  ini.WriteString("ExportInfo", "CurrentFolder", "C:\\Host");  // new key after the last line of its section
  ini.WriteInteger("MakeBitmap", "xSize", 256);          // new section at the end
  ini.DeleteKey("JpegInfo", "jpegcompress");
  ini.DeleteKey("JpegInfo", "Absent");
  EXPECT_EQ(Text(),
            "; settings\r\n[ExportInfo]\r\nexporttype=2\r\nCurrentFolder=C:\\Host\r\n\r\n[JpegInfo]\r\n; quality\r\n"
            "junk line\r\n\r\n[MakeBitmap]\r\nxSize=256\r\n");
  ini.EraseSection("jpeginfo");
  EXPECT_EQ(Text(), "; settings\r\n[ExportInfo]\r\nexporttype=2\r\nCurrentFolder=C:\\Host\r\n\r\n[MakeBitmap]\r\nxSize=256\r\n");
}

TEST_F(IniFiles, DirectWritesReachTheFileAtOnceInMemoryOnlyOnUpdate) {
  TIniFile direct(kIni);
  direct.WriteInteger("JpegInfo", "JpegCompress", 80);  // creates the file
  EXPECT_EQ(Text(), "[JpegInfo]\r\nJpegCompress=80\r\n");

  TMemIniFile mem(kIni);
  direct.WriteInteger("JpegInfo", "JpegScale", 1);
  EXPECT_EQ(mem.ReadInteger("JpegInfo", "JpegScale", -1), -1);  // read when made
  mem.WriteInteger("ExportInfo", "ExportType", 2);
  mem.DeleteKey("JpegInfo", "JpegCompress");
  EXPECT_EQ(direct.ReadInteger("ExportInfo", "ExportType", 0), 0);
  EXPECT_EQ(direct.ReadInteger("JpegInfo", "JpegCompress", 0), 80);
  mem.UpdateFile();  // the whole file as it was read, plus the changes
  EXPECT_EQ(Text(), "[JpegInfo]\r\n[ExportInfo]\r\nExportType=2\r\n");
  EXPECT_FALSE(Exists("Datas/Quillon.ini.~tmp"));
}

TEST_F(IniFiles, UnicodeNamesAndValuesAreBytesOfTheCodePage) {
  const std::string folder = win::AnsiFromUtf8("D:\\表示\\ＡＢ");
  TIniFile ini(kIni);
  ini.WriteString("JpegInfo", "JpegDriveName", folder);
  TMemIniFile mem(kIni);
  EXPECT_EQ(mem.ReadString("jpeginfo", "JPEGDRIVENAME", ""), folder);
  // A trail byte that is an ASCII letter is not folded: 'ａ' (82 81) and 'Ａ' (82 60) differ
  // from each other, and so do two kanji whose trail bytes differ only in case.
  const std::string upper = "\x8A\x41", lower = "\x8A\x61";
  ini.WriteString("S", upper, "1");
  EXPECT_EQ(ini.ReadString("S", lower, "none"), "none");
}

TEST_F(IniFiles, RefusedWritesRaiseTheirErrorsAndLeaveTheFileWhole) {
  const std::string old = "[JpegInfo]\r\nJpegCompress=50\r\n";
  WriteIni(old);
  // The temporary file cannot be made: a folder stands in its way.
  MakeDir("Datas/Quillon.ini.~tmp/x");
  TMemIniFile mem(kIni);
  mem.WriteInteger("JpegInfo", "JpegCompress", 60);
  try {
    mem.UpdateFile();
    ADD_FAILURE() << "no exception";
  } catch (const vcl::EFCreateError& e) {
    EXPECT_EQ(e.Message().rfind(std::string("Cannot create file \"") + kIni + "\". ", 0), 0u) << e.Message();
  }
  EXPECT_EQ(Text(), old);
  TIniFile direct(kIni);
  try {
    direct.WriteInteger("JpegInfo", "JpegCompress", 70);
    ADD_FAILURE() << "no exception";
  } catch (const vcl::EIniFileException& e) {
    EXPECT_EQ(e.Message(), win::AnsiFromUtf8(std::string(kIni) + " に書き込めません"));
  }
  EXPECT_EQ(Text(), old);

  // A folder that does not exist: nothing is created.
  TIniFile nowhere("C:\\Missing\\Quillon.ini");
  EXPECT_THROW(nowhere.WriteInteger("A", "B", 1), vcl::EIniFileException);
  EXPECT_FALSE(Exists("Missing"));
}

}  // namespace
