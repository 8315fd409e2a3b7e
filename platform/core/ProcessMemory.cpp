#include "platform/core/ProcessMemory.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qx {

void KeepLargeBlocksOnHeap()
{
#if defined(__GLIBC__)
    // Blocks under 32 MiB come from the heap; the heap's top is given back
    // only once 64 MiB of it are free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace qx
