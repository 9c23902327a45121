#pragma once
// Configuration files with the semantics of the system's profile files.
//
// Sections and keys are found without regard to ASCII letter case; of two
// sections with the same name only the first is read, and of two equal keys
// in a section the first. A "key=value" line holds a key (blanks around the
// key and the value are dropped when reading); a line without '=' and a
// comment line (starting with ';') are kept and never read as keys. Writing
// an existing key rewrites its line as "Key=value" with the key's stored
// spelling; a new key goes after the last non-blank line of its section; a
// new section goes at the end of the file; deleting a key removes its line;
// every other line stays where it is. Lines end in CR LF. Bytes are in the
// ANSI code page and are not converted. Integers are read as decimal or
// hexadecimal ("0x1F", "$1F"), else the default; Booleans as integers (not 0:
// true) and written as "1" or "0".
//
// File names are Windows paths (relative ones below the working folder).
// Lists (ReadSection and the others) replace the contents of the vector.
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/System.h"

namespace vcl {

class TIniDocument;

class TCustomIniFile : public TObject {
 public:
  explicit TCustomIniFile(std::string fileName);
  ~TCustomIniFile() override;

  const std::string& FileName() const { return FFileName; }

  virtual std::string ReadString(const std::string& section, const std::string& ident,
                                 const std::string& def) = 0;
  virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
  int ReadInteger(const std::string& section, const std::string& ident, int def);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  bool ReadBool(const std::string& section, const std::string& ident, bool def);
  void WriteBool(const std::string& section, const std::string& ident, bool value);

  // Key names of the section in file order with their stored spelling, each once.
  virtual void ReadSection(const std::string& section, std::vector<std::string>& keys) = 0;
  // Section names in file order, each once.
  virtual void ReadSections(std::vector<std::string>& sections) = 0;
  // "Key=value" for each key of the section (values trimmed).
  virtual void ReadSectionValues(const std::string& section, std::vector<std::string>& values) = 0;
  virtual void EraseSection(const std::string& section) = 0;
  virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
  // Writes what is held in memory back to the file (nothing for a direct file).
  virtual void UpdateFile() = 0;

  bool SectionExists(const std::string& section);
  bool ValueExists(const std::string& section, const std::string& ident);

  std::string ClassName() const override { return "TCustomIniFile"; }

 private:
  std::string FFileName;
};

// Direct access: every call reads the file, and every change is written to it
// at once (created when its folder exists). A refused write raises
// EIniFileException "%s に書き込めません" with the file name; the file is
// replaced atomically, so it is never left truncated.
class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(const std::string& fileName);
  ~TIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, std::vector<std::string>& keys) override;
  void ReadSections(std::vector<std::string>& sections) override;
  void ReadSectionValues(const std::string& section, std::vector<std::string>& values) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override {}
  std::string ClassName() const override { return "TIniFile"; }

 private:
  TIniDocument Load() const;
  void Store(const TIniDocument& doc) const;
};

// In memory: the whole file is read when the object is made (a missing file
// is empty); changes stay in memory until UpdateFile, which writes the whole
// file through a temporary file and a rename, so a failure leaves the old file
// whole and raises EFCreateError ("Cannot create file \"%s\". <system text>").
class TMemIniFile : public TCustomIniFile {
 public:
  explicit TMemIniFile(const std::string& fileName);
  ~TMemIniFile() override;

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void ReadSection(const std::string& section, std::vector<std::string>& keys) override;
  void ReadSections(std::vector<std::string>& sections) override;
  void ReadSectionValues(const std::string& section, std::vector<std::string>& values) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override;
  // Forgets everything held (the file is untouched until UpdateFile).
  void Clear();
  std::string ClassName() const override { return "TMemIniFile"; }

 private:
  std::unique_ptr<TIniDocument> FDoc;
};

}  // namespace vcl
