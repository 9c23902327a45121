// TJpegSetForm: the published table, construction, the unit-level values, and
// the call that creates, shows and releases the dialog for one picture of the
// host.
#include "jpegdialog/JPegChange.h"

#include "hostapi/DialogCall.h"

#include "forms/FormResources.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Paths.h"

namespace quillon {
namespace {

// The dialog that the last call released, while it waits to be freed. The
// next call frees it first: the new dialog takes the same component name.
TJpegSetForm* gReleasedDialog = nullptr;

}  // namespace

// ExportToJpegFile sets this only after CreateForm has returned, so code that runs while the form
// is being built still finds the earlier value. The destructor does not clear it: a non-null value
// does not prove that the dialog is alive.
TJpegSetForm* JpegSetForm = nullptr;
// CheckAndSave puts this back when either number is empty or out of range and the user answers
// Yes. With 7 here and an empty start number, the edit becomes 7 and JpegFileNo takes it; on No
// nothing is stored.
std::int32_t LastValidStartNo = 0;
// Restored together with the start number, even when only one of the two edits failed its check.
std::int32_t LastValidQuality = 0;
// While this is not 0, JPEGflbClick shows the list's folder in JPEGedt instead of taking the
// selected file as the user's name. That click sets it back to 0, so the next one picks a name
// again.
std::int32_t FileDeletePending = 0;

// clang-format off
VCL_PUBLISHED_BEGIN(TJpegSetForm)
  VCL_PUBLISHED_FIELD(PanelBtn)
  VCL_PUBLISHED_FIELD(OKbtn)
  VCL_PUBLISHED_FIELD(BitBtnCancel)
  VCL_PUBLISHED_FIELD(PnlFormRound)
  VCL_PUBLISHED_FIELD(PageCtrl)
  VCL_PUBLISHED_FIELD(TabSheetFile)
  VCL_PUBLISHED_FIELD(PanelDrive)
  VCL_PUBLISHED_FIELD(Drivedcb)
  VCL_PUBLISHED_FIELD(HideDrivedcb)
  VCL_PUBLISHED_FIELD(Panel1)
  VCL_PUBLISHED_FIELD(FileRoundpnl)
  VCL_PUBLISHED_FIELD(DirLabel)
  VCL_PUBLISHED_FIELD(FileNameLabel)
  VCL_PUBLISHED_FIELD(JPEGedt)
  VCL_PUBLISHED_FIELD(Fileedt)
  VCL_PUBLISHED_FIELD(FileRoundGroupBox)
  VCL_PUBLISHED_FIELD(Label3)
  VCL_PUBLISHED_FIELD(Label2)
  VCL_PUBLISHED_FIELD(Label4)
  VCL_PUBLISHED_FIELD(StartNoLabel)
  VCL_PUBLISHED_FIELD(ComboBoxFile1)
  VCL_PUBLISHED_FIELD(ComboBoxFile2)
  VCL_PUBLISHED_FIELD(ComboBoxFile3)
  VCL_PUBLISHED_FIELD(StartNoSpinEdit)
  VCL_PUBLISHED_FIELD(Directorydlb)
  VCL_PUBLISHED_FIELD(Splitter1)
  VCL_PUBLISHED_FIELD(Panel2)
  VCL_PUBLISHED_FIELD(JPEGflb)
  VCL_PUBLISHED_FIELD(FilterPanel)
  VCL_PUBLISHED_FIELD(FilterComboBox1)
  VCL_PUBLISHED_FIELD(Edit1)
  VCL_PUBLISHED_FIELD(PnlParamJpegPrev)
  VCL_PUBLISHED_FIELD(Splitter2)
  VCL_PUBLISHED_FIELD(PnlParamPrev)
  VCL_PUBLISHED_FIELD(Bevel1)
  VCL_PUBLISHED_FIELD(LblCompressPrev)
  VCL_PUBLISHED_FIELD(LblScalePrev)
  VCL_PUBLISHED_FIELD(LblPixelFormatPrev)
  VCL_PUBLISHED_FIELD(LblColorSpacePrev)
  VCL_PUBLISHED_FIELD(SpinEditCompress)
  VCL_PUBLISHED_FIELD(ComboBoxScale)
  VCL_PUBLISHED_FIELD(ComboBoxPixelFormat)
  VCL_PUBLISHED_FIELD(ComboBoxColorSpace)
  VCL_PUBLISHED_FIELD(ProgressiveDisplay)
  VCL_PUBLISHED_FIELD(IncrementalDisplay)
  VCL_PUBLISHED_FIELD(ScrlBoxImagePrev)
  VCL_PUBLISHED_FIELD(ImageJpeg)
  VCL_PUBLISHED_FIELD(MainMenu1)
  VCL_PUBLISHED_FIELD(miFile)
  VCL_PUBLISHED_FIELD(miFileClose)
  VCL_PUBLISHED_FIELD(miEdit)
  VCL_PUBLISHED_FIELD(miEditDirCreate)
  VCL_PUBLISHED_FIELD(miEditDirDelete)
  VCL_PUBLISHED_FIELD(miEditDiv1)
  VCL_PUBLISHED_FIELD(miEditFileDelete)
  VCL_PUBLISHED_FIELD(PopupMenuFilelb)
  VCL_PUBLISHED_FIELD(PopupFilelbDelete)
  VCL_PUBLISHED_FIELD(PopupMenuDirlb)
  VCL_PUBLISHED_FIELD(PopupDirlbNew)
  VCL_PUBLISHED_FIELD(PopupDirlbDiv1)
  VCL_PUBLISHED_FIELD(PopupDirlbDelete)
  VCL_PUBLISHED_METHOD(FormCreate)
  VCL_PUBLISHED_METHOD(FormShow)
  VCL_PUBLISHED_METHOD(FormClose)
  VCL_PUBLISHED_METHOD(DrivedcbChange)
  VCL_PUBLISHED_METHOD(DirectorydlbChange)
  VCL_PUBLISHED_METHOD(DirectorydlbClick)
  VCL_PUBLISHED_METHOD(Edit1Exit)
  VCL_PUBLISHED_METHOD(Edit1KeyPress)
  VCL_PUBLISHED_METHOD(JPEGflbChange)
  VCL_PUBLISHED_METHOD(JPEGflbClick)
  VCL_PUBLISHED_METHOD(FilterComboBox1Change)
  VCL_PUBLISHED_METHOD(FilterPanelResize)
  VCL_PUBLISHED_METHOD(FileedtKeyPress)
  VCL_PUBLISHED_METHOD(ComboBoxFile1Change)
  VCL_PUBLISHED_METHOD(ComboBoxFile1Click)
  VCL_PUBLISHED_METHOD(StartNoSpinEditChange)
  VCL_PUBLISHED_METHOD(StartNoSpinEditKeyPress)
  VCL_PUBLISHED_METHOD(SpinEditCompressPrevChange)
  VCL_PUBLISHED_METHOD(SpinEditCompressPrevEnter)
  VCL_PUBLISHED_METHOD(SpinEditCompressPrevExit)
  VCL_PUBLISHED_METHOD(SpinEditCompressKeyPress)
  VCL_PUBLISHED_METHOD(SetJPEGOptions)
  VCL_PUBLISHED_METHOD(PageCtrlChange)
  VCL_PUBLISHED_METHOD(OKbtnClick)
  VCL_PUBLISHED_METHOD(OKbtnMouseMove)
  VCL_PUBLISHED_METHOD(FINISHbtnClick)
  VCL_PUBLISHED_METHOD(miFileCloseClick)
  VCL_PUBLISHED_METHOD(miEditDropDown)
  VCL_PUBLISHED_METHOD(miEditDirCreateClick)
  VCL_PUBLISHED_METHOD(PopupDirlbDeleteClick)
  VCL_PUBLISHED_METHOD(PopupFilelbDeleteClick)
  VCL_PUBLISHED_METHOD(PopupMenuDirlbPopup)
  VCL_PUBLISHED_METHOD(JPEGedtKeyUp)
VCL_PUBLISHED_END()
// clang-format on

TJpegSetForm::TJpegSetForm(vcl::TComponent* AOwner, TJpegSettings Settings)
    : vcl::TForm(AOwner), FSettings(std::move(Settings)) {}

// Defined here, where Graphics.h and Jpeg.h are included: the header only forward-declares the
// bitmap and JPEG classes, and the unique_ptr members need them complete to delete them.
TJpegSetForm::~TJpegSetForm() {
  // The dialog can also be freed by something other than the next call, such as its owner; a
  // pointer left behind would then be freed twice. The comparison keeps the pointer when a
  // different dialog is destroyed.
  if (gReleasedDialog == this) gReleasedDialog = nullptr;
}

// Being noexcept, the function would end the process if an exception got past RunDialogCall.
bool ExportToJpegFile(vcl::TCanvas* ImageCanvas, vcl::TCanvas* OverlayCanvas, int Width, int Height,
                      int Value) noexcept {
  // The body hands the dialog out through the reference dlg, so RunDialogCall can still reach it
  // when a later step throws. The second callback has nothing to do here.
  return RunDialogCall(
      gReleasedDialog,
      [&](vcl::TApplication* app, TJpegSetForm*& dlg) {
        // Comes before CreateForm, which builds the form from the description named TJPEGSETFORM.
        forms::RegisterFormResources();
        // No export dialog on this path (DlgExportMain may name a released
        // one): the dialog edits a record of its own, which it frees with
        // itself. The owner window stays as it is.
        dlg = vcl::CreateForm<TJpegSetForm>(app, "TJPEGSETFORM", TJpegSettings::Loaded());
        JpegSetForm = dlg;
        // ShowModal returns only when the dialog closes, so the picture has to be in place before
        // it.
        dlg->LoadPreviewImage(ImageCanvas, OverlayCanvas, Width, Height, Value);
        // False does not mean that nothing was saved: with a valid folder but an empty name,
        // CheckAndSave has already written the settings when it stops, and a Cancel after that
        // still gives false.
        return dlg->ShowModal() == vcl::mrOk;
      },
      [](vcl::TApplication*) {});
}

}  // namespace quillon
