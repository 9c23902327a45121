// Configuration files: the direct and the in-memory classes over one
// line-preserving document (IniDocument.h).
#include "platform/vcl/IniFiles.h"

#include "platform/vcl/IniDocument.h"
#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/rtl/SysUtils.h"

namespace vcl {

namespace {

// Reads the whole file into doc. A file that does not exist (nor its folder)
// is empty; one that exists and cannot be read, or is no regular file, fails
// with the system's error, so that nothing is ever written over it.
bool LoadDocument(const std::string& fileName, TIniDocument& doc, win::DWORD& error) {
  std::string bytes;
  if (win::ReadWholeFile(fileName, bytes)) {
    doc.Parse(bytes);
    return true;
  }
  // The error code is fetched straight after the failed read, before another system call can
  // replace it.
  error = win::GetLastError();
  // Both codes mean a missing file or folder. With any other code doc stays untouched and the
  // callers throw before they could store it.
  if (error != win::ERROR_FILE_NOT_FOUND && error != win::ERROR_PATH_NOT_FOUND) return false;
  doc.Clear();
  return true;
}

// The whole file is replaced atomically (WriteWholeFile), so a failure
// leaves the old file whole.
bool StoreDocument(const std::string& fileName, const TIniDocument& doc, win::DWORD& error) {
  if (win::WriteWholeFile(fileName, doc.Bytes())) return true;
  error = win::GetLastError();
  return false;
}

// The profile files' read drops one pair of matching quotes around a value.
std::string Unquoted(std::string value) {
  // The size test keeps a lone quote from matching itself as both ends. "a b" in double quotes
  // gives a b, a bare pair of quotes gives an empty string, ""x"" loses only its outer pair, and a
  // value whose two ends differ stays whole.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

// ---- TCustomIniFile ----

TCustomIniFile::TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

TCustomIniFile::~TCustomIniFile() = default;

// Goes through the virtual ReadString, so the derived class decides what happens to quotes: a
// quoted "12" is 12 to TIniFile, while TMemIniFile passes the quotes on to the conversion.
int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) {
  const std::string text = ReadString(section, ident, "");
  // A missing key and a key with an empty value both end here.
  if (text.empty()) return def;
  return rtl::StrToIntDef(text, def);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, rtl::IntToStr(value));
}

// The default travels as 1 or 0, so text that is no integer, such as yes, gives def back, while -1
// or 2 gives true.
bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

// A section counts only when it holds at least one key: a bare header, or one followed by comments
// alone, gives false, unlike TIniDocument::HasSection.
bool TCustomIniFile::SectionExists(const std::string& section) {
  std::vector<std::string> keys;
  ReadSection(section, keys);
  return !keys.empty();
}

// Looks at key names rather than values, so a key with an empty value is found.
bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) {
  std::vector<std::string> keys;
  ReadSection(section, keys);
  for (const std::string& k : keys) {
    if (TIniDocument::SameName(k, ident)) return true;
  }
  return false;
}

// ---- TIniFile ----

TIniFile::TIniFile(const std::string& fileName) : TCustomIniFile(fileName) {}

TIniFile::~TIniFile() = default;

// Parses the file anew on each call and keeps nothing, so a change made by another program is seen
// by the next call.
TIniDocument TIniFile::Load() const {
  TIniDocument doc;
  win::DWORD error = 0;
  // Throwing here ends a read-change-store sequence before Store is reached.
  if (!LoadDocument(FileName(), doc, error)) throw WriteError();
  return doc;
}

void TIniFile::Store(const TIniDocument& doc) const {
  win::DWORD error = 0;
  if (!StoreDocument(FileName(), doc, error)) throw WriteError();
}

// Serves failed reads and failed writes alike; the system's error code is not part of the message.
EIniFileException TIniFile::WriteError() const {
  return EIniFileException(rtl::Format(win::AnsiFromUtf8("%s に書き込めません"), FileName()));
}

// The quotes come off after the document has trimmed the value, so blanks inside them survive. def
// is returned as given, quotes included.
std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  std::string value;
  return Load().Read(section, ident, value) ? Unquoted(std::move(value)) : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  TIniDocument doc = Load();
  doc.Write(section, ident, value);
  Store(doc);
}

void TIniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) {
  // Emptied before Load, so the list is empty, not stale, when Load throws.
  keys.clear();
  Load().ForEachKey(section, [&](const std::string& key, const std::string&) { keys.push_back(key); });
}

void TIniFile::ReadSections(std::vector<std::string>& sections) { Load().Sections(sections); }

void TIniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& values) {
  values.clear();
  Load().ForEachKey(section,
                    [&](const std::string& key, const std::string& value) { values.push_back(key + "=" + Unquoted(value)); });
}

void TIniFile::EraseSection(const std::string& section) {
  TIniDocument doc = Load();
  // Stored only when something was removed, so erasing an absent section neither rewrites the file
  // nor creates a missing one.
  if (doc.Erase(section)) Store(doc);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  TIniDocument doc = Load();
  if (doc.Delete(section, ident)) Store(doc);
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const std::string& fileName)
    : TCustomIniFile(fileName), FDoc(std::make_unique<TIniDocument>()) {
  win::DWORD error = 0;
  // When this throws, the destructor does not run, but FDoc is already a complete member and is
  // freed.
  if (!LoadDocument(fileName, *FDoc, error)) throw EFOpenError(FileOpenErrorMessage(fileName, error));
}

// Defined here, where TIniDocument is complete, as unique_ptr needs for its deletion; the header
// only declares it. Changes not yet passed to UpdateFile are dropped.
TMemIniFile::~TMemIniFile() = default;

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) {
  std::string value;
  return FDoc->Read(section, ident, value) ? value : def;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  FDoc->Write(section, ident, value);
}

void TMemIniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) {
  keys.clear();
  FDoc->ForEachKey(section, [&](const std::string& key, const std::string&) { keys.push_back(key); });
}

void TMemIniFile::ReadSections(std::vector<std::string>& sections) { FDoc->Sections(sections); }

void TMemIniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& values) {
  values.clear();
  FDoc->ForEachKey(section, [&](const std::string& key, const std::string& value) { values.push_back(key + "=" + value); });
}

void TMemIniFile::EraseSection(const std::string& section) { FDoc->Erase(section); }

void TMemIniFile::DeleteKey(const std::string& section, const std::string& ident) { FDoc->Delete(section, ident); }

// Writes without checking whether anything changed, replacing whatever the file holds by then. A
// failure leaves FDoc as it was, so the call can be repeated.
void TMemIniFile::UpdateFile() {
  win::DWORD error = 0;
  if (!StoreDocument(FileName(), *FDoc, error)) throw EFCreateError(FileCreateErrorMessage(FileName(), error));
}

void TMemIniFile::Clear() { FDoc->Clear(); }

}  // namespace vcl
