#pragma once
#include <cstddef>

namespace eng {

// Memory for the small objects a turn makes and drops by the thousand (components of piece views
// and effects, frame tasks): freed blocks are kept by the freeing thread and handed out again for
// the same size class, instead of going back to the heap. Blocks above kMaxSize go to the heap
// directly. A block may be freed on another thread than the one that made it.
class SmallBlocks {
public:
    static constexpr std::size_t kMaxSize = 1024;

    static void* Allocate(std::size_t size);
    // `size` must be the size the block was asked for.
    static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace eng
