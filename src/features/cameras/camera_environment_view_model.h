#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/cameras/camera_feed.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The poll's clock: one periodic tick at a time. The page's is a QTimer; a
// test's fires by hand.
class PollClock {
public:
    virtual ~PollClock() = default;
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

// How the stage and inspector share the page: side by side, or the stage
// across the whole width with the inspector under it.
enum class CameraViewMode { standard, wide };

struct CameraEnvironmentState {
    QList<CameraFeed> feeds;
    std::optional<QString> selectedId;
    LoadOnly load; // the feeds; a reload runs behind the feeds shown
    // The selected feed's camera, as its poll last read it: none loaded
    // while connecting, a loaded none when the camera could not be reached.
    // A new selection starts it afresh.
    Loadable<std::optional<CameraLiveMetrics>> live;
    CameraViewMode viewMode = CameraViewMode::standard;
};

// One entry of the environment's rail.
struct CameraRailItem {
    QString id;
    QString label;
    QString sublabel;
    CameraTone tone = CameraTone::neutral;
    std::optional<QString> badge;
};

// The camera environment without widgets: the workspace's demo feeds, the
// selection (from the route, the rail), the live poll of the selected
// feed's camera (2 s for eight ticks or until it runs, then 5 s), and what
// the page shows of it. A reply for another camera or an older selection is
// dropped.
class CameraEnvironmentViewModel : public StateViewModel<CameraEnvironmentState> {
    Q_OBJECT
public:
    static constexpr int fastIntervalMs = 2000;
    static constexpr int slowIntervalMs = 5000;
    static constexpr int fastTicks = 8;

    struct Hooks {
        std::function<std::optional<QString>()> personaLayoutId; // unset: the acting team's
        std::function<QCoro::Task<std::optional<CameraLiveMetrics>>(QString cameraId)>
            fetch; // unset: the media host
        std::unique_ptr<PollClock> clock; // unset: a QTimer
        std::function<QDateTime()> now;
    };

    CameraEnvironmentViewModel(std::optional<QString> cameraId, Hooks hooks, QObject* parent = nullptr);
    ~CameraEnvironmentViewModel() override;

    // The acting workspace may have changed: reloads only when its persona
    // layout did (or on the first call).
    void reloadIfWorkspaceChanged();
    // The rail's choice.
    void select(const QString& feedId);
    // The view toggle (and the stage's own wide-view control): standard and
    // wide in turn. Selection, reloads and polling leave it as it is.
    void toggleViewMode();
    // The toggle's label: what a press switches to.
    QString viewModeToggleLabel() const;
    // The route named another feed while the page is open.
    void setRouteCameraId(const std::optional<QString>& cameraId);

    const CameraFeed* selected() const;
    // The poll's last reading, when it reached the camera.
    const CameraLiveMetrics* live() const
    {
        const std::optional<std::optional<CameraLiveMetrics>>& read = _state.live.value();
        return read && *read ? &**read : nullptr;
    }
    // The poll's last read could not reach the camera.
    bool liveFailed() const { return _state.live.isLoaded() && !live(); }
    bool running() const { return live() && live()->isRunning(); }
    int pollInterval() const { return _interval; }
    QString polledCamera() const { return _polledCamera; }

    // What the page shows.
    QString subtitle() const;
    QString chipText() const;
    CameraTone chipTone() const;
    QString stageCaption() const;
    QString ago(const QDateTime& time) const;
    QList<CameraMetric> metrics() const;
    QList<CameraZone> zones() const;
    QList<CameraRailItem> railItems() const;

    QCoro::Task<> load(std::optional<QString> layoutId);

private:
    void startPolling(const QString& cameraId);
    void onTick();
    void stopPolling();
    QCoro::Task<> fetchLive(QString cameraId, LoadState::Ticket poll);

    std::optional<QString> _routeCameraId;
    Hooks _hooks;
    bool _loadedOnce = false;
    std::optional<QString> _lastLayoutId;
    int _fastPollsLeft = 0;
    int _interval = 0;
    // The live load of the selection being polled: its reads check it, so a
    // reply for an earlier selection is dropped.
    LoadState::Ticket _poll = 0;
    QString _polledCamera;
};
