// Configuration files: one line-preserving document model shared by the
// direct and the in-memory classes.
#include "platform/vcl/IniFiles.h"

#include "platform/rtl/SysUtils.h"
#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/win/Text.h"

namespace vcl {

namespace {

// Equal without regard to ASCII letter case; the trail byte of a double-byte
// character is compared exactly.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (win::IsDBCSLeadByte(static_cast<win::BYTE>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (win::AsciiUpper(a[i]) != win::AsciiUpper(b[i])) return false;
  }
  return true;
}

bool IsBlank(const std::string& line) { return rtl::Trim(line).empty(); }

}  // namespace

// The lines of a file, each without its line end.
class TIniDocument {
 public:
  std::vector<std::string> Lines;

  void Parse(const std::string& text) {
    Lines.clear();
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Lines.push_back(std::move(line));
      start = end + 1;
    }
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : Lines) {
      text += line;
      text += "\r\n";
    }
    return text;
  }

  // The section name of a "[name]" line.
  static bool SectionName(const std::string& line, std::string& name) {
    const std::string t = rtl::TrimLeft(line);
    if (t.empty() || t[0] != '[') return false;
    const std::size_t close = t.find(']');
    name = rtl::Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
  }

  // The key and value of a "key=value" line (not a section or comment line).
  static bool KeyValue(const std::string& line, std::string& key, std::string* value) {
    const std::string t = rtl::TrimLeft(line);
    if (t.empty() || t[0] == '[' || t[0] == ';') return false;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = rtl::Trim(line.substr(0, eq));
    if (key.empty()) return false;
    if (value) *value = rtl::Trim(line.substr(eq + 1));
    return true;
  }

  // Line of the first section of that name, or -1.
  int FindSection(const std::string& section) const {
    std::string name;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      if (SectionName(Lines[i], name) && SameName(name, section)) return static_cast<int>(i);
    }
    return -1;
  }

  // The line after the section's last line.
  int SectionEnd(int header) const {
    std::string name;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < Lines.size(); ++i) {
      if (SectionName(Lines[i], name)) return static_cast<int>(i);
    }
    return static_cast<int>(Lines.size());
  }

  // Line of the first key of that name in the section, or -1.
  int FindKey(int header, const std::string& ident, std::string* storedKey = nullptr,
              std::string* value = nullptr) const {
    if (header < 0) return -1;
    const int end = SectionEnd(header);
    std::string key;
    for (int i = header + 1; i < end; ++i) {
      if (KeyValue(Lines[static_cast<std::size_t>(i)], key, value) && SameName(key, ident)) {
        if (storedKey) *storedKey = key;
        return i;
      }
    }
    return -1;
  }

  std::string Read(const std::string& section, const std::string& ident, const std::string& def) const {
    std::string value;
    if (FindKey(FindSection(section), ident, nullptr, &value) < 0) return def;
    return value;
  }

  void Write(const std::string& section, const std::string& ident, const std::string& value) {
    const int header = FindSection(section);
    if (header < 0) {
      Lines.push_back("[" + section + "]");
      Lines.push_back(ident + "=" + value);
      return;
    }
    std::string stored;
    const int line = FindKey(header, ident, &stored);
    if (line >= 0) {
      Lines[static_cast<std::size_t>(line)] = stored + "=" + value;
      return;
    }
    int at = header + 1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
      if (!IsBlank(Lines[static_cast<std::size_t>(i)])) at = i + 1;
    }
    Lines.insert(Lines.begin() + at, ident + "=" + value);
  }

  void Delete(const std::string& section, const std::string& ident) {
    const int line = FindKey(FindSection(section), ident);
    if (line >= 0) Lines.erase(Lines.begin() + line);
  }

  void Erase(const std::string& section) {
    const int header = FindSection(section);
    if (header < 0) return;
    Lines.erase(Lines.begin() + header, Lines.begin() + SectionEnd(header));
  }

  void Keys(const std::string& section, std::vector<std::string>& keys, bool withValues) const {
    keys.clear();
    const int header = FindSection(section);
    if (header < 0) return;
    const int end = SectionEnd(header);
    std::vector<std::string> seen;
    std::string key;
    std::string value;
    for (int i = header + 1; i < end; ++i) {
      if (!KeyValue(Lines[static_cast<std::size_t>(i)], key, &value)) continue;
      bool duplicate = false;
      for (const std::string& s : seen) duplicate = duplicate || SameName(s, key);
      if (duplicate) continue;
      seen.push_back(key);
      keys.push_back(withValues ? key + "=" + value : key);
    }
  }

  void Sections(std::vector<std::string>& sections) const {
    sections.clear();
    std::string name;
    for (const std::string& line : Lines) {
      if (!SectionName(line, name)) continue;
      bool duplicate = false;
      for (const std::string& s : sections) duplicate = duplicate || SameName(s, name);
      if (!duplicate) sections.push_back(name);
    }
  }
};

namespace {

TIniDocument LoadDocument(const std::string& fileName) {
  TIniDocument doc;
  std::string text;
  if (win::ReadWholeFile(fileName, text)) doc.Parse(text);
  return doc;
}

// Writes the whole file through a temporary file in the same folder and a
// rename, so the old file stays whole when anything fails. False with the
// system's error code on failure.
bool StoreDocument(const std::string& fileName, const TIniDocument& doc, win::DWORD& error) {
  const std::string temp = fileName + ".~tmp";
  if (!win::WriteWholeFile(temp, doc.Text())) {
    error = win::GetLastError();
    win::DeleteFileA(temp.c_str());
    return false;
  }
  if (!win::MoveFileExA(temp.c_str(), fileName.c_str(), win::MOVEFILE_REPLACE_EXISTING)) {
    error = win::GetLastError();
    win::DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) {
  const std::string text = ReadString(section, ident, "");
  if (text.empty()) return def;
  return rtl::StrToIntDef(text, def);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, rtl::IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

bool TCustomIniFile::SectionExists(const std::string& section) {
  std::vector<std::string> keys;
  ReadSection(section, keys);
  return !keys.empty();
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) {
  std::vector<std::string> keys;
  ReadSection(section, keys);
  for (const std::string& k : keys) {
    if (SameName(k, ident)) return true;
  }
  return false;
}

// ---- TIniFile ----

TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName) {}

TIniFile::~TIniFile() = default;

TIniDocument TIniFile::Load() const { return LoadDocument(FileName()); }

void TIniFile::Store(const TIniDocument& doc) const {
  win::DWORD error = 0;
  if (!StoreDocument(FileName(), doc, error)) {
    throw EIniFileException(rtl::Format(win::AnsiFromUtf8("%s に書き込めません"), FileName()));
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  return Load().Read(section, ident, def);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  TIniDocument doc = Load();
  doc.Write(section, ident, value);
  Store(doc);
}

void TIniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) {
  Load().Keys(section, keys, false);
}

void TIniFile::ReadSections(std::vector<std::string>& sections) { Load().Sections(sections); }

void TIniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& values) {
  Load().Keys(section, values, true);
}

void TIniFile::EraseSection(const std::string& section) {
  TIniDocument doc = Load();
  if (doc.FindSection(section) < 0) return;
  doc.Erase(section);
  Store(doc);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  TIniDocument doc = Load();
  if (doc.FindKey(doc.FindSection(section), ident) < 0) return;
  doc.Delete(section, ident);
  Store(doc);
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const std::string& fileName)
    : TCustomIniFile(fileName), FDoc(std::make_unique<TIniDocument>(LoadDocument(fileName))) {}

TMemIniFile::~TMemIniFile() = default;

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  return FDoc->Read(section, ident, def);
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  FDoc->Write(section, ident, value);
}

void TMemIniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) {
  FDoc->Keys(section, keys, false);
}

void TMemIniFile::ReadSections(std::vector<std::string>& sections) { FDoc->Sections(sections); }

void TMemIniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& values) {
  FDoc->Keys(section, values, true);
}

void TMemIniFile::EraseSection(const std::string& section) { FDoc->Erase(section); }

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) { FDoc->Delete(section, ident); }

void TMemIniFile::UpdateFile() {
  win::DWORD error = 0;
  if (!StoreDocument(FileName(), *FDoc, error)) throw EFCreateError(FileCreateErrorMessage(FileName(), error));
}

void TMemIniFile::Clear() { FDoc->Lines.clear(); }

}  // namespace vcl
