/*
 * Gives a test a real folder that the platform layer sees as drive C:. SetUp makes the folder and
 * configures the platform with it, the Linux helpers reach the same files from the host side, and
 * TearDown removes the tree. A derived fixture with its own SetUp must run this one first, since
 * every path is built from Root.
 */
#pragma once
// A drive C: mapped to a fresh temporary folder for the length of a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/Config.h"

class TempDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char pattern[] = "/tmp/quillon-gfx-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    Configure(false);
  }
  void TearDown() override {
    // With an error_code a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  void Configure(bool readOnly) {
    win::TPlatformConfig config;
    config.CodePage = 932;
    win::TDriveEntry c;
    c.Letter = 'C';
    c.LinuxRoot = Root;
    c.ReadOnly = readOnly;
    config.Drives.push_back(c);
    config.TempFolder = "C:\\";
    config.WorkingFolder = "C:\\";
    win::ConfigurePlatform(config);
  }
  std::string LinuxPath(const std::string& rel) const { return Root + "/" + rel; }
  std::string ReadLinux(const std::string& rel) const {
    std::ifstream f(LinuxPath(rel), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void WriteLinux(const std::string& rel, const std::string& data) const {
    std::filesystem::create_directories(std::filesystem::path(LinuxPath(rel)).parent_path());
    std::ofstream f(LinuxPath(rel), std::ios::binary | std::ios::trunc);
    f << data;
  }
  bool ExistsLinux(const std::string& rel) const { return std::filesystem::exists(LinuxPath(rel)); }

  std::string Root;
};
