// The JPEG loader: any bytes load and decode, at every scale and pixel
// format, or are refused with the graphic error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool configured = [] {
    win::ConfigurePlatform(win::TPlatformConfig{});
    return true;
  }();
  (void)configured;
  if (size < 1) return 0;
  // The first byte chooses the decoding settings, the rest is the file.
  const unsigned options = data[0];
  vcl::TJPEGImage jpeg;
  jpeg.SetScale(static_cast<vcl::TJPEGScale>(options & 3));
  jpeg.SetPixelFormat((options & 4) != 0 ? vcl::jf8Bit : vcl::jf24Bit);
  jpeg.SetGrayscale((options & 8) != 0);
  jpeg.SetPerformance((options & 16) != 0 ? vcl::jpBestSpeed : vcl::jpBestQuality);
  try {
    jpeg.LoadFromStream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    vcl::TBitmap* bitmap = jpeg.Bitmap();
    if (bitmap->Width() != jpeg.Width() || bitmap->Height() != jpeg.Height()) __builtin_trap();
  } catch (const vcl::EInvalidGraphic&) {
  }
  return 0;
}
