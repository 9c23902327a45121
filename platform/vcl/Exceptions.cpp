/*
 * Builds the message texts for a bad list index and for files that cannot be created or opened;
 * the two file messages end in the system's own text for the error code.
 */
#include "platform/vcl/Exceptions.h"

#include "platform/win/Errors.h"

namespace vcl {

EListError EListError::IndexOutOfBounds(int index) {
  // The exception is returned, not thrown, so the throw stays at the call site.
  return EListError(rtl::Format("List index out of bounds (%d)", index));
}

std::string FileCreateErrorMessage(const std::string& fileName, unsigned long systemError) {
  return rtl::Format("Cannot create file \"%s\". %s", fileName,
                     win::SysErrorMessage(static_cast<win::DWORD>(systemError)));
}

std::string FileOpenErrorMessage(const std::string& fileName, unsigned long systemError) {
  return rtl::Format("Cannot open file \"%s\". %s", fileName,
                     win::SysErrorMessage(static_cast<win::DWORD>(systemError)));
}

}  // namespace vcl
