#pragma once
// Configuration files with the semantics of the system's profile files.
//
// Sections and keys are found without regard to ASCII letter case; of two
// sections with the same name only the first is read, and of two equal keys
// in a section the first. A section header is "[name]" with its closing
// bracket (a line without it is no header). A "key=value" line holds a key
// (blanks around the key and the value are dropped when reading); a line
// without '=' and a comment line (starting with ';') are kept and never read
// as keys. Writing an existing key rewrites its line as "Key=value" with the
// key's stored spelling; a new key goes after the last non-blank line of its
// section; a new section goes at the end of the file; deleting a key removes
// its line; every other line stays where it is. Lines end at CR LF, LF or a
// lone CR, and are written with CR LF. Bytes are in the ANSI code page; a
// file that begins with the UTF-16LE mark is read converted to it and
// written back in UTF-16LE with its mark. Integers are read as decimal or
// hexadecimal ("0x1F", "$1F"), else the default; Booleans as integers (not
// 0: true) and written as "1" or "0".
//
// Only a regular file (or a link to one) is read. A file that does not exist
// reads as empty; one that exists and cannot be read (no read permission, a
// sharing conflict, a folder, a device or FIFO) raises the class's error, and
// nothing is written over it. A write replaces the file atomically through a
// new temporary file beside it (a link's target, when the file is a link),
// keeping its permission bits, so a failure leaves the old file whole.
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
// at once (created when its folder exists). A value read is stripped of one
// pair of matching single or double quotes around it, as the profile files
// read it. A refused write, and a file that cannot be read, raise
// EIniFileException "%s に書き込めません" with the file name.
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
  EIniFileException WriteError() const;
};

// In memory: the whole file is read when the object is made (a missing file
// is empty; one that cannot be read raises EFOpenError "Cannot open file
// \"%s\". <system text>"); values are kept as they are written, quotes and
// all. Changes stay in memory until UpdateFile, which writes the whole file;
// a failure raises EFCreateError ("Cannot create file \"%s\". <system text>").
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
