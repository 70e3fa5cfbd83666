#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// A thread of work started beside the calling one: it begins on another
// CPU than the caller's. Left to itself, a new thread often begins on the
// CPU of the thread that made it and takes that CPU for a whole time slice
// (milliseconds) while others idle, which stalls the maker (the GUI thread,
// in the middle of its first frame). Once running it may move anywhere.
// Joined when destroyed, unless joined before.
//
// A job known to allocate much (hundreds of kilobytes and more) can ask for
// its thread's heap to be grown by that much before it begins: the C
// library gives each thread but the first an arena of its own, whose heap
// it otherwise grows a page at a time, one system call each, every one of
// them taking the address space's lock that page faults of the other
// threads wait on. The pages are not used until the job allocates.
class SideThread {
public:
    explicit SideThread(std::function<void()> job, std::size_t heapAhead = 0);
    ~SideThread();

    SideThread(SideThread&& other) noexcept;
    SideThread& operator=(SideThread&& other) noexcept;
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;

    // Waits for the job to end; nothing when already joined.
    void join();
    bool joinable() const;

private:
    struct Handle;
    std::unique_ptr<Handle> _handle;
};
