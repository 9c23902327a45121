#pragma once
// Reading the system registry: a root key, one open key at a time.
#include <string>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/System.h"
#include "platform/win/Registry.h"

namespace vcl {

class TRegistry : public TObject {
 public:
  TRegistry();  // root HKEY_CURRENT_USER, access KEY_ALL_ACCESS
  explicit TRegistry(win::REGSAM access);
  ~TRegistry() override;  // closes the key

  win::HKEY RootKey() const { return FRootKey; }
  void SetRootKey(win::HKEY root);  // closes the open key
  win::REGSAM Access() const { return FAccess; }
  void SetAccess(win::REGSAM access) { FAccess = access; }
  win::HKEY CurrentKey() const { return FCurrentKey; }
  const std::string& CurrentPath() const { return FCurrentPath; }

  // Opens key with Access: a path starting with '\' from the root, else below
  // the open key (or the root). The registry is read-only, so canCreate never
  // creates a key. True when the key is open.
  bool OpenKey(const std::string& key, bool canCreate = false);
  // The same with KEY_READ.
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();

  // A missing value reads as empty; a value of another type than a string
  // raises ERegistryException "Invalid data type for '<name>'".
  std::string ReadString(const std::string& name);
  // A REG_DWORD value; missing or of another type: ERegistryException.
  int ReadInteger(const std::string& name);
  bool ValueExists(const std::string& name);
  // Whether the key can be opened for reading (same path rules as OpenKey).
  bool KeyExists(const std::string& key);

  std::string ClassName() const override { return "TRegistry"; }

 private:
  std::string FullPath(const std::string& key) const;

  win::HKEY FRootKey;
  win::REGSAM FAccess;
  win::HKEY FCurrentKey = nullptr;
  std::string FCurrentPath;
};

}  // namespace vcl
