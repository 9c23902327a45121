/*
 * Copies the embedded form descriptions into the class library's resource table, skipping names
 * already there, so repeated calls add nothing.
 */
#include "forms/FormResources.h"

#include <string>

#include "forms/FormData.h"
#include "platform/vcl/Classes.h"

namespace quillon::forms {

void RegisterFormResources() {
  for (unsigned i = 0; i < kFormDataCount; ++i) {
    const TFormData& f = kFormData[i];
    if (!vcl::FindResource(f.Name)) vcl::RegisterResource(f.Name, std::string(f.Text, f.Size));
  }
}

}  // namespace quillon::forms
