#include "net/token_store.h"

#include "logging/file_logger.h"
#include "platform/secure_store.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <exception>

const QString TokenStore::accessTokenKey = QStringLiteral("access_token");
const QString TokenStore::refreshTokenKey = QStringLiteral("refresh_token");
const QString TokenStore::expiresAtKey = QStringLiteral("token_expires_at");

namespace {

std::function<qint64()>& clockSlot()
{
    static std::function<qint64()> clock;
    return clock;
}

QCoro::Task<std::optional<QString>> readQuietly(QString key)
{
    try {
        co_return co_await SecureStore::instance().read(key);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> removeQuietly(QString key)
{
    try {
        co_await SecureStore::instance().remove(key);
    } catch (const std::exception&) { }
}

} // namespace

qint64 TokenStore::nowMs()
{
    if (const auto& clock = clockSlot())
        return clock();
    return QDateTime::currentMSecsSinceEpoch();
}

void TokenStore::setClockForTesting(std::function<qint64()> clock)
{
    clockSlot() = std::move(clock);
}

QCoro::Task<std::optional<QString>> TokenStore::accessToken()
{
    return readQuietly(accessTokenKey);
}
QCoro::Task<std::optional<QString>> TokenStore::refreshToken()
{
    return readQuietly(refreshTokenKey);
}
QCoro::Task<std::optional<QString>> TokenStore::expiresAt()
{
    return readQuietly(expiresAtKey);
}

QCoro::Task<bool> TokenStore::isAccessTokenExpired()
{
    const std::optional<QString> stored = co_await expiresAt();
    if (!stored) {
        co_await FileLogger::log(
            QStringLiteral("[TOKEN_REFRESH] _isAccessTokenExpired: expiresAtStr=NULL, assuming expired"));
        co_return true;
    }
    bool ok = false;
    const qint64 expiresAtMs = stored->trimmed().toLongLong(&ok);
    if (!ok)
        co_return true;
    co_return nowMs() > expiresAtMs - expiryMarginMs;
}

qint64 TokenStore::clampedLifetime(qint64 seconds)
{
    return std::clamp<qint64>(seconds, 0, maxLifetimeSeconds);
}

qint64 TokenStore::readLifetime(const Json& answer, qint64 fallback)
{
    const Json* value = json::find(answer, "expires_in");
    if (!value)
        return clampedLifetime(fallback);
    if (value->is_number_unsigned())
        return clampedLifetime(qint64(std::min<quint64>(value->get<quint64>(), quint64(maxLifetimeSeconds))));
    if (value->is_number_integer())
        return clampedLifetime(value->get<qint64>());
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (std::isfinite(d) && std::floor(d) == d)
            return qint64(std::clamp(d, 0.0, double(maxLifetimeSeconds)));
    }
    throw json::TypeError("expires_in", "integer", *value);
}

QString TokenStore::expiryText(qint64 lifetimeSeconds)
{
    return QString::number(nowMs() + clampedLifetime(lifetimeSeconds) * 1000);
}

QCoro::Task<> TokenStore::storeTokenPair(QString accessToken, qint64 lifetimeSeconds, QString refreshToken)
{
    const QString expiry = expiryText(lifetimeSeconds);
    SecureStore& store = SecureStore::instance();
    auto a = store.write(accessTokenKey, accessToken);
    auto r = store.write(refreshTokenKey, refreshToken);
    auto e = store.write(expiresAtKey, expiry);
    std::exception_ptr failure;
    for (auto* task : { &a, &r, &e }) {
        try {
            co_await std::move(*task);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> TokenStore::clear()
{
    auto a = removeQuietly(accessTokenKey);
    auto r = removeQuietly(refreshTokenKey);
    auto e = removeQuietly(expiresAtKey);
    co_await std::move(a);
    co_await std::move(r);
    co_await std::move(e);
}
