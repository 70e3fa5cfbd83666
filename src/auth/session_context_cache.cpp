#include "auth/session_context_cache.h"

#include "account_state/account_scope.h"
#include "auth/auth_service.h"
#include "base/debug_print.h"

#include <QDateTime>

namespace {

struct Entry {
    std::optional<SessionContext> context;
    std::optional<qint64> storedAtMs;
};

Entry& entry()
{
    static Entry e;
    return e;
}

std::function<qint64()>& sessionClockSlot()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 nowMs()
{
    if (const auto& clock = sessionClockSlot())
        return clock();
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

void SessionContextCache::setClockForTesting(std::function<qint64()> msClock)
{
    sessionClockSlot() = std::move(msClock);
}

void SessionContextCache::clear()
{
    entry() = Entry {};
}

QCoro::Task<std::optional<SessionContext>> SessionContextCache::getSessionContext(AuthService& auth)
{
    Entry& cached = entry();
    if (cached.context && cached.storedAtMs) {
        const qint64 elapsedMs = nowMs() - *cached.storedAtMs;
        const QString age = QString::number(elapsedMs / 1000);
        if (elapsedMs < maxAgeMs) {
            debugPrint(
                QStringLiteral("[SessionCache] Using cached context (age: ") + age + QStringLiteral("s)"));
            co_return cached.context;
        }
        debugPrint(QStringLiteral("[SessionCache] Cache expired (age: ") + age + QStringLiteral("s)"));
    }
    debugPrint(QStringLiteral("[SessionCache] Fetching fresh session context"));
    const quint64 scope = AccountScope::currentGeneration();
    std::optional<SessionContext> fresh = co_await auth.fetchSessionContext();
    if (!fresh || !AccountScope::isCurrent(scope)) {
        debugPrint(QStringLiteral("[SessionCache] Failed to fetch context"));
        co_return std::nullopt;
    }
    Entry& now = entry();
    now.context = fresh;
    now.storedAtMs = nowMs();
    debugPrint(QStringLiteral("[SessionCache] Context cached successfully"));
    co_return fresh;
}
