#pragma once
// A fresh drive C: for a test, mapped to a temporary Linux folder, with the
// host's layout: the working folder C:\Host\Bin and the data folders
// C:\Host\Datas\ComDatas and C:\Host\Datas\TempImages beside it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/Config.h"

namespace quillon::test {

class ConfigFolder {
 public:
  ConfigFolder() {
    char tmpl[] = "/tmp/quillon-export-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) throw std::runtime_error("mkdtemp failed");
    FRoot = made;
    for (const char* d : {"Host/Bin", "Host/Datas/ComDatas", "Host/Datas/TempImages", "Temp"})
      std::filesystem::create_directories(FRoot / d);
    win::TPlatformConfig config;
    config.CodePage = 932;
    win::TDriveEntry c;
    c.Letter = 'C';
    c.LinuxRoot = FRoot.string();
    config.Drives.push_back(c);
    config.TempFolder = "C:\\Temp\\";
    config.WorkingFolder = "C:\\Host\\Bin";
    win::ConfigurePlatform(config);
  }
  ~ConfigFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  // A path below the drive root, given with '/' separators.
  std::filesystem::path Linux(const std::string& rel) const { return FRoot / rel; }
  std::filesystem::path IniPath() const { return Linux("Host/Datas/ComDatas/Quillon.ini"); }

  void Write(const std::filesystem::path& p, const std::string& text) const {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Read(const std::filesystem::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteIni(const std::string& text) const { Write(IniPath(), text); }
  std::string ReadIni() const { return Read(IniPath()); }

 private:
  std::filesystem::path FRoot;
};

}  // namespace quillon::test
