// The handlers of the destination browser, of folder creation, in-place
// renaming and deletion. The form description binds them; they do nothing
// yet.
#include "jpegdialog/JPegChange.h"

namespace quillon {

void TJpegSetForm::FormShow(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::DrivedcbChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::DirectorydlbChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::DirectorydlbClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::JPEGflbChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::FilterComboBox1Change(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::FilterPanelResize(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::PopupMenuDirlbPopup(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::miEditDropDown(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::JPEGedtKeyUp(vcl::TObject* /*Sender*/, vcl::WORD& /*Key*/, vcl::TShiftState /*Shift*/) {}
void TJpegSetForm::Edit1Exit(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::Edit1KeyPress(vcl::TObject* /*Sender*/, char& /*Key*/) {}
void TJpegSetForm::miEditDirCreateClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::PopupDirlbDeleteClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::PopupFilelbDeleteClick(vcl::TObject* /*Sender*/) {}

}  // namespace quillon
