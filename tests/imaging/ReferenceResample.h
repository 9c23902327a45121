#pragma once
// The resampler written straight from its definition, one output pixel at a
// time: the judge of the fast one (tests) and the plain double form that the
// benchmarks compare with. The values before rounding (channel by channel,
// pixel by pixel, row by row) go to unrounded when it is given.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace quillon::test {

inline std::unique_ptr<vcl::TBitmap> ReferenceResample(const vcl::TBitmap& source, int newWidth, int newHeight,
                                                      std::vector<double>* unrounded = nullptr) {
  vcl::TBitmap copy;
  copy.Assign(&source);
  copy.SetPixelFormat(vcl::pf24bit);
  const vcl::TBitmap& in = copy;
  const int w = in.Width(), h = in.Height();
  const double area = static_cast<double>(w * h) / newWidth / newHeight;
  const double sx = static_cast<double>(w) / newWidth, sy = static_cast<double>(h) / newHeight;
  auto result = std::make_unique<vcl::TBitmap>();
  result->SetPixelFormat(vcl::pf24bit);
  result->SetSize(newWidth, newHeight);
  const auto at = [&](int x, int y, int ch) -> int {
    x = x < 0 ? 0 : x > w - 1 ? w - 1 : x;
    y = y < 0 ? 0 : y > h - 1 ? h - 1 : y;
    return in.ScanLine(y)[3 * x + ch];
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
    win::BYTE* out = result->ScanLine(dy);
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
      for (int ch = 0; ch < 3; ++ch) {
        out[3 * dx + ch] = static_cast<win::BYTE>(std::nearbyint(sum[ch] / area));
        if (unrounded) unrounded->push_back(sum[ch] / area);
      }
    }
  }
  return result;
}

}  // namespace quillon::test
