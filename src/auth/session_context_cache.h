#pragma once

#include "data/account/session_context.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class AuthService;

// One process-wide copy of the session context, kept for 300 seconds, for
// pages that only display it.
class SessionContextCache {
public:
    static constexpr qint64 maxAgeMs = 300'000;

    // The cached context while younger than 300 seconds; otherwise a fresh
    // read (one attempt), which replaces the cache. A failed read, and a
    // read that finished after the account scope ended, gives nothing and
    // leaves the entry as it was.
    static QCoro::Task<std::optional<SessionContext>> getSessionContext(AuthService& auth);
    // Forgets the cached context and its time (every end of the account
    // scope: sign-out and team switch).
    static void clear();

    static void setClockForTesting(std::function<qint64()> msClock);
};
