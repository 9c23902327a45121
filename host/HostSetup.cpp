/*
 * Turns the description of a host machine into real Linux folders and a platform configuration.
 * HostDrives merges the standard and extra drives, and both other steps build on its list, so
 * folders and drive entries agree on the letters. SetUpHostMachine makes the folders first and
 * configures the platform last.
 */
#include "host/HostSetup.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quillon::host {
namespace {

std::string DriveFolder(char letter) {
  return std::string(1, static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter));
}

char Capital(char letter) { return static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter); }

}  // namespace

std::vector<THostDrive> HostDrives(const THostMachine& machine) {
  std::vector<THostDrive> drives(3);
  drives[0].Letter = 'C';
  drives[0].Label = "System";
  drives[1].Letter = 'D';
  drives[1].Label = "Data";
  drives[2].Letter = 'E';
  drives[2].Type = win::DRIVE_REMOVABLE;
  drives[2].Label = "Removable";
  for (THostDrive extra : machine.Drives) {
    // Letters are compared as capitals, so an extra 'e' replaces the standard 'E'.
    extra.Letter = Capital(extra.Letter);
    auto same =
        std::find_if(drives.begin(), drives.end(), [&](const THostDrive& d) { return d.Letter == extra.Letter; });
    // The whole entry is replaced, with nothing kept from the earlier one; of two extras with the
    // same letter the later wins.
    if (same != drives.end())
      *same = extra;
    else
      drives.push_back(extra);
  }
  std::sort(drives.begin(), drives.end(), [](const THostDrive& a, const THostDrive& b) { return a.Letter < b.Letter; });
  return drives;
}

win::TPlatformConfig HostPlatformConfig(const THostMachine& machine) {
  win::TPlatformConfig config;
  config.CodePage = machine.CodePage;
  const std::filesystem::path root(machine.LinuxRoot);
  for (const THostDrive& d : HostDrives(machine)) {
    win::TDriveEntry entry;
    entry.Letter = d.Letter;
    // With the root "/srv/m", drive E lies in "/srv/m/e".
    entry.LinuxRoot = (root / DriveFolder(d.Letter)).string();
    entry.Type = d.Type;
    entry.MediumPresent = d.MediumPresent;
    entry.TotalBytes = d.TotalBytes;
    entry.FreeBytes = d.FreeBytes;
    entry.VolumeLabel = d.Label;
    config.Drives.push_back(entry);
  }
  config.TempFolder = HOST_TEMP_FOLDER;
  config.WorkingFolder = HOST_WORKING_FOLDER;
  if (machine.ImageDataArea)
    config.RegistryText = "[HKLM\\SOFTWARE\\VOK\\JQ]\nImageDataArea=" + *machine.ImageDataArea + "\n";
  return config;
}

void SetUpHostMachine(const THostMachine& machine) {
  const std::filesystem::path root(machine.LinuxRoot);
  // These paths mirror the HOST_ folder constants in the header and must change together with
  // them.
  std::vector<std::string> folders = {
      "c/Host/Bin", "c/Host/Datas/ComDatas", "c/Host/Datas/TempImages", "c/Temp", "d/Data", "e/Jpeg"};
  for (const THostDrive& d : HostDrives(machine)) folders.push_back(DriveFolder(d.Letter));
  for (const std::string& folder : folders) {
    std::error_code ec;
    // A folder that exists already is no error, so the setup can run again on the same root.
    std::filesystem::create_directories(root / folder, ec);
    if (ec) throw std::runtime_error("cannot make " + (root / folder).string() + ": " + ec.message());
  }
  win::ConfigurePlatform(HostPlatformConfig(machine));
}

}  // namespace quillon::host
