#pragma once
// One configuration entry point for hosts and tests, and the text formats of
// the drive table and the registry so a host program needs no code for them.
#include <string>
#include <vector>

#include "platform/win/Drives.h"

namespace win {

struct TPlatformConfig {
  UINT CodePage = 932;
  std::vector<TDriveEntry> Drives;
  // Windows paths in the code page of CodePage (empty: "C:\Temp\" and "C:\").
  std::string TempFolder;      // Windows path, e.g. "C:\Temp\" (a trailing '\' is added)
  std::string WorkingFolder;   // Windows path, e.g. "C:\Host\Bin"
  std::string RegistryText;    // registry text format
};

// Resets every piece of platform state (drives, per-drive current folders,
// registry, error mode, last error, critical-error record, memory failure
// hooks, beep count), then applies the configuration.
void ConfigurePlatform(const TPlatformConfig& config);

// Text formats (UTF-8 files; '#' starts a comment line):
//   drive table:  one line per drive
//     C: fixed /srv/c [total=1000000] [free=500000] [label=System] [nomedium] [readonly]
//     (types: removable, fixed, remote, cdrom, ramdisk)
//   registry:     "[HKLM\SOFTWARE\VOK\JQ]" section lines, then "Name=value" (string),
//                 "Name=dword:12" (DWORD: decimal, or hexadecimal as "0x0C" or "$0C");
//                 "@" names the key's default value; a line "!denyfullaccess" marks the key.
//   config file:  "codepage=932", "temp=C:\Temp", "cwd=C:\Host\Bin", "drive=<drive line>",
//                 and a "[registry]" line after which the rest is registry text.
std::vector<TDriveEntry> ParseDriveTable(const std::string& text);  // throws std::runtime_error with line
void LoadRegistryText(const std::string& text);                      // throws std::runtime_error with line
TPlatformConfig ParseConfigText(const std::string& text);           // throws std::runtime_error with line

}  // namespace win
