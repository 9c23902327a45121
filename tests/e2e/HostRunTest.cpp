// The DICOM and bitmap run through the reference host: the conversation of a
// whole run, the rollback of a group whose host step fails at any point with
// any answer, the files that the host writes and the new records it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "tests/e2e/harness/Harness.h"
#include "tests/host/HostFixture.h"

namespace quillon::e2e {
namespace {

// Groups of images: sizes[g] images of the key "KEY<g>" in the folder
// D:\Data\P001\S01\<g>. The host asks nothing at the run start (status 7).
TE2EHost& AddGroups(TE2EHost& host, const std::vector<int>& sizes) {
  std::vector<std::optional<host::TSliceRecipe>> images;
  int n = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g)
    for (int i = 0; i < sizes[g]; ++i) {
      const std::string folder = "D:\\Data\\P001\\S01\\" + std::to_string(g + 1);
      host::TSliceRecipe r = TestImage(folder + "\\IMG" + std::to_string(++n) + ".dcm", static_cast<int>(g) + 1,
                                       "KEY" + std::to_string(g + 1), 7);
      r.ImageNumber = std::to_string(i + 1);
      r.Slice = n;
      r.SliceCount = 16;
      images.push_back(r);
    }
  host.AddImages(images);
  return host;
}

std::string List(std::int32_t first, int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::to_string(first + i);
  return text + "]";
}

// The messages of one group that succeeds: n new records from First for the
// source images from Source, as DICOM or as bitmap files.
void AddGroupRun(std::vector<std::string>& out, std::int32_t first, std::int32_t source, int n, bool dicom = true) {
  for (int i = 0; i < n; ++i) out.push_back("NEW(0)");
  out.push_back("LIST(2) " + List(first, n));
  for (int i = 0; i < n; ++i) out.push_back("RENDER(0) @" + std::to_string(source + i) + (dicom ? " DICOM" : " picture"));
  out.push_back(std::string(dicom ? "SAVE(0) " : "SAVE(1) ") + List(first, n));
}

enum class TStep { Create, Register, Render, Save };
const char* StepName(TStep s) {
  switch (s) {
    case TStep::Create: return "create";
    case TStep::Register: return "register";
    case TStep::Render: return "render";
    default: return "save";
  }
}

struct TFailure {
  TStep Step;
  int Position;  // create and render: the entry whose step answers
  int Answer;
};

// What the rollback of the second group sends, by the failed step's table:
// unregistrations from the last down, then deletions from the last down.
// False when the answer counts as a success (the whole group runs then).
bool AddFailedGroup(std::vector<std::string>& out, std::int32_t first, std::int32_t source, int n, const TFailure& f) {
  auto unregister = [&](int from, int to) {
    for (int p = to - 1; p >= from; --p) out.push_back("LIST(1) [" + std::to_string(first + p) + "]");
  };
  auto remove = [&](int from, int to) {
    for (int p = to - 1; p >= from; --p) out.push_back("NEW(1) #" + std::to_string(first + p));
  };
  switch (f.Step) {
    case TStep::Create:
      for (int i = 0; i <= f.Position; ++i) out.push_back("NEW(0)");
      remove(0, f.Position);
      return true;
    case TStep::Register:
      if (f.Answer >= n) return false;
      for (int i = 0; i < n; ++i) out.push_back("NEW(0)");
      out.push_back("LIST(2) " + List(first, n));
      unregister(0, std::max(f.Answer, 0));
      remove(0, n);
      return true;
    case TStep::Render:
      if (f.Answer >= 0) return false;
      for (int i = 0; i < n; ++i) out.push_back("NEW(0)");
      out.push_back("LIST(2) " + List(first, n));
      for (int i = 0; i <= f.Position; ++i) out.push_back("RENDER(0) @" + std::to_string(source + i) + " DICOM");
      unregister(0, n);
      remove(0, n);
      return true;
    case TStep::Save:
      if (f.Answer >= n) return false;
      AddGroupRun(out, first, source, n);
      unregister(std::max(f.Answer, 0), n);
      remove(std::max(f.Answer, 0), n);
      return true;
  }
  return false;
}

// A first group of two that the host saves, then a group of n whose step
// fails at a position with an answer: exactly the rollback's messages, the
// first group saved, and of the second group only what the host saved stays.
TEST(HostRun, RollbackMatrixOfEveryStepPositionAndAnswer) {
  std::vector<std::pair<int, TFailure>> cases;
  for (int n = 1; n <= 5; ++n) {
    for (int k = 0; k < n; ++k)
      for (int answer : {0, -1}) cases.push_back({n, {TStep::Create, k, answer}});
    for (int answer = -1; answer <= n + 1; ++answer)
      if (answer != n) cases.push_back({n, {TStep::Register, 0, answer}});
    for (int k = 0; k < n; ++k) cases.push_back({n, {TStep::Render, k, -1}});
    cases.push_back({n, {TStep::Render, n - 1, 0}});
    for (int answer = -1; answer <= n + 1; ++answer)
      if (answer != n) cases.push_back({n, {TStep::Save, 0, answer}});
  }
  for (const auto& [n, f] : cases) {
    SCOPED_TRACE(testing::Message() << "group of " << n << ", " << StepName(f.Step) << " at position " << f.Position
                                    << " answers " << f.Answer);
    TE2EHost host(EmptyStudyOptions());
    ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
    AddGroups(host, {2, n});
    const std::int32_t sources = n + 2, firstB = sources + 2;
    host::THostScript& script = host.Window().Script();
    // The second group's requests are the run's third and later of each kind
    // (creation, render) or its second (registration, save); the run counts
    // from the clearing of the log, after the previews of the format page.
    switch (f.Step) {
      case TStep::Create: script.CreateAnswers[3 + f.Position] = f.Answer; break;
      case TStep::Register: script.RegisterAccept[2] = f.Answer; break;
      case TStep::Render: script.RenderAnswers[3 + f.Position] = f.Answer; break;
      case TStep::Save: script.SaveAccept[2] = f.Answer; break;
    }
    std::vector<std::string> expected;
    AddGroupRun(expected, sources, 0, 2);
    const bool fails = AddFailedGroup(expected, firstB, 2, n, f);
    if (!fails) AddGroupRun(expected, firstB, 2, n);

    const auto outcome = host.RunExport("RadioBtnDicm");
    EXPECT_EQ(outcome.Failures, "");
    EXPECT_TRUE(host.Ui().Boxes().empty()) << "a failed step closes the dialog without a message";
    EXPECT_EQ(outcome.Result, !fails);
    EXPECT_EQ(Lines(Transcript(host.Window())), Lines(expected));

    // What stays: the first group's records, and of the second the saved ones.
    const int keptB = !fails ? n : f.Step == TStep::Save ? std::max(f.Answer, 0) : 0;
    const int kept = 2 + keptB;
    EXPECT_EQ(host.Study().Count(), sources + kept);
    EXPECT_EQ(host.Window().Registered().size(), static_cast<std::size_t>(kept));
    ASSERT_EQ(host.Window().SavedFiles().size(), static_cast<std::size_t>(kept));
    for (std::int32_t i = sources; i < sources + kept; ++i) {
      EXPECT_TRUE(host.Window().IsRegistered(i)) << "record " << i;
      EXPECT_TRUE(std::filesystem::exists(host.LinuxPath(host.Window().SavedFiles()[i - sources].Path)));
    }
  }
}

std::string ReadLinux(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string Field(const char* field, std::size_t n) { return std::string(field, n); }

// A DICOM export of two groups: each file that the host wrote holds its
// image's raw pixels where the rendering left the background, -4096 under
// black annotations and 4095 under the others; dcmdump reads every file.
TEST(HostRun, DicomFilesHoldTheRawPixelsWithTheAnnotationsBurnedIn) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  std::vector<std::optional<host::TSliceRecipe>> images;
  for (int i = 0; i < 3; ++i) {
    host::TSliceRecipe r = TestImage("D:\\Data\\P001\\S01\\1\\IMG" + std::to_string(i) + ".dcm", 1, i < 2 ? "A" : "B", 7);
    r.Columns = r.Rows = 32;
    r.Slice = i;
    r.SliceCount = 3;
    r.ImageNumber = std::to_string(i + 7);
    images.push_back(r);
  }
  host.AddImages(images);
  const auto outcome = host.RunExport("RadioBtnDicm");
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_TRUE(outcome.Result) << "a finished export answers true";
  std::vector<std::string> expected;
  AddGroupRun(expected, 3, 0, 2);
  AddGroupRun(expected, 5, 2, 1);
  EXPECT_EQ(Lines(Transcript(host.Window())), Lines(expected));

  ASSERT_EQ(host.Window().SavedFiles().size(), 3u);
  const int positions[] = {1, 2, 1};  // each image's place in its group
  for (std::size_t f = 0; f < 3; ++f) {
    const host::TSavedFile& saved = host.Window().SavedFiles()[f];
    SCOPED_TRACE(saved.Path);
    const TImageRecord& record = *host.Study().Image(saved.Index);
    const TImageRecord& source = *host.Study().Image(host.Window().SourceOf(saved.Index));
    EXPECT_EQ(host.Window().SourceOf(saved.Index), static_cast<std::int32_t>(f));
    // The new record as the run left it.
    EXPECT_EQ(0, std::memcmp(&record.MainHeader, &record.WorkHeader, sizeof(THeaderBlock)));
    EXPECT_EQ(Field(record.WorkHeader.ImageNumber, 12), "00000000000" + std::to_string(positions[f]));
    EXPECT_EQ(Field(record.WorkHeader.ImageKind, 4), "ANA ");
    EXPECT_EQ(record.OutputKind, 0);
    EXPECT_EQ(record.Exportable, 0);
    EXPECT_EQ(Field(record.FilePath, 128), std::string(128, '\0'));

    const std::string file = host.LinuxPath(saved.Path);
    const std::string dir = host.Root() + "/raw" + std::to_string(f);
    std::filesystem::create_directories(dir);
    const auto dump = host::test::RunCommand("dcmdump +W " + Quoted(dir) + " " + Quoted(file));
    ASSERT_EQ(dump.Status, 0) << dump.Output;
    for (const std::string& tag : {std::string("(0020,0013) IS [") + std::to_string(positions[f]) + "]",
                                   std::string("(0028,0010) US 32"), std::string("(0028,0011) US 32")})
      EXPECT_NE(dump.Output.find(tag), std::string::npos) << tag << "\n" << dump.Output;
    std::string raw;
    for (const auto& e : std::filesystem::directory_iterator(dir)) raw = ReadLinux(e.path().string());
    ASSERT_EQ(raw.size(), 32u * 32u * 2u);
    int black = 0, colour = 0, kept = 0;
    const vcl::TBitmap& rendering = *record.Bitmap;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        std::int16_t value = 0;
        std::memcpy(&value, raw.data() + 2 * (y * 32 + x), 2);
        const vcl::TColor c = rendering.PixelColor(x, y);
        const std::int16_t want = c == vcl::clBlack ? -4096 : c == 0x010101 ? source.Pixels[y * 32 + x] : 4095;
        ASSERT_EQ(value, want) << "pixel " << x << "," << y;
        black += want == -4096;
        colour += want == 4095;
        kept += c == 0x010101;
      }
    EXPECT_GT(black, 0);
    EXPECT_GT(colour, 0);
    EXPECT_GT(kept, 32 * 32 / 2) << "most of the image keeps its raw pixels";
  }
}

TEST(HostRun, BitmapRunRendersPicturesNamesTheWorkFileAndSavesBitmaps) {
  TE2EHost host(EmptyStudyOptions());
  ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
  AddGroups(host, {1, 2});
  const auto outcome = host.RunExport("RadioBtnBmp");
  EXPECT_EQ(outcome.Failures, "");
  EXPECT_TRUE(outcome.Result);
  std::vector<std::string> expected;
  AddGroupRun(expected, 3, 0, 1, false);
  AddGroupRun(expected, 4, 1, 2, false);
  EXPECT_EQ(Lines(Transcript(host.Window())), Lines(expected));
  ASSERT_EQ(host.Window().SavedFiles().size(), 3u);
  std::string workBmp = "Work.bmp";
  workBmp.resize(128, '\0');
  for (const host::TSavedFile& saved : host.Window().SavedFiles()) {
    SCOPED_TRACE(saved.Path);
    const TImageRecord& record = *host.Study().Image(saved.Index);
    EXPECT_EQ(Field(record.FilePath, 128), workBmp);
    EXPECT_EQ(record.OutputKind, 1);
    EXPECT_EQ(0, std::memcmp(&record.MainHeader, &record.WorkHeader, sizeof(THeaderBlock)));
    const auto kind = host::test::RunCommand("file -b " + Quoted(host.LinuxPath(saved.Path)));
    EXPECT_NE(kind.Output.find("PC bitmap"), std::string::npos) << kind.Output;
  }
}

// The request records as the host received them, byte for byte: each is
// built from zero with the values of its form. A group of one that the host
// saves (its render request), then a group of two whose second creation
// fails (the create and delete forms).
TEST(HostRun, RequestsCarryExactlyTheValuesOfTheirForms) {
  for (const bool dicom : {true, false}) {
    SCOPED_TRACE(dicom ? "DICOM" : "bitmap");
    TE2EHost host(EmptyStudyOptions());
    ASSERT_TRUE(host.LoadPlugin(PluginPath())) << host.Plugin().Error();
    AddGroups(host, {1, 2});
    host.Study().Image(2)->MainHeader.MatrixSize1 = -3;  // sign-extended into the request; the host refuses it
    const THostContext& context = *host.Study().Context();
    ASSERT_NE(context.RenderSettings[1] | context.RenderSettings[2], 0);
    const auto outcome = host.RunExport(dicom ? "RadioBtnDicm" : "RadioBtnBmp");
    EXPECT_EQ(outcome.Failures, "");
    EXPECT_FALSE(outcome.Result);
    const auto& log = host.Window().Log();
    ASSERT_EQ(Lines(Transcript(host.Window())),
              std::string("NEW(0)\nLIST(2) [3]\nRENDER(0) @0 ") + (dicom ? "DICOM" : "picture") + "\nSAVE(" +
                  (dicom ? "0" : "1") + ") [3]\nNEW(0)\nNEW(0)\nNEW(1) #4\n");

    auto put32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
      std::memcpy(bytes.data() + at, &v, 4);
    };
    std::vector<std::uint8_t> create(128, 0);
    put32(create, 0x00, 8);
    create[0x04] = 24;
    create[0x08] = dicom ? 1 : 0;
    create[0x0b] = 1;
    EXPECT_EQ(log[0].Request, create);
    EXPECT_EQ(log[4].Request, create);
    put32(create, 0x00, static_cast<std::uint32_t>(-3));
    EXPECT_EQ(log[5].Request, create);
    // The delete form: the matrix size of the record to delete, and its index.
    std::vector<std::uint8_t> remove = log[0].Request;
    put32(remove, 0x0c, 4);
    EXPECT_EQ(log[6].Request, remove);

    const TImageRecord& target = *host.Study().Image(3);
    std::vector<std::uint8_t> render(597, 0);
    put32(render, 0x00, 0);  // the source image
    put32(render, 0x04, 1);
    put32(render, 0x08, 9);
    put32(render, 0x0c, 10);
    put32(render, 0x10, 10);
    for (std::size_t i = 0x15; i <= 0x1a; ++i) render[i] = 1;
    render[0x1b] = context.RenderOption;
    render[0x1c] = 1;
    render[0x23] = 1;
    put32(render, 0x3c, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target.Bitmap->Canvas())));
    std::memcpy(render.data() + 0x40, context.RenderSettings, 512);
    if (dicom) {
      render[0x1f] = 1;
      render[0x20] = 1;
      put32(render, 0x24, 0x00010101);
      put32(render, 0x30, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(target.Pixels)));
      render[0x41] = 0;
      render[0x42] = 0;
    }
    EXPECT_EQ(log[2].Request, render);
  }
}

}  // namespace
}  // namespace quillon::e2e
