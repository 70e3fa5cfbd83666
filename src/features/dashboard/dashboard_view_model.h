#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_orchestrator.h"
#include "features/dashboard/dashboard_services.h"
#include "features/dashboard/widget_tile_rules.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

struct DashboardState {
    QList<HomeWidget> widgets; // in render order
    // The fetch of the tiles, failed with unavailableText() or failedText().
    LoadOnly load;
    // A fetch or an update ended once (a refresh keeps it).
    bool loaded = false;
    // The orchestrator still streams tiles in after the fetch.
    bool streaming = false;
    QSet<QString> refreshing; // tiles with a refresh of their own under way
    // A failed fetch of the tiles' data told in the assistant's voice (shown
    // instead of the tiles), and whether its report to support is under way.
    std::optional<QString> failureCopy;
    bool reportingFailure = false;
    QSet<QString> decidedActions; // pending actions decided here, hidden until the next update
    bool canDecideActions = false; // the acting member's rights, read on each update
    bool canSendActions = false;
    struct Reopen {
        bool reopening = false;
        bool reopened = false;
        std::optional<QString> error;
        friend bool operator==(const Reopen&, const Reopen&) = default;
    };
    QHash<QString, Reopen> reopens; // by the passed-on pending action's id
    // Trackers answered in a tile's tracking-health section, by tile id:
    // they stay hidden while the page lives, also when an update still lists them.
    QHash<QString, QSet<QString>> answeredTrackers;

    // Whether tiles are on their way: before the first fetch ended, while
    // one runs, or while the orchestrator streams.
    bool loading() const { return !load.isSettled() || streaming; }
    std::optional<QString> error() const { return load.failure(); }
};

// The desktop dashboard's state: the orchestrator's tiles in render order,
// re-read on each of its updates, the failure texts, and every tile action
// (drill-down, links, refresh, dismiss, pin, resize).
class DashboardViewModel : public StateViewModel<DashboardState> {
    Q_OBJECT
public:
    static QString unavailableText();
    // Also the failure text when the server answered and the report of it
    // is still waiting to go out.
    static QString failedText();
    static QString reportingCopy();
    static QString deliveredCopy();
    static QString queuedCopy();

    explicit DashboardViewModel(DashboardServices services = {}, QObject* parent = nullptr);
    ~DashboardViewModel() override;

    void load();
    void refresh();
    // Starts the engine's shared freshness watch for this page once a load
    // found the engine (a load that found none logs it under `logTag`).
    void startFreshnessWatch(const QString& logTag);
    WidgetOrchestrator* watchedOrchestrator() const { return _watched; }
    // Stops following the orchestrator's tile updates and ends this page's
    // freshness watch (a page's release).
    void stopListening();
    // The narrow home reports a failed first load too (the desktop shows it
    // without a report).
    void setReportsLoadFailures(bool reports) { _reportsLoadFailures = reports; }
    void refreshTile(const QString& widgetId);
    void dismiss(const QString& widgetId, bool persistent);
    void toggleSticky(const QString& widgetId);
    void setSize(const QString& widgetId, WidgetTileSize size);
    // The tile dragged onto another's place: the new order is shown at once
    // and saved; a refused save says so and shows the server's order again.
    void moveTile(const QString& draggedId, const QString& targetId);
    // Back to the account's default layout; then the tiles are fetched anew
    // (a refusal is said in a message and changes nothing).
    void resetLayout();
    // A tile tap: its declared destination when the route table has it,
    // else its layout page; false when it leads nowhere.
    bool openTile(const QString& widgetId);
    // Where a tap on the tile (or on its footer) leads; none: nowhere.
    std::optional<QString> tileRoute(const HomeWidget& tile) const;
    bool openRow(const QString& widgetId, int row);
    bool openRoute(const QString& text);
    // A web address opened outside (a stream poster's embed link): only
    // https; an in-app location or another scheme goes nowhere.
    bool openWebLink(const QString& url);

    // A queue row's send (approve) or not-now (hold); only with the right,
    // the row hidden at once and shown again when the decision fails.
    bool decideAction(const QString& widgetId, const QString& pendingActionId, bool send);
    // The ids a bulk operator of the tile takes now (empty without the right).
    QStringList bulkPick(const QString& widgetId, int operatorIndex) const;
    void sendBulk(const QString& widgetId, const QStringList& pendingActionIds);
    // Brings back the action the leader passed on in the tile's queue (only
    // with the right; once at a time, and not again once it went through).
    bool bringBack(const QString& widgetId);

    // A tracker of the tile was answered: its row leaves at once and the
    // tile is refreshed.
    void trackerAnswered(const QString& widgetId, const QString& trackerId);

    // The tiles shown (content, or pinned once the configuration is loaded).
    QList<HomeWidget> visibleWidgets() const;
    std::optional<QString> shapeIdFor(const HomeWidget& widget) const;
    WidgetTileInputs tileInputs(const HomeWidget& widget) const;
    std::optional<HomeWidget> widget(const QString& widgetId) const;

Q_SIGNALS:
    void message(const QString& text);

private:
    QCoro::Task<> doLoad(LoadState::Ticket ticket, bool fullRefresh);
    QCoro::Task<> doRefreshTile(QString widgetId);
    QCoro::Task<> doDismiss(QString widgetId, bool persistent);
    QCoro::Task<> doToggleSticky(QString shapeId, bool sticky);
    QCoro::Task<> doSetSize(QString shapeId, WidgetTileSize size);
    QCoro::Task<> doReorder(QStringList shapeIds);
    QCoro::Task<> doResetLayout();
    QCoro::Task<> refreshFromOrchestrator();
    QCoro::Task<> syncFetchFailure(QPointer<WidgetOrchestrator> orchestrator);
    // `answered`: the server answered (refused or sent what cannot be read),
    // so a report still waiting to go out does not mean the leader is offline.
    QCoro::Task<> handleFetchFailure(QString error, bool answered, bool fromOrchestrator);
    QCoro::Task<> promoteQueuedCopy();
    QCoro::Task<> doDecide(QString widgetId, QString pendingActionId, bool send);
    QCoro::Task<> doSendBulk(QString widgetId, QStringList ids);
    QCoro::Task<> doBringBack(QString pendingActionId);
    void applyWidgets(QList<HomeWidget> widgets);
    QString configError(const QString& fallback) const;

    DashboardServices _services;
    QPointer<WidgetOrchestrator> _orchestrator;
    QPointer<WidgetOrchestrator> _watched; // the freshness watch this page started
    std::optional<QString> _watchTag; // the page wants the watch; its log tag
    int _listenerId = 0;
    bool _reportsLoadFailures = false;
};
