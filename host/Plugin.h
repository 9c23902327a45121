#pragma once
// A plug-in library loaded as a host loads it: dlopen, then the three
// exported functions resolved as stdcall function pointers.
#include <string>

#include "hostapi/HostInterface.h"

namespace quillon::host {

class TPlugin {
 public:
  TPlugin() = default;
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  // Loads the library and resolves the three functions; false (with Error())
  // when the library cannot be loaded or a function is missing.
  bool Load(const std::string& path);
  void Unload();
  bool Loaded() const { return FHandle != nullptr; }
  const std::string& Error() const { return FError; }

  TGetVersionNo GetVersionNo = nullptr;
  TExportProccess ExportProccess = nullptr;
  TExportToJpegFile ExportToJpegFile = nullptr;

  // The version text that GetVersionNo copies (7 characters, no zero of its own).
  std::string VersionText() const;

 private:
  void* FHandle = nullptr;
  std::string FError;
};

}  // namespace quillon::host
