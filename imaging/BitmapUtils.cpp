#include "imaging/BitmapUtils.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace quillon {

namespace {

// One source cell that an output pixel's footprint touches along one axis:
// the byte offsets (columns) or indices (rows) of its two limited corner
// positions, the overlap length w and the overlap's mean position c in the cell.
struct TCellSpan {
  int Lo;
  int Hi;
  double W;
  double C;
};

// The cells along one axis for every output position, computed once; First[k]
// .. First[k + 1] - 1 are the cells of output position k. Offsets are the
// limited indices times step.
struct TAxisPlan {
  std::vector<TCellSpan> Cells;
  std::vector<int> First;
};

TAxisPlan PlanAxis(int sourceSize, int newSize, double scale, int step) {
  TAxisPlan plan;
  plan.First.reserve(static_cast<std::size_t>(newSize) + 1);
  const auto limit = [sourceSize](long long i) -> int {
    if (i < 0) return 0;
    if (i > sourceSize - 1) return sourceSize - 1;
    return static_cast<int>(i);
  };
  for (int d = 0; d < newSize; ++d) {
    plan.First.push_back(static_cast<int>(plan.Cells.size()));
    const double p0 = d * scale - 0.5;
    const double p1 = (d + 1) * scale - 0.500001;
    const long long first = static_cast<long long>(std::floor(p0));
    const long long last = static_cast<long long>(std::floor(p1));
    for (long long i = first; i <= last; ++i) {
      const double fi = static_cast<double>(i);
      double w;
      double c;
      if (fi > p0 && fi + 1 < p1) {
        w = 1;
        c = 0.5;
      } else if (fi <= p0 && fi + 1 < p1) {
        w = 1 - (p0 - fi);
        c = ((p0 - fi) + 1) / 2;
      } else if (fi > p0 && fi + 1 >= p1) {
        w = p1 - fi;
        c = w / 2;
      } else {
        w = p1 - p0;
        c = ((p1 - fi) + (p0 - fi)) / 2;
      }
      plan.Cells.push_back(TCellSpan{limit(i) * step, limit(i + 1) * step, w, c});
    }
  }
  plan.First.push_back(static_cast<int>(plan.Cells.size()));
  return plan;
}

// v rounded to the nearest integer, a tie to the even one; v lies within 0 .. 255.5.
inline win::BYTE RoundToByte(double v) {
  int r = static_cast<int>(v);  // truncation is the floor for v >= 0
  const double fraction = v - r;
  if (fraction > 0.5 || (fraction == 0.5 && (r & 1) != 0)) ++r;
  return static_cast<win::BYTE>(r);
}

}  // namespace

std::unique_ptr<vcl::TBitmap> ResampleBitmap(const vcl::TBitmap* Source, int NewWidth, int NewHeight) {
  const int w = Source ? Source->Width() : 0;
  const int h = Source ? Source->Height() : 0;
  rtl::Assert(w > 0 && h > 0, "ResampleBitmap: the source bitmap is empty");

  const std::int32_t pixels = static_cast<std::int32_t>(static_cast<std::int64_t>(w) * h);
  const double area = static_cast<double>(pixels) / NewWidth / NewHeight;
  const double sx = static_cast<double>(w) / NewWidth;
  const double sy = static_cast<double>(h) / NewHeight;

  auto result = std::make_unique<vcl::TBitmap>();
  result->SetPixelFormat(vcl::pf24bit);
  result->SetWidth(NewWidth);
  result->SetHeight(NewHeight);

  vcl::TBitmap copy;
  copy.Assign(Source);
  copy.SetPixelFormat(vcl::pf24bit);

  std::vector<const win::BYTE*> sourceRows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) sourceRows[static_cast<std::size_t>(y)] = copy.ScanLine(y);
  std::vector<win::BYTE*> resultRows(static_cast<std::size_t>(NewHeight));
  for (int y = 0; y < NewHeight; ++y) resultRows[static_cast<std::size_t>(y)] = result->ScanLine(y);

  const TAxisPlan columns = PlanAxis(w, NewWidth, sx, 3);
  const TAxisPlan rows = PlanAxis(h, NewHeight, sy, 1);

  for (int dy = 0; dy < NewHeight; ++dy) {
    win::BYTE* out = resultRows[static_cast<std::size_t>(dy)];
    const TCellSpan* rowFirst = rows.Cells.data() + rows.First[static_cast<std::size_t>(dy)];
    const TCellSpan* rowEnd = rows.Cells.data() + rows.First[static_cast<std::size_t>(dy) + 1];
    for (int dx = 0; dx < NewWidth; ++dx) {
      const TCellSpan* colFirst = columns.Cells.data() + columns.First[static_cast<std::size_t>(dx)];
      const TCellSpan* colEnd = columns.Cells.data() + columns.First[static_cast<std::size_t>(dx) + 1];
      double sum0 = 0;
      double sum1 = 0;
      double sum2 = 0;
      for (const TCellSpan* r = rowFirst; r != rowEnd; ++r) {
        const win::BYTE* top = sourceRows[static_cast<std::size_t>(r->Lo)];
        const win::BYTE* bottom = sourceRows[static_cast<std::size_t>(r->Hi)];
        const double wy = r->W;
        const double cy = r->C;
        for (const TCellSpan* c = colFirst; c != colEnd; ++c) {
          const double weight = c->W * wy;
          const double cx = c->C;
          const win::BYTE* pa = top + c->Lo;
          const win::BYTE* pb = top + c->Hi;
          const win::BYTE* pc = bottom + c->Lo;
          const win::BYTE* pd = bottom + c->Hi;
          {
            const int a = pa[0], b = pb[0], cc = pc[0], d = pd[0];
            sum0 = sum0 + weight * (a + (b - a) * cx + (cc - a) * cy + (d + a - b - cc) * cx * cy);
          }
          {
            const int a = pa[1], b = pb[1], cc = pc[1], d = pd[1];
            sum1 = sum1 + weight * (a + (b - a) * cx + (cc - a) * cy + (d + a - b - cc) * cx * cy);
          }
          {
            const int a = pa[2], b = pb[2], cc = pc[2], d = pd[2];
            sum2 = sum2 + weight * (a + (b - a) * cx + (cc - a) * cy + (d + a - b - cc) * cx * cy);
          }
        }
      }
      out[0] = RoundToByte(sum0 / area);
      out[1] = RoundToByte(sum1 / area);
      out[2] = RoundToByte(sum2 / area);
      out += 3;
    }
  }
  return result;
}

}  // namespace quillon
