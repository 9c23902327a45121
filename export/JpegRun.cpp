// The JPEG run: one image per tick of ProcTimer. The image gets its name in
// the destination folder, the host renders it into a 24-bit bitmap, the
// picture passes through the JPEG settings, the user is asked before an
// existing file is replaced, the file is written and its name recorded in the
// configuration file. After the last entry built the finish sequence ends the
// run.
#include <memory>
#include <string>

#include "export/DriveReady.h"
#include "export/FmExports.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/CodePage.h"
#include "platform/win/Errors.h"
#include "platform/win/Files.h"
#include "platform/win/Window.h"
#include "strings/UnMyConsts.h"

namespace quillon {

std::int32_t TDlgExportMain::EntriesBuilt() const {
  std::int32_t built = 0;
  while (FGroups && built < FSelCount && FGroups[static_cast<std::size_t>(built)].GroupSize > 0)
    built += FGroups[static_cast<std::size_t>(built)].GroupSize;
  return built;
}

void TDlgExportMain::JpegTimerTimer(vcl::TObject* /*Sender*/) {
  ProcTimer->SetEnabled(false);
  // No tick takes an entry beyond those built, and none runs once the run has ended.
  if (RunEnded() || FDoneInGroup >= EntriesBuilt()) return;
  const std::int32_t source = FCurEntry->SrcIndex;
  const TImageRecord* image = RecordAt(source);

  std::string name;
  MakeJpegFileName(image, FJpegInfo, name);
  if (name.empty()) {
    vcl::MessageDlg(LoadResString(SStartNoOutOfRange) + "\n" + LoadResString(SFileNotSaved), vcl::mtWarning,
                    vcl::mbOK, 0);
    Close();
    return;
  }

  // The bitmap and the JPEG object of this tick, freed on every way out.
  auto bitmap = std::make_unique<vcl::TBitmap>();
  bitmap->SetPixelFormat(vcl::pf24bit);
  bitmap->SetSize(image->Columns, image->Rows);
  auto jpeg = std::make_unique<vcl::TJPEGImage>();
  FillRenderRequest(FRenderReq, false, source, bitmap->Canvas(), nullptr);
  const win::LRESULT rendered = SendToHost(WM_EXP_RENDER_IMAGE, 0, reinterpret_cast<win::LPARAM>(&FRenderReq));
  if (RunEnded()) return;  // the host closed the dialog while it drew

  // The destination keeps a trailing delimiter from now on.
  FJpegInfo.JpegDriveName = rtl::IncludeTrailingPathDelimiter(FJpegInfo.JpegDriveName);
  const std::string path = FJpegInfo.JpegDriveName + name;
  // A failed rendering leaves a blank picture, which is not the image: no
  // file is made, and the run waits at this image as after any error of a tick.
  if (rendered < 0) throw rtl::Exception(rtl::Format(LoadResString(SCannotCreateFile), path));

  ApplyJpegSettings(bitmap.get(), jpeg.get(), FJpegInfo);
  // The picture as the settings pass left it; its data is the pass's last compression.
  jpeg->Assign(bitmap.get());

  if (rtl::FileExists(path)) {
    const int answer = win::MessageBoxA(Handle(), LoadResString(SFileExistsOverwrite).c_str(),
                                        LoadResString(SCaptionJpegCompressInfo).c_str(), win::MB_YESNO);
    // No: nothing is written and the timer stays off; "停止" and "再開" try again.
    if (answer != win::IDYES) return;
  }

  {
    TCriticalErrorsOff quiet;
    const win::HANDLE file = win::CreateFileA(path.c_str(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                                              win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) {
      const win::DWORD error = win::GetLastError();
      AnimateProc->Stop();
      vcl::MessageDlg(win::SysErrorMessage(error) + "\n" + rtl::Format(LoadResString(SCannotCreateFile), path),
                      vcl::mtError, vcl::mbOK, 0);
      Close();
      return;
    }
    win::CloseHandle(file);
  }

  try {
    jpeg->SaveToFile(path);
  } catch (const rtl::Exception&) {
    // No incomplete file stays under an export name.
    {
      TCriticalErrorsOff quiet;
      win::DeleteFileA(path.c_str());
    }
    AnimateProc->Stop();
    vcl::MessageDlg(rtl::Format(LoadResString(SCannotCreateFile), path), vcl::mtError, vcl::mbOK, 0);
    Close();
    return;
  }

  {
    vcl::TIniFile ini(ConfigFileName());
    ini.WriteString(LoadResString(SSectJpegInfo), LoadResString(SKeyJpegFileName), name);
  }
  jpeg.reset();
  bitmap.reset();

  ProgBar->StepBy(4);
  ++FDoneInGroup;
  ++FCurEntry;
  if (FDoneInGroup == EntriesBuilt()) {
    FinishExport();
    return;
  }
  ProcTimer->SetEnabled(true);
}

}  // namespace quillon
