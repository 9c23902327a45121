#pragma once
// A temporary machine for one test: a fresh folder under $TMPDIR (else /tmp)
// that holds the Linux folders of the test's drives. At the end the platform
// is reset to an empty configuration and the folder is removed with
// everything in it. The test configures the platform itself, with drives
// made by Drive().
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/win/Config.h"

namespace quillon::test {

class TTempMachine {
 public:
  // The folder is named quillon-<tag>-XXXXXX.
  explicit TTempMachine(const std::string& tag = "test") {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quillon-" + tag + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    FRoot = pattern;
  }
  ~TTempMachine() {
    win::ConfigurePlatform(win::TPlatformConfig{});
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  TTempMachine(const TTempMachine&) = delete;
  TTempMachine& operator=(const TTempMachine&) = delete;

  const std::string& Root() const { return FRoot; }
  // The Linux path of a path below the root, given with '/' separators.
  std::string Linux(const std::string& rel) const { return rel.empty() ? FRoot : FRoot + "/" + rel; }

  // A drive on the folder <root>/<folder>, which is made now.
  win::TDriveEntry Drive(char letter, const std::string& folder, win::UINT type = win::DRIVE_FIXED) const {
    MakeDir(folder);
    win::TDriveEntry drive;
    drive.Letter = letter;
    drive.LinuxRoot = Linux(folder);
    drive.Type = type;
    return drive;
  }

  // Configures the platform (code page 932) with one drive, C: on the root
  // folder, and the given temporary and working folders.
  void ConfigureDriveCOnRoot(const std::string& tempFolder, const std::string& workingFolder) const {
    win::TPlatformConfig config;
    config.CodePage = 932;
    config.Drives.push_back(Drive('C', ""));
    config.TempFolder = tempFolder;
    config.WorkingFolder = workingFolder;
    win::ConfigurePlatform(config);
  }

  void MakeDir(const std::string& rel) const { std::filesystem::create_directories(Linux(rel)); }
  // Writes a file, making its folders; an existing file is replaced.
  void Write(const std::string& rel, const std::string& data) const {
    std::filesystem::create_directories(std::filesystem::path(Linux(rel)).parent_path());
    std::ofstream(Linux(rel), std::ios::binary | std::ios::trunc) << data;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Linux(rel), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Whether anything is there, a dangling symbolic link included.
  bool Exists(const std::string& rel) const {
    struct stat st {};
    return lstat(Linux(rel).c_str(), &st) == 0;
  }

 private:
  std::string FRoot;
};

}  // namespace quillon::test
