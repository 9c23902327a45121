// The DICOM preview of a 512 x 512 slice beside its anchor, a bare loop that
// maps the same pixels through an 8192-entry table.
//   DicomPreview/pieces: the table, the burn-in, the grey device-independent
//     bitmap and the resampling to 256 x 256, on pixels and annotations that
//     the host made once (DicomPreview/grey: the same without the resampling,
//     whose own target belongs to the resampler);
//   DicomPreview/host: the whole preview routine, the reference host's
//     rendering included;
//   DicomPreview/anchor: the table lookups alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "export/FmExports.h"
#include "export/Previews.h"
#include "forms/FormResources.h"
#include "host/HostWindow.h"
#include "host/Render.h"
#include "host/Study.h"
#include "imaging/BitmapUtils.h"
#include "platform/vcl/Graphics.h"

namespace {

using namespace quillon;

constexpr int kSize = 512;
constexpr std::int32_t kLevel = 40, kWidth = 400;

struct TSlice {
  std::vector<std::int16_t> Pixels;
  std::unique_ptr<vcl::TBitmap> Annotations;  // the host's DICOM form: annotations on RGB(1,1,1)
};

TSlice MakeSlice(host::THostStudy& study) {
  host::TSliceRecipe recipe;
  recipe.Columns = recipe.Rows = kSize;
  recipe.WindowLevelC = kLevel;
  recipe.WindowWidthC = kWidth;
  const TImageRecord& image = *study.Image(study.AddImage(recipe));
  TSlice slice;
  slice.Pixels.assign(image.Pixels, image.Pixels + kSize * kSize);
  slice.Annotations = std::make_unique<vcl::TBitmap>();
  slice.Annotations->SetPixelFormat(vcl::pf24bit);
  slice.Annotations->SetSize(kSize, kSize);
  host::FillCanvas(*slice.Annotations->Canvas(), static_cast<vcl::TColor>(RENDER_DICOM_BACK_COLOR));
  host::DrawAnnotations(image, *slice.Annotations->Canvas());
  return slice;
}

void DicomPreviewPieces(benchmark::State& state, bool resample) {
  host::THostStudy study;
  const TSlice slice = MakeSlice(study);
  std::vector<std::int16_t> pixels(slice.Pixels.size());
  std::vector<std::uint8_t> grey(GreyRowBytes(kSize) * kSize);
  vcl::TBitmap target;
  target.SetPixelFormat(vcl::pf24bit);
  target.SetSize(256, 256);
  for (auto _ : state) {
    // The buffer as the host fills it, and the picture as it draws it.
    std::memcpy(pixels.data(), slice.Pixels.data(), pixels.size() * sizeof(std::int16_t));
    vcl::TBitmap picture;
    picture.Assign(slice.Annotations.get());
    BurnOverlay(pixels.data(), &picture, kSize, kSize);
    TWindowLut lut;
    WindowLut(kLevel, kWidth, lut);
    GreyPixels(pixels.data(), kSize, kSize, lut, grey.data());
    DrawGreyBits(picture, grey.data(), kSize, kSize);
    if (resample) {
      const auto resampled = ResampleBitmap(&picture, 256, 256);
      target.Canvas()->Draw(0, 0, resampled.get());
    }
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void DicomPreviewThroughHost(benchmark::State& state) {
  forms::RegisterFormResources();
  host::THostStudy study;
  host::TSliceRecipe recipe;
  recipe.Columns = recipe.Rows = kSize;
  study.AddImage(recipe);
  host::THostWindow window(study);
  std::unique_ptr<TDlgExportMain> dialog(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
  dialog->StoreHostObjects(window.Handle(), study.Images(), study.Context(), study.Selection(), nullptr);
  TPreviewSize size;
  size.xSize = size.ySize = 256;
  size.mode = 1;
  vcl::TBitmap target;
  target.SetPixelFormat(vcl::pf24bit);
  target.SetSize(256, 256);
  for (auto _ : state) {
    dialog->PreviewDicomLut(0, kSize, kSize, kLevel, kWidth, &target, size);
    window.ClearLog();
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void LutMapAnchor(benchmark::State& state) {
  host::THostStudy study;
  const TSlice slice = MakeSlice(study);
  TWindowLut lut;
  WindowLut(kLevel, kWidth, lut);
  std::vector<std::uint8_t> grey(slice.Pixels.size());
  for (auto _ : state) {
    const std::int16_t* in = slice.Pixels.data();
    std::uint8_t* out = grey.data();
    for (std::size_t i = 0; i < slice.Pixels.size(); ++i) out[i] = lut[static_cast<std::uint16_t>(in[i] + 4096) & 8191];
    benchmark::DoNotOptimize(grey.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

}  // namespace

BENCHMARK_CAPTURE(DicomPreviewPieces, pieces, true)->Name("DicomPreview/pieces")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DicomPreviewPieces, grey, false)->Name("DicomPreview/grey")->Unit(benchmark::kMicrosecond);
BENCHMARK(DicomPreviewThroughHost)->Name("DicomPreview/host")->Unit(benchmark::kMicrosecond);
BENCHMARK(LutMapAnchor)->Name("DicomPreview/anchor")->Unit(benchmark::kMicrosecond);
