#pragma once

#include <functional>
#include <memory>

// A thread of work started beside the calling one: it begins on another
// CPU than the caller's. Left to itself, a new thread often begins on the
// CPU of the thread that made it and takes that CPU for a whole time slice
// (milliseconds) while others idle, which stalls the maker (the GUI thread,
// in the middle of its first frame). Once running it may move anywhere.
// Joined when destroyed, unless joined before. With the start-up tuning
// off (base/startup_tuning.h), the thread begins where the system puts it.
class SideThread {
public:
    explicit SideThread(std::function<void()> job);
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
