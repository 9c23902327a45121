/*
 * Turns an image record into a DICOM byte string and a bitmap into a BMP byte string, and puts
 * finished byte strings on disk. Both builders append to one growing std::string, with Put16 and
 * Put32 fixing the byte order; neither of them touches a file. For DICOM, Element frames a value
 * with tag, type and length, while Printable, IntegerString and UidDigits first bring the header
 * texts into a form the format accepts. WriteHostFile knows nothing of the formats: it takes a
 * path and bytes, and reports a failure through its result and the error text.
 */
#include "host/ImageFiles.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"

namespace quillon::host {
namespace {

// --- DICOM -----------------------------------------------------------------

constexpr const char* CT_IMAGE_STORAGE = "1.2.840.10008.5.1.4.1.1.2";
// Tells a reader how the data set is encoded. It describes what Element writes, so the two must
// change together.
constexpr const char* EXPLICIT_VR_LITTLE_ENDIAN = "1.2.840.10008.1.2.1";
constexpr const char* UID_ROOT = "2.25.4711";
constexpr const char* IMPLEMENTATION_CLASS_UID = "2.25.4711.1";

// Low byte first, whatever the byte order of the machine: 0x0102 becomes 02 01.
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One data element in explicit VR little endian; values are padded to an even
// length (UI with a zero byte, texts with a blank).
void Element(std::string& out, std::uint16_t group, std::uint16_t element, const char vr[3], std::string value) {
  // The long form has two reserved bytes and a 32-bit length, the short form just a 16-bit length.
  // A value in the short form must therefore stay below 65536 bytes; pixel data goes out as OW.
  const bool longForm = std::strcmp(vr, "OB") == 0 || std::strcmp(vr, "OW") == 0 || std::strcmp(vr, "UN") == 0;
  // Padding comes before the length is written, so the length field counts the pad byte. Binary
  // values get a zero byte, like UI.
  if (value.size() % 2 != 0) value.push_back(std::strcmp(vr, "UI") == 0 || longForm ? '\0' : ' ');
  Put16(out, group);
  Put16(out, element);
  out.append(vr, 2);
  if (longForm) {
    Put16(out, 0);
    Put32(out, static_cast<std::uint32_t>(value.size()));
  } else {
    Put16(out, static_cast<std::uint16_t>(value.size()));
  }
  out += value;
}

void ElementUS(std::string& out, std::uint16_t group, std::uint16_t element, std::uint16_t v) {
  std::string value;
  Put16(value, v);
  Element(out, group, element, "US", value);
}

// Texts of the header may hold any bytes: keep printable ASCII, blank the rest.
std::string Printable(std::string text, std::size_t maxLength) {
  // The backslash is blanked too, because DICOM reads it as the separator between several values
  // of one element.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E || c == '\\') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.size() > maxLength) text.resize(maxLength);
  return text;
}

// A decimal text as an integer string of an IS value (digits only, at most 12).
std::string IntegerString(const std::string& digits) {
  long long value = 0;
  bool any = false;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    any = true;
    // Clamping at each step keeps the product far inside long long, however many digits follow.
    // "0007" gives "7", "12A" gives "12", and a text that starts with a non-digit gives "0".
    value = std::min(value * 10 + (c - '0'), 2147483647LL);
  }
  return any ? std::to_string(value) : std::string("0");
}

std::string UidDigits(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  // A UID component must not start with a zero unless it is just "0". With no non-zero digit the
  // search yields npos, which min turns into the full size, so the whole text goes and "0" is
  // returned. "P-00123" gives "123".
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  return digits.empty() ? "0" : digits.substr(0, 12);
}

// --- BMP -------------------------------------------------------------------

void PutBmpHeader(std::string& out, int width, int height, std::uint32_t imageBytes) {
  out += "BM";
  // File size: a 14-byte file header, a 40-byte info header and the pixels. The same 54 bytes are
  // the pixel offset written below.
  Put32(out, 14 + 40 + imageBytes);
  Put32(out, 0);
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 3780);  // 96 dpi
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
}

}  // namespace

std::string DicomFileBytes(const TImageRecord& image, std::uint32_t uidSuffix) {
  const THeaderBlock& h = image.WorkHeader;
  const std::string patient = Printable(HostText(h.PatientNumber), 64);
  const std::string studyNo = Printable(HostText(h.StudyNumber), 16);
  const std::string seriesNo = IntegerString(HostText(h.SeriesNumber));
  const std::string imageNo = IntegerString(HostText(h.ImageNumber));
  // Built from patient and study number alone, so images of one study share it; the series UID
  // extends it by the series number. With at most 12 digits per part both stay under the 64
  // characters a UID may have.
  const std::string studyUid = std::string(UID_ROOT) + ".2." + UidDigits(patient) + "." + UidDigits(studyNo);
  const std::string seriesUid = studyUid + "." + seriesNo;
  const std::string instanceUid = std::string(UID_ROOT) + ".3." + std::to_string(uidSuffix) + "." + imageNo;
  int level = 40, width = 80;
  // Without a positive first window width, the level 40 and width 80 set above remain.
  if (h.WindowWidthA > 0) {
    level = h.WindowLevelA;
    width = h.WindowWidthA;
  }

  // The meta group is built apart, because its first element must state how many bytes of the
  // group follow it.
  std::string meta;
  // The length 2 is given explicitly; without it the string would end at the leading zero byte and
  // be empty.
  Element(meta, 0x0002, 0x0001, "OB", std::string("\0\1", 2));
  Element(meta, 0x0002, 0x0002, "UI", CT_IMAGE_STORAGE);
  Element(meta, 0x0002, 0x0003, "UI", instanceUid);
  Element(meta, 0x0002, 0x0010, "UI", EXPLICIT_VR_LITTLE_ENDIAN);
  Element(meta, 0x0002, 0x0012, "UI", IMPLEMENTATION_CLASS_UID);
  std::string groupLength;
  Put32(groupLength, static_cast<std::uint32_t>(meta.size()));

  std::string out(128, '\0');
  out += "DICM";
  Element(out, 0x0002, 0x0000, "UL", groupLength);
  out += meta;
  // From here on tags must keep ascending, as DICOM requires; a new element belongs at its place
  // in that order.
  Element(out, 0x0008, 0x0008, "CS", "DERIVED\\SECONDARY");
  Element(out, 0x0008, 0x0016, "UI", CT_IMAGE_STORAGE);
  Element(out, 0x0008, 0x0018, "UI", instanceUid);
  Element(out, 0x0008, 0x0060, "CS", "CT");
  Element(out, 0x0010, 0x0010, "PN", patient);
  Element(out, 0x0010, 0x0020, "LO", patient);
  Element(out, 0x0020, 0x000D, "UI", studyUid);
  Element(out, 0x0020, 0x000E, "UI", seriesUid);
  Element(out, 0x0020, 0x0010, "SH", studyNo);
  Element(out, 0x0020, 0x0011, "IS", seriesNo);
  Element(out, 0x0020, 0x0013, "IS", imageNo);
  ElementUS(out, 0x0028, 0x0002, 1);
  Element(out, 0x0028, 0x0004, "CS", "MONOCHROME2");
  ElementUS(out, 0x0028, 0x0010, static_cast<std::uint16_t>(image.Rows));
  ElementUS(out, 0x0028, 0x0011, static_cast<std::uint16_t>(image.Columns));
  ElementUS(out, 0x0028, 0x0100, 16);
  ElementUS(out, 0x0028, 0x0101, 16);
  // High bit 15 and representation 1 declare signed 16-bit samples, matching the two bytes written
  // per pixel below.
  ElementUS(out, 0x0028, 0x0102, 15);
  ElementUS(out, 0x0028, 0x0103, 1);
  Element(out, 0x0028, 0x1050, "DS", std::to_string(level));
  Element(out, 0x0028, 0x1051, "DS", std::to_string(width));
  // Intercept 0 and slope 1 make the stored values count as they are.
  Element(out, 0x0028, 0x1052, "DS", "0");
  Element(out, 0x0028, 0x1053, "DS", "1");
  std::string pixels;
  const std::size_t count = static_cast<std::size_t>(image.Columns) * static_cast<std::size_t>(image.Rows);
  pixels.reserve(count * 2);
  // Pixels must hold Columns times Rows values. The cast keeps the two's complement bits: -1000
  // becomes 0xFC18 and is stored as 18 FC.
  for (std::size_t i = 0; i < count; ++i) Put16(pixels, static_cast<std::uint16_t>(image.Pixels[i]));
  Element(out, 0x7FE0, 0x0010, "OW", pixels);
  return out;
}

std::string BitmapFileBytes(const vcl::TBitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes and a stride of 16, 4 pixels take
  // exactly 12.
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
  std::string out;
  out.reserve(54 + stride * static_cast<std::uint32_t>(h));
  PutBmpHeader(out, w, h, stride * static_cast<std::uint32_t>(h));
  // The positive height in the header promises the bottom row first, and BMP stores a pixel as
  // blue, green, red.
  for (int y = h - 1; y >= 0; --y) {
    const std::size_t start = out.size();
    for (int x = 0; x < w; ++x) {
      const vcl::TColor c = bitmap.PixelColor(x, y);
      out.push_back(static_cast<char>(vcl::GetBValue(c)));
      out.push_back(static_cast<char>(vcl::GetGValue(c)));
      out.push_back(static_cast<char>(vcl::GetRValue(c)));
    }
    out.resize(start + stride, '\0');
  }
  return out;
}

bool WriteHostFile(const std::string& path, const std::string& bytes, std::string& error) {
  // Missing folders of the path first, from the top down.
  const std::string folder = rtl::ExtractFileDir(path);
  // The search starts behind the drive root. For a folder C:\A\B the parts are C:\A and then
  // C:\A\B. A folder that cannot be created is not reported here; creating the file then fails.
  for (std::size_t pos = folder.find('\\', 3); ; pos = folder.find('\\', pos + 1)) {
    const std::string part = pos == std::string::npos ? folder : folder.substr(0, pos);
    if (part.size() > 3 && win::GetFileAttributesA(part.c_str()) == win::INVALID_FILE_ATTRIBUTES)
      win::CreateDirectoryA(part.c_str(), nullptr);
    if (pos == std::string::npos) break;
  }
  win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                                      win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    error = "cannot create " + path + ": " + win::SysErrorMessage(win::GetLastError());
    return false;
  }
  win::DWORD written = 0;
  const bool ok = win::WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  // Fetched before the handle is closed, since later calls may replace the last error.
  const win::DWORD writeError = win::GetLastError();
  const bool closed = win::CloseHandle(file) != 0;
  // The file was opened without sharing, so it has to be closed before it can be deleted.
  if (!ok || !closed) {
    win::DeleteFileA(path.c_str());
    error = "cannot write " + path + ": " + win::SysErrorMessage(writeError);
    return false;
  }
  return true;
}

}  // namespace quillon::host
