#pragma once
// A read-only registry under HKEY_LOCAL_MACHINE, loaded from text or set by
// the host's configuration.
#include <string>

#include "platform/win/WinTypes.h"

namespace win {

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(0x80000000u);
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(0x80000001u);
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(0x80000002u);

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4;

// Key paths are '\'-separated, compared without regard to ASCII letter case,
// a leading '\' ignored. A key marked as denying full access fails an open
// that asks for more than KEY_READ with 5. Writes are not supported.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM desired, HKEY* result);
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);  // missing value: 2; too small buffer: 234 (ERROR_MORE_DATA)
LONG RegCloseKey(HKEY key);

// Configuration.
void RegistryClear();
void RegistrySetString(const std::string& keyPath, const std::string& name, const std::string& value);
void RegistrySetDword(const std::string& keyPath, const std::string& name, DWORD value);
void RegistryCreateKey(const std::string& keyPath);
void RegistryDenyFullAccess(const std::string& keyPath, bool deny = true);

}  // namespace win
