// The JPEG settings pass of the export and the preview resampler.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "imaging/BitmapUtils.h"
#include "platform/vcl/Jpeg.h"

namespace {

// A picture with smooth areas, edges and fine detail, like a rendered slice.
std::unique_ptr<vcl::TBitmap> Picture(int size) {
  auto b = std::make_unique<vcl::TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(size, size);
  for (int y = 0; y < size; ++y) {
    win::BYTE* row = b->ScanLine(y);
    for (int x = 0; x < size; ++x) {
      const int dx = x - size / 2, dy = y - size / 2;
      const int r2 = dx * dx + dy * dy;
      // For size 512 the limit is 262144 / 6 = 43690, a disc of radius about 209. The centre pixel
      // (256, 256) gives 120 + 5120 % 40 = 120, while a corner, with r2 = 131072, gets the flat
      // 10.
      const win::BYTE grey = static_cast<win::BYTE>(r2 < size * size / 6 ? 120 + ((x * 7 + y * 13) % 40) : 10);
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
    }
  }
  b->Canvas()->Font()->SetColor(vcl::clYellow);
  // A clear brush leaves the grey pixels between the letters as they are, instead of filling a box
  // behind the text.
  b->Canvas()->Brush()->SetStyle(vcl::bsClear);
  b->Canvas()->TextOut(8, 8, "Patient 0001  Series 0002  Image 0003");
  return b;
}

// Compress, decode with the option, compress again, as each exported image is.
void JpegSettingsPass(benchmark::State& state, vcl::TJPEGScale scale, vcl::TJPEGPixelFormat format, bool grey) {
  auto source = Picture(512);
  std::string data;
  for (auto _ : state) {
    // Each iteration starts from a new copy, because the pass overwrites the bitmap with its
    // decoded picture.
    vcl::TBitmap bitmap;
    bitmap.Assign(source.get());
    vcl::TJPEGImage jpeg;
    jpeg.SetCompressionQuality(90);
    jpeg.SetScale(scale);
    jpeg.SetPixelFormat(format);
    jpeg.SetGrayscale(grey);
    jpeg.Assign(&bitmap);
    data.clear();
    jpeg.SaveToStream(data);
    jpeg.LoadFromStream(data);
    // The second compression works on the decoded size: with jsHalf, 512 x 512 has become 256 x
    // 256.
    bitmap.Assign(&jpeg);
    jpeg.Assign(&bitmap);
    data.clear();
    jpeg.SaveToStream(data);
    benchmark::DoNotOptimize(data.data());
  }
  // This is the size of the second compression in the last iteration, not a sum over iterations.
  state.counters["bytes"] = static_cast<double>(data.size());
}

void Resample(benchmark::State& state) {
  const int from = static_cast<int>(state.range(0));
  const int to = static_cast<int>(state.range(1));
  auto source = Picture(from);
  for (auto _ : state) {
    auto result = quillon::ResampleBitmap(source.get(), to, to);
    benchmark::DoNotOptimize(result->ScanLine(0));
  }
  // Items are output pixels, so rates stay comparable between different source sizes.
  state.SetItemsProcessed(state.iterations() * to * to);
}

}  // namespace

BENCHMARK_CAPTURE(JpegSettingsPass, full_24bit, vcl::jsFullSize, vcl::jf24Bit, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegSettingsPass, half_24bit, vcl::jsHalf, vcl::jf24Bit, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegSettingsPass, quarter_24bit, vcl::jsQuarter, vcl::jf24Bit, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegSettingsPass, eighth_24bit, vcl::jsEighth, vcl::jf24Bit, false)->Unit(benchmark::kMillisecond);
// The last two cases each change one setting of full_24bit, so the difference in time belongs to
// that setting.
BENCHMARK_CAPTURE(JpegSettingsPass, full_8bit, vcl::jsFullSize, vcl::jf8Bit, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JpegSettingsPass, full_grey, vcl::jsFullSize, vcl::jf24Bit, true)->Unit(benchmark::kMillisecond);
// The pairs are source and target side: halving, equal size and fourfold enlargement.
BENCHMARK(Resample)->Args({512, 256})->Args({256, 256})->Args({64, 256})->Unit(benchmark::kMillisecond);
