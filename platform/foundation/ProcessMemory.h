#pragma once

// How the process's allocator treats large blocks; set once, first thing in main().
namespace ProcessMemory {
// Decoded pictures are large blocks that come and go (the splash, sliders, pages). With a fixed
// mmap threshold each gets a mapping of its own, handed back to the system when freed; glibc's
// moving threshold would soon put them in the heap, which keeps what it grew to.
void handLargeBlocksBack();
}
