#pragma once

#include "features/dashboard/briefing.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/widget_tile.h"
#include "features/dashboard/widget_tile_rules.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class RovingFocusGroup;
struct TileStyle;

// What the briefing needs from the page; empty members use the shared
// services (the period report and the subject's latest report over the
// shared client).
struct BriefingServices {
    std::function<void(const QString& route)> openRoute;
    std::function<WidgetTileInputs(const HomeWidget&)> tileInputs; // the full tile the page draws
    std::function<bool(const HomeWidget&)> eligible; // the page's render rule
    std::function<QCoro::Task<PeriodActivityReport>(HomeWidget, BriefingTimeWindow)> fetchReport;
    std::function<QCoro::Task<std::optional<QString>>(QString subjectId)> latestReportId;
    // A click or key on a place of the expanded row's tile (its menu, a row,
    // the footer, a decision...), handled as the grid handles it. Without
    // it the tile is only shown.
    std::function<void(const HomeWidget&, const WidgetTileHit&, const QPoint& globalPos)> activateTilePlace;
};

// The dashboard read as a short narrative: the hero card ("Right now"), one
// band per area with a one-line row per tile (a row expands in place into
// today's tile or a closed period's report), and the goals band. Its lengths
// and faces are the TileStyle of the zoom in force; a zoom change builds it
// again at the new one. From the keyboard the rows (modules', then goals')
// are one Tab stop walked with Up and Down, the expanded row's windows
// another walked with Left and Right, its tile a third walked with Up and
// Down as in the grid; a rebuild keeps the focus on the widget standing for
// the same row, window or place of the tile.
class DashboardBriefingView : public QScrollArea {
    Q_OBJECT
public:
    explicit DashboardBriefingView(BriefingServices services, QWidget* parent = nullptr);

    void setTiles(QList<HomeWidget> tiles);
    const QList<HomeWidget>& tiles() const { return _tiles; }

    std::optional<int> hero() const { return _hero; }
    const QList<briefing::RailBand>& bands() const { return _bands; }
    const std::optional<QString>& expandedId() const { return _expandedId; }
    BriefingTimeWindow activeWindow() const { return _active; }
    std::optional<ReportLoad> loadFor(BriefingTimeWindow window) const;

    // A row tap: expands it, or collapses it when it is the expanded one.
    void toggleRow(const QString& tileId);
    // The expanded row's tab; a closed period loads once per expansion.
    void chooseWindow(BriefingTimeWindow window);
    void retry();
    // A goal row tap: the subject's latest report when there is one, else
    // the row's own route.
    void openGoal(int item);
    void openHeroAction(int action);

protected:
    bool event(QEvent* event) override;

private:
    void rebuild();
    // Puts the content just built back at the view's place in the window's
    // Tab chain (a widget put into a window joins the end of its chain).
    void placeInTabChain(QWidget* content);
    QWidget* buildHero(const HomeWidget& tile);
    QWidget* buildRow(const briefing::RailEntry& row);
    QWidget* buildExpanded(const HomeWidget& tile);
    QWidget* buildGoals(const HomeWidget& tile);
    QCoro::Task<> ensureLoaded(BriefingTimeWindow window);
    void resetLoads();
    QCoro::Task<> doOpenGoal(QString subjectId, QString route);
    void open(const QString& route) const;

    BriefingServices _services;
    QList<HomeWidget> _tiles;
    std::optional<int> _hero;
    QList<briefing::RailBand> _bands;
    QHash<QString, QColor> _colours;
    std::optional<QString> _expandedId;
    BriefingTimeWindow _active = BriefingTimeWindow::today;
    // By window; every expand or collapse resets them, so that no answer
    // of an earlier expansion lands.
    std::map<BriefingTimeWindow, ReportLoad> _loads;
    QWidget* _content = nullptr;
    RovingFocusGroup* _rows; // the module rows, then the goal rows
    RovingFocusGroup* _windows; // the expanded row's window chips
    std::shared_ptr<const TileStyle> _style; // the zoom's style the content was built at
};
