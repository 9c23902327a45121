// The JPEG destination dialog's file name: the name preview from the pattern
// and the start number, the pattern boxes, and the name typed or picked by
// the user.
#include <string>

#include "jpegdialog/JPegChange.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {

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

// The checks of OK and the save of the settings follow.
void TJpegSetForm::CheckAndSave() { SetModalResult(vcl::mrOk); }

}  // namespace quillon
