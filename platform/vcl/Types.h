#pragma once
// Points, rectangles and the shift state of mouse and key events.
#include <algorithm>

namespace vcl {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

inline TPoint Point(int x, int y) { return TPoint{x, y}; }

// Left and Top are inside, Right and Bottom just outside, as for the system's RECT.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(const TPoint& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TPoint TopLeft() const { return TPoint{Left, Top}; }
  TPoint BottomRight() const { return TPoint{Right, Bottom}; }
  // The common part of two rectangles (empty, at the origin, when they do not meet).
  TRect Intersect(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    if (r.IsEmpty()) return TRect{};
    return r;
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

// The shift state: a set of these flags.
enum TShiftStateItem : unsigned {
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,
};

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftStateItem item) : FBits(item) {}  // NOLINT: a set of one
  constexpr bool Contains(TShiftStateItem item) const { return (FBits & item) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr unsigned Bits() const { return FBits; }
  constexpr TShiftState& operator|=(TShiftState o) { FBits |= o.FBits; return *this; }
  constexpr TShiftState& operator-=(TShiftState o) { FBits &= ~o.FBits; return *this; }
  friend constexpr TShiftState operator|(TShiftState a, TShiftState b) { return a |= b; }
  friend constexpr bool operator==(TShiftState a, TShiftState b) { return a.FBits == b.FBits; }
  static constexpr TShiftState FromBits(unsigned bits) { TShiftState s; s.FBits = bits; return s; }

 private:
  unsigned FBits = 0;
};

constexpr TShiftState operator|(TShiftStateItem a, TShiftStateItem b) { return TShiftState(a) | TShiftState(b); }

}  // namespace vcl
