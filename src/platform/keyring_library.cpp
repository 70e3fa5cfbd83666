#include "platform/keyring_library.h"

#include "base/side_thread.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QFutureInterface>

#include <cstdlib>
#include <optional>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace KeyringLibrary {

namespace {
// The opening started by openAhead(), finished once the library is open;
// none before it.
std::optional<QFuture<void>> opening;

#if defined(Q_OS_LINUX)
// Whether the library and the dozen it brings (GIO, GObject, libmount...)
// look their symbols up in themselves before the rest of the program
// (RTLD_DEEPBIND): each of their thousands of lookups would otherwise go
// through every library loaded at start first. Not with something
// preloaded into the process (another allocator, a tool), whose functions
// must answer their calls as everyone else's, nor under a sanitizer, which
// refuses such an opening.
bool ownLookupsFirst()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload && *preload)
        return false;
    QFileInfo systemPreload(QStringLiteral("/etc/ld.so.preload"));
    return !systemPreload.exists() || systemPreload.size() == 0;
#endif
}
#endif
} // namespace

std::unique_ptr<SideThread> openAhead()
{
#if defined(Q_OS_LINUX)
    if (opening)
        return {};
    QFutureInterface<void> open;
    open.reportStarted();
    opening = open.future();
    const int flags = RTLD_LAZY | (ownLookupsFirst() ? RTLD_DEEPBIND : 0);
    return std::make_unique<SideThread>([open, flags]() mutable {
        // Never closed: it stays for the keychain, as its own opening would.
        // A system without it is answered as before, when the keychain looks.
        dlopen("libsecret-1.so.0", flags);
        open.reportFinished();
    });
#else
    return {};
#endif
}

QCoro::Task<> opened()
{
    if (!opening || opening->isFinished())
        co_return;
    co_await *opening;
}

} // namespace KeyringLibrary
