// The form reader: any text is read into components, or refused with a
// read error; nothing else may come out of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/FormReader.h"
#include "platform/win/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool configured = [] {
    win::ConfigurePlatform(win::TPlatformConfig{});
    return true;
  }();
  (void)configured;
  try {
    vcl::CheckFormDescription("TFUZZFORM", std::string(reinterpret_cast<const char*>(data), size));
  } catch (const vcl::EReadError&) {
  }
  return 0;
}
