// The format page: the format radios, the bytes each format needs, the checks
// of the receiving drive and of the host's temporary drive with their codes
// and messages, the disk bar and the size of the temporary JPEG file.
#include "export/DiskSpace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "export/DriveReady.h"
#include "export/FmExports.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Drives.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

constexpr std::int32_t FormatDicom = 0, FormatBitmap = 1, FormatJpeg = 2;

// Codes of a drive query and of the two drive checks.
constexpr std::int32_t QueryNoDrive = -25;
constexpr std::int32_t ReserveBroken = -20;

// What a drive check makes of its query: no drive text, a drive refused by
// the removable-only setting, a drive that is not ready, and every other
// failure, the reserve of the disk included.
struct TCheckCodes {
  std::int32_t NoDrive, NotFound, NotReady, NoSpace;
};
constexpr TCheckCodes StoreCodes{QueryNoDrive, -1, -2, -4};
constexpr TCheckCodes TempCodes{-8, -5, -6, -8};

std::int32_t CheckCode(std::int32_t Query, const TCheckCodes& Codes) {
  switch (Query) {
    case 0: return 0;
    case QueryNoDrive: return Codes.NoDrive;
    case win::ERROR_PATH_NOT_FOUND: return Codes.NotFound;
    case win::ERROR_NOT_READY: return Codes.NotReady;
    default: return Codes.NoSpace;
  }
}

// The warning of each failed check; an empty receiving drive has none.
const struct {
  std::int32_t Code;
  TStringId Message;
} CheckMessages[] = {
    {StoreCodes.NotFound, SStoreDriveNotFound}, {StoreCodes.NotReady, SStoreDriveNotReady},
    {StoreCodes.NoSpace, SStoreDriveNoSpace},   {TempCodes.NotFound, STempDriveNotFound},
    {TempCodes.NotReady, STempDriveNotReady},   {TempCodes.NoSpace, STempDriveNoSpace},
};

void Warn(TStringId Message) { vcl::MessageDlg(LoadResString(Message), vcl::mtWarning, vcl::mbOK, 0); }

void WarnOfCheck(std::int32_t Code) {
  for (const auto& m : CheckMessages)
    if (m.Code == Code) Warn(m.Message);
}

// A width in pixels from a floating-point value, truncated toward zero and
// kept within what a control can hold.
int TruncatedWidth(double Value) {
  if (!(Value > 0)) return 0;
  return static_cast<int>(std::min(Value, 32767.0));
}

}  // namespace

std::string NeedSizeText(std::int64_t Need) {
  double mb = static_cast<double>(Need) / 1048576.0;
  const double tenths = std::trunc(mb * 10);
  if (mb - tenths / 10 != 0) mb += 0.1;
  return rtl::Format(LoadResString(SNeedSizeFormat), mb);
}

TDiskBarWidths DiskBarWidths(int Width, std::int64_t Free, std::int64_t Total, std::int64_t Need) {
  const std::int64_t used = Total - Free;
  TDiskBarWidths widths;
  widths.Usage = TruncatedWidth(static_cast<double>(Width * used) / static_cast<double>(Total) * 1.1);
  widths.Need = TruncatedWidth(static_cast<double>(Width * (used + Need)) / static_cast<double>(Total) * 1.1);
  if (widths.Usage >= widths.Need) widths.Need = widths.Usage + 1;
  return widths;
}

std::int64_t TDlgExportMain::NeededBytes(std::int32_t Kind, std::int32_t Count) {
  std::int64_t perImage = 0;
  switch (Kind) {
    case FormatDicom: perImage = FDicomPerImage; break;
    case FormatBitmap: perImage = FBmpPerImage; break;
    case FormatJpeg: perImage = FJpegPerImage; break;
    default: return 0;
  }
  if (FSameDrive) perImage *= 2;
  return perImage * Count;
}

std::int32_t TDlgExportMain::CheckReserve(std::int64_t Free, std::int64_t Total, std::int64_t Need) {
  // More than a tenth of the disk stays free after the export.
  return static_cast<double>(Total) * 0.1 >= static_cast<double>(Free - Need) ? ReserveBroken : 0;
}

void TDlgExportMain::DrawDiskBar(std::int64_t Free, std::int64_t Total, std::int64_t Need) {
  if (Total == 0) {
    DiskPanel->SetColor(vcl::clBlue);
    NeedPanel->SetColor(vcl::clBlue);
    UsagePanel->SetColor(vcl::clBlue);
    return;
  }
  DiskPanel->SetColor(vcl::clFuchsia);
  NeedPanel->SetColor(vcl::clYellow);
  UsagePanel->SetColor(vcl::clBlue);
  const TDiskBarWidths widths = DiskBarWidths(DiskPanel->Width(), Free, Total, Need);
  UsagePanel->SetWidth(widths.Usage);
  NeedPanel->SetWidth(widths.Need);
}

std::int32_t TDlgExportMain::QueryDisk(const std::string& Drive, std::int64_t& Total, std::int64_t& Free) {
  Total = 0;
  Free = 0;
  if (Drive.empty()) return QueryNoDrive;
  const std::string drive = rtl::ExtractFileDrive(Drive);
  TCriticalErrorsOff boxesOff;
  // Only removable and CD-ROM drives may take the JPEG files when the setting
  // says so; the test is on the drive, whichever format asks.
  if (drive == rtl::ExtractFileDrive(FJpegInfo.JpegDriveName) && FJpegInfo.Removable) {
    const win::UINT type = win::GetDriveTypeA((drive + "\\").c_str());
    if (type != win::DRIVE_REMOVABLE && type != win::DRIVE_CDROM) return win::ERROR_PATH_NOT_FOUND;
  }
  if (!DiskSizeReadable(drive.empty() ? '\0' : drive[0])) return win::ERROR_NOT_READY;
  std::uint64_t available = 0, total = 0, free = 0;
  if (!win::GetDiskFreeSpaceExA(Drive.c_str(), &available, &total, &free))
    return static_cast<std::int32_t>(win::GetLastError());
  Total = static_cast<std::int64_t>(total);
  Free = static_cast<std::int64_t>(free);
  return 0;
}

void TDlgExportMain::CheckDiskSpace(std::int32_t Kind, std::int32_t& StoreCode, std::int32_t& TempCode) {
  StoreCode = 0;
  TempCode = 0;
  BitBtnJpegParam->SetEnabled(Kind == FormatJpeg);
  const std::int64_t need = Kind == FormatDicom ? FDicomNeed : Kind == FormatBitmap ? FBmpNeed : FJpegNeed;
  const std::string receiving = rtl::ExtractFileDrive(Kind == FormatJpeg ? FJpegInfo.JpegDriveName : FStorePath);

  std::int64_t total = 0, free = 0;
  StoreCode = CheckCode(QueryDisk(receiving, total, free), StoreCodes);
  if (total != 0) StoreCode = CheckReserve(free, total, need) == 0 ? 0 : StoreCodes.NoSpace;
  DrawDiskBar(free, total, need);

  // The temporary drive is tested against the same need.
  TempCode = CheckCode(QueryDisk(FTempDrive, total, free), TempCodes);
  if (total != 0) TempCode = CheckReserve(free, total, need) == 0 ? 0 : TempCodes.NoSpace;
}

void TDlgExportMain::RadioBtnExpTypeClick(vcl::TObject* Sender) {
  const auto* radio = dynamic_cast<vcl::TComponent*>(Sender);
  if (radio == nullptr) return;
  const std::int32_t kind = radio->Tag();
  BitBtnJpegParam->SetEnabled(kind == FormatJpeg);

  std::int64_t need = 0;
  if (kind == FormatJpeg) {
    SelectJpegDestination();
    const std::string destination = rtl::ExtractFileDrive(FJpegInfo.JpegDriveName);
    FSameDrive = destination == rtl::ExtractFileDrive(FTempDrive);
    need = FJpegNeed = NeededBytes(FormatJpeg, FSelCount);
    if (destination.empty()) Warn(SSetDestination);
  } else {
    FSameDrive = rtl::ExtractFileDrive(FStorePath) == rtl::ExtractFileDrive(FTempDrive);
    need = NeededBytes(kind, FSelCount);
    if (kind == FormatDicom) FDicomNeed = need;
    if (kind == FormatBitmap) FBmpNeed = need;
  }
  StaticTextNeedSize->SetCaption(NeedSizeText(need));

  std::int32_t storeCode = 0, tempCode = 0;
  CheckDiskSpace(kind, storeCode, tempCode);
  WarnOfCheck(storeCode);
  WarnOfCheck(tempCode);

  const bool fits = storeCode == 0 && tempCode == 0 && !(kind != FormatJpeg && FMixedDrives);
  OKBtn->SetEnabled(fits);
  if (kind == FormatDicom) RadioBtnDicm->SetEnabled(fits);
  if (kind == FormatBitmap) RadioBtnBmp->SetEnabled(fits);
  ShowPreview(kind, ImgPreview->Picture()->Bitmap());
}

void TDlgExportMain::CheckAllFormats(std::int32_t Kind, std::int32_t Count) {
  FDicomNeed = 0;
  FBmpNeed = 0;
  FJpegNeed = 0;
  std::int32_t storeCode = 0, tempCode = 0;

  FSameDrive = rtl::ExtractFileDrive(FStorePath) == rtl::ExtractFileDrive(FTempDrive);
  FDicomNeed = NeededBytes(FormatDicom, Count);
  CheckDiskSpace(FormatDicom, storeCode, tempCode);
  bool fits = storeCode == 0 && tempCode == 0 && !FMixedDrives;
  OKBtn->SetEnabled(fits);
  RadioBtnDicm->SetEnabled(fits);

  FBmpNeed = NeededBytes(FormatBitmap, Count);
  CheckDiskSpace(FormatBitmap, storeCode, tempCode);
  fits = storeCode == 0 && tempCode == 0 && !FMixedDrives;
  OKBtn->SetEnabled(fits);
  RadioBtnBmp->SetEnabled(fits);

  FSameDrive = rtl::ExtractFileDrive(FJpegInfo.JpegDriveName) == rtl::ExtractFileDrive(FTempDrive);
  FJpegNeed = NeededBytes(FormatJpeg, Count);
  CheckDiskSpace(FormatJpeg, storeCode, tempCode);
  OKBtn->SetEnabled(storeCode == 0 && tempCode == 0);

  // Checking a radio that is not checked yet runs its click, with the
  // messages of its checks; one already checked runs nothing.
  switch (Kind) {
    case FormatDicom: RadioBtnDicm->SetChecked(true); break;
    case FormatBitmap: RadioBtnBmp->SetChecked(true); break;
    case FormatJpeg:
      RadioBtnJpeg->SetChecked(true);
      BitBtnJpegParam->SetEnabled(true);
      break;
    default: break;
  }
}

std::int64_t TDlgExportMain::TempJpegSize() {
  TCriticalErrorsOff boxesOff;
  const win::HANDLE file = win::CreateFileA(FSizeTempPath, win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                            win::OPEN_EXISTING, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) return 0;
  const win::DWORD size = win::GetFileSize(file, nullptr);
  const bool read = size != win::INVALID_FILE_SIZE || win::GetLastError() == win::ERROR_SUCCESS;
  win::CloseHandle(file);
  return read ? static_cast<std::int64_t>(size) : 0;
}

}  // namespace quillon
