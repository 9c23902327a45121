// Configuration file text: lines, sections and keys, with the encodings of
// the profile files.
#include "platform/vcl/IniDocument.h"

#include "platform/win/CodePage.h"
#include "platform/win/Text.h"

namespace vcl {

namespace {

std::string_view TrimmedView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && win::IsBlank(s[b])) ++b;
  while (e > b && win::IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsBlankLine(std::string_view s) { return TrimmedView(s).empty(); }

// The name of a section header "[name]": a line that starts with '[' (after
// blanks) and has its closing ']', found with the double-byte rule (a trail
// byte 0x5D is no bracket). A line without the closing bracket is no header.
bool SectionName(std::string_view line, std::string& name) {
  std::size_t i = 0;
  while (i < line.size() && win::IsBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != '[') return false;
  const std::size_t open = i++;
  while (i < line.size()) {
    if (win::IsDBCSLeadByte(static_cast<win::BYTE>(line[i])) && i + 1 < line.size()) {
      i += 2;
      continue;
    }
    if (line[i] == ']') {
      name = std::string(TrimmedView(line.substr(open + 1, i - open - 1)));
      return true;
    }
    ++i;
  }
  return false;
}

// The key and value of a "key=value" line; a line that starts with '[' or
// ';' (after blanks), or has no '=' or no key before it, holds no key.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view* value) {
  const std::string_view t = TrimmedView(line);
  if (t.empty() || t[0] == '[' || t[0] == ';') return false;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimmedView(line.substr(0, eq));
  if (key.empty()) return false;
  if (value) *value = TrimmedView(line.substr(eq + 1));
  return true;
}

// Calls f with each line of text (without its line end): lines end at CR LF,
// LF or a lone CR; a last line without an end counts, an empty text has none.
template <class C, class F>
void SplitLines(std::basic_string_view<C> text, F f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != C('\r') && text[end] != C('\n')) ++end;
    f(text.substr(start, end - start));
    if (end < text.size()) end += text[end] == C('\r') && end + 1 < text.size() && text[end + 1] == C('\n') ? 2 : 1;
    start = end;
  }
}

}  // namespace

std::string TIniDocument::FoldName(std::string_view name) { return win::AsciiUpperCase(name); }

void TIniDocument::Clear() {
  FPreamble.clear();
  FSections.clear();
  FSectionIndex.clear();
  FSectionsIndexed = false;
}

void TIniDocument::AddLine(TLine line) {
  std::string name;
  if (SectionName(line.Text, name)) {
    TSection& s = FSections.emplace_back();
    s.Header = std::move(line);
    s.Name = std::move(name);
  } else {
    (FSections.empty() ? FPreamble : FSections.back().Body).push_back(std::move(line));
  }
}

void TIniDocument::Parse(std::string_view bytes) {
  Clear();
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    FEncoding = TIniEncoding::Utf16Le;
    // An odd last byte is no code unit and is dropped.
    std::u16string units((bytes.size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                       (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    SplitLines(std::u16string_view(units), [this](std::u16string_view wide) {
      TLine line;
      line.Wide = std::u16string(wide);
      line.Text = win::AnsiFromWide(wide);
      line.KeepWide = true;
      AddLine(std::move(line));
    });
  } else {
    FEncoding = TIniEncoding::Ansi;
    SplitLines(bytes, [this](std::string_view text) {
      TLine line;
      line.Text = std::string(text);
      AddLine(std::move(line));
    });
  }
}

void TIniDocument::AppendLine(std::string& out, const TLine& line) const {
  if (FEncoding == TIniEncoding::Ansi) {
    out += line.Text;
    out += "\r\n";
    return;
  }
  const std::u16string converted = line.KeepWide ? std::u16string() : win::WideFromAnsi(line.Text);
  for (const char16_t u : line.KeepWide ? line.Wide : converted) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  out.append("\r\0\n\0", 4);
}

std::string TIniDocument::Bytes() const {
  std::string out;
  if (FEncoding == TIniEncoding::Utf16Le) out = "\xFF\xFE";
  for (const TLine& line : FPreamble) AppendLine(out, line);
  for (const TSection& s : FSections) {
    AppendLine(out, s.Header);
    for (const TLine& line : s.Body) AppendLine(out, line);
  }
  return out;
}

std::size_t TIniDocument::FindSection(const std::string& section) const {
  if (!FSectionsIndexed) {
    FSectionIndex.clear();
    for (std::size_t i = 0; i < FSections.size(); ++i) FSectionIndex.emplace(FoldName(FSections[i].Name), i);
    FSectionsIndexed = true;
  }
  const auto it = FSectionIndex.find(FoldName(section));
  return it == FSectionIndex.end() ? kNone : it->second;
}

std::size_t TIniDocument::FindKey(const TSection& s, const std::string& ident) const {
  if (!s.Indexed) {
    s.Keys.clear();
    s.Keys.reserve(s.Body.size());
    s.FirstOfKey.assign(s.Body.size(), false);
    std::string_view key;
    for (std::size_t i = 0; i < s.Body.size(); ++i)
      if (KeyValue(s.Body[i].Text, key, nullptr)) s.FirstOfKey[i] = s.Keys.emplace(FoldName(key), i).second;
    s.Indexed = true;
  }
  const auto it = s.Keys.find(FoldName(ident));
  return it == s.Keys.end() ? kNone : it->second;
}

bool TIniDocument::Read(const std::string& section, const std::string& ident, std::string& value) const {
  const std::size_t si = FindSection(section);
  if (si == kNone) return false;
  const TSection& s = FSections[si];
  const std::size_t ki = FindKey(s, ident);
  if (ki == kNone) return false;
  std::string_view key, v;
  KeyValue(s.Body[ki].Text, key, &v);
  value = std::string(v);
  return true;
}

void TIniDocument::Write(const std::string& section, const std::string& ident, const std::string& value) {
  const std::size_t si = FindSection(section);
  if (si == kNone) {
    TSection& s = FSections.emplace_back();
    s.Header.Text = "[" + section + "]";
    s.Name = section;
    s.Body.push_back(TLine{ident + "=" + value, {}, false});
    FSectionIndex.emplace(FoldName(section), FSections.size() - 1);
    return;
  }
  TSection& s = FSections[si];
  const std::size_t ki = FindKey(s, ident);
  if (ki != kNone) {
    std::string_view stored;
    KeyValue(s.Body[ki].Text, stored, nullptr);
    s.Body[ki] = TLine{std::string(stored) + "=" + value, {}, false};
    return;
  }
  // After the last line that is not blank: only blank lines move, so the
  // index of the keys stays true.
  std::size_t at = s.Body.size();
  while (at > 0 && IsBlankLine(s.Body[at - 1].Text)) --at;
  s.Body.insert(s.Body.begin() + static_cast<std::ptrdiff_t>(at), TLine{ident + "=" + value, {}, false});
  s.Keys.emplace(FoldName(ident), at);
  s.FirstOfKey.insert(s.FirstOfKey.begin() + static_cast<std::ptrdiff_t>(at), true);
}

bool TIniDocument::Delete(const std::string& section, const std::string& ident) {
  const std::size_t si = FindSection(section);
  if (si == kNone) return false;
  TSection& s = FSections[si];
  const std::size_t ki = FindKey(s, ident);
  if (ki == kNone) return false;
  s.Body.erase(s.Body.begin() + static_cast<std::ptrdiff_t>(ki));
  s.Indexed = false;
  return true;
}

bool TIniDocument::Erase(const std::string& section) {
  const std::size_t si = FindSection(section);
  if (si == kNone) return false;
  FSections.erase(FSections.begin() + static_cast<std::ptrdiff_t>(si));
  FSectionsIndexed = false;
  return true;
}

void TIniDocument::ForEachKey(const std::string& section,
                              const std::function<void(const std::string& key, const std::string& value)>& f) const {
  const std::size_t si = FindSection(section);
  if (si == kNone) return;
  const TSection& s = FSections[si];
  FindKey(s, std::string());  // builds the index
  std::string_view key, value;
  for (std::size_t i = 0; i < s.Body.size(); ++i) {
    // Only the first line of each key.
    if (s.FirstOfKey[i] && KeyValue(s.Body[i].Text, key, &value)) f(std::string(key), std::string(value));
  }
}

void TIniDocument::Sections(std::vector<std::string>& names) const {
  names.clear();
  FindSection(std::string());  // builds the index
  for (std::size_t i = 0; i < FSections.size(); ++i)
    if (FSectionIndex.find(FoldName(FSections[i].Name))->second == i) names.push_back(FSections[i].Name);
}

}  // namespace vcl
