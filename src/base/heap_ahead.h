#pragma once

#include <cstddef>
#include <memory>

class SideThread;

// Memory made ready for what the calling thread allocates next. Building and
// painting a first page allocates a few megabytes in small pieces, and the
// first touch of each new page of the heap is a page fault on the thread
// that allocates: some 550 of them, most of a millisecond of the GUI
// thread's way to its first frame. A HeapAhead grows the C library's heap by
// `bytes` at once (7.5 MiB at the most), as one free block that the next
// allocations are carved from, and has another thread fault its pages in
// meanwhile, without writing to them (what is carved out and written in the
// meantime stays as written).
//
// One more piece allocated just above the block (the fence, of which only
// the allocator's header is ever touched) keeps the heap from giving the
// block back to the system while it is free; it goes with this object, after
// which the heap returns what is left unused as before. Only
// with the GNU C library's allocator on Linux 5.14 and later, and not under
// a sanitizer (its allocator has heaps of its own); elsewhere, or when the
// heap does not grow in one piece, nothing is made ready.
class HeapAhead {
public:
    explicit HeapAhead(std::size_t bytes);
    ~HeapAhead();

    HeapAhead(const HeapAhead&) = delete;
    HeapAhead& operator=(const HeapAhead&) = delete;

    // The block made ready, [begin, begin + size); size 0 when none was.
    const void* begin() const { return _begin; }
    std::size_t size() const { return _size; }

    // Waits for the block's pages to be in memory.
    void wait();

private:
    void* _fence = nullptr;
    const void* _begin = nullptr;
    std::size_t _size = 0;
    std::unique_ptr<SideThread> _faulting;
};
