#pragma once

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

    // Writes all three entries, the expiry being now + `lifetimeSeconds`.
    // Throws SecureStoreError on a store failure.
    static QCoro::Task<> storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken);

    // Removes the three entries together; failures are swallowed.
    static QCoro::Task<> clear();

    // Milliseconds since the epoch; tests may fix the clock.
    static qint64 nowMs();
    static void setClockForTesting(std::function<qint64()> clock);
};
