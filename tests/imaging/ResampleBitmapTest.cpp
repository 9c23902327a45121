/*
 * Tests the bitmap resampler in two ways: against small results worked out by hand, and byte for
 * byte against the slow ReferenceResample. The parameterised suite repeats its tests for each
 * path, which Resample takes from the test parameter. GreenPicture and RandomPicture make the
 * sources, and ExpectReference runs both resamplers on one source and compares the rows. The plain
 * tests at the end cover what does not depend on a given path: the choice of the path at run time,
 * the limit set by the environment variable, and the error for an empty or null source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/BitmapUtils.h"
#include "imaging/Resampler.h"
#include "platform/rtl/SysUtils.h"
#include "tests/imaging/ReferenceResample.h"

namespace {

using quillon::detail::TResamplePath;
using vcl::TBitmap;
using win::BYTE;

// A 24-bit picture whose green bytes are the values (row after row); blue is
// 0 and red 255 everywhere, so any mixing of channels shows.
std::unique_ptr<TBitmap> GreenPicture(int w, int h, const std::vector<int>& values) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      BYTE* p = b->ScanLine(y) + 3 * x;
      p[0] = 0;
      // A single value fills the whole picture; otherwise values must hold w * h entries, since
      // the index is not checked.
      p[1] = static_cast<BYTE>(values.size() == 1 ? values[0] : values[static_cast<std::size_t>(y * w + x)]);
      p[2] = 255;
    }
  }
  return b;
}

std::unique_ptr<TBitmap> RandomPicture(std::mt19937& random, int w, int h, int percentSet = 100) {
  // The modulus 14 below is the length of this table and has to change with it.
  static const int kRoundValues[] = {16, 32, 64, 96, 128, 160, 192, 224, 255, 1, 9, 27, 81, 243};
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The draw is made once per pixel, so the three channels of a sparse pixel are set or left 0
      // together. It is made at 100 percent too, where its outcome is not used.
      const bool set = static_cast<int>(random() % 100u) < percentSet;
      for (int c = 0; c < 3; ++c) {
        // At 100 percent the low eight bits of a random number are taken, so any byte can occur.
        // Below that, a set pixel takes table values and the rest are 0.
        b->ScanLine(y)[3 * x + c] =
            static_cast<BYTE>(percentSet == 100 ? random() : set ? kRoundValues[random() % 14u] : 0);
      }
    }
  }
  return b;
}

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Every path of the resampler: the scalar one, the SSE2 fallback, the AVX2
// one and the AVX-512 one (each runs as the fastest path below it on a
// processor without it, or with QUILLON_RESAMPLE_PATH set below it).
class ResamplePaths : public ::testing::TestWithParam<TResamplePath> {
 protected:
  std::unique_ptr<TBitmap> Resample(const TBitmap* source, int w, int h) const {
    return quillon::detail::ResampleBitmapOn(GetParam(), source, w, h);
  }
  // The result equals the reference byte for byte.
  void ExpectReference(const TBitmap& source, int w, int h, const std::string& what) const {
    SCOPED_TRACE(what + ": " + Size(source.Width(), source.Height()) + " -> " + Size(w, h));
    auto fast = Resample(&source, w, h);
    auto slow = quillon::test::ReferenceResample(source, w, h);
    // A failed ASSERT leaves this function but not the calling test, which goes on with its next
    // size. The size checks come first because the row loop relies on them.
    ASSERT_EQ(fast->Width(), w);
    ASSERT_EQ(fast->Height(), h);
    for (int y = 0; y < h; ++y) {
      // Only the 3 * w colour bytes are compared, so padding at the end of a row cannot cause a
      // difference.
      ASSERT_EQ(0, std::memcmp(fast->ScanLine(y), slow->ScanLine(y), static_cast<std::size_t>(3 * w))) << "row " << y;
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, ResamplePaths,
                         ::testing::Values(TResamplePath::Scalar, TResamplePath::Sse2, TResamplePath::Avx2,
                                           TResamplePath::Avx512),
                         [](const ::testing::TestParamInfo<TResamplePath>& info) {
                           // The path's name becomes part of the test name, so it must be unique
                           // and made of characters that gtest allows there.
                           return std::string(quillon::detail::ResamplePathName(info.param));
                         });

struct TResampleCase {
  const char* Name;
  int W, H;
  std::vector<int> Source;  // one value: the whole picture
  int NewW, NewH;
  std::vector<int> Expected;  // one value: the whole result
};

TEST_P(ResamplePaths, EdgeCases) {
  // Each output value is the mean of the linearly interpolated source over its footprint, with
  // edge pixels repeated outside. In "equal size row", output 2 covers half of cell 1 and half of
  // cell 2, each with mean 150, which gives 150; output 1 gets 0.5 * 50 = 25. In "4 to 2", output
  // 0 sums 0 + 50 + 62.5 = 112.5, and divided by the area 2 this is 56.25, so 56.
  const std::vector<TResampleCase> cases = {
      {"one colour grows", 7, 3, {77}, 13, 5, {77}},
      {"one colour shrinks", 7, 3, {77}, 2, 1, {77}},
      {"1x1 to any size", 1, 1, {201}, 4, 3, {201}},
      {"equal size softens a dot", 5, 5,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 5,
       {0, 0, 0, 0, 0, 0, 4, 24, 4, 0, 0, 24, 143, 24, 0, 0, 4, 24, 4, 0, 0, 0, 0, 0, 0}},
      {"equal size row", 5, 1, {0, 0, 200, 0, 0}, 5, 1, {0, 25, 150, 25, 0}},
      {"8 to 4", 8, 1, {0, 10, 20, 30, 40, 50, 60, 70}, 4, 1, {6, 25, 45, 64}},
      {"4 to 2", 4, 1, {0, 100, 200, 100}, 2, 1, {56, 144}},
      {"2 to 4", 2, 1, {0, 100}, 4, 1, {0, 25, 75, 100}},
      {"3 to 1", 3, 1, {0, 90, 180}, 1, 1, {90}},
      {"2x2 to 1x1", 2, 2, {0, 100, 200, 40}, 1, 1, {85}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const TResampleCase& c = cases[k];
    SCOPED_TRACE("case " + std::to_string(k) + " (" + c.Name + "): " + Size(c.W, c.H) + " {" + Join(c.Source) +
                 "} -> " + Size(c.NewW, c.NewH));
    auto source = GreenPicture(c.W, c.H, c.Source);
    auto result = Resample(source.get(), c.NewW, c.NewH);
    ASSERT_EQ(result->Width(), c.NewW);
    ASSERT_EQ(result->Height(), c.NewH);
    ASSERT_EQ(result->PixelFormat(), vcl::pf24bit);
    std::vector<int> green, blue, red;
    for (int y = 0; y < c.NewH; ++y) {
      for (int x = 0; x < c.NewW; ++x) {
        const BYTE* p = result->ScanLine(y) + 3 * x;
        blue.push_back(p[0]);
        green.push_back(p[1]);
        red.push_back(p[2]);
      }
    }
    const std::vector<int> expected =
        c.Expected.size() == 1 ? std::vector<int>(green.size(), c.Expected[0]) : c.Expected;
    // Joined as text, a mismatch prints the whole picture rather than one pixel.
    EXPECT_EQ(Join(green), Join(expected));
    EXPECT_EQ(Join(blue), Join(std::vector<int>(blue.size(), 0)));
    EXPECT_EQ(Join(red), Join(std::vector<int>(red.size(), 255)));
  }
}

TEST_P(ResamplePaths, EqualsTheReferenceOnRandomPictures) {
  // The fixed seed gives each path the same pictures and sizes, and a failure can be repeated.
  std::mt19937 random(12345);
  const int sizes[] = {1, 2, 3, 5, 7, 16, 31, 64, 97, 256};
  for (int sw : sizes) {
    for (int sh : {1, 3, 64}) {
      for (int trial = 0; trial < 3; ++trial) {
        // Targets run from 1 to 300 in each direction independently, so one case can shrink the
        // width and grow the height.
        const int nw = 1 + static_cast<int>(random() % 300u);
        const int nh = 1 + static_cast<int>(random() % 300u);
        ExpectReference(*RandomPicture(random, sw, sh), nw, nh, "random");
      }
    }
  }
  // The sizes the previews use, and wide footprints.
  for (auto [sw, sh, nw, nh] : {std::tuple{512, 512, 256, 256}, {256, 256, 256, 256}, {64, 64, 256, 256},
                                {200, 300, 256, 256}, {512, 200, 256, 256}, {60, 30, 20, 10}, {100, 9, 20, 3},
                                {1000, 40, 97, 13}, {300, 7, 3, 2}}) {
    ExpectReference(*RandomPicture(random, sw, sh), nw, nh, "preview");
  }
}

// Sparse pictures of round values at whole scale factors: only cells of
// dyadic weights touch a set pixel, so many values are exact halves, where
// the rounding rule decides and any deviation from the defined arithmetic
// shows.
TEST_P(ResamplePaths, EqualsTheReferenceOnTies) {
  std::mt19937 random(3);
  int halves = 0;
  for (auto [sw, sh, nw, nh] : {std::tuple{16, 16, 8, 8}, {32, 32, 8, 8}, {24, 24, 8, 8}, {40, 40, 8, 8},
                                {30, 20, 10, 10}, {64, 32, 16, 16}, {34, 18, 17, 9}, {8, 8, 16, 16}, {6, 4, 18, 12},
                                {12, 6, 4, 12}, {120, 8, 40, 2}}) {
    for (int trial = 0; trial < 12; ++trial) {
      auto source = RandomPicture(random, sw, sh, 5);
      std::vector<double> values;
      quillon::test::ReferenceResample(*source, nw, nh, &values);
      // An exact half arises, for example, at 16 to 8 from a lone 128 on the first pixel of a 2 x
      // 2 footprint: its weight is 0.875 * 0.875 / 4 = 49 / 256, which gives 24.5. The reference
      // rounds with nearbyint, by default to the even neighbour, so 24.
      for (double v : values) halves += v - std::floor(v) == 0.5 ? 1 : 0;
      ExpectReference(*source, nw, nh, "sparse, trial " + std::to_string(trial));
    }
  }
  // Without this check the test could pass on pictures that never reach the rounding rule.
  EXPECT_GT(halves, 100) << "the pictures must hold exact halves";
}

TEST_P(ResamplePaths, ReadsEveryPixelFormatAndLeavesTheSourceAsItWas) {
  std::mt19937 random(99);
  for (vcl::TPixelFormat format : {vcl::pf8bit, vcl::pf32bit, vcl::pfDevice}) {
    SCOPED_TRACE(format);
    TBitmap source;
    if (format == vcl::pf8bit) {
      source.SetPixelFormat(vcl::pf8bit);
      // The palette has three entries, so the random indexes below stay under 3.
      source.SetPalette({{0, 0, 0, 0}, {10, 20, 30, 0}, {200, 100, 50, 0}});
      source.SetSize(37, 21);
      for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) source.ScanLine(y)[x] = static_cast<BYTE>(random() % 3u);
    } else {
      source.Assign(RandomPicture(random, 37, 21).get());
      source.SetPixelFormat(format);
    }
    // The copy is taken before the call, so the expected result does not depend on what the
    // resampler does to the source.
    TBitmap before;
    before.Assign(&source);
    const std::uint64_t id = source.ContentId();

    auto result = Resample(&source, 23, 40);
    EXPECT_EQ(result->PixelFormat(), vcl::pf24bit);
    EXPECT_EQ(source.PixelFormat(), format);
    EXPECT_EQ(source.ContentId(), id) << "the source was written";
    // The picture's colours are what is resampled.
    TBitmap colours;
    // The reference gets the colours already converted to 24 bits, so palette indexes or a fourth
    // byte read as colour would show as a difference.
    colours.Assign(&before);
    colours.SetPixelFormat(vcl::pf24bit);
    auto expected = quillon::test::ReferenceResample(colours, 23, 40);
    for (int y = 0; y < 40; ++y)
      ASSERT_EQ(0, std::memcmp(result->ScanLine(y), expected->ScanLine(y), 3 * 23)) << "row " << y;
  }
}

// A footprint too wide for the vector paths' working data: the scalar path
// takes over, with the same result.
TEST_P(ResamplePaths, HugeFootprintsStayExact) {
  std::mt19937 random(5);
  // The single output column spans 40000 source columns, while the height grows from 1 to 2.
  ExpectReference(*RandomPicture(random, 40000, 1), 1, 2, "one row into one pixel");
}

// The run-time choice: the fastest path of the processor, unless the suite
// runs with QUILLON_RESAMPLE_PATH naming a slower one (then every path above
// that is faster ran on the named one too).
TEST(ResampleBitmap, ChoosesTheFastestPathOfTheProcessorUnlessALimitIsSet) {
  // The strongest instruction set is asked for first, since a processor with AVX-512 also reports
  // AVX2. SSE2 needs no query, being part of every x86-64 processor.
  const TResamplePath fastest = __builtin_cpu_supports("avx512f") ? TResamplePath::Avx512
                                : __builtin_cpu_supports("avx2")  ? TResamplePath::Avx2
                                                                  : TResamplePath::Sse2;
  TResamplePath limit = fastest;
  const char* set = std::getenv("QUILLON_RESAMPLE_PATH");
  if (set && *set) {
    // ChooseResamplePath ignores a name it does not know, so a misspelt variable would quietly run
    // the suite on the fastest path; the assertion makes that a failure.
    ASSERT_TRUE(quillon::detail::FindResamplePath(set, limit)) << "QUILLON_RESAMPLE_PATH=" << set << " names no path";
  }
  // std::min picks the slower path only while the enumerators stand in order from slowest to
  // fastest.
  EXPECT_EQ(quillon::detail::BestResamplePath(), std::min(fastest, limit));
}

TEST(ResampleBitmap, ALimitOnlyEverSlowsTheChoiceDown) {
  using enum TResamplePath;
  // A limit above the fastest path changes nothing: Avx2 with "avx512" stays Avx2. Names must
  // match exactly, so "AVX2", "1" and "avx2 " with its trailing space count as no limit, like an
  // empty or null one.
  const struct {
    TResamplePath Fastest;
    const char* Limit;
    TResamplePath Chosen;
  } cases[] = {
      {Avx512, nullptr, Avx512}, {Avx512, "", Avx512},    {Avx512, "avx2", Avx2},  {Avx512, "sse2", Sse2},
      {Avx512, "scalar", Scalar}, {Avx2, "avx512", Avx2}, {Sse2, "avx2", Sse2},    {Avx2, "sse2", Sse2},
      {Avx512, "AVX2", Avx512},   {Avx512, "1", Avx512},  {Avx2, "avx2 ", Avx2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quillon::detail::ChooseResamplePath(c.Fastest, c.Limit), c.Chosen)
        << quillon::detail::ResamplePathName(c.Fastest) << " limited by " << (c.Limit ? c.Limit : "nothing");
  }
}

TEST(ResampleBitmap, EmptySourceRaisesTheAssertionError) {
  TBitmap empty;
  empty.SetPixelFormat(vcl::pf24bit);
  // Either dimension at zero is enough for the error, so no rows and no columns are tried
  // separately, then a null source.
  empty.SetSize(4, 0);
  EXPECT_THROW(quillon::ResampleBitmap(&empty, 2, 2), rtl::EAssertionFailed);
  empty.SetSize(0, 4);
  EXPECT_THROW(quillon::ResampleBitmap(&empty, 2, 2), rtl::EAssertionFailed);
  EXPECT_THROW(quillon::ResampleBitmap(nullptr, 2, 2), rtl::EAssertionFailed);
}

}  // namespace
