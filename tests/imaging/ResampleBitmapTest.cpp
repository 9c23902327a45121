#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <random>
#include <string>
#include <vector>

#include "imaging/BitmapUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

using vcl::TBitmap;
using win::BYTE;

// The resampler written straight from its definition, one output pixel at a
// time, for comparison with the fast one.
std::unique_ptr<TBitmap> ReferenceResample(const TBitmap& source, int newWidth, int newHeight) {
  TBitmap copy;
  copy.Assign(&source);
  copy.SetPixelFormat(vcl::pf24bit);
  const int w = copy.Width(), h = copy.Height();
  const double area = static_cast<double>(w * h) / newWidth / newHeight;
  const double sx = static_cast<double>(w) / newWidth, sy = static_cast<double>(h) / newHeight;
  auto result = std::make_unique<TBitmap>();
  result->SetPixelFormat(vcl::pf24bit);
  result->SetSize(newWidth, newHeight);
  const auto at = [&](int x, int y, int ch) -> int {
    x = x < 0 ? 0 : x > w - 1 ? w - 1 : x;
    y = y < 0 ? 0 : y > h - 1 ? h - 1 : y;
    return copy.ScanLine(y)[3 * x + ch];
  };
  const auto overlap = [](double i, double p0, double p1, double& len, double& pos) {
    if (i > p0 && i + 1 < p1) {
      len = 1;
      pos = 0.5;
    } else if (i <= p0 && i + 1 < p1) {
      len = 1 - (p0 - i);
      pos = ((p0 - i) + 1) / 2;
    } else if (i > p0 && i + 1 >= p1) {
      len = p1 - i;
      pos = len / 2;
    } else {
      len = p1 - p0;
      pos = ((p1 - i) + (p0 - i)) / 2;
    }
  };
  for (int dy = 0; dy < newHeight; ++dy) {
    for (int dx = 0; dx < newWidth; ++dx) {
      const double x0 = dx * sx - 0.5, x1 = (dx + 1) * sx - 0.500001;
      const double y0 = dy * sy - 0.5, y1 = (dy + 1) * sy - 0.500001;
      double sum[3] = {0, 0, 0};
      for (int j = static_cast<int>(std::floor(y0)); j <= static_cast<int>(std::floor(y1)); ++j) {
        for (int i = static_cast<int>(std::floor(x0)); i <= static_cast<int>(std::floor(x1)); ++i) {
          double wx, cx, wy, cy;
          overlap(i, x0, x1, wx, cx);
          overlap(j, y0, y1, wy, cy);
          for (int ch = 0; ch < 3; ++ch) {
            const int a = at(i, j, ch), b = at(i + 1, j, ch), c = at(i, j + 1, ch), d = at(i + 1, j + 1, ch);
            sum[ch] = sum[ch] + wx * wy * (a + (b - a) * cx + (c - a) * cy + (d + a - b - c) * cx * cy);
          }
        }
      }
      for (int ch = 0; ch < 3; ++ch) result->ScanLine(dy)[3 * dx + ch] = static_cast<BYTE>(std::nearbyint(sum[ch] / area));
    }
  }
  return result;
}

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
      p[1] = static_cast<BYTE>(values.size() == 1 ? values[0] : values[static_cast<std::size_t>(y * w + x)]);
      p[2] = 255;
    }
  }
  return b;
}

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

struct TResampleCase {
  const char* Name;
  int W, H;
  std::vector<int> Source;  // one value: the whole picture
  int NewW, NewH;
  std::vector<int> Expected;  // one value: the whole result
};

TEST(ResampleBitmap, EdgeCases) {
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
    SCOPED_TRACE("case " + std::to_string(k) + " (" + c.Name + "): " + std::to_string(c.W) + "x" +
                 std::to_string(c.H) + " {" + Join(c.Source) + "} -> " + std::to_string(c.NewW) + "x" +
                 std::to_string(c.NewH));
    auto source = GreenPicture(c.W, c.H, c.Source);
    auto result = quillon::ResampleBitmap(source.get(), c.NewW, c.NewH);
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
    EXPECT_EQ(Join(green), Join(expected));
    EXPECT_EQ(Join(blue), Join(std::vector<int>(blue.size(), 0)));
    EXPECT_EQ(Join(red), Join(std::vector<int>(red.size(), 255)));
  }
}

TEST(ResampleBitmap, EmptySourceRaisesTheAssertionError) {
  TBitmap empty;
  empty.SetPixelFormat(vcl::pf24bit);
  empty.SetSize(4, 0);
  EXPECT_THROW(quillon::ResampleBitmap(&empty, 2, 2), rtl::EAssertionFailed);
  empty.SetSize(0, 4);
  EXPECT_THROW(quillon::ResampleBitmap(&empty, 2, 2), rtl::EAssertionFailed);
}

TEST(ResampleBitmap, LeavesAnEightBitSourceAsItWas) {
  TBitmap source;
  source.SetPixelFormat(vcl::pf8bit);
  source.SetPalette({{0, 0, 0, 0}, {10, 20, 30, 0}, {200, 100, 50, 0}});
  source.SetSize(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.ScanLine(y)[x] = static_cast<BYTE>((x + y) % 3);
  TBitmap before;
  before.Assign(&source);

  auto result = quillon::ResampleBitmap(&source, 5, 4);
  EXPECT_EQ(result->PixelFormat(), vcl::pf24bit);
  EXPECT_EQ(source.PixelFormat(), vcl::pf8bit);
  EXPECT_EQ(source.Palette(), before.Palette());
  for (int y = 0; y < 2; ++y)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(source.ScanLine(y)), 3),
              std::string(reinterpret_cast<const char*>(before.ScanLine(y)), 3));
  // The palette's colours are what is resampled.
  auto expected = ReferenceResample(before, 5, 4);
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result->ScanLine(y)), 15),
              std::string(reinterpret_cast<const char*>(expected->ScanLine(y)), 15));
}

TEST(ResampleBitmap, EqualsTheReferenceBitForBit) {
  std::mt19937 random(12345);
  const int sizes[] = {1, 2, 3, 5, 7, 16, 31, 64, 97, 256};
  int checked = 0;
  for (int sw : sizes) {
    for (int sh : {1, 3, 64}) {
      for (int trial = 0; trial < 3; ++trial) {
        const int nw = 1 + static_cast<int>(random() % 300u);
        const int nh = 1 + static_cast<int>(random() % 300u);
        TBitmap source;
        source.SetPixelFormat(vcl::pf24bit);
        source.SetSize(sw, sh);
        for (int y = 0; y < sh; ++y)
          for (int x = 0; x < 3 * sw; ++x) source.ScanLine(y)[x] = static_cast<BYTE>(random());
        auto fast = quillon::ResampleBitmap(&source, nw, nh);
        auto slow = ReferenceResample(source, nw, nh);
        SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh) + " -> " + std::to_string(nw) + "x" +
                     std::to_string(nh));
        for (int y = 0; y < nh; ++y) {
          ASSERT_EQ(0, std::memcmp(fast->ScanLine(y), slow->ScanLine(y), static_cast<std::size_t>(3 * nw)))
              << "row " << y;
        }
        ++checked;
      }
    }
  }
  // The sizes the previews use.
  for (auto [sw, sh, nw, nh] : {std::tuple{512, 512, 256, 256}, {256, 256, 256, 256}, {64, 64, 256, 256},
                                {200, 300, 256, 256}, {512, 200, 256, 256}}) {
    TBitmap source;
    source.SetPixelFormat(vcl::pf24bit);
    source.SetSize(sw, sh);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < 3 * sw; ++x) source.ScanLine(y)[x] = static_cast<BYTE>(random());
    auto fast = quillon::ResampleBitmap(&source, nw, nh);
    auto slow = ReferenceResample(source, nw, nh);
    SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh) + " -> " + std::to_string(nw) + "x" + std::to_string(nh));
    for (int y = 0; y < nh; ++y)
      ASSERT_EQ(0, std::memcmp(fast->ScanLine(y), slow->ScanLine(y), static_cast<std::size_t>(3 * nw))) << "row " << y;
  }
  EXPECT_EQ(checked, 90);
}

}  // namespace
