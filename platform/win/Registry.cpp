// A read-only registry in memory: keys compared without regard to ASCII
// letter case, values REG_SZ and REG_DWORD, keys that may refuse full access.
#include "platform/win/Registry.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Internal.h"
#include "platform/win/Text.h"

namespace win {

using detail::PlatformMutex;
using detail::TLock;

namespace {

// Keeps a small registry in memory and answers the Win32 open, query and close calls from it,
// while the Registry... functions fill it. Keys live in one flat map under their full normalised
// path, and both sides build that path through the same normalisation, so a key is found whatever
// case or doubled separators were used. An open handle stores the path and not a pointer to the
// key, so each query looks the key up again. Both maps are shared and used under the platform
// lock.
struct TValue {
  DWORD Type = REG_SZ;
  std::vector<BYTE> Data;
};

struct TKey {
  bool DenyFullAccess = false;
  std::map<std::string, TValue> Values;  // by upper-case name
};

// Keys by their full upper-case path with the hive first ("HKLM\SOFTWARE\VOK").
std::map<std::string, TKey>& Keys() {
  static std::map<std::string, TKey> keys;
  return keys;
}

struct TOpenKey {
  std::string Path;  // upper-case full path
  REGSAM Access = 0;
};

std::map<HKEY, std::unique_ptr<TOpenKey>>& OpenKeys() {
  static std::map<HKEY, std::unique_ptr<TOpenKey>> open;
  return open;
}

std::string Upper(std::string s) { return AsciiUpperCase(s); }

// Normalises a key path: separators collapsed, no leading or trailing '\', upper case.
std::string NormalKeyPath(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size();) {
    // Double-byte characters are copied whole, so a second byte with the value of a backslash is
    // not taken for a separator.
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && i + 1 < path.size()) {
      out.append(path, i, 2);
      i += 2;
      continue;
    }
    if (path[i] == '\\') {
      // Adds a separator only after a component, so "\Software\\Vok\" ends up as "SOFTWARE\VOK".
      if (!out.empty() && !HasTrailingBackslash(out)) out += '\\';
    } else {
      out += path[i];
    }
    ++i;
  }
  if (HasTrailingBackslash(out)) out.pop_back();
  return Upper(out);
}

// The hive prefix of a configuration key path ("HKLM\..." or "HKEY_LOCAL_MACHINE\...";
// none means the local machine).
std::string ConfigKeyPath(const std::string& keyPath) {
  const std::string p = NormalKeyPath(keyPath);
  struct THive {
    const char* Long;
    const char* Short;
  };
  static const THive hives[] = {{"HKEY_LOCAL_MACHINE", "HKLM"}, {"HKEY_CURRENT_USER", "HKCU"}, {"HKEY_CLASSES_ROOT", "HKCR"}};
  for (const THive& h : hives) {
    for (const char* name : {h.Long, h.Short}) {
      const std::size_t n = std::strlen(name);
      // The hive name must be a whole component: "HKCU\A" stays in HKCU, whereas "HKCUX" becomes
      // "HKLM\HKCUX". Long names are cut to the short form, the one that BasePath uses for
      // lookups.
      if (p.compare(0, n, name) == 0 && (p.size() == n || p[n] == '\\'))
        return p.size() == n ? std::string(h.Short) : std::string(h.Short) + p.substr(n);
    }
  }
  return p.empty() ? std::string("HKLM") : "HKLM\\" + p;
}

TKey& CreateKey(const std::string& fullPath) {
  // Every parent exists with its child.
  for (std::size_t i = 0; i < fullPath.size(); ++i)
    if (fullPath[i] == '\\' && IsDelimiterAt(fullPath, i, '\\')) Keys()[fullPath.substr(0, i)];
  return Keys()[fullPath];
}

// Maps a predefined hive or an open handle to its path; false means the handle is neither, and
// path is then left unchanged.
bool BasePath(HKEY key, std::string& path) {
  if (key == HKEY_LOCAL_MACHINE) path = "HKLM";
  else if (key == HKEY_CURRENT_USER) path = "HKCU";
  else if (key == HKEY_CLASSES_ROOT) path = "HKCR";
  else {
    auto it = OpenKeys().find(key);
    if (it == OpenKeys().end()) return false;
    path = it->second->Path;
  }
  return true;
}

}  // namespace

namespace detail {

void ResetRegistry() {
  TLock lock(PlatformMutex());
  // Handles opened earlier stay in their own table. A query through one then reports
  // ERROR_FILE_NOT_FOUND until its key is created again.
  Keys().clear();
}

}  // namespace detail

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM desired, HKEY* result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  TLock lock(PlatformMutex());
  std::string path;
  if (!BasePath(key, path)) return ERROR_INVALID_HANDLE;
  const std::string sub = NormalKeyPath(subKey ? subKey : "");
  if (!sub.empty()) path += "\\" + sub;
  auto it = Keys().find(path);
  // A path without a separator is a bare hive, which opens even when nothing has been stored under
  // it.
  const bool isHive = path.find('\\') == std::string::npos;
  if (it == Keys().end() && !isHive) return ERROR_FILE_NOT_FOUND;
  // Any right outside KEY_READ is refused on such a key, so a caller has to ask again for read
  // access only.
  if (it != Keys().end() && it->second.DenyFullAccess && (desired & ~KEY_READ) != 0) return ERROR_ACCESS_DENIED;
  auto open = std::make_unique<TOpenKey>();
  open->Path = path;
  open->Access = desired;
  // The object's address serves as the handle. It stays unique while the map owns the object, and
  // opening a key twice gives two handles that are closed separately.
  HKEY h = reinterpret_cast<HKEY>(open.get());
  OpenKeys()[h] = std::move(open);
  *result = h;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* dataSize) {
  TLock lock(PlatformMutex());
  std::string path;
  if (!BasePath(key, path)) return ERROR_INVALID_HANDLE;
  auto open = OpenKeys().find(key);
  // Predefined hives have no entry among the open keys, so the access check applies only to
  // handles from RegOpenKeyExA.
  if (open != OpenKeys().end() && (open->second->Access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  auto k = Keys().find(path);
  if (k == Keys().end()) return ERROR_FILE_NOT_FOUND;
  // A null name is looked up as the empty name, under which the key's default value is stored.
  auto v = k->second.Values.find(Upper(valueName ? valueName : ""));
  if (v == k->second.Values.end()) return ERROR_FILE_NOT_FOUND;
  const TValue& value = v->second;
  if (type) *type = value.Type;
  const auto size = static_cast<DWORD>(value.Data.size());
  // Without a data buffer this is a size query, so a caller can ask first and allocate afterwards.
  if (data == nullptr) {
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
  }
  // The needed size is reported and data stays untouched. A stored "abc" counts 4 bytes with its
  // zero, so a buffer of 3 gets ERROR_MORE_DATA and the size 4.
  if (*dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(data, value.Data.data(), size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  // Declared before the lock, so the object is destroyed after the mutex has been released.
  std::unique_ptr<TOpenKey> doomed;
  TLock lock(PlatformMutex());
  auto it = OpenKeys().find(key);
  if (it == OpenKeys().end()) return ERROR_INVALID_HANDLE;
  doomed = std::move(it->second);
  OpenKeys().erase(it);
  return ERROR_SUCCESS;
}

void RegistryClear() { detail::ResetRegistry(); }

void RegistrySetString(const std::string& keyPath, const std::string& name, const std::string& value) {
  TLock lock(PlatformMutex());
  TValue v;
  v.Type = REG_SZ;
  v.Data.assign(value.begin(), value.end());
  // The terminating zero is part of the stored data and so of the size that queries report.
  v.Data.push_back(0);
  CreateKey(ConfigKeyPath(keyPath)).Values[Upper(name)] = std::move(v);
}

void RegistrySetDword(const std::string& keyPath, const std::string& name, DWORD value) {
  TLock lock(PlatformMutex());
  TValue v;
  v.Type = REG_DWORD;
  // Stores the lowest byte first, whatever the host's order: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) v.Data.push_back(static_cast<BYTE>(value >> (8 * i)));
  CreateKey(ConfigKeyPath(keyPath)).Values[Upper(name)] = std::move(v);
}

void RegistryCreateKey(const std::string& keyPath) {
  TLock lock(PlatformMutex());
  CreateKey(ConfigKeyPath(keyPath));
}

void RegistryDenyFullAccess(const std::string& keyPath, bool deny) {
  TLock lock(PlatformMutex());
  // The key is created when missing. The flag is read when a key is opened, so handles that are
  // already open keep their access.
  CreateKey(ConfigKeyPath(keyPath)).DenyFullAccess = deny;
}

}  // namespace win
