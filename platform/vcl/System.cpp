#include "platform/vcl/System.h"

#include "platform/win/SysUtils.h"

namespace vcl {

void TPersistent::Assign(const TPersistent* source) {
  const std::string from = source ? source->ClassName() : std::string("nil");
  throw win::EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

}  // namespace vcl
