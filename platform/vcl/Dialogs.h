#pragma once
// Message dialogs of the class library: MessageDlg and ShowMessage. Both are
// modal and go to the user-interface back-end (Backend.h); without one they
// go to the system's message box (win::MessageBoxA).
#include <cstdint>
#include <string>

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons: a set of these bits (`mbYes | mbNo`).
enum TMsgDlgBtn : std::uint32_t {
  mbYes = 0x001,
  mbNo = 0x002,
  mbOK = 0x004,
  mbCancel = 0x008,
  mbAbort = 0x010,
  mbRetry = 0x020,
  mbIgnore = 0x040,
  mbAll = 0x080,
  mbNoToAll = 0x100,
  mbYesToAll = 0x200,
  mbHelp = 0x400,
};
using TMsgDlgButtons = std::uint32_t;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The caption of each dialog type in the ANSI code page: "警告", "エラー",
// "情報", "確認"; mtCustom: the application's title.
std::string MessageDlgCaption(TMsgDlgType type);

// Shows text with the type's caption and icon and the buttons; returns the
// modal result of the button chosen (mrOk, mrYes, mrNo, mrCancel, ...).
// Text is in the ANSI code page. helpCtx is not used.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx);

// Shows text with the application's title as caption and one OK button.
void ShowMessage(const std::string& text);

}  // namespace vcl
