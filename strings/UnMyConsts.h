#pragma once
// The plug-in's string table: every message, caption, configuration section and
// key, and file name, each addressed by its name (SVersionNo, SIniFilePath, ...).
// The texts are kept as UTF-8 and handed out in the process's ANSI code page.
#include <string>

namespace quillon {

enum TStringId : int {
#define QUILLON_STRING(Name, Text) Name,
#include "strings/StringTable.inc"
#undef QUILLON_STRING
  SStringCount
};

// The entry in the ANSI code page. Converted on first use and kept; a change of
// the code page (tests configure the platform anew) converts it once more.
const std::string& LoadResString(TStringId Id);

// The entry as written in the table (UTF-8) and its name, for tests and tools.
const char* ResStringUtf8(TStringId Id);
const char* ResStringName(TStringId Id);

}  // namespace quillon
