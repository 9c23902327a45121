// TJPEGImage over libjpeg. The libjpeg calls live in two C-style functions,
// one per direction, that arm setjmp with no C++ object in scope, free
// everything at one exit and hand libjpeg's message back; the class turns
// that message into an exception.
#include "platform/vcl/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace vcl {

namespace {

using win::BYTE;

// ---------------------------------------------------------------------------
// The C-style layer.

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->Message);
  std::longjmp(error->Jump, 1);
}

// Warnings (such as a premature end of data) are not shown; libjpeg goes on.
void OutputMessage(j_common_ptr) {}

void SetMessage(char* to, const char* text) {
  std::snprintf(to, JMSG_LENGTH_MAX, "%s", text);
}

// A growing output buffer of malloc'd memory that the job always knows.
struct TMemoryDestination {
  jpeg_destination_mgr Manager;
  unsigned char** Buffer;
  unsigned long* Size;      // bytes written, valid after term
  unsigned long Capacity;
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TMemoryDestination*>(cinfo->dest);
  dest->Manager.next_output_byte = *dest->Buffer;
  dest->Manager.free_in_buffer = dest->Capacity;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TMemoryDestination*>(cinfo->dest);
  const unsigned long grown = dest->Capacity * 2;
  auto* bigger = static_cast<unsigned char*>(std::realloc(*dest->Buffer, grown));
  if (!bigger) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  *dest->Buffer = bigger;
  dest->Manager.next_output_byte = bigger + dest->Capacity;
  dest->Manager.free_in_buffer = grown - dest->Capacity;
  dest->Capacity = grown;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TMemoryDestination*>(cinfo->dest);
  *dest->Size = dest->Capacity - static_cast<unsigned long>(dest->Manager.free_in_buffer);
}

struct TCompressJob {
  const BYTE* Pixels;  // Width x Height pixels of blue, green, red bytes, top row first
  int Width;
  int Height;
  int Quality;
  int Grayscale;
  int Progressive;
  unsigned char* Out;  // malloc'd; the caller frees it on success
  unsigned long OutSize;
  char Message[JMSG_LENGTH_MAX];
};

// 0 on success; -1 with Message on failure (nothing left allocated).
int RunCompress(TCompressJob* job) {
  jpeg_compress_struct cinfo;
  TJpegError error;
  TMemoryDestination dest;
  job->Out = nullptr;
  job->OutSize = 0;
  cinfo.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = ErrorExit;
  error.Manager.output_message = OutputMessage;
  if (setjmp(error.Jump)) {
    SetMessage(job->Message, error.Message);
    jpeg_destroy_compress(&cinfo);
    std::free(job->Out);
    job->Out = nullptr;
    job->OutSize = 0;
    return -1;
  }
  jpeg_create_compress(&cinfo);

  job->Out = static_cast<unsigned char*>(std::malloc(65536));
  if (!job->Out) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 11);
  dest.Manager.init_destination = InitDestination;
  dest.Manager.empty_output_buffer = EmptyOutputBuffer;
  dest.Manager.term_destination = TermDestination;
  dest.Buffer = &job->Out;
  dest.Size = &job->OutSize;
  dest.Capacity = 65536;
  cinfo.dest = &dest.Manager;

  cinfo.image_width = static_cast<JDIMENSION>(job->Width);
  cinfo.image_height = static_cast<JDIMENSION>(job->Height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, job->Quality, TRUE);
  if (job->Grayscale) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  if (job->Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(job->Width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(job->Pixels + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 0;
}

struct TDecompressJob {
  const unsigned char* Data;
  unsigned long Size;
  int HeaderOnly;
  int ScaleDenom;  // 1, 2, 4 or 8
  int Grayscale;
  int Quantize;    // to 236 colours, one palette index per pixel
  int BestSpeed;
  // From the header.
  int ImageWidth;
  int ImageHeight;
  int Components;
  // The decoded picture: Width x Height pixels of OutBytes bytes (blue,
  // green, red, or a palette index), top row first; malloc'd.
  int Width;
  int Height;
  int OutBytes;
  unsigned char* Pixels;
  int Colors;
  BYTE Palette[256][3];  // red, green, blue
  char Message[JMSG_LENGTH_MAX];
};

constexpr unsigned long long kMaxDecodedBytes = 1ULL << 30;

int RunDecompress(TDecompressJob* job) {
  jpeg_decompress_struct cinfo;
  TJpegError error;
  job->Pixels = nullptr;
  cinfo.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = ErrorExit;
  error.Manager.output_message = OutputMessage;
  if (setjmp(error.Jump)) {
    SetMessage(job->Message, error.Message);
    jpeg_destroy_decompress(&cinfo);
    std::free(job->Pixels);
    job->Pixels = nullptr;
    return -1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, job->Data, job->Size);
  jpeg_read_header(&cinfo, TRUE);
  job->ImageWidth = static_cast<int>(cinfo.image_width);
  job->ImageHeight = static_cast<int>(cinfo.image_height);
  job->Components = cinfo.num_components;
  if (job->HeaderOnly) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }

  cinfo.scale_num = 1;
  cinfo.scale_denom = static_cast<unsigned int>(job->ScaleDenom);
  if (job->BestSpeed) {
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
  }
  if (job->Quantize) {
    cinfo.out_color_space = job->Grayscale ? JCS_GRAYSCALE : JCS_RGB;
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 236;
    cinfo.two_pass_quantize = job->BestSpeed ? FALSE : TRUE;
    cinfo.dither_mode = job->BestSpeed ? JDITHER_ORDERED : JDITHER_FS;
  } else {
    cinfo.out_color_space = JCS_EXT_BGR;
  }
  jpeg_start_decompress(&cinfo);
  job->Width = static_cast<int>(cinfo.output_width);
  job->Height = static_cast<int>(cinfo.output_height);
  job->OutBytes = cinfo.output_components;
  const unsigned long long bytes = static_cast<unsigned long long>(cinfo.output_width) * cinfo.output_height *
                                   static_cast<unsigned long long>(cinfo.output_components);
  if (bytes == 0 || bytes > kMaxDecodedBytes) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 12);
  job->Pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes)));
  if (!job->Pixels) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 13);
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = job->Pixels + cinfo.output_scanline * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  job->Colors = 0;
  if (job->Quantize) {
    job->Colors = cinfo.actual_number_of_colors;
    for (int i = 0; i < job->Colors && i < 256; ++i) {
      if (cinfo.out_color_components == 1) {
        job->Palette[i][0] = job->Palette[i][1] = job->Palette[i][2] = cinfo.colormap[0][i];
      } else {
        job->Palette[i][0] = cinfo.colormap[0][i];
        job->Palette[i][1] = cinfo.colormap[1][i];
        job->Palette[i][2] = cinfo.colormap[2][i];
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

// ---------------------------------------------------------------------------

struct TFreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

int ScaleDenominator(TJPEGScale scale) { return 1 << static_cast<int>(scale); }

}  // namespace

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const {
  if (FBitmap) return FBitmap->Width();
  const int d = ScaleDenominator(FScale);
  return (FDataWidth + d - 1) / d;
}

int TJPEGImage::Height() const {
  if (FBitmap) return FBitmap->Height();
  const int d = ScaleDenominator(FScale);
  return (FDataHeight + d - 1) / d;
}

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

bool TJPEGImage::Empty() const { return FData.empty() && (!FBitmap || FBitmap->Empty()); }

void TJPEGImage::FreeBitmap() {
  // Without compressed data the bitmap is the picture itself and stays.
  if (!FData.empty()) FBitmap.reset();
}

void TJPEGImage::SetCompressionQuality(int quality) {
  FQuality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
}

void TJPEGImage::SetGrayscale(bool grayscale) {
  if (grayscale == FGrayscale) return;
  FGrayscale = grayscale;
  FreeBitmap();
  Changed();
}

void TJPEGImage::SetProgressiveEncoding(bool progressive) { FProgressiveEncoding = progressive; }

void TJPEGImage::SetProgressiveDisplay(bool progressive) { FProgressiveDisplay = progressive; }

void TJPEGImage::SetPerformance(TJPEGPerformance performance) {
  if (performance == FPerformance) return;
  FPerformance = performance;
  FreeBitmap();
  Changed();
}

void TJPEGImage::SetScale(TJPEGScale scale) {
  if (scale == FScale) return;
  FScale = scale;
  FreeBitmap();
  Changed();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat format) {
  if (format == FPixelFormat) return;
  FPixelFormat = format;
  FreeBitmap();
  Changed();
}

void TJPEGImage::Compress() {
  DIBNeeded();
  if (!FBitmap || FBitmap->Empty()) {
    FData.clear();
    FDataWidth = FDataHeight = FDataComponents = 0;
    return;
  }
  const TBitmap& picture = *FBitmap;
  std::vector<BYTE> converted;
  const BYTE* pixels = nullptr;
  if (picture.BytesPerPixel() == 3) {
    pixels = picture.ScanLine(0);  // rows are contiguous and unpadded
  } else {
    converted.resize(static_cast<std::size_t>(picture.Width()) * picture.Height() * 3);
    BYTE* out = converted.data();
    for (int y = 0; y < picture.Height(); ++y) {
      const BYTE* in = picture.ScanLine(y);
      for (int x = 0; x < picture.Width(); ++x, out += 3) {
        if (picture.BytesPerPixel() == 4) {
          std::memcpy(out, in + 4 * static_cast<std::size_t>(x), 3);
        } else {
          const TColor c = picture.PixelColor(x, y);
          out[0] = GetBValue(c);
          out[1] = GetGValue(c);
          out[2] = GetRValue(c);
        }
      }
    }
    pixels = converted.data();
  }
  TCompressJob job{};
  job.Pixels = pixels;
  job.Width = picture.Width();
  job.Height = picture.Height();
  job.Quality = FQuality;
  job.Grayscale = FGrayscale ? 1 : 0;
  job.Progressive = FProgressiveEncoding ? 1 : 0;
  if (RunCompress(&job) != 0) throw EJPEG(job.Message);
  std::unique_ptr<unsigned char, TFreeDeleter> out(job.Out);
  FData.assign(reinterpret_cast<const char*>(job.Out), job.OutSize);
  FDataWidth = picture.Width();
  FDataHeight = picture.Height();
  FDataComponents = FGrayscale ? 1 : 3;
}

void TJPEGImage::JPEGNeeded() {
  if (FData.empty()) Compress();
}

void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  auto job = std::make_unique<TDecompressJob>();
  job->Data = reinterpret_cast<const unsigned char*>(FData.data());
  job->Size = FData.size();
  job->ScaleDenom = ScaleDenominator(FScale);
  job->Grayscale = FGrayscale ? 1 : 0;
  job->Quantize = (FGrayscale || FPixelFormat == jf8Bit) ? 1 : 0;
  job->BestSpeed = FPerformance == jpBestSpeed ? 1 : 0;
  if (RunDecompress(job.get()) != 0) throw EJPEG(job->Message);
  std::unique_ptr<unsigned char, TFreeDeleter> pixels(job->Pixels);

  auto picture = std::make_unique<TBitmap>();
  if (job->Quantize) {
    picture->SetPixelFormat(pf8bit);
    std::vector<win::RGBQUAD> palette(static_cast<std::size_t>(job->Colors));
    for (int i = 0; i < job->Colors; ++i) {
      palette[static_cast<std::size_t>(i)] = win::RGBQUAD{job->Palette[i][2], job->Palette[i][1], job->Palette[i][0], 0};
    }
    picture->SetPalette(palette);
  } else {
    picture->SetPixelFormat(pf24bit);
  }
  picture->SetSize(job->Width, job->Height);
  const std::size_t stride = static_cast<std::size_t>(job->Width) * job->OutBytes;
  for (int y = 0; y < job->Height; ++y) {
    std::memcpy(picture->ScanLine(y), job->Pixels + static_cast<std::size_t>(y) * stride, stride);
  }
  FBitmap = std::move(picture);
}

TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TJPEGImage::Assign(const TPersistent* source) {
  if (source == this) return;
  if (!source) {
    FData.clear();
    FDataWidth = FDataHeight = FDataComponents = 0;
    FBitmap.reset();
    Changed();
    return;
  }
  if (auto* j = dynamic_cast<const TJPEGImage*>(source)) {
    std::unique_ptr<TBitmap> copy;
    if (j->FBitmap) {
      copy = std::make_unique<TBitmap>();
      copy->Assign(j->FBitmap.get());
    }
    FData = j->FData;
    FDataWidth = j->FDataWidth;
    FDataHeight = j->FDataHeight;
    FDataComponents = j->FDataComponents;
    FBitmap = std::move(copy);
    FQuality = j->FQuality;
    FGrayscale = j->FGrayscale;
    FProgressiveEncoding = j->FProgressiveEncoding;
    FProgressiveDisplay = j->FProgressiveDisplay;
    FPerformance = j->FPerformance;
    FScale = j->FScale;
    FPixelFormat = j->FPixelFormat;
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(b);
    FData.clear();
    FDataWidth = FDataHeight = FDataComponents = 0;
    FBitmap = std::move(copy);
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TJPEGImage::LoadFromStream(const std::string& data) {
  if (data.empty()) {
    FData.clear();
    FDataWidth = FDataHeight = FDataComponents = 0;
    FBitmap.reset();
    Changed();
    return;
  }
  auto job = std::make_unique<TDecompressJob>();
  job->Data = reinterpret_cast<const unsigned char*>(data.data());
  job->Size = data.size();
  job->HeaderOnly = 1;
  if (RunDecompress(job.get()) != 0) throw EJPEG(job->Message);
  FData = data;
  FDataWidth = job->ImageWidth;
  FDataHeight = job->ImageHeight;
  FDataComponents = job->Components;
  FBitmap.reset();
  Changed();
}

void TJPEGImage::SaveToStream(std::string& data) {
  JPEGNeeded();
  data += FData;
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) {
  DIBNeeded();
  if (FBitmap && !FBitmap->Empty()) FBitmap->Draw(canvas, rect);
}

}  // namespace vcl
