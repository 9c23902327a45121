#pragma once
// The names of the exported JPEG files: the name-part texts of an image, the
// first free running number in the destination folder, and the search that
// remembers what it found between the images of a run.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "export/Settings.h"
#include "hostapi/HostInterface.h"
#include "platform/win/Files.h"

namespace quillon {

// A header text made safe to stand in a file name: every character that would
// change what the path does ('\', '/', ':', '*', '?', '"', '<', '>', '|' and
// control bytes) becomes '_', so that the file lands in the destination folder
// under one name. Double-byte characters stay whole (a trail byte 0x5C is no
// delimiter); a lead byte without a valid trail byte after it becomes '_'.
// Every byte keeps its place: the text keeps its length.
std::string SafeNamePartText(std::string_view text);

// Fills PatientNo, StudyNo, SeriesNo and ImageNo of Info from an image's
// header: the patient and study numbers as stored (up to the first zero byte,
// not trimmed, made safe); the series and image numbers trimmed of blanks and
// control characters, read as decimal numbers (1 when they are not one) and
// written with at least four digits; an empty series number gives an empty
// text, an empty image number four blanks.
void FillNamePartTexts(TJpegInfo& Info, const THeaderBlock& Header);

// Remembers, for the destination folder of a run, the running numbers taken
// for the names it was asked about, and keeps them true through the folder's
// name changes (ReadDirectoryChangesW), whoever makes them. A name asked for
// a second time is answered without probing the folder once per number.
class TFreeNameSearch {
 public:
  TFreeNameSearch();
  ~TFreeNameSearch();
  TFreeNameSearch(const TFreeNameSearch&) = delete;
  TFreeNameSearch& operator=(const TFreeNameSearch&) = delete;

  // FindFreeFileName with what is remembered.
  bool Find(const std::string& Folder, const std::string& Base, const std::string& Ext, std::int32_t StartNo,
            std::string& Name);
  // Forgets everything and stops following the folder.
  void Reset();

 private:
  // The numbers taken for one base and extension: closed intervals, by their
  // lowest number.
  struct TTaken {
    std::string Base;
    std::string Ext;
    std::map<std::int64_t, std::int64_t> Runs;
    void Add(std::int64_t n);
    void Remove(std::int64_t n);
    bool Has(std::int64_t n) const;
    std::int64_t FirstFree(std::int64_t from) const;
  };
  enum class TDrain { Current, Lost, Broken };

  bool OpenJournal();
  void CloseJournal();
  TDrain Drain();
  void Apply(win::DWORD Action, const std::string& Name);
  bool Learn(const std::string& Base, const std::string& Ext);
  TTaken* Known(const std::string& Key);
  bool Seen(const std::string& Key);

  std::string FFolder;  // the folder followed, as the caller spelt it
  win::HANDLE FJournal = win::INVALID_HANDLE_VALUE;
  win::OVERLAPPED FOverlapped{};
  std::vector<win::DWORD> FBuffer;
  std::list<std::pair<std::string, TTaken>> FKnown;  // most recent first
  std::list<std::string> FSeen;                      // keys asked about once, most recent first
};

// The first free file name Folder + Base + n + Ext for n from StartNo up, n
// written in decimal without leading zeros: true with Name (without folder)
// when one is found; false with Name empty when every number up to 999999999
// is taken, when the folder cannot be searched (missing, drive not ready) or
// an error is raised. Files and folders alike take a name, whatever their
// attributes. Without Search every number is probed in turn, as the system's
// file search finds it; with it, the answer is the same at every call, also
// when names appear or leave the folder between calls, without the probes.
bool FindFreeFileName(const std::string& Folder, const std::string& Base, const std::string& Ext,
                      std::int32_t StartNo, std::string& Name, TFreeNameSearch* Search = nullptr);

}  // namespace quillon
