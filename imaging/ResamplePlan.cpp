// The footprints of the output pixels, and the scalar path that evaluates
// them one output pixel after the other.
#include <cstdint>

#include "imaging/Resampler.h"

namespace quillon::detail {

namespace {

// The largest integer not above v, for |v| well inside the int range.
inline long long FloorToInt(double v) {
  const long long t = static_cast<long long>(v);  // towards zero
  // The cast rounds a negative v up: -0.5 becomes 0, which is above v, so 1 is taken off to give
  // cell -1.
  return static_cast<double>(t) > v ? t - 1 : t;
}

// v rounded to the nearest integer, a tie to the even one; v lies within 0 .. 255.5.
inline win::BYTE RoundToByte(double v) {
  int r = static_cast<int>(v);  // truncation is the floor for v >= 0
  const double fraction = v - r;
  // A tie moves only an odd r: 2.5 stays 2, 3.5 becomes 4.
  if (fraction > 0.5 || (fraction == 0.5 && (r & 1) != 0)) ++r;
  return static_cast<win::BYTE>(r);
}

// An index off either end repeats the edge pixel, so cell -1 has pixel 0 on both sides.
inline int Limit(int i, int size) { return i < 0 ? 0 : i > size - 1 ? size - 1 : i; }

}  // namespace

TAxisPlan PlanAxis(int newSize, double scale) {
  TAxisPlan plan;
  plan.First.reserve(static_cast<std::size_t>(newSize) + 1);
  for (int d = 0; d < newSize; ++d) {
    plan.First.push_back(static_cast<int>(plan.Cells.size()));
    const double p0 = d * scale - 0.5;
    // The end stops just short of the half so that an end on a pixel centre adds no cell of zero
    // overlap: with scale 1.5, position 0 ends at 0.999999 and its last cell is 0, not 1.
    const double p1 = (d + 1) * scale - 0.500001;
    const long long first = FloorToInt(p0);
    const long long last = FloorToInt(p1);
    for (long long i = first; i <= last; ++i) {
      const double fi = static_cast<double>(i);
      double w;
      double c;
      if (fi > p0 && fi + 1 < p1) {
        w = 1;
        c = 0.5;
      } else if (fi <= p0 && fi + 1 < p1) {
        // The footprint starts in this cell and runs past it. With scale 2, position 0 starts at
        // -0.5, so cell -1 gets w 0.5 and c 0.75.
        w = 1 - (p0 - fi);
        c = ((p0 - fi) + 1) / 2;
      } else if (fi > p0 && fi + 1 >= p1) {
        w = p1 - fi;
        c = w / 2;
      } else {
        // The whole footprint lies in this cell: with scale 0.5, position 1 runs from 0 to
        // 0.499999, so w is 0.499999 and c half of that.
        w = p1 - p0;
        c = ((p1 - fi) + (p0 - fi)) / 2;
      }
      plan.Cells.push_back(TCell{static_cast<int>(i), w, c});
    }
    const int count = static_cast<int>(plan.Cells.size()) - plan.First.back();
    if (count > plan.MaxCells) plan.MaxCells = count;
  }
  // The closing entry lets the last position find its end at First[d + 1] like the others.
  plan.First.push_back(static_cast<int>(plan.Cells.size()));
  return plan;
}

void ResampleScalar(const TResampleWork& work) {
  const TAxisPlan& columns = *work.Columns;
  const TAxisPlan& rows = *work.Rows;
  for (int dy = 0; dy < work.NewHeight; ++dy) {
    win::BYTE* out = work.ResultRows[dy];
    const TCell* rowFirst = rows.Cells.data() + rows.First[static_cast<std::size_t>(dy)];
    const TCell* rowEnd = rows.Cells.data() + rows.First[static_cast<std::size_t>(dy) + 1];
    for (int dx = 0; dx < work.NewWidth; ++dx) {
      const TCell* colFirst = columns.Cells.data() + columns.First[static_cast<std::size_t>(dx)];
      const TCell* colEnd = columns.Cells.data() + columns.First[static_cast<std::size_t>(dx) + 1];
      double sum0 = 0;
      double sum1 = 0;
      double sum2 = 0;
      for (const TCell* r = rowFirst; r != rowEnd; ++r) {
        const win::BYTE* top = work.SourceRows[Limit(r->Index, work.Height)];
        const win::BYTE* bottom = work.SourceRows[Limit(r->Index + 1, work.Height)];
        const double wy = r->W;
        const double cy = r->C;
        for (const TCell* c = colFirst; c != colEnd; ++c) {
          const double wx = c->W;
          const double cx = c->C;
          const int lo = 3 * Limit(c->Index, work.Width), hi = 3 * Limit(c->Index + 1, work.Width);
          const win::BYTE* pa = top + lo;
          const win::BYTE* pb = top + hi;
          const win::BYTE* pc = bottom + lo;
          const win::BYTE* pd = bottom + hi;
          {
            const int a = pa[0], b = pb[0], cc = pc[0], d = pd[0];
            // A bilinear surface averaged over a rectangle equals its value at the rectangle's
            // centre, so one evaluation per cell is exact. Corners 10, 20, 30, 60 at cx = cy = 0.5
            // give 10 + 5 + 10 + 5 = 30. Regrouping the terms or the sum could change the last
            // bits, and so a byte against the vector paths.
            sum0 = sum0 + wx * wy * (a + (b - a) * cx + (cc - a) * cy + (d + a - b - cc) * cx * cy);
          }
          {
            const int a = pa[1], b = pb[1], cc = pc[1], d = pd[1];
            sum1 = sum1 + wx * wy * (a + (b - a) * cx + (cc - a) * cy + (d + a - b - cc) * cx * cy);
          }
          {
            const int a = pa[2], b = pb[2], cc = pc[2], d = pd[2];
            sum2 = sum2 + wx * wy * (a + (b - a) * cx + (cc - a) * cy + (d + a - b - cc) * cx * cy);
          }
        }
      }
      // The sum is weighted by overlap, so dividing by Area brings it back to the byte range that
      // RoundToByte needs.
      out[0] = RoundToByte(sum0 / work.Area);
      out[1] = RoundToByte(sum1 / work.Area);
      out[2] = RoundToByte(sum2 / work.Area);
      out += 3;
    }
  }
}

}  // namespace quillon::detail
