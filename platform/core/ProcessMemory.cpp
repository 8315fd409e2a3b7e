#include "platform/core/ProcessMemory.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace qx {

void PrepareHeapForDocuments()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_ARENA_MAX, 1);

    // Blocks under the mapping threshold extend the heap in one piece;
    // freed again, they stay as its free top, which later blocks are cut
    // from. The reserve stays under the trim threshold, or freeing it would
    // give it straight back. madvise only marks the range: nothing is
    // touched here.
    constexpr std::size_t blockSize = std::size_t(16) << 20;
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    void *blocks[4] = {};
    for (void *&block : blocks) {
        block = std::malloc(blockSize);
        if (!block)
            break;
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t begin = (start + largePage - 1) & ~(largePage - 1);
        const std::uintptr_t end = (start + blockSize) & ~(largePage - 1);
        if (end > begin)
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
    for (void *block : blocks)
        std::free(block);
#endif
}

} // namespace qx
