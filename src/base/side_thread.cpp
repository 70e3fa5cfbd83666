#include "base/side_thread.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#else
#include <thread>
#endif

namespace {

// Grows the calling thread's heap by about `bytes` (see heapAhead). Blocks
// just under the size the allocator would map on their own (its threshold
// is 128 KiB at the least) each grow the heap in one step while they are
// held; freed, their pages go back to the system and the heap keeps its
// size. Another allocator (or a sanitizer's) is left as it is.
void growHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kBlock = 120 * 1024;
    // Volatile, so that the compiler keeps allocations it can see are unused.
    std::array<void* volatile, 64> blocks {};
    const std::size_t count = std::min(blocks.size(), (bytes + kBlock - 1) / kBlock);
    for (std::size_t i = 0; i < count; ++i)
        blocks[i] = std::malloc(kBlock);
    for (std::size_t i = 0; i < count; ++i)
        std::free(blocks[i]);
#else
    (void)bytes;
#endif
}

} // namespace

#if defined(__linux__)

namespace {

struct Start {
    std::function<void()> job;
    std::size_t heapAhead = 0;
    // The CPUs the maker may use, given back to the thread once it runs.
    cpu_set_t allowed;
    bool keptOff = false;
};

void* runJob(void* arg)
{
    const std::unique_ptr<Start> start(static_cast<Start*>(arg));
    if (start->keptOff)
        pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &start->allowed);
    growHeap(start->heapAhead);
    start->job();
    return nullptr;
}

} // namespace

struct SideThread::Handle {
    pthread_t thread {};
};

SideThread::SideThread(std::function<void()> job, std::size_t heapAhead)
{
    auto start = std::make_unique<Start>();
    start->job = std::move(job);
    start->heapAhead = heapAhead;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Begins anywhere but here; with only this CPU allowed, here.
    CPU_ZERO(&start->allowed);
    const int here = sched_getcpu();
    if (here >= 0 && here < CPU_SETSIZE && sched_getaffinity(0, sizeof(cpu_set_t), &start->allowed) == 0) {
        cpu_set_t elsewhere = start->allowed;
        CPU_CLR(here, &elsewhere);
        start->keptOff = CPU_COUNT(&elsewhere) > 0
            && pthread_attr_setaffinity_np(&attributes, sizeof(cpu_set_t), &elsewhere) == 0;
    }
    auto handle = std::make_unique<Handle>();
    const int made = pthread_create(&handle->thread, &attributes, runJob, start.get());
    pthread_attr_destroy(&attributes);
    if (made != 0)
        throw std::system_error(made, std::generic_category(), "could not start a thread");
    start.release();
    _handle = std::move(handle);
}

void SideThread::join()
{
    if (!_handle)
        return;
    pthread_join(_handle->thread, nullptr);
    _handle.reset();
}

#else

struct SideThread::Handle {
    std::thread thread;
};

SideThread::SideThread(std::function<void()> job, std::size_t heapAhead)
    : _handle(std::make_unique<Handle>(Handle { std::thread([job = std::move(job), heapAhead] {
        growHeap(heapAhead);
        job();
    }) }))
{ }

void SideThread::join()
{
    if (!_handle)
        return;
    _handle->thread.join();
    _handle.reset();
}

#endif

SideThread::~SideThread()
{
    join();
}

SideThread::SideThread(SideThread&& other) noexcept
    : _handle(std::move(other._handle))
{ }

SideThread& SideThread::operator=(SideThread&& other) noexcept
{
    if (this != &other) {
        join();
        _handle = std::move(other._handle);
    }
    return *this;
}

bool SideThread::joinable() const
{
    return _handle != nullptr;
}
