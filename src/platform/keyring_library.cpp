#include "platform/keyring_library.h"

#include "base/ahead.h"

#include <QCoro/QCoroFuture>
#include <QFuture>

#include <optional>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace KeyringLibrary {

namespace {
// The opening started by openAhead(), finished once the library is open;
// none before it.
std::optional<QFuture<void>> opening;
} // namespace

std::optional<QFuture<void>> openAhead()
{
#if defined(Q_OS_LINUX)
    if (opening)
        return std::nullopt;
    opening = runAhead([] {
        // Never closed: it stays for the keychain, as its own opening would.
        // A system without it is answered as before, when the keychain looks.
        dlopen("libsecret-1.so.0", RTLD_LAZY);
    });
    return opening;
#else
    return std::nullopt;
#endif
}

QCoro::Task<> opened()
{
    if (!opening || opening->isFinished())
        co_return;
    co_await *opening;
}

} // namespace KeyringLibrary
