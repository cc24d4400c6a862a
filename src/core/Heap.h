#pragma once

namespace orvix::core {

// Once, as the program starts: the large blocks a command takes for a while
// (a whole file read, an exported text, a read-back's lists) come from the
// system and go back to it when freed, instead of staying in the heap. Left
// to itself, the C library raises that size to the largest block freed, so
// every large block after the first export lands in the heap and the heap
// grows with each export it can no longer shrink past what stays behind.
void KeepLargeBlocksApart();

// After a command that took and freed much (an import, an export, Verify):
// the heap's free pages are given back, so the next command starts from what
// the program holds, not from the last one's high-water mark.
void ReturnFreeMemory();

// ReturnFreeMemory once the program is idle again: giving pages back costs
// the system a while (each range unmapped on every processor), which the
// author need not wait for before seeing the command's outcome.
void ReturnFreeMemoryWhenIdle();

// A command in progress (one of them may run inside another: the Verify
// an export starts): the give-back waits until the last has ended, so that
// a window painting its progress midway does not give back, at that moment,
// the pages the rest of the command is about to take again.
void CommandStarted();
// Its end; the last one ending calls ReturnFreeMemoryWhenIdle.
void CommandEnded();

// Stands in a command from its start to its end, whichever way it ends:
// its memory is given back once the program is idle after it.
struct ReturnFreeMemoryAtEnd
{
    ReturnFreeMemoryAtEnd() { CommandStarted(); }
    ReturnFreeMemoryAtEnd(const ReturnFreeMemoryAtEnd &) = delete;
    ReturnFreeMemoryAtEnd &operator=(const ReturnFreeMemoryAtEnd &) = delete;
    ~ReturnFreeMemoryAtEnd() { CommandEnded(); }
};

} // namespace orvix::core
