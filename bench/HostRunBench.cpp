// The DICOM run: burning the annotations into a 512 x 512 image beside the
// anchor of reading the same bitmap once, and a whole run of many images
// through the reference host beside the anchor of the host doing the same
// work when asked directly.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/TempFolder.h"
#include "export/FmExports.h"
#include "host/HostSetup.h"
#include "host/HostWindow.h"
#include "host/Render.h"
#include "host/Study.h"
#include "platform/ui/Headless.h"
#include "platform/vcl/Graphics.h"

namespace {

using namespace quillon;

// A DICOM rendering of a 512 x 512 image: the background with the host's annotations.
std::unique_ptr<vcl::TBitmap> Rendering(const TImageRecord& image) {
  auto b = std::make_unique<vcl::TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(image.Columns, image.Rows);
  host::FillCanvas(*b->Canvas(), static_cast<vcl::TColor>(RENDER_DICOM_BACK_COLOR));
  host::DrawAnnotations(image, *b->Canvas());
  return b;
}

struct TSlice {
  host::THostStudy Study;
  TImageRecord* Image = nullptr;
  TSlice() {
    host::TSliceRecipe r;
    r.Columns = r.Rows = 512;
    Image = Study.Image(Study.AddImage(r));
  }
};

// The anchor: every scan line of the rendering read once.
void ReadRendering(benchmark::State& state) {
  TSlice slice;
  auto bitmap = Rendering(*slice.Image);
  for (auto _ : state) {
    unsigned sum = 0;
    for (int y = 0; y < bitmap->Height(); ++y) {
      const win::BYTE* line = bitmap->ScanLine(y);
      for (int i = 0; i < bitmap->RowBytes(); ++i) sum += line[i];
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BurnOverlay512(benchmark::State& state) {
  TSlice slice;
  auto bitmap = Rendering(*slice.Image);
  std::vector<std::int16_t> pixels(slice.Image->Pixels, slice.Image->Pixels + 512 * 512);
  for (auto _ : state) {
    BurnOverlay(pixels.data(), bitmap.get(), 512, 512);
    benchmark::DoNotOptimize(pixels.data());
  }
}

// A host machine in a fresh folder with a study of n slices of 512 x 512 in
// one group, and the host's window.
class THostRunMachine {
 public:
  explicit THostRunMachine(int n) {
    host::THostMachine machine;
    machine.LinuxRoot = FFolder.Root();
    host::SetUpHostMachine(machine);
    FStudy = std::make_unique<host::THostStudy>();
    host::TStudyOptions options;
    options.SlicesPerSeries = n;
    options.Columns = options.Rows = 512;
    options.Status = 7;
    host::BuildCtStudy(*FStudy, options);
    FWindow = std::make_unique<host::THostWindow>(*FStudy);
  }
  ~THostRunMachine() {
    if (Ui) Ui->Finish();
  }
  host::THostStudy& Study() { return *FStudy; }
  host::THostWindow& Window() { return *FWindow; }
  // The user of a run, when one is needed.
  std::unique_ptr<ui::THeadless> Ui;

 private:
  bench::TTempFolder FFolder;
  std::unique_ptr<host::THostStudy> FStudy;
  std::unique_ptr<host::THostWindow> FWindow;
};

// Each iteration on a fresh machine of state.range(0) images, made while
// the clock stands and prepared by Prepare; only Work is timed.
void OnFreshMachines(benchmark::State& state, const std::function<void(THostRunMachine&)>& Prepare,
                     const std::function<void(THostRunMachine&)>& Work) {
  for (auto _ : state) {
    state.PauseTiming();
    auto machine = std::make_unique<THostRunMachine>(static_cast<int>(state.range(0)));
    if (Prepare) Prepare(*machine);
    state.ResumeTiming();
    Work(*machine);
    state.PauseTiming();
    machine.reset();
    state.ResumeTiming();
  }
}

// The anchor: the host creates, registers, renders and saves the images when
// asked directly, without the plug-in's dialog and run.
void HostAlone(benchmark::State& state) {
  OnFreshMachines(state, nullptr, [n = static_cast<int>(state.range(0))](THostRunMachine& m) {
    std::vector<std::int32_t> list{n};
    for (int i = 0; i < n; ++i) {
      TNewImageRequest create{};
      create.MatrixSize = 512;
      list.push_back(static_cast<std::int32_t>(
          m.Window().HandleMessage(WM_EXP_NEW_IMAGE, NEW_IMAGE_CREATE, reinterpret_cast<win::LPARAM>(&create))));
    }
    m.Window().HandleMessage(WM_EXP_IMAGE_LIST, IMAGE_LIST_REGISTER, reinterpret_cast<win::LPARAM>(list.data()));
    for (int i = 0; i < n; ++i) {
      TImageRecord& target = *m.Study().Image(list[static_cast<std::size_t>(i) + 1]);
      TRenderRequest render{};
      render.SourceIndex = i;
      render.Canvas = target.Bitmap->Canvas();
      render.BackColor = RENDER_DICOM_BACK_COLOR;
      render.RawBuffer = target.Pixels;
      m.Window().HandleMessage(WM_EXP_RENDER_IMAGE, 0, reinterpret_cast<win::LPARAM>(&render));
    }
    m.Window().HandleMessage(WM_EXP_SAVE_IMAGES, SAVE_AS_DICOM, reinterpret_cast<win::LPARAM>(list.data()));
  });
}

// The whole export: the dialog, the run's 2n + 2 ticks and the host's work.
void DicomRun(benchmark::State& state) {
  OnFreshMachines(
      state,
      [](THostRunMachine& m) {
        m.Ui = std::make_unique<ui::THeadless>();
        m.Ui->Script("TDlgExportMain").Click("RadioBtnDicm").Click("OKBtn").WaitClosed();
      },
      [&state](THostRunMachine& m) {
        const bool done = ExportProccess(m.Window().Handle(), m.Study().Images(), m.Study().Context(),
                                         m.Study().Selection(), "C:\\Temp\\", m.Study().Context(),
                                         m.Study().Selection());
        if (!done || m.Window().SavedFiles().size() != static_cast<std::size_t>(state.range(0)))
          state.SkipWithError("the run failed");
      });
}

}  // namespace

BENCHMARK(ReadRendering)->Unit(benchmark::kMicrosecond);
BENCHMARK(BurnOverlay512)->Unit(benchmark::kMicrosecond);
BENCHMARK(HostAlone)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(DicomRun)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
