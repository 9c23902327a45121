// The JPEG file names: the name parts and their texts from an image's header,
// the name of one image in the destination folder, and the first free number,
// the remembering search checked against the plain search on random runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "export/FileNaming.h"
#include "export/FmExports.h"
#include "forms/FormResources.h"
#include "platform/win/Windows.h"
#include "tests/support/ConfigFolder.h"

namespace quillon {
namespace {

std::string A(const std::string& utf8) { return win::AnsiFromUtf8(utf8); }

TEST(FileNamePart, EachKindGivesItsTextsEachFollowedByADash) {
  TJpegInfo info;
  info.PatientNo = "P01";
  info.StudyNo = "77";
  info.SeriesNo = "0003";
  info.ImageNo = "0015";
  const struct {
    std::int32_t Kind;
    const char* Part;
  } cases[] = {{npPatientNo, "P01-"}, {npStudyNo, "77-"}, {npSliceNo, "0003-0015-"}, {npNone, ""},
               {npOldNone, ""},       {-1, ""},           {5, ""}};
  for (const auto& c : cases) EXPECT_EQ(TDlgExportMain::FileNamePart(c.Kind, info), c.Part) << "kind " << c.Kind;
  TJpegInfo empty;
  for (std::int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(FileNamePart(kind, empty), "") << "kind " << kind;
  empty.ImageNo = "    ";
  EXPECT_EQ(FileNamePart(npSliceNo, empty), "    -");
}

TEST(NamePartTexts, FromTheWorkHeader) {
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
  const struct {
    std::string Field;  // the series number; as the image number too
    const char* Series;
    const char* Image;
  } numbers[] = {
      {"12", "0012", "0012"},       {" 12\t ", "0012", "0012"},   {"12A", "0001", "0001"}, {"   ", "0001", "0001"},
      {"123456", "123456", "123456"}, {"", "", "    "},          {"-5", "-0005", "-0005"}, {"0x10", "0001", "0001"},
      {"+7", "0007", "0007"},       {"000000000007", "0007", "0007"},  // 12 characters, no zero byte
  };
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": '" << numbers[i].Field << "'");
    THeaderBlock header{};
    SetHostText(header.SeriesNumber, numbers[i].Field);
    SetHostText(header.ImageNumber, numbers[i].Field);
    TJpegInfo info;
    FillNamePartTexts(info, header);
    EXPECT_EQ(info.SeriesNo, numbers[i].Series);
    EXPECT_EQ(info.ImageNo, numbers[i].Image);
  }

  // Patient and study numbers as stored, not trimmed, up to 16 characters,
  // with every character that would change the path made '_'.
  const std::string hyo = A("表");  // 0x95 0x5C: its trail byte is a backslash
  const struct {
    std::string Field;
    std::string Text;
  } texts[] = {
      {" P01 ", " P01 "},
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP"},
      {"a/b\\c:d*e?f\"<>|", "a_b_c_d_e_f____"},
      {"..\\..\\x", ".._.._x"},
      {"tab\there\x7f", "tab_here_"},
      {hyo + "\\" + hyo, hyo + "_" + hyo},
      {"x\x95", "x_"},             // a lead byte at the end of the field
      {"\x95/y", "__y"},           // a lead byte before a byte that is no trail byte
      {"%s%d", "%s%d"},
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    THeaderBlock header{};
    SetHostText(header.PatientNumber, texts[i].Field);
    SetHostText(header.StudyNumber, texts[i].Field);
    TJpegInfo info;
    FillNamePartTexts(info, header);
    EXPECT_EQ(info.PatientNo, texts[i].Text);
    EXPECT_EQ(info.StudyNo, texts[i].Text);
  }
  win::SetAnsiCodePage(win::CP_UTF8);
  EXPECT_EQ(SafeNamePartText("表/x"), "表_x");  // UTF-8 characters stay whole
  win::SetAnsiCodePage(win::CP_SHIFT_JIS);
}

// A dialog on a machine whose C: holds the destination folder C:\Jpeg.
class JpegFileName : public testing::Test {
 protected:
  JpegFileName() {
    FConfig.MakeDir("Jpeg");
    forms::RegisterFormResources();
    FDialog.reset(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
    FInfo.JpegDriveName = "C:\\Jpeg";
    FInfo.JpegFileName1 = npPatientNo;
    FInfo.JpegFileName2 = npStudyNo;
    FInfo.JpegFileName3 = npSliceNo;
    FInfo.JpegFileNo = 1;
    SetHostText(FImage->WorkHeader.PatientNumber, "P01");
    SetHostText(FImage->WorkHeader.StudyNumber, "77");
    SetHostText(FImage->WorkHeader.SeriesNumber, "3");
    SetHostText(FImage->WorkHeader.ImageNumber, "15");
  }
  std::string Name(const TJpegInfo& info) {
    std::string name = "left over";
    FDialog->MakeJpegFileName(FImage.get(), info, name);
    return name;
  }
  void Take(const std::string& name) { FConfig.Write("Jpeg/" + win::Utf8FromAnsi(name), "x"); }

  test::ConfigFolder FConfig;
  std::unique_ptr<TDlgExportMain> FDialog;
  std::unique_ptr<TImageRecord> FImage = std::make_unique<TImageRecord>();
  TJpegInfo FInfo;
};

TEST_F(JpegFileName, PartsOrTheTypedNameThenTheFirstFreeNumber) {
  const struct {
    std::int32_t Kinds[3];
    std::string UserName;
    std::string Expected;
  } cases[] = {
      {{0, 1, 2}, "", "P01-77-0003-0015-1.Jpg"},
      {{2, 0, 1}, "", "0003-0015-P01-77-1.Jpg"},
      {{3, 3, 3}, "", "1.Jpg"},
      {{4, 0, 4}, "", "P01-1.Jpg"},
      {{0, 1, 2}, "Knee.jpg", "Knee-1.Jpg"},
      {{3, 3, 3}, "Knee", "Knee-1.Jpg"},
      {{0, 1, 2}, "a.b.jpg", "a.b-1.Jpg"},
      {{0, 1, 2}, "D:\\old\\Knee.jpg", "Knee-1.Jpg"},
      {{0, 1, 2}, "100%d.jpg", "100%d-1.Jpg"},
      {{0, 1, 2}, "表.jpg", "表-1.Jpg"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].Expected);
    TJpegInfo info = FInfo;
    info.JpegFileName1 = cases[i].Kinds[0];
    info.JpegFileName2 = cases[i].Kinds[1];
    info.JpegFileName3 = cases[i].Kinds[2];
    info.JpegUserFileName = A(cases[i].UserName);
    EXPECT_EQ(Name(info), A(cases[i].Expected));
  }
  // The texts went into a copy: the caller's record keeps its own.
  EXPECT_EQ(FInfo.PatientNo, "");
  // An empty image number: four blanks in the slice part.
  SetHostText(FImage->WorkHeader.ImageNumber, "");
  EXPECT_EQ(Name(FInfo), "P01-77-0003-    -1.Jpg");
  // Header texts that would leave the folder stay in it.
  SetHostText(FImage->WorkHeader.PatientNumber, "..\\..\\x");
  SetHostText(FImage->WorkHeader.StudyNumber, "C:a/b");
  EXPECT_EQ(Name(FInfo), ".._.._x-C_a_b-0003-    -1.Jpg");
}

TEST_F(JpegFileName, StartNumberLimitMissingFolderAndDoubledDelimiter) {
  TJpegInfo info = FInfo;
  info.JpegUserFileName = "Knee.jpg";
  for (const char* taken : {"Knee-1.Jpg", "knee-2.JPG", "Knee-3.Jpg"}) Take(taken);
  FConfig.MakeDir("Jpeg/Knee-5.Jpg");  // a folder takes its name too
  Take("Knee-06.Jpg");                  // no number of this base
  EXPECT_EQ(Name(info), "Knee-4.Jpg");
  Take("Knee-4.Jpg");
  EXPECT_EQ(Name(info), "Knee-6.Jpg");
  info.JpegFileNo = 5;
  EXPECT_EQ(Name(info), "Knee-6.Jpg");
  // A destination that ends with a delimiter: doubled, and taken as one.
  info.JpegDriveName = "C:\\Jpeg\\";
  EXPECT_EQ(Name(info), "Knee-6.Jpg");

  // The highest number: taken, no name; above it (a hand-edited start number) used once, if free.
  info.JpegFileNo = 999999999;
  EXPECT_EQ(Name(info), "Knee-999999999.Jpg");
  Take("Knee-999999999.Jpg");
  EXPECT_EQ(Name(info), "");
  info.JpegFileNo = 999999998;
  EXPECT_EQ(Name(info), "Knee-999999998.Jpg");
  Take("Knee-999999998.Jpg");
  EXPECT_EQ(Name(info), "");
  info.JpegFileNo = 2000000000;
  EXPECT_EQ(Name(info), "Knee-2000000000.Jpg");
  Take("Knee-2000000000.Jpg");
  EXPECT_EQ(Name(info), "");

  // A folder that does not exist, or went away: no name.
  info.JpegFileNo = 1;
  info.JpegDriveName = "C:\\Missing";
  EXPECT_EQ(Name(info), "");
  info.JpegDriveName = "C:\\Jpeg";
  std::filesystem::remove_all(FConfig.Linux("Jpeg"));
  EXPECT_EQ(Name(info), "");
  FConfig.MakeDir("Jpeg");
  EXPECT_EQ(Name(info), "Knee-1.Jpg");
}

// ---------------------------------------------------------------------------
// The remembering search against the search as the system's file calls
// give it, number by number, on random runs with changes from outside.

// The plain search: every number from StartNo up, probed with the file search.
bool PlainFindFreeFileName(const std::string& Folder, const std::string& Base, const std::string& Ext,
                           std::int32_t StartNo, std::string& Name) {
  Name.clear();
  for (std::int64_t n = StartNo;; ++n) {
    const std::string candidate = Base + std::to_string(n) + Ext;
    win::WIN32_FIND_DATAA found;
    const win::HANDLE h = win::FindFirstFileA((Folder + candidate).c_str(), &found);
    if (h != win::INVALID_HANDLE_VALUE) {
      win::FindClose(h);
      if (n >= 999999999) return false;
      continue;
    }
    if (win::GetLastError() != win::ERROR_FILE_NOT_FOUND) return false;
    Name = candidate;
    return true;
  }
}

class FreeNameSearch : public testing::Test {
 protected:
  static void WriteUnlessFolder(const std::string& linuxPath) {
    if (!std::filesystem::is_directory(linuxPath)) std::ofstream(linuxPath) << "o";
  }
  test::ConfigFolder FConfig;
};

TEST_F(FreeNameSearch, GivesThePlainSearchsNameAtEveryTickWhateverChangesBetween) {
  const std::string hyo = A("表");
  const std::string bases[] = {"Knee-", "", "P01-77-0003-0015-", hyo + "-", "a1-", "x.y-", "Knee-"};
  const std::string folders[] = {"C:\\Jpeg\\", "C:\\Jpeg\\\\", "C:\\jpeg\\"};
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::filesystem::remove_all(FConfig.Linux("Jpeg"));
    FConfig.MakeDir("Jpeg");
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TFreeNameSearch search;
    std::string base = bases[0];
    std::string folder = folders[0];
    std::int32_t start = 1;
    const auto someName = [&] {
      // A name of one of the bases, in some letter case, maybe no number of it at all.
      std::string name = bases[pick(std::size(bases))];
      const int kind = pick(10);
      name += kind == 0 ? "0" + std::to_string(pick(9) + 1) : kind == 1 ? std::to_string(pick(30)) + "a"
                                                                         : std::to_string(pick(30) + 1);
      name += pick(2) ? ".Jpg" : ".JPG";
      if (pick(3) == 0)
        for (char& c : name) c = win::AsciiLower(c);
      return name;
    };
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", base '" << base << "', start " << start);
      const int op = pick(12);
      if (op >= 2 && op <= 4 && !FConfig.Exists("Jpeg")) FConfig.MakeDir("Jpeg");  // the folder comes back
      switch (op) {
        case 0: base = bases[pick(std::size(bases))]; break;
        case 1: start = pick(4) == 0 ? 999999997 + pick(4) : pick(5) + 1; break;
        case 2: WriteUnlessFolder(FConfig.Linux("Jpeg/" + win::Utf8FromAnsi(someName()))); break;
        case 3: {
          std::error_code ec;  // a file of the name may be there
          std::filesystem::create_directory(FConfig.Linux("Jpeg/" + win::Utf8FromAnsi(someName())), ec);
          break;
        }
        case 4: {  // an outside deletion or rename of any entry
          std::vector<std::filesystem::path> entries;
          for (const auto& e : std::filesystem::directory_iterator(FConfig.Linux("Jpeg"))) entries.push_back(e.path());
          if (entries.empty()) break;
          const auto victim = entries[static_cast<std::size_t>(pick(static_cast<int>(entries.size())))];
          if (pick(2) == 0) {
            std::filesystem::remove_all(victim);
          } else {
            std::error_code ec;
            std::filesystem::rename(victim, victim.parent_path() / win::Utf8FromAnsi(someName()), ec);
          }
          break;
        }
        case 5:
          if (pick(8) == 0) {  // the folder goes, and comes back
            std::filesystem::remove_all(FConfig.Linux("Jpeg"));
            if (pick(2)) FConfig.MakeDir("Jpeg");
          } else if (pick(8) == 0 && FConfig.Exists("Jpeg")) {  // more changes at once than a read holds
            for (int i = 0; i < 400; ++i) FConfig.Write("Jpeg/burst" + std::to_string(i) + ".tmp", "");
            for (int i = 0; i < 400; ++i) std::filesystem::remove(FConfig.Linux("Jpeg/burst" + std::to_string(i) + ".tmp"));
          } else {
            folder = folders[pick(std::size(folders))];
          }
          break;
        default: {  // a tick: both searches, then the run writes the file
          std::string fast, plain;
          const bool foundFast = FindFreeFileName(folder, base, ".Jpg", start, fast, &search);
          const bool foundPlain = PlainFindFreeFileName(folder, base, ".Jpg", start, plain);
          ASSERT_EQ(foundFast, foundPlain);
          ASSERT_EQ(fast, plain);
          if (!foundPlain) {
            if (!FConfig.Exists("Jpeg")) FConfig.MakeDir("Jpeg");
            break;
          }
          const std::string path = folder + plain;
          if (pick(2)) {
            ASSERT_TRUE(win::WriteWholeFile(path, "jpeg")) << path;
          } else {
            WriteUnlessFolder(FConfig.Linux("Jpeg/" + win::Utf8FromAnsi(plain)));
          }
          break;
        }
      }
    }
  }
}

TEST_F(FreeNameSearch, ADriveWithoutItsMediumFailsLikeThePlainSearch) {
  FConfig.MakeDir("Jpeg");
  TFreeNameSearch search;
  std::string name;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(FindFreeFileName("C:\\Jpeg\\", "Knee-", ".Jpg", 1, name, &search));
    ASSERT_TRUE(win::WriteWholeFile("C:\\Jpeg\\" + name, "x"));
  }
  EXPECT_EQ(name, "Knee-3.Jpg");
  win::SetDriveMedium('C', false);
  win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
  EXPECT_FALSE(FindFreeFileName("C:\\Jpeg\\", "Knee-", ".Jpg", 1, name, &search));
  EXPECT_EQ(name, "");
  win::SetDriveMedium('C', true);
  EXPECT_TRUE(FindFreeFileName("C:\\Jpeg\\", "Knee-", ".Jpg", 1, name, &search));
  EXPECT_EQ(name, "Knee-4.Jpg");
}

}  // namespace
}  // namespace quillon
