#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/dashboard/dashboard_service.h"
#include "data/dashboard/dashboard_sse_client.h"
#include "data/dashboard/home_widget.h"
#include "data/dashboard/layout_snapshot.h"
#include "features/dashboard/dashboard_links.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// What the layout page asks of the outside world; an empty member uses the
// application's (the shared client's dashboard calls, the area freshness
// bus). Tests replace single members.
struct LayoutDetailServices {
    std::function<QCoro::Task<LayoutSnapshot>(QString layoutId, std::optional<QString> subjectId)> getLayout;
    std::function<QCoro::Task<std::optional<FreshnessStamps>>()> getFreshness;
    // Streams the modules' updates to `sink` until the stream ends or the
    // sink answers false; throws the stream's error.
    std::function<QCoro::Task<>(
        std::optional<QString> subjectId, QStringList modules, DashboardSseClient::UpdateSink sink)>
        streamModules;
    std::function<void(const QString& area)> markAreaSeen;
    std::function<bool(const QString& location)> openLink; // a tile's drill route (default: the router)
    dashboard_links::RouteMatcher routeMatcher; // default: the route table
    // The acting member's rights by wire key (default: PermissionUtils).
    std::function<bool(const QString& key)> hasPermission;
    int beaconIntervalMs = 75'000;
};

struct LayoutDetailState {
    // The layout of the newest load that gave one; a failed load keeps it.
    Loadable<LayoutSnapshot> load;
    bool live = false; // a stream and the beacon watch run for the shown layout

    const std::optional<LayoutSnapshot>& layout() const { return load.value(); }
    // Whether the layout is not read yet (before the first load too).
    bool loading() const { return !load.isSettled(); }
    // The newest load's failure ("I couldn't load this right now.").
    std::optional<QString> error() const { return load.failure(); }
};

// The drill-down page's state: loads the layout, then keeps it current while
// it is shown: module updates patch their section in place (a repeated hash
// is dropped), and every 75 s (and on return to the foreground) the beacon's
// stamps for the layout's modules are compared and the layout reloaded
// silently when one grew. Every result is checked against the ticket of the
// load it belongs to, so nothing of an older load or a closed page applies.
class LayoutDetailViewModel : public StateViewModel<LayoutDetailState> {
    Q_OBJECT
public:
    static QString errorText(); // "I couldn't load this right now."

    LayoutDetailViewModel(QString layoutId, std::optional<QString> subjectId,
        std::optional<QString> routeTitle, LayoutDetailServices services = {}, QObject* parent = nullptr);
    ~LayoutDetailViewModel() override;

    const QString& layoutId() const { return _layoutId; }
    const std::optional<QString>& subjectId() const { return _subjectId; }
    // What the page tells the assistant: source "layout.<id>", one module
    // per section (its module, title, preview row count and data) and the
    // subject as the target; none before a layout is shown.
    std::optional<ScreenSnapshot> screenSnapshot() const;
    // The subject's name, else the route's title, else "Details".
    QString title() const;

    void load();
    // A new target for the same page: a fresh load, ending the live period.
    void setTarget(QString layoutId, std::optional<QString> subjectId);
    // Runs a beacon check at once while live (the window came back).
    void resumed();
    // One beacon check now (tests); the timer runs the same.
    QCoro::Task<> checkBeacon();

    // A section as a tile (not dismissible, metadata read from its data).
    static HomeWidget toHomeWidget(const LayoutSection& section);
    // Whether the sections form two columns at `width`: at least one large
    // and one other section, and 880 px or more.
    static bool usesTwoColumns(const LayoutSnapshot& layout, int width);

private:
    QCoro::Task<> doLoad(LoadState::Ticket ticket);
    void startLive(LoadState::Ticket ticket);
    void stopLive();
    QCoro::Task<> runStream(LoadState::Ticket ticket, std::shared_ptr<bool> cancelled);
    void applyUpdate(LoadState::Ticket ticket, const DashboardModuleUpdate& update);
    QCoro::Task<> doCheckBeacon(LoadState::Ticket ticket);
    // The freshness read, then the silent reload when a watched stamp grew.
    QCoro::Task<> checkFreshness(LoadState::Ticket ticket);
    QCoro::Task<> reloadSilently(LoadState::Ticket ticket);
    void setLayout(LayoutSnapshot layout);

    QString _layoutId;
    std::optional<QString> _subjectId;
    std::optional<QString> _routeTitle;
    LayoutDetailServices _services;
    DashboardService _dashboard;
    DashboardSseClient _sse;
    // The load the live period belongs to.
    LoadState::Ticket _liveTicket = 0;
    QTimer* _beaconTimer;
    std::shared_ptr<bool> _streamCancelled;
    QHash<QString, QString> _appliedHashes;
    std::optional<QHash<QString, qint64>> _lastStamps;
    // The beacon's freshness check with the silent reload it starts; one at a time.
    LoadOnly _freshness;
};
