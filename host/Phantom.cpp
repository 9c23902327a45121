#include "host/Phantom.h"

#include <algorithm>
#include <cmath>

namespace quillon::host {
namespace {

// An ellipse in coordinates where the head spans -1 .. 1 in both directions.
struct TEllipse {
  double X, Y, A, B, Angle;
  bool Contains(double px, double py) const {
    const double c = std::cos(Angle), s = std::sin(Angle);
    const double dx = px - X, dy = py - Y;
    const double u = (dx * c + dy * s) / A, v = (-dx * s + dy * c) / B;
    return u * u + v * v <= 1.0;
  }
};

}  // namespace

std::vector<std::int16_t> MakeHeadPhantom(int columns, int rows, int slice, int sliceCount) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  sliceCount = std::max(sliceCount, 1);
  slice = std::clamp(slice, 0, sliceCount - 1);
  // z runs from -0.8 (base of the skull) to 0.8 (top); the head is a sphere-like body.
  const double z = sliceCount == 1 ? 0.0 : -0.8 + 1.6 * slice / (sliceCount - 1);
  const double scale = std::sqrt(std::max(0.15, 1.0 - z * z));
  const TEllipse scalp{0, 0, 0.92 * scale, 0.96 * scale, 0};
  const TEllipse skull{0, 0, 0.86 * scale, 0.90 * scale, 0};
  const TEllipse brain{0, 0, 0.78 * scale, 0.82 * scale, 0};
  const TEllipse ventricleL{-0.13, -0.05, 0.08 * scale, 0.26 * scale, 0.30};
  const TEllipse ventricleR{0.13, -0.05, 0.08 * scale, 0.26 * scale, -0.30};
  const TEllipse vessel{0.35, 0.40, 0.05, 0.05, 0};
  std::vector<std::int16_t> pixels(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), HU_AIR);
  for (int y = 0; y < rows; ++y) {
    const double py = (2.0 * y + 1.0) / rows - 1.0;
    for (int x = 0; x < columns; ++x) {
      const double px = (2.0 * x + 1.0) / columns - 1.0;
      std::int16_t value = HU_AIR;
      if (scalp.Contains(px, py)) value = HU_SCALP;
      if (skull.Contains(px, py)) value = HU_BONE;
      if (brain.Contains(px, py)) {
        // A little texture so that window levels make a visible difference.
        value = static_cast<std::int16_t>(HU_BRAIN + ((x * 7 + y * 13) % 9) - 4);
        if (ventricleL.Contains(px, py) || ventricleR.Contains(px, py)) value = HU_CSF;
        if (vessel.Contains(px, py)) value = HU_BLOOD;
      }
      pixels[static_cast<std::size_t>(y) * columns + x] = value;
    }
  }
  return pixels;
}

}  // namespace quillon::host
