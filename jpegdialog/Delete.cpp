// The JPEG destination dialog's delete commands: the file selected in the
// file list, and the folder selected in the folder list with everything in
// it after a question.
//
// Deleting stays inside what the user chose. A drive's root is never
// deleted; a link or junction is never entered (deleting it as a file fails
// for a link to a folder, so it and what it points to stay); and an entry
// whose name is not one plain name of its folder (".", "..", or a name that
// holds a path separator, as a name from another file system may once it is
// in the ANSI code page) is never touched, because joined to its folder it
// would name something else.
#include <string>

#include "export/DriveReady.h"
#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {
namespace {

// Whether Name, joined to its folder with a backslash, names that entry of
// the folder and nothing else.
bool IsPlainEntryName(const std::string& Name) {
  return !Name.empty() && Name != "." && Name != ".." && win::LastDelimiterPos("\\/", Name) == std::string::npos;
}

// The absolute form of Folder (no trailing backslash), or empty when Folder
// is a drive's root, names no folder on a drive, or cannot be made absolute:
// such a folder is never deleted. The test is on Folder followed by a
// backslash, which is how its entries are named: "C:" or an empty text name
// a root there.
std::string DeletableFolder(const std::string& Folder) {
  std::string full;
  if (!win::FullWindowsPath(Folder + "\\", full) || full.size() <= 3) return std::string();
  return full;
}

}  // namespace

void TJpegSetForm::PopupFilelbDeleteClick(vcl::TObject* /*Sender*/) {
  FileDeletePending = 1;
  // No question and no report: a read-only or open file stays.
  const int row = JPEGflb->ItemIndex();
  if (row >= 0 && IsPlainEntryName(JPEGflb->Items()->Strings(row))) {
    TCriticalErrorsOff boxesOff;
    win::DeleteFileA(JPEGflb->FileName().c_str());
  }
  // The re-read reports a change, which hands the folder edit back to the
  // folder list's folder and clears the flag.
  JPEGflb->Update();
  FUseTypedName = false;
  BuildFileName(&FSettings.Info());
}

void TJpegSetForm::PopupDirlbDeleteClick(vcl::TObject* /*Sender*/) {
  // Row 0, the drive's root, is never deleted.
  const int row = Directorydlb->ItemIndex();
  if (row < 1 || row >= Directorydlb->Items()->Count()) return;
  if (!IsPlainEntryName(Directorydlb->Items()->Strings(row))) return;
  const std::string folder = Directorydlb->GetItemPath(row);
  if (DeletableFolder(folder).empty()) return;
  const std::size_t slash = win::LastDelimiterPos("\\", folder);
  if (slash == std::string::npos) return;

  TCriticalErrorsOff boxesOff;
  // Off the folder first: the list's folder is the process's working folder.
  Directorydlb->SetDirectory(folder.substr(0, slash + 1));
  if (!rtl::DirectoryExists(folder)) return;
  if (!win::RemoveDirectoryA(folder.c_str())) {
    // Whatever the reason, the question says that the folder is not empty.
    const std::string question = folder + LoadResString(SFolderNotEmpty);
    if (win::MessageBoxA(Handle(), question.c_str(), LoadResString(SCaptionWarning).c_str(),
                         win::MB_ICONWARNING | win::MB_YESNO) != win::IDYES) {
      Directorydlb->SetDirectory(folder);
      return;
    }
    DeleteFolderTree(folder);
  }
  // What is left shows; a removed folder is gone from the rows.
  Directorydlb->Update();
}

void TJpegSetForm::DeleteFolderTree(const std::string& Folder) {
  const std::string folder = DeletableFolder(Folder);
  if (folder.empty()) return;
  const win::DWORD attributes = win::GetFileAttributesA(folder.c_str());
  if (attributes == win::INVALID_FILE_ATTRIBUTES || (attributes & win::FILE_ATTRIBUTE_REPARSE_POINT) != 0) return;

  win::WIN32_FIND_DATAA entry{};
  const win::HANDLE find = win::FindFirstFileA((folder + LoadResString(SAllFilesMask)).c_str(), &entry);
  if (find == win::INVALID_HANDLE_VALUE) return;
  // Every entry, the first one included: not every file system lists "."
  // first. Failures are not reported; what cannot go stays, and with it
  // every folder above it.
  do {
    const std::string name = entry.cFileName;
    if (!IsPlainEntryName(name)) continue;
    const std::string path = folder + "\\" + name;
    const win::DWORD bits = entry.dwFileAttributes;
    if ((bits & win::FILE_ATTRIBUTE_DIRECTORY) != 0 && (bits & win::FILE_ATTRIBUTE_REPARSE_POINT) == 0)
      DeleteFolderTree(path);
    else
      win::DeleteFileA(path.c_str());
  } while (win::FindNextFileA(find, &entry));
  win::FindClose(find);
  win::RemoveDirectoryA(folder.c_str());
}

}  // namespace quillon
