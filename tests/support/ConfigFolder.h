#pragma once
// A temporary machine whose drive C: is its root folder, with the host's
// layout: the working folder C:\Host\Bin and the data folders
// C:\Host\Datas\ComDatas and C:\Host\Datas\TempImages beside it, and the
// temporary folder C:\Temp\.
#include <string>

#include "tests/support/TempMachine.h"

namespace quillon::test {

class ConfigFolder : public TTempMachine {
 public:
  ConfigFolder() : TTempMachine("export") {
    for (const char* d : {"Host/Bin", "Host/Datas/ComDatas", "Host/Datas/TempImages", "Temp"}) MakeDir(d);
    ConfigureDriveCOnRoot("C:\\Temp\\", "C:\\Host\\Bin");
  }

  // The configuration file, below the root.
  static constexpr const char* kIni = "Host/Datas/ComDatas/Quillon.ini";
  void WriteIni(const std::string& text) const { Write(kIni, text); }
  std::string ReadIni() const { return Read(kIni); }
};

}  // namespace quillon::test
