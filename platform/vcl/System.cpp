/*
 * Supplies the default Assign, which copies nothing and raises EConvertError naming both classes,
 * "nil" for a null source.
 */
#include "platform/vcl/System.h"

#include "platform/rtl/SysUtils.h"

namespace vcl {

void TPersistent::Assign(const TPersistent* source) {
  const std::string from = source ? source->ClassName() : std::string("nil");
  throw rtl::EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

}  // namespace vcl
