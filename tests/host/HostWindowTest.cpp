// The reference host's answers to the five messages, its log and its
// scripted failures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "hostapi/HostInterface.h"
#include "host/HostWindow.h"
#include "host/Render.h"
#include "host/Study.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Window.h"

namespace quillon::host {
namespace {

// An index list block as a sender makes it: Count, then the indexes.
std::vector<std::int32_t> IndexList(std::vector<std::int32_t> indices) {
  // The braces make a one-element vector that holds the count; parentheses would make that many
  // zeros. IndexList({7, 9}) gives 2, 7, 9, and an empty list gives the single value 0.
  std::vector<std::int32_t> block{static_cast<std::int32_t>(indices.size())};
  block.insert(block.end(), indices.begin(), indices.end());
  return block;
}

// gtest builds a new fixture for each test, so the study, the script, the log and the scripted
// call numbers start afresh each time.
class HostWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    TStudyOptions options;
    // Three slices give the sources 0, 1 and 2 that the tests draw. The 48 x 48 size equals the
    // default matrix of Create, so source and target match pixel for pixel.
    options.SlicesPerSeries = 3;
    options.Columns = options.Rows = 48;
    BuildCtStudy(FStudy, options);
  }
  win::LRESULT Send(win::UINT msg, win::WPARAM wParam, const void* request) {
    // The answer comes back from the call itself, so a request on the caller's stack or a
    // temporary list need not live beyond the calling expression.
    return win::SendMessageA(FWindow.Handle(), msg, wParam, reinterpret_cast<win::LPARAM>(request));
  }
  win::LRESULT Create(std::int32_t matrix = 48) {
    // Value initialisation zeroes the fields not set here. The answer is the index of the new
    // record, or 0 when creation is refused.
    TNewImageRequest req{};
    req.MatrixSize = matrix;
    req.Field04 = 24;
    req.IsDicom = 1;
    req.Field0b = 1;
    return Send(WM_EXP_NEW_IMAGE, NEW_IMAGE_CREATE, &req);
  }
  TRenderRequest RenderRequest(std::int32_t source, bool dicom, TImageRecord& target) {
    TRenderRequest req{};
    req.SourceIndex = source;
    req.Canvas = target.Bitmap->Canvas();
    // The picture form leaves RawBuffer null and BackColor zero; the DICOM form sets both, so that
    // the raw values are written as well. Canvas and RawBuffer point into target, which must
    // outlive the use of the request.
    if (dicom) {
      req.BackColor = RENDER_DICOM_BACK_COLOR;
      req.RawBuffer = target.Pixels;
      req.Field1f = req.Field20 = 1;
    }
    return req;
  }

  // Members are built in this order and destroyed in reverse, so the study outlives the window
  // built on it. SetUp fills the study when the window already exists.
  THostStudy FStudy;
  THostWindow FWindow{FStudy};
};

TEST_F(HostWindowTest, CheckLeavesOutTheScriptedImagesPerWParam) {
  // LeaveOut is keyed by wParam, and each key has its own set of image indexes.
  FWindow.Script().LeaveOut[0] = {1};
  FWindow.Script().LeaveOut[1] = {2};
  struct TCase {
    win::WPARAM WParam;
    std::int32_t Index;
    bool LeaveOut;
  };
  // Index 1 is left out for wParam 0 yet kept for wParam 1, so the two sets must not mix. Index 99
  // is in neither set and is kept.
  const TCase cases[] = {{0, 0, false}, {0, 1, true}, {0, 2, false}, {1, 1, false}, {1, 2, true}, {1, 99, false}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": wParam " << cases[i].WParam << " index " << cases[i].Index);
    // LPARAM is the image index itself here, not the address of a request, so the Send helper does
    // not fit and the log entry holds no request bytes.
    const win::LRESULT r =
        win::SendMessageA(FWindow.Handle(), WM_EXP_CHECK_IMAGE, cases[i].WParam, cases[i].Index);
    EXPECT_EQ(r != 0, cases[i].LeaveOut);
    EXPECT_EQ(FWindow.Log().back().LParam, cases[i].Index);
    EXPECT_TRUE(FWindow.Log().back().Request.empty());
  }
  // A question about an image at or above the threshold is noted.
  FStudy.Image(0)->Status = 1;
  win::SendMessageA(FWindow.Handle(), WM_EXP_CHECK_IMAGE, 0, 0);
  EXPECT_EQ(FWindow.Log().back().Note, "kept; status 1 not below 1");
  // The status is still 1, but under wParam 1 it draws no remark: the threshold depends on the
  // wParam.
  win::SendMessageA(FWindow.Handle(), WM_EXP_CHECK_IMAGE, 1, 0);
  EXPECT_EQ(FWindow.Log().back().Note, "kept");
}

TEST_F(HostWindowTest, CreateAppendsARecordWithPixelsAndA24BitBitmap) {
  const std::int32_t before = FStudy.Count();
  const win::LRESULT index = Create(40);
  // A new record goes to the end, so its index equals the count taken before. The assertion also
  // ends the test before a wrong index is looked up.
  ASSERT_EQ(index, before);
  const TImageRecord* r = FStudy.Images()->Image(static_cast<std::int32_t>(index));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Columns, 40);
  EXPECT_EQ(r->Rows, 40);
  ASSERT_NE(r->Pixels, nullptr);
  ASSERT_NE(r->Bitmap, nullptr);
  EXPECT_EQ(r->Bitmap->PixelFormat(), vcl::pf24bit);
  EXPECT_EQ(r->Bitmap->Width(), 40);
  EXPECT_EQ(r->Bitmap->Height(), 40);
  // The log holds the 128 request bytes.
  const auto& entry = FWindow.Log().back();
  ASSERT_EQ(entry.Request.size(), 128u);
  // The offsets pin the layout of the request: Field04 at 0x04, IsDicom at 0x08 and Field0b at
  // 0x0b.
  EXPECT_EQ(entry.Request[0x04], 24);
  EXPECT_EQ(entry.Request[0x08], 1);
  EXPECT_EQ(entry.Request[0x0b], 1);
  EXPECT_EQ(entry.Result, index);
}

TEST_F(HostWindowTest, FirstRecordOfAnEmptyListIsNoValidAnswer) {
  THostStudy empty;
  THostWindow window(empty);
  TNewImageRequest req{};
  req.MatrixSize = 8;
  // The first record would get index 0, which is also the answer for a refusal, so the host makes
  // no record and the count stays 0.
  EXPECT_EQ(window.HandleMessage(WM_EXP_NEW_IMAGE, NEW_IMAGE_CREATE, reinterpret_cast<win::LPARAM>(&req)), 0);
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(HostWindowTest, ScriptedCreationAnswersMakeNoRecord) {
  // The keys are creation call numbers counted from 1, the values are the answers. Calls 2 to 4
  // are scripted, so calls 1 and 5 append records, at before and before + 1.
  FWindow.Script().CreateAnswers = {{2, 0}, {3, -1}, {4, 999}};
  const std::int32_t before = FStudy.Count();
  EXPECT_EQ(Create(), before);
  EXPECT_EQ(Create(), 0);
  EXPECT_EQ(Create(), -1);
  EXPECT_EQ(Create(), 999);
  EXPECT_EQ(FStudy.Count(), before + 1);
  EXPECT_EQ(Create(), before + 1);
}

TEST_F(HostWindowTest, CreateRefusesUnusableMatrixSizes) {
  // 0 and -5 lie below the usable range and 100000 above it; each must leave the list as it was.
  for (std::int32_t matrix : {0, -5, 100000}) {
    SCOPED_TRACE(testing::Message() << "matrix " << matrix);
    const std::int32_t before = FStudy.Count();
    EXPECT_EQ(Create(matrix), 0);
    EXPECT_EQ(FStudy.Count(), before);
  }
}

TEST_F(HostWindowTest, DeleteRemovesTheRecordAndItsRegistration) {
  const auto index = static_cast<std::int32_t>(Create());
  auto list = IndexList({index});
  EXPECT_EQ(Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, list.data()), 1);
  EXPECT_TRUE(FWindow.IsRegistered(index));
  TNewImageRequest del{};
  del.DeleteIndex = index;
  Send(WM_EXP_NEW_IMAGE, NEW_IMAGE_DELETE, &del);
  // The record was the last one, so its index is also the count that remains. Its registration has
  // to go too, or a later record at the same index would count as registered.
  EXPECT_EQ(FStudy.Count(), index);
  EXPECT_TRUE(FWindow.Registered().empty());
  // An index past the end is answered with 0 and removes nothing.
  del.DeleteIndex = 500;
  EXPECT_EQ(Send(WM_EXP_NEW_IMAGE, NEW_IMAGE_DELETE, &del), 0);
  EXPECT_EQ(FStudy.Count(), index);
}

TEST_F(HostWindowTest, RegisterAnswersTheNumberAcceptedAndLogsTheList) {
  const auto a = static_cast<std::int32_t>(Create()), b = static_cast<std::int32_t>(Create());
  // The keys count registrations; the unregister messages sent in between do not advance the
  // number.
  FWindow.Script().RegisterAccept[2] = 1;  // the second registration is short
  FWindow.Script().RegisterAccept[3] = 5;  // the third answers more than Count
  auto list = IndexList({a, b});
  EXPECT_EQ(Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, list.data()), 2);
  // Count and two indexes of four bytes each make 12 bytes.
  ASSERT_EQ(FWindow.Log().back().Request.size(), 12u);
  EXPECT_EQ(0, std::memcmp(FWindow.Log().back().Request.data(), list.data(), 12));
  auto one = IndexList({a});
  Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_UNREGISTER, one.data());
  // The temporary list lives until the end of the full expression, and so until Send has returned.
  Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_UNREGISTER, IndexList({b}).data());
  EXPECT_TRUE(FWindow.Registered().empty());
  // With one index accepted out of {a, b}, the list order decides: a is registered and b is not.
  EXPECT_EQ(Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, list.data()), 1);
  EXPECT_TRUE(FWindow.IsRegistered(a));
  EXPECT_FALSE(FWindow.IsRegistered(b));
  EXPECT_EQ(Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, list.data()), 5);
  EXPECT_TRUE(FWindow.IsRegistered(b));
  // A negative answer registers nothing.
  Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_UNREGISTER, one.data());
  Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_UNREGISTER, IndexList({b}).data());
  FWindow.Script().RegisterAccept[4] = -1;
  EXPECT_EQ(Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, list.data()), -1);
  EXPECT_TRUE(FWindow.Registered().empty());
}

TEST_F(HostWindowTest, BadListsAreRefused) {
  std::int32_t negative[] = {-1};
  // Nothing follows the count in this array, so the host must not read on; the log keeps the four
  // bytes of the count.
  EXPECT_EQ(Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, negative), 0);
  EXPECT_EQ(FWindow.Log().back().Request.size(), 4u);
  EXPECT_EQ(Send(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, nullptr), 0);
  EXPECT_EQ(Send(WM_EXP_SAVE_IMAGES, SAVE_AS_DICOM, nullptr), 0);
  // A refused render answers -1, because 0 is a success there; the other messages refuse with 0.
  EXPECT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, nullptr), -1);
  EXPECT_EQ(Send(WM_EXP_NEW_IMAGE, NEW_IMAGE_CREATE, nullptr), 0);
  // Refused messages are logged too, one entry for each of the five sent.
  EXPECT_EQ(FWindow.Log().size(), 5u);
}

TEST_F(HostWindowTest, PictureFormIsAWindowLevelledGreyPictureWithAnnotations) {
  TImageRecord& target = *FStudy.Image(static_cast<std::int32_t>(Create()));
  TRenderRequest req = RenderRequest(1, false, target);
  ASSERT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, &req), 1);
  ASSERT_EQ(FWindow.Log().back().Request.size(), 597u);
  const TImageRecord& src = *FStudy.Image(1);
  int level = 0, width = 0;
  DisplayWindow(src.WorkHeader, level, width);
  std::set<vcl::TColor> colours;
  int greyMatches = 0, pixels = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const vcl::TColor c = target.Bitmap->PixelColor(x, y);
      colours.insert(c);
      // Source and canvas are both 48 x 48, so pixel (x, y) comes from value y * 48 + x without
      // scaling. The grey is repeated in three bytes: 0x80 becomes 0x808080.
      const std::uint8_t g = WindowGrey(src.Pixels[y * 48 + x], level, width);
      greyMatches += c == static_cast<vcl::TColor>(g | g << 8 | g << 16);
      ++pixels;
    }
  // Of 2304 pixels more than 1728 must match; the annotations may cover the others.
  EXPECT_GT(greyMatches, pixels * 3 / 4);  // mostly the picture
  EXPECT_TRUE(colours.count(ANNOTATION_MARK) && colours.count(ANNOTATION_FRAME) && colours.count(ANNOTATION_TEXT));
  // The request names no target record, so the host has to find it by the canvas.
  EXPECT_EQ(FWindow.SourceOf(FStudy.IndexOf(&target)), 1);
}

TEST_F(HostWindowTest, PictureFormScalesToCanvasesOfAnySizeAndFormat) {
  struct TCase {
    int Width, Height;
    vcl::TPixelFormat Format;
  };
  const TCase cases[] = {{100, 50, vcl::pf24bit}, {7, 3, vcl::pf24bit}, {1, 1, vcl::pf24bit},
                         {64, 64, vcl::pf32bit}, {20, 30, vcl::pf8bit}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << c.Width << " x " << c.Height << " format " << c.Format);
    // This bitmap belongs to no record of the study, and the host must draw on its canvas all the
    // same.
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(c.Format);
    bitmap.SetSize(c.Width, c.Height);
    TRenderRequest req{};
    req.SourceIndex = 0;
    req.Canvas = bitmap.Canvas();
    ASSERT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, &req), 1);
    EXPECT_EQ(bitmap.Width(), c.Width);
    // The corners are checked at 100 x 50 and 64 x 64. The two tiny canvases and the 8-bit one are
    // tested for the answer and an unchanged width.
    if (c.Format != vcl::pf8bit && c.Width > 8) {
      // The corner outside the frame is air: black under the brain window.
      EXPECT_EQ(bitmap.PixelColor(0, 0), vcl::clBlack);
      EXPECT_EQ(bitmap.PixelColor(c.Width - 1, c.Height - 1), vcl::clBlack);
    }
  }
}

TEST_F(HostWindowTest, DicomFormIsBackColorAnnotationsAndRawPixels) {
  TImageRecord& target = *FStudy.Image(static_cast<std::int32_t>(Create()));
  // The fill replaces whatever Create left in the buffer, so the comparison at the end depends on
  // the raw copy made by the render.
  std::fill(target.Pixels, target.Pixels + 48 * 48, std::int16_t{12345});
  TRenderRequest req = RenderRequest(2, true, target);
  ASSERT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, &req), 1);
  int back = 0, black = 0, other = 0;
  for (int y = 0; y < 48; ++y) {
    const win::BYTE* line = target.Bitmap->ScanLine(y);
    for (int x = 0; x < 48; ++x) {
      const win::BYTE* p = line + 3 * x;
      // The background has the value 1 in each byte and black has 0, so the two can be counted
      // apart. The third counter takes annotation pixels of other colours.
      if (p[0] == 1 && p[1] == 1 && p[2] == 1) ++back;
      else if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
      else ++other;
    }
  }
  EXPECT_GT(back, 48 * 48 / 2);
  EXPECT_GT(black, 0);
  EXPECT_GT(other, 0);
  EXPECT_EQ(0, std::memcmp(target.Pixels, FStudy.Image(2)->Pixels, 48 * 48 * sizeof(std::int16_t)));
}

TEST_F(HostWindowTest, DicomFormRawCopyStaysInsideASmallerHostRecord) {
  TImageRecord& target = *FStudy.Image(static_cast<std::int32_t>(Create(8)));  // 64 values for a 48 x 48 source
  TRenderRequest req = RenderRequest(1, true, target);
  ASSERT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, &req), 1);  // ASan proves nothing beyond 64 values is written
  // The copy is linear, not a crop: the 64 values are the 48 of source row 0 and the first 16 of
  // row 1.
  EXPECT_EQ(0, std::memcmp(target.Pixels, FStudy.Image(1)->Pixels, 64 * sizeof(std::int16_t)));
}

TEST_F(HostWindowTest, RenderFailuresAnswerMinusOneAndDrawNothing) {
  TImageRecord& target = *FStudy.Image(static_cast<std::int32_t>(Create()));
  // The keys are render call numbers, and failed requests count too. The loop uses up 1 to 4, so 6
  // is the second render after it.
  FWindow.Script().RenderAnswers = {{1, -1}, {6, 0}};
  struct TCase {
    std::int32_t Source;
    bool NoCanvas;
  };
  // The first request is valid and fails by the script. The others fail by themselves: an index
  // below 0, one past the end, and no canvas.
  const TCase cases[] = {{1, false}, {-1, false}, {999, false}, {1, true}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << ": source " << cases[i].Source);
    // The purple pixel is a marker that a drawn picture would cover, as the last check of this
    // test shows.
    target.Bitmap->Canvas()->SetPixels(5, 5, vcl::clPurple);
    TRenderRequest req = RenderRequest(cases[i].Source, false, target);
    if (cases[i].NoCanvas) req.Canvas = nullptr;
    EXPECT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, &req), -1);
    EXPECT_EQ(target.Bitmap->PixelColor(5, 5), vcl::clPurple);
  }
  // The fifth render answers 1, the sixth 0 (a success too): both draw.
  TRenderRequest req = RenderRequest(1, false, target);
  EXPECT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, &req), 1);
  // The fifth render has covered the marker, so it is set again for the sixth.
  target.Bitmap->Canvas()->SetPixels(5, 5, vcl::clPurple);
  EXPECT_EQ(Send(WM_EXP_RENDER_IMAGE, 0, &req), 0);
  EXPECT_NE(target.Bitmap->PixelColor(5, 5), vcl::clPurple);
}

TEST_F(HostWindowTest, UnknownMessagesAnswerZeroAndAreLogged) {
  EXPECT_EQ(win::SendMessageA(FWindow.Handle(), 0x0400, 1, 2), 0);
  ASSERT_EQ(FWindow.Log().size(), 1u);
  EXPECT_EQ(FWindow.LoggedMessages(), std::vector<win::UINT>{0x0400});
}

}  // namespace
}  // namespace quillon::host
