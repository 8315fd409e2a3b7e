#pragma once
// How the process's heap treats large blocks, set once at start-up by a
// program that reads and writes whole documents.

namespace qx {

// Reading a document and writing it again allocate and free blocks of
// hundreds of kilobytes to a few megabytes (file buffers, element tables,
// markup text, deflate state). By default the C library gives each such
// block its own mapping and returns it on free, so every one is faulted in
// page by page anew; kept on the heap instead, freed blocks are reused.
// At most 64 MiB of freed memory stays with the process. Call it before
// any thread starts; without the GNU C library it does nothing.
void KeepLargeBlocksOnHeap();

} // namespace qx
