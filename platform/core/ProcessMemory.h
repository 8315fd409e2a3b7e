#pragma once
// How the process's heap treats the blocks of a document's read and
// export, set once at start-up by a program that reads and writes whole
// documents.

namespace qx {

// Reading a document and writing it again allocate and free blocks of
// hundreds of kilobytes to a few megabytes (file buffers, element tables,
// markup text, deflate state, font subsets), on the calling thread and on
// worker threads. By default the C library gives each large block its own
// mapping and returns it on free, gives each thread its own heap, and hands
// out memory in 4 KiB pages that the kernel faults in one at a time, which
// on a virtual machine costs about as much as the work itself. So:
// - blocks under 32 MiB come from the heap, and up to 128 MiB of freed heap
//   stays with the process, so freed blocks are reused;
// - every thread allocates from the one heap, so workers reuse what the
//   main thread freed;
// - the first 64 MiB of the heap are reserved (address space only) and
//   marked for large pages where the kernel offers them on request, so
//   they are faulted in 2 MiB at a time.
// Call it first thing in main, before any thread starts; without the GNU C
// library it does nothing.
void PrepareHeapForDocuments();

} // namespace qx
