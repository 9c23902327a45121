#pragma once
// A host machine in a fresh temporary folder, removed at the end of the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/HostSetup.h"

namespace quillon::host::test {

class TTempMachine {
 public:
  TTempMachine() {
    char pattern[] = "/tmp/quillon-host-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    FRoot = pattern;
    THostMachine machine;
    machine.LinuxRoot = FRoot;
    SetUpHostMachine(machine);
  }
  ~TTempMachine() {
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  TTempMachine(const TTempMachine&) = delete;
  TTempMachine& operator=(const TTempMachine&) = delete;
  const std::string& Root() const { return FRoot; }
  // The Linux path of a path below drive letter's folder, e.g. Linux('D', "Data/x").
  std::string Linux(char drive, const std::string& rel) const {
    return FRoot + "/" + static_cast<char>(drive - 'A' + 'a') + "/" + rel;
  }

 private:
  std::string FRoot;
};

// Output and exit status of a shell command.
struct TCommandResult {
  int Status = -1;
  std::string Output;
};

inline TCommandResult RunCommand(const std::string& command) {
  TCommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.Output.append(buffer.data(), n);
  result.Status = pclose(pipe);
  return result;
}

}  // namespace quillon::host::test
