#pragma once
// The settings of the export dialog: the JPEG settings record TJpegInfo, the
// file-name part codes, the preview size, and the routines that read and write
// them in the configuration file "..\Datas\ComDatas\Quillon.ini" (relative to
// the process's working folder).
//
// Two ways of access are used, each where it belongs: the direct TIniFile
// (every write reaches the file at once) for the JPEG settings and the preview
// size, and the in-memory TMemIniFile (read whole, written back whole) for the
// conversion of the old name codes and the last export format.
#include <cstdint>
#include <memory>
#include <string>

namespace quillon {

// Code of one part of a JPEG file name: the item index of the JPEG dialog's
// pattern boxes and the value of "JpegFileName1" to "JpegFileName3".
enum TNamePartKind : std::int32_t {
  npPatientNo = 0,  // patient number + "-"
  npStudyNo = 1,    // study number + "-"
  npSliceNo = 2,    // series number + "-", image number + "-"
  npNone = 3,       // nothing
  npOldNone = 4,    // the blank part of the older scheme; skipped where names are built
};

// The JPEG settings. The first block is stored in the configuration file; the
// part texts and the typed name live only in the record.
struct TJpegInfo {
  std::string CurrentFolder;         // working folder recorded at load; a save returns there first
  std::string JpegDriveName;         // destination folder
  std::int32_t JpegCompress = 0;     // quality 1 .. 100
  std::int32_t JpegScale = 0;        // 0 = 1/1, 1 = 1/2, 2 = 1/4, 3 = 1/8
  std::int32_t JpegPixelFormat = 0;  // 0 = 24 bit, 1 = 8 bit
  std::int32_t JpegColorSpace = 0;   // 0 = RGB, 1 = grayscale
  std::int32_t JpegFileName1 = 0;    // TNamePartKind of the three name parts
  std::int32_t JpegFileName2 = 0;
  std::int32_t JpegFileName3 = 0;
  std::int32_t JpegFileName4 = 0;  // old fourth code: loaded and limited, never saved
  std::int32_t JpegFileNo = 0;     // start number, at least 1
  bool Removable = false;          // destination only on removable and CD-ROM drives
  std::string PatientNo;
  std::string StudyNo;
  std::string SeriesNo;
  std::string SpareNo;
  std::string ImageNo;
  std::string JpegUserFileName;  // name typed or picked at the last OK; empty: the pattern
};

// Size of the preview image and the DICOM preview mode.
struct TPreviewSize {
  std::int32_t xSize = 0;
  std::int32_t ySize = 0;
  std::int32_t mode = 0;
};

// The configuration file's path as the export dialog builds it:
// "..\Datas\ComDatas\" + "Quillon.ini".
std::string ConfigFileName();

// The text of one file-name part, from the part texts of Info: the patient
// number, the study number, or the series number and the image number, each
// text that is not empty followed by "-"; empty for any other code (the blank
// part, the old blank part, a box without a selection). Both dialogs build
// their names with it.
std::string FileNamePart(std::int32_t Kind, const TJpegInfo& Info);

// The settings record that the JPEG destination dialog edits, with the save
// it calls on OK. The export dialog hands over one that points at its own
// record; ExportToJpegFile, which has no export dialog, makes one that holds a
// record of its own (Loaded). Movable, so that the dialog can keep it for as
// long as it lives.
class TJpegSettings {
 public:
  // Edits Info, which the caller owns and keeps alive for the dialog's life.
  explicit TJpegSettings(TJpegInfo& Info) : FInfo(&Info) {}
  // A record of its own, read from the configuration file with the defaults
  // and limits of the load (the working folder recorded in CurrentFolder);
  // nothing is written, and the part texts and the typed name stay empty.
  static TJpegSettings Loaded();

  TJpegSettings(TJpegSettings&&) noexcept = default;
  TJpegSettings& operator=(TJpegSettings&&) noexcept = default;
  TJpegSettings(const TJpegSettings&) = delete;
  TJpegSettings& operator=(const TJpegSettings&) = delete;

  TJpegInfo& Info() const { return *FInfo; }
  // The settings routine of the record (mode 1 saves, see settings::LoadSaveJpegInfo).
  std::int32_t LoadSaveJpegInfo(std::int32_t Mode) const;

 private:
  explicit TJpegSettings(std::unique_ptr<TJpegInfo> Own) : FOwn(std::move(Own)), FInfo(FOwn.get()) {}
  std::unique_ptr<TJpegInfo> FOwn;
  TJpegInfo* FInfo;
};

namespace settings {

// Records the working folder in Info.CurrentFolder, reads the stored JPEG
// settings (each missing key gives its default) and limits them to their
// ranges; writes nothing.
void ReadJpegInfo(TJpegInfo& Info);

// Mode 0 reads the record as ReadJpegInfo does; mode 1 first returns to
// Info.CurrentFolder and limits the values. Both then write "CurrentFolder"
// and the JPEG settings back (not "JpegFileName4", not "Removable"). Result 0.
std::int32_t LoadSaveJpegInfo(TJpegInfo& Info, std::int32_t Mode);

// Converts the old four-part name codes of the file FileName, when the section
// "JpegInfo" holds the key "JpegFileName4" spelt exactly so; writes the three
// new codes, deletes the old key and writes the file back. Otherwise nothing
// is written.
void MigrateJpegNameKeys(const std::string& FileName);

// The conversion of the old codes a[0..3] into the new a[0..2] (a[3] is work space).
void ConvertOldNameCodes(std::int32_t (&a)[4]);

// Size := 256, 256, 1 and writes them to the section "MakeBitmap". Result 0.
std::int32_t WriteMakeBitmap(TPreviewSize& Size);

// The last export format ("ExportType" of "ExportInfo", default 0), read in memory.
std::int32_t ReadExportType();
// Writes "ExportType" through an in-memory object and writes the file back at once.
void WriteExportType(std::int32_t Kind);

}  // namespace settings
}  // namespace quillon
