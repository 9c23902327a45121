#pragma once
// The reference host's machine: drives mapped to folders below one Linux
// folder, the code page, the temporary folder, the registry and the host's
// working folder with its "..\Datas\ComDatas" and "..\Datas\TempImages".
#include <string>

#include "platform/win/Config.h"

namespace quillon::host {

// The Windows side of the host's machine.
constexpr const char* HOST_WORKING_FOLDER = "C:\\Host\\Bin";
constexpr const char* HOST_COMDATAS_FOLDER = "C:\\Host\\Datas\\ComDatas";
constexpr const char* HOST_TEMPIMAGES_FOLDER = "C:\\Host\\Datas\\TempImages";
constexpr const char* HOST_TEMP_FOLDER = "C:\\Temp";
constexpr const char* HOST_DATA_ROOT = "D:\\Data";
constexpr const char* HOST_JPEG_FOLDER = "E:\\Jpeg";

struct THostMachine {
  std::string LinuxRoot;    // the folder below which every drive lives
  win::UINT CodePage = 932;
  bool ImageDataArea = true;  // write the maker's key with "ImageDataArea" = HOST_DATA_ROOT
};

// The configuration of the machine: C: (fixed) <root>/c, D: (fixed) <root>/d,
// E: (removable) <root>/e; temp C:\Temp, working folder C:\Host\Bin.
win::TPlatformConfig HostPlatformConfig(const THostMachine& machine);
// Makes the Linux folders of the machine (drives, working, data, temporary
// and JPEG folders) and configures the platform with HostPlatformConfig.
// Throws std::runtime_error when a folder cannot be made.
void SetUpHostMachine(const THostMachine& machine);

}  // namespace quillon::host
