#include "strings/UnMyConsts.h"

#include <array>
#include <stdexcept>

#include "platform/win/CodePage.h"

namespace quillon {
namespace {

struct TStringEntry {
  const char* Name;
  const char* Utf8;
};

constexpr TStringEntry kEntries[] = {
#define QUILLON_STRING(Name, Text) {#Name, Text},
#include "strings/StringTable.inc"
#undef QUILLON_STRING
};
static_assert(std::size(kEntries) == SStringCount);

const TStringEntry& Entry(TStringId Id) {
  if (Id < 0 || Id >= SStringCount) throw std::out_of_range("string table: no entry " + std::to_string(Id));
  return kEntries[Id];
}

// The converted texts of one code page. Built on the first call, so loading the
// library does no work; everything runs on the host's thread.
struct TAnsiCache {
  win::UINT CodePage = 0;
  std::array<std::string, SStringCount> Texts;
  std::array<bool, SStringCount> Done{};
};

}  // namespace

const std::string& LoadResString(TStringId Id) {
  const TStringEntry& e = Entry(Id);
  static TAnsiCache cache;
  const win::UINT cp = win::GetACP();
  if (cache.CodePage != cp) {
    cache.Done.fill(false);
    cache.CodePage = cp;
  }
  if (!cache.Done[Id]) {
    cache.Texts[Id] = win::AnsiFromUtf8(e.Utf8);
    cache.Done[Id] = true;
  }
  return cache.Texts[Id];
}

const char* ResStringUtf8(TStringId Id) { return Entry(Id).Utf8; }
const char* ResStringName(TStringId Id) { return Entry(Id).Name; }

}  // namespace quillon
