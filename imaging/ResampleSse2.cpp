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

void GatherLanes(const TLaneView& v, const double* planar, int first, int x, double* out) {
  for (int c = 0; c < 3; ++c) {
    const double* row = planar + c * v.PlanarStride;
    const int* corner = v.Corner + x;
    double* to = out + 2 * c * kLaneCount;
    TLane previous = _mm_loadh_pd(_mm_load_sd(row + (corner[0] - first)), row + (corner[1] - first));
    StoreLane(to, previous);
    for (int k = 1; k <= v.Slots; ++k) {
      corner += v.Padded;
      const TLane next = _mm_loadh_pd(_mm_load_sd(row + (corner[0] - first)), row + (corner[1] - first));
      StoreLane(to + kLaneCount, next - previous);
      to += 6 * kLaneCount;
      StoreLane(to, next);
      previous = next;
    }
  }
}

void ConvertPixels(const win::BYTE* source, int from, int count, double* planar, std::size_t stride) {
  const win::BYTE* in = source + 3 * from;
  for (int c = 0; c < 3; ++c) {
    double* out = planar + c * stride;
    for (int i = 0; i < count; ++i) out[i] = in[3 * i + c];
  }
}

void WriteLanes(const TLaneView& v, const double* rounded, win::BYTE* out, int x) {
  WriteLanesOneByOne(v, rounded, kLaneCount, out, x);
}

#include "imaging/ResampleKernel.inc"

}  // namespace

void RunLanesSse2(const TLaneView& view, const TResampleWork& work, double* space) { RunLanes(view, work, space); }

}  // namespace quillon::detail
