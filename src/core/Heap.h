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

// ReturnFreeMemory when the command it stands in ends, whichever way.
struct ReturnFreeMemoryAtEnd
{
    ReturnFreeMemoryAtEnd() = default;
    ReturnFreeMemoryAtEnd(const ReturnFreeMemoryAtEnd &) = delete;
    ReturnFreeMemoryAtEnd &operator=(const ReturnFreeMemoryAtEnd &) = delete;
    ~ReturnFreeMemoryAtEnd() { ReturnFreeMemory(); }
};

} // namespace orvix::core
