#pragma once
// The class library's exception classes. All derive from rtl::Exception, so a
// handler that catches rtl::Exception (the application's default error display)
// sees every one of them with its message.
#include <string>

#include "platform/rtl/SysUtils.h"

namespace vcl {

using rtl::Exception;
using rtl::EConvertError;

// A list index out of range: "List index out of bounds (%d)".
class EListError : public Exception {
 public:
  using Exception::Exception;
  // The standard message for a bad index.
  static EListError IndexOutOfBounds(int index);
};

// Picture data that cannot be read, or a graphic that cannot do what was asked.
class EInvalidGraphic : public Exception { using Exception::Exception; };
class EInvalidGraphicOperation : public Exception { using Exception::Exception; };
// The system refused a resource (bitmap memory, a device context).
class EOutOfResources : public Exception { using Exception::Exception; };
class EInvalidOperation : public Exception { using Exception::Exception; };

// File streams: "Cannot create file \"%s\". <system text>" and
// "Cannot open file \"%s\". <system text>"; short reads and writes.
class EFCreateError : public Exception { using Exception::Exception; };
class EFOpenError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };
class EReadError : public Exception { using Exception::Exception; };

class EIniFileException : public Exception { using Exception::Exception; };
class ERegistryException : public Exception { using Exception::Exception; };
// libjpeg's errors, with libjpeg's own message text.
class EJPEG : public EInvalidGraphic { using EInvalidGraphic::EInvalidGraphic; };
class EComponentError : public Exception { using Exception::Exception; };

// Messages shared by the file-handling classes (ANSI code page).
std::string FileCreateErrorMessage(const std::string& fileName, unsigned long systemError);
std::string FileOpenErrorMessage(const std::string& fileName, unsigned long systemError);

}  // namespace vcl
