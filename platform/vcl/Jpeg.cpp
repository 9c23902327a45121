// TJPEGImage over libjpeg. The libjpeg calls live in two C-style functions,
// one per direction, that arm setjmp with no C++ object in scope, free
// everything at one exit and hand libjpeg's message back; the class turns
// that message into an exception.
#include "platform/vcl/Jpeg.h"

#include "platform/vcl/PixelStore.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/rtl/SysUtils.h"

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

// The output buffer: first the caller's, then, should the data outgrow it, a
// growing buffer of malloc'd memory that the job always knows.
struct TMemoryDestination {
  jpeg_destination_mgr Manager;
  unsigned char** Buffer;
  int* Owned;               // whether *Buffer is malloc'd (else the caller's)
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
  unsigned char* bigger;
  if (*dest->Owned) {
    bigger = static_cast<unsigned char*>(std::realloc(*dest->Buffer, grown));
    if (!bigger) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
  } else {
    bigger = static_cast<unsigned char*>(std::malloc(grown));
    if (!bigger) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 10);
    std::memcpy(bigger, *dest->Buffer, dest->Capacity);
    *dest->Owned = 1;
  }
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
  // Width x Height pixels of PixelBytes bytes, top row first, the rows
  // following each other: blue, green, red (and an unused fourth byte), or
  // with one byte an index into Palette (blue, green, red).
  const BYTE* Pixels;
  int PixelBytes;
  const BYTE (*Palette)[3];
  BYTE* Row;  // Width x 3 bytes for a row in blue, green, red when PixelBytes is not 3
  int Width;
  int Height;
  int Quality;
  int Grayscale;
  int Progressive;
  unsigned char* First;  // the caller's buffer for the data, of FirstCapacity bytes (at least 1)
  unsigned long FirstCapacity;
  unsigned char* Out;    // the data: First, or malloc'd when OutOwned (the caller frees it on success)
  int OutOwned;
  unsigned long OutSize;
  char Message[JMSG_LENGTH_MAX];
};

// 0 on success; -1 with Message on failure (nothing left allocated).
int RunCompress(TCompressJob* job) {
  jpeg_compress_struct cinfo;
  TJpegError error;
  TMemoryDestination dest;
  job->Out = job->First;
  job->OutOwned = 0;
  job->OutSize = 0;
  cinfo.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = ErrorExit;
  error.Manager.output_message = OutputMessage;
  if (setjmp(error.Jump)) {
    SetMessage(job->Message, error.Message);
    jpeg_destroy_compress(&cinfo);
    if (job->OutOwned) std::free(job->Out);
    job->Out = nullptr;
    job->OutOwned = 0;
    job->OutSize = 0;
    return -1;
  }
  jpeg_create_compress(&cinfo);

  dest.Manager.init_destination = InitDestination;
  dest.Manager.empty_output_buffer = EmptyOutputBuffer;
  dest.Manager.term_destination = TermDestination;
  dest.Buffer = &job->Out;
  dest.Owned = &job->OutOwned;
  dest.Size = &job->OutSize;
  dest.Capacity = job->FirstCapacity;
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
  const std::size_t stride = static_cast<std::size_t>(job->Width) * job->PixelBytes;
  while (cinfo.next_scanline < cinfo.image_height) {
    const BYTE* in = job->Pixels + cinfo.next_scanline * stride;
    JSAMPROW row = const_cast<JSAMPROW>(in);
    if (job->PixelBytes == 1) {
      BYTE* out = job->Row;
      for (int x = 0; x < job->Width; ++x, out += 3) std::memcpy(out, job->Palette[in[x]], 3);
      row = job->Row;
    } else if (job->PixelBytes == 4) {
      for (int x = 0; x < job->Width; ++x) std::memcpy(job->Row + 3 * x, in + 4 * x, 3);
      row = job->Row;
    }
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
  // Gives room for Width x Height pixels of OutBytes bytes, the rows
  // following each other, or nullptr when there is none; it must not throw.
  unsigned char* (*Allocate)(void* context, int width, int height, int outBytes);
  void* Context;
  // From the header.
  int ImageWidth;
  int ImageHeight;
  int Components;
  // The decoded picture, written into the room that Allocate gave: Width x
  // Height pixels of OutBytes bytes (blue, green, red, or a palette index),
  // top row first.
  int Width;
  int Height;
  int OutBytes;
  int Colors;
  BYTE Palette[256][3];  // red, green, blue
  char Message[JMSG_LENGTH_MAX];
};

// RunDecompress's answer for a picture beyond the limit (Width and Height
// hold its decoded size); -1 is libjpeg's error (Message).
constexpr int kTooLarge = 1;

int RunDecompress(TDecompressJob* job) {
  jpeg_decompress_struct cinfo;
  TJpegError error;
  cinfo.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = ErrorExit;
  error.Manager.output_message = OutputMessage;
  if (setjmp(error.Jump)) {
    SetMessage(job->Message, error.Message);
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  jpeg_create_decompress(&cinfo);
  // libjpeg's own whole-picture buffers refuse to grow past the limit.
  cinfo.mem->max_memory_to_use = static_cast<long>(TJPEGImage::MaxDecodedBytes);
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
  // The decoded size is known before anything is allocated for the picture.
  jpeg_calc_output_dimensions(&cinfo);
  job->Width = static_cast<int>(cinfo.output_width);
  job->Height = static_cast<int>(cinfo.output_height);
  job->OutBytes = cinfo.output_components;
  const std::uint64_t bytes = std::uint64_t{cinfo.output_width} * cinfo.output_height *
                              static_cast<std::uint64_t>(cinfo.output_components);
  if (bytes == 0 || bytes > TJPEGImage::MaxDecodedBytes) {
    jpeg_destroy_decompress(&cinfo);
    return kTooLarge;
  }
  jpeg_start_decompress(&cinfo);
  unsigned char* pixels = job->Allocate(job->Context, job->Width, job->Height, job->OutBytes);
  if (!pixels) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 13);
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[16];
    const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + (cinfo.output_scanline + i) * stride;
    jpeg_read_scanlines(&cinfo, rows, count);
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

unsigned char* TJPEGImage::AllocateDecoded(void* context, int width, int height, int outBytes) noexcept {
  try {
    return static_cast<TBitmap*>(context)->NewPixels(width, height, outBytes == 1 ? pf8bit : pf24bit, {});
  } catch (...) {
    return nullptr;
  }
}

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

void TJPEGImage::ClearData() {
  FData.clear();
  FDataWidth = FDataHeight = FDataComponents = 0;
  FCompressedFrom.reset();
}

bool TJPEGImage::DataIsCurrent() const {
  if (FData.empty()) return false;
  if (!FCompressedFrom) return true;  // loaded data is the picture itself
  const TCompression& c = *FCompressedFrom;
  return FBitmap && FBitmap->ContentId() == c.ContentId && c.Quality == FQuality && c.Grayscale == FGrayscale &&
         c.Progressive == FProgressiveEncoding;
}

void TJPEGImage::DecodingChanged() {
  // Only loaded data is decoded again; a bitmap that was taken (compressed or
  // not) is the picture itself and stays.
  if (!FData.empty() && !FCompressedFrom) FBitmap.reset();
}

void TJPEGImage::SetCompressionQuality(int quality) {
  FQuality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
}

void TJPEGImage::SetGrayscale(bool grayscale) {
  if (grayscale == FGrayscale) return;
  FGrayscale = grayscale;
  DecodingChanged();
  Changed();
}

void TJPEGImage::SetProgressiveEncoding(bool progressive) { FProgressiveEncoding = progressive; }

void TJPEGImage::SetProgressiveDisplay(bool progressive) { FProgressiveDisplay = progressive; }

void TJPEGImage::SetPerformance(TJPEGPerformance performance) {
  if (performance == FPerformance) return;
  FPerformance = performance;
  DecodingChanged();
  Changed();
}

void TJPEGImage::SetScale(TJPEGScale scale) {
  if (scale == FScale) return;
  FScale = scale;
  DecodingChanged();
  Changed();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat format) {
  if (format == FPixelFormat) return;
  FPixelFormat = format;
  DecodingChanged();
  Changed();
}

void TJPEGImage::Compress() {
  DIBNeeded();
  if (!FBitmap || FBitmap->Empty()) {
    ClearData();
    return;
  }
  const TBitmap& picture = *FBitmap;
  // Palette pictures are expanded row by row as the compressor takes them.
  BYTE palette[256][3] = {};
  std::vector<BYTE> row;
  if (picture.BytesPerPixel() != 3) row.resize(static_cast<std::size_t>(picture.Width()) * 3);
  if (picture.BytesPerPixel() == 1) {
    const std::vector<win::RGBQUAD>& colours = picture.Palette();
    for (std::size_t i = 0; i < colours.size(); ++i) {
      palette[i][0] = colours[i].rgbBlue;
      palette[i][1] = colours[i].rgbGreen;
      palette[i][2] = colours[i].rgbRed;
    }
  }
  // Room for the data as large as the picture's pixels, from the cache of
  // pixel buffers: the same picture size recurs, and only the pages written
  // are touched. Only the data of a tiny picture, whose headers alone take
  // more, outgrows it.
  const std::size_t room = static_cast<std::size_t>(picture.Width()) * picture.Height() * 3;
  const std::shared_ptr<TPixelStore> first = TPixelStore::Create(room);
  TCompressJob job{};
  job.First = first->Bytes();
  job.FirstCapacity = static_cast<unsigned long>(room);
  job.Pixels = picture.Bits();
  job.PixelBytes = picture.BytesPerPixel();
  job.Palette = palette;
  job.Row = row.data();
  job.Width = picture.Width();
  job.Height = picture.Height();
  job.Quality = FQuality;
  job.Grayscale = FGrayscale ? 1 : 0;
  job.Progressive = FProgressiveEncoding ? 1 : 0;
  if (RunCompress(&job) != 0) throw EJPEG(job.Message);
  std::unique_ptr<unsigned char, TFreeDeleter> out(job.OutOwned ? job.Out : nullptr);
  FData.assign(reinterpret_cast<const char*>(job.Out), job.OutSize);
  FDataWidth = picture.Width();
  FDataHeight = picture.Height();
  FDataComponents = FGrayscale ? 1 : 3;
  FCompressedFrom = TCompression{picture.ContentId(), FQuality, FGrayscale, FProgressiveEncoding};
}

void TJPEGImage::JPEGNeeded() {
  if (!DataIsCurrent()) Compress();
}

void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  auto picture = std::make_unique<TBitmap>();
  auto job = std::make_unique<TDecompressJob>();
  job->Data = reinterpret_cast<const unsigned char*>(FData.data());
  job->Size = FData.size();
  job->ScaleDenom = ScaleDenominator(FScale);
  job->Grayscale = FGrayscale ? 1 : 0;
  job->Quantize = (FGrayscale || FPixelFormat == jf8Bit) ? 1 : 0;
  job->BestSpeed = FPerformance == jpBestSpeed ? 1 : 0;
  job->Allocate = AllocateDecoded;
  job->Context = picture.get();
  const int result = RunDecompress(job.get());
  if (result == kTooLarge)
    throw EInvalidGraphic(rtl::Format("JPEG image too large to decode: %d x %d pixels", job->Width, job->Height));
  if (result != 0) throw EJPEG(job->Message);
  if (job->Quantize) {
    picture->FPalette.resize(static_cast<std::size_t>(job->Colors));
    for (int i = 0; i < job->Colors; ++i) {
      picture->FPalette[static_cast<std::size_t>(i)] =
          win::RGBQUAD{job->Palette[i][2], job->Palette[i][1], job->Palette[i][0], 0};
    }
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
    ClearData();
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
    FCompressedFrom = j->FCompressedFrom;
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
    // The very picture that the data was compressed from, with the same
    // settings: the data stays and is written without compressing again.
    if (FCompressedFrom && DataIsCurrent() && b->ContentId() == FCompressedFrom->ContentId) {
      Changed();
      return;
    }
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(b);
    ClearData();
    FBitmap = std::move(copy);
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TJPEGImage::LoadFromStream(const std::string& data) { TakeData(data); }

void TJPEGImage::LoadFromFile(const std::string& fileName) { TakeData(ReadGraphicFile(fileName)); }

void TJPEGImage::SaveToFile(const std::string& fileName) {
  JPEGNeeded();
  WriteGraphicFile(fileName, FData);
}

void TJPEGImage::TakeData(std::string data) {
  if (data.empty()) {
    ClearData();
    FBitmap.reset();
    Changed();
    return;
  }
  auto job = std::make_unique<TDecompressJob>();
  job->Data = reinterpret_cast<const unsigned char*>(data.data());
  job->Size = data.size();
  job->HeaderOnly = 1;
  if (RunDecompress(job.get()) != 0) throw EJPEG(job->Message);
  ClearData();
  FData = std::move(data);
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
