// The configuration file parser: any bytes are read, listed and looked up;
// a key is changed and one deleted; the bytes written read back to the same
// document, with the change and nothing else lost.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/IniDocument.h"
#include "platform/win/Config.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Every key of every section as "section|key=value" lines.
std::string Listing(const vcl::TIniDocument& doc) {
  std::string out;
  std::vector<std::string> sections;
  doc.Sections(sections);
  for (const std::string& s : sections)
    doc.ForEachKey(s, [&](const std::string& key, const std::string& value) {
      std::string read;
      Check(doc.Read(s, key, read) && read == value);
      out += s + "|" + key + "=" + value + "\n";
    });
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool configured = [] {
    win::ConfigurePlatform(win::TPlatformConfig{});  // code page 932: double-byte names
    return true;
  }();
  (void)configured;
  vcl::TIniDocument doc;
  doc.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string before = Listing(doc);

  // What was read is written back whole: bytes, once normalised, stay the same.
  const std::string bytes = doc.Bytes();
  vcl::TIniDocument same;
  same.Parse(bytes);
  Check(same.Bytes() == bytes);
  Check(Listing(same) == before);

  // A change reaches the file and reads back; so does erasing another section.
  doc.Write("JpegInfo", "JpegCompress", "75");
  std::vector<std::string> sections;
  doc.Sections(sections);
  for (const std::string& s : sections)
    if (!vcl::TIniDocument::SameName(s, "JpegInfo")) {
      doc.Erase(s);
      break;
    }
  vcl::TIniDocument changed;
  changed.Parse(doc.Bytes());
  std::string value;
  Check(changed.Read("jpeginfo", "JPEGCOMPRESS", value) && value == "75");
  Check(changed.Encoding() == doc.Encoding());
  Check(Listing(changed) == Listing(doc));
  return 0;
}
