#include "Heap.h"

#include <cstdlib> // defines __GLIBC__ on the C library that has the calls below

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvix::core {

#if defined(__GLIBC__)
namespace {
// The C library's own starting size for both: blocks from 128 KiB up are
// mapped apart, and a free top of the heap over it is given back.
constexpr int kLargeBlock = 128 * 1024;
} // namespace

void KeepLargeBlocksApart()
{
    // Setting either size fixes both, which stops the library raising them.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
}

void ReturnFreeMemory()
{
    malloc_trim(0);
}
#else
void KeepLargeBlocksApart() {}
void ReturnFreeMemory() {}
#endif

} // namespace orvix::core
