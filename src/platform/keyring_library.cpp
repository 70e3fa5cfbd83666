#include "platform/keyring_library.h"

#include "base/side_thread.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QFutureInterface>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace KeyringLibrary {

namespace {
// Finished once the library opened ahead is open; a default future (no
// opening) counts as finished.
QFuture<void> opening;
bool started = false;
} // namespace

std::unique_ptr<SideThread> openAhead()
{
#if defined(Q_OS_LINUX)
    if (started)
        return {};
    started = true;
    QFutureInterface<void> open;
    open.reportStarted();
    opening = open.future();
    return std::make_unique<SideThread>([open]() mutable {
        // Never closed: it stays for the keychain, as its own opening would.
        // A system without it is answered as before, when the keychain looks.
        dlopen("libsecret-1.so.0", RTLD_LAZY);
        open.reportFinished();
    });
#else
    return {};
#endif
}

QCoro::Task<> opened()
{
    if (opening.isFinished())
        co_return;
    co_await opening;
}

} // namespace KeyringLibrary
