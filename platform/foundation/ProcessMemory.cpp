/*
 * Fixes glibc's mmap threshold at 128 KiB; elsewhere this does nothing.
 */
#include "ProcessMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void ProcessMemory::handLargeBlocksBack()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
