#pragma once

#include "base/loadable.h"
#include "features/dashboard/dashboard_services.h"
#include "features/dashboard/widget_catalog.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class HandleReorderColumn;
class LoadFaces;
class QScrollArea;
class QVBoxLayout;

// Where the drawer's catalog and provider list come from; empty members use
// the configuration's client and the orchestrator of `DashboardServices`.
struct WidgetCatalogSources {
    std::function<QCoro::Task<QList<CatalogEntry>>()> catalog;
    std::function<QCoro::Task<QStringList>()> providerModules;
};

// "Edit widgets": the catalog of tiles by business area, where the leader
// switches tiles on and off, pins them and reorders the shown ones within an
// area. Every change goes through the dashboard configuration (so the page
// behind follows at once); `onChanged` runs after each change that went
// through, a refused one shows the configuration's error. Loads once.
class WidgetCatalogDrawer : public QWidget {
    Q_OBJECT
public:
    enum class Presentation { sideDrawer, bottomSheet };
    static QString loadFailedText();
    static QString emptyText();

    WidgetCatalogDrawer(DashboardServices services, Presentation presentation,
        std::function<void()> onChanged, WidgetCatalogSources sources = {}, QWidget* parent = nullptr);

    bool isLoading() const { return !_entries.isSettled(); }
    // What made the catalog fail (the drawer says loadFailedText()).
    std::optional<QString> error() const { return _entries.failure(); }
    const std::optional<QList<CatalogEntry>>& entries() const { return _entries.value(); }
    QList<CatalogBand> currentBands() const;

    // The actions of the rows (the rows' controls call these).
    void toggle(const QString& shapeId, bool on);
    void togglePin(const QString& shapeId);
    void reorderWithinBand(int band, int oldPosition, int newPosition);

    // The body's state for tests: "loading", "failed", "empty" or "bands".
    QString bodyState() const;

Q_SIGNALS:
    void closeRequested();

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doToggle(QString shapeId, bool on);
    QCoro::Task<> doTogglePin(QString shapeId, bool sticky);
    QCoro::Task<> doReorder(QStringList order);
    void afterChange(bool ok, const QString& fallback);
    void render();

    DashboardServices _services;
    Presentation _presentation;
    std::function<void()> _onChanged;
    WidgetCatalogSources _sources;
    // The catalog's registered entries.
    Loadable<QList<CatalogEntry>> _entries;
    QScrollArea* _scroll; // the bands, the faces' content
    LoadFaces* _faces;
};

// Shows the catalog drawer in the window of `context` (a side drawer from
// 840 px, else a bottom sheet); completes when it closes.
QCoro::Task<> showWidgetCatalogDrawer(
    const QWidget* context, std::function<void()> onChanged, DashboardServices services = {});
