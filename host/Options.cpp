/*
 * Turns the argument list into a THostOptions in one left-to-right pass over the struct's
 * defaults, so a repeated option keeps its last value. The first argument that breaks a rule
 * raises ui::EUsageError, and the caller then gets no partly filled result. Options may come in
 * any order, so the check for the plug-in path waits until the loop has ended.
 */
#include "host/Options.h"

#include "platform/ui/Console.h"

namespace quillon::host {

const char kHostUsage[] =
    "usage: quillon-host --plugin PATH [--root DIR] [--series 1..100] [--images 1..1000] [--size 1..2048]\n"
    "                    [--codepage 932|65001] [--format jpeg|dicom|bitmap] [--answer yes|no]\n"
    "                    [--click Form:Control]... [--idle-ms 0..86400000] [--quiet]\n"
    "                    [--pictures DIR] [--jpeg-dialog]\n";

THostOptions ParseHostOptions(const std::vector<std::string>& args) {
  THostOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--jpeg-dialog") {
      o.JpegDialog = true;
      continue;
    }
    // A new option must be listed here as well as in the chain below, whose last branch treats
    // whatever remains as --codepage.
    if (arg != "--plugin" && arg != "--root" && arg != "--format" && arg != "--images" && arg != "--size" &&
        arg != "--codepage" && arg != "--series")
      throw ui::EUsageError("unknown option '" + arg + "'");
    if (i + 1 >= args.size()) throw ui::EUsageError(arg + " needs a value");
    // Steps over the value, so the loop's own increment lands on the next option.
    const std::string& value = args[++i];
    if (arg == "--plugin") {
      o.Plugin = value;
    } else if (arg == "--root") {
      o.Root = value;
    } else if (arg == "--format") {
      if (value != "jpeg" && value != "dicom" && value != "bitmap")
        throw ui::EUsageError("--format takes jpeg, dicom or bitmap, not '" + value + "'");
      o.Format = value;
    } else if (arg == "--images") {
      o.Images = static_cast<int>(ui::NumberOption(arg, value, 1, 1000));
    } else if (arg == "--series") {
      o.Series = static_cast<int>(ui::NumberOption(arg, value, 1, 100));
    } else if (arg == "--size") {
      o.Size = static_cast<int>(ui::NumberOption(arg, value, 1, 2048));
    } else {
      const auto page = ui::NumberOption(arg, value, 0, 65535);
      if (page != 932 && page != 65001) throw ui::EUsageError("--codepage takes 932 or 65001, not '" + value + "'");
      o.CodePage = static_cast<win::UINT>(page);
    }
  }
  // An empty value counts as missing too.
  if (o.Plugin.empty()) throw ui::EUsageError("--plugin is missing");
  return o;
}

}  // namespace quillon::host
