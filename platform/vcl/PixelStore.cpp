// Pixel buffers and their cache.
#include "platform/vcl/PixelStore.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/vcl/Exceptions.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A cached buffer is poisoned, so that a write through a pointer kept from
// the picture that dropped it is still caught.
#define QUILLON_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUILLON_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUILLON_POISON(p, n) ((void)(p), (void)(n))
#define QUILLON_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vcl {

namespace {

// Buffers taken out of the cache under its lock, freed after it: at most
// every held one, so no allocation (a return runs in a destructor).
struct TDropped {
  win::BYTE* Bytes[kPixelCacheMaxBuffers];
  std::size_t Count = 0;
  void Free() {
    for (std::size_t i = 0; i < Count; ++i) std::free(Bytes[i]);
  }
};

class TPixelCache {
 public:
  TPixelCache() { FHeld.reserve(kPixelCacheMaxBuffers); }

  win::BYTE* Take(std::size_t size) {
    if (size >= kPixelCacheMinBuffer) {
      TDropped dropped;
      win::BYTE* bytes = nullptr;
      {
        std::lock_guard<std::mutex> lock(FLock);
        bytes = TakeHeld(size);
        DropIdle(dropped);
      }
      dropped.Free();
      if (bytes) return bytes;
    }
    return static_cast<win::BYTE*>(std::malloc(size));
  }

  void Give(win::BYTE* bytes, std::size_t size) {
    if (size < kPixelCacheMinBuffer || size > kPixelCacheMaxBytes) {
      std::free(bytes);
      return;
    }
    TDropped dropped;
    {
      std::lock_guard<std::mutex> lock(FLock);
      ++FClock;
      DropIdle(dropped);
      while (!FHeld.empty() && (FHeld.size() == kPixelCacheMaxBuffers || FBytes + size > kPixelCacheMaxBytes)) {
        DropOldest(dropped);
      }
      QUILLON_POISON(bytes, size);
      FHeld.push_back(TEntry{bytes, size, FClock});  // capacity reserved: does not throw
      FBytes += size;
    }
    dropped.Free();
  }

  TPixelCacheStats Stats() {
    std::lock_guard<std::mutex> lock(FLock);
    TPixelCacheStats s;
    s.Buffers = FHeld.size();
    s.Bytes = FBytes;
    s.Taken = FTaken;
    s.Fresh = FFresh;
    return s;
  }

  void Trim() {
    std::vector<TEntry> held;
    {
      std::lock_guard<std::mutex> lock(FLock);
      held.swap(FHeld);
      FHeld.reserve(kPixelCacheMaxBuffers);
      FBytes = 0;
    }
    for (const TEntry& e : held) {
      QUILLON_UNPOISON(e.Bytes, e.Size);
      std::free(e.Bytes);
    }
  }

 private:
  struct TEntry {
    win::BYTE* Bytes;
    std::size_t Size;
    unsigned long long Given;  // FClock when it came in
  };

  // Under the lock: the most recently dropped buffer of the size, or nullptr.
  win::BYTE* TakeHeld(std::size_t size) {
    ++FClock;
    for (std::size_t i = FHeld.size(); i-- > 0;) {
      if (FHeld[i].Size != size) continue;
      win::BYTE* bytes = FHeld[i].Bytes;
      FHeld.erase(FHeld.begin() + static_cast<std::ptrdiff_t>(i));
      FBytes -= size;
      ++FTaken;
      QUILLON_UNPOISON(bytes, size);
      return bytes;
    }
    ++FFresh;
    return nullptr;
  }

  void DropOldest(TDropped& dropped) {
    QUILLON_UNPOISON(FHeld.front().Bytes, FHeld.front().Size);
    dropped.Bytes[dropped.Count++] = FHeld.front().Bytes;
    FBytes -= FHeld.front().Size;
    FHeld.erase(FHeld.begin());
  }

  // Under the lock: buffers that no request has wanted for a while (a size
  // of pictures that no longer come) go back to the system.
  void DropIdle(TDropped& dropped) {
    while (!FHeld.empty() && FClock - FHeld.front().Given > kPixelCacheMaxIdle) DropOldest(dropped);
  }

  std::mutex FLock;
  std::vector<TEntry> FHeld;  // oldest first
  std::size_t FBytes = 0;
  unsigned long long FClock = 0;  // cache requests and returns so far
  unsigned long long FTaken = 0;
  unsigned long long FFresh = 0;
};

// Made on first use and never destroyed, so that bitmaps freed during the
// process's exit still find it.
TPixelCache& Cache() {
  static TPixelCache* cache = new TPixelCache;
  return *cache;
}

}  // namespace

std::shared_ptr<TPixelStore> TPixelStore::Create(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  win::BYTE* memory = Cache().Take(bytes);
  if (!memory) throw EOutOfResources("Not enough storage is available to process this command");
  TPixelStore* store = nullptr;
  try {
    store = new TPixelStore(memory, bytes);
  } catch (...) {
    Cache().Give(memory, bytes);
    throw EOutOfResources("Not enough storage is available to process this command");
  }
  try {
    return std::shared_ptr<TPixelStore>(store);
  } catch (...) {
    // The shared pointer has deleted the store, which gave the memory back.
    throw EOutOfResources("Not enough storage is available to process this command");
  }
}

TPixelStore::~TPixelStore() { Cache().Give(FBytes, FSize); }

TPixelCacheStats PixelCacheStats() { return Cache().Stats(); }

void TrimPixelCache() { Cache().Trim(); }

}  // namespace vcl
