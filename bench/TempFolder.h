#pragma once
// A fresh folder for one benchmark's machine, removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace quillon::bench {

class TTempFolder {
 public:
  TTempFolder() {
    char pattern[] = "/tmp/quillon-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    FRoot = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::string& Root() const { return FRoot; }

 private:
  std::string FRoot;
};

}  // namespace quillon::bench
