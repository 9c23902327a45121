// The SSE2 path of the resampler: two output pixels per register. Every
// i386 processor that the plug-in runs on has SSE2; it is the fallback.
#include <emmintrin.h>

#include <cstring>

#include "imaging/ResampleLanes.h"

namespace quillon::detail {

namespace {

typedef __m128d TLane;
constexpr int kLaneCount = 2;

inline TLane ZeroLane() { return _mm_setzero_pd(); }
inline TLane LoadLane(const double* p) { return _mm_loadu_pd(p); }
inline void StoreLane(double* p, TLane v) { _mm_storeu_pd(p, v); }

inline TLane LoadCorners(const double* row, const int* corner, int first) {
  return _mm_loadh_pd(_mm_load_sd(row + (corner[0] - first)), row + (corner[1] - first));
}

void GatherLanes(const TLaneView& v, const double* planar, int first, int x, double* out);

void ConvertPixels(const win::BYTE* source, int from, int count, double* planar, std::size_t stride) {
  ConvertPixelsOneByOne(source, from, count, planar, stride);
}

void WriteLanes(const TLaneView& v, const double* rounded, win::BYTE* out, int x) {
  WriteLanesOneByOne(v, rounded, kLaneCount, out, x);
}

#include "imaging/ResampleKernel.inc"

void GatherLanes(const TLaneView& v, const double* planar, int first, int x, double* out) {
  GatherLanesByLane(v, planar, first, x, out, LoadCorners);
}

}  // namespace

void RunLanesSse2(const TLaneView& view, const TResampleWork& work, double* space) { RunLanes(view, work, space); }

}  // namespace quillon::detail
