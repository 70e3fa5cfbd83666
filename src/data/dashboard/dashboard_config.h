#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "net/wire_enum.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class DioClient;

// Read with a fallback: a size of medium, the briefing view, the general group.
enum class WidgetSizeOption { small, medium, large };
enum class DashboardViewMode { briefing, grid, list };
enum class CatalogGroup { operating, watching, available, general };

template<> struct WireNames<WidgetSizeOption> {
    static constexpr std::array names = { "small", "medium", "large" };
};
template<> struct WireNames<DashboardViewMode> {
    static constexpr std::array names = { "briefing", "grid", "list" };
};
template<> struct WireNames<CatalogGroup> {
    static constexpr std::array names = { "operating", "watching", "available", "general" };
};

// One tile shape's settings on the leader's dashboard.
struct WidgetCustomization {
    QString shapeId;
    WidgetSizeOption size = WidgetSizeOption::medium;
    int order = 0;
    bool hidden = false;
    bool sticky = false; // shown even when it has nothing to report

    static WidgetCustomization fromJson(const Json& json); // throws json::TypeError
    Json toJson() const; // "sticky" only when true
    WidgetCustomization copyWith(std::optional<WidgetSizeOption> size = std::nullopt,
        std::optional<int> order = std::nullopt, std::optional<bool> hidden = std::nullopt,
        std::optional<bool> sticky = std::nullopt) const;
    friend bool operator==(const WidgetCustomization&, const WidgetCustomization&) = default;
};

struct DashboardConfig {
    QString seedLayoutId;
    QList<WidgetCustomization> customizations;
    bool canEdit = false; // only the JSON literal true
    static DashboardConfig fromJson(const Json& json);
};

struct CatalogEntry {
    QString shapeId;
    std::optional<QString> moduleId;
    QString title;
    CatalogGroup group = CatalogGroup::general;
    std::optional<QString> areaKey;
    std::optional<QString> areaLabel;
    QStringList matches;
    bool hasDataNow = true;
    static CatalogEntry fromJson(const Json& json);
};

class DashboardConfigException : public std::runtime_error {
public:
    DashboardConfigException(QString message, std::optional<int> statusCode);
    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _status; }
    // "DashboardConfigException(<status or null>): <message>"
    QString text() const;

private:
    QString _message;
    std::optional<int> _status;
};

// The layout configuration's REST calls on the general API host; each
// succeeds only on status 200 and fails with DashboardConfigException.
class DashboardConfigService {
public:
    explicit DashboardConfigService(DioClient* client);
    QCoro::Task<DashboardConfig> getConfig() const;
    QCoro::Task<QList<CatalogEntry>> getWidgetCatalog() const;
    QCoro::Task<QList<WidgetCustomization>> patchConfig(QList<WidgetCustomization> customizations) const;
    QCoro::Task<> resetConfig() const;

private:
    DioClient* _client;
};

// The leader's dashboard configuration: loaded once, answered from memory,
// every change saved optimistically (rolled back when the latest save
// fails). It belongs to the account and team: reset() runs when the account
// scope ends, and a save or load started before that never applies after it.
class DashboardConfigViewModel : public QObject {
    Q_OBJECT
public:
    explicit DashboardConfigViewModel(DioClient* client, QObject* parent = nullptr);

    const QList<WidgetCustomization>& customizations() const { return _customizations; }
    bool canEdit() const { return _canEdit; }
    bool loaded() const { return _loaded; }
    bool isLoading() const { return _load.isLoading(); }
    // The newest failure of a load or a save, until something succeeds.
    const std::optional<QString>& error() const { return _error; }
    QList<WidgetCustomization> visibleCustomizations() const;
    bool isSticky(const QString& shapeId) const;
    std::optional<WidgetCustomization> findByShapeId(const QString& shapeId) const;

    // Concurrent calls share one load; a loaded configuration answers at
    // once unless forced.
    QCoro::Task<> load(bool force = false);
    // Forgets the configuration; a load or save in flight no longer applies.
    void reset();
    QCoro::Task<bool> resetToSeed();
    QCoro::Task<bool> hide(QString shapeId);
    QCoro::Task<bool> add(QString shapeId);
    QCoro::Task<bool> setSize(QString shapeId, WidgetSizeOption size);
    QCoro::Task<bool> setSticky(QString shapeId, bool sticky);
    QCoro::Task<bool> reorderVisible(QStringList shapeIds);

    DashboardConfigService& service() { return _service; }

Q_SIGNALS:
    void changed();

private:
    struct PendingLoad;
    QCoro::Task<> performLoad(LoadState::Ticket ticket, std::shared_ptr<PendingLoad> pending);
    QCoro::Task<bool> ensureLoaded();
    QCoro::Task<bool> commit(QList<WidgetCustomization> next);
    int indexOf(const QString& shapeId) const;

    DashboardConfigService _service;
    QList<WidgetCustomization> _customizations;
    bool _canEdit = false;
    bool _loaded = false;
    // The load's phase; its failure text is also the shown error().
    LoadOnly _load;
    std::optional<QString> _error;
    std::shared_ptr<PendingLoad> _pending;
    quint64 _commitGeneration = 0;
};
