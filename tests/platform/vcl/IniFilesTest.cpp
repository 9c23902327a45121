/*
 * The tests drive an ini class that works on the file directly and one that works on a copy in
 * memory, and compare the values read and the exact bytes left on disk. The fixture provides a
 * Datas folder on a temporary drive; tests put raw text there, open it by its drive path and read
 * it back by its Linux path. Order matters for the in-memory class: it takes the file when
 * constructed and writes it in UpdateFile, so the text must be in place before the object is made.
 * A table near the end runs the same cases through both classes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/IniFiles.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "tests/platform/vcl/TempDrive.h"

namespace {

using vcl::TIniFile;
using vcl::TMemIniFile;

// This is the file that WriteIni and Text reach as Datas/Quillon.ini. The two spellings have to
// change together, or the tests would check a file that the classes do not touch.
const char* const kIni = "C:\\Datas\\Quillon.ini";

// The bar ends an item rather than separating two, so {"a", "b"} gives "a|b|", an empty list gives
// "" and a list with one empty name gives "|".
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "|";
  return s;
}

class IniFiles : public TempDriveTest {
 protected:
  void SetUp() override {
    TempDriveTest::SetUp();
    // The classes do not make a missing folder: a write below one raises EIniFileException, so the
    // folder has to be there before a test writes.
    MakeDir("Datas");
  }
  void WriteIni(const std::string& text) { Write("Datas/Quillon.ini", text); }
  std::string Text() const { return Read("Datas/Quillon.ini"); }
  // The names in the folder of the file, sorted.
  std::string FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Linux("Datas"))) names.push_back(e.path().filename());
    // A directory iterator returns names in no fixed order, so a comparison with one expected
    // string needs the sort.
    std::sort(names.begin(), names.end());
    return Joined(names);
  }
};

TEST_F(IniFiles, MissingFileSectionOrKeyReadsTheDefault) {
  // Making the object for an absent file raises nothing; the absence shows in the reads, which
  // return their defaults.
  TIniFile missing(kIni);
  EXPECT_EQ(missing.ReadInteger("JpegInfo", "JpegCompress", 100), 100);
  EXPECT_EQ(missing.ReadString("JpegInfo", "JpegDriveName", "x"), "x");
  EXPECT_TRUE(missing.ReadBool("JpegInfo", "Removable", true));
  // Reading must not create the file as a side effect.
  EXPECT_FALSE(Exists("Datas/Quillon.ini"));
  WriteIni("[JpegInfo]\r\nOther=1\r\n");
  TIniFile ini(kIni);
  // Two different misses: here the section exists without the key, and on the next line the key
  // exists but in another section.
  EXPECT_EQ(ini.ReadInteger("JpegInfo", "JpegScale", 0), 0);
  EXPECT_EQ(ini.ReadInteger("Nowhere", "Other", 5), 5);
}

TEST_F(IniFiles, IntegersAndBooleans) {
  struct TCase {
    const char* Text;
    int Value;
  };
  // The whole text must be a number, with blanks around it allowed: "12abc" gives the default 7,
  // not 12. A hex prefix is 0x, 0X or $, so "$1F" is 16 + 15 = 31, while a bare "0x" has no digits
  // and falls back. 2147483647 is the largest int, and the longer number gives the default instead
  // of wrapping.
  const TCase cases[] = {{"12", 12},     {"  12  ", 12}, {"-5", -5},      {"0x1F", 31},     {"0X1f", 31},
                         {"$1F", 31},    {"abc", 7},     {"12abc", 7},    {"", 7},          {"0x", 7},
                         {"2147483647", 2147483647},     {"99999999999", 7}};
  std::string text = "[S]\r\n";
  // The position of a case becomes its key, so the sixth case is stored as the line K5=$1F and
  // read back as K5.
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
  // A boolean is read as an integer, with nonzero meaning true, so -3 is true and the text x
  // yields the default. For A, B and C the default is the opposite of the expected result, so a
  // read that fell back to it would fail.
  EXPECT_FALSE(b.ReadBool("S", "A", true));
  EXPECT_TRUE(b.ReadBool("S", "B", false));
  EXPECT_TRUE(b.ReadBool("S", "C", false));
  EXPECT_FALSE(b.ReadBool("S", "D", false));
  // WriteBool stores true as 1 in the existing line of A, while the new key E goes after the last
  // key of the section.
  b.WriteBool("S", "A", true);
  b.WriteInteger("S", "E", -42);
  EXPECT_EQ(Text(), "[S]\r\nA=1\r\nB=1\r\nC=-3\r\nD=x\r\nE=-42\r\n");
}

TEST_F(IniFiles, LetterCaseFirstOfDuplicatesAndTrimmedValues) {
  // The text mixes the awkward lines: a comment with an equals sign, blanks around a key and its
  // value, a key repeated in other case, a line without an equals sign and a section that appears
  // twice.
  WriteIni("; comment=1\r\n[JpegInfo]\r\n  JpegCompress =  55  \r\njpegcompress=66\r\nnot a key\r\n"
        "[jpeginfo]\r\nJpegScale=3\r\n[Other]\r\nJpegScale=2\r\n");
  // Both classes run through their common base, so they must agree on these rules.
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "direct" : "in memory");
    std::unique_ptr<vcl::TCustomIniFile> ini;
    if (kind == 0) ini = std::make_unique<TIniFile>(kIni);
    else ini = std::make_unique<TMemIniFile>(kIni);
    // The first of two equal keys wins, 55 and not 66, and the blanks around the value are gone.
    EXPECT_EQ(ini->ReadString("JPEGINFO", "jpegCOMPRESS", ""), "55");
    EXPECT_EQ(ini->ReadInteger("JpegInfo", "JpegScale", -1), -1);  // only the first section is read
    EXPECT_EQ(ini->ReadInteger("other", "jpegscale", -1), 2);
    EXPECT_EQ(ini->ReadString("JpegInfo", "not a key", "d"), "d");
    EXPECT_EQ(ini->ReadString("JpegInfo", "; comment", "d"), "d");
    std::vector<std::string> list;
    ini->ReadSections(list);
    // The repeated section is listed once, in the spelling of its first header.
    EXPECT_EQ(Joined(list), "JpegInfo|Other|");
    // The list still holds the section names from the call before, so the expected text also shows
    // that the call replaces the contents instead of appending.
    ini->ReadSectionValues("JpegInfo", list);
    EXPECT_EQ(Joined(list), "JpegCompress=55|");
    EXPECT_TRUE(ini->SectionExists("JPEGINFO"));
    EXPECT_FALSE(ini->SectionExists("None"));
    EXPECT_TRUE(ini->ValueExists("jpeginfo", "JPEGCOMPRESS"));
    // The key stands under the second [jpeginfo] header, so existence follows the same
    // first-section rule as reading.
    EXPECT_FALSE(ini->ValueExists("JpegInfo", "JpegScale"));
  }
}

TEST_F(IniFiles, KeyListingKeepsFileOrderAndStoredCase) {
  // The numbers run 1, 4, 2 so that a sorted listing would differ from file order. The last line
  // repeats the first key in capitals and must not be listed again.
  WriteIni("[JpegInfo]\r\nJpegFileName1=0\r\njpegfilename4=3\r\nJpegFileName2=1\r\nJPEGFILENAME1=9\r\n");
  TMemIniFile mem(kIni);
  std::vector<std::string> keys;
  mem.ReadSection("jpeginfo", keys);
  EXPECT_EQ(Joined(keys), "JpegFileName1|jpegfilename4|JpegFileName2|");
  TIniFile ini(kIni);
  ini.ReadSection("JpegInfo", keys);
  EXPECT_EQ(Joined(keys), "JpegFileName1|jpegfilename4|JpegFileName2|");
  // The list is still full from the last call; a missing section has to empty it.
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
  // The key is found whatever its case and just its own line goes. Deleting the absent key after
  // it changes nothing and raises nothing.
  ini.DeleteKey("JpegInfo", "jpegcompress");
  ini.DeleteKey("JpegInfo", "Absent");
  // CurrentFolder lands before the blank line that ends its section, not after it, so the gap
  // between the sections stays. MakeBitmap follows the trailing blank line at the end of the file.
  EXPECT_EQ(Text(),
            "; settings\r\n[ExportInfo]\r\nexporttype=2\r\nCurrentFolder=C:\\Host\r\n\r\n[JpegInfo]\r\n; quality\r\n"
            "junk line\r\n\r\n[MakeBitmap]\r\nxSize=256\r\n");
  // Erasing takes everything from the header up to the next header, including the comment, the
  // junk line and the blank line.
  ini.EraseSection("jpeginfo");
  EXPECT_EQ(Text(), "; settings\r\n[ExportInfo]\r\nexporttype=2\r\nCurrentFolder=C:\\Host\r\n\r\n[MakeBitmap]\r\nxSize=256\r\n");
}

TEST_F(IniFiles, DirectWritesReachTheFileAtOnceInMemoryOnlyOnUpdate) {
  TIniFile direct(kIni);
  direct.WriteInteger("JpegInfo", "JpegCompress", 80);  // creates the file
  EXPECT_EQ(Text(), "[JpegInfo]\r\nJpegCompress=80\r\n");

  // The copy is taken here, before JpegScale is written, so it holds JpegCompress=80 and nothing
  // else.
  TMemIniFile mem(kIni);
  direct.WriteInteger("JpegInfo", "JpegScale", 1);
  EXPECT_EQ(mem.ReadInteger("JpegInfo", "JpegScale", -1), -1);  // read when made
  mem.WriteInteger("ExportInfo", "ExportType", 2);
  mem.DeleteKey("JpegInfo", "JpegCompress");
  // The direct class reads the file again and must not see the two pending changes: ExportType
  // still gives the default and JpegCompress is still 80.
  EXPECT_EQ(direct.ReadInteger("ExportInfo", "ExportType", 0), 0);
  EXPECT_EQ(direct.ReadInteger("JpegInfo", "JpegCompress", 0), 80);
  mem.UpdateFile();  // the whole file as it was read, plus the changes
  // JpegScale=1 is lost as well. The direct class wrote it after the copy was taken, and the
  // update replaces the whole file with the copy instead of merging with what is on disk.
  EXPECT_EQ(Text(), "[JpegInfo]\r\n[ExportInfo]\r\nExportType=2\r\n");
  EXPECT_EQ(FolderEntries(), "Quillon.ini|");  // no temporary file left behind
}

TEST_F(IniFiles, UnicodeNamesAndValuesAreBytesOfTheCodePage) {
  // Names and values pass through the classes as code page bytes, so the test converts its text
  // first.
  const std::string folder = win::AnsiFromUtf8("D:\\表示\\ＡＢ");
  TIniFile ini(kIni);
  ini.WriteString("JpegInfo", "JpegDriveName", folder);
  TMemIniFile mem(kIni);
  // The section and key match in other case, but the value must come back byte for byte.
  EXPECT_EQ(mem.ReadString("jpeginfo", "JPEGDRIVENAME", ""), folder);
  // A trail byte that is an ASCII letter is not folded: 'ａ' (82 81) and 'Ａ' (82 60) differ
  // from each other, and so do two kanji whose trail bytes differ only in case.
  const std::string upper = "\x8A\x41", lower = "\x8A\x61";
  // The second bytes are 'A' and 'a'. A fold that went byte by byte would take the two names for
  // one key, and the read below would return 1 instead of its default.
  ini.WriteString("S", upper, "1");
  EXPECT_EQ(ini.ReadString("S", lower, "none"), "none");
}

TEST_F(IniFiles, RefusedWritesRaiseTheirErrorsAndLeaveTheFileWhole) {
  const std::string old = "[JpegInfo]\r\nJpegCompress=50\r\n";
  WriteIni(old);
  // Another open of the file lets it be read but not written.
  const win::HANDLE reader = win::CreateFileA(kIni, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                              win::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, win::INVALID_HANDLE_VALUE);
  // The open handle shares reading, so taking the copy succeeds, and so does the change in memory.
  // The refusal can come no earlier than UpdateFile.
  TMemIniFile mem(kIni);
  mem.WriteInteger("JpegInfo", "JpegCompress", 60);
  try {
    mem.UpdateFile();
    ADD_FAILURE() << "no exception";
  } catch (const vcl::EFCreateError& e) {
    // Searching backwards from position 0 can match at the very start or nowhere, so this is a
    // test for a prefix. What follows the file name in the message is left open.
    EXPECT_EQ(e.Message().rfind(std::string("Cannot create file \"") + kIni + "\". ", 0), 0u) << e.Message();
  }
  EXPECT_EQ(Text(), old);
  // The direct class meets the same refusal in the write call itself, with another exception type
  // and a message that is compared in full.
  TIniFile direct(kIni);
  try {
    direct.WriteInteger("JpegInfo", "JpegCompress", 70);
    ADD_FAILURE() << "no exception";
  } catch (const vcl::EIniFileException& e) {
    EXPECT_EQ(e.Message(), win::AnsiFromUtf8(std::string(kIni) + " に書き込めません"));
  }
  win::CloseHandle(reader);
  EXPECT_EQ(Text(), old);
  // A refused write must not leave a temporary file beside the ini file either.
  EXPECT_EQ(FolderEntries(), "Quillon.ini|");

  // A folder that does not exist: nothing is created.
  TIniFile nowhere("C:\\Missing\\Quillon.ini");
  EXPECT_THROW(nowhere.WriteInteger("A", "B", 1), vcl::EIniFileException);
  EXPECT_FALSE(Exists("Missing"));
}

// The file layer of both classes, case by case: what is read, and the file's
// bytes after a write of JpegScale=1 (the in-memory class writes it back at
// once). A read expected as "!" raises the class's error: EIniFileException
// "... に書き込めません" (direct) or EFOpenError (in memory), and the write
// then raises it too and changes nothing.
std::string Utf16(const std::u16string& text) {
  // The mark FF FE comes first, then the low byte of a unit before its high byte: 'J' (004A)
  // becomes 4A 00. This holds whatever the byte order of the machine, since the bytes come from
  // arithmetic and not from a copy of memory.
  std::string bytes = "\xFF\xFE";
  for (const char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

TEST_F(IniFiles, FileLayerOfBothClasses) {
  struct TRead {
    // The expected values are kept apart because the classes differ on quotes: for "75" in quotes
    // the direct class gives 75 and the in-memory class gives the text with its quotes.
    std::string Section, Key, Direct, Memory;  // "" key: nothing read
  };
  struct TCase {
    const char* Name;
    std::string Before;  // the file's bytes ("" and Prepare: whatever Prepare makes)
    std::function<void()> Prepare;
    std::vector<TRead> Reads;
    // An empty text skips the comparison of bytes and leaves the result to Check, as needed where
    // a folder, FIFO or device link stands in the file's place.
    std::string After;  // the file's bytes after the write; "=" unchanged
    std::function<void()> Check;
  };
  const std::string kJpeg = "[JpegInfo]\r\n";
  // A search for the bracket that went byte by byte would end the name inside this character and
  // find a section called "\x97"; the case below reads that name too and expects the default.
  const std::string kYo = "\x97\x5D";  // 余: its trail byte is ']'
  const TCase cases[] = {
      {"one pair of quotes: dropped by the direct class, kept in memory",
       kJpeg + "JpegCompress=\"75\"\r\nJpegDriveName='D:\\My Images'\r\nRemovable=\"0\"\r\nOdd=\"x'\r\nEmpty=\"\"\r\n",
       nullptr,
       {{"JpegInfo", "JpegCompress", "75", "\"75\""},
        {"JpegInfo", "JpegDriveName", "D:\\My Images", "'D:\\My Images'"},
        {"JpegInfo", "Odd", "\"x'", "\"x'"},
        {"JpegInfo", "Empty", "", "\"\""}},
       kJpeg + "JpegCompress=\"75\"\r\nJpegDriveName='D:\\My Images'\r\nRemovable=\"0\"\r\nOdd=\"x'\r\nEmpty=\"\"\r\n"
               "JpegScale=1\r\n",
       nullptr},
      {"UTF-16LE with its mark: read in the code page, written back in UTF-16LE, other lines as they were",
       Utf16(u"[JpegInfo]\r\nJpegCompress=75\r\nJpegDriveName=D:\\表示\r\n; ✓ kept\r\n"),
       nullptr,
       {{"JpegInfo", "JpegCompress", "75", "75"},
        {"JpegInfo", "JpegDriveName", win::AnsiFromUtf8("D:\\表示"), win::AnsiFromUtf8("D:\\表示")}},
       Utf16(u"[JpegInfo]\r\nJpegCompress=75\r\nJpegDriveName=D:\\表示\r\n; ✓ kept\r\nJpegScale=1\r\n"),
       nullptr},
      {"UTF-16LE with lone LF line ends and a changed key",
       Utf16(u"[JpegInfo]\nJpegScale=3\n"),
       nullptr,
       {{"JpegInfo", "JpegScale", "3", "3"}},
       Utf16(u"[JpegInfo]\r\nJpegScale=1\r\n"),
       nullptr},
      {"a UTF-8 mark is not special: it is part of the first line",
       "\xEF\xBB\xBF" + kJpeg + "JpegCompress=75\r\n",
       nullptr,
       {{"JpegInfo", "JpegCompress", "d", "d"}},
       "\xEF\xBB\xBF" + kJpeg + "JpegCompress=75\r\n" + kJpeg + "JpegScale=1\r\n",
       nullptr},
      {"a section header without its closing bracket is no header",
       "[JpegInfo\r\nJpegCompress=75\r\n",
       nullptr,
       {{"JpegInfo", "JpegCompress", "d", "d"}},
       "[JpegInfo\r\nJpegCompress=75\r\n" + kJpeg + "JpegScale=1\r\n",
       nullptr},
      {"lone CR and LF line ends end lines; writes use CR LF",
       "[JpegInfo]\rJpegCompress=75\rJpegColorSpace=1\n[ExportInfo]\r\nExportType=2\r",
       nullptr,
       {{"JpegInfo", "JpegCompress", "75", "75"}, {"ExportInfo", "ExportType", "2", "2"}},
       kJpeg + "JpegCompress=75\r\nJpegColorSpace=1\r\nJpegScale=1\r\n[ExportInfo]\r\nExportType=2\r\n",
       nullptr},
      {"a double-byte section name whose trail byte is ']'",
       "[" + kYo + "]\r\nKey=5\r\n",
       nullptr,
       {{kYo, "Key", "5", "5"}, {"\x97", "Key", "d", "d"}},
       "[" + kYo + "]\r\nKey=5\r\n" + kJpeg + "JpegScale=1\r\n",
       nullptr},
      {"no read permission", kJpeg + "JpegCompress=75\r\n",
       [&] { chmod(Linux("Datas/Quillon.ini").c_str(), 0200); },
       {{"JpegInfo", "JpegCompress", "!", "!"}},
       "=",
       nullptr},
      {"a folder in the file's place", "",
       [&] { std::filesystem::create_directories(Linux("Datas/Quillon.ini")); },
       {{"JpegInfo", "JpegCompress", "!", "!"}},
       "",
       [&] { EXPECT_TRUE(std::filesystem::is_directory(Linux("Datas/Quillon.ini"))); }},
      {"a FIFO is refused at once, not waited on", "",
       [&] { ASSERT_EQ(mkfifo(Linux("Datas/Quillon.ini").c_str(), 0644), 0); },
       {{"JpegInfo", "JpegCompress", "!", "!"}},
       "",
       [&] { EXPECT_TRUE(std::filesystem::is_fifo(Linux("Datas/Quillon.ini"))); }},
      {"a link to a device is refused", "",
       [&] { ASSERT_EQ(symlink("/dev/zero", Linux("Datas/Quillon.ini").c_str()), 0); },
       {{"JpegInfo", "JpegCompress", "!", "!"}},
       "",
       [&] { EXPECT_TRUE(std::filesystem::is_symlink(Linux("Datas/Quillon.ini"))); }},
      {"a link: its target is read and replaced, the link stays", "",
       [&] {
         // The target lies in another folder, so the replacement has to be made there and not
         // beside the link.
         Write("Elsewhere/Real.ini", kJpeg + "JpegCompress=75\r\n");
         chmod(Linux("Elsewhere/Real.ini").c_str(), 0640);
         // A relative link is resolved from the folder that holds it, here Datas, hence the step
         // up.
         ASSERT_EQ(symlink("../Elsewhere/Real.ini", Linux("Datas/Quillon.ini").c_str()), 0);
       },
       {{"JpegInfo", "JpegCompress", "75", "75"}},
       kJpeg + "JpegCompress=75\r\nJpegScale=1\r\n",
       [&] {
         // A replacement by the link's own name would turn the link into a plain file and leave
         // the target with its old text, so both are checked, then the target's mode and the
         // absence of leftovers beside it.
         EXPECT_TRUE(std::filesystem::is_symlink(Linux("Datas/Quillon.ini")));
         EXPECT_EQ(Read("Elsewhere/Real.ini"), kJpeg + "JpegCompress=75\r\nJpegScale=1\r\n");
         struct stat st {};
         ASSERT_EQ(stat(Linux("Elsewhere/Real.ini").c_str(), &st), 0);
         // The mask drops the file type bits of st_mode and keeps the permission bits.
         EXPECT_EQ(st.st_mode & 07777, 0640u);
         std::vector<std::string> names;
         for (const auto& e : std::filesystem::directory_iterator(Linux("Elsewhere")))
           names.push_back(e.path().filename());
         EXPECT_EQ(Joined(names), "Real.ini|");
       }},
      {"the permission bits of the file stay", kJpeg + "JpegScale=0\r\n",
       [&] { chmod(Linux("Datas/Quillon.ini").c_str(), 0600); },
       {},
       kJpeg + "JpegScale=1\r\n",
       [&] {
         struct stat st {};
         ASSERT_EQ(stat(Linux("Datas/Quillon.ini").c_str(), &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0600u);
       }},
      {"a link planted under a temporary name beside the file is never written through", kJpeg + "JpegScale=0\r\n",
       [&] {
         Write("Victim", "victim");
         // The links lie under names that a temporary file might take. A write that opened one of
         // them would follow it and overwrite Victim.
         for (const char* name : {"Datas/Quillon.ini.~tmp", "Datas/.~qwin0-0", "Datas/Quillon.ini.tmp"})
           ASSERT_EQ(symlink(Linux("Victim").c_str(), Linux(name).c_str()), 0);
       },
       {},
       kJpeg + "JpegScale=1\r\n",
       [&] {
         EXPECT_EQ(Read("Victim"), "victim");
         EXPECT_FALSE(std::filesystem::is_symlink(Linux("Datas/Quillon.ini")));
         // The planted links must still be there too: the write may not clear them away to get its
         // name. In byte order 't' comes before '~', which puts .tmp ahead of .~tmp.
         EXPECT_EQ(FolderEntries(), ".~qwin0-0|Quillon.ini|Quillon.ini.tmp|Quillon.ini.~tmp|");
       }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    for (int kind = 0; kind < 2; ++kind) {
      SCOPED_TRACE(testing::Message() << "case " << i << " (" << c.Name << "), " << (kind == 0 ? "direct" : "in memory"));
      // The first class has changed the file, so the second starts from nothing again. remove_all
      // accepts a missing path and removes a link without following it, which is why the link
      // targets are removed by their own names.
      std::filesystem::remove_all(Linux("Datas"));
      std::filesystem::remove_all(Linux("Elsewhere"));
      std::filesystem::remove_all(Linux("Victim"));
      std::filesystem::create_directories(Linux("Datas"));
      if (!c.Before.empty()) WriteIni(c.Before);
      // Prepare comes after the bytes are written, since several cases change the mode of that
      // file.
      if (c.Prepare) c.Prepare();
      // The check for a regular file matters: opening the FIFO would wait for a writer and reading
      // the zero device would not end. The check follows links, so a link to a plain file is read.
      const std::string before = std::filesystem::is_regular_file(Linux("Datas/Quillon.ini")) ? Text() : "";
      // The first read decides for the whole case and for both classes, so a refused case must
      // carry the mark there.
      const bool fails = !c.Reads.empty() && c.Reads[0].Direct == "!";
      const std::string directError = win::AnsiFromUtf8(std::string(kIni) + " に書き込めません");
      if (kind == 0) {
        // The constructor stands outside the try block because the direct class raises its error
        // in the read, not when it is made.
        TIniFile ini(kIni);
        for (const TRead& r : c.Reads) {
          if (fails) {
            try {
              ini.ReadString(r.Section, r.Key, "d");
              ADD_FAILURE() << "no exception reading " << r.Key;
            } catch (const vcl::EIniFileException& e) {
              EXPECT_EQ(e.Message(), directError);
            }
          } else {
            EXPECT_EQ(ini.ReadString(r.Section, r.Key, "d"), r.Direct) << r.Key;
          }
        }
        if (fails) {
          EXPECT_THROW(ini.WriteString("JpegInfo", "JpegScale", "1"), vcl::EIniFileException);
        } else {
          ini.WriteString("JpegInfo", "JpegScale", "1");
        }
      } else if (fails) {
        try {
          // The in-memory class reads the file while it is made, so the refusal comes from the
          // constructor and no object is left to write with.
          TMemIniFile mem(kIni);
          ADD_FAILURE() << "no exception";
        } catch (const vcl::EFOpenError& e) {
          EXPECT_EQ(e.Message().rfind(std::string("Cannot open file \"") + kIni + "\". ", 0), 0u) << e.Message();
        }
      } else {
        TMemIniFile mem(kIni);
        for (const TRead& r : c.Reads) EXPECT_EQ(mem.ReadString(r.Section, r.Key, "d"), r.Memory) << r.Key;
        mem.WriteString("JpegInfo", "JpegScale", "1");
        // Without this call the change would stay in memory and the bytes compared below would be
        // the old ones.
        mem.UpdateFile();
      }
      if (c.After == "=") {
        EXPECT_EQ(Read("Datas/Quillon.ini"), before);
      } else if (!c.After.empty()) {
        EXPECT_EQ(Read("Datas/Quillon.ini"), c.After);
      }
      if (c.Check) c.Check();
      chmod(Linux("Datas/Quillon.ini").c_str(), 0644);
    }
  }
}

TEST_F(IniFiles, QuotedSettingsReadAsTheirValuesByTheDirectClass) {
  WriteIni("[JpegInfo]\r\nJpegCompress=\"75\"\r\nRemovable=\"0\"\r\nJpegScale='2'\r\n");
  TIniFile ini(kIni);
  // The quotes are dropped before the text is turned into a number; the next line needs the same,
  // as "0" with its quotes would give the default true.
  EXPECT_EQ(ini.ReadInteger("JpegInfo", "JpegCompress", 100), 75);
  EXPECT_FALSE(ini.ReadBool("JpegInfo", "Removable", true));
  std::vector<std::string> values;
  ini.ReadSectionValues("JpegInfo", values);
  EXPECT_EQ(Joined(values), "JpegCompress=75|Removable=0|JpegScale=2|");
  TMemIniFile mem(kIni);
  // This class keeps the quotes, so the text is no number and the default 100 comes back.
  EXPECT_EQ(mem.ReadInteger("JpegInfo", "JpegCompress", 100), 100);
}

}  // namespace
