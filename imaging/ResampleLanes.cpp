// The layout of the vector paths and the choice of a path.
#include "imaging/ResampleLanes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillon::detail {

namespace {

constexpr double kMaxWorkBytes = 64.0 * 1024 * 1024;

inline int Limit(int i, int size) { return i < 0 ? 0 : i > size - 1 ? size - 1 : i; }

// The first element of p at a cache line (64 bytes); p has room for 7 more.
template <class T>
T* AlignToLine(T* p) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  return reinterpret_cast<T*>((at + 63) & ~static_cast<std::uintptr_t>(63));
}

// The fastest path of the processor. The checks cover the system too: a
// feature counts only where the system saves the registers that it uses
// (YMM for AVX2, ZMM for AVX-512), as XGETBV reports.
TResamplePath FastestOfProcessor() {
  if (__builtin_cpu_supports("avx512f")) return TResamplePath::Avx512;
  if (__builtin_cpu_supports("avx2")) return TResamplePath::Avx2;
  return TResamplePath::Sse2;
}

TResamplePath Best() {
  static const TResamplePath best = ChooseResamplePath(FastestOfProcessor(), std::getenv("QUILLON_RESAMPLE_PATH"));
  return best;
}

}  // namespace

bool MakeLanePlan(const TResampleWork& work, TLanePlan& plan) {
  const TAxisPlan& columns = *work.Columns;
  TLaneView& v = plan.View;
  v.Width = work.Width;
  v.Height = work.Height;
  v.NewWidth = work.NewWidth;
  v.Padded = (work.NewWidth + kGroupLanes - 1) / kGroupLanes * kGroupLanes;
  v.Groups = v.Padded / kGroupLanes;
  v.Slots = columns.MaxCells;
  v.Segment = work.Rows->MaxCells < kMaxSegment ? work.Rows->MaxCells : kMaxSegment;
  v.CachedRows = v.Segment + 2;
  // A first bound of a strip's span of planar elements (made exact below).
  const double stripSpan = kStripGroups * kGroupLanes * (static_cast<double>(work.Width) / work.NewWidth) + 2.0 * v.Slots + 4;
  const double span = stripSpan < work.Width + 2.0 ? stripSpan : work.Width + 2.0;
  v.PlanarStride = (static_cast<std::size_t>(span) + 16 + 7) / 8 * 8;
  v.RowBlock = static_cast<std::size_t>(kStripGroups) * 6 * (v.Slots + 1) * kGroupLanes;
  v.Area = work.Area;

  const double slots = v.Slots, padded = v.Padded;
  const double bytes = 8.0 * (static_cast<double>(LaneSpaceDoubles(v)) + 2 * slots * padded) +
                       4.0 * (slots + 1) * padded + sizeof(TCornerWindow) * (slots + 1) * v.Groups;
  if (bytes > kMaxWorkBytes) return false;

  const std::size_t stride = static_cast<std::size_t>(v.Padded);
  plan.Cx.assign(static_cast<std::size_t>(v.Slots) * stride + kGroupLanes, 0.0);
  plan.Wx.assign(static_cast<std::size_t>(v.Slots) * stride + kGroupLanes, 0.0);
  double* cxs = AlignToLine(plan.Cx.data());
  double* wxs = AlignToLine(plan.Wx.data());
  plan.Corner.assign(static_cast<std::size_t>(v.Slots + 1) * stride, 0);
  for (int dx = 0; dx < v.NewWidth; ++dx) {
    const int first = columns.First[static_cast<std::size_t>(dx)];
    const int count = columns.First[static_cast<std::size_t>(dx) + 1] - first;
    const int firstCell = columns.Cells[static_cast<std::size_t>(first)].Index;
    for (int s = 0; s < count; ++s) {
      const TCell& cell = columns.Cells[static_cast<std::size_t>(first + s)];
      cxs[static_cast<std::size_t>(s) * stride + dx] = cell.C;
      wxs[static_cast<std::size_t>(s) * stride + dx] = cell.W;
    }
    for (int k = 0; k <= v.Slots; ++k) {
      plan.Corner[static_cast<std::size_t>(k) * stride + dx] = Limit(firstCell + k, work.Width) + 1;
    }
  }
  // The padding lanes repeat the last output pixel's corners.
  for (int dx = v.NewWidth; dx < v.Padded; ++dx) {
    for (int k = 0; k <= v.Slots; ++k) {
      plan.Corner[static_cast<std::size_t>(k) * stride + dx] = plan.Corner[static_cast<std::size_t>(k) * stride + v.NewWidth - 1];
    }
  }

  // Each strip's span in a planar row: from its first group's corner 0 to
  // its last group's corner Slots, and room past it for a window of 16 that
  // starts at its last element.
  const int strips = (v.Groups + kStripGroups - 1) / kStripGroups;
  plan.StripFirst.assign(static_cast<std::size_t>(strips), 0);
  int widest = 0;
  for (int strip = 0; strip < strips; ++strip) {
    const int x0 = strip * kStripGroups * kGroupLanes;
    const int x1 = (strip + 1) * kStripGroups * kGroupLanes < v.Padded ? (strip + 1) * kStripGroups * kGroupLanes : v.Padded;
    const int lo = plan.Corner[static_cast<std::size_t>(x0)];
    const int hi = plan.Corner[static_cast<std::size_t>(v.Slots) * stride + x1 - 1];
    plan.StripFirst[static_cast<std::size_t>(strip)] = lo;
    widest = hi - lo + 1 > widest ? hi - lo + 1 : widest;
  }
  v.PlanarStride = (static_cast<std::size_t>(widest) + 16 + 7) / 8 * 8;

  plan.Windows.assign(static_cast<std::size_t>(v.Slots + 1) * v.Groups, TCornerWindow{});
  for (int k = 0; k <= v.Slots; ++k) {
    for (int g = 0; g < v.Groups; ++g) {
      const int* corner = plan.Corner.data() + static_cast<std::size_t>(k) * stride + g * kGroupLanes;
      TCornerWindow& w = plan.Windows[static_cast<std::size_t>(k) * v.Groups + g];
      // The corners of a group only grow from lane to lane.
      w.Base = corner[0];
      const int span = corner[kGroupLanes - 1] - corner[0] + 1;
      w.Count = (span + 15) / 16;
      if (w.Count > kMaxCornerWindows) w.Count = 0;
      for (int l = 0; l < kGroupLanes; ++l) w.Place[l] = static_cast<unsigned char>(w.Count > 0 ? corner[l] - corner[0] : 0);
    }
  }
  plan.GroupSimple.assign(static_cast<std::size_t>(v.Groups), 1);
  for (int k = 0; k <= v.Slots; ++k) {
    for (int g = 0; g < v.Groups; ++g) {
      if (plan.Windows[static_cast<std::size_t>(k) * v.Groups + g].Count != 1) plan.GroupSimple[static_cast<std::size_t>(g)] = 0;
    }
  }

  v.Cx = cxs;
  v.Wx = wxs;
  v.Corner = plan.Corner.data();
  v.Windows = plan.Windows.data();
  v.StripFirst = plan.StripFirst.data();
  v.GroupSimple = plan.GroupSimple.data();
  return true;
}

std::size_t LaneSpaceDoubles(const TLaneView& v) {
  // The kept source rows with their planar spans, the sums of a strip
  // between sweeps and the rounded values of a group.
  return static_cast<std::size_t>(v.CachedRows) * (v.RowBlock + 3 * v.PlanarStride) +
         3 * static_cast<std::size_t>(kStripGroups) * kGroupLanes + 3 * kGroupLanes;
}

TResamplePath BestResamplePath() { return Best(); }

TResamplePath ChooseResamplePath(TResamplePath fastest, const char* limit) {
  TResamplePath named;
  if (limit && FindResamplePath(limit, named) && named < fastest) return named;
  return fastest;
}

bool FindResamplePath(const char* name, TResamplePath& path) {
  for (TResamplePath p : {TResamplePath::Scalar, TResamplePath::Sse2, TResamplePath::Avx2, TResamplePath::Avx512}) {
    if (std::strcmp(name, ResamplePathName(p)) == 0) {
      path = p;
      return true;
    }
  }
  return false;
}

const char* ResamplePathName(TResamplePath path) {
  switch (path) {
    case TResamplePath::Scalar: return "scalar";
    case TResamplePath::Sse2: return "sse2";
    case TResamplePath::Avx2: return "avx2";
    case TResamplePath::Avx512: return "avx512";
  }
  return "?";
}

void Resample(TResamplePath path, const TResampleWork& work) {
  // A path faster than this machine's (or than the limit) runs as its best.
  if (path > Best()) path = Best();
  TLanePlan plan;
  if (path == TResamplePath::Scalar || !MakeLanePlan(work, plan)) {
    ResampleScalar(work);
    return;
  }
  // Vectors that straddle cache lines are slow to store and to load again.
  std::vector<double> room(LaneSpaceDoubles(plan.View) + kGroupLanes);
  double* space = AlignToLine(room.data());
  switch (path) {
    case TResamplePath::Avx512: RunLanesAvx512(plan.View, work, space); break;
    case TResamplePath::Avx2: RunLanesAvx2(plan.View, work, space); break;
    default: RunLanesSse2(plan.View, work, space); break;
  }
}

}  // namespace quillon::detail
