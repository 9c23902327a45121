#pragma once
// The pixel bytes of a bitmap, shared by every bitmap that holds the same
// picture, and the cache that keeps such buffers for the next picture.
//
// A pass over a picture makes and drops buffers of the same few sizes again
// and again (a rendered slice, its decoded form, a preview). On 32-bit glibc a
// buffer of more than 512 KiB is always mapped afresh and every page faulted
// in again, so a dropped buffer goes into a small cache instead and the next
// request of the same size takes it back. The cache is bounded in buffers and
// bytes (the oldest go first), drops buffers left idle, and is guarded by a
// lock.
#include <cstddef>
#include <memory>

#include "platform/win/WinTypes.h"

namespace vcl {

class TPixelStore {
 public:
  // An uninitialised buffer of that many bytes (at least 1); EOutOfResources
  // when the memory cannot be had.
  static std::shared_ptr<TPixelStore> Create(std::size_t bytes);
  ~TPixelStore();
  TPixelStore(const TPixelStore&) = delete;
  TPixelStore& operator=(const TPixelStore&) = delete;

  win::BYTE* Bytes() const { return FBytes; }
  std::size_t Size() const { return FSize; }

 private:
  TPixelStore(win::BYTE* bytes, std::size_t size) : FBytes(bytes), FSize(size) {}
  win::BYTE* FBytes;
  std::size_t FSize;
};

// What the cache holds and has done since the process started.
struct TPixelCacheStats {
  std::size_t Buffers = 0;         // buffers held now
  std::size_t Bytes = 0;           // their bytes
  unsigned long long Taken = 0;    // requests served from the cache
  unsigned long long Fresh = 0;    // requests served by the system
};
TPixelCacheStats PixelCacheStats();

// Hands every cached buffer back to the system.
void TrimPixelCache();

// The bounds of the cache.
constexpr std::size_t kPixelCacheMaxBuffers = 8;
constexpr std::size_t kPixelCacheMaxBytes = 8u << 20;
// A buffer that no request has taken while this many further requests and
// returns passed goes back to the system: a pass over pictures of one size
// takes its buffers back within far fewer, and the buffers of sizes that
// stopped coming (another scale, another format) are not kept for nothing.
constexpr unsigned long long kPixelCacheMaxIdle = 64;
// Smaller buffers come from the heap cheaply and are not cached.
constexpr std::size_t kPixelCacheMinBuffer = 32u << 10;

}  // namespace vcl
