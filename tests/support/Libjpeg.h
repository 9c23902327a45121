#pragma once
// libjpeg itself as the reference that the plug-in's JPEG data is checked
// against (tests link libjpeg through the platform library).
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"

extern "C" {
#include <jpeglib.h>
}

namespace quillon::test {

// libjpeg's defaults with the quality on baseline tables, straight from the library.
inline std::string ReferenceCompress(const vcl::TBitmap& b, int quality, bool grey, bool progressive,
                                     J_COLOR_SPACE in = JCS_EXT_BGR, int components = 3) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(b.Width());
  cinfo.image_height = static_cast<JDIMENSION>(b.Height());
  cinfo.input_components = components;
  cinfo.in_color_space = in;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (grey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<win::BYTE> row(static_cast<std::size_t>(b.Width() * components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const win::BYTE* src = b.ScanLine(static_cast<int>(cinfo.next_scanline));
    for (int x = 0; x < b.Width() * components; ++x) row[static_cast<std::size_t>(x)] = src[x % (3 * b.Width())];
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string s(reinterpret_cast<char*>(out), size);
  std::free(out);
  return s;
}

// A decompressor on valid data, its header read (libjpeg's own error
// handling); destroyed with the object.
struct TReferenceDecoder {
  explicit TReferenceDecoder(const std::string& data) {
    Info.err = jpeg_std_error(&Error);
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&Info, TRUE);
  }
  ~TReferenceDecoder() { jpeg_destroy_decompress(&Info); }
  TReferenceDecoder(const TReferenceDecoder&) = delete;
  TReferenceDecoder& operator=(const TReferenceDecoder&) = delete;
  jpeg_decompress_struct Info;
  jpeg_error_mgr Error;
};

// The decoding options that TJPEGImage asks of libjpeg: 1/scaleDenom of the
// size, and for grey or 8-bit output the two-pass quantizer to 236 colours
// with Floyd-Steinberg dithering; full colour comes out as `colour`.
inline void SetReferenceDecodeOptions(jpeg_decompress_struct& cinfo, unsigned scaleDenom, bool quantize, bool grey,
                                      J_COLOR_SPACE colour) {
  cinfo.scale_num = 1;
  cinfo.scale_denom = scaleDenom;
  if (quantize) {
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 236;
    cinfo.two_pass_quantize = TRUE;
    cinfo.dither_mode = JDITHER_FS;
  } else {
    cinfo.out_color_space = colour;
  }
}

}  // namespace quillon::test
