// The handlers of the JPEG destination dialog. The form description binds
// them; they do nothing, so OK and Cancel end the dialog with their modal
// results.
#include "jpegdialog/JPegChange.h"

namespace quillon {

void TJpegSetForm::FormCreate(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::FormShow(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::FormClose(vcl::TObject* /*Sender*/, vcl::TCloseAction& /*Action*/) {}
void TJpegSetForm::DrivedcbChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::DirectorydlbChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::DirectorydlbClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::Edit1Exit(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::Edit1KeyPress(vcl::TObject* /*Sender*/, char& /*Key*/) {}
void TJpegSetForm::JPEGflbChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::JPEGflbClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::FilterComboBox1Change(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::FilterPanelResize(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::FileedtKeyPress(vcl::TObject* /*Sender*/, char& /*Key*/) {}
void TJpegSetForm::ComboBoxFile1Change(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::ComboBoxFile1Click(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::StartNoSpinEditChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::StartNoSpinEditKeyPress(vcl::TObject* /*Sender*/, char& /*Key*/) {}
void TJpegSetForm::SpinEditCompressPrevChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::SpinEditCompressPrevEnter(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::SpinEditCompressPrevExit(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::SpinEditCompressKeyPress(vcl::TObject* /*Sender*/, char& /*Key*/) {}
void TJpegSetForm::SetJPEGOptions(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::PageCtrlChange(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::OKbtnClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::OKbtnMouseMove(vcl::TObject* /*Sender*/, vcl::TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}
void TJpegSetForm::FINISHbtnClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::miFileCloseClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::miEditDropDown(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::miEditDirCreateClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::PopupDirlbDeleteClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::PopupFilelbDeleteClick(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::PopupMenuDirlbPopup(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::JPEGedtKeyUp(vcl::TObject* /*Sender*/, vcl::WORD& /*Key*/, vcl::TShiftState /*Shift*/) {}

void TJpegSetForm::LoadPreviewImage(vcl::TCanvas* /*ImageCanvas*/, vcl::TCanvas* /*OverlayCanvas*/, int /*Width*/,
                                    int /*Height*/, int /*Value*/) {}

}  // namespace quillon
