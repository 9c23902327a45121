// The AVX2 path of the resampler: four output pixels per register, used
// where the processor and the system support AVX2 but not AVX-512 (a
// run-time check chooses it; the SSE2 path is the fallback).
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "imaging/ResampleLanes.h"

// Everything below, and only that, may use AVX2 (which brings no fused
// multiply-add: that is a feature of its own, left off).
#pragma GCC push_options
#pragma GCC target("avx2")

namespace quillon::detail {

namespace {

typedef __m256d TLane;
constexpr int kLaneCount = 4;
static_assert(kGroupLanes % kLaneCount == 0);

inline TLane ZeroLane() { return _mm256_setzero_pd(); }
inline TLane LoadLane(const double* p) { return _mm256_loadu_pd(p); }
inline void StoreLane(double* p, TLane v) { _mm256_storeu_pd(p, v); }

inline TLane LoadCorners(const double* row, const int* corner, int first) {
  const __m128d low = _mm_loadh_pd(_mm_load_sd(row + (corner[0] - first)), row + (corner[1] - first));
  const __m128d high = _mm_loadh_pd(_mm_load_sd(row + (corner[2] - first)), row + (corner[3] - first));
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

void GatherLanes(const TLaneView& v, const double* planar, int first, int x, double* out);

// Byte shuffles that give channel c of four pixels (12 bytes) as int32.
alignas(16) constexpr signed char kChannelOfFour[3][16] = {
    {0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1},
    {1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1},
    {2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1},
};

void ConvertPixels(const win::BYTE* source, int from, int count, double* planar, std::size_t stride) {
  const win::BYTE* in = source + 3 * from;
  int i = 0;
  // A load of 16 bytes for four pixels reaches into the sixth: it stays
  // among the pixels asked for while two more follow the four.
  for (; i + 6 <= count; i += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
    for (int c = 0; c < 3; ++c) {
      const __m128i channel =
          _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(kChannelOfFour[c])));
      _mm256_storeu_pd(planar + c * stride + i, _mm256_cvtepi32_pd(channel));
    }
  }
  ConvertPixelsOneByOne(source, from + i, count - i, planar + i, stride);
}

// The low 32 bits of each rounded double are its integer: those of four
// lanes, as int32.
inline __m128i LowHalves(const double* rounded) {
  const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(_mm256_loadu_pd(rounded)), pick));
}

void WriteLanes(const TLaneView& v, const double* rounded, win::BYTE* out, int x) {
  if (x + kLaneCount <= v.NewWidth) {
    // Blue, green, red and red again as bytes, then pixel by pixel.
    const __m128i blueGreen = _mm_packus_epi32(LowHalves(rounded), LowHalves(rounded + kLaneCount));
    const __m128i red = LowHalves(rounded + 2 * kLaneCount);
    const __m128i planes = _mm_packus_epi16(blueGreen, _mm_packus_epi32(red, red));
    const __m128i pixels = _mm_shuffle_epi8(planes, _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
    win::BYTE* to = out + 3 * x;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), pixels);
    const std::uint32_t last = static_cast<std::uint32_t>(_mm_extract_epi32(pixels, 2));
    std::memcpy(to + 8, &last, sizeof last);
    return;
  }
  WriteLanesOneByOne(v, rounded, kLaneCount, out, x);
}

#include "imaging/ResampleKernel.inc"

void GatherLanes(const TLaneView& v, const double* planar, int first, int x, double* out) {
  GatherLanesByLane(v, planar, first, x, out, LoadCorners);
}

}  // namespace

void RunLanesAvx2(const TLaneView& view, const TResampleWork& work, double* space) { RunLanes(view, work, space); }

}  // namespace quillon::detail

#pragma GCC pop_options
