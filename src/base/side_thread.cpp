#include "base/side_thread.h"

#include "base/startup_tuning.h"

#include <system_error>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#else
#include <thread>
#endif

#if defined(__linux__)

namespace {

struct Start {
    std::function<void()> job;
    // The CPUs the maker may use, given back to the thread once it runs.
    cpu_set_t allowed;
    bool keptOff = false;
};

void* runJob(void* arg)
{
    const std::unique_ptr<Start> start(static_cast<Start*>(arg));
    if (start->keptOff)
        pthread_setaffinity_np(pthread_self(), sizeof(cpu_set_t), &start->allowed);
    start->job();
    return nullptr;
}

} // namespace

struct SideThread::Handle {
    pthread_t thread {};
};

SideThread::SideThread(std::function<void()> job)
{
    auto start = std::make_unique<Start>();
    start->job = std::move(job);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Begins anywhere but here; with only this CPU allowed, here; with the
    // start-up tuning off, wherever the system puts it.
    CPU_ZERO(&start->allowed);
    const int here = StartupTuning::enabled() ? sched_getcpu() : -1;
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

SideThread::SideThread(std::function<void()> job)
    : _handle(std::make_unique<Handle>(Handle { std::thread(std::move(job)) }))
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
