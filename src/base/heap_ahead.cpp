#include "base/heap_ahead.h"

#include "base/side_thread.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(__SANITIZE_ADDRESS__)                     \
    && !defined(__SANITIZE_THREAD__)
#define VESK_HEAP_AHEAD 1
#endif

namespace {

#if defined(VESK_HEAP_AHEAD)
// Pieces just under the size the allocator maps on their own (128 KiB at the
// least), so that each comes out of the heap's top, the one above the other.
constexpr std::size_t kPiece = 120 * 1024;
constexpr std::size_t kMostPieces = 64;
// Faulted in a slice at a time: the address space's lock is held for each,
// and the allocating thread may need it meanwhile (to map a file, a large
// image).
constexpr std::uintptr_t kSlice = 256 * 1024;

std::uintptr_t pageSize()
{
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}
#endif

} // namespace

HeapAhead::HeapAhead(std::size_t bytes)
{
#if defined(VESK_HEAP_AHEAD)
    const std::size_t count = std::min(kMostPieces, (bytes + kPiece - 1) / kPiece);
    if (count == 0)
        return;
    // The pieces and, last, the fence; the block is the pieces joined once
    // they are freed.
    std::array<void*, kMostPieces + 1> pieces {};
    for (std::size_t i = 0; i <= count; ++i)
        pieces[i] = std::malloc(kPiece);
    const auto at = [&pieces](std::size_t i) { return reinterpret_cast<std::uintptr_t>(pieces[i]); };
    // Each piece right above the one before, a header apart.
    bool inOnePiece = true;
    for (std::size_t i = 1; i <= count && inOnePiece; ++i)
        inOnePiece = pieces[i - 1] && pieces[i] && at(i) > at(i - 1) && at(i) - at(i - 1) < kPiece + 64;
    for (std::size_t i = 0; i < count; ++i)
        std::free(pieces[i]);
    if (!inOnePiece) {
        std::free(pieces[count]);
        return;
    }
    _fence = pieces[count];

    const std::uintptr_t page = pageSize();
    const std::uintptr_t from = (at(0) + page - 1) & ~(page - 1);
    const std::uintptr_t to = at(count) & ~(page - 1);
    if (to <= from)
        return;
    _begin = reinterpret_cast<const void*>(from);
    _size = to - from;
    try {
        _faulting = std::make_unique<SideThread>([from, to] {
            for (std::uintptr_t slice = from; slice < to; slice += kSlice) {
                // As if written to, without the writing: the allocating
                // thread may already hold what it carved out of the block.
                if (madvise(reinterpret_cast<void*>(slice), std::min(kSlice, to - slice), MADV_POPULATE_WRITE)
                    != 0)
                    break;
            }
        });
    } catch (const std::system_error&) {
        // Faulted in by whoever touches it, as without this.
    }
#else
    (void)bytes;
#endif
}

HeapAhead::~HeapAhead()
{
    wait();
    std::free(_fence);
}

void HeapAhead::wait()
{
    if (_faulting)
        _faulting->join();
}
