#pragma once
// The JPEG destination dialog TJpegSetForm (unit JPegChange): a form built from
// the description TJPEGSETFORM, in which the user chooses the JPEG destination,
// the file name or name pattern, the start number, the quality and the
// decoding options, with a preview of the picture really compressed at that
// quality. Its components are published fields and its event handlers
// published methods; the methods are spread over topic files (Preview.cpp:
// creation, the picture, the options, quality and start number, closing;
// FileName.cpp: the name preview and OK; Browser.cpp: showing and the
// destination browser; NewFolder.cpp: the new folder and its in-place
// renaming; Delete.cpp: deleting files and folders).
//
// The dialog keeps no settings record of its own: it edits the one that its
// creator hands over (TJpegSettings), and saves it through it on OK.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "export/Settings.h"
#include "platform/vcl/Forms.h"

namespace vcl {
class TBevel;
class TBitBtn;
class TBitmap;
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
class TJPEGImage;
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
  // Settings: the record that the dialog reads when it is created, edits and
  // saves on OK; the dialog keeps it until it is freed.
  TJpegSetForm(vcl::TComponent* AOwner, TJpegSettings Settings);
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

  // The picture and its overlay, once after creation and before the dialog
  // is shown: the Width x Height pixels of ImageCanvas, every overlay pixel
  // that is not pure black painted over them, become the picture that the
  // preview compresses. The fifth value is not read.
  void LoadPreviewImage(vcl::TCanvas* ImageCanvas, vcl::TCanvas* OverlayCanvas, int Width, int Height, int Value);

  // The key test of the quality and start-number edits: a decimal digit, or
  // a control character other than Enter.
  static bool IsNumericKey(char Key);
  // The name preview in Fileedt from the pattern boxes, the start number and
  // Info's part texts; a name that the user typed or picked stays as it is.
  // Always true.
  bool BuildFileName(TJpegInfo* Info);
  // OK: the checks of the values, the destination and the name, the save of
  // the settings, the modal result OK when every check passes, and the final
  // write of the destination.
  void CheckAndSave();

  // The destination browser (Browser.cpp).
  void TrimRemovableDriveNames();
  // The removable-only setting, the saved destination (into FJpegFolder and
  // JPEGedt) and the working folder (FStartDir), recorded in the
  // configuration file; an error is shown and the dialog goes on.
  bool LoadFolderSettings();
  // 0 with Folder kept when it exists, or replaced by its drive when that is
  // ready, or by the first ready drive of the drive list; -1 when no drive
  // is ready. A folder that names no drive letter (a network path) counts as
  // not found.
  std::int32_t FindReadyFolder(std::string& Folder);
  // The drive test that both dialogs share (quillon::IsDriveReady).
  static bool IsDriveReady(char Letter);

  // Deleting (Delete.cpp): every entry of Folder (a full path without a
  // trailing backslash), its sub-folders emptied in turn, then Folder itself.
  // Nothing is reported: what cannot be deleted stays, and with it every
  // folder on its path. A link or junction is never entered (it stays, and
  // what it points to is not touched), and a drive's root is never deleted.
  void DeleteFolderTree(const std::string& Folder);

  // For tests: the picture that the preview compresses, the preview file's
  // path (empty when it did not fit), the settings and the recorded folders.
  const vcl::TBitmap& SourceBitmap() const { return *FSourceBitmap; }
  std::string TempJpegPath() const { return FTempJpegPath.data(); }
  TJpegSettings& Settings() { return FSettings; }
  const std::string& StartDir() const { return FStartDir; }
  bool UseTypedName() const { return FUseTypedName; }

 private:
  // Compresses the picture at the compressor's quality into the preview file
  // and shows it decoded with the options; a file that cannot be written or
  // read is reported with its name, and the preview stays empty.
  void WritePreview();
  // The decoding options of the boxes onto the preview's JPEG graphic.
  void ApplyDecodingOptions();
  // Both drive combos without selection, both lists without rows.
  void EmptyBrowser();
  // The pop-up menus on the lists and the new-folder command, or neither.
  void AttachBrowserMenus(bool Attach);
  // The new folder's editor: hidden, OK and Cancel enabled, at its resting
  // place.
  void CloseNewFolderEditor();
  // The editor's name for the new folder: the list leaves the folder, the
  // folder is renamed, the editor closed and the folder entered under its
  // new name. Raises when the system refuses the name (the list then stays
  // in the parent folder) or the folder cannot be entered.
  void ApplyNewFolderName();
  // The folder that OK checks and stores: the folder edit's text without a
  // trailing backslash (a drive's root keeps it).
  std::string CheckedFolder() const;

  TJpegSettings FSettings;
  std::unique_ptr<vcl::TBitmap> FSourceBitmap;
  std::unique_ptr<vcl::TJPEGImage> FJpegImage;
  std::array<char, 256> FTempJpegPath{};  // zero-terminated; all zero when the path did not fit
  bool FUseTypedName = false;             // Fileedt holds a name typed or picked by the user
  std::string FStartDir;                  // working folder recorded when shown
  std::string FJpegFolder;                // destination read from the configuration file
};

// The dialog that a caller created last (it names a released dialog after
// the call). The dialog's own operations do not use it.
extern TJpegSetForm* JpegSetForm;

// Kept across the dialogs of the process: the last start number and the
// last quality that passed their checks (OK offers to restore them), the
// new-folder editor's state (0 idle or nothing typed, 1 typed, 2 Enter
// applied the name; never reset when a dialog or the editor opens), and a
// file deletion whose re-read of the file list has not yet reset it.
extern std::int32_t LastValidStartNo;
extern std::int32_t LastValidQuality;
extern std::int32_t NewFolderEditState;
extern std::int32_t FileDeletePending;

// The JPEG destination dialog for one picture that the host has drawn; the
// body of the exported function. It edits a settings record of its own,
// loaded from the configuration file and saved on OK, never an export
// dialog's. True when the dialog closed with OK. No error leaves it: an
// error is shown by the application's error display, the dialog is released
// and the working folder restored.
bool ExportToJpegFile(vcl::TCanvas* ImageCanvas, vcl::TCanvas* OverlayCanvas, int Width, int Height,
                      int Value) noexcept;

}  // namespace quillon
