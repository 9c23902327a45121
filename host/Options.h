#pragma once
// The command line of quillon-host, the demo host: its own options, after
// the console back-end has taken its (platform/ui/Console.h).
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace quillon::host {

struct THostOptions {
  std::string Plugin;
  std::string Root = "quillon-demo";
  std::string Format;  // jpeg | dicom | bitmap: the autopilot checks it and clicks "実行"
  int Images = 3;  // slices per series
  int Series = 2;
  // Runs the JPEG destination dialog through ExportToJpegFile on the first
  // image, drawn with its annotations, instead of the export dialog.
  bool JpegDialog = false;
  int Size = 128;
  win::UINT CodePage = 932;
};

extern const char kHostUsage[];

// Reads the host's options; raises ui::EUsageError for an unknown option, a
// missing, malformed or out-of-range value, or no --plugin.
THostOptions ParseHostOptions(const std::vector<std::string>& args);

}  // namespace quillon::host
