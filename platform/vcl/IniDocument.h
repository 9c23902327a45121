#pragma once
// The text of a configuration file, held line by line so that a write changes
// only the line it must: the model that the direct and the in-memory INI
// classes share (IniFiles.h states the rules of the format).
//
// A file is either in the ANSI code page or, when it begins with the UTF-16LE
// byte-order mark FF FE, in UTF-16LE; the lines are then converted to the
// code page for the callers and written back in UTF-16LE with the mark, every
// line that was not changed exactly as it was read. Any other mark (UTF-8's
// EF BB BF) is not special: it is part of the first line. Lines end at CR LF,
// LF or a lone CR; written lines end in CR LF.
//
// Sections and keys are indexed by their folded names, so that a lookup, a
// listing and an update each take time linear in the section or better.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vcl {

enum class TIniEncoding { Ansi, Utf16Le };

class TIniDocument {
 public:
  // Replaces the contents with the lines of a file's bytes.
  void Parse(std::string_view bytes);
  // The file's bytes: the encoding it was read in, CR LF after every line.
  std::string Bytes() const;
  TIniEncoding Encoding() const { return FEncoding; }
  void Clear();

  // The trimmed value of the first key of that name in the first section of
  // that name; false when there is none.
  bool Read(const std::string& section, const std::string& ident, std::string& value) const;
  // Rewrites the key's line as "Key=value" (stored spelling), or adds the key
  // after the last line of its section that is not blank, or adds the section
  // at the end.
  void Write(const std::string& section, const std::string& ident, const std::string& value);
  // False when there was no such key or section.
  bool Delete(const std::string& section, const std::string& ident);
  bool Erase(const std::string& section);

  bool HasSection(const std::string& section) const { return FindSection(section) != kNone; }
  // Each key of the section once (its first line), in file order, with its
  // stored spelling and trimmed value.
  void ForEachKey(const std::string& section,
                  const std::function<void(const std::string& key, const std::string& value)>& f) const;
  // Section names in file order, each once.
  void Sections(std::vector<std::string>& names) const;

  // Names compared as the profile files compare them: ASCII letters without
  // regard to case, the trail byte of a double-byte character exactly.
  static std::string FoldName(std::string_view name);
  static bool SameName(std::string_view a, std::string_view b) { return FoldName(a) == FoldName(b); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct TLine {
    std::string Text;     // ANSI code page, without its line end
    std::u16string Wide;  // a UTF-16 file: the line as read, while Text is unchanged
    bool KeepWide = false;
  };
  struct TSection {
    TLine Header;
    std::string Name;
    std::vector<TLine> Body;  // the lines up to the next section header
    // Folded key name -> index in Body of its first line, and for each line
    // whether it is the first of its key; built on first use.
    mutable std::unordered_map<std::string, std::size_t> Keys;
    mutable std::vector<bool> FirstOfKey;
    mutable bool Indexed = false;
  };

  void AddLine(TLine line);
  std::size_t FindSection(const std::string& section) const;
  std::size_t FindKey(const TSection& s, const std::string& ident) const;
  void AppendLine(std::string& out, const TLine& line) const;

  TIniEncoding FEncoding = TIniEncoding::Ansi;
  std::vector<TLine> FPreamble;  // lines before the first section
  std::vector<TSection> FSections;
  mutable std::unordered_map<std::string, std::size_t> FSectionIndex;  // folded name -> first section
  mutable bool FSectionsIndexed = false;
};

}  // namespace vcl
