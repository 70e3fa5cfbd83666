#pragma once

#include "base/json.h"
#include "data/dashboard/home_widget.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

class DioClient;
class DashboardConfigViewModel;

// One business area of the dashboard.
struct AreaDescriptor {
    QString key;
    QString label;
    int order = 0;
    // None unless "key" and "label" are non-empty texts and "order" a number.
    static std::optional<AreaDescriptor> tryFromJson(const Json& json);
    friend bool operator==(const AreaDescriptor&, const AreaDescriptor&) = default;
};

class DashboardAreasException : public std::runtime_error {
public:
    DashboardAreasException(QString message, std::optional<int> statusCode);
    const QString& message() const { return _message; }
    std::optional<int> statusCode() const { return _status; }
    QString text() const;

private:
    QString _message;
    std::optional<int> _status;
};

class DashboardAreasService {
public:
    explicit DashboardAreasService(DioClient* client);
    // GET "/dashboard/areas"; throws DashboardAreasException.
    QCoro::Task<QList<AreaDescriptor>> getAreas() const;

private:
    DioClient* _client;
};

// The process-wide list of areas: the built-in list until the server's
// arrives (and always as the fallback for labels).
class DashboardAreaRegistry {
public:
    static QList<AreaDescriptor> builtIn();
    // Loads the server's list once; never throws; a failure is retried by
    // the next call.
    static QCoro::Task<> ensureLoaded(DioClient* client);
    static bool isLoaded();
    static std::optional<QString> labelFor(const QString& key);
    static QStringList order();
    static void resetForTesting();
};

// A band of tile positions of one area (none: the tiles without an area).
struct WidgetAreaSection {
    std::optional<QString> areaKey;
    QList<int> indices;
};

// The tile ordering every dashboard surface uses.
namespace tile_ordering {

// Where the shape id of a module's tile is looked up when its metadata names
// none: the application installs the orchestrator's (which throws while no
// orchestrator is registered); none installed: no shape id.
using ModuleShapeLookup = std::function<std::optional<QString>(const QString& module)>;
void setModuleShapeLookup(ModuleShapeLookup lookup);

// The metadata's non-empty "shapeId", else the installed lookup's shape id
// for the tile's module.
std::optional<QString> shapeIdForHomeWidget(const HomeWidget& widget);
std::optional<QString> areaForHomeWidget(const HomeWidget& widget);
QString widgetAreaLabel(const QString& areaKey);
QList<HomeWidget> pinAnalyticsFirst(const QList<HomeWidget>& widgets);
bool shouldRenderHomeWidget(const HomeWidget& widget, const DashboardConfigViewModel& config);
QList<HomeWidget> orderHomeWidgetsForRender(
    const QList<HomeWidget>& widgets, const DashboardConfigViewModel& config);

template<typename T>
QList<std::pair<std::optional<QString>, QList<T>>> groupItemsByArea(
    const QList<T>& items, const std::function<std::optional<QString>(const T&)>& areaOf)
{
    QList<T> none;
    QStringList keys;
    QHash<QString, QList<T>> byKey;
    for (const T& item : items) {
        const std::optional<QString> key = areaOf(item);
        if (!key || key->isEmpty()) {
            none << item;
            continue;
        }
        if (!byKey.contains(*key))
            keys << *key;
        byKey[*key] << item;
    }
    QStringList bands;
    for (const QString& key : DashboardAreaRegistry::order()) {
        if (byKey.contains(key))
            bands << key;
    }
    QStringList rest;
    for (const QString& key : keys) {
        if (!bands.contains(key))
            rest << key;
    }
    std::sort(rest.begin(), rest.end());
    bands << rest;
    QList<std::pair<std::optional<QString>, QList<T>>> out;
    if (!none.isEmpty())
        out.append({ std::nullopt, none });
    for (const QString& key : bands)
        out.append({ key, byKey.value(key) });
    return out;
}

template<typename T>
QList<std::pair<std::optional<QString>, QList<T>>> groupByWidgetArea(
    const QList<T>& items, const std::function<const HomeWidget&(const T&)>& widgetOf)
{
    return groupItemsByArea<T>(items, [&](const T& item) { return areaForHomeWidget(widgetOf(item)); });
}

QList<WidgetAreaSection> groupWidgetIndicesByArea(
    const QList<int>& indices, const QList<HomeWidget>& widgets);
QStringList spliceBandOrder(
    const QStringList& fullOrder, const QSet<QString>& bandMembers, const QStringList& newBandOrder);

} // namespace tile_ordering
