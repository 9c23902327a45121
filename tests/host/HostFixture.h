#pragma once
// A host machine on a temporary machine, removed at the end of the test.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "host/HostSetup.h"
#include "tests/support/TempMachine.h"

namespace quillon::host::test {

class TTempHostMachine : public quillon::test::TTempMachine {
 public:
  TTempHostMachine() : TTempMachine("host") {
    THostMachine machine;
    machine.LinuxRoot = Root();
    SetUpHostMachine(machine);
  }
  using TTempMachine::Linux;
  // The Linux path of a path below drive letter's folder, e.g. Linux('D', "Data/x").
  std::string Linux(char drive, const std::string& rel) const {
    return Linux(std::string(1, static_cast<char>(drive - 'A' + 'a')) + "/" + rel);
  }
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
