#include "host/HostSetup.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quillon::host {

win::TPlatformConfig HostPlatformConfig(const THostMachine& machine) {
  win::TPlatformConfig config;
  config.CodePage = machine.CodePage;
  const std::filesystem::path root(machine.LinuxRoot);
  win::TDriveEntry c;
  c.Letter = 'C';
  c.LinuxRoot = (root / "c").string();
  c.Type = win::DRIVE_FIXED;
  c.VolumeLabel = "System";
  win::TDriveEntry d = c;
  d.Letter = 'D';
  d.LinuxRoot = (root / "d").string();
  d.VolumeLabel = "Data";
  win::TDriveEntry e = c;
  e.Letter = 'E';
  e.LinuxRoot = (root / "e").string();
  e.Type = win::DRIVE_REMOVABLE;
  e.VolumeLabel = "Removable";
  config.Drives = {c, d, e};
  config.TempFolder = HOST_TEMP_FOLDER;
  config.WorkingFolder = HOST_WORKING_FOLDER;
  if (machine.ImageDataArea)
    config.RegistryText = std::string("[HKLM\\SOFTWARE\\VOK\\JQ]\nImageDataArea=") + HOST_DATA_ROOT + "\n";
  return config;
}

void SetUpHostMachine(const THostMachine& machine) {
  const std::filesystem::path root(machine.LinuxRoot);
  for (const char* folder : {"c/Host/Bin", "c/Host/Datas/ComDatas", "c/Host/Datas/TempImages", "c/Temp", "d/Data",
                             "e/Jpeg"}) {
    std::error_code ec;
    std::filesystem::create_directories(root / folder, ec);
    if (ec) throw std::runtime_error("cannot make " + (root / folder).string() + ": " + ec.message());
  }
  win::ConfigurePlatform(HostPlatformConfig(machine));
}

}  // namespace quillon::host
