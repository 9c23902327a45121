#pragma once
// A fresh temporary folder with drive folders under it, mapped as drives, and
// the platform reset before and after each test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/Windows.h"

namespace qwintest {

class TempDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qwin-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FBase = pattern;
    win::TPlatformConfig config;
    config.CodePage = CodePage();
    config.Drives.push_back(Drive('C', "c", win::DRIVE_FIXED));
    config.Drives.push_back(Drive('E', "e", win::DRIVE_REMOVABLE));
    AddDrives(config);
    win::ConfigurePlatform(config);
  }

  void TearDown() override {
    win::ConfigurePlatform(win::TPlatformConfig{});
    std::error_code ec;
    std::filesystem::remove_all(FBase, ec);
  }

  virtual win::UINT CodePage() const { return win::CP_SHIFT_JIS; }
  virtual void AddDrives(win::TPlatformConfig&) {}

  // A drive on a new folder <base>/<folder>.
  win::TDriveEntry Drive(char letter, const std::string& folder, win::UINT type) {
    std::filesystem::create_directories(Linux(folder));
    win::TDriveEntry d;
    d.Letter = letter;
    d.LinuxRoot = Linux(folder);
    d.Type = type;
    return d;
  }

  std::string Linux(const std::string& rel) const { return FBase + "/" + rel; }

  void MakeFile(const std::string& rel, const std::string& content = "x") {
    std::filesystem::create_directories(std::filesystem::path(Linux(rel)).parent_path());
    std::ofstream(Linux(rel), std::ios::binary) << content;
  }
  void MakeDir(const std::string& rel) { std::filesystem::create_directories(Linux(rel)); }
  bool Exists(const std::string& rel) const {
    struct stat st {};
    return lstat(Linux(rel).c_str(), &st) == 0;
  }

  std::string FBase;
};

// UTF-8 source text in the current code page.
inline std::string A(const std::string& utf8) { return win::AnsiFromUtf8(utf8); }

}  // namespace qwintest
