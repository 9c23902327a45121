// The AVX-512 path of the resampler: eight output pixels per register, used
// only where the processor and the system support AVX-512 (a run-time check
// chooses it; the SSE2 path is the fallback).
#include <cstdint>
#include <cstring>

#include "imaging/ResampleLanes.h"

// GCC 12's AVX-512 headers start some results from an undefined register,
// which its own flow analysis then reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

// Everything below, and only that, may use AVX-512F.
#pragma GCC push_options
#pragma GCC target("avx512f")

namespace quillon::detail {

namespace {

typedef __m512d TLane;
constexpr int kLaneCount = 8;
static_assert(kLaneCount == kGroupLanes);

inline TLane ZeroLane() { return _mm512_setzero_pd(); }
inline TLane LoadLane(const double* p) { return _mm512_loadu_pd(p); }
inline void StoreLane(double* p, TLane v) { _mm512_storeu_pd(p, v); }

// Corners k of a group from a planar row: one or a few permutes of windows
// of 16 elements pick them, a gather where they lie wider apart.
// The lanes' places in their windows, as the indices of a permute.
inline __m512i Places(const TCornerWindow& w) {
  return _mm512_cvtepu8_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w.Place)));
}

// row's element 0 is element first of the planar row.
inline TLane CornersOf(const TLaneView& v, const TCornerWindow& w, const double* row, int first, int k, int x) {
  if (w.Count == 0) {
    const __m256i index = _mm256_sub_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.Corner + static_cast<std::size_t>(k) * v.Padded + x)),
        _mm256_set1_epi32(first));
    return _mm512_i32gather_pd(index, row, 8);
  }
  const __m512i place = Places(w);
  const double* window = row + (w.Base - first);
  TLane corner = _mm512_permutex2var_pd(_mm512_loadu_pd(window), place, _mm512_loadu_pd(window + 8));
  for (int i = 1; i < w.Count; ++i) {
    window += 16;
    const __mmask8 later = _mm512_cmpge_epi64_mask(place, _mm512_set1_epi64(16 * i));
    corner = _mm512_mask_mov_pd(corner, later,
                                _mm512_permutex2var_pd(_mm512_loadu_pd(window), place, _mm512_loadu_pd(window + 8)));
  }
  return corner;
}

void GatherLanes(const TLaneView& v, const double* planar, int first, int x, double* out) {
  const TCornerWindow* windows = v.Windows + x / kGroupLanes;
  const double* blue = planar;
  const double* green = blue + v.PlanarStride;
  const double* red = green + v.PlanarStride;
  if (v.GroupSimple[x / kGroupLanes]) {
    // One window for each corner: its lanes' places serve all three channels.
    TLane previous0 = _mm512_setzero_pd(), previous1 = previous0, previous2 = previous0;
    for (int k = 0; k <= v.Slots; ++k, windows += v.Groups, out += 6 * kLaneCount) {
      const __m512i place = Places(*windows);
      const int base = windows->Base - first;
      const TLane c0 = _mm512_permutex2var_pd(_mm512_loadu_pd(blue + base), place, _mm512_loadu_pd(blue + base + 8));
      const TLane c1 = _mm512_permutex2var_pd(_mm512_loadu_pd(green + base), place, _mm512_loadu_pd(green + base + 8));
      const TLane c2 = _mm512_permutex2var_pd(_mm512_loadu_pd(red + base), place, _mm512_loadu_pd(red + base + 8));
      StoreLane(out, c0);
      StoreLane(out + 2 * kLaneCount, c1);
      StoreLane(out + 4 * kLaneCount, c2);
      if (k > 0) {
        StoreLane(out - 5 * kLaneCount, c0 - previous0);
        StoreLane(out - 3 * kLaneCount, c1 - previous1);
        StoreLane(out - 1 * kLaneCount, c2 - previous2);
      }
      previous0 = c0;
      previous1 = c1;
      previous2 = c2;
    }
    return;
  }
  const double* rows[3] = {blue, green, red};
  for (int c = 0; c < 3; ++c) {
    double* to = out + 2 * c * kLaneCount;
    TLane previous = CornersOf(v, windows[0], rows[c], first, 0, x);
    StoreLane(to, previous);
    for (int k = 1; k <= v.Slots; ++k) {
      const TLane next = CornersOf(v, windows[static_cast<std::size_t>(k) * v.Groups], rows[c], first, k, x);
      StoreLane(to + kLaneCount, next - previous);
      to += 6 * kLaneCount;
      StoreLane(to, next);
      previous = next;
    }
  }
}

// Lane k of channel c of 16 pixels is byte 3k + c of their 48, which lie as
// int32 in three registers: the first two reached by one two-register
// permute, the third by a masked permute.
struct TDeinterleave {
  alignas(64) int FromFirstTwo[3][16];
  alignas(64) int FromThird[3][16];
  unsigned short ThirdMask[3];
};

constexpr TDeinterleave MakeDeinterleave() {
  TDeinterleave t{};
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 16; ++k) {
      const int at = 3 * k + c;
      t.FromFirstTwo[c][k] = at < 32 ? at : 0;
      t.FromThird[c][k] = at < 32 ? 0 : at - 32;
      if (at >= 32) t.ThirdMask[c] = static_cast<unsigned short>(t.ThirdMask[c] | (1u << k));
    }
  }
  return t;
}

constexpr TDeinterleave kDeinterleave = MakeDeinterleave();

void ConvertPixels(const win::BYTE* source, int from, int count, double* planar, std::size_t stride) {
  const win::BYTE* in = source + 3 * from;
  const int whole = count / 16 * 16;
  for (int i = 0; i < whole; i += 16, in += 48) {
    const __m512i v0 = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
    const __m512i v1 = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)));
    const __m512i v2 = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)));
    for (int c = 0; c < 3; ++c) {
      __m512i t = _mm512_permutex2var_epi32(v0, _mm512_load_si512(kDeinterleave.FromFirstTwo[c]), v1);
      t = _mm512_mask_permutexvar_epi32(t, kDeinterleave.ThirdMask[c], _mm512_load_si512(kDeinterleave.FromThird[c]), v2);
      double* out = planar + c * stride + i;
      _mm512_storeu_pd(out, _mm512_cvtepi32_pd(_mm512_castsi512_si256(t)));
      _mm512_storeu_pd(out + 8, _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(t, 1)));
    }
  }
  for (int c = 0; c < 3; ++c) {
    double* out = planar + c * stride;
    for (int i = whole; i < count; ++i) out[i] = in[3 * (i - whole) + c];
  }
}

// Output value m of a group (pixel m / 3, channel m % 3) from the blue and
// green int32 of the group (first register) and the red ones (second).
struct TInterleave {
  alignas(64) int First[16];
  alignas(64) int Rest[16];
};

constexpr TInterleave MakeInterleave() {
  TInterleave t{};
  for (int m = 0; m < 24; ++m) {
    const int pixel = m / 3, c = m % 3;
    const int from = c == 0 ? pixel : c == 1 ? 8 + pixel : 16 + pixel;
    if (m < 16) {
      t.First[m] = from;
    } else {
      t.Rest[m - 16] = from;
    }
  }
  return t;
}

constexpr TInterleave kInterleave = MakeInterleave();

void WriteLanes(const TLaneView& v, const double* rounded, win::BYTE* out, int x) {
  if (x + kLaneCount <= v.NewWidth) {
    // The low 32 bits of each rounded double are its integer.
    const __m256i blue = _mm512_cvtepi64_epi32(_mm512_loadu_si512(rounded));
    const __m256i green = _mm512_cvtepi64_epi32(_mm512_loadu_si512(rounded + 8));
    const __m256i red = _mm512_cvtepi64_epi32(_mm512_loadu_si512(rounded + 16));
    const __m512i blueGreen = _mm512_inserti64x4(_mm512_castsi256_si512(blue), green, 1);
    const __m512i reds = _mm512_castsi256_si512(red);
    const __m512i first = _mm512_permutex2var_epi32(blueGreen, _mm512_load_si512(kInterleave.First), reds);
    const __m512i rest = _mm512_permutex2var_epi32(blueGreen, _mm512_load_si512(kInterleave.Rest), reds);
    win::BYTE* to = out + 3 * x;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm512_cvtepi32_epi8(first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 16), _mm512_cvtepi32_epi8(rest));
    return;
  }
  WriteLanesOneByOne(v, rounded, kLaneCount, out, x);
}

#include "imaging/ResampleKernel.inc"

}  // namespace

void RunLanesAvx512(const TLaneView& view, const TResampleWork& work, double* space) { RunLanes(view, work, space); }

}  // namespace quillon::detail

#pragma GCC pop_options
