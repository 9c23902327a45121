// The JPEG destination dialog's new-folder command: a folder "新しいフォルダ"
// made in the folder list's folder and entered, and the in-place editor Edit1
// over its row, whose typed name the folder takes on Enter or when the focus
// leaves the editor after typing. While the editor is open, OK and Cancel
// (PanelBtn) are disabled.
//
// NewFolderEditState carries the editor between its handlers: 0 idle, or open
// with nothing typed; 1 a key was typed; 2 Enter applied the name. Hiding the
// focused editor moves the focus away from it, so the exit handling that
// follows Enter finds 2 and only resets the state.
#include <string>

#include "export/DriveReady.h"
#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {

std::int32_t NewFolderEditState = 0;

namespace {

// Where a closed editor waits.
constexpr int kClosedLeft = 30, kClosedTop = 46, kClosedWidth = 100, kClosedHeight = 18;

// The indent of a folder row: 20 pixels, and 4 more for each level.
constexpr int kRowIndent = 20, kLevelIndent = 4;

// The number of path separators in Folder (E:\新しいフォルダ: 1).
int FolderDepth(std::string Folder) {
  int depth = 0;
  for (std::size_t i = win::LastDelimiterPos("\\", Folder); i != std::string::npos;
       i = win::LastDelimiterPos("\\", Folder)) {
    Folder.resize(i);
    ++depth;
  }
  return depth;
}

// "新規フォルダ作成失敗" or "名前変更失敗": one OK button, no icon.
void ShowFailure(TJpegSetForm& Form, TStringId Message) {
  win::MessageBoxA(Form.Handle(), LoadResString(Message).c_str(), LoadResString(SCaptionJpegCompressInfo).c_str(),
                   win::MB_OK);
}

}  // namespace

void TJpegSetForm::miEditDirCreateClick(vcl::TObject* /*Sender*/) {
  TCriticalErrorsOff boxesOff;
  try {
    // Whether the folder was made is not asked: entering it decides, so a
    // folder of that name that is there already is entered and named alike.
    const std::string folder =
        rtl::IncludeTrailingPathDelimiter(Directorydlb->Directory()) + LoadResString(SNewFolderName);
    win::CreateDirectoryA(folder.c_str(), nullptr);
    Directorydlb->SetDirectory(folder);
    const int depth = FolderDepth(Directorydlb->Directory());
    Directorydlb->Update();
    // Over the new folder's row, the list's selected one, which the list
    // keeps in view: counted from the list's top row when it is scrolled.
    const int row = Directorydlb->ItemIndex() - Directorydlb->TopIndex();
    const int left = Directorydlb->Left() + kRowIndent + kLevelIndent * depth;
    Edit1->SetBounds(left, Directorydlb->ItemHeight() * row + Directorydlb->Top(), Directorydlb->Width() - left,
                     Edit1->Height());
    Edit1->Show();
    PanelBtn->SetEnabled(false);
    SetActiveControl(Edit1);
    Edit1->SetFocus();
  } catch (const rtl::Exception&) {
    // Nothing is undone; when the folder could not be entered the editor
    // stays closed.
    ShowFailure(*this, SNewFolderFailed);
  }
}

void TJpegSetForm::CloseNewFolderEditor() {
  Edit1->Hide();
  PanelBtn->SetEnabled(true);
  Edit1->SetBounds(kClosedLeft, kClosedTop, kClosedWidth, kClosedHeight);
}

void TJpegSetForm::ApplyNewFolderName() {
  // The list leaves the new folder first (the process's working folder with
  // it), so that the folder can be renamed.
  const std::string folder = Directorydlb->Directory();
  const std::string parent = folder.substr(0, win::LastDelimiterPos("\\", folder) + 1);
  Directorydlb->SetDirectory(parent);
  const std::string name = Edit1->Text();
  const bool renamed = win::MoveFileA((parent + LoadResString(SNewFolderName)).c_str(), (parent + name).c_str()) != 0;
  const win::DWORD error = win::GetLastError();
  CloseNewFolderEditor();
  // A name that the system refuses (a folder or file of that name exists, an
  // empty name, wildcard characters): the folder keeps its name, and the list
  // stays in the parent folder, where it shows it.
  if (!renamed) throw rtl::EOSError(win::SysErrorMessage(error), error);
  Directorydlb->SetDirectory(Directorydlb->Directory() + "\\" + name);
  Edit1->SetText(LoadResString(SNewFolderName));
  Directorydlb->Update();
}

void TJpegSetForm::Edit1KeyPress(vcl::TObject* /*Sender*/, char& Key) {
  TCriticalErrorsOff boxesOff;
  try {
    NewFolderEditState = 1;
    if (Key == '\r') {
      NewFolderEditState = 2;
      ApplyNewFolderName();
    }
  } catch (const rtl::Exception&) {
    // The editor is closed by now; it keeps the typed text until the next
    // completed naming.
    ShowFailure(*this, SRenameFailed);
  }
}

void TJpegSetForm::Edit1Exit(vcl::TObject* /*Sender*/) {
  TCriticalErrorsOff boxesOff;
  try {
    switch (NewFolderEditState) {
      case 0:  // nothing typed yet: the editor cannot be left
        Edit1->SetFocus();
        break;
      case 1:
        ApplyNewFolderName();
        NewFolderEditState = 0;
        break;
      default:  // Enter applied the name
        NewFolderEditState = 0;
        break;
    }
  } catch (const rtl::Exception&) {
    ShowFailure(*this, SRenameFailed);
    CloseNewFolderEditor();
    Edit1->SetText(LoadResString(SNewFolderName));
    Directorydlb->Update();
    NewFolderEditState = 0;
  }
}

}  // namespace quillon
