// The JPEG destination dialog's file name: the name preview from the pattern
// and the start number, the pattern boxes, the name typed or picked by the
// user, and OK with its checks, the save of the settings and the final write
// of the destination.
#include <string>

#include "export/DriveReady.h"
#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Files.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// A typed name has its test file below "..\Datas\TempImages\" (20
// characters), in a path of 256 characters: the name may have 236.
constexpr std::size_t kMaxTypedNameLength = 236;

void Warn(const std::string& Text) { vcl::MessageDlg(Text, vcl::mtWarning, vcl::mbOK, 0); }

void WarnForbiddenName() { Warn(LoadResString(SFileNameForbidden) + LoadResString(SFileNameForbiddenChars)); }

// Whether an empty file can be made at Path (a file there already counts);
// the one made is deleted at once.
bool TestFileCreatable(const std::string& Path) {
  TCriticalErrorsOff boxesOff;
  if (rtl::FileExists(Path)) return true;
  const win::HANDLE h = win::CreateFileA(Path.c_str(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW,
                                         win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == win::INVALID_HANDLE_VALUE) return false;
  win::CloseHandle(h);
  win::DeleteFileA(Path.c_str());
  return true;
}

// T with the extension ".jpg": added when T has no ".", replacing any other
// extension (any letter case, an empty one after a final dot). Empty when T
// is only an extension. The last "." is searched over the whole text.
std::string WithJpgExtension(const std::string& T) {
  const int p = rtl::LastDelimiter(".", T);
  const std::string& jpg = LoadResString(SJpgExt);
  if (p == 0) return T + jpg;
  if (p == 1) return std::string();
  if (T.substr(static_cast<std::size_t>(p)) == LoadResString(SJpgExtText)) return T;
  return T.substr(0, static_cast<std::size_t>(p) - 1) + jpg;
}

}  // namespace

bool TJpegSetForm::BuildFileName(TJpegInfo* Info) {
  // The user's own name stays in the edit until a pattern choice drops it.
  if (FUseTypedName) return true;
  Fileedt->Clear();
  std::string parts;
  for (const vcl::TComboBox* box : {ComboBoxFile1, ComboBoxFile2, ComboBoxFile3})
    parts += FileNamePart(box->ItemIndex(), *Info);
  const int number = StartNoSpinEdit->Value();
  if (number != 0) parts += rtl::IntToStr(number) + LoadResString(SJpegFileExt);
  Fileedt->SetText(parts);
  return true;
}

void TJpegSetForm::ComboBoxFile1Click(vcl::TObject* /*Sender*/) {
  // The first box that repeats a part kind, patient, study and slice in turn.
  vcl::TComboBox* const boxes[] = {ComboBoxFile1, ComboBoxFile2, ComboBoxFile3};
  vcl::TComboBox* repeated = nullptr;
  for (int kind = npPatientNo; kind <= npSliceNo && repeated == nullptr; ++kind) {
    int seen = 0;
    for (vcl::TComboBox* box : boxes) {
      if (box->ItemIndex() == kind && ++seen == 2) {
        repeated = box;
        break;
      }
    }
  }
  if (repeated == nullptr) return;
  // The check warns; the choice stays as the user made it.
  repeated->SetFocus();
  win::MessageBoxA(Handle(), LoadResString(SCheckData).c_str(), LoadResString(SCaptionError).c_str(), win::MB_OK);
  vcl::Application()->ProcessMessages();
  Fileedt->Clear();
}

void TJpegSetForm::ComboBoxFile1Change(vcl::TObject* /*Sender*/) {
  FUseTypedName = false;
  BuildFileName(&FSettings.Info());
}

// Every character from the keyboard makes the name the user's, whether it
// changes the text or not.
void TJpegSetForm::FileedtKeyPress(vcl::TObject* /*Sender*/, char& /*Key*/) { FUseTypedName = true; }

void TJpegSetForm::JPEGflbClick(vcl::TObject* /*Sender*/) {
  if (FileDeletePending != 0) {
    JPEGedt->SetText(Directorydlb->Directory());
  } else if (JPEGflb->ItemIndex() >= 0) {
    Fileedt->SetText(rtl::ExtractFileName(JPEGflb->FileName()));
    FUseTypedName = true;
  }
  FileDeletePending = 0;
}

std::string TJpegSetForm::CheckedFolder() const {
  return rtl::ExtractFileDir(rtl::IncludeTrailingPathDelimiter(JPEGedt->Text()));
}

void TJpegSetForm::CheckAndSave() {
  // The two numbers; a remembered value is put back on request, which runs
  // the edits' change handlers.
  const auto inRange = [](const vcl::TSpinEdit& edit) {
    if (edit.Text().empty()) return false;
    const int n = rtl::StrToInt(edit.Text());
    return n >= edit.MinValue() && n <= edit.MaxValue();
  };
  if (!inRange(*StartNoSpinEdit) || !inRange(*SpinEditCompress)) {
    if (vcl::MessageDlg(LoadResString(SInvalidValueRestore), vcl::mtWarning, vcl::mbYesNo, 0) != vcl::mrYes) return;
    StartNoSpinEdit->SetValue(LastValidStartNo);
    SpinEditCompress->SetValue(LastValidQuality);
  }

  // The options, the pattern and the start number stay in the record
  // whatever follows, also when the dialog is then cancelled.
  TJpegInfo& info = FSettings.Info();
  info.JpegCompress = SpinEditCompress->Value();
  info.JpegScale = ComboBoxScale->ItemIndex();
  info.JpegPixelFormat = ComboBoxPixelFormat->ItemIndex();
  info.JpegColorSpace = ComboBoxColorSpace->ItemIndex();
  info.JpegFileName1 = ComboBoxFile1->ItemIndex();
  info.JpegFileName2 = ComboBoxFile2->ItemIndex();
  info.JpegFileName3 = ComboBoxFile3->ItemIndex();
  info.JpegFileNo = StartNoSpinEdit->Value();

  // The destination: set, on a ready drive, an existing folder.
  const std::string& caption = LoadResString(SCaptionJpegCompressInfo);
  if (JPEGedt->Text().empty()) {
    win::MessageBoxA(Handle(), LoadResString(SSetDestination).c_str(), caption.c_str(), win::MB_OK);
    return;
  }
  const std::string drive = rtl::ExtractFileDrive(JPEGedt->Text());
  if (drive.empty() || !DiskSizeReadable(drive[0])) {
    Warn(rtl::Format(LoadResString(SDriveNotReady), drive));
    EmptyBrowser();
    return;
  }
  bool exists = false;
  {
    TCriticalErrorsOff boxesOff;
    exists = rtl::DirectoryExists(JPEGedt->Text());
  }
  if (!exists) {
    Warn(rtl::Format(LoadResString(SDestinationMissing), JPEGedt->Text()));
    return;
  }

  // The folder checked is the one stored: with a drive shown it is the
  // folder list's, and with an empty browser the saved one that the folder
  // edit shows. From here on the settings are saved even when a check stops.
  const std::string folder = CheckedFolder();
  info.JpegDriveName = folder;
  FSettings.LoadSaveJpegInfo(1);
  OKbtn->SetCursor(vcl::crHourGlass);

  if (Fileedt->Text().empty()) {
    win::MessageBoxA(Handle(), LoadResString(SEnterFileName).c_str(), caption.c_str(), win::MB_OK);
    return;
  }
  JPEGedt->SetText(rtl::IncludeTrailingPathDelimiter(JPEGedt->Text()));
  const std::string name = WithJpgExtension(Fileedt->Text());
  if (name.empty()) {
    win::MessageBoxA(Handle(), LoadResString(SEnterFileName).c_str(), caption.c_str(), win::MB_OK);
    return;
  }
  Fileedt->SetText(name);

  if (!FUseTypedName) {
    // The generated preview: the JPEG run builds the names itself.
    info.JpegUserFileName.clear();
  } else {
    // A name of the user's must make a file: it is tried in the test folder
    // (relative to the working folder that the save returned to).
    const std::string path = LoadResString(STempImagesFolder) + name;
    const std::string fileName = rtl::ExtractFileName(path);
    const int dot = rtl::LastDelimiter(".", fileName);
    const std::string base = dot == 0 ? fileName : fileName.substr(0, static_cast<std::size_t>(dot) - 1);
    if (base.empty() || name.size() > kMaxTypedNameLength || !TestFileCreatable(path)) {
      WarnForbiddenName();
      return;
    }
    info.JpegUserFileName = rtl::ExtractFileName(name);
  }
  SetModalResult(vcl::mrOk);

  // The destination once more, in the configuration file below the working
  // folder recorded at show, or, when none was recorded, below the one the
  // settings were loaded in (never at the root of the current drive).
  const std::string& start = FStartDir.empty() ? info.CurrentFolder : FStartDir;
  const std::string& relative = LoadResString(SIniFilePath);
  vcl::TMemIniFile ini(start.empty() ? relative : start + "\\" + relative);
  if (!folder.empty()) {
    ini.WriteString(LoadResString(SSectJpegInfo), LoadResString(SKeyJpegDriveName), folder);
    ini.UpdateFile();
  }
}

}  // namespace quillon
