#pragma once
// The arithmetic of the format page: the needed-size text and the widths of
// the disk bar. Plain functions of their arguments.
#include <cstdint>
#include <string>

namespace quillon {

// Megabytes of 1,048,576 bytes with one decimal ("%1.1f"), a tenth added
// first unless the value is a whole number of tenths, so that the text never
// shows less than the need: 262,144 bytes give "0.3", 1,048,576 "1.0".
std::string NeedSizeText(std::int64_t Need);

// The widths of the used part (UsagePanel) and of the used and needed part
// (NeedPanel) of a bar of Width pixels: Width x part / Total x 1.1, the
// needed part at least one pixel wider than the used one. Widths beyond the
// bar are kept (the bar clips them). Total is not 0.
struct TDiskBarWidths {
  int Usage = 0;
  int Need = 0;
};
TDiskBarWidths DiskBarWidths(int Width, std::int64_t Free, std::int64_t Total, std::int64_t Need);

}  // namespace quillon
