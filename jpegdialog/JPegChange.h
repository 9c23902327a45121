#pragma once
// The JPEG destination dialog TJpegSetForm (unit JPegChange): a form built from
// the description TJPEGSETFORM, in which the user chooses the JPEG destination,
// the file name or name pattern, the start number, the quality and the
// decoding options. Its components are published fields and its event
// handlers published methods.
#include "platform/vcl/Forms.h"

namespace vcl {
class TBevel;
class TBitBtn;
class TCanvas;
class TCheckBox;
class TComboBox;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TFilterComboBox;
class TGroupBox;
class TImage;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSpinEdit;
class TSplitter;
class TTabSheet;
}  // namespace vcl

namespace quillon {

class TJpegSetForm : public vcl::TForm {
  VCL_DECLARE_FORM(TJpegSetForm)

 public:
  explicit TJpegSetForm(vcl::TComponent* AOwner);
  ~TJpegSetForm() override;

  // Published components.
  vcl::TPanel* PanelBtn = nullptr;
  vcl::TBitBtn* OKbtn = nullptr;
  vcl::TBitBtn* BitBtnCancel = nullptr;
  vcl::TPanel* PnlFormRound = nullptr;
  vcl::TPageControl* PageCtrl = nullptr;
  vcl::TTabSheet* TabSheetFile = nullptr;
  vcl::TPanel* PanelDrive = nullptr;
  vcl::TDriveComboBox* Drivedcb = nullptr;
  vcl::TDriveComboBox* HideDrivedcb = nullptr;
  vcl::TPanel* Panel1 = nullptr;
  vcl::TPanel* FileRoundpnl = nullptr;
  vcl::TLabel* DirLabel = nullptr;
  vcl::TLabel* FileNameLabel = nullptr;
  vcl::TEdit* JPEGedt = nullptr;
  vcl::TEdit* Fileedt = nullptr;
  vcl::TGroupBox* FileRoundGroupBox = nullptr;
  vcl::TLabel* Label3 = nullptr;
  vcl::TLabel* Label2 = nullptr;
  vcl::TLabel* Label4 = nullptr;
  vcl::TLabel* StartNoLabel = nullptr;
  vcl::TComboBox* ComboBoxFile1 = nullptr;
  vcl::TComboBox* ComboBoxFile2 = nullptr;
  vcl::TComboBox* ComboBoxFile3 = nullptr;
  vcl::TSpinEdit* StartNoSpinEdit = nullptr;
  vcl::TDirectoryListBox* Directorydlb = nullptr;
  vcl::TSplitter* Splitter1 = nullptr;
  vcl::TPanel* Panel2 = nullptr;
  vcl::TFileListBox* JPEGflb = nullptr;
  vcl::TPanel* FilterPanel = nullptr;
  vcl::TFilterComboBox* FilterComboBox1 = nullptr;
  vcl::TEdit* Edit1 = nullptr;
  vcl::TPanel* PnlParamJpegPrev = nullptr;
  vcl::TSplitter* Splitter2 = nullptr;
  vcl::TPanel* PnlParamPrev = nullptr;
  vcl::TBevel* Bevel1 = nullptr;
  vcl::TLabel* LblCompressPrev = nullptr;
  vcl::TLabel* LblScalePrev = nullptr;
  vcl::TLabel* LblPixelFormatPrev = nullptr;
  vcl::TLabel* LblColorSpacePrev = nullptr;
  vcl::TSpinEdit* SpinEditCompress = nullptr;
  vcl::TComboBox* ComboBoxScale = nullptr;
  vcl::TComboBox* ComboBoxPixelFormat = nullptr;
  vcl::TComboBox* ComboBoxColorSpace = nullptr;
  vcl::TCheckBox* ProgressiveDisplay = nullptr;
  vcl::TCheckBox* IncrementalDisplay = nullptr;
  vcl::TScrollBox* ScrlBoxImagePrev = nullptr;
  vcl::TImage* ImageJpeg = nullptr;
  vcl::TMainMenu* MainMenu1 = nullptr;
  vcl::TMenuItem* miFile = nullptr;
  vcl::TMenuItem* miFileClose = nullptr;
  vcl::TMenuItem* miEdit = nullptr;
  vcl::TMenuItem* miEditDirCreate = nullptr;
  vcl::TMenuItem* miEditDirDelete = nullptr;
  vcl::TMenuItem* miEditDiv1 = nullptr;
  vcl::TMenuItem* miEditFileDelete = nullptr;
  vcl::TPopupMenu* PopupMenuFilelb = nullptr;
  vcl::TMenuItem* PopupFilelbDelete = nullptr;
  vcl::TPopupMenu* PopupMenuDirlb = nullptr;
  vcl::TMenuItem* PopupDirlbNew = nullptr;
  vcl::TMenuItem* PopupDirlbDiv1 = nullptr;
  vcl::TMenuItem* PopupDirlbDelete = nullptr;

  // Published handlers.
  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void DrivedcbChange(vcl::TObject* Sender);
  void DirectorydlbChange(vcl::TObject* Sender);
  void DirectorydlbClick(vcl::TObject* Sender);
  void Edit1Exit(vcl::TObject* Sender);
  void Edit1KeyPress(vcl::TObject* Sender, char& Key);
  void JPEGflbChange(vcl::TObject* Sender);
  void JPEGflbClick(vcl::TObject* Sender);
  void FilterComboBox1Change(vcl::TObject* Sender);
  void FilterPanelResize(vcl::TObject* Sender);
  void FileedtKeyPress(vcl::TObject* Sender, char& Key);
  void ComboBoxFile1Change(vcl::TObject* Sender);
  void ComboBoxFile1Click(vcl::TObject* Sender);
  void StartNoSpinEditChange(vcl::TObject* Sender);
  void StartNoSpinEditKeyPress(vcl::TObject* Sender, char& Key);
  void SpinEditCompressPrevChange(vcl::TObject* Sender);
  void SpinEditCompressPrevEnter(vcl::TObject* Sender);
  void SpinEditCompressPrevExit(vcl::TObject* Sender);
  void SpinEditCompressKeyPress(vcl::TObject* Sender, char& Key);
  void SetJPEGOptions(vcl::TObject* Sender);
  void PageCtrlChange(vcl::TObject* Sender);
  void OKbtnClick(vcl::TObject* Sender);
  void OKbtnMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void FINISHbtnClick(vcl::TObject* Sender);
  void miFileCloseClick(vcl::TObject* Sender);
  void miEditDropDown(vcl::TObject* Sender);
  void miEditDirCreateClick(vcl::TObject* Sender);
  void PopupDirlbDeleteClick(vcl::TObject* Sender);
  void PopupFilelbDeleteClick(vcl::TObject* Sender);
  void PopupMenuDirlbPopup(vcl::TObject* Sender);
  void JPEGedtKeyUp(vcl::TObject* Sender, vcl::WORD& Key, vcl::TShiftState Shift);

  // Called with the host's picture and its overlay once after creation,
  // before the dialog is shown; the fifth value is not read. The dialog shows
  // no preview, so it reads none of them.
  void LoadPreviewImage(vcl::TCanvas* ImageCanvas, vcl::TCanvas* OverlayCanvas, int Width, int Height, int Value);
};

// The dialog that a caller created last (it names a released dialog after
// the call).
extern TJpegSetForm* JpegSetForm;

// The JPEG destination dialog for one picture that the host has drawn; the
// body of the exported function. True when the dialog closed with OK. No
// error leaves it: an error is shown by the application's error display, the
// dialog is released and the working folder restored.
bool ExportToJpegFile(vcl::TCanvas* ImageCanvas, vcl::TCanvas* OverlayCanvas, int Width, int Height,
                      int Value) noexcept;

}  // namespace quillon
