// The JPEG destination check: the saved destination folder is replaced by the
// root of a removable or CD-ROM drive when it is empty or its drive is not
// ready, and by the root of its drive when the folder is gone; every
// replacement is written back at once.
#include <string>

#include "export/DriveReady.h"
#include "export/FmExports.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Drives.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void TDlgExportMain::SelectJpegDestination() {
  // The drive list keeps only removable and CD-ROM drives, for the dialog's life.
  {
    TCriticalErrorsOff boxesOff;
    vcl::TStrings* drives = DumyDrive->Items();
    for (int i = drives->Count() - 1; i >= 0; --i) {
      const std::string root = std::string(1, DumyDrive->RowDrive(i)) + ":\\";
      const win::UINT type = win::GetDriveTypeA(root.c_str());
      if (type != win::DRIVE_REMOVABLE && type != win::DRIVE_CDROM) drives->Delete(i);
    }
  }

  const std::string& section = LoadResString(SSectJpegInfo);
  const std::string& key = LoadResString(SKeyJpegDriveName);
  vcl::TIniFile ini(ConfigFileName());
  FJpegInfo.JpegDriveName = ini.ReadString(section, key, std::string());
  const std::string saved = FJpegInfo.JpegDriveName;

  // A destination that does not begin with a drive letter (a network path)
  // counts as one whose drive is not ready, so that a stored value cannot
  // stop every export.
  if (saved.empty() || !IsDriveLetter(saved[0]) || !IsDriveReady(saved[0])) {
    // The first removable or CD-ROM drive other than A, ready or not.
    for (int i = 0; i < DumyDrive->Items()->Count(); ++i) {
      const std::string& item = DumyDrive->Items()->Strings(i);
      if (!item.empty() && item[0] != 'A') {
        FJpegInfo.JpegDriveName = rtl::ExtractFileDrive(item) + "\\";
        break;
      }
    }
    ini.WriteString(section, key, FJpegInfo.JpegDriveName);
    return;
  }

  bool exists = false;
  {
    TCriticalErrorsOff boxesOff;
    exists = rtl::DirectoryExists(saved);
  }
  if (!exists) {
    vcl::MessageDlg(rtl::Format(LoadResString(SDestinationMissing), saved), vcl::mtWarning, vcl::mbOK, 0);
    FJpegInfo.JpegDriveName = rtl::ExtractFileDrive(saved) + "\\";
    ini.WriteString(section, key, FJpegInfo.JpegDriveName);
    OKBtn->SetEnabled(true);
  }
}

}  // namespace quillon
