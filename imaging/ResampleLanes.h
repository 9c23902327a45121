#pragma once
// The layout of the vector paths of the resampler: output pixels side by side
// in the lanes of vector registers, each lane doing exactly the scalar
// operations of its output pixel in their order.
//
// A source row is kept as three planar rows of doubles in cell order, one
// per channel: element i + 1 is pixel i (limited to the picture), so that
// elements 0 and Width + 1 repeat the edge pixels. Corner k of output pixel
// dx is the element at Corner[k][dx]: the left pixel of its footprint's cell
// k, whose right pixel is corner k + 1. A lane whose footprint has fewer cells
// than the widest gets cells of weight 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/Resampler.h"

namespace quillon::detail {

// Output pixels of a group: the lanes of the widest registers. Every path
// pads the output width to a whole number of groups.
constexpr int kGroupLanes = 8;

// Where a group's corners k lie in a planar row: within Count windows of 16
// elements from Base on (lane l in window Place[l] >> 4, at Place[l] & 15),
// or, with Count 0, spread too wide for that.
struct TCornerWindow {
  unsigned char Place[kGroupLanes];
  int Base;
  int Count;
};
constexpr int kMaxCornerWindows = 4;

// Cell rows added up in one sweep over an output row, and the source rows
// kept for a sweep (its cell rows need one more than there are of them).
constexpr int kMaxSegment = 8;
constexpr int kMaxSegmentRows = kMaxSegment + 2;

// The output is made in strips of this many groups, top to bottom, so that
// the corners of each source row are gathered once per strip and stay close.
constexpr int kStripGroups = 16;

// Raw views of a TLanePlan for the kernels.
struct TLaneView {
  int Width;        // of the source
  int Height;
  int NewWidth;
  int Padded;       // NewWidth rounded up to kGroupLanes
  int Groups;       // Padded / kGroupLanes
  int Slots;        // cells of the widest footprint along a row
  int Segment;      // cell rows added up in one sweep over the output row
  int CachedRows;   // source rows kept, gathered, for a strip
  std::size_t PlanarStride;  // doubles per planar row of one channel (a strip's span and room for windows)
  std::size_t RowBlock;      // doubles of a kept source row: per group and channel, corners and differences
  double Area;
  const double* Cx;  // [k * Padded + dx]: position of cell k of output pixel dx (0 past its cells)
  const double* Wx;  // [k * Padded + dx]: its overlap (0 past its cells)
  const int* Corner;  // [k * Padded + dx], k = 0 .. Slots
  const TCornerWindow* Windows;  // [k * Groups + g]
  const int* StripFirst;         // per strip: the planar element at which its span starts
  const unsigned char* GroupSimple;  // per group: every corner in one window
};

struct TLanePlan {
  TLaneView View{};
  std::vector<double> Cx;
  std::vector<double> Wx;
  std::vector<int> Corner;
  std::vector<TCornerWindow> Windows;
  std::vector<int> StripFirst;
  std::vector<unsigned char> GroupSimple;
};

// Output pixels x .. x + lanes - 1 (those below v.NewWidth) of a row from
// rounded[channel * lanes + lane]: values biased by 1.5 * 2^52, whose low
// byte is the value.
inline void WriteLanesOneByOne(const TLaneView& v, const double* rounded, int lanes, win::BYTE* out, int x) {
  for (int l = 0; l < lanes && x + l < v.NewWidth; ++l) {
    for (int c = 0; c < 3; ++c) {
      std::uint64_t bits;
      std::memcpy(&bits, rounded + c * lanes + l, sizeof bits);
      out[3 * (x + l) + c] = static_cast<win::BYTE>(bits);
    }
  }
}

// Pixels from .. from + count - 1 of a source row into three planar rows
// (stride apart) from their element 0 on.
inline void ConvertPixelsOneByOne(const win::BYTE* source, int from, int count, double* planar, std::size_t stride) {
  const win::BYTE* in = source + 3 * from;
  for (int c = 0; c < 3; ++c) {
    double* out = planar + c * stride;
    for (int i = 0; i < count; ++i) out[i] = in[3 * i + c];
  }
}

// False when the working data of the vector paths would be too large for the
// sizes (the scalar path then does the work).
bool MakeLanePlan(const TResampleWork& work, TLanePlan& plan);
// Doubles of working room that a kernel needs.
std::size_t LaneSpaceDoubles(const TLaneView& view);

// The kernels; space is LaneSpaceDoubles of room.
void RunLanesSse2(const TLaneView& view, const TResampleWork& work, double* space);
void RunLanesAvx2(const TLaneView& view, const TResampleWork& work, double* space);
void RunLanesAvx512(const TLaneView& view, const TResampleWork& work, double* space);

}  // namespace quillon::detail
