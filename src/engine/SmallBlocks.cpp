#include "engine/SmallBlocks.h"

#include <cstdint>
#include <new>

namespace eng {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = SmallBlocks::kMaxSize / kGranule;
// Per class and thread: enough for the busiest turn, bounded so a burst does not stay for good.
constexpr uint32_t kMaxKept = 8192;

struct FreeBlock {
    FreeBlock* Next;
};

[[maybe_unused]] std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

// Set once the thread's cache is gone (at thread exit): blocks freed later go to the heap.
thread_local bool tCacheGone = false;

struct Cache {
    FreeBlock* Head[kClasses] = {};
    uint32_t Count[kClasses] = {};

    ~Cache() {
        tCacheGone = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeBlock* b = Head[c]) {
                Head[c] = b->Next;
                ::operator delete(b);
            }
    }
};

thread_local Cache tCache;

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Straight to the heap, so that a use after free is caught.
void* SmallBlocks::Allocate(std::size_t size) { return ::operator new(size); }
void SmallBlocks::Free(void* block, std::size_t) noexcept { ::operator delete(block); }
#else
void* SmallBlocks::Allocate(std::size_t size) {
    if (size > kMaxSize) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    if (!tCacheGone)
        if (FreeBlock* b = tCache.Head[c]) {
            tCache.Head[c] = b->Next;
            --tCache.Count[c];
            return b;
        }
    return ::operator new((c + 1) * kGranule);
}

void SmallBlocks::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (size > kMaxSize || tCacheGone || tCache.Count[c] >= kMaxKept) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->Next = tCache.Head[c];
    tCache.Head[c] = b;
    ++tCache.Count[c];
}
#endif

}  // namespace eng
