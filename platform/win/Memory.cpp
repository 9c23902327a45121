// Global memory blocks. A fixed block's handle is its address, as on the
// system; a moveable block's handle is the address of its bookkeeping.
#include "platform/win/Memory.h"

#include <map>
#include <memory>
#include <new>

#include "platform/win/Errors.h"
#include "platform/win/Internal.h"

namespace win {

using detail::PlatformMutex;
using detail::TLock;

namespace {

// Hands out memory blocks and finds them again by handle in one table, so a handle that is not in
// it is refused with ERROR_INVALID_HANDLE instead of being dereferenced. Allocation creates the
// entry, lock and unlock count on it, and free removes it together with its bytes. The table, the
// lock counts and the two failure countdowns are shared state, touched by the public calls under
// the platform lock.
struct TBlock {
  std::unique_ptr<unsigned char[]> Data;
  std::size_t Size = 0;
  bool Moveable = false;
  unsigned LockCount = 0;
};

std::map<HGLOBAL, std::unique_ptr<TBlock>>& Blocks() {
  static std::map<HGLOBAL, std::unique_ptr<TBlock>> blocks;
  return blocks;
}

unsigned gFailAllocAt = 0;
unsigned gFailLockAt = 0;

// Counts down a failure hook; true when this call is the one to fail.
bool Due(unsigned& counter) {
  // Zero means off. With 3, two calls get false and the third gets true, which leaves 0, so later
  // calls succeed again.
  if (counter == 0) return false;
  return --counter == 0;
}

TBlock* FindBlock(HGLOBAL mem) {
  auto it = Blocks().find(mem);
  return it == Blocks().end() ? nullptr : it->second.get();
}

}  // namespace

namespace detail {

void ResetMemory() {
  TLock lock(PlatformMutex());
  gFailAllocAt = 0;
  gFailLockAt = 0;
}

}  // namespace detail

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  TLock lock(PlatformMutex());
  if (Due(gFailAllocAt) || bytes > 0x7FFFFFFFu) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto block = std::make_unique<TBlock>();
  try {
    // An empty request still gets one byte, so a fixed block has an address of its own to serve as
    // handle. make_unique zeroes the bytes whatever the flags say.
    block->Data = std::make_unique<unsigned char[]>(bytes == 0 ? 1 : bytes);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->Size = bytes;
  block->Moveable = (flags & GMEM_MOVEABLE) != 0;
  // The handle must be taken before the move below, which empties block.
  HGLOBAL h = block->Moveable ? static_cast<HGLOBAL>(block.get()) : static_cast<HGLOBAL>(block->Data.get());
  Blocks()[h] = std::move(block);
  return h;
}

void* GlobalLock(HGLOBAL mem) {
  TLock lock(PlatformMutex());
  TBlock* b = FindBlock(mem);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (Due(gFailLockAt)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (b->Moveable) ++b->LockCount;
  return b->Data.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  TLock lock(PlatformMutex());
  TBlock* b = FindBlock(mem);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (b->LockCount > 0) --b->LockCount;
  // Clearing the error lets a caller tell FALSE for a block with no locks left from FALSE for a
  // bad handle.
  SetLastError(ERROR_SUCCESS);
  return b->LockCount > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  // Declared before the lock, so it is destroyed after it and the memory is released outside the
  // mutex.
  std::unique_ptr<TBlock> doomed;
  TLock lock(PlatformMutex());
  auto it = Blocks().find(mem);
  if (it == Blocks().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  doomed = std::move(it->second);
  Blocks().erase(it);
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL mem) {
  TLock lock(PlatformMutex());
  const TBlock* b = FindBlock(mem);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->Size;
}

void FailGlobalAllocAt(unsigned n) {
  TLock lock(PlatformMutex());
  gFailAllocAt = n;
}

void FailGlobalLockAt(unsigned n) {
  TLock lock(PlatformMutex());
  gFailLockAt = n;
}

std::size_t GlobalBlocksInUse() {
  TLock lock(PlatformMutex());
  return Blocks().size();
}

}  // namespace win
