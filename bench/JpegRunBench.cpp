// The JPEG run through the reference host. Per image, the plug-in's work (the
// ticks' time less the host's rendering inside them) beside the anchor of the
// same settings pass and final write done directly with libjpeg-turbo; the
// share of the names in a run of many images into one folder; and the heap
// over a long run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/TempFolder.h"
#include "export/FileNaming.h"
#include "export/FmExports.h"
#include "host/HostSetup.h"
#include "host/HostWindow.h"
#include "host/Render.h"
#include "host/Study.h"
#include "platform/ui/Headless.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win/Window.h"

// Last: libjpeg's headers define TRUE and FALSE as macros.
extern "C" {
#include <jpeglib.h>
}

namespace {

using namespace quillon;
using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

// The processor time of this thread: the work of a step, whatever else the
// machine runs meanwhile (waiting for the processor or the disk does not count).
TClock::duration ThreadTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A host machine in a fresh folder with a study of n slices in one series,
// the destination E:\Jpeg and the given name-part kinds, and a window that
// times the host's part of every message.
class TJpegRunMachine {
 public:
  TJpegRunMachine(int n, int size, int kind) {
    host::THostMachine machine;
    machine.LinuxRoot = FFolder.Root();
    host::SetUpHostMachine(machine);
    {
      vcl::TIniFile ini("C:\\Host\\Datas\\ComDatas\\Quillon.ini");
      ini.WriteString("JpegInfo", "JpegDriveName", host::HOST_JPEG_FOLDER);
      ini.WriteInteger("JpegInfo", "JpegCompress", 75);
      for (const char* key : {"JpegFileName1", "JpegFileName2", "JpegFileName3"}) ini.WriteInteger("JpegInfo", key, kind);
    }
    FStudy = std::make_unique<host::THostStudy>();
    host::TStudyOptions options;
    options.SlicesPerSeries = n;
    options.Columns = options.Rows = size;
    options.Status = 7;
    host::BuildCtStudy(*FStudy, options);
    FHost = std::make_unique<host::THostWindow>(*FStudy);
    FHandle = win::CreateWindowHandle(&TJpegRunMachine::Proc, reinterpret_cast<win::LONG_PTR>(this));
  }
  ~TJpegRunMachine() { win::DestroyWindow(FHandle); }

  // Runs the export, calling Tick around every tick of the run with the
  // tick's handler; answers whether the run finished.
  bool Run(const std::function<void(TDlgExportMain&, const vcl::TNotifyEvent&)>& Tick) {
    ui::THeadless user;
    user.Script("TDlgExportMain")
        .Click("RadioBtnJpeg")
        .Click("OKBtn")
        .Do([Tick](vcl::TCustomForm& form) {
          auto& dialog = dynamic_cast<TDlgExportMain&>(form);
          vcl::TNotifyEvent tick = dialog.ProcTimer->OnTimer;
          dialog.ProcTimer->OnTimer = [&dialog, tick, Tick](vcl::TObject*) { Tick(dialog, tick); };
        }, "time the ticks")
        .WaitClosed();
    const bool done = ExportProccess(FHandle, FStudy->Images(), FStudy->Context(), FStudy->Selection(), "C:\\Temp\\",
                                     FStudy->Context(), FStudy->Selection());
    return user.Finish().empty() && done;
  }
  TClock::duration HostTime() const { return FHostTime; }
  host::THostStudy& Study() { return *FStudy; }
  host::THostWindow& Host() { return *FHost; }

 private:
  static win::LRESULT WINAPI Proc(win::HWND wnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    auto* self = reinterpret_cast<TJpegRunMachine*>(win::GetWindowUserData(wnd));
    const auto start = ThreadTime();
    const win::LRESULT r = self->FHost->HandleMessage(msg, wParam, lParam);
    self->FHostTime += ThreadTime() - start;
    return r;
  }

  bench::TTempFolder FFolder;
  std::unique_ptr<host::THostStudy> FStudy;
  std::unique_ptr<host::THostWindow> FHost;
  win::HWND FHandle = nullptr;
  TClock::duration FHostTime{};
};

// The plug-in's work per image in a run of 16 images of 512 x 512 at quality
// 75: the ticks' processor time less the host's rendering inside them.
void JpegRunPerImage(benchmark::State& state) {
  constexpr int kImages = 16;
  for (auto _ : state) {
    TJpegRunMachine machine(kImages, 512, npSliceNo);
    TClock::duration plugin{};
    const bool done = machine.Run([&](TDlgExportMain&, const vcl::TNotifyEvent& tick) {
      const auto host = machine.HostTime();
      const auto start = ThreadTime();
      tick(nullptr);
      plugin += (ThreadTime() - start) - (machine.HostTime() - host);
    });
    if (!done) state.SkipWithError("the run failed");
    state.SetIterationTime(Seconds(plugin) / kImages);
  }
}

// ---------------------------------------------------------------------------
// The anchor: the settings pass and the final write with libjpeg-turbo
// directly, on the host's rendering of the same slice: compress, write the
// temporary file, read it back and decode it, compress again and write the
// temporary file, compress again and write the exported file.

std::vector<unsigned char> Compress(const unsigned char* pixels, int width, int height, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr error;
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<std::size_t>(c.next_scanline) * width * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<unsigned char> data(out, out + size);
  std::free(out);
  return data;
}

std::vector<unsigned char> Decompress(const std::vector<unsigned char>& data) {
  jpeg_decompress_struct d;
  jpeg_error_mgr error;
  d.err = jpeg_std_error(&error);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&d);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(d.output_width) * d.output_height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = pixels.data() + static_cast<std::size_t>(d.output_scanline) * d.output_width * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return pixels;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<unsigned char> data;
  unsigned char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.insert(data.end(), buffer, buffer + n);
  std::fclose(f);
  return data;
}

void JpegPassDirect(benchmark::State& state) {
  bench::TTempFolder folder;
  host::THostStudy study;
  host::TSliceRecipe recipe;
  recipe.Columns = recipe.Rows = 512;
  const TImageRecord& image = *study.Image(study.AddImage(recipe));
  vcl::TBitmap rendering;
  rendering.SetPixelFormat(vcl::pf24bit);
  rendering.SetSize(512, 512);
  host::DrawGreyPicture(image, *rendering.Canvas());
  host::DrawAnnotations(image, *rendering.Canvas());
  const std::vector<unsigned char> picture(rendering.ScanLine(0), rendering.ScanLine(0) + 512 * 512 * 3);
  const std::string temp = folder.Root() + "/temp.jpg";
  const std::string out = folder.Root() + "/out.jpg";
  for (auto _ : state) {
    const auto start = ThreadTime();
    WriteFile(temp, Compress(picture.data(), 512, 512, 75));
    const std::vector<unsigned char> decoded = Decompress(ReadFile(temp));
    WriteFile(temp, Compress(decoded.data(), 512, 512, 75));
    WriteFile(out, Compress(decoded.data(), 512, 512, 75));
    state.SetIterationTime(Seconds(ThreadTime() - start));
  }
}

// ---------------------------------------------------------------------------
// A run of 2000 images into one folder under one name pattern (the numbers
// only, kinds 3 3 3: the case where every image's search starts at the same
// name): the time of the names against the run's ticks. Naming is measured by
// asking for the next name just before each tick, as the tick itself then does.
void JpegRunNaming(benchmark::State& state) {
  const int images = static_cast<int>(state.range(0));
  double naming = 0, ticks = 0, plainAtEnd = 0;
  for (auto _ : state) {
    TJpegRunMachine machine(images, 64, npNone);
    TClock::duration names{}, all{};
    const bool done = machine.Run([&](TDlgExportMain& dialog, const vcl::TNotifyEvent& tick) {
      std::string name;
      const auto start = TClock::now();
      dialog.MakeJpegFileName(machine.Study().Image(0), dialog.JpegInfo(), name);
      const auto named = TClock::now();
      tick(nullptr);
      names += named - start;
      all += TClock::now() - named;
    });
    if (!done) state.SkipWithError("the run failed");
    // The number-by-number search for the next name of the full folder.
    std::string name;
    const auto start = TClock::now();
    FindFreeFileName("E:\\Jpeg\\", "", ".Jpg", 1, name);
    plainAtEnd = Seconds(TClock::now() - start);
    naming = Seconds(names);
    ticks = Seconds(all);
    state.SetIterationTime(ticks);
  }
  state.counters["naming_percent_of_run"] = 100.0 * naming / ticks;
  state.counters["naming_ms_per_image"] = 1000.0 * naming / images;
  state.counters["plain_search_at_end_ms"] = 1000.0 * plainAtEnd;
}

// The heap in use after 100 images and after the last one of a long run,
// under the default pattern (a new name base for every image) and under the
// numbers only.
void JpegRunHeap(benchmark::State& state) {
  const int images = static_cast<int>(state.range(0));
  double growth = 0;
  for (auto _ : state) {
    TJpegRunMachine machine(images, 64, static_cast<int>(state.range(1)));
    int ticks = 0;
    std::size_t early = 0, late = 0;
    const auto start = TClock::now();
    const bool done = machine.Run([&](TDlgExportMain&, const vcl::TNotifyEvent& tick) {
      tick(nullptr);
      // The reference host keeps a copy of every request in its log: that is the host's memory.
      machine.Host().ClearLog();
      ++ticks;
      if (ticks == 100) early = mallinfo2().uordblks;
      if (ticks == images) late = mallinfo2().uordblks;
    });
    if (!done) state.SkipWithError("the run failed");
    state.SetIterationTime(Seconds(TClock::now() - start));
    growth = (static_cast<double>(late) - static_cast<double>(early)) / (images - 100);
  }
  state.counters["heap_bytes_per_image"] = growth;
}

}  // namespace

BENCHMARK(JpegPassDirect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(64);
BENCHMARK(JpegRunPerImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(JpegRunNaming)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(JpegRunHeap)->Args({2000, npSliceNo})->Args({2000, npNone})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
