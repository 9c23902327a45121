#pragma once
// A temporary machine with the drives C: (fixed) and E: (removable) on the
// folders c and e below it, and any that a test adds, configured before each
// test.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Windows.h"
#include "tests/support/TempMachine.h"

namespace qwintest {

class TempDrives : public ::testing::Test, protected quillon::test::TTempMachine {
 protected:
  TempDrives() : TTempMachine("win") {}
  void SetUp() override {
    win::TPlatformConfig config;
    config.CodePage = CodePage();
    config.Drives.push_back(Drive('C', "c", win::DRIVE_FIXED));
    config.Drives.push_back(Drive('E', "e", win::DRIVE_REMOVABLE));
    AddDrives(config);
    win::ConfigurePlatform(config);
  }

  virtual win::UINT CodePage() const { return win::CP_SHIFT_JIS; }
  virtual void AddDrives(win::TPlatformConfig&) {}

  void MakeFile(const std::string& rel, const std::string& content = "x") { Write(rel, content); }
};

// UTF-8 source text in the current code page.
inline std::string A(const std::string& utf8) { return win::AnsiFromUtf8(utf8); }

}  // namespace qwintest
