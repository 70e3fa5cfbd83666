#include "data/dashboard/widget_cache_service.h"

#include "base/debug_print.h"
#include "logging/file_logger.h"
#include "net/shared_flight.h"
#include "platform/box_store.h"
#include "platform/hive_bootstrap.h"

#include <stdexcept>

namespace {

std::function<QDateTime()>& cacheClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

int g_memoryFallbacks = 0;

void logCacheLine(const QString& line)
{
    debugPrint(line);
    FileLogger::logNow(line);
}

QCoro::Task<> defaultStoreSetup()
{
    co_await HiveBootstrap::ensureInitialized();
}

} // namespace

Json CacheEntry::toJson() const
{
    return Json { { "data", data }, { "cachedAt", json::toStd(json::dateTimeText(cachedAt)) },
        { "hash", json::toStd(hash) }, { "computedAt", json::toStd(json::dateTimeText(computedAt)) },
        { "ttlMinutes", ttlSeconds / 60 } };
}

CacheEntry CacheEntry::fromJson(const Json& json)
{
    const json::Reader read(json::requireObject(json, "cache entry"));
    CacheEntry entry;
    const Json* data = read.raw("data");
    if (!data || !data->is_object())
        throw json::TypeError("data", "object", data ? *data : Json());
    entry.data = *data;
    entry.cachedAt = read.requiredDateTime("cachedAt");
    entry.hash = read.string("hash");
    entry.computedAt = read.has("computedAt") && read.raw("computedAt") ? read.requiredDateTime("computedAt")
                                                                        : entry.cachedAt;
    const Json* ttl = read.raw("ttlMinutes");
    if (!ttl || !ttl->is_number_integer())
        throw json::TypeError("ttlMinutes", "integer", ttl ? *ttl : Json());
    entry.ttlSeconds = int(ttl->get<qint64>() * 60);
    return entry;
}

WidgetCacheService::WidgetCacheService(StoreSetup setup)
    : _setup(setup ? std::move(setup) : StoreSetup(defaultStoreSetup))
{ }

WidgetCacheService::~WidgetCacheService() = default;

int WidgetCacheService::ttlSecondsFor(const QString& module)
{
    static const QHash<QString, int> table { { QStringLiteral("tasks"), 300 },
        { QStringLiteral("supporters"), 300 }, { QStringLiteral("conversations"), 300 },
        { QStringLiteral("team"), 600 }, { QStringLiteral("calendar"), 600 },
        { QStringLiteral("documents"), 600 }, { QStringLiteral("analytics"), 900 },
        { QStringLiteral("digest"), 1800 } };
    return table.value(module, 600);
}

void WidgetCacheService::setClockForTesting(std::function<QDateTime()> clock)
{
    cacheClock() = std::move(clock);
}

QDateTime WidgetCacheService::now()
{
    return cacheClock() ? cacheClock()() : QDateTime::currentDateTime();
}

QCoro::Task<> WidgetCacheService::initialize()
{
    if (_initialized)
        co_return;
    if (_running) {
        std::shared_ptr<SharedFlight<std::exception_ptr>> running = _running;
        const std::exception_ptr failure = co_await running->wait();
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    auto flight = std::make_shared<SharedFlight<std::exception_ptr>>();
    _running = flight;
    std::exception_ptr failure;
    try {
        co_await doInitialize();
    } catch (...) {
        failure = std::current_exception();
    }
    if (_running == flight)
        _running.reset();
    flight->complete(failure);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> WidgetCacheService::doInitialize()
{
    try {
        co_await _setup();
    } catch (const std::exception& e) {
        logCacheLine(QStringLiteral("[WidgetCacheService] Box store set-up failed (")
            + QString::fromUtf8(e.what()) + QStringLiteral(") \u2014 the cache runs from memory only"));
    }
    _cache = openBox(QString::fromLatin1(cacheBoxName));
    _dismissed = openBox(QString::fromLatin1(dismissedBoxName));
    _initialized = true;
    debugPrint(QStringLiteral("[WidgetCacheService] Initialized with ") + QString::number(_cache->count())
        + QStringLiteral(" cached modules"));
}

std::shared_ptr<Box> WidgetCacheService::openBox(const QString& name)
{
    BoxStore& store = BoxStore::instance();
    try {
        if (!store.isInitialized())
            throw BoxStoreError("the box store is not set up");
        return store.openBox(name);
    } catch (const std::exception& e) {
        logCacheLine(QStringLiteral("[WidgetCacheService] Disk box \"") + name
            + QStringLiteral("\" unavailable (") + QString::fromUtf8(e.what())
            + QStringLiteral(") \u2014 memory-only for this session"));
    }
    const QString fallback = name + QStringLiteral("__memory") + QString::number(++g_memoryFallbacks);
    try {
        return store.openMemoryBox(fallback);
    } catch (const std::exception& e) {
        logCacheLine(QStringLiteral("[WidgetCacheService] Memory fallback for \"") + name
            + QStringLiteral("\" failed: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

Box& WidgetCacheService::cacheBox() const
{
    if (!_cache)
        throw std::logic_error("the widget cache is not initialised");
    return *_cache;
}

Box& WidgetCacheService::dismissedBox() const
{
    if (!_dismissed)
        throw std::logic_error("the widget cache is not initialised");
    return *_dismissed;
}

void WidgetCacheService::saveModuleData(
    const QString& module, const Json& data, const QDateTime& computedAt, const QString& hash)
{
    const CacheEntry entry { data, now(), hash, computedAt, ttlSecondsFor(module) };
    cacheBox().put(module, Json(json::toStd(QString::fromUtf8(json::dump(entry.toJson())))));
    debugPrint(QStringLiteral("[WidgetCacheService] Saved ") + module + QStringLiteral(" (ttl ")
        + QString::number(entry.ttlSeconds / 60) + QStringLiteral(" min, hash ") + hash + QLatin1Char(')'));
}

namespace {
std::optional<CacheEntry> readCacheEntry(const std::optional<Json>& stored)
{
    if (!stored || !stored->is_string())
        return std::nullopt;
    const std::optional<Json> parsed = json::parse(json::toQString(stored->get<std::string>()));
    if (!parsed)
        return std::nullopt;
    try {
        return CacheEntry::fromJson(*parsed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
} // namespace

QHash<QString, Json> WidgetCacheService::getAllValidModules()
{
    Box& box = cacheBox();
    QHash<QString, Json> valid;
    QStringList stale;
    const QDateTime at = now();
    for (const QString& key : box.keys()) {
        std::optional<Json> stored;
        try {
            stored = box.get(key);
        } catch (const BoxError&) {
            stale << key;
            continue;
        }
        if (!stored)
            continue;
        const std::optional<CacheEntry> entry = readCacheEntry(stored);
        if (!entry || entry->isExpired(at))
            stale << key;
        else
            valid.insert(key, entry->data);
    }
    for (const QString& key : stale)
        box.remove(key);
    debugPrint(QStringLiteral("[WidgetCacheService] Loaded ") + QString::number(valid.size())
        + QStringLiteral(" valid modules"));
    return valid;
}

std::optional<QString> WidgetCacheService::getModuleHash(const QString& module) const
{
    try {
        const std::optional<CacheEntry> entry = readCacheEntry(cacheBox().get(module));
        if (!entry || entry->isExpired(now()))
            return std::nullopt;
        return entry->hash;
    } catch (const BoxError&) {
        return std::nullopt;
    }
}

QHash<QString, QString> WidgetCacheService::getDismissedWidgetsWithHashes() const
{
    Box& box = dismissedBox();
    QHash<QString, QString> out;
    for (const QString& key : box.keys()) {
        std::optional<Json> stored;
        try {
            stored = box.get(key);
        } catch (const BoxError&) {
            out.insert(key, QString());
            continue;
        }
        if (!stored)
            continue;
        std::optional<Json> record;
        if (stored->is_string())
            record = json::parse(json::toQString(stored->get<std::string>()));
        out.insert(key, record ? json::lenientString(*record, "contentHash").value_or(QString()) : QString());
    }
    return out;
}

void WidgetCacheService::addDismissedWidget(const QString& widgetId, const std::optional<QString>& hash)
{
    const Json record { { "dismissedAt", json::toStd(json::dateTimeText(now())) },
        { "contentHash", json::toStd(hash.value_or(QString())) } };
    dismissedBox().put(widgetId, Json(json::toStd(QString::fromUtf8(json::dump(record)))));
    debugPrint(QStringLiteral("[WidgetCacheService] Dismissed ") + widgetId + QStringLiteral(" (hash ")
        + hash.value_or(QString()) + QLatin1Char(')'));
}

void WidgetCacheService::removeDismissedWidget(const QString& widgetId)
{
    dismissedBox().remove(widgetId);
    debugPrint(QStringLiteral("[WidgetCacheService] Undismissed ") + widgetId);
}

std::shared_ptr<Box> WidgetCacheService::boxToClear(std::shared_ptr<Box>& slot, const char* name)
{
    // Also when this process never opened it: the box on disk holds the
    // previous account's or team's data.
    BoxStore& store = BoxStore::instance();
    if (!slot && store.isInitialized()) {
        try {
            slot = store.openBox(QString::fromLatin1(name));
        } catch (const std::exception& e) {
            debugPrint(QStringLiteral("[WidgetCacheService] Could not open a box to clear it: ")
                + QString::fromUtf8(e.what()));
        }
    }
    return slot;
}

void WidgetCacheService::clearAll()
{
    if (std::shared_ptr<Box> box = boxToClear(_cache, cacheBoxName))
        box->clear();
    debugPrint(QStringLiteral("[WidgetCacheService] Cleared the module cache"));
}

void WidgetCacheService::clearForSignOut()
{
    if (std::shared_ptr<Box> box = boxToClear(_cache, cacheBoxName))
        box->clear();
    if (std::shared_ptr<Box> box = boxToClear(_dismissed, dismissedBoxName))
        box->clear();
    debugPrint(QStringLiteral("[WidgetCacheService] Cleared the module cache and the dismissals"));
}
