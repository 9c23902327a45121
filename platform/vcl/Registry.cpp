/*
 * Wraps reading of the registry around one root key and at most one open key, whose handle and
 * path are kept together in the object. A key name is first turned into a path below the root,
 * then opened there, and only a successful open replaces the key held so far. Value reads go to
 * the open key, so one of the open methods has to succeed before them. Closing the key, changing
 * the root or destroying the object gives the handle back.
 */
#include "platform/vcl/Registry.h"

#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"

namespace vcl {

TRegistry::TRegistry() : TRegistry(win::KEY_ALL_ACCESS) {}

TRegistry::TRegistry(win::REGSAM access) : FRootKey(win::HKEY_CURRENT_USER), FAccess(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(win::HKEY root) {
  if (root == FRootKey) return;
  // The stored path counts from the old root, so the open key cannot outlive a change of root.
  CloseKey();
  FRootKey = root;
}

// With "Software\App" open, "Sub" gives "Software\App\Sub", "\Other" gives "Other" and an empty
// key gives the open path itself. With no key open the name counts from the root.
std::string TRegistry::FullPath(const std::string& key) const {
  std::string path;
  if (!key.empty() && key[0] == '\\') {
    path = key.substr(1);
  } else if (FCurrentKey && !FCurrentPath.empty()) {
    path = key.empty() ? FCurrentPath : FCurrentPath + "\\" + key;
  } else {
    path = key;
  }
  while (win::HasTrailingBackslash(path)) path.pop_back();
  return path;
}

bool TRegistry::OpenKey(const std::string& key, bool /*canCreate*/) {
  const std::string path = FullPath(key);
  win::HKEY opened = nullptr;
  if (win::RegOpenKeyExA(FRootKey, path.c_str(), 0, FAccess, &opened) != win::ERROR_SUCCESS) return false;
  // The old key is closed only now, so a failed open leaves it in use. The path had to be built
  // earlier, because CloseKey clears FCurrentPath.
  CloseKey();
  FCurrentKey = opened;
  FCurrentPath = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  const std::string path = FullPath(key);
  win::HKEY opened = nullptr;
  if (win::RegOpenKeyExA(FRootKey, path.c_str(), 0, win::KEY_READ, &opened) != win::ERROR_SUCCESS) return false;
  CloseKey();
  FCurrentKey = opened;
  FCurrentPath = path;
  return true;
}

void TRegistry::CloseKey() {
  if (FCurrentKey) win::RegCloseKey(FCurrentKey);
  FCurrentKey = nullptr;
  FCurrentPath.clear();
}

namespace {

// Reads a value of any type; false when it is missing (or no key is open).
bool QueryValue(win::HKEY key, const std::string& name, win::DWORD& type, std::vector<win::BYTE>& data) {
  if (!key) return false;
  win::DWORD size = 0;
  // A null buffer asks only for the type and the size in bytes.
  if (win::RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != win::ERROR_SUCCESS) return false;
  // The value can change between the size query and the read, so the read is tried up to four
  // times with the size last reported.
  for (int attempt = 0; attempt < 4; ++attempt) {
    data.assign(size, 0);
    win::DWORD got = size;
    const win::LONG rc = win::RegQueryValueExA(key, name.c_str(), nullptr, &type, data.empty() ? nullptr : data.data(), &got);
    if (rc == win::ERROR_SUCCESS) {
      data.resize(got);
      return true;
    }
    if (rc != win::ERROR_MORE_DATA) return false;  // else the value grew: ask again
    size = got;
  }
  return false;
}

ERegistryException InvalidType(const std::string& name) {
  return ERegistryException("Invalid data type for '" + name + "'");
}

}  // namespace

std::string TRegistry::ReadString(const std::string& name) {
  win::DWORD type = win::REG_NONE;
  std::vector<win::BYTE> data;
  if (!QueryValue(FCurrentKey, name, type, data)) return std::string();
  if (type != win::REG_SZ && type != win::REG_EXPAND_SZ) throw InvalidType(name);
  std::string s(data.begin(), data.end());
  const std::size_t zero = s.find('\0');
  // Stored strings usually carry their terminating zero as data; the text ends at the first one.
  // References in a REG_EXPAND_SZ value are returned unexpanded.
  if (zero != std::string::npos) s.resize(zero);
  return s;
}

int TRegistry::ReadInteger(const std::string& name) {
  win::DWORD type = win::REG_NONE;
  std::vector<win::BYTE> data;
  if (!QueryValue(FCurrentKey, name, type, data) || type != win::REG_DWORD || data.size() != 4) throw InvalidType(name);
  // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513, and four FF bytes become -1
  // after the cast.
  const win::DWORD v = static_cast<win::DWORD>(data[0]) | (static_cast<win::DWORD>(data[1]) << 8) |
                       (static_cast<win::DWORD>(data[2]) << 16) | (static_cast<win::DWORD>(data[3]) << 24);
  return static_cast<int>(v);
}

bool TRegistry::ValueExists(const std::string& name) {
  if (!FCurrentKey) return false;
  win::DWORD type = 0;
  win::DWORD size = 0;
  return win::RegQueryValueExA(FCurrentKey, name.c_str(), nullptr, &type, nullptr, &size) == win::ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const std::string& key) {
  const std::string path = FullPath(key);
  win::HKEY opened = nullptr;
  if (win::RegOpenKeyExA(FRootKey, path.c_str(), 0, win::KEY_READ, &opened) != win::ERROR_SUCCESS) return false;
  win::RegCloseKey(opened);
  return true;
}

}  // namespace vcl
