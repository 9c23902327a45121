// quillon-host: the demo host. It sets up a machine below a folder, builds a
// synthetic CT study, loads the plug-in and calls ExportProccess on it, then
// reports the conversation and the files written; with --jpeg-dialog it calls
// ExportToJpegFile on the first image instead and reports the settings saved.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "host/HostSetup.h"
#include "platform/ui/Console.h"
#include "host/HostWindow.h"
#include "host/Options.h"
#include "host/Plugin.h"
#include "host/Render.h"
#include "host/Study.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Drives.h"
#include "platform/win/Files.h"
#include "platform/win/Paths.h"

namespace {

using namespace quillon;
using namespace quillon::host;

const char* MessageName(win::UINT msg) {
  switch (msg) {
    case WM_EXP_CHECK_IMAGE: return "WM_EXP_CHECK_IMAGE";
    case WM_EXP_NEW_IMAGE: return "WM_EXP_NEW_IMAGE";
    case WM_EXP_IMAGE_LIST: return "WM_EXP_IMAGE_LIST";
    case WM_EXP_RENDER_IMAGE: return "WM_EXP_RENDER_IMAGE";
    case WM_EXP_SAVE_IMAGES: return "WM_EXP_SAVE_IMAGES";
    default: return "other";
  }
}

// The plug-in's configuration file on the host's machine, and its JPEG destination.
constexpr const char* kConfigFile = "C:\\Host\\Datas\\ComDatas\\Quillon.ini";

// A machine whose configuration names no JPEG destination yet exports into
// the folder on the removable drive.
std::string JpegDestination() {
  // The default is written back to the configuration, so a later call reads the same folder. Run
  // does this before it calls the plug-in.
  vcl::TIniFile ini(kConfigFile);
  std::string folder = ini.ReadString("JpegInfo", "JpegDriveName", "");
  if (folder.empty()) {
    folder = HOST_JPEG_FOLDER;
    ini.WriteString("JpegInfo", "JpegDriveName", folder);
  }
  return folder;
}

// The files of a folder with their last-write times.
std::map<std::string, std::uint64_t> FilesIn(const std::string& folder) {
  std::map<std::string, std::uint64_t> files;
  win::WIN32_FIND_DATAA found;
  const win::HANDLE h = win::FindFirstFileA((folder + "\\*").c_str(), &found);
  // A folder that is missing or cannot be read gives an empty map, so files that appear there
  // later count as new.
  if (h == win::INVALID_HANDLE_VALUE) return files;
  do {
    if ((found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0)
      files[found.cFileName] = (std::uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) | found.ftLastWriteTime.dwLowDateTime;
  } while (win::FindNextFileA(h, &found));
  win::FindClose(h);
  return files;
}

// The JPEG files that the export wrote: name, size, pixel size and components.
void ListJpegFiles(const std::string& folder, const std::map<std::string, std::uint64_t>& before) {
  int written = 0;
  for (const auto& [name, time] : FilesIn(folder)) {
    const auto old = before.find(name);
    // A file is skipped if its name was there before with the same write time; one that was
    // overwritten has a new time and is listed again.
    if (old != before.end() && old->second == time) continue;
    const std::string path = folder + "\\" + name;
    std::string data;
    std::string linuxPath;
    win::DWORD error = 0;
    // Files that cannot be read or resolved are left out of both the list and the count.
    if (!win::ReadWholeFile(path, data) || !win::ResolvePath(path, linuxPath, error)) continue;
    vcl::TJPEGImage jpeg;
    std::string pixels = "not a JPEG file";
    // If decoding throws, the text keeps its initial value, so the file is still listed and
    // counted, as "not a JPEG file".
    try {
      jpeg.LoadFromStream(data);
      pixels = std::to_string(jpeg.Width()) + " x " + std::to_string(jpeg.Height()) + " pixels, " +
               (jpeg.DataComponents() == 1 ? "grey" : "colour");
    } catch (const std::exception&) {
    }
    std::printf("  written %s  %zu bytes  %s  %s\n", win::Utf8FromAnsi(path).c_str(), data.size(), pixels.c_str(),
                linuxPath.c_str());
    ++written;
  }
  std::printf("%d JPEG file%s written in %s\n", written, written == 1 ? "" : "s", win::Utf8FromAnsi(folder).c_str());
}

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

// The machine's drives with the sizes the system reports.
void PrintDrives(const THostMachine& machine) {
  for (const THostDrive& d : HostDrives(machine)) {
    const std::string root = std::string(1, d.Letter) + ":\\";
    std::uint64_t available = 0, total = 0, free = 0;
    // Keeps the system from raising an error box for a drive without a medium; the query just
    // fails and the drive prints as not ready. The former mode is put back right after the query.
    const win::UINT mode = win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
    const bool ready = win::GetDiskFreeSpaceExA(root.c_str(), &available, &total, &free) != 0;
    win::SetErrorMode(mode);
    if (ready)
      std::printf("drive %c: %.1f MB free of %.1f MB\n", d.Letter, Megabytes(free), Megabytes(total));
    else
      std::printf("drive %c: not ready\n", d.Letter);
  }
}

// The console, which also shows the export dialog's format page and the JPEG
// destination dialog as they open.
class TDemoConsole : public ui::TConsole {
 public:
  using ui::TConsole::TConsole;
  // Prints before handing over to the base loop, so the report shows the form as it opens, not as
  // the clicks leave it. Other forms go straight to the base class.
  void RunModalLoop(vcl::TCustomForm& form) override {
    if (form.ClassName() == "TDlgExportMain") PrintFormatPage(form);
    if (form.ClassName() == "TJpegSetForm") PrintJpegDialog(form);
    ui::TConsole::RunModalLoop(form);
  }

 private:
  static void PrintJpegDialog(vcl::TCustomForm& form) {
    // Finds controls by component name. The names used below must exist on the form with fitting
    // types, because the results are dereferenced directly.
    auto control = [&form](const char* name) { return dynamic_cast<vcl::TControl*>(form.FindComponent(name)); };
    auto text = [&](const char* name) { return win::Utf8FromAnsi(control(name)->Text()); };
    std::string drives;
    const auto* combo = dynamic_cast<vcl::TCustomComboBox*>(control("Drivedcb"));
    for (int i = 0; i < combo->Items()->Count(); ++i)
      drives += (i > 0 ? ", " : "") + win::Utf8FromAnsi(combo->Items()->Strings(i));
    std::printf("[TJpegSetForm] drives %s (chosen: %s); destination %s; file name %s; quality %s, start number %s; "
                "preview %d x %d\n",
                drives.c_str(), text("Drivedcb").empty() ? "none" : text("Drivedcb").c_str(), text("JPEGedt").c_str(),
                text("Fileedt").c_str(), text("SpinEditCompress").c_str(), text("StartNoSpinEdit").c_str(),
                control("ImageJpeg")->Width(), control("ImageJpeg")->Height());
    // Pushes the line out before the modal loop starts.
    std::fflush(stdout);
  }

  static void PrintFormatPage(vcl::TCustomForm& form) {
    auto control = [&form](const char* name) { return dynamic_cast<vcl::TControl*>(form.FindComponent(name)); };
    // Reads captions, where the JPEG dialog's report reads Text: the values shown here stand in
    // labels, not in edit fields.
    auto text = [&](const char* name) { return win::Utf8FromAnsi(control(name)->Caption()); };
    const char* format = "none";
    // The first entry spells out std::pair and so fixes the element type of the list; the others
    // can then be bare braces. If no button is checked, the format stays "none".
    for (const auto& [radio, name] : {std::pair{"RadioBtnDicm", "DICOM"}, {"RadioBtnBmp", "BITMAP"},
                                      {"RadioBtnJpeg", "JPEG"}})
      if (dynamic_cast<vcl::TRadioButton*>(control(radio))->Checked()) format = name;
    std::printf("[TDlgExportMain] format page: %s images, %s, needed %s Mb; disk bar %d px used, %d px used and "
                "needed, of %d px; run button %s\n",
                text("StaticTextSelCount").c_str(), format, text("StaticTextNeedSize").c_str(),
                control("UsagePanel")->Width(), control("NeedPanel")->Width(), control("DiskPanel")->Width(),
                control("OKBtn")->Enabled() ? "enabled" : "disabled");
    std::fflush(stdout);
  }
};

// ExportToJpegFile on the first image: its grey picture and, on black, its
// annotations, as the host has drawn them on two canvases.
int RunJpegDialog(THostStudy& study, TPlugin& plugin, ui::TConsoleOptions console) {
  // The annotations go on a canvas of their own instead of into the picture, so the plug-in
  // receives the two separately. Both bitmaps are local and must outlive the call that uses their
  // canvases.
  const TImageRecord* image = study.Image(0);
  if (image == nullptr) {
    std::fprintf(stderr, "quillon-host: the study has no first image\n");
    return 2;
  }
  vcl::TBitmap picture, overlay;
  for (vcl::TBitmap* b : {&picture, &overlay}) {
    b->SetPixelFormat(vcl::pf24bit);
    b->SetSize(image->Columns, image->Rows);
  }
  DrawGreyPicture(*image, *picture.Canvas());
  // The fill must come before the annotations, or it would paint over them.
  FillCanvas(*overlay.Canvas(), vcl::clBlack);
  DrawAnnotations(*image, *overlay.Canvas());
  // Without clicks of the user's for the dialog, the autopilot takes OK.
  bool clicks = false;
  // One click of the user's on this form is enough to drop the automatic OK; clicks for other
  // forms do not count. The options were passed by value, so the added click stays within this
  // function.
  for (const auto& [form, control] : console.Clicks) clicks = clicks || form == "TJpegSetForm";
  if (!clicks) console.Clicks.emplace_back("TJpegSetForm", "OKbtn");
  std::fflush(stdout);
  // Takes the options as they stand now, so the click had to be added earlier. It stays alive past
  // the call because its saved pictures are listed at the end.
  TDemoConsole backend(console);
  const bool result =
      plugin.ExportToJpegFile(picture.Canvas(), overlay.Canvas(), image->Columns, image->Rows, 0, 0);
  std::printf("ExportToJpegFile answered %s\n", result ? "true" : "false");
  std::string settings;
  // If the file cannot be read, the settings are simply not printed.
  if (win::ReadWholeFile(std::string(HOST_COMDATAS_FOLDER) + "\\Quillon.ini", settings))
    std::printf("the configuration file now holds:\n%s", win::Utf8FromAnsi(settings).c_str());
  for (const auto& p : backend.SavedPictures()) std::printf("  preview %s\n", p.c_str());
  // The plug-in's answer is printed but does not affect the exit code: 0 means that the dialog run
  // was carried through.
  return 0;
}

// The machine comes first, because the drives, the configuration and the output folders used later
// belong to it. Then come the study, the window that answers for it, and the plug-in. The dialog
// run branches off once the plug-in is loaded; otherwise the export runs and its results are
// listed. The result becomes the exit code of the program.
int Run(const THostOptions& o, ui::TConsoleOptions console) {
  THostMachine machine;
  machine.LinuxRoot = o.Root;
  machine.CodePage = o.CodePage;
  SetUpHostMachine(machine);
  PrintDrives(machine);

  THostStudy study;
  TStudyOptions options;
  options.SeriesPerStudy = o.Series;
  options.SlicesPerSeries = o.Images;
  options.MixedWindows = true;
  options.Columns = options.Rows = o.Size;
  options.DataRoot = HOST_DATA_ROOT;
  BuildCtStudy(study, options);
  // The window keeps a reference to the study, so the study has to be declared before it and
  // destroyed after it.
  THostWindow window(study);

  TPlugin plugin;
  if (!plugin.Load(o.Plugin)) {
    std::fprintf(stderr, "quillon-host: %s\n", plugin.Error().c_str());
    return 2;
  }
  std::printf("plug-in %s, version %s\n", o.Plugin.c_str(), plugin.VersionText().c_str());
  if (o.JpegDialog) return RunJpegDialog(study, plugin, console);
  // With a format given, the choice is scripted: first the radio button, then OK, added behind the
  // clicks the user asked for. A format other than jpeg and dicom selects the bitmap button.
  // Without a format no clicks are added here.
  if (!o.Format.empty()) {
    const char* radio = o.Format == "jpeg" ? "RadioBtnJpeg" : o.Format == "dicom" ? "RadioBtnDicm" : "RadioBtnBmp";
    console.Clicks.emplace_back("TDlgExportMain", radio);
    console.Clicks.emplace_back("TDlgExportMain", "OKBtn");
  }
  // Every preview picture that the dialogs show is kept beside the machine.
  if (console.PictureFolder.empty()) console.PictureFolder = o.Root + "/previews";
  // Both lines must run before the export: the first settles the destination, the second records
  // what is already there, so that ListJpegFiles can tell new files from old ones.
  const std::string jpegFolder = JpegDestination();
  const auto jpegBefore = FilesIn(jpegFolder);
  std::fflush(stdout);
  TDemoConsole backend(console);
  std::printf("study: %d images of %d x %d, machine below %s\n", study.Count(), o.Size, o.Size, o.Root.c_str());

  // Kept in a named variable so that the pointer from c_str stays valid throughout the export
  // call.
  const std::string temp = std::string(HOST_TEMP_FOLDER) + "\\";
  // While this call runs, the plug-in's messages go to the window whose handle it receives. The
  // log and the saved files read below are the record of that conversation.
  const bool result = plugin.ExportProccess(window.Handle(), study.Images(), study.Context(), nullptr, nullptr,
                                            study.Selection(), nullptr, temp.c_str(), nullptr, nullptr,
                                            study.Context(), study.Selection());
  std::printf("ExportProccess answered %s\n", result ? "true" : "false");
  for (const auto& e : window.Log())
    std::printf("  %-20s wParam %u lParam 0x%08x -> %d  %s\n", MessageName(e.Msg), e.WParam,
                static_cast<unsigned>(e.LParam), e.Result, e.Note.c_str());
  // Each file also by its place on this machine, for DICOM and image tools.
  for (const auto& f : window.SavedFiles()) {
    std::string linuxPath;
    win::DWORD error = 0;
    // A path that does not resolve still gets its line, with a question mark in place of the local
    // path.
    if (!win::ResolvePath(f.Path, linuxPath, error)) linuxPath = "?";
    std::printf("  saved %s  %s\n", f.Path.c_str(), linuxPath.c_str());
  }
  // Without a format on the command line JPEG may have been chosen in the dialog, so the folder is
  // checked then too. For a run scripted to another format it is skipped.
  if (o.Format.empty() || o.Format == "jpeg") ListJpegFiles(jpegFolder, jpegBefore);
  // The pictures that the dialogs' previews showed, as the console saved them.
  for (const auto& p : backend.SavedPictures()) std::printf("  preview %s\n", p.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  THostOptions options;
  ui::TConsoleOptions console;
  try {
    std::vector<std::string> rest;
    // The console parser goes first and passes on in rest what the host's own parser is to read.
    console = ui::ParseConsoleOptions(argc, argv, &rest);
    options = ParseHostOptions(rest);
  } catch (const ui::EUsageError& e) {
    std::fprintf(stderr, "quillon-host: %s\n%s", e.what(), kHostUsage);
    return 1;
  }
  // A separate try block keeps the usage text for command line errors, which exit with 1. An
  // exception during the run prints just its message and exits with 2, the code Run also returns
  // when the plug-in does not load.
  try {
    return Run(options, console);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillon-host: %s\n", e.what());
    return 2;
  }
}
