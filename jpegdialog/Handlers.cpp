// The handlers of folder creation and in-place renaming. The form
// description binds them; they do nothing yet.
#include "jpegdialog/JPegChange.h"

namespace quillon {

void TJpegSetForm::Edit1Exit(vcl::TObject* /*Sender*/) {}
void TJpegSetForm::Edit1KeyPress(vcl::TObject* /*Sender*/, char& /*Key*/) {}
void TJpegSetForm::miEditDirCreateClick(vcl::TObject* /*Sender*/) {}

}  // namespace quillon
