// Message dialogs of the class library.
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/CodePage.h"
#include "platform/win/Window.h"

namespace vcl {

// The literals are UTF-8, so they are converted to the ANSI code page that MessageBoxA expects;
// mtCustom leaves the switch and takes the application title.
std::string MessageDlgCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return win::AnsiFromUtf8("警告");
    case mtError: return win::AnsiFromUtf8("エラー");
    case mtInformation: return win::AnsiFromUtf8("情報");
    case mtConfirmation: return win::AnsiFromUtf8("確認");
    case mtCustom: break;
  }
  return Application()->Title();
}

namespace {
// The system message box closest to a dialog (used without a back-end).
int ShowAsMessageBox(const TMessageDialogRequest& r) {
  win::UINT style = win::MB_OK;
  const TMsgDlgButtons b = r.Buttons;
  // Yes with No is tested first, so Yes, No, Cancel and OK together give MB_YESNOCANCEL; a set
  // holding neither pair keeps MB_OK.
  if ((b & mbYes) && (b & mbNo))
    style = (b & mbCancel) ? win::MB_YESNOCANCEL : win::MB_YESNO;
  else if ((b & mbOK) && (b & mbCancel))
    style = win::MB_OKCANCEL;
  if (!r.IsShowMessage) {
    switch (r.Type) {
      case mtWarning: style |= win::MB_ICONWARNING; break;
      case mtError: style |= win::MB_ICONERROR; break;
      case mtInformation: style |= win::MB_ICONINFORMATION; break;
      case mtConfirmation: style |= win::MB_ICONQUESTION; break;
      case mtCustom: break;
    }
  }
  return win::MessageBoxA(Application()->Handle(), r.Text.c_str(), r.Caption.c_str(), style);
}

// An installed back-end gets the whole request; the system box, which can show fewer button sets,
// is only the fallback.
int Show(const TMessageDialogRequest& request) {
  if (IFormsBackend* backend = GetFormsBackend()) return backend->ShowMessageDialog(request);
  return ShowAsMessageBox(request);
}
}  // namespace

// The fallback's result needs no conversion, because the mr values equal the system's identifiers:
// Yes is 6 in both. The unnamed last argument is ignored.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  TMessageDialogRequest r;
  r.Caption = MessageDlgCaption(type);
  r.Text = text;
  r.Type = type;
  // An empty set becomes OK here, so a back-end also receives a button to show.
  r.Buttons = buttons == 0 ? static_cast<TMsgDlgButtons>(mbOK) : buttons;
  return Show(r);
}

void ShowMessage(const std::string& text) {
  TMessageDialogRequest r;
  r.IsShowMessage = true;
  r.Caption = Application()->Title();
  r.Text = text;
  r.Type = mtCustom;
  r.Buttons = mbOK;
  Show(r);
}

}  // namespace vcl
