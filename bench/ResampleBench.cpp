// The preview resampler against a box-filter resize of the same sizes.
//
// Resample/box is the anchor: each output pixel the mean of the source pixels
// under its footprint, with fixed-point weights, written as a plain loop.
// Resample/bitmaputils is ResampleBitmap on the path the machine chooses,
// Resample/avx2 the same on the AVX2 path, Resample/sse2 on the fallback
// path, and Resample/reference the plain double form of the definition that
// the tests judge by. Compare them in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/BenchPictures.h"
#include "imaging/BitmapUtils.h"
#include "imaging/Resampler.h"
#include "tests/imaging/ReferenceResample.h"

namespace {

// ---- The anchor: a fixed-point box filter ----

// Along one axis: output position d covers [d * source / size, (d + 1) *
// source / size) of the source; each source pixel k under it weighs its
// covered length, in 1/4096ths that add up to 4096.
struct TBoxTaps {
  std::vector<int> First;
  std::vector<int> Count;
  std::vector<std::uint32_t> Weights;  // MaxCount per position
  int MaxCount = 0;
};

TBoxTaps BoxTaps(int source, int size) {
  TBoxTaps t;
  for (int d = 0; d < size; ++d) {
    const long long lo = static_cast<long long>(d) * source, hi = lo + source;  // in 1/size pixels
    const int first = static_cast<int>(lo / size), last = static_cast<int>((hi - 1) / size);
    t.First.push_back(first);
    t.Count.push_back(last - first + 1);
    t.MaxCount = std::max(t.MaxCount, last - first + 1);
  }
  t.Weights.assign(static_cast<std::size_t>(size) * t.MaxCount, 0);
  for (int d = 0; d < size; ++d) {
    const long long lo = static_cast<long long>(d) * source, hi = lo + source;
    std::uint32_t given = 0;
    for (int k = 0; k < t.Count[static_cast<std::size_t>(d)]; ++k) {
      const long long a = std::max(lo, static_cast<long long>(t.First[static_cast<std::size_t>(d)] + k) * size);
      const long long b = std::min(hi, static_cast<long long>(t.First[static_cast<std::size_t>(d)] + k + 1) * size);
      std::uint32_t w = static_cast<std::uint32_t>(((b - a) * 4096 + source / 2) / source);
      if (k == t.Count[static_cast<std::size_t>(d)] - 1) w = 4096 - given;
      given += w;
      t.Weights[static_cast<std::size_t>(d) * t.MaxCount + k] = w;
    }
  }
  return t;
}

void BoxResize(const vcl::TBitmap& source, vcl::TBitmap& result, const TBoxTaps& tx, const TBoxTaps& ty) {
  const win::BYTE* src = source.ScanLine(0);
  const std::size_t stride = static_cast<std::size_t>(source.Width()) * 3;
  for (int dy = 0; dy < result.Height(); ++dy) {
    win::BYTE* out = result.ScanLine(dy);
    for (int dx = 0; dx < result.Width(); ++dx) {
      std::uint32_t acc0 = 0, acc1 = 0, acc2 = 0;
      for (int ky = 0; ky < ty.Count[static_cast<std::size_t>(dy)]; ++ky) {
        const win::BYTE* row = src + static_cast<std::size_t>(ty.First[static_cast<std::size_t>(dy)] + ky) * stride;
        const std::uint32_t wy = ty.Weights[static_cast<std::size_t>(dy) * ty.MaxCount + ky];
        for (int kx = 0; kx < tx.Count[static_cast<std::size_t>(dx)]; ++kx) {
          const win::BYTE* p = row + static_cast<std::size_t>(tx.First[static_cast<std::size_t>(dx)] + kx) * 3;
          const std::uint32_t w = wy * tx.Weights[static_cast<std::size_t>(dx) * tx.MaxCount + kx];
          acc0 += p[0] * w;
          acc1 += p[1] * w;
          acc2 += p[2] * w;
        }
      }
      out[0] = static_cast<win::BYTE>((acc0 + (1u << 23)) >> 24);
      out[1] = static_cast<win::BYTE>((acc1 + (1u << 23)) >> 24);
      out[2] = static_cast<win::BYTE>((acc2 + (1u << 23)) >> 24);
      out += 3;
    }
  }
}

void Box(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
  const std::unique_ptr<vcl::TBitmap> source = bench::SlicePicture(from);
  const TBoxTaps tx = BoxTaps(from, to), ty = BoxTaps(from, to);
  for (auto _ : state) {
    // A new result each time, as ResampleBitmap makes one.
    vcl::TBitmap result;
    result.SetPixelFormat(vcl::pf24bit);
    result.SetSize(to, to);
    BoxResize(*source, result, tx, ty);
    benchmark::DoNotOptimize(result.ScanLine(0));
  }
}

// ---- ResampleBitmap and the reference ----

void BitmapUtils(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
  const std::unique_ptr<vcl::TBitmap> source = bench::SlicePicture(from);
  for (auto _ : state) {
    std::unique_ptr<vcl::TBitmap> result = quillon::ResampleBitmap(source.get(), to, to);
    benchmark::DoNotOptimize(result->ScanLine(0));
  }
  state.SetLabel(quillon::detail::ResamplePathName(quillon::detail::BestResamplePath()));
}

// ResampleBitmap on one vector path, as on a processor without the faster
// ones (the label names the path that ran: a path this machine lacks runs as
// its best).
void OnPath(benchmark::State& state, quillon::detail::TResamplePath path) {
  const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
  const std::unique_ptr<vcl::TBitmap> source = bench::SlicePicture(from);
  for (auto _ : state) {
    std::unique_ptr<vcl::TBitmap> result = quillon::detail::ResampleBitmapOn(path, source.get(), to, to);
    benchmark::DoNotOptimize(result->ScanLine(0));
  }
  state.SetLabel(quillon::detail::ResamplePathName(std::min(path, quillon::detail::BestResamplePath())));
}

void Reference(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0)), to = static_cast<int>(state.range(1));
  const std::unique_ptr<vcl::TBitmap> source = bench::SlicePicture(from);
  for (auto _ : state) {
    std::unique_ptr<vcl::TBitmap> result = quillon::test::ReferenceResample(*source, to, to);
    benchmark::DoNotOptimize(result->ScanLine(0));
  }
}

// Thousands of previews: the resident set stays as it was after the first hundred.
void ResampleMemory(benchmark::State& state) {
  const std::unique_ptr<vcl::TBitmap> large = bench::SlicePicture(512);
  const std::unique_ptr<vcl::TBitmap> small = bench::SlicePicture(64);
  long after100 = 0;
  long passes = 0;
  for (auto _ : state) {
    std::unique_ptr<vcl::TBitmap> result = quillon::ResampleBitmap(passes % 2 ? small.get() : large.get(), 256, 256);
    benchmark::DoNotOptimize(result->ScanLine(0));
    if (++passes == 100) after100 = bench::ResidentKiB();
  }
  const long end = bench::ResidentKiB();
  state.counters["rss_kib_after_100"] = static_cast<double>(after100);
  state.counters["rss_kib_at_end"] = static_cast<double>(end);
  state.counters["growth_kib"] = static_cast<double>(end - after100);
}

}  // namespace

BENCHMARK(Box)->Name("Resample/box")->Args({512, 256})->Args({64, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(BitmapUtils)->Name("Resample/bitmaputils")->Args({512, 256})->Args({64, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OnPath, sse2, quillon::detail::TResamplePath::Sse2)
    ->Name("Resample/sse2")->Args({512, 256})->Args({64, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OnPath, avx2, quillon::detail::TResamplePath::Avx2)
    ->Name("Resample/avx2")->Args({512, 256})->Args({64, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(Reference)->Name("Resample/reference")->Args({512, 256})->Args({64, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(ResampleMemory)->Iterations(3000)->Unit(benchmark::kMillisecond);
