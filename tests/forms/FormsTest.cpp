// The two form descriptions as the class library reads them: every component
// has its published field and every event its handler, and the properties
// that the dialogs rely on arrive as written.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "export/FmExports.h"
#include "forms/FormResources.h"
#include "jpegdialog/JPegChange.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "strings/UnMyConsts.h"
#include "tests/support/ConfigFolder.h"

namespace quillon {
namespace {

using TBinding = std::tuple<std::string, std::string, std::string>;  // component, event, handler

// Reads the two form descriptions as text and as created forms, and compares both with the
// published tables of the dialog classes. Check finds and parses a description; ComponentNames and
// Bindings reduce the result to sets, FieldNames does the same for a class, and the first two
// tests compare those sets. The other two tests create the dialogs through vcl::CreateForm and
// look at property values after the creation handlers have run. Resources have to be registered
// before a lookup or a creation, so both routes call RegisterFormResources first.
std::set<TBinding> Bindings(const vcl::TFormCheck& check) {
  std::set<TBinding> out;
  for (const auto& h : check.Handlers) out.insert({h.Component, h.Event, h.Handler});
  return out;
}

// An entry is cut at its first colon, and one without a colon is kept whole, since find then
// returns npos. The root is taken out because the form is no published field of itself; left in,
// it would make each comparison with FieldNames fail.
std::set<std::string> ComponentNames(const vcl::TFormCheck& check) {
  std::set<std::string> out;
  for (const std::string& c : check.Components) out.insert(c.substr(0, c.find(':')));
  out.erase(check.RootName);
  return out;
}

// Takes the names alone, so that a comparison with ComponentNames tells whether a field exists and
// says nothing about its class.
std::set<std::string> FieldNames(const vcl::TPublishedTable& t) {
  std::set<std::string> out;
  for (const auto& f : t.Fields()) out.insert(f.Name);
  return out;
}

// Throws when the resource is missing, so the test ends with the resource name in its message
// instead of going on through a null pointer. Registration runs on each call, so it has to bear
// repetition within one process.
vcl::TFormCheck Check(const char* resource) {
  forms::RegisterFormResources();
  const std::string* text = vcl::FindResource(resource);
  if (text == nullptr) throw std::runtime_error(std::string("no resource ") + resource);
  return vcl::CheckFormDescription(resource, *text);
}

// The configuration folder is a member, so each test gets its own, set up before its body and gone
// after it.
class FormDescriptions : public testing::Test {
 protected:
  test::ConfigFolder FConfig;
};

// The binding set is compared whole: a handler missing from the description fails the test, and so
// does one bound in addition. The three format radios share one handler, so the 12 bindings name
// 10 handlers.
TEST_F(FormDescriptions, ExportDialogComponentsAndEvents) {
  const vcl::TFormCheck check = Check("TDLGEXPORTMAIN");
  EXPECT_EQ(check.RootName, "DlgExportMain");
  EXPECT_EQ(check.RootClass, "TDlgExportMain");
  // Equality works both ways. A component without a field fails here, and so does a field that no
  // component in the description would fill.
  EXPECT_EQ(ComponentNames(check), FieldNames(TDlgExportMain::StaticPublishedTable()));
  const std::set<TBinding> expected = {
      {"DlgExportMain", "OnCreate", "FormCreate"},
      {"DlgExportMain", "OnShow", "FormShow"},
      {"DlgExportMain", "OnCloseQuery", "FormCloseQuery"},
      {"DlgExportMain", "OnClose", "FormClose"},
      {"RadioBtnDicm", "OnClick", "RadioBtnExpTypeClick"},
      {"RadioBtnBmp", "OnClick", "RadioBtnExpTypeClick"},
      {"RadioBtnJpeg", "OnClick", "RadioBtnExpTypeClick"},
      {"OKBtn", "OnClick", "OKBtnClick"},
      {"PageCtrlExport", "OnChange", "PageCtrlExportChange"},
      {"BitBtnJpegParam", "OnClick", "BitBtnJpegParamClick"},
      {"DiskChart", "OnMouseMove", "DiskChartMouseMove"},
      {"DiskChart", "OnGetLegendText", "DiskChartGetLegendText"},
  };
  EXPECT_EQ(Bindings(check), expected);
}

TEST_F(FormDescriptions, JpegDialogComponentsAndEvents) {
  const vcl::TFormCheck check = Check("TJPEGSETFORM");
  EXPECT_EQ(check.RootName, "JpegSetForm");
  EXPECT_EQ(check.RootClass, "TJpegSetForm");
  // As for the export dialog, a component added to the description needs a field of the same name
  // in the class, and a removed one has to go from both.
  EXPECT_EQ(ComponentNames(check), FieldNames(TJpegSetForm::StaticPublishedTable()));
  // Handlers are shared across components: ComboBoxFile2 and ComboBoxFile3 use those of
  // ComboBoxFile1, five option controls use SetJPEGOptions, and the main menu and the pop-up menus
  // run the same create and delete handlers. Renaming a handler therefore touches several rows.
  const std::set<TBinding> expected = {
      {"JpegSetForm", "OnCreate", "FormCreate"},
      {"JpegSetForm", "OnShow", "FormShow"},
      {"JpegSetForm", "OnClose", "FormClose"},
      {"Drivedcb", "OnChange", "DrivedcbChange"},
      {"Directorydlb", "OnChange", "DirectorydlbChange"},
      {"Directorydlb", "OnClick", "DirectorydlbClick"},
      {"Edit1", "OnExit", "Edit1Exit"},
      {"Edit1", "OnKeyPress", "Edit1KeyPress"},
      {"JPEGflb", "OnChange", "JPEGflbChange"},
      {"JPEGflb", "OnClick", "JPEGflbClick"},
      {"FilterComboBox1", "OnChange", "FilterComboBox1Change"},
      {"FilterPanel", "OnResize", "FilterPanelResize"},
      {"Fileedt", "OnKeyPress", "FileedtKeyPress"},
      {"ComboBoxFile1", "OnChange", "ComboBoxFile1Change"},
      {"ComboBoxFile1", "OnClick", "ComboBoxFile1Click"},
      {"ComboBoxFile2", "OnChange", "ComboBoxFile1Change"},
      {"ComboBoxFile2", "OnClick", "ComboBoxFile1Click"},
      {"ComboBoxFile3", "OnChange", "ComboBoxFile1Change"},
      {"ComboBoxFile3", "OnClick", "ComboBoxFile1Click"},
      {"StartNoSpinEdit", "OnChange", "StartNoSpinEditChange"},
      {"StartNoSpinEdit", "OnKeyPress", "StartNoSpinEditKeyPress"},
      {"SpinEditCompress", "OnChange", "SpinEditCompressPrevChange"},
      {"SpinEditCompress", "OnEnter", "SpinEditCompressPrevEnter"},
      {"SpinEditCompress", "OnExit", "SpinEditCompressPrevExit"},
      {"SpinEditCompress", "OnKeyPress", "SpinEditCompressKeyPress"},
      {"ComboBoxScale", "OnClick", "SetJPEGOptions"},
      {"ComboBoxPixelFormat", "OnClick", "SetJPEGOptions"},
      {"ComboBoxColorSpace", "OnClick", "SetJPEGOptions"},
      {"ProgressiveDisplay", "OnClick", "SetJPEGOptions"},
      {"IncrementalDisplay", "OnClick", "SetJPEGOptions"},
      {"PageCtrl", "OnChange", "PageCtrlChange"},
      {"OKbtn", "OnClick", "OKbtnClick"},
      {"OKbtn", "OnMouseMove", "OKbtnMouseMove"},
      {"BitBtnCancel", "OnClick", "FINISHbtnClick"},
      {"miFileClose", "OnClick", "miFileCloseClick"},
      {"miEdit", "OnClick", "miEditDropDown"},
      {"miEditDirCreate", "OnClick", "miEditDirCreateClick"},
      {"miEditDirDelete", "OnClick", "PopupDirlbDeleteClick"},
      {"miEditFileDelete", "OnClick", "PopupFilelbDeleteClick"},
      {"PopupMenuFilelb", "OnPopup", "PopupMenuDirlbPopup"},
      {"PopupFilelbDelete", "OnClick", "PopupFilelbDeleteClick"},
      {"PopupMenuDirlb", "OnPopup", "PopupMenuDirlbPopup"},
      {"PopupDirlbNew", "OnClick", "miEditDirCreateClick"},
      {"PopupDirlbDelete", "OnClick", "PopupDirlbDeleteClick"},
  };
  EXPECT_EQ(Bindings(check), expected);
  // 33 published handlers, all but JPEGedtKeyUp bound.
  std::set<std::string> bound;
  // The set folds repeated handlers together: 44 bindings come down to 32 names. With 33 published
  // methods that leaves exactly one unbound, which the last check names.
  for (const auto& b : expected) bound.insert(std::get<2>(b));
  EXPECT_EQ(bound.size(), 32u);
  EXPECT_EQ(TJpegSetForm::StaticPublishedTable().Methods().size(), 33u);
  EXPECT_EQ(bound.count("JPEGedtKeyUp"), 0u);
}

TEST_F(FormDescriptions, ExportDialogAsCreated) {
  forms::RegisterFormResources();
  // Created without an owner, so the unique_ptr is the one that deletes the form. The values below
  // are those left after FormCreate, not just those read from the description.
  std::unique_ptr<TDlgExportMain> d(vcl::CreateForm<TDlgExportMain>(nullptr, "TDLGEXPORTMAIN"));
  EXPECT_EQ(d->Caption(), LoadResString(SDlgExportCaption));
  EXPECT_EQ(d->BorderStyle(), vcl::bsDialog);
  EXPECT_EQ(d->Position(), vcl::poScreenCenter);
  EXPECT_FALSE(d->Scaled());
  EXPECT_EQ(d->ClientWidth(), 584);
  EXPECT_EQ(d->ClientHeight(), 313);
  // A negative font height gives the character height in pixels, while a positive one would be the
  // cell height including the leading.
  EXPECT_EQ(d->Font()->Height(), -12);
  EXPECT_EQ(d->Font()->Name(), LoadResString(SDialogFontName));
  // FormCreate: both tabs hidden, the format page active.
  EXPECT_FALSE(d->TabSheetSelType->TabVisible());
  EXPECT_FALSE(d->TabSheetJqiBmpExec->TabVisible());
  EXPECT_EQ(d->PageCtrlExport->ActivePage(), d->TabSheetSelType);
  EXPECT_EQ(d->TabSheetSelType->Caption(), LoadResString(SPageSelType));
  EXPECT_EQ(d->TabSheetJqiBmpExec->Caption(), LoadResString(SPageExec));
  // The format radios carry the format codes as tags.
  EXPECT_EQ(d->RadioBtnDicm->Tag(), 0);
  EXPECT_EQ(d->RadioBtnBmp->Tag(), 1);
  EXPECT_EQ(d->RadioBtnJpeg->Tag(), 2);
  EXPECT_EQ(d->RadioBtnJpeg->Caption(), LoadResString(SRadioJpeg));
  // Bounds takes left, top, width and height. The box ends at 32 + 175 = 207, three pixels above
  // Bevel2 at 210 and nine above HanreiGroupBox at 216, so a taller box means moving both.
  EXPECT_EQ(d->GroupBoxExpType->BoundsRect(), vcl::Bounds(8, 32, 297, 175));
  EXPECT_EQ(d->Bevel1->Top(), 86);
  EXPECT_EQ(d->Bevel2->Top(), 210);
  EXPECT_EQ(d->HanreiGroupBox->Top(), 216);
  // The disk bar: fuchsia holding yellow holding blue, all 202 wide.
  EXPECT_EQ(d->DiskPanel->Width(), 202);
  EXPECT_EQ(d->DiskPanel->Height(), 18);
  EXPECT_EQ(d->DiskPanel->Color(), vcl::clFuchsia);
  // The parents matter as much as the colours: a child is placed relative to its parent and
  // clipped by it, so the blue panel can never show beyond the yellow one, nor the yellow beyond
  // the fuchsia.
  EXPECT_EQ(d->NeedPanel->Parent(), d->DiskPanel);
  EXPECT_EQ(d->NeedPanel->Color(), vcl::clYellow);
  EXPECT_EQ(d->UsagePanel->Parent(), d->NeedPanel);
  EXPECT_EQ(d->UsagePanel->Color(), vcl::clBlue);
  EXPECT_EQ(d->UsagePanel->Width(), 202);
  EXPECT_FALSE(d->DumyDrive->Visible());
  EXPECT_EQ(d->DumyDrive->TextCase(), vcl::tcUpperCase);
  EXPECT_EQ(d->ImgPreview->Parent(), d->ScrollBoxPreview);
  EXPECT_EQ(d->ImgPreview->Width(), 256);
  EXPECT_FALSE(d->ChartPanel->Visible());
  EXPECT_FALSE(d->MemoErrMsg->Visible());
  EXPECT_FALSE(d->wkDiskPanel->Visible());
  // The progress page.
  EXPECT_EQ(d->LabelProgress->Caption(), LoadResString(SLabelSaving));
  EXPECT_EQ(d->AnimateProc->StopFrame(), 31);
  EXPECT_FALSE(d->AnimateProc->Active());
  // The buttons: OKBtn is the default button without a modal result.
  EXPECT_EQ(d->OKBtn->Caption(), LoadResString(SCaptionRun));
  EXPECT_TRUE(d->OKBtn->Default());
  // Enter presses the default button, but mrNone means that the click alone does not close the
  // dialog; that is left to the code behind OKBtnClick. Cancel answers Esc and closes with
  // mrCancel by itself.
  EXPECT_EQ(d->OKBtn->ModalResult(), vcl::mrNone);
  EXPECT_EQ(d->CancelBtn->Caption(), LoadResString(SBtnCancel));
  EXPECT_TRUE(d->CancelBtn->Cancel());
  EXPECT_EQ(d->CancelBtn->ModalResult(), vcl::mrCancel);
  // The timer waits for a run to give it a handler.
  EXPECT_FALSE(d->ProcTimer->Enabled());
  EXPECT_EQ(d->ProcTimer->Interval(), 1u);
  // The handler is a callable object that may be empty, and the cast asks whether one is set. It
  // goes with Enabled being false: neither half of a running timer is there yet.
  EXPECT_FALSE(static_cast<bool>(d->ProcTimer->OnTimer));
}

TEST_F(FormDescriptions, JpegDialogAsCreated) {
  forms::RegisterFormResources();
  // Declared before the form, so it is destroyed after it.
  TJpegInfo info;  // all zero: the edits keep their lowest values
  std::unique_ptr<TJpegSetForm> d(vcl::CreateForm<TJpegSetForm>(nullptr, "TJPEGSETFORM", TJpegSettings(info)));
  EXPECT_EQ(d->Caption(), LoadResString(SDlgJpegCaption));
  EXPECT_EQ(d->Width(), 787);
  EXPECT_EQ(d->Height(), 901);
  // Zero is the empty set of border icons, so the title bar offers no system menu and no minimise
  // or maximise button. The dialog is left through its own buttons and menu.
  EXPECT_EQ(d->BorderIcons(), 0u);
  EXPECT_EQ(d->Position(), vcl::poScreenCenter);
  EXPECT_EQ(d->Menu(), d->MainMenu1);
  EXPECT_EQ(d->PageCtrl->Height(), 337);
  EXPECT_EQ(d->PanelBtn->Width(), 90);
  EXPECT_EQ(d->PanelBtn->Align(), vcl::alRight);
  // OK and Cancel.
  EXPECT_EQ(d->OKbtn->ModalResult(), vcl::mrOk);
  EXPECT_TRUE(d->OKbtn->Default());
  EXPECT_EQ(d->BitBtnCancel->ModalResult(), vcl::mrCancel);
  EXPECT_TRUE(d->BitBtnCancel->Cancel());
  EXPECT_EQ(d->BitBtnCancel->Caption(), LoadResString(SBtnCancel));
  // The browser.
  EXPECT_EQ(d->HideDrivedcb->DirList(), d->Directorydlb);
  EXPECT_FALSE(d->HideDrivedcb->Visible());
  EXPECT_FALSE(d->HideDrivedcb->Enabled());
  EXPECT_EQ(d->Drivedcb->DirList(), nullptr);
  EXPECT_EQ(d->Drivedcb->TextCase(), vcl::tcUpperCase);
  EXPECT_EQ(d->Directorydlb->Width(), 140);
  EXPECT_EQ(d->Directorydlb->ItemHeight(), 16);
  EXPECT_EQ(d->Directorydlb->FileList(), nullptr);
  EXPECT_EQ(d->JPEGflb->Mask(), LoadResString(SJpgMask));
  EXPECT_EQ(d->JPEGflb->ItemHeight(), 12);
  // This link does exist: choosing a filter sets the mask of the file list without help from a
  // handler.
  EXPECT_EQ(d->FilterComboBox1->FileList(), d->JPEGflb);
  EXPECT_EQ(d->FilterComboBox1->Filter(), LoadResString(SJpegFilter));
  EXPECT_EQ(d->FilterPanel->Height(), 24);
  EXPECT_TRUE(d->JPEGedt->ReadOnly());
  // The description's "*.jpg" gives way to the name that creation builds
  // while the pattern boxes have no selection yet.
  EXPECT_EQ(d->Fileedt->Text(), "1" + LoadResString(SJpegFileExt));
  EXPECT_FALSE(d->Edit1->Visible());
  EXPECT_EQ(d->Edit1->Text(), LoadResString(SNewFolderName));
  EXPECT_EQ(d->Edit1->BoundsRect(), vcl::Bounds(0, 24, 85, 20));
  EXPECT_EQ(d->Edit1->Parent(), d->TabSheetFile);
  EXPECT_EQ(d->Panel1->Height(), 125);
  // The pattern boxes: three part kinds and the blank item.
  for (vcl::TComboBox* box : {d->ComboBoxFile1, d->ComboBoxFile2, d->ComboBoxFile3}) {
    SCOPED_TRACE(box->Name());
    // An ASSERT, because the lines below index items 0 to 3 and mean nothing with a shorter list.
    // The trace names the box that failed.
    ASSERT_EQ(box->Items()->Count(), 4);
    EXPECT_EQ(box->Items()->Strings(0), LoadResString(SItemPatientNo));
    EXPECT_EQ(box->Items()->Strings(1), LoadResString(SItemStudyNo));
    EXPECT_EQ(box->Items()->Strings(2), LoadResString(SItemSliceNo));
    EXPECT_EQ(box->Items()->Strings(3), "");
  }
  // The two number edits.
  EXPECT_EQ(d->StartNoSpinEdit->MinValue(), 1);
  // The limits and lengths belong together: 999999999 has nine digits, the most that MaxLength
  // lets in, and still fits a 32-bit integer. For the compression, 100 needs the three digits
  // allowed. Raising a maximum by a digit means raising the length too.
  EXPECT_EQ(d->StartNoSpinEdit->MaxValue(), 999999999);
  EXPECT_EQ(d->StartNoSpinEdit->MaxLength(), 9);
  EXPECT_EQ(d->StartNoSpinEdit->Value(), 1);
  EXPECT_EQ(d->SpinEditCompress->MinValue(), 1);
  EXPECT_EQ(d->SpinEditCompress->MaxValue(), 100);
  EXPECT_EQ(d->SpinEditCompress->MaxLength(), 3);
  EXPECT_EQ(d->SpinEditCompress->Value(), 1);
  // The decoding options, disabled until a picture is loaded.
  EXPECT_FALSE(d->ComboBoxScale->Enabled());
  EXPECT_EQ(d->ComboBoxScale->Items()->Count(), 4);
  // Index 3 is the last of the four items, so this also pins the order in which the list arrives.
  EXPECT_EQ(d->ComboBoxScale->Items()->Strings(3), LoadResString(SItemScale8));
  EXPECT_FALSE(d->ComboBoxPixelFormat->Enabled());
  EXPECT_EQ(d->ComboBoxPixelFormat->Items()->Count(), 2);
  EXPECT_FALSE(d->ComboBoxColorSpace->Enabled());
  EXPECT_EQ(d->ComboBoxColorSpace->Items()->Strings(1), LoadResString(SItemGrayscale));
  for (vcl::TCheckBox* box : {d->ProgressiveDisplay, d->IncrementalDisplay}) {
    EXPECT_FALSE(box->Visible());
    EXPECT_FALSE(box->Enabled());
    EXPECT_FALSE(box->Checked());
  }
  // With AutoSize the image takes the size of its picture, and the scroll box around it supplies
  // the scroll bars once that is larger than the view.
  EXPECT_TRUE(d->ImageJpeg->AutoSize());
  EXPECT_EQ(d->ImageJpeg->Parent(), d->ScrlBoxImagePrev);
  EXPECT_EQ(d->PnlParamPrev->Width(), 170);
  EXPECT_FALSE(d->Splitter2->Visible());
  EXPECT_FALSE(d->Bevel1->Visible());
  // Menus: shortcuts, tags, and no pop-up menu attached by the description.
  EXPECT_EQ(d->miFile->ShortCut(), vcl::scCtrl | 'F');
  EXPECT_EQ(d->miFileClose->Caption(), LoadResString(SMenuFileClose));
  EXPECT_TRUE(d->miEditDiv1->IsLine());
  EXPECT_EQ(d->PopupFilelbDelete->ShortCut(), vcl::scCtrl | 'E');
  EXPECT_EQ(d->PopupDirlbNew->ShortCut(), vcl::scCtrl | 'N');
  EXPECT_EQ(d->PopupDirlbDelete->ShortCut(), vcl::scCtrl | 'D');
  // Both pop-up menus are bound to PopupMenuDirlbPopup, so the tags 1 and 0 are what a shared
  // handler can tell them apart by.
  EXPECT_EQ(d->PopupMenuFilelb->Tag(), 1);
  EXPECT_EQ(d->PopupMenuDirlb->Tag(), 0);
  EXPECT_EQ(d->Directorydlb->PopupMenu(), nullptr);
  EXPECT_EQ(d->JPEGflb->PopupMenu(), nullptr);
}

}  // namespace
}  // namespace quillon
