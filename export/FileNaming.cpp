// The names of the exported JPEG files: name-part texts, the first free
// number, and the file name of one image.
#include "export/FileNaming.h"

#include <algorithm>
#include <exception>

#include "export/FmExports.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Text.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// The highest number the search goes up to.
constexpr std::int64_t kLastNumber = 999999999;
// Names remembered at once: bases that were asked about again, and bases asked about once.
constexpr std::size_t kKnownBases = 16;
constexpr std::size_t kSeenBases = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsShiftJisTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The letter case that the system's file search ignores: ASCII letters, byte by byte.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = win::AsciiUpper(c);
  return out;
}

// The bytes that no file name may hold or that change what a path does.
bool IsPathCharacter(unsigned char b) { return b < 0x20 || b == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(b)) != std::string_view::npos; }

// A base and an extension whose names the search can tell from a listing
// exactly as probing each number would: no character with a meaning in a
// mask or a path, the base ends with a whole character that is no digit (so
// the number is the run of digits before the extension), the extension has
// no digit and does not end with '.'. Everything else is probed number by number.
bool Listable(const std::string& Folder, const std::string& Base, const std::string& Ext) {
  if (Folder.empty() || !(win::IsDelimiterAt(Folder, Folder.size() - 1, '\\') || Folder.back() == '/')) return false;
  for (const std::string* text : {&Base, &Ext})
    for (char c : *text)
      if (IsPathCharacter(static_cast<unsigned char>(c))) return false;
  if (std::any_of(Ext.begin(), Ext.end(), IsDigit) || (!Ext.empty() && Ext.back() == '.')) return false;
  if (!Base.empty()) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < Base.size(); ++i) {
      last = i;
      if (win::IsDBCSLeadByte(static_cast<win::BYTE>(Base[i]))) {
        if (i + 1 == Base.size()) return false;  // a lead byte without its trail byte
        ++i;
      }
    }
    if (last + 1 == Base.size() && IsDigit(Base[last])) return false;
  }
  return true;
}

// The number n when Name is Base + n + Ext as the file search matches names
// (letter case aside), n in decimal without leading zeros.
bool NumberOf(const std::string& Name, const std::string& Base, const std::string& Ext, std::int64_t& n) {
  if (Name.size() <= Base.size() + Ext.size()) return false;
  const std::size_t digits = Name.size() - Base.size() - Ext.size();
  if (digits > 18 || Name[Base.size()] == '0') return false;
  if (Folded(std::string_view(Name).substr(0, Base.size())) != Folded(Base) ||
      Folded(std::string_view(Name).substr(Name.size() - Ext.size())) != Folded(Ext))
    return false;
  n = 0;
  for (std::size_t i = Base.size(); i < Base.size() + digits; ++i) {
    if (!IsDigit(Name[i])) return false;
    n = n * 10 + (Name[i] - '0');
  }
  return true;
}

enum class TProbe { Taken, Free, Failed };

// One step of the search: is there a file or folder Folder + Base + n + Ext?
TProbe Probe(const std::string& Folder, const std::string& Base, std::int64_t n, const std::string& Ext) {
  const std::string path = Folder + Base + std::to_string(n) + Ext;
  win::WIN32_FIND_DATAA found;
  const win::HANDLE h = win::FindFirstFileA(path.c_str(), &found);
  if (h != win::INVALID_HANDLE_VALUE) {
    win::FindClose(h);
    return TProbe::Taken;
  }
  return win::GetLastError() == win::ERROR_FILE_NOT_FOUND ? TProbe::Free : TProbe::Failed;
}

bool Found(const std::string& Base, std::int64_t n, const std::string& Ext, std::string& Name) {
  Name = Base + std::to_string(n) + Ext;
  return true;
}

// Every number from n up in turn.
bool ProbeFrom(const std::string& Folder, const std::string& Base, const std::string& Ext, std::int64_t n,
               std::string& Name) {
  for (;;) {
    switch (Probe(Folder, Base, n, Ext)) {
      case TProbe::Free: return Found(Base, n, Ext, Name);
      case TProbe::Failed: return false;
      case TProbe::Taken:
        if (n >= kLastNumber) return false;
        ++n;
        break;
    }
  }
}

}  // namespace

std::string SafeNamePartText(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (win::IsDBCSLeadByte(b)) {
      if (i + 1 < out.size() && IsShiftJisTrail(static_cast<unsigned char>(out[i + 1]))) {
        ++i;  // a whole double-byte character
        continue;
      }
      out[i] = '_';
      continue;
    }
    if (IsPathCharacter(b)) out[i] = '_';
  }
  return out;
}

namespace {

// A series or image number field: its text trimmed, read as a decimal number
// (1 when it is not one), at least four digits.
std::string NumberPartText(const std::string& field) {
  const std::string t = rtl::Trim(field);
  std::int64_t value = 1;
  const std::size_t signs = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  const bool decimal = t.size() > signs && std::all_of(t.begin() + static_cast<std::ptrdiff_t>(signs), t.end(), IsDigit);
  if (!decimal || !rtl::TryStrToInt64(t, value)) value = 1;
  return rtl::Format(LoadResString(SNamePartNumberFormat), value);
}

}  // namespace

void FillNamePartTexts(TJpegInfo& Info, const THeaderBlock& Header) {
  Info.PatientNo = SafeNamePartText(HostText(Header.PatientNumber));
  Info.StudyNo = SafeNamePartText(HostText(Header.StudyNumber));
  const std::string series = HostText(Header.SeriesNumber);
  Info.SeriesNo = series.empty() ? std::string() : NumberPartText(series);
  const std::string image = HostText(Header.ImageNumber);
  Info.ImageNo = image.empty() ? LoadResString(SBlankImageNo) : NumberPartText(image);
}

// ---------------------------------------------------------------------------
// TFreeNameSearch

void TFreeNameSearch::TTaken::Add(std::int64_t n) {
  if (Has(n)) return;
  std::int64_t lo = n;
  std::int64_t hi = n;
  auto after = Runs.find(n + 1);
  if (after != Runs.end()) {
    hi = after->second;
    Runs.erase(after);
  }
  auto before = Runs.lower_bound(n);
  if (before != Runs.begin() && std::prev(before)->second == n - 1) {
    --before;
    before->second = hi;
    return;
  }
  Runs.emplace(lo, hi);
}

void TFreeNameSearch::TTaken::Remove(std::int64_t n) {
  auto it = Runs.upper_bound(n);
  if (it == Runs.begin()) return;
  --it;
  if (n > it->second) return;
  const std::int64_t lo = it->first;
  const std::int64_t hi = it->second;
  Runs.erase(it);
  if (lo < n) Runs.emplace(lo, n - 1);
  if (n < hi) Runs.emplace(n + 1, hi);
}

bool TFreeNameSearch::TTaken::Has(std::int64_t n) const {
  auto it = Runs.upper_bound(n);
  return it != Runs.begin() && n <= std::prev(it)->second;
}

std::int64_t TFreeNameSearch::TTaken::FirstFree(std::int64_t from) const {
  auto it = Runs.upper_bound(from);
  if (it == Runs.begin() || from > std::prev(it)->second) return from;
  return std::prev(it)->second + 1;  // runs are never adjacent
}

TFreeNameSearch::TFreeNameSearch() : FBuffer(4096) {}

TFreeNameSearch::~TFreeNameSearch() { CloseJournal(); }

void TFreeNameSearch::Reset() {
  CloseJournal();
  FFolder.clear();
  FKnown.clear();
  FSeen.clear();
}

bool TFreeNameSearch::OpenJournal() {
  FJournal = win::CreateFileA(FFolder.c_str(), win::FILE_LIST_DIRECTORY,
                              win::FILE_SHARE_READ | win::FILE_SHARE_WRITE | win::FILE_SHARE_DELETE, nullptr,
                              win::OPEN_EXISTING, win::FILE_FLAG_BACKUP_SEMANTICS | win::FILE_FLAG_OVERLAPPED, nullptr);
  if (FJournal == win::INVALID_HANDLE_VALUE) return false;
  FOverlapped = win::OVERLAPPED{};
  if (!win::ReadDirectoryChangesW(FJournal, FBuffer.data(), static_cast<win::DWORD>(FBuffer.size() * sizeof(win::DWORD)),
                                  win::FALSE, win::FILE_NOTIFY_CHANGE_FILE_NAME | win::FILE_NOTIFY_CHANGE_DIR_NAME,
                                  nullptr, &FOverlapped, nullptr)) {
    CloseJournal();
    return false;
  }
  return true;
}

void TFreeNameSearch::CloseJournal() {
  if (FJournal == win::INVALID_HANDLE_VALUE) return;
  win::CancelIo(FJournal);
  win::CloseHandle(FJournal);
  FJournal = win::INVALID_HANDLE_VALUE;
}

TFreeNameSearch::TDrain TFreeNameSearch::Drain() {
  bool lost = false;
  for (;;) {
    win::DWORD bytes = 0;
    if (!win::GetOverlappedResult(FJournal, &FOverlapped, &bytes, win::FALSE))
      return win::GetLastError() == win::ERROR_IO_INCOMPLETE ? (lost ? TDrain::Lost : TDrain::Current) : TDrain::Broken;
    if (bytes == 0) lost = true;
    const auto* at = reinterpret_cast<const unsigned char*>(FBuffer.data());
    for (std::size_t offset = 0; bytes != 0 && !lost;) {
      const auto* record = reinterpret_cast<const win::FILE_NOTIFY_INFORMATION*>(at + offset);
      char name[win::MAX_PATH * 2];
      const int length = win::WideCharToMultiByte(win::CP_ACP, 0, record->FileName,
                                                  static_cast<int>(record->FileNameLength / 2), name, sizeof name,
                                                  nullptr, nullptr);
      if (length > 0) Apply(record->Action, std::string(name, static_cast<std::size_t>(length)));
      if (record->NextEntryOffset == 0) break;
      offset += record->NextEntryOffset;
    }
    FOverlapped = win::OVERLAPPED{};
    if (!win::ReadDirectoryChangesW(FJournal, FBuffer.data(), static_cast<win::DWORD>(FBuffer.size() * sizeof(win::DWORD)),
                                    win::FALSE, win::FILE_NOTIFY_CHANGE_FILE_NAME | win::FILE_NOTIFY_CHANGE_DIR_NAME,
                                    nullptr, &FOverlapped, nullptr))
      return TDrain::Broken;
  }
}

void TFreeNameSearch::Apply(win::DWORD Action, const std::string& Name) {
  for (auto it = FKnown.begin(); it != FKnown.end();) {
    TTaken& taken = it->second;
    std::int64_t n = 0;
    if (!NumberOf(Name, taken.Base, taken.Ext, n)) {
      ++it;
      continue;
    }
    if (Action == win::FILE_ACTION_ADDED || Action == win::FILE_ACTION_RENAMED_NEW_NAME) {
      taken.Add(n);
    } else if (Action == win::FILE_ACTION_REMOVED || Action == win::FILE_ACTION_RENAMED_OLD_NAME) {
      // Another spelling of the name may still be there.
      const TProbe p = Probe(FFolder, taken.Base, n, taken.Ext);
      if (p == TProbe::Failed) {
        it = FKnown.erase(it);
        continue;
      }
      if (p == TProbe::Taken) taken.Add(n);
      else taken.Remove(n);
    }
    ++it;
  }
}

bool TFreeNameSearch::Learn(const std::string& Base, const std::string& Ext) {
  TTaken taken{Base, Ext, {}};
  const std::string mask = FFolder + Base + "*" + Ext;
  win::WIN32_FIND_DATAA found;
  const win::HANDLE h = win::FindFirstFileA(mask.c_str(), &found);
  if (h == win::INVALID_HANDLE_VALUE) {
    if (win::GetLastError() != win::ERROR_FILE_NOT_FOUND) return false;
  } else {
    do {
      std::int64_t n = 0;
      if (NumberOf(found.cFileName, Base, Ext, n)) taken.Add(n);
    } while (win::FindNextFileA(h, &found));
    const bool complete = win::GetLastError() == win::ERROR_NO_MORE_FILES;
    win::FindClose(h);
    if (!complete) return false;
  }
  FKnown.emplace_front(Folded(Base) + '\0' + Folded(Ext), std::move(taken));
  if (FKnown.size() > kKnownBases) FKnown.pop_back();
  return true;
}

TFreeNameSearch::TTaken* TFreeNameSearch::Known(const std::string& Key) {
  for (auto it = FKnown.begin(); it != FKnown.end(); ++it)
    if (it->first == Key) {
      FKnown.splice(FKnown.begin(), FKnown, it);
      return &FKnown.front().second;
    }
  return nullptr;
}

bool TFreeNameSearch::Seen(const std::string& Key) {
  auto it = std::find(FSeen.begin(), FSeen.end(), Key);
  const bool seen = it != FSeen.end();
  if (seen) FSeen.erase(it);
  FSeen.push_front(Key);
  if (FSeen.size() > kSeenBases) FSeen.pop_back();
  return seen;
}

bool TFreeNameSearch::Find(const std::string& Folder, const std::string& Base, const std::string& Ext,
                           std::int32_t StartNo, std::string& Name) {
  Name.clear();
  if (StartNo < 1 || !Listable(Folder, Base, Ext)) return ProbeFrom(Folder, Base, Ext, StartNo, Name);
  // The folder as the search reaches it: a missing folder or a drive without
  // a medium fails here as the first probe would.
  const win::DWORD attributes = win::GetFileAttributesA(Folder.c_str());
  if (attributes == win::INVALID_FILE_ATTRIBUTES || (attributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0) return false;

  if (Folder != FFolder) {
    Reset();
    FFolder = Folder;
  }
  if (FJournal == win::INVALID_HANDLE_VALUE) {
    FKnown.clear();
    OpenJournal();
  } else {
    switch (Drain()) {
      case TDrain::Current: break;
      case TDrain::Lost: FKnown.clear(); break;
      case TDrain::Broken:
        CloseJournal();
        FKnown.clear();
        OpenJournal();
        break;
    }
  }
  const bool following = FJournal != win::INVALID_HANDLE_VALUE;
  const std::string key = Folded(Base) + '\0' + Folded(Ext);
  const auto answer = [&](const TTaken& taken) {
    if (StartNo >= kLastNumber) return !taken.Has(StartNo) && Found(Base, StartNo, Ext, Name);
    const std::int64_t n = taken.FirstFree(StartNo);
    return n <= kLastNumber && Found(Base, n, Ext, Name);
  };
  if (following) {
    if (const TTaken* taken = Known(key)) return answer(*taken);
    // A base asked about again: list its numbers once.
    if (Seen(key) && Learn(Base, Ext)) return answer(FKnown.front().second);
  }
  switch (Probe(Folder, Base, StartNo, Ext)) {
    case TProbe::Free: return Found(Base, StartNo, Ext, Name);
    case TProbe::Failed: return false;
    case TProbe::Taken: break;
  }
  if (StartNo >= kLastNumber) return false;
  if (following && Learn(Base, Ext)) return answer(FKnown.front().second);
  return ProbeFrom(Folder, Base, Ext, std::int64_t{StartNo} + 1, Name);
}

bool FindFreeFileName(const std::string& Folder, const std::string& Base, const std::string& Ext,
                      std::int32_t StartNo, std::string& Name, TFreeNameSearch* Search) {
  Name.clear();
  try {
    const bool found = Search != nullptr ? Search->Find(Folder, Base, Ext, StartNo, Name)
                                         : ProbeFrom(Folder, Base, Ext, StartNo, Name);
    if (!found) Name.clear();
    return found;
  } catch (const std::exception&) {
    Name.clear();
    if (Search != nullptr) Search->Reset();
    return false;
  }
}

// ---------------------------------------------------------------------------

void TDlgExportMain::MakeJpegFileName(const TImageRecord* Image, TJpegInfo Info, std::string& Name) {
  // The part texts of this image go into the copy; the dialog's record keeps
  // those of the preview.
  FillNamePartTexts(Info, Image->WorkHeader);
  std::string base;
  for (const std::int32_t kind : {Info.JpegFileName1, Info.JpegFileName2, Info.JpegFileName3})
    if (kind != npOldNone) base += FileNamePart(kind, Info);
  // A typed or picked name replaces the parts: its name without extension, then "-".
  if (!Info.JpegUserFileName.empty())
    base = rtl::ChangeFileExt(rtl::ExtractFileName(Info.JpegUserFileName), "") + LoadResString(SNamePartSeparator);
  FindFreeFileName(Info.JpegDriveName + "\\", base, LoadResString(SJpegFileExt), Info.JpegFileNo, Name, &FNameSearch);
}

}  // namespace quillon
