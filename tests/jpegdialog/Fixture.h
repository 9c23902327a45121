#pragma once
// The JPEG destination dialog under the headless user, on a small machine,
// opened on either of its two paths: by ExportToJpegFile, with a settings
// record of its own, or the way the export dialog's settings button opens it,
// on the export dialog's record.
//
// The machine: C: a fixed disk with the host's folders (working folder
// C:\Host\Bin, the configuration file C:\Host\Datas\ComDatas\Quillon.ini, the
// test folder C:\Host\Datas\TempImages\, the temporary folder C:\Temp\); D: a
// CD-ROM drive without a disc; E: a removable disk with E:\Photos (two JPEG
// files, a text file and the folder 2020); F: a removable disk with F:\Jpeg.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/FmExports.h"
#include "jpegdialog/JPegChange.h"
#include "platform/ui/Headless.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/TempMachine.h"

namespace quillon::test {

enum class TDialogPath { ExportToJpegFile, ExportDialog };
std::string PathName(const testing::TestParamInfo<TDialogPath>& info);
inline void PrintTo(TDialogPath path, std::ostream* out) {
  *out << (path == TDialogPath::ExportToJpegFile ? "ExportToJpegFile" : "the export dialog");
}

// The configuration file as an export call leaves it, with these settings.
struct TStoredSettings {
  int Compress = 75, Scale = 0, PixelFormat = 0, ColorSpace = 0;
  std::string DriveName = "E:\\Photos";
  int Name1 = 0, Name2 = 1, Name3 = 2, FileNo = 1;
  int Removable = 1;
};
std::string IniText(const TStoredSettings& s);

// Lines joined with CR LF, each ending in one.
std::string Crlf(std::initializer_list<std::string> lines);

// The machine; tests change its drives, temporary folder and registry with
// the platform's configuration calls (win::MapDrive, win::SetTempFolder, ...).
class TJpegDialogMachine : public TTempMachine {
 public:
  TJpegDialogMachine();
  static constexpr const char* kIni = "c/Host/Datas/ComDatas/Quillon.ini";
  void WriteIni(const std::string& text) const { Write(kIni, text); }
  std::string ReadIni() const { return Read(kIni); }
};

class JpegDialogTest : public testing::Test {
 public:
  JpegDialogTest();
  ~JpegDialogTest() override;
  void SetUp() override;
  void TearDown() override;

  // The script of the dialog's next showing (set before Run).
  ui::TScript& User() { return FUi->Script("TJpegSetForm"); }
  // Opens the dialog on the path; true when it closed with OK. On the export
  // dialog's path the record is the export dialog's, made and loaded now as
  // an export call does, with the part texts given; ExportToJpegFile has a
  // record of its own.
  bool Run(TDialogPath Path);
  // Opens the dialog again on the export dialog of the last Run.
  bool RunAgainOnTheExportDialog();
  // The dialog of the last Run, released but kept until the next Run.
  TJpegSetForm& Dialog() const { return *FDialog; }
  // The export dialog of the export path (kept until the test ends).
  TDlgExportMain* ExportDialog() const { return FExport.get(); }
  // Part texts of the export dialog's record (the export path only).
  void SetPartTexts(const std::string& Patient, const std::string& Study, const std::string& Series,
                    const std::string& Image);
  // Boxes the user will see, in order.
  void ExpectWarning(const std::string& Text);
  void ExpectPlain(const std::string& Text, const std::string& Caption);
  // The default error display of an error whose message contains Part.
  void ExpectErrorDisplay(const std::string& Part);

  TJpegDialogMachine FMachine;
  std::unique_ptr<ui::THeadless> FUi;
  vcl::TBitmap FPicture;  // 512 x 512, 24 bits per pixel
  std::unique_ptr<TDlgExportMain> FExport;
  TJpegInfo FPartTexts;
  TJpegSetForm* FDialog = nullptr;

 private:
  bool OpenOnTheExportDialog();
};

// A component of the dialog by name.
template <class T>
T* Get(vcl::TCustomForm& Form, const std::string& Name) {
  auto* c = dynamic_cast<T*>(ui::FindOnForm(Form, Name));
  if (c == nullptr) ADD_FAILURE() << "no " << Name << " of that kind";
  return c;
}

// The dialog's texts in UTF-8.
std::string Text(vcl::TCustomForm& Form, const std::string& Control);

}  // namespace quillon::test
