#pragma once
// The inside of ResampleBitmap: the footprint plan and the code paths that
// evaluate it. Every path performs, for every output pixel and channel, the
// defined scalar operations in the defined order, so all of them give the
// same bytes.
#include <memory>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace quillon::detail {

// One source cell that an output position's footprint touches along one axis:
// its index i (-1 .. size - 1; the cell [i, i + 1] between two pixel centres),
// the overlap length W and the overlap's mean position C in the cell (0 at i,
// 1 at i + 1).
struct TCell {
  int Index;
  double W;
  double C;
};

// The cells of every output position along one axis, in order: those of
// position d are Cells[First[d]] .. Cells[First[d + 1] - 1].
struct TAxisPlan {
  std::vector<TCell> Cells;
  std::vector<int> First;
  int MaxCells = 0;
};

// newSize output positions over a source of newSize * scale pixels.
TAxisPlan PlanAxis(int newSize, double scale);

// The work of one call: source rows (blue, green, red bytes), result rows,
// the divisor and the two plans.
struct TResampleWork {
  const win::BYTE* const* SourceRows;
  int Width;
  int Height;
  win::BYTE* const* ResultRows;
  int NewWidth;
  int NewHeight;
  double Area;
  const TAxisPlan* Columns;
  const TAxisPlan* Rows;
};

// From the slowest to the fastest: a path runs wherever the one after it does.
enum class TResamplePath {
  Scalar,  // one output pixel after the other
  Sse2,    // output pixels side by side in SSE2 lanes
  Avx2,    // the same in AVX2 lanes, where the processor and system have them
  Avx512,  // the same in AVX-512 lanes, where the processor and system have them
};

// The fastest path that this machine runs, or no faster than the one that
// the environment variable QUILLON_RESAMPLE_PATH names ("sse2", "avx2", ...),
// so that a test run can take the path of a processor with less.
TResamplePath BestResamplePath();
// The choice of BestResamplePath from the fastest path of the processor and
// the variable's value (null when unset); a value that names no path limits
// nothing.
TResamplePath ChooseResamplePath(TResamplePath fastest, const char* limit);
// The path that a name of ResamplePathName gives; false when it names none.
bool FindResamplePath(const char* name, TResamplePath& path);
const char* ResamplePathName(TResamplePath path);

// The resampling loops on one path. A vector path whose working data would
// be too large for the sizes falls back to the scalar path.
void Resample(TResamplePath path, const TResampleWork& work);
void ResampleScalar(const TResampleWork& work);

// ResampleBitmap on a chosen path (the tests run every path).
std::unique_ptr<vcl::TBitmap> ResampleBitmapOn(TResamplePath path, const vcl::TBitmap* Source, int NewWidth, int NewHeight);

}  // namespace quillon::detail
