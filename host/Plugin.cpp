/*
 * Loads one plug-in library at a time and keeps its handle and function pointers in step: after
 * Load they are all set or all null.
 */
#include "host/Plugin.h"

#include <dlfcn.h>

#include <cstring>

namespace quillon::host {

TPlugin::~TPlugin() { Unload(); }

bool TPlugin::Load(const std::string& path) {
  Unload();
  FError.clear();
  // RTLD_NOW makes unresolved functions fail here instead of at a later call.
  FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (FHandle == nullptr) {
    const char* reason = dlerror();
    FError = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
    return false;
  }
  auto resolve = [&](const char* name) -> void* {
    void* symbol = dlsym(FHandle, name);
    // Keeps the first missing name only; a non-empty FError is also what marks the load as failed
    // below.
    if (symbol == nullptr && FError.empty()) FError = std::string("missing function ") + name + " in " + path;
    return symbol;
  };
  GetVersionNo = reinterpret_cast<TGetVersionNo>(resolve("GetVersionNo"));
  ExportProccess = reinterpret_cast<TExportProccess>(resolve("ExportProccess"));
  ExportToJpegFile = reinterpret_cast<TExportToJpegFile>(resolve("ExportToJpegFile"));
  if (!FError.empty()) {
    Unload();
    return false;
  }
  return true;
}

void TPlugin::Unload() {
  // The pointers lead into the library, so none may outlive dlclose. FError stays, since Load
  // calls this before its caller reads the reason.
  GetVersionNo = nullptr;
  ExportProccess = nullptr;
  ExportToJpegFile = nullptr;
  if (FHandle != nullptr) dlclose(FHandle);
  FHandle = nullptr;
}

std::string TPlugin::VersionText() const {
  if (GetVersionNo == nullptr) return {};
  char buffer[16];
  std::memset(buffer, 0, sizeof buffer);
  GetVersionNo(buffer);
  // Stops at 7 characters, so no terminator is needed.
  return std::string(buffer, strnlen(buffer, 7));
}

}  // namespace quillon::host
