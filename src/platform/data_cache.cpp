#include "platform/data_cache.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "platform/preferences_store.h"
#include "platform/scope_generation.h"

#include <QDateTime>

namespace {

const QString dataSuffix = QStringLiteral("_data");
const QString timeSuffix = QStringLiteral("_data_time");
const QString signedInUserKey = QStringLiteral("user_data");

std::function<qint64()>& clockSlot()
{
    static std::function<qint64()> clock;
    return clock;
}

void store(const QString& key, const Json& value)
{
    PreferencesStore& prefs = PreferencesStore::instance();
    prefs.setString(key + dataSuffix, QString::fromUtf8(json::dump(value)));
    prefs.setInt(key + timeSuffix, DataCache::nowSeconds());
}

QCoro::Task<> refetchInBackground(DataCache::Fetch fetch, QString key)
{
    const quint64 scope = scope_generation::current();
    try {
        Json value = co_await fetch();
        if (scope_generation::isCurrent(scope))
            store(key, value);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[DataCache] Background fetch failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        debugPrint(QStringLiteral("[DataCache] Background fetch failed: unknown error"));
    }
}

} // namespace

qint64 DataCache::nowSeconds()
{
    if (const auto& clock = clockSlot())
        return clock();
    return QDateTime::currentSecsSinceEpoch();
}

void DataCache::setClockForTesting(std::function<qint64()> secondsClock)
{
    clockSlot() = std::move(secondsClock);
}

QCoro::Task<Json> DataCache::getOrFetch(qint64 maxAgeSeconds, Fetch fetch, QString key, bool forceRefresh)
{
    if (!forceRefresh) {
        PreferencesStore& prefs = PreferencesStore::instance();
        const std::optional<QString> text = prefs.getString(key + dataSuffix);
        const std::optional<qint64> storedAt = prefs.getInt(key + timeSuffix);
        if (text && storedAt && nowSeconds() - *storedAt < maxAgeSeconds) {
            if (std::optional<Json> cached = json::parse(*text)) {
                runDetached(refetchInBackground(fetch, key));
                co_return std::move(*cached);
            }
        }
    }
    const quint64 scope = scope_generation::current();
    Json value = co_await fetch();
    if (scope_generation::isCurrent(scope))
        store(key, value);
    co_return value;
}

void DataCache::clear(const QString& key)
{
    PreferencesStore& prefs = PreferencesStore::instance();
    prefs.remove(key + dataSuffix);
    prefs.remove(key + timeSuffix);
}

int DataCache::clearAll()
{
    PreferencesStore& prefs = PreferencesStore::instance();
    int removed = 0;
    for (const QString& key : prefs.keys()) {
        if (key == signedInUserKey)
            continue;
        if (key.endsWith(dataSuffix) || key.endsWith(timeSuffix)) {
            prefs.remove(key);
            ++removed;
        }
    }
    debugPrint(
        QStringLiteral("[DataCache] Cleared ") + QString::number(removed) + QStringLiteral(" cache entries"));
    return removed;
}

int DataCache::clearByPrefix(const QString& prefix)
{
    PreferencesStore& prefs = PreferencesStore::instance();
    QStringList kept;
    for (const QString& key : prefs.keys()) {
        if (!key.endsWith(dataSuffix))
            continue;
        const QString stripped = key.chopped(dataSuffix.size());
        if (stripped.startsWith(prefix) && !kept.contains(stripped))
            kept << stripped;
    }
    for (const QString& key : kept)
        clear(key);
    if (!kept.isEmpty())
        debugPrint(QStringLiteral("[DataCache] Cleared ") + QString::number(kept.size())
            + QStringLiteral(" entries with prefix \"") + prefix + QStringLiteral("\""));
    return int(kept.size());
}
