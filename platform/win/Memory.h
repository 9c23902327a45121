#pragma once
// Global memory blocks, with a way for tests to make them fail.
#include <cstddef>

#include "platform/win/WinTypes.h"

namespace win {

constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT, GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);  // nullptr with 8 on failure
void* GlobalLock(HGLOBAL mem);                       // nullptr on failure
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);                     // nullptr on success
std::size_t GlobalSize(HGLOBAL mem);

// Tests: the n-th following call (1 = the next) fails; 0 switches it off.
void FailGlobalAllocAt(unsigned n);
void FailGlobalLockAt(unsigned n);
std::size_t GlobalBlocksInUse();

}  // namespace win
