#pragma once
// The export dialog TDlgExportMain (unit FmExports): a form built from the
// description TDLGEXPORTMAIN. Its components are published fields, its event
// handlers published methods; the methods are spread over topic files
// (Lifecycle.cpp: creation, showing and closing; Settings.cpp: the
// configuration file; SelectionScan.cpp: the selected images and their
// storage folder; DiskSpace.cpp: the format radios and the disk checks;
// JpegDestination.cpp: the JPEG destination check; Previews.cpp: the format
// previews; RunControl.cpp: the run button and the start of a run;
// HostRun.cpp: the DICOM and bitmap run through the host; ImageHeader.cpp:
// the headers and pixels of new images; SettingsPass.cpp: the JPEG settings
// pass; FileNaming.cpp: the JPEG file names; JpegRun.cpp: the JPEG run;
// JpegSettingsButton.cpp: the JPEG settings button, which opens the JPEG
// destination dialog; Handlers.cpp: the handlers that do nothing).
#include <cstdint>
#include <memory>
#include <string>

#include "export/FileNaming.h"
#include "export/Settings.h"
#include "hostapi/HostInterface.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/Forms.h"

namespace vcl {
class TAnimate;
class TBevel;
class TBitBtn;
class TBitmap;
class TButton;
class TCanvas;
class TDriveComboBox;
class TGroupBox;
class TImage;
class TJPEGImage;
class TLabel;
class TMemo;
class TPageControl;
class TPanel;
class TProgressBar;
class TRadioButton;
class TStaticText;
class TTabSheet;
class TTimer;
}  // namespace vcl

namespace quillon {

#pragma pack(push, 1)
// One image of an export run, in the order of the selection. The entries of a
// group follow its first entry, which alone carries the group's size.
struct TExportEntry {
  std::int32_t GroupSize;  // first entry of a group: its number of entries; else 0
  std::int32_t SrcIndex;   // host index of the selected image
  std::int32_t NewIndex;   // host index of the new image record made for it; 0 until then
};
#pragma pack(pop)
static_assert(sizeof(TExportEntry) == 12);

class TDlgExportMain : public vcl::TForm {
  VCL_DECLARE_FORM(TDlgExportMain)

 public:
  explicit TDlgExportMain(vcl::TComponent* AOwner);
  ~TDlgExportMain() override;

  // Published components.
  vcl::TPageControl* PageCtrlExport = nullptr;
  vcl::TTabSheet* TabSheetSelType = nullptr;
  vcl::TLabel* LabelSelCount = nullptr;
  vcl::TStaticText* StaticTextSelCount = nullptr;
  vcl::TGroupBox* GroupBoxExpType = nullptr;
  vcl::TBevel* Bevel1 = nullptr;
  vcl::TRadioButton* RadioBtnDicm = nullptr;
  vcl::TRadioButton* RadioBtnBmp = nullptr;
  vcl::TRadioButton* RadioBtnJpeg = nullptr;
  vcl::TBitBtn* BitBtnJpegParam = nullptr;
  vcl::TBevel* Bevel2 = nullptr;
  vcl::TGroupBox* HanreiGroupBox = nullptr;
  vcl::TPanel* HanreiUsagePanel = nullptr;
  vcl::TLabel* LabelHanreiUsage = nullptr;
  vcl::TPanel* HanreiNeedPanel = nullptr;
  vcl::TLabel* LabelHanreiNeed = nullptr;
  vcl::TPanel* HanreiFreePanel = nullptr;
  vcl::TLabel* LabelHanreiFree = nullptr;
  vcl::TLabel* LabelHanNeed = nullptr;
  vcl::TStaticText* StaticTextNeedSize = nullptr;
  vcl::TLabel* LabelMb = nullptr;
  vcl::TLabel* LabelFreeSize = nullptr;
  vcl::TPanel* DiskPanel = nullptr;
  vcl::TPanel* NeedPanel = nullptr;
  vcl::TPanel* UsagePanel = nullptr;
  vcl::TDriveComboBox* DumyDrive = nullptr;
  vcl::TScrollBox* ScrollBoxPreview = nullptr;
  vcl::TImage* ImgPreview = nullptr;
  vcl::TLabel* LabelFreeTitle = nullptr;
  vcl::TStaticText* StaticTextFreeSize = nullptr;
  vcl::TLabel* LabelTempTitle = nullptr;
  vcl::TStaticText* StaticTextTempSize = nullptr;
  vcl::TLabel* LabelJpegTitle = nullptr;
  vcl::TStaticText* StaticTextJpegSize = nullptr;
  vcl::TStaticText* StaticTextStoreFolder = nullptr;
  vcl::TStaticText* StaticTextTempFolder = nullptr;
  vcl::TPanel* wkDiskPanel = nullptr;
  vcl::TPanel* wkNeedPanel = nullptr;
  vcl::TPanel* wkUsagePanel = nullptr;
  vcl::TMemo* MemoErrMsg = nullptr;
  vcl::TPanel* ChartPanel = nullptr;
  vcl::TChart* DiskChart = nullptr;
  vcl::TPieSeries* PieSeries1 = nullptr;
  vcl::TTabSheet* TabSheetJqiBmpExec = nullptr;
  vcl::TLabel* LabelProgress = nullptr;
  vcl::TProgressBar* ProgBar = nullptr;
  vcl::TAnimate* AnimateProc = nullptr;
  vcl::TPanel* PanelBottom = nullptr;
  vcl::TButton* OKBtn = nullptr;
  vcl::TButton* CancelBtn = nullptr;
  vcl::TTimer* ProcTimer = nullptr;

  // Published handlers.
  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void RadioBtnExpTypeClick(vcl::TObject* Sender);
  void OKBtnClick(vcl::TObject* Sender);
  void PageCtrlExportChange(vcl::TObject* Sender);
  void ProcTimerTimer(vcl::TObject* Sender);
  void JpegTimerTimer(vcl::TObject* Sender);
  void BitBtnJpegParamClick(vcl::TObject* Sender);
  void GroupBoxExpTypeClick(vcl::TObject* Sender);
  void DiskChartMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void DiskChartGetLegendText(vcl::TObject* Sender, vcl::TLegendStyle LegendStyle, int Index, std::string& LegendText);

  // The settings of the configuration file (Settings.cpp).
  std::int32_t LoadSaveJpegInfo(std::int32_t Mode);
  // The text of one file-name part of Info (the shared quillon::FileNamePart).
  static std::string FileNamePart(std::int32_t Kind, const TJpegInfo& Info);
  void MigrateJpegNameKeys(const std::string& FileName);
  std::int32_t WriteMakeBitmap();

  // The selection scan (SelectionScan.cpp). CollectSelection counts the
  // exportable images of Selection (the result, also FSelCount and the
  // caption of StaticTextSelCount), takes the per-image estimates, the
  // storage folder FStorePath and FMixedDrives; Context is not read.
  std::int32_t CollectSelection(THostList* Images, THostContext* Context, TSelectionList* Selection,
                                THostContext* FolderContext, TSelectionList* FolderSelection);
  // Folder := the host's image-data area when the study items of the group
  // with the key Key name more than one folder, else empty.
  void GetGroupFolder(THostList* Images, THostContext* FolderContext, std::string& Folder, const std::string& Key,
                      TSelectionList* FolderSelection);
  // The data folder of an image in the host's layout: root, patient, study, series.
  std::string GetImageFolder(std::int32_t Index);
  // The series item whose positions in Selection list the image Index, or
  // nullptr; StudyPos and SeriesPos are the positions found, else -1.
  static TSeriesItem* FindSeriesOfImage(THostList* StudyList, THostList* SeriesList, THostList* Images,
                                        TSelectionList* Selection, std::int32_t Index, std::int32_t& StudyPos,
                                        std::int32_t& SeriesPos);

  // The format choice and the disk space (DiskSpace.cpp). Formats: 0 DICOM,
  // 1 BITMAP, 2 JPEG. CheckAllFormats checks the three formats for Count
  // images, then checks the radio of Kind (none for another value).
  void CheckAllFormats(std::int32_t Kind, std::int32_t Count);
  std::int64_t NeededBytes(std::int32_t Kind, std::int32_t Count);
  // StoreCode: 0, -25 no drive, -1 refused by the removable-only setting, -2
  // not ready, -4 no space; TempCode: 0, -5, -6, -8 likewise. Draws the bar.
  void CheckDiskSpace(std::int32_t Kind, std::int32_t& StoreCode, std::int32_t& TempCode);
  // 0, or -25 for an empty drive text, 3 refused, 21 not ready, else the
  // system's error of the free-space query; Total and Free 0 on failure.
  std::int32_t QueryDisk(const std::string& Drive, std::int64_t& Total, std::int64_t& Free);
  // -20 when a tenth of the disk or less stays free after the export, else 0.
  static std::int32_t CheckReserve(std::int64_t Free, std::int64_t Total, std::int64_t Need);
  void DrawDiskBar(std::int64_t Free, std::int64_t Total, std::int64_t Need);
  // The size of the temporary JPEG file; 0 when it cannot be read.
  std::int64_t TempJpegSize();

  // The JPEG destination check (JpegDestination.cpp).
  void SelectJpegDestination();

  // The new image records of the DICOM and bitmap run (ImageHeader.cpp).
  // Dest receives Source's header data with the edits of a new image: kind
  // "ANA ", image number Number (its 1-based position in its group), the
  // series number and two texts cleared, both header blocks equal. Reads only
  // Source, writes only Dest; a second call changes nothing.
  static void CopyImageHeader(TImageRecord* Dest, const TImageRecord* Source, std::int32_t Number);

  // The DICOM and bitmap run (HostRun.cpp); ProcTimerTimer runs one step of
  // the current group per tick: create, register, render, save.
  // RollBack undoes the group in progress after its step Step failed: it
  // unregisters, then deletes, each from the last down, the group's new
  // records that the host has not saved (the ranges follow from Step and the
  // two counts), and closes the dialog without a message.
  void RollBack(std::int32_t Step, std::int32_t DeleteCount, std::int32_t UnregisterCount);
  // The create form of the new-image request for a source of MatrixSize.
  void FillNewImageRequest(TNewImageRequest& Request, std::int32_t MatrixSize);
  // Count := the current group's size, then the NewIndex of that many
  // entries from FCurEntry on; FCurEntry ends one past the last one written.
  void FillIndexList(TImageIndexList* List);
  // The render request of the current entry's source image into Target: its
  // bitmap's canvas, and for the DICOM form its pixels as the raw buffer.
  void FillRenderRequest(TRenderRequest& Request, bool Dicom, TImageRecord* Target);
  // The same request with a source, canvas and raw buffer of the caller's own
  // (the JPEG run and the previews); RawBuffer is used by the DICOM form only.
  void FillRenderRequest(TRenderRequest& Request, bool Dicom, std::int32_t SourceIndex, vcl::TCanvas* Canvas,
                         std::int16_t* RawBuffer);
  // The end of a finished run (both runs): "保存終了", no cancel, "閉じる",
  // and the dialog closes; ExportProccess then answers true.
  void FinishExport();

  // The JPEG settings pass (SettingsPass.cpp): Bitmap is compressed with
  // Info's quality and grey setting into the temporary JPEG file, decoded from
  // it with Info's scale, pixel format and grey setting into Bitmap, and
  // compressed again into the file; Jpeg is left holding the decoded picture
  // with its compressed data (the file's). Result 0.
  std::int32_t ApplyJpegSettings(vcl::TBitmap* Bitmap, vcl::TJPEGImage* Jpeg, const TJpegInfo& Info);

  // The JPEG file names (FileNaming.cpp). Name := the first free name in
  // Info's destination folder for Image: its name parts (from its work
  // header) or the typed name, then the number; empty when none is found.
  void MakeJpegFileName(const TImageRecord* Image, TJpegInfo Info, std::string& Name);

  // The format previews (Previews.cpp). ShowPreview draws the preview image
  // FPreviewIndex as the format Kind (0 DICOM, 1 BITMAP, 2 JPEG; another
  // value draws nothing) into Target, the bitmap of ImgPreview's picture, at
  // the preview size; with no exportable image it does nothing. For JPEG it
  // first fills the name-part texts of FJpegInfo from the preview image.
  void ShowPreview(std::int32_t Kind, vcl::TBitmap* Target);
  // The host's DICOM rendering of the image Index (Columns x Rows): its raw
  // pixels with the annotations burned in, mapped to grey through the window
  // of Level and Width. Without pixel memory it shows "GlobalAlloc Error" or
  // "GlobalLock Error" and draws nothing.
  void PreviewDicomLut(std::int32_t Index, std::int32_t Columns, std::int32_t Rows, std::int32_t Level,
                       std::int32_t Width, vcl::TBitmap* Target, const TPreviewSize& Size);
  // The host's picture of the image Index, unchanged.
  void PreviewBitmap(std::int32_t Index, std::int32_t Columns, std::int32_t Rows, vcl::TBitmap* Target,
                     const TPreviewSize& Size);
  // The host's picture of the image Index through the JPEG settings of
  // FJpegInfo (ApplyJpegSettings with Jpeg, which the caller owns), which
  // leaves its compressed form in the temporary JPEG file. A decoded picture
  // narrower or lower than ImgPreview stands at its own size in the top-left
  // corner, on clBtnShadow. The first JPEG preview of the dialog also draws
  // the host's picture onto the sample picture.
  void RenderJpegPreview(std::int32_t Index, std::int32_t Columns, std::int32_t Rows, vcl::TBitmap* Target,
                         vcl::TJPEGImage* Jpeg, const TPreviewSize& Size);

  // What ExportProccess hands over: the host's window, image list, context and
  // selection, and the path in the host's temporary area whose drive part is
  // the temporary drive (nullptr: none).
  void StoreHostObjects(win::HWND HostWnd, THostList* Images, THostContext* Context, TSelectionList* Selection,
                        const char* TempPath);

  // The host objects as stored.
  win::HWND HostWnd() const { return FHostWnd; }
  THostList* Images() const { return FImages; }
  THostContext* HostContext() const { return FHostContext; }
  TSelectionList* Selection() const { return FSelection; }
  const std::string& TempDrive() const { return FTempDrive; }
  const std::string& StorePath() const { return FStorePath; }

  // Read by the JPEG destination dialog and by tests.
  TJpegInfo& JpegInfo() { return FJpegInfo; }
  const TPreviewSize& PreviewSize() const { return FPreviewSize; }
  // The sample picture of the JPEG settings (512 x 512); nullptr once closed.
  const vcl::TBitmap* SampleBitmap() const { return FSampleBitmap.get(); }
  // The JPEG estimate per image (the size of the temporary JPEG file).
  std::int64_t JpegPerImage() const { return FJpegPerImage; }
  // An export run reached its finish sequence.
  bool ExportFinished() const { return FExportFinished; }

 private:
  friend bool ExportProccess(win::HWND HostWnd, THostList* Images, THostContext* Context, TSelectionList* Selection,
                             const char* TempPath, THostContext* FolderContext,
                             TSelectionList* FolderSelection) noexcept;

  // The run has ended: the dialog closes or has closed (also when the host
  // closed it while it answered a message). Nothing more is sent then.
  bool RunEnded() const;
  // The image record at a host index; an index outside the list raises the
  // list-index error, and so does a nil item where a record must be.
  TImageRecord* RecordAt(std::int32_t Index) const;
  win::LRESULT SendToHost(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) const;
  // The number of entries that the run start built (the sum of the groups' sizes).
  std::int32_t EntriesBuilt() const;

  std::int32_t FSelCount = 0;  // exportable selected images
  // The export run: FSelCount entries, the groups' entries first.
  std::unique_ptr<TExportEntry[]> FGroups;
  TExportEntry* FCurEntry = nullptr;    // the entry that the next step works on
  TExportEntry* FGroupStart = nullptr;  // the first entry of the group in progress
  std::int32_t FStep = 0;               // step 0 .. 3 of the DICOM and bitmap run
  std::int32_t FDoneInGroup = 0;        // entries done in the current step (JPEG: images written)
  std::int32_t FGroupsLeft = 0;         // groups not yet saved
  TNewImageRequest FNewImageReq{};
  TRenderRequest FRenderReq{};
  std::int32_t FPreviewIndex = -1;  // host index of the first exportable image; -1: none
  char FSizeTempPath[256] = {};     // the temporary JPEG file, zero-terminated
  std::unique_ptr<vcl::TBitmap> FSampleBitmap;
  // The host's first image record once the sample picture has been filled.
  TImageRecord* FSampleImage = nullptr;
  std::int32_t FAnalysisCount = 0;  // selected images left out as analysis images
  bool FSameDrive = false;          // the format computed last goes to the temporary drive
  // Estimated bytes per image and of the whole export, per format.
  std::int64_t FDicomPerImage = 0;
  std::int64_t FBmpPerImage = 0;
  std::int64_t FJpegPerImage = 0;
  std::int64_t FDicomNeed = 0;
  std::int64_t FBmpNeed = 0;
  std::int64_t FJpegNeed = 0;
  win::HWND FHostWnd = nullptr;
  THostList* FImages = nullptr;
  THostContext* FHostContext = nullptr;
  TSelectionList* FSelection = nullptr;
  std::string FStorePath;  // storage folder of the selected images; its drive receives DICOM and BITMAP
  std::string FTempDrive;
  TJpegInfo FJpegInfo;
  TPreviewSize FPreviewSize;
  TFreeNameSearch FNameSearch;  // what the run's name search knows of the destination folder
  std::string FImageDataArea;  // the registry's "ImageDataArea", once found
  bool FMixedDrives = false;   // the selection's groups lie on more than one drive
  // Set by the finish sequence of a run: the export is complete.
  bool FExportFinished = false;
};

// The JPEG destination that the settings button hands to the JPEG dialog:
// Folder as it is when its drive is ready or it names no drive, else its
// folder part: E:\Photos\2020 and E:\Photos\ give E:\Photos, E:\Photos
// gives E:\, E:\ stays. A network path raises the EConvertError "無効な
// ドライブ" of IsDriveReady (JpegSettingsButton.cpp).
std::string UsableJpegDestination(const std::string& Folder);

// A file of the host's analyses (a picture: ".bmp" or ".jpg", in any letter
// case), which is never exported (SelectionScan.cpp).
bool IsAnalysisImage(const TImageRecord& Image);

// Writes the annotations of a DICOM rendering into the 16-bit pixels: a pure
// black pixel (0,0,0) of Bitmap becomes -4096, a background pixel (1,1,1)
// keeps its value, any other colour becomes 4095. Pixels holds Rows x Columns
// values row after row. Only the part of a 24-bit Bitmap that lies inside
// Columns x Rows is read (a smaller bitmap leaves the values beyond it
// unchanged); any other bitmap changes nothing.
void BurnOverlay(std::int16_t* Pixels, vcl::TBitmap* Bitmap, std::int32_t Columns, std::int32_t Rows);

// The export dialog that ExportProccess created last (it names a released
// dialog after the call).
extern TDlgExportMain* DlgExportMain;

// The export of the host's selection through the export dialog; the body of
// the exported function. No error leaves it: an error is shown by the
// application's error display, the clean-up runs and the result is false.
bool ExportProccess(win::HWND HostWnd, THostList* Images, THostContext* Context, TSelectionList* Selection,
                    const char* TempPath, THostContext* FolderContext, TSelectionList* FolderSelection) noexcept;

}  // namespace quillon
