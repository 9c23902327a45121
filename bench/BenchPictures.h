#pragma once
// The pictures that the benchmarks work on.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/vcl/Graphics.h"

namespace bench {

// A 24-bit picture with smooth areas, edges, fine detail and a line of text,
// like a rendered slice with its annotations.
inline std::unique_ptr<vcl::TBitmap> SlicePicture(int size) {
  auto b = std::make_unique<vcl::TBitmap>();
  b->SetPixelFormat(vcl::pf24bit);
  b->SetSize(size, size);
  for (int y = 0; y < size; ++y) {
    win::BYTE* row = b->ScanLine(y);
    for (int x = 0; x < size; ++x) {
      const int dx = x - size / 2, dy = y - size / 2;
      const int r2 = dx * dx + dy * dy;
      const win::BYTE grey = static_cast<win::BYTE>(r2 < size * size / 6 ? 120 + ((x * 7 + y * 13) % 40) : 10);
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = grey;
    }
  }
  b->Canvas()->Font()->SetColor(vcl::clYellow);
  b->Canvas()->Brush()->SetStyle(vcl::bsClear);
  b->Canvas()->TextOut(8, 8, "Patient 0001  Series 0002  Image 0003");
  return b;
}

// The resident set of the process in KiB (0 when it cannot be read).
inline long ResidentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace bench
