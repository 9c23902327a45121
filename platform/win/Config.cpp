// The configuration entry point and the text formats of the drive table, the
// registry and the configuration file.
#include "platform/win/Config.h"

#include <stdexcept>

#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Internal.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "platform/win/Text.h"

namespace win {

namespace {

[[noreturn]] void ParseError(int line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// Splits text into lines (LF or CR LF).
std::vector<std::string> Lines(const std::string& text) {
  // Blank lines are kept so that index + 1 is the line number in error messages. Text that ends in
  // a newline yields one more, empty line, which the parsers skip.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

bool Skippable(const std::string& trimmed) { return trimmed.empty() || trimmed[0] == '#'; }

// Blank-separated tokens; a token may be double-quoted ("/srv/my disk",
// label="Data 1") to hold blanks.
std::vector<std::string> Tokens(const std::string& line, int lineNo) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string token;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      // Quotes may open and close inside a token and are dropped, so label="Data 1" gives the one
      // token label=Data 1. A quoted part may be empty, so "" gives an empty token. A quotation
      // mark itself cannot be written, as there is no escape for it.
      if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string::npos) ParseError(lineNo, "unterminated quotation mark");
        token.append(line, i + 1, close - i - 1);
        i = close + 1;
      } else {
        token += line[i++];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::uint64_t ParseSize(const std::string& text, int lineNo, const std::string& what) {
  std::int64_t v = 0;
  // A negative number is refused before the cast, which would turn -1 into 2^64 - 1.
  if (!ParseInteger(text, 64, v) || v < 0) ParseError(lineNo, "invalid " + what + " '" + text + "'");
  return static_cast<std::uint64_t>(v);
}

// Takes the letter, type and folder by position, then options in any order. The line d: fixed
// "/srv/my disk" readonly gives Letter D, DRIVE_FIXED, that folder and ReadOnly true. When an
// option is repeated, the last one stands.
TDriveEntry ParseDriveLine(const std::string& line, int lineNo) {
  const std::vector<std::string> t = Tokens(line, lineNo);
  if (t.size() < 3) ParseError(lineNo, "a drive needs a letter, a type and a folder");
  const std::string& letter = t[0];
  const char c = letter.empty() ? 0 : letter[0];
  if (!IsAsciiLetter(c) || !(letter.size() == 1 || (letter.size() == 2 && letter[1] == ':')))
    ParseError(lineNo, "invalid drive letter '" + letter + "'");
  TDriveEntry e;
  e.Letter = AsciiUpper(c);
  static const std::pair<const char*, UINT> types[] = {
      {"removable", DRIVE_REMOVABLE}, {"fixed", DRIVE_FIXED}, {"remote", DRIVE_REMOTE},
      {"cdrom", DRIVE_CDROM},         {"ramdisk", DRIVE_RAMDISK}};
  bool typeFound = false;
  for (const auto& [name, type] : types)
    if (EqualsNoCase(t[1], name)) {
      e.Type = type;
      typeFound = true;
    }
  if (!typeFound) ParseError(lineNo, "unknown drive type '" + t[1] + "'");
  e.LinuxRoot = t[2];
  if (e.LinuxRoot.empty()) ParseError(lineNo, "empty drive folder");
  for (std::size_t i = 3; i < t.size(); ++i) {
    const std::string& option = t[i];
    // The presence of '=' is part of the match, so nomedium=1 and a bare total are both unknown
    // options. Without '=' the key is the whole option.
    const std::size_t eq = option.find('=');
    const std::string key = AsciiLowerCase(option.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
    if (eq == std::string::npos && key == "nomedium") e.MediumPresent = false;
    else if (eq == std::string::npos && key == "readonly") e.ReadOnly = true;
    else if (eq != std::string::npos && key == "total") e.TotalBytes = ParseSize(value, lineNo, "total size");
    else if (eq != std::string::npos && key == "free") e.FreeBytes = ParseSize(value, lineNo, "free size");
    else if (eq != std::string::npos && key == "label") e.VolumeLabel = value;  // UTF-8 until converted
    else ParseError(lineNo, "unknown drive option '" + option + "'");
  }
  return e;
}

// One parsed registry line's effect, applied after the whole text has parsed.
struct TRegistryItem {
  std::string Key;
  // String items use Name and Text, Dword items use Name and Number, and the other two kinds need
  // just Key.
  enum { CreateKey, String, Dword, Deny } Kind = CreateKey;
  std::string Name;
  std::string Text;
  DWORD Number = 0;
};

std::string Unquoted(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// Starts at index first but numbers lines from the top of the vector, so messages fit the whole
// text. A key line sets the key for the lines after it. Keys, names and texts are converted to the
// code page current at the call.
void ParseRegistryLines(const std::vector<std::string>& lines, std::size_t first, std::vector<TRegistryItem>& items) {
  std::string key;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i + 1);
    const std::string line = TrimBlanks(lines[i]);
    if (Skippable(line)) continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) ParseError(lineNo, "invalid key line '" + line + "'");
      key = AnsiFromUtf8(TrimBlanks(line.substr(1, line.size() - 2)));
      items.push_back({key, TRegistryItem::CreateKey, {}, {}, 0});
      continue;
    }
    if (key.empty()) ParseError(lineNo, "a value before the first key");
    if (EqualsNoCase(line, "!denyfullaccess")) {
      items.push_back({key, TRegistryItem::Deny, {}, {}, 0});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) ParseError(lineNo, "expected Name=value, got '" + line + "'");
    std::string name = Unquoted(TrimBlanks(line.substr(0, eq)));
    // The name @ is stored as an empty one. Quotes are already off here, so "@" in quotes means
    // the same.
    if (name == "@") name.clear();
    const std::string raw = TrimBlanks(line.substr(eq + 1));
    // A quoted value begins with a quotation mark and so misses this test: "dword:1" in quotes is
    // stored as text.
    if (raw.size() >= 6 && EqualsNoCase(raw.substr(0, 6), "dword:")) {
      std::int64_t v = 0;
      // The 64-bit parse has room for the upper half of the DWORD range, and the bound then
      // refuses 4294967296, which the cast would turn into 0.
      if (!ParseInteger(raw.substr(6), 64, v) || v < 0 || v > 0xFFFFFFFFll) ParseError(lineNo, "invalid DWORD '" + raw + "'");
      items.push_back({key, TRegistryItem::Dword, AnsiFromUtf8(name), {}, static_cast<DWORD>(v)});
    } else {
      items.push_back({key, TRegistryItem::String, AnsiFromUtf8(name), AnsiFromUtf8(Unquoted(raw)), 0});
    }
  }
}

void ApplyRegistry(const std::vector<TRegistryItem>& items) {
  for (const TRegistryItem& item : items) {
    switch (item.Kind) {
      case TRegistryItem::CreateKey: RegistryCreateKey(item.Key); break;
      case TRegistryItem::Deny: RegistryDenyFullAccess(item.Key); break;
      case TRegistryItem::String: RegistrySetString(item.Key, item.Name, item.Text); break;
      case TRegistryItem::Dword: RegistrySetDword(item.Key, item.Name, item.Number); break;
    }
  }
}

}  // namespace

// Resets the platform state and rebuilds it from config under one lock. There is no rollback: when
// a step throws, the earlier ones stay in force.
void ConfigurePlatform(const TPlatformConfig& config) {
  detail::TLock lock(detail::PlatformMutex());
  // Comes first because an unsupported page throws here before anything is reset, and because the
  // registry text loaded below is converted to this page.
  SetAnsiCodePage(config.CodePage);
  detail::ResetDrives();
  detail::ResetPaths();
  detail::ResetRegistry();
  detail::ResetMemory();
  detail::ResetWindowState();
  detail::ResetFileState();
  SetLastError(ERROR_SUCCESS);
  for (const TDriveEntry& d : config.Drives) MapDrive(d);
  SetTempFolder(config.TempFolder);
  // An empty working folder skips the call and keeps what the reset left. The drives are mapped by
  // now, so the folder may lie on one of them.
  if (!config.WorkingFolder.empty() && !SetCurrentDir(config.WorkingFolder))
    throw std::invalid_argument("working folder " + config.WorkingFolder + " cannot be entered (error " +
                                std::to_string(GetLastError()) + ")");
  LoadRegistryText(config.RegistryText);
  SetLastError(ERROR_SUCCESS);
}

std::vector<TDriveEntry> ParseDriveTable(const std::string& text) {
  std::vector<TDriveEntry> drives;
  const std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = TrimBlanks(lines[i]);
    if (Skippable(line)) continue;
    drives.push_back(ParseDriveLine(line, static_cast<int>(i + 1)));
    // ParseDriveLine leaves the label in UTF-8 because the target page differs by caller: here it
    // is the current one, in ParseConfigText the one chosen by the configuration.
    drives.back().VolumeLabel = AnsiFromUtf8(drives.back().VolumeLabel);
  }
  return drives;
}

// Parses everything before applying anything, so a malformed line throws with the registry
// untouched. Nothing is reset here; ConfigurePlatform does that before its call.
void LoadRegistryText(const std::string& text) {
  std::vector<TRegistryItem> items;
  ParseRegistryLines(Lines(text), 0, items);
  ApplyRegistry(items);
}

// Reads key=value lines up to [registry], after which everything is registry text. Each drive line
// adds a drive, while for the other keys the last line stands. Nothing is applied to the platform
// here.
TPlatformConfig ParseConfigText(const std::string& text) {
  TPlatformConfig config;
  const std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i + 1);
    const std::string line = TrimBlanks(lines[i]);
    if (Skippable(line)) continue;
    if (EqualsNoCase(line, "[registry]")) {
      // Line numbers of the registry part count from the top of the file.
      std::vector<TRegistryItem> items;
      // This pass is a check only: items is dropped and the raw text is kept. ConfigurePlatform
      // has it parsed again after setting the code page, so that the texts are converted to the
      // configured page and not to the one current now.
      ParseRegistryLines(lines, i + 1, items);
      std::string registry;
      for (std::size_t k = i + 1; k < lines.size(); ++k) registry += lines[k] + "\n";
      config.RegistryText = registry;
      break;
    }
    // Only the first '=' splits, so in drive = d: fixed /srv label=Data the option keeps its own.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) ParseError(lineNo, "expected key=value, got '" + line + "'");
    const std::string key = AsciiLowerCase(TrimBlanks(line.substr(0, eq)));
    const std::string value = TrimBlanks(line.substr(eq + 1));
    if (key == "codepage") {
      std::int64_t cp = 0;
      if (!ParseInteger(value, 32, cp) || (cp != 932 && cp != 65001)) ParseError(lineNo, "unsupported code page '" + value + "'");
      config.CodePage = static_cast<UINT>(cp);
    } else if (key == "temp") {
      config.TempFolder = value;
    } else if (key == "cwd") {
      config.WorkingFolder = value;
    } else if (key == "drive") {
      config.Drives.push_back(ParseDriveLine(value, lineNo));
    } else {
      ParseError(lineNo, "unknown key '" + key + "'");
    }
  }
  // The file is UTF-8; the configuration holds texts of its own code page.
  config.TempFolder = AnsiFromUtf8(config.TempFolder, config.CodePage);
  // Conversion waits until the loop is over because a codepage line may come after the lines it
  // affects.
  config.WorkingFolder = AnsiFromUtf8(config.WorkingFolder, config.CodePage);
  for (TDriveEntry& d : config.Drives) d.VolumeLabel = AnsiFromUtf8(d.VolumeLabel, config.CodePage);
  return config;
}

}  // namespace win
