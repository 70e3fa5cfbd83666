#include "platform/keyring_library.h"

#include "base/ahead.h"

#include <QFuture>

#include <mutex>
#include <optional>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace KeyringLibrary {

namespace {
// The opening started by openAhead(), finished once the library is open and
// the service answered (or did not); none before it. Started on the GUI
// thread, waited for on the keychain's.
std::mutex openingLock;
std::optional<QFuture<bool>> opening;

#if defined(Q_OS_LINUX)
// The few calls of the library and of GLib under it that the connection
// ahead makes, looked up in the opened library (GLib comes with it).
struct ServiceCalls {
    using Callback = void (*)(void* source, void* result, void* data);
    void (*getBackend)(int flags, void* cancellable, Callback callback, void* data) = nullptr;
    void* (*getBackendFinish)(void* result, void** error) = nullptr;
    void* (*newContext)() = nullptr;
    void (*pushContext)(void* context) = nullptr;
    void (*popContext)(void* context) = nullptr;
    int (*iterate)(void* context, int mayBlock) = nullptr;
    void (*freeError)(void* error) = nullptr;

    explicit ServiceCalls(void* library)
    {
        find(library, getBackend, "secret_backend_get");
        find(library, getBackendFinish, "secret_backend_get_finish");
        find(library, newContext, "g_main_context_new");
        find(library, pushContext, "g_main_context_push_thread_default");
        find(library, popContext, "g_main_context_pop_thread_default");
        find(library, iterate, "g_main_context_iteration");
        find(library, freeError, "g_error_free");
    }
    bool complete() const
    {
        return getBackend && getBackendFinish && newContext && pushContext && popContext && iterate
            && freeError;
    }

private:
    template<typename F> static void find(void* library, F& slot, const char* name)
    {
        slot = reinterpret_cast<F>(dlsym(library, name));
    }
};

// The library's flag for a service with its session for secrets open.
constexpr int openSession = 1 << 1;

// Connects to the Secret Service and opens the session that carries the
// secrets, as the keychain's first call would, on this thread. The library
// keeps the service it made for every later caller, the keychain's lookups
// on its own thread included; the reference taken here is kept with it for
// the process. The connection's own events go to a context of this thread,
// which nothing needs once it is made: the keychain's calls answer on the
// thread that makes them. False when no service answered.
bool connectToService(const ServiceCalls& calls)
{
    struct Wait {
        const ServiceCalls* calls;
        bool done = false;
        void* service = nullptr;
    } wait { &calls };
    void* context = calls.newContext();
    calls.pushContext(context);
    calls.getBackend(
        openSession, nullptr,
        [](void*, void* result, void* data) {
            auto* wait = static_cast<Wait*>(data);
            void* error = nullptr;
            wait->service = wait->calls->getBackendFinish(result, &error);
            if (error)
                wait->calls->freeError(error);
            wait->done = true;
        },
        &wait);
    while (!wait.done)
        calls.iterate(context, 1);
    calls.popContext(context);
    return wait.service != nullptr;
}
#endif
} // namespace

std::optional<QFuture<bool>> openAhead()
{
#if defined(Q_OS_LINUX)
    const std::lock_guard guard(openingLock);
    if (opening)
        return std::nullopt;
    opening = runAhead([] {
        // Never closed: it stays for the keychain, as its own opening would.
        // A system without it is answered as before, when the keychain looks.
        void* library = dlopen("libsecret-1.so.0", RTLD_LAZY);
        if (!library)
            return false;
        const ServiceCalls calls(library);
        return calls.complete() && connectToService(calls);
    });
    return opening;
#else
    return std::nullopt;
#endif
}

void waitUntilOpened()
{
    std::optional<QFuture<bool>> started;
    {
        const std::lock_guard guard(openingLock);
        started = opening;
    }
    if (started)
        started->waitForFinished();
}

} // namespace KeyringLibrary
