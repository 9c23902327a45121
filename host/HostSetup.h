#pragma once
// The reference host's machine: drives mapped to folders below one Linux
// folder, the code page, the temporary folder, the registry and the host's
// working folder with its "..\Datas\ComDatas" and "..\Datas\TempImages".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Config.h"

namespace quillon::host {

// The Windows side of the host's machine.
constexpr const char* HOST_WORKING_FOLDER = "C:\\Host\\Bin";
constexpr const char* HOST_COMDATAS_FOLDER = "C:\\Host\\Datas\\ComDatas";
constexpr const char* HOST_TEMPIMAGES_FOLDER = "C:\\Host\\Datas\\TempImages";
constexpr const char* HOST_TEMP_FOLDER = "C:\\Temp";
constexpr const char* HOST_DATA_ROOT = "D:\\Data";
constexpr const char* HOST_JPEG_FOLDER = "E:\\Jpeg";

// One drive of the machine, on the Linux folder <root>/<letter in lower case>.
struct THostDrive {
  char Letter = 'C';
  win::UINT Type = win::DRIVE_FIXED;  // removable, fixed, remote (a mapped network drive), CD-ROM
  bool MediumPresent = true;          // false: a drive without a medium (not ready)
  // The disk's size and its free bytes as the system reports them; unset:
  // the figures of the file system that holds the Linux folder.
  std::optional<std::uint64_t> TotalBytes;
  std::optional<std::uint64_t> FreeBytes;
  std::string Label;
};

struct THostMachine {
  std::string LinuxRoot;  // the folder below which every drive lives
  win::UINT CodePage = 932;
  // The maker's key "\SOFTWARE\VOK\JQ" with this "ImageDataArea" value;
  // nullopt: no such key.
  std::optional<std::string> ImageDataArea = std::string(HOST_DATA_ROOT);
  // Drives beside the standard C: (fixed), D: (fixed) and E: (removable);
  // an entry of the same letter replaces a standard one.
  std::vector<THostDrive> Drives;
};

// The drives of the machine in letter order: the standard ones, then the
// extra ones, each letter once.
std::vector<THostDrive> HostDrives(const THostMachine& machine);
// The configuration of the machine: its drives; temp C:\Temp, working folder
// C:\Host\Bin; the registry.
win::TPlatformConfig HostPlatformConfig(const THostMachine& machine);
// Makes the Linux folders of the machine (drives, working, data, temporary
// and JPEG folders) and configures the platform with HostPlatformConfig.
// Throws std::runtime_error when a folder cannot be made.
void SetUpHostMachine(const THostMachine& machine);

}  // namespace quillon::host
