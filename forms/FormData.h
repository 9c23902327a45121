#pragma once
// The form descriptions embedded in the library at build time (UTF-8 text).
#include <cstddef>

namespace quillon::forms {

struct TFormData {
  const char* Name;  // resource name: "TDLGEXPORTMAIN", "TJPEGSETFORM"
  const char* Text;  // the description, zero-terminated
  std::size_t Size;  // bytes of Text without the zero
};

extern const TFormData kFormData[];
extern const unsigned kFormDataCount;

}  // namespace quillon::forms
