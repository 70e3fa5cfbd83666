#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class Box;
template<typename T> class SharedFlight;

// One module's data as the widget cache keeps it.
struct CacheEntry {
    Json data; // an object
    QDateTime cachedAt; // local
    QString hash;
    QDateTime computedAt;
    int ttlSeconds = 600;

    // Keys "data", "cachedAt", "hash", "computedAt", "ttlMinutes".
    Json toJson() const;
    // Throws json::TypeError for a value it cannot read.
    static CacheEntry fromJson(const Json& json);
    bool isExpired(const QDateTime& now) const { return now > cachedAt.addSecs(ttlSeconds); }
};

// The dashboard's module data on disk, so that a cold start shows the last
// known tiles before the stream delivered anything, and the tiles the user
// dismissed with the content hash their module had then. Two boxes of the
// box store: "widget_cache" (module id: JSON text of a CacheEntry) and
// "dismissed_widgets" (widget id: {"dismissedAt", "contentHash"}).
//
// A box that cannot be opened on disk within 5 seconds falls back to a box
// in memory for the rest of the process. Box operations take effect before
// they return; a failed write reaches the caller.
class WidgetCacheService {
public:
    static constexpr const char* cacheBoxName = "widget_cache";
    static constexpr const char* dismissedBoxName = "dismissed_widgets";

    // The store set-up (the shared box store by default) and the clock can
    // be replaced by tests.
    using StoreSetup = std::function<QCoro::Task<>()>;
    explicit WidgetCacheService(StoreSetup setup = {});
    ~WidgetCacheService();

    static int ttlSecondsFor(const QString& module);

    // Opens both boxes once; concurrent callers share the run; a failed run
    // is tried again by the next call.
    QCoro::Task<> initialize();
    bool isInitialized() const { return _initialized; }

    // These need initialize() to have succeeded (they throw otherwise).
    void saveModuleData(
        const QString& module, const Json& data, const QDateTime& computedAt, const QString& hash);
    // Every valid entry's data; expired and unreadable entries are deleted.
    QHash<QString, Json> getAllValidModules();
    // The hash of the module's valid entry (may be empty); none otherwise.
    std::optional<QString> getModuleHash(const QString& module) const;
    QHash<QString, QString> getDismissedWidgetsWithHashes() const;
    void addDismissedWidget(const QString& widgetId, const std::optional<QString>& hash);
    void removeDismissedWidget(const QString& widgetId);
    // Empties the module data; the dismissals stay.
    void clearAll();
    // Empties both boxes: nothing of the signed-out account stays on disk.
    void clearForSignOut();

    static void setClockForTesting(std::function<QDateTime()> clock);
    static QDateTime now();

private:
    QCoro::Task<> doInitialize();
    std::shared_ptr<Box> openBox(const QString& name);
    Box& cacheBox() const;
    Box& dismissedBox() const;
    std::shared_ptr<Box> boxToClear(std::shared_ptr<Box>& slot, const char* name);

    StoreSetup _setup;
    std::shared_ptr<Box> _cache;
    std::shared_ptr<Box> _dismissed;
    bool _initialized = false;
    std::shared_ptr<SharedFlight<std::exception_ptr>> _running;
};
