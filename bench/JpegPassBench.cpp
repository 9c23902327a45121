// The JPEG settings pass of the export: compress the rendered picture, write
// the temporary file, read it back, decode it with the scale, pixel-format and
// grey settings, compress the decoded picture again and write it.
//
// SettingsPass/classlib does it as the export does, through TJPEGImage and
// TBitmap and the temporary file of the Windows stand-in. SettingsPass/direct
// is the anchor: the same libjpeg-turbo calls made directly by a program that
// keeps its buffers from pass to pass. Both write the same bytes (checked
// before timing). Compare the two in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchPictures.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/Config.h"
#include "tests/support/TempMachine.h"

extern "C" {
#include <jpeglib.h>
}

namespace {

constexpr int kSize = 512;
constexpr int kQuality = 100;  // the settings' default

struct TSettings {
  vcl::TJPEGScale Scale;
  vcl::TJPEGPixelFormat Format;
  bool Grey;
};

// A folder for the temporary file, mapped as drive C: for the stand-in, for
// the whole run.
const std::string& TempFolder() {
  // The platform's tables are made first, so that they outlive the machine,
  // whose end resets them.
  static const bool platform = (win::ConfigurePlatform(win::TPlatformConfig{}), true);
  static quillon::test::TTempMachine machine("bench");
  (void)platform;
  static const std::string folder = [] {
    machine.ConfigureDriveCOnRoot("C:\\", "C:\\");
    return machine.Root();
  }();
  return folder;
}

const vcl::TBitmap& Source() {
  static const std::unique_ptr<vcl::TBitmap> source = bench::SlicePicture(kSize);
  return *source;
}

// ---- The class library, as the export's settings pass uses it ----

const char* const kTempFile = "C:\\SizeVokJqExportTemp.Jpg";

void ClassLibraryPass(vcl::TBitmap& bitmap, vcl::TJPEGImage& jpeg, const TSettings& s) {
  jpeg.SetCompressionQuality(kQuality);
  jpeg.SetScale(s.Scale);
  jpeg.SetPixelFormat(s.Format);
  jpeg.SetGrayscale(s.Grey);
  jpeg.Assign(&bitmap);
  jpeg.SaveToFile(kTempFile);
  jpeg.LoadFromFile(kTempFile);
  bitmap.Assign(&jpeg);
  jpeg.Assign(&bitmap);
  jpeg.SaveToFile(kTempFile);
}

// One export image: a new bitmap holding the rendered picture and a new JPEG object.
void OneClassLibraryPass(const TSettings& s) {
  vcl::TBitmap bitmap;
  bitmap.Assign(&Source());
  vcl::TJPEGImage jpeg;
  ClassLibraryPass(bitmap, jpeg, s);
}

// ---- The anchor: libjpeg-turbo called directly ----

struct TDirect {
  std::vector<unsigned char> File;
  std::vector<unsigned char> Decoded;
  std::vector<unsigned char> Row;
  unsigned char Palette[256][3] = {};  // blue, green, red
  unsigned char* Out = nullptr;        // the compressed data, kept for the next pass
  unsigned long OutCapacity = 0;
  unsigned long OutSize = 0;
  ~TDirect() { std::free(Out); }
};

// Compresses w x h pixels of bpp bytes (blue, green, red, or an index into
// d.Palette) into d.Out.
void DirectCompress(TDirect& d, const unsigned char* pixels, int w, int h, int bpp, bool grey) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* buffer = d.Out;
  unsigned long size = d.OutCapacity;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kQuality, TRUE);
  if (grey) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
  jpeg_start_compress(&c, TRUE);
  d.Row.resize(static_cast<std::size_t>(w) * 3);
  while (c.next_scanline < c.image_height) {
    const unsigned char* in = pixels + static_cast<std::size_t>(c.next_scanline) * w * bpp;
    JSAMPROW row = const_cast<JSAMPROW>(in);
    if (bpp == 1) {
      for (int x = 0; x < w; ++x) {
        d.Row[3 * x] = d.Palette[in[x]][0];
        d.Row[3 * x + 1] = d.Palette[in[x]][1];
        d.Row[3 * x + 2] = d.Palette[in[x]][2];
      }
      row = d.Row.data();
    }
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  if (buffer != d.Out) {  // libjpeg needed a larger buffer: keep that one
    std::free(d.Out);
    d.Out = buffer;
    d.OutCapacity = size;
  }
  d.OutSize = size;
}

void WriteFile(const std::string& path, const unsigned char* data, unsigned long size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void ReadFile(const std::string& path, std::vector<unsigned char>& data) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::fseek(f, 0, SEEK_END);
  data.resize(static_cast<std::size_t>(std::ftell(f)));
  std::rewind(f);
  if (std::fread(data.data(), 1, data.size(), f) != data.size()) std::abort();
  std::fclose(f);
}

// Decodes d.File into d.Decoded; the pixel size, width and height come back.
int DirectDecompress(TDirect& d, const TSettings& s, int& w, int& h) {
  jpeg_decompress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, d.File.data(), d.File.size());
  jpeg_read_header(&c, TRUE);
  c.scale_num = 1;
  c.scale_denom = 1u << static_cast<unsigned>(s.Scale);
  const bool quantize = s.Grey || s.Format == vcl::jf8Bit;
  if (quantize) {
    c.out_color_space = s.Grey ? JCS_GRAYSCALE : JCS_RGB;
    c.quantize_colors = TRUE;
    c.desired_number_of_colors = 236;
    c.two_pass_quantize = TRUE;
    c.dither_mode = JDITHER_FS;
  } else {
    c.out_color_space = JCS_EXT_BGR;
  }
  jpeg_start_decompress(&c);
  w = static_cast<int>(c.output_width);
  h = static_cast<int>(c.output_height);
  const int bpp = c.output_components;
  d.Decoded.resize(static_cast<std::size_t>(w) * h * bpp);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = d.Decoded.data() + static_cast<std::size_t>(c.output_scanline) * w * bpp;
    jpeg_read_scanlines(&c, &row, 1);
  }
  if (quantize) {
    for (int i = 0; i < c.actual_number_of_colors; ++i) {
      const int r = c.colormap[0][i], g = c.out_color_components == 1 ? r : c.colormap[1][i],
                b = c.out_color_components == 1 ? r : c.colormap[2][i];
      d.Palette[i][0] = static_cast<unsigned char>(b);
      d.Palette[i][1] = static_cast<unsigned char>(g);
      d.Palette[i][2] = static_cast<unsigned char>(r);
    }
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return bpp;
}

void DirectPass(TDirect& d, const TSettings& s) {
  const std::string path = TempFolder() + "/direct.jpg";
  DirectCompress(d, Source().ScanLine(0), kSize, kSize, 3, s.Grey);
  WriteFile(path, d.Out, d.OutSize);
  ReadFile(path, d.File);
  int w = 0, h = 0;
  const int bpp = DirectDecompress(d, s, w, h);
  DirectCompress(d, d.Decoded.data(), w, h, bpp, s.Grey);
  WriteFile(path, d.Out, d.OutSize);
}

// Both ways write the same bytes.
bool SameBytes(const TSettings& s) {
  OneClassLibraryPass(s);
  TDirect d;
  DirectPass(d, s);
  std::vector<unsigned char> ours, theirs;
  ReadFile(TempFolder() + "/SizeVokJqExportTemp.Jpg", ours);
  ReadFile(TempFolder() + "/direct.jpg", theirs);
  return ours == theirs;
}

void SettingsPass(benchmark::State& state, bool direct, TSettings s) {
  TempFolder();
  if (!SameBytes(s)) {
    state.SkipWithError("the two passes wrote different bytes");
    return;
  }
  TDirect d;
  for (auto _ : state) {
    if (direct) {
      DirectPass(d, s);
    } else {
      OneClassLibraryPass(s);
    }
  }
}

// Thousands of passes through every setting: the resident set stays as it
// was after the first hundred.
void SettingsPassMemory(benchmark::State& state) {
  const TSettings settings[] = {{vcl::jsFullSize, vcl::jf24Bit, false}, {vcl::jsHalf, vcl::jf24Bit, false},
                                {vcl::jsQuarter, vcl::jf8Bit, false},   {vcl::jsEighth, vcl::jf24Bit, true},
                                {vcl::jsFullSize, vcl::jf8Bit, false},  {vcl::jsHalf, vcl::jf24Bit, true}};
  TempFolder();
  long after100 = 0;
  long passes = 0;
  for (auto _ : state) {
    OneClassLibraryPass(settings[passes % 6]);
    if (++passes == 100) after100 = bench::ResidentKiB();
  }
  const long end = bench::ResidentKiB();
  state.counters["rss_kib_after_100"] = static_cast<double>(after100);
  state.counters["rss_kib_at_end"] = static_cast<double>(end);
  state.counters["growth_kib"] = static_cast<double>(end - after100);
}

#define QUILLON_PASS(name, scale, format, grey)                                                             \
  BENCHMARK_CAPTURE(SettingsPass, direct/name, true, TSettings{scale, format, grey})->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(SettingsPass, classlib/name, false, TSettings{scale, format, grey})->Unit(benchmark::kMicrosecond)

QUILLON_PASS(full_24bit, vcl::jsFullSize, vcl::jf24Bit, false);
QUILLON_PASS(half_24bit, vcl::jsHalf, vcl::jf24Bit, false);
QUILLON_PASS(quarter_24bit, vcl::jsQuarter, vcl::jf24Bit, false);
QUILLON_PASS(eighth_24bit, vcl::jsEighth, vcl::jf24Bit, false);
QUILLON_PASS(full_8bit, vcl::jsFullSize, vcl::jf8Bit, false);
QUILLON_PASS(half_8bit, vcl::jsHalf, vcl::jf8Bit, false);
QUILLON_PASS(quarter_8bit, vcl::jsQuarter, vcl::jf8Bit, false);
QUILLON_PASS(eighth_8bit, vcl::jsEighth, vcl::jf8Bit, false);
QUILLON_PASS(full_grey, vcl::jsFullSize, vcl::jf24Bit, true);
QUILLON_PASS(half_grey, vcl::jsHalf, vcl::jf24Bit, true);
QUILLON_PASS(quarter_grey, vcl::jsQuarter, vcl::jf24Bit, true);
QUILLON_PASS(eighth_grey, vcl::jsEighth, vcl::jf24Bit, true);
BENCHMARK(SettingsPassMemory)->Iterations(3000)->Unit(benchmark::kMillisecond);

}  // namespace
