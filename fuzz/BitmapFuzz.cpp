// The bitmap loader: any bytes load as a picture or are refused with the
// invalid-bitmap error; a picture loaded saves and loads again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool configured = [] {
    win::ConfigurePlatform(win::TPlatformConfig{});
    return true;
  }();
  (void)configured;
  vcl::TBitmap bitmap;
  try {
    bitmap.LoadFromStream(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const vcl::EInvalidGraphic&) {
    return 0;
  }
  std::string saved;
  bitmap.SaveToStream(saved);
  vcl::TBitmap again;
  again.LoadFromStream(saved);
  std::string resaved;
  again.SaveToStream(resaved);
  if (resaved != saved) __builtin_trap();
  return 0;
}
