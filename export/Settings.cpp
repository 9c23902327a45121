/*
 * Carries the JPEG settings, the preview size and the last export format between memory and the
 * configuration file, and builds the text parts of file names. ReadJpegInfo is the common way in:
 * Loaded and mode 0 of LoadSaveJpegInfo both go through it, and it ends with LimitJpegInfo. It
 * does not recognise old name codes, so MigrateJpegNameKeys has to run on the file before the
 * settings are read. The relative path ties reading and writing to the working folder at the
 * moment of the call.
 */
#include "export/Settings.h"

#include <vector>

#include "platform/vcl/IniFiles.h"
#include "platform/win/Paths.h"
#include "strings/UnMyConsts.h"

namespace quillon {

// The strings are joined as they are, so the folder string must end with its own backslash.
std::string ConfigFileName() { return LoadResString(SIniFolder) + LoadResString(SIniFileName); }

std::string FileNamePart(std::int32_t Kind, const TJpegInfo& Info) {
  const std::string& separator = LoadResString(SNamePartSeparator);
  const auto part = [&separator](const std::string& text) { return text.empty() ? text : text + separator; };
  switch (Kind) {
    case npPatientNo: return part(Info.PatientNo);
    case npStudyNo: return part(Info.StudyNo);
    // The two numbers are tested separately: series 3 and image 12 give "3-12-", an empty series
    // number leaves "12-".
    case npSliceNo: return part(Info.SeriesNo) + part(Info.ImageNo);
    default: return std::string();
  }
}

TJpegSettings TJpegSettings::Loaded() {
  // The record lives on the heap, so FInfo stays valid when the returned object is moved.
  auto own = std::make_unique<TJpegInfo>();
  settings::ReadJpegInfo(*own);
  return TJpegSettings(std::move(own));
}

// The const covers the pointer, not the record behind it, which both modes may change.
std::int32_t TJpegSettings::LoadSaveJpegInfo(std::int32_t Mode) const { return settings::LoadSaveJpegInfo(*FInfo, Mode); }

namespace settings {
namespace {

void LowerBound(std::int32_t& v, std::int32_t lo) {
  if (v < lo) v = lo;
}
void UpperBound(std::int32_t& v, std::int32_t hi) {
  if (v > hi) v = hi;
}

// Lower bounds first, then the upper ones; the start number has none above.
void LimitJpegInfo(TJpegInfo& I) {
  LowerBound(I.JpegCompress, 1);
  LowerBound(I.JpegScale, 0);
  LowerBound(I.JpegPixelFormat, 0);
  LowerBound(I.JpegColorSpace, 0);
  LowerBound(I.JpegFileName1, 0);
  LowerBound(I.JpegFileName2, 0);
  LowerBound(I.JpegFileName3, 0);
  LowerBound(I.JpegFileName4, 0);
  LowerBound(I.JpegFileNo, 1);
  UpperBound(I.JpegCompress, 100);
  UpperBound(I.JpegScale, 3);
  UpperBound(I.JpegPixelFormat, 1);
  UpperBound(I.JpegColorSpace, 1);
  // Code 4 passes because the older blank part may still be stored; FileNamePart gives an empty
  // text for it, as for 3.
  UpperBound(I.JpegFileName1, 4);
  UpperBound(I.JpegFileName2, 4);
  UpperBound(I.JpegFileName3, 4);
  UpperBound(I.JpegFileName4, 4);
}

}  // namespace

void ReadJpegInfo(TJpegInfo& Info) {
  const std::string& jpeg = LoadResString(SSectJpegInfo);
  Info.CurrentFolder = win::GetCurrentDir();
  vcl::TIniFile ini(ConfigFileName());
  Info.JpegCompress = ini.ReadInteger(jpeg, LoadResString(SKeyJpegCompress), 100);
  Info.JpegScale = ini.ReadInteger(jpeg, LoadResString(SKeyJpegScale), 0);
  Info.JpegPixelFormat = ini.ReadInteger(jpeg, LoadResString(SKeyJpegPixelFormat), 0);
  Info.JpegColorSpace = ini.ReadInteger(jpeg, LoadResString(SKeyJpegColorSpace), 0);
  Info.JpegDriveName = ini.ReadString(jpeg, LoadResString(SKeyJpegDriveName), "");
  Info.JpegFileName1 = ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileName1), 0);
  Info.JpegFileName2 = ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileName2), 1);
  Info.JpegFileName3 = ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileName3), 2);
  Info.JpegFileName4 = ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileName4), 3);
  Info.JpegFileNo = ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileNo), 1);
  Info.Removable = ini.ReadBool(jpeg, LoadResString(SKeyRemovable), true);
  // The file may hold numbers outside the ranges; a stored quality of 250 becomes 100 here.
  LimitJpegInfo(Info);
}

std::int32_t LoadSaveJpegInfo(TJpegInfo& Info, std::int32_t Mode) {
  const std::string& jpeg = LoadResString(SSectJpegInfo);
  if (Mode == 0) {
    ReadJpegInfo(Info);
  } else {
    // The JPEG dialog's folder list may have moved the working folder; the
    // relative path of the file is taken from the folder recorded at load.
    if (Mode == 1) win::SetCurrentDir(Info.CurrentFolder);
    LimitJpegInfo(Info);
  }
  // Opened after the folder change above, since the relative path is resolved against the working
  // folder. Mode 0 comes here too, so a load also writes defaults and limited values into the
  // file.
  vcl::TIniFile ini(ConfigFileName());
  // ReadJpegInfo does not read this key back; it asks the process for its working folder.
  ini.WriteString(LoadResString(SSectExportInfo), LoadResString(SKeyCurrentFolder), Info.CurrentFolder);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegCompress), Info.JpegCompress);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegScale), Info.JpegScale);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegPixelFormat), Info.JpegPixelFormat);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegColorSpace), Info.JpegColorSpace);
  ini.WriteString(jpeg, LoadResString(SKeyJpegDriveName), Info.JpegDriveName);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegFileName1), Info.JpegFileName1);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegFileName2), Info.JpegFileName2);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegFileName3), Info.JpegFileName3);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegFileNo), Info.JpegFileNo);
  return 0;
}

// For example {0, 2, 3, 4} becomes {0, 3, 4, 4} when the 2 is dropped, and ends as {0, 2, 3, 3}.
// The loop ends because each drop puts a 4 in place of one 2. Codes already converted must not
// pass again: a new 2 would be dropped as an old one.
void ConvertOldNameCodes(std::int32_t (&a)[4]) {
  // Old codes: 2 was a part that no longer exists, 3 the slice number and 4
  // the blank part. A 2 is dropped by moving the rest down and filling the end
  // with a blank, and the same position is looked at again.
  int j = 0;
  while (j <= 3) {
    if (a[j] == 3) {
      a[j] = 2;
    } else if (a[j] == 4) {
      a[j] = 3;
    } else if (a[j] == 2) {
      for (int k = j; k < 3; ++k) a[k] = a[k + 1];
      a[3] = 4;
      continue;
    }
    ++j;
  }
}

void MigrateJpegNameKeys(const std::string& FileName) {
  const std::string& jpeg = LoadResString(SSectJpegInfo);
  const std::string& key4 = LoadResString(SKeyJpegFileName4);
  vcl::TMemIniFile ini(FileName);
  std::vector<std::string> keys;
  ini.ReadSection(jpeg, keys);
  bool found = false;
  for (const std::string& k : keys) found = found || k == key4;  // exact letter case
  if (!found) return;
  // Missing keys take the defaults of ReadJpegInfo, and these survive the conversion: {0, 1, 2, 3}
  // comes out as {0, 1, 2, 3}.
  std::int32_t a[4] = {
      ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileName1), 0),
      ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileName2), 1),
      ini.ReadInteger(jpeg, LoadResString(SKeyJpegFileName3), 2),
      ini.ReadInteger(jpeg, key4, 3),
  };
  ConvertOldNameCodes(a);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegFileName1), a[0]);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegFileName2), a[1]);
  ini.WriteInteger(jpeg, LoadResString(SKeyJpegFileName3), a[2]);
  // The key marks a file as unconverted, so deleting it keeps a later call from converting the new
  // codes again.
  ini.DeleteKey(jpeg, key4);
  ini.UpdateFile();
}

std::int32_t WriteMakeBitmap(TPreviewSize& Size) {
  const std::string& sect = LoadResString(SSectMakeBitmap);
  vcl::TIniFile ini(ConfigFileName());
  Size.xSize = 256;
  Size.ySize = 256;
  Size.mode = 1;
  ini.WriteInteger(sect, LoadResString(SKeyXSize), Size.xSize);
  ini.WriteInteger(sect, LoadResString(SKeyYSize), Size.ySize);
  ini.WriteInteger(sect, LoadResString(SKeyMode), Size.mode);
  return 0;
}

std::int32_t ReadExportType() {
  vcl::TMemIniFile ini(LoadResString(SIniFilePath));
  return ini.ReadInteger(LoadResString(SSectExportInfo), LoadResString(SKeyExportType), 0);
}

void WriteExportType(std::int32_t Kind) {
  vcl::TMemIniFile ini(LoadResString(SIniFilePath));
  ini.WriteInteger(LoadResString(SSectExportInfo), LoadResString(SKeyExportType), Kind);
  // The change exists in memory alone until this call writes the file.
  ini.UpdateFile();
}

}  // namespace settings
}  // namespace quillon
