// Unit Quillon: the three functions that the host calls, with C linkage and
// the stdcall convention (the called function removes its 32-bit arguments).
// They are the only symbols the library exports (hidden visibility and the
// version script Quillon.map). A Boolean result is one byte.
#include <cstring>

#include "export/FmExports.h"
#include "hostapi/HostInterface.h"
#include "jpegdialog/JPegChange.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinTypes.h"
#include "strings/UnMyConsts.h"

#define QUILLON_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Unloading: the dialogs that the calls released are freed now, while their
// code is still mapped, instead of at the application's next turn.
__attribute__((destructor)) void FinalizeQuillon() {
  if (vcl::TApplication* app = vcl::TApplication::Live()) {
    try {
      app->FreeReleasedForms();
    } catch (...) {
    }
  }
}

}  // namespace

// Copies the 7 characters of the version text, without a terminating zero.
QUILLON_EXPORT void WINAPI GetVersionNo(char* Buffer) {
  if (Buffer == nullptr) return;
  try {
    const std::string& version = quillon::LoadResString(quillon::SVersionNo);
    std::memcpy(Buffer, version.data(), 7);
  } catch (...) {
    // A code-page conversion cannot fail for this text; nothing leaves the call.
  }
}

// Arguments 4, 5, 7, 9 and 10 are not read.
QUILLON_EXPORT bool WINAPI ExportProccess(win::HWND HostWnd, quillon::THostList* Images, quillon::THostContext* Context,
                                          void* /*Arg4*/, void* /*Arg5*/, quillon::TSelectionList* Selection,
                                          void* /*Arg7*/, const char* TempPath, void* /*Arg9*/, void* /*Arg10*/,
                                          quillon::THostContext* FolderContext,
                                          quillon::TSelectionList* FolderSelection) {
  return quillon::ExportProccess(HostWnd, Images, Context, Selection, TempPath, FolderContext, FolderSelection);
}

// The sixth argument is not read.
QUILLON_EXPORT bool WINAPI ExportToJpegFile(vcl::TCanvas* ImageCanvas, vcl::TCanvas* OverlayCanvas, int Width,
                                            int Height, int Value, int /*Arg6*/) {
  return quillon::ExportToJpegFile(ImageCanvas, OverlayCanvas, Width, Height, Value);
}
