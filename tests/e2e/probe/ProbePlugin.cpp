// A stand-in plug-in for proving the end-to-end harness without the real one:
// it exports the three functions with the same signatures and, in
// ExportProccess, runs one DICOM export of the selection through the host's
// window messages, the way a plug-in talks to its host, and reports a failure
// in a message box. It links the shared
// platform library, so its SendMessageA reaches the window that the host made.
#include <cstring>
#include <vector>

#include "hostapi/HostInterface.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Window.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace quillon;

namespace {

win::LRESULT Send(win::HWND wnd, win::UINT msg, win::WPARAM wParam, const void* request) {
  return win::SendMessageA(wnd, msg, wParam, reinterpret_cast<win::LPARAM>(request));
}

std::vector<std::int32_t> IndexList(const std::vector<std::int32_t>& indices) {
  std::vector<std::int32_t> block(indices.size() + 1, 0);
  block[0] = static_cast<std::int32_t>(indices.size());
  std::copy(indices.begin(), indices.end(), block.begin() + 1);
  return block;
}

bool RunDicomExport(win::HWND wnd, THostList* images, THostContext* context, TSelectionList* selection) {
  std::vector<std::int32_t> sources, created;
  for (std::int32_t i = 0; i < selection->Count; ++i) {
    const std::int32_t index = selection->Indices[i];
    if (index < 0) continue;
    TImageRecord* r = images->Image(index);
    if (r == nullptr || r->Exportable == 0) continue;
    if (r->Status < 7 && Send(wnd, WM_EXP_CHECK_IMAGE, 1, reinterpret_cast<const void*>(index)) != 0) continue;
    sources.push_back(index);
  }
  for (std::int32_t source : sources) {
    TNewImageRequest req{};
    req.MatrixSize = images->Image(source)->MainHeader.MatrixSize1;
    req.Field04 = 24;
    req.IsDicom = 1;
    req.Field0b = 1;
    const win::LRESULT index = Send(wnd, WM_EXP_NEW_IMAGE, 0, &req);
    if (index < 1) return false;
    created.push_back(static_cast<std::int32_t>(index));
  }
  auto list = IndexList(created);
  if (Send(wnd, WM_EXP_IMAGE_LIST, 2, list.data()) < static_cast<win::LRESULT>(created.size())) return false;
  for (std::size_t k = 0; k < created.size(); ++k) {
    TImageRecord* dst = images->Image(created[k]);
    TImageRecord* src = images->Image(sources[k]);
    dst->WorkHeader = src->MainHeader;
    TRenderRequest req{};
    req.SourceIndex = sources[k];
    req.RenderOption = context->RenderOption;
    std::memcpy(req.RenderSettings, context->RenderSettings, sizeof req.RenderSettings);
    req.Field1f = req.Field20 = 1;
    req.BackColor = RENDER_DICOM_BACK_COLOR;
    req.RawBuffer = dst->Pixels;
    req.RenderSettings[1] = req.RenderSettings[2] = 0;
    req.Canvas = dst->Bitmap->Canvas();
    if (Send(wnd, WM_EXP_RENDER_IMAGE, 0, &req) < 0) return false;
  }
  return Send(wnd, WM_EXP_SAVE_IMAGES, 0, list.data()) >= static_cast<win::LRESULT>(created.size());
}

}  // namespace

PROBE_EXPORT void WINAPI GetVersionNo(char* buffer) {
  if (buffer != nullptr) std::memcpy(buffer, "0.0.0.9", 7);
}

PROBE_EXPORT bool WINAPI ExportProccess(win::HWND wnd, THostList* images, THostContext* context, void*, void*,
                                        TSelectionList* selection, void*, const char*, void*, void*,
                                        THostContext*, TSelectionList*) {
  bool done = false;
  try {
    done = RunDicomExport(wnd, images, context, selection);
  } catch (...) {
  }
  if (!done) win::MessageBoxA(wnd, "probe: export failed", "Probe", win::MB_OK | win::MB_ICONERROR);
  return done;
}

// Fills the image canvas with the overlay canvas's top-left colour; true when both exist.
PROBE_EXPORT bool WINAPI ExportToJpegFile(vcl::TCanvas* image, vcl::TCanvas* overlay, int width, int height, int,
                                          int) {
  if (image == nullptr || overlay == nullptr || width < 1 || height < 1) return false;
  image->Brush()->SetColor(overlay->Pixels(0, 0));
  image->FillRect(vcl::TRect{0, 0, width, height});
  return true;
}
