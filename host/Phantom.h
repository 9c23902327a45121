#pragma once
// Synthetic CT slices: a head phantom in Hounsfield units.
#include <cstdint>
#include <vector>

namespace quillon::host {

// Typical values of the phantom's tissues (Hounsfield units).
constexpr std::int16_t HU_AIR = -1000;
constexpr std::int16_t HU_SCALP = 40;
constexpr std::int16_t HU_BONE = 1200;
constexpr std::int16_t HU_BRAIN = 35;
constexpr std::int16_t HU_CSF = 8;
constexpr std::int16_t HU_BLOOD = 70;

// One slice of columns x rows values, row after row, top row first. Slice
// (0 .. sliceCount-1) moves through the head: the skull and the ventricles
// change their size from slice to slice. Any size of at least 1 x 1.
std::vector<std::int16_t> MakeHeadPhantom(int columns, int rows, int slice = 0, int sliceCount = 1);

}  // namespace quillon::host
