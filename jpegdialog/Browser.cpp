// The JPEG destination dialog's destination browser: showing the dialog with
// the saved destination and the removable-only setting, the drive combos,
// the folder list, the file list with its filter, and the menu enabling.
//
// The visible drive combo is not linked to the folder list; the hidden one
// is, and it follows a chosen drive only after the drive passed the
// readiness test. Every drive query and file probe runs with the system's
// critical-error boxes suppressed.
#include <string>

#include "export/DriveReady.h"
#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Drives.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// The drive of a drive combo's row: the first two characters of its caption.
std::string RowDriveText(const vcl::TDriveComboBox& Combo, int Row) {
  return Combo.Items()->Strings(Row).substr(0, 2);
}

bool RemovableOrCdRom(const std::string& Drive) {
  const win::UINT type = win::GetDriveTypeA(Drive.c_str());
  return type == win::DRIVE_REMOVABLE || type == win::DRIVE_CDROM;
}

void WarnDriveNotReady(const std::string& Caption) {
  vcl::MessageDlg(rtl::Format(LoadResString(SDriveNotReady), Caption), vcl::mtWarning, vcl::mbOK, 0);
}

}  // namespace

bool TJpegSetForm::IsDriveReady(char Letter) { return quillon::IsDriveReady(Letter); }

void TJpegSetForm::FormShow(vcl::TObject* /*Sender*/) {
  TrimRemovableDriveNames();
  Directorydlb->SetFileList(JPEGflb);
  if (LoadFolderSettings()) {
    // Only removable and CD-ROM drives, in both combos at the same rows.
    for (int row = Drivedcb->Items()->Count() - 1; row >= 0; --row) {
      if (RemovableOrCdRom(RowDriveText(*Drivedcb, row))) continue;
      Drivedcb->Items()->Delete(row);
      HideDrivedcb->Items()->Delete(row);
    }
    if (FindReadyFolder(FJpegFolder) == 0) {
      TCriticalErrorsOff boxesOff;
      Drivedcb->SetDrive(FJpegFolder[0]);
      Directorydlb->SetDirectory(FJpegFolder);
      AttachBrowserMenus(true);
    } else {
      EmptyBrowser();
    }
  } else {
    // Every drive stays listed and none is chosen: the user starts there.
    EmptyBrowser();
  }
  SpinEditCompress->SetValue(FJpegImage->CompressionQuality());
  Drivedcb->OnChange = [this](vcl::TObject* Sender) { DrivedcbChange(Sender); };
  HideDrivedcb->SetDirList(Directorydlb);
  BuildFileName(&FSettings.Info());
}

void TJpegSetForm::TrimRemovableDriveNames() {
  // A removable drive's caption is its letter and colon already; a CD-ROM
  // loses its volume label.
  for (int row = 0; row < Drivedcb->Items()->Count(); ++row) {
    const std::string drive = RowDriveText(*Drivedcb, row);
    if (RemovableOrCdRom(drive)) Drivedcb->Items()->SetStrings(row, drive);
  }
}

bool TJpegSetForm::LoadFolderSettings() {
  // The host's App Paths entry with an empty "Path": the removable-only rule
  // without a saved destination, and the configuration file untouched. A
  // registry error is shown and counts as no entry.
  try {
    vcl::TRegistry registry;
    registry.SetRootKey(win::HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(LoadResString(SRegHostAppPathsKey), false)) {
      const std::string path = registry.ReadString(LoadResString(SRegPath));
      registry.CloseKey();
      if (path.empty()) return true;
    }
  } catch (const rtl::Exception&) {
    vcl::Application()->HandleException(this);
  }

  FStartDir = win::GetCurrentDir();
  bool removable = true;
  // What was read before an error of the file stays in use; the error is
  // shown and the dialog opens.
  try {
    const std::string& jpeg = LoadResString(SSectJpegInfo);
    vcl::TMemIniFile ini(FStartDir + "\\" + LoadResString(SIniFilePath));
    removable = ini.ReadBool(jpeg, LoadResString(SKeyRemovable), true);
    if (!FStartDir.empty()) ini.WriteString(LoadResString(SSectExportInfo), LoadResString(SKeyCurrentFolder), FStartDir);
    FJpegFolder = ini.ReadString(jpeg, LoadResString(SKeyJpegDriveName), FJpegFolder);
    if (!FJpegFolder.empty()) JPEGedt->SetText(FJpegFolder);
    ini.UpdateFile();
  } catch (const rtl::Exception&) {
    vcl::Application()->HandleException(this);
  }
  return removable;
}

std::int32_t TJpegSetForm::FindReadyFolder(std::string& Folder) {
  TCriticalErrorsOff boxesOff;
  // The browser works with drive letters: a folder that does not begin with
  // a letter and a colon (a network path, an empty one) is not looked at.
  if (Folder.size() >= 2 && Folder[1] == ':' && win::IsAsciiLetter(Folder[0])) {
    if (rtl::DirectoryExists(Folder)) return 0;
    if (IsDriveReady(Folder[0])) {
      Folder = Folder.substr(0, 2);
      return 0;
    }
  }
  for (int row = 0; row < Drivedcb->Items()->Count(); ++row) {
    const char letter = Drivedcb->RowDrive(row);
    if (letter != 0 && IsDriveReady(letter)) {
      Folder = RowDriveText(*Drivedcb, row);
      return 0;
    }
  }
  return -1;
}

void TJpegSetForm::DrivedcbChange(vcl::TObject* /*Sender*/) {
  if (Drivedcb->Text().empty()) return;
  TCriticalErrorsOff boxesOff;
  try {
    if (IsDriveReady(Drivedcb->Drive())) {
      HideDrivedcb->SetItemIndex(Drivedcb->ItemIndex());
      HideDrivedcb->SetText(Drivedcb->Text());
      HideDrivedcb->SetDrive(Drivedcb->Drive());
      vcl::Application()->ProcessMessages();
      Directorydlb->SetDrive(HideDrivedcb->Drive());
      AttachBrowserMenus(true);
      Directorydlb->Update();
      JPEGflb->Update();
    } else {
      const std::string caption = Drivedcb->Text();
      Drivedcb->SetItemIndex(-1);
      Directorydlb->Items()->Clear();
      JPEGflb->Items()->Clear();
      AttachBrowserMenus(false);
      WarnDriveNotReady(caption);
    }
  } catch (const rtl::Exception&) {
    // A medium taken out after the test, a character that is no drive
    // letter: the steps done stay done.
    WarnDriveNotReady(Drivedcb->Text());
  }
}

void TJpegSetForm::EmptyBrowser() {
  Drivedcb->SetItemIndex(-1);
  HideDrivedcb->SetItemIndex(-1);
  Directorydlb->Items()->Clear();
  JPEGflb->Items()->Clear();
}

void TJpegSetForm::AttachBrowserMenus(bool Attach) {
  Directorydlb->SetPopupMenu(Attach ? PopupMenuDirlb : nullptr);
  JPEGflb->SetPopupMenu(Attach ? PopupMenuFilelb : nullptr);
  miEditDirCreate->SetEnabled(Attach);
}

void TJpegSetForm::DirectorydlbChange(vcl::TObject* /*Sender*/) { JPEGedt->SetText(Directorydlb->Directory()); }

// One click opens the row's folder.
void TJpegSetForm::DirectorydlbClick(vcl::TObject* /*Sender*/) {
  if (Directorydlb->ItemIndex() < 0) return;
  TCriticalErrorsOff boxesOff;
  Directorydlb->SetDirectory(Directorydlb->GetItemPath(Directorydlb->ItemIndex()));
}

void TJpegSetForm::JPEGflbChange(vcl::TObject* /*Sender*/) {
  if (FileDeletePending != 0) JPEGedt->SetText(Directorydlb->Directory());
  FileDeletePending = 0;
}

// The new mask made the file list read its folder; without a drive the list
// stays empty.
void TJpegSetForm::FilterComboBox1Change(vcl::TObject* /*Sender*/) {
  if (Drivedcb->ItemIndex() == -1) JPEGflb->Items()->Clear();
}

void TJpegSetForm::FilterPanelResize(vcl::TObject* /*Sender*/) {
  FilterComboBox1->SetWidth(FilterPanel->Width() - 2);
}

void TJpegSetForm::PopupMenuDirlbPopup(vcl::TObject* Sender) {
  const auto* menu = dynamic_cast<vcl::TPopupMenu*>(Sender);
  if (menu != nullptr && menu->Tag() != 0) {
    PopupFilelbDelete->SetEnabled(JPEGflb->ItemIndex() != -1);
  } else {
    // A drive's root (row 0) is never offered for deletion.
    PopupDirlbDelete->SetEnabled(Directorydlb->ItemIndex() > 0);
  }
}

void TJpegSetForm::miEditDropDown(vcl::TObject* /*Sender*/) {
  miEditDirCreate->SetEnabled(Directorydlb->ItemIndex() != -1);
  miEditDirDelete->SetEnabled(Directorydlb->Items()->Count() > 0 && Directorydlb->ItemIndex() > 0);
  miEditFileDelete->SetEnabled(JPEGflb->ItemIndex() != -1);
}

void TJpegSetForm::JPEGedtKeyUp(vcl::TObject* /*Sender*/, vcl::WORD& /*Key*/, vcl::TShiftState /*Shift*/) {}

}  // namespace quillon
