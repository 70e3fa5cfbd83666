#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The token pair in the secure credential store: "access_token",
// "refresh_token" and "token_expires_at" (the access token's expiry in
// decimal milliseconds since the epoch). Values are never logged, only
// whether one is present. Reads that fail give nothing.
class TokenStore {
public:
    static const QString accessTokenKey;
    static const QString refreshTokenKey;
    static const QString expiresAtKey;

    // A token counts as expired this long before its stored expiry.
    static constexpr qint64 expiryMarginMs = 10'000;

    static QCoro::Task<std::optional<QString>> accessToken();
    static QCoro::Task<std::optional<QString>> refreshToken();
    static QCoro::Task<std::optional<QString>> expiresAt();

    // Expired when the stored expiry is missing, unreadable, or less than 10
    // seconds ahead of the clock.
    static QCoro::Task<bool> isAccessTokenExpired();

    // The longest token life taken from a server; a longer one (or a
    // negative one, taken as 0) is clamped, so the stored expiry never wraps.
    static constexpr qint64 maxLifetimeSeconds = 366LL * 24 * 3600;
    static qint64 clampedLifetime(qint64 seconds);
    // "expires_in" of a token answer in seconds: `fallback` when missing or
    // null, clamped as above however large the number. A value that is no
    // whole number throws json::TypeError.
    static qint64 readLifetime(const Json& answer, qint64 fallback);
    // The stored form of the expiry `lifetimeSeconds` (clamped) from now.
    static QString expiryText(qint64 lifetimeSeconds);

    // Writes all three entries, the expiry being now + `lifetimeSeconds`.
    // Throws SecureStoreError on a store failure.
    static QCoro::Task<> storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken);

    // Removes the three entries together; failures are swallowed.
    static QCoro::Task<> clear();

    // Milliseconds since the epoch; tests may fix the clock.
    static qint64 nowMs();
    static void setClockForTesting(std::function<qint64()> clock);
};
