#include "Heap.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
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

namespace {
// Commands in progress (a reader may run one on a thread of its own).
std::atomic<int> g_commands{0};
} // namespace

void CommandStarted()
{
    ++g_commands;
}

void CommandEnded()
{
    if (--g_commands == 0)
        ReturnFreeMemoryWhenIdle();
}

void ReturnFreeMemoryWhenIdle()
{
    // One give-back waits at a time; none without an event loop to run it.
    static std::atomic<bool> waiting{false};
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || waiting.exchange(true))
        return;
    QTimer::singleShot(0, app, [] {
        waiting = false;
        // A command that started meanwhile (its window yielding to paint
        // runs this) gives back when it ends.
        if (g_commands == 0)
            ReturnFreeMemory();
    });
}

} // namespace orvix::core
