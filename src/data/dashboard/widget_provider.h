#pragma once

#include "base/json.h"
#include "data/dashboard/home_widget.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// Turns one dashboard module's data into at most one tile. Providers hold no
// state and make no request: the orchestrator hands them its data for their
// module (none when the module never arrived or was reset). A value of the
// wrong JSON kind throws json::TypeError, which fails the provider for that
// collection only.
class WidgetProvider {
public:
    virtual ~WidgetProvider() = default;

    virtual QString moduleId() const = 0;
    // Higher comes first.
    virtual int priority() const = 0;
    virtual bool hasWidgets(const Json* moduleData) const = 0;
    virtual QList<HomeWidget> getWidgets(const Json* moduleData) const = 0;
    // Only log: the page opens the tile's drill route itself.
    virtual void onWidgetTapped(const QString& widgetId) const = 0;
    // After the orchestrator stored the dismissal.
    virtual void onWidgetDismissed(const QString& widgetId) const = 0;
};

// One row of the provider table: the module it renders and how.
struct DashboardProviderRow {
    using Has = bool (*)(const DashboardProviderRow& row, const Json& data);
    using Build = std::optional<HomeWidget> (*)(const DashboardProviderRow& row, const Json& data);

    const char* moduleId;
    int priority;
    const char* logTag; // null for the generic list rows, which log nothing
    const char* title; // the generic rows' heading
    uint icon; // the generic rows' glyph
    const char* noun; // the generic rows' plural noun
    Has has;
    Build build;
};

// The 36 rows in registration order.
const std::vector<DashboardProviderRow>& dashboardProviderTable();

// A provider for one row of the table.
class TableWidgetProvider : public WidgetProvider {
public:
    explicit TableWidgetProvider(const DashboardProviderRow& row)
        : _row(row)
    { }
    QString moduleId() const override { return QString::fromLatin1(_row.moduleId); }
    int priority() const override { return _row.priority; }
    bool hasWidgets(const Json* moduleData) const override;
    QList<HomeWidget> getWidgets(const Json* moduleData) const override;
    void onWidgetTapped(const QString& widgetId) const override;
    void onWidgetDismissed(const QString& widgetId) const override;

private:
    const DashboardProviderRow& _row;
};

// One provider per table row, in table order.
std::vector<std::unique_ptr<WidgetProvider>> makeDashboardProviders();
