// Saving through the reference host: DICOM files that dcmtk reads, BMP files
// that standard tools open, into the storage folder of the source images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/HostWindow.h"
#include "host/Study.h"
#include "platform/vcl/Graphics.h"
#include "tests/host/HostFixture.h"

namespace quillon::host {
namespace {

using test::RunCommand;

// Drives the host window as a plug-in would: a message creates a record, another renders a source
// image into it, and a third saves a list of records. The files then are looked at from outside,
// by command line tools and byte by byte. MakeNewImage and Save wrap the messages, and LinuxOf
// turns the Windows path of a saved file into the place where it really lies. All files go to a
// temporary machine that lasts for one test.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Within single quotes the shell takes blanks and backslashes literally. The string itself must
// contain no single quote, which would end the quoting.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

class HostSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    TStudyOptions options;
    options.SlicesPerSeries = 2;
    options.Columns = options.Rows = 40;
    BuildCtStudy(FStudy, options);
  }
  // Creates a new record for source and renders source into it.
  std::int32_t MakeNewImage(std::int32_t source, bool dicom) {
    // The braces zero the whole request, so fields not set here go out as zero. The same holds for
    // the render request, whose RawBuffer stays null unless a DICOM image is wanted.
    TNewImageRequest create{};
    create.MatrixSize = 40;
    const auto index = static_cast<std::int32_t>(
        FWindow.HandleMessage(WM_EXP_NEW_IMAGE, NEW_IMAGE_CREATE, reinterpret_cast<win::LPARAM>(&create)));
    TImageRecord& target = *FStudy.Image(index);
    TRenderRequest render{};
    render.SourceIndex = source;
    render.Canvas = target.Bitmap->Canvas();
    // A DICOM image needs the pixel values as well as the picture, so the renderer is given the
    // record's own pixel buffer to fill.
    if (dicom) {
      render.BackColor = RENDER_DICOM_BACK_COLOR;
      render.RawBuffer = target.Pixels;
    }
    EXPECT_EQ(FWindow.HandleMessage(WM_EXP_RENDER_IMAGE, 0, reinterpret_cast<win::LPARAM>(&render)), 1);
    target.WorkHeader = FStudy.Image(source)->WorkHeader;  // what the plug-in copies into a new image
    return index;
  }
  win::LRESULT Save(win::WPARAM kind, std::vector<std::int32_t> indices) {
    // The block is the count followed by the indices: two images give {2, a, b}, or 12 bytes, the
    // request size that the DICOM test expects in the log. SendMessageA returns only after
    // handling, so a local block lives long enough.
    std::vector<std::int32_t> block{static_cast<std::int32_t>(indices.size())};
    block.insert(block.end(), indices.begin(), indices.end());
    return win::SendMessageA(FWindow.Handle(), WM_EXP_SAVE_IMAGES, kind, reinterpret_cast<win::LPARAM>(block.data()));
  }
  std::string LinuxOf(const std::string& windowsPath) {
    // Drops the three characters of "D:\" and passes the drive letter on by itself: D:\Data\x
    // becomes Data/x below the folder of drive D. The path has to be a full one with a drive
    // letter.
    std::string rel = windowsPath.substr(3);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    return FMachine.Linux(windowsPath[0], rel);
  }

  // The order counts: the machine is built first and removed last, and the window takes a
  // reference to the study, which must exist before it and outlive it.
  test::TTempHostMachine FMachine;
  THostStudy FStudy;
  THostWindow FWindow{FStudy};
};

TEST_F(HostSaveTest, DicomFilesPassDcmdump) {
  const std::int32_t a = MakeNewImage(0, true), b = MakeNewImage(1, true);
  ASSERT_EQ(Save(SAVE_AS_DICOM, {a, b}), 2);
  ASSERT_EQ(FWindow.SavedFiles().size(), 2u);
  EXPECT_EQ(FWindow.Log().back().Request.size(), 12u);
  for (const TSavedFile& f : FWindow.SavedFiles()) {
    SCOPED_TRACE(f.Path);
    EXPECT_EQ(f.Path.rfind("D:\\Data\\P0001\\S0101\\1\\", 0), 0u);
    const std::string file = LinuxOf(f.Path);
    const auto dump = RunCommand("dcmdump -E " + Quoted(file));
    EXPECT_EQ(dump.Status, 0) << dump.Output;
    for (const char* expected : {"(0002,0010) UI =LittleEndianExplicit", "(0008,0016) UI =CTImageStorage",
                                 "(0010,0020) LO [P0001]", "(0028,0010) US 40", "(0028,0011) US 40",
                                 "(0028,0103) US 1", "(7fe0,0010) OW"})
      EXPECT_NE(dump.Output.find(expected), std::string::npos) << expected << "\n" << dump.Output;
    // The pixel data at the end of the file are the record's values.
    const std::string bytes = ReadFile(file);
    const TImageRecord& r = *FStudy.Image(f.Index);
    // Guards the next line, where a shorter file would make the start offset wrap around.
    ASSERT_GE(bytes.size(), 40u * 40u * 2u);
    // The last 40 * 40 * 2 = 3200 bytes are compared directly, which works because the pixel data
    // come last in the file.
    EXPECT_EQ(0, std::memcmp(bytes.data() + bytes.size() - 40 * 40 * 2, r.Pixels, 40 * 40 * 2));
  }
}

TEST_F(HostSaveTest, BitmapFilesOpenInStandardReaders) {
  const std::int32_t a = MakeNewImage(1, false);
  ASSERT_EQ(Save(SAVE_AS_BITMAP, {a}), 1);
  ASSERT_EQ(FWindow.SavedFiles().size(), 1u);
  const std::string file = LinuxOf(FWindow.SavedFiles()[0].Path);
  const auto kind = RunCommand("file -b " + Quoted(file));
  EXPECT_NE(kind.Output.find("PC bitmap, Windows 3.x format, 40 x 40 x 24"), std::string::npos) << kind.Output;
  // dcmtk's image converter reads the bitmap as a picture of 40 x 40 RGB pixels.
  const std::string converted = FMachine.Root() + "/converted.dcm";
  const auto convert = RunCommand("img2dcm -i BMP " + Quoted(file) + " " + Quoted(converted));
  ASSERT_EQ(convert.Status, 0) << convert.Output;
  const auto dump = RunCommand("dcmdump " + Quoted(converted));
  for (const char* expected : {"(0028,0010) US 40", "(0028,0011) US 40", "(0028,0004) CS [RGB]"})
    EXPECT_NE(dump.Output.find(expected), std::string::npos) << expected << "\n" << dump.Output;
  // The top-left pixel sits in the last row of the bottom-up file.
  const std::string bytes = ReadFile(file);
  // 54 bytes of headers and 40 rows of 40 * 3 = 120 bytes, 4854 in all. A row is already a
  // multiple of four, so there is no padding; another width could need some.
  ASSERT_EQ(bytes.size(), 54u + 40u * 120u);
  const vcl::TColor c = FStudy.Image(a)->Bitmap->PixelColor(0, 0);
  const std::size_t top = 54 + 39 * 120;
  // A pixel is stored as blue, green, red, hence blue at offset 0 and red at 2.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[top]), vcl::GetBValue(c));
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[top + 2]), vcl::GetRValue(c));
}

TEST_F(HostSaveTest, ScriptedShortSaveWritesOnlyWhatItAnswers) {
  const std::int32_t a = MakeNewImage(0, true), b = MakeNewImage(1, true);
  // The keys count the saves from 1: the first save answers 1, the second -1, and the third, not
  // scripted, saves both. The file total goes 1, 1, 3.
  FWindow.Script().SaveAccept[1] = 1;
  FWindow.Script().SaveAccept[2] = -1;
  EXPECT_EQ(Save(SAVE_AS_DICOM, {a, b}), 1);
  EXPECT_EQ(FWindow.SavedFiles().size(), 1u);
  EXPECT_EQ(Save(SAVE_AS_DICOM, {a, b}), -1);
  EXPECT_EQ(FWindow.SavedFiles().size(), 1u);
  EXPECT_EQ(Save(SAVE_AS_DICOM, {a, b}), 2);
  EXPECT_EQ(FWindow.SavedFiles().size(), 3u);
}

TEST_F(HostSaveTest, UnwritableOrUnknownFolderSavesFewerAndLeavesNoFile) {
  // A source on a drive that is not mapped, and a record never rendered.
  SetHostText(FStudy.Image(1)->FilePath, "Q:\\Nowhere\\IMG0002.dcm");
  const std::int32_t a = MakeNewImage(0, true), b = MakeNewImage(1, true);
  TNewImageRequest create{};
  create.MatrixSize = 40;
  const auto unrendered = static_cast<std::int32_t>(
      FWindow.HandleMessage(WM_EXP_NEW_IMAGE, NEW_IMAGE_CREATE, reinterpret_cast<win::LPARAM>(&create)));
  // The image from drive Q is left out while the other is still written, so one bad entry does not
  // stop the rest. An index past the end of the list likewise saves nothing.
  EXPECT_EQ(Save(SAVE_AS_DICOM, {a, b}), 1);
  EXPECT_EQ(Save(SAVE_AS_DICOM, {unrendered}), 0);
  EXPECT_EQ(Save(SAVE_AS_DICOM, {FStudy.Count() + 3}), 0);
  EXPECT_EQ(FWindow.SavedFiles().size(), 1u);
  // Counts each regular file on the whole machine, so a partly written one left by a failed save
  // would show up, wherever it lay.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(FMachine.Root()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  // With a storage folder, the unrendered record has a place to go.
  FWindow.SetStorageFolder("D:\\Data\\Export");
  EXPECT_EQ(Save(SAVE_AS_BITMAP, {unrendered}), 1);
  EXPECT_TRUE(std::filesystem::exists(LinuxOf(FWindow.SavedFiles().back().Path)));
}

}  // namespace
}  // namespace quillon::host
