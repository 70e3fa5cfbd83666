#include "features/cameras/camera_environment_view_model.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "data/cameras/camera_metrics_service.h"
#include "data/cameras/demo_camera_source.h"
#include "data/core/format_utils.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

class TimerClock : public PollClock {
public:
    void start(int intervalMs, std::function<void()> tick) override
    {
        stop();
        _timer = std::make_unique<QTimer>();
        QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), std::move(tick));
        _timer->start(intervalMs);
    }
    void stop() override
    {
        if (_timer) {
            _timer->stop();
            _timer.release()->deleteLater();
        }
    }
    ~TimerClock() override { stop(); }

private:
    std::unique_ptr<QTimer> _timer;
};

} // namespace

CameraEnvironmentViewModel::CameraEnvironmentViewModel(
    std::optional<QString> cameraId, Hooks hooks, QObject* parent)
    : StateViewModel(parent)
    , _routeCameraId(std::move(cameraId))
    , _hooks(std::move(hooks))
{
    if (!_hooks.clock)
        _hooks.clock = std::make_unique<TimerClock>();
}

CameraEnvironmentViewModel::~CameraEnvironmentViewModel()
{
    _hooks.clock->stop();
}

void CameraEnvironmentViewModel::reloadIfWorkspaceChanged()
{
    const std::optional<QString> layout = _hooks.personaLayoutId
        ? _hooks.personaLayoutId()
        : TeamContextViewModel::instance().activePersonaLayoutId();
    if (_loadedOnce && layout == _lastLayoutId)
        return;
    _loadedOnce = true;
    _lastLayoutId = layout;
    runDetached(load(layout));
}

QCoro::Task<> CameraEnvironmentViewModel::load(std::optional<QString> layoutId)
{
    QPointer<CameraEnvironmentViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin(LoadRun::quiet);
    const DemoCameraSource source(layoutId);
    const QList<CameraFeed> feeds = co_await source.feeds();
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    std::optional<QString> selection;
    if (!feeds.isEmpty()) {
        selection = feeds.first().id;
        for (const CameraFeed& feed : feeds) {
            if (_routeCameraId && feed.id == *_routeCameraId)
                selection = feed.id;
        }
    }
    CameraEnvironmentState next = _state;
    next.feeds = feeds;
    next.selectedId = selection;
    next.load.set({});
    _state = next;
    if (!selection) {
        stopPolling();
        Q_EMIT changed();
        co_return;
    }
    // The poll starts afresh before the page shows the new feeds.
    _state.live.reset();
    Q_EMIT changed();
    startPolling(selected()->cameraId);
}

const CameraFeed* CameraEnvironmentViewModel::selected() const
{
    if (!_state.selectedId || _state.feeds.isEmpty())
        return nullptr;
    for (const CameraFeed& feed : _state.feeds) {
        if (feed.id == *_state.selectedId)
            return &feed;
    }
    return &_state.feeds.first();
}

void CameraEnvironmentViewModel::select(const QString& feedId)
{
    if (_state.selectedId == feedId || _state.feeds.isEmpty())
        return;
    _state.selectedId = feedId;
    _state.live.reset();
    Q_EMIT changed();
    startPolling(selected()->cameraId);
}

void CameraEnvironmentViewModel::toggleViewMode()
{
    update(&CameraEnvironmentState::viewMode,
        _state.viewMode == CameraViewMode::standard ? CameraViewMode::wide : CameraViewMode::standard);
}

QString CameraEnvironmentViewModel::viewModeToggleLabel() const
{
    return _state.viewMode == CameraViewMode::standard ? QStringLiteral("Wide view")
                                                       : QStringLiteral("Standard view");
}

void CameraEnvironmentViewModel::setRouteCameraId(const std::optional<QString>& cameraId)
{
    if (!cameraId || cameraId == _routeCameraId)
        return;
    _routeCameraId = cameraId;
    // The old camera's poll would go on showing it: select afresh instead.
    if (!_state.feeds.isEmpty())
        select(*cameraId);
}

void CameraEnvironmentViewModel::stopPolling()
{
    _hooks.clock->stop();
    _state.live.reset();
    _poll = 0;
    _polledCamera.clear();
    _interval = 0;
}

void CameraEnvironmentViewModel::startPolling(const QString& cameraId)
{
    _hooks.clock->stop();
    _poll = _state.live.begin(LoadRun::quiet);
    _polledCamera = cameraId;
    _fastPollsLeft = fastTicks;
    runDetached(fetchLive(cameraId, _poll));
    _interval = fastIntervalMs;
    QPointer<CameraEnvironmentViewModel> self(this);
    _hooks.clock->start(fastIntervalMs, [self] {
        if (self)
            self->onTick();
    });
}

void CameraEnvironmentViewModel::onTick()
{
    const QString camera = _polledCamera;
    runDetached(fetchLive(camera, _poll));
    if (_interval != fastIntervalMs)
        return;
    if (!running() && --_fastPollsLeft > 0)
        return;
    _interval = slowIntervalMs;
    QPointer<CameraEnvironmentViewModel> self(this);
    _hooks.clock->start(slowIntervalMs, [self] {
        if (!self)
            return;
        runDetached(self->fetchLive(self->_polledCamera, self->_poll));
    });
}

QCoro::Task<> CameraEnvironmentViewModel::fetchLive(QString cameraId, LoadState::Ticket poll)
{
    QPointer<CameraEnvironmentViewModel> self(this);
    std::optional<CameraLiveMetrics> live;
    if (_hooks.fetch) {
        const auto fetch = _hooks.fetch;
        live = co_await fetch(cameraId);
    } else {
        const CameraMetricsService service;
        live = co_await service.fetch(cameraId);
    }
    // A reply for another camera or an earlier selection is dropped.
    if (!self || !_state.live.isCurrent(poll) || cameraId != _polledCamera)
        co_return;
    _state.live.set(live);
    Q_EMIT changed();
}

QString CameraEnvironmentViewModel::subtitle() const
{
    QStringList sites;
    for (const CameraFeed& feed : _state.feeds) {
        if (!sites.contains(feed.site))
            sites << feed.site;
    }
    if (sites.size() == 1)
        return sites.first();
    return QString::number(_state.feeds.size()) + QStringLiteral(" cameras across ")
        + QString::number(sites.size()) + QStringLiteral(" areas");
}

QString CameraEnvironmentViewModel::chipText() const
{
    if (running())
        return QStringLiteral("Live");
    if (liveFailed())
        return QStringLiteral("Camera offline");
    if (!live())
        return QStringLiteral("Connecting");
    return QStringLiteral("Camera idle");
}

CameraTone CameraEnvironmentViewModel::chipTone() const
{
    if (running())
        return CameraTone::success;
    if (liveFailed())
        return CameraTone::critical;
    return CameraTone::neutral;
}

QString CameraEnvironmentViewModel::ago(const QDateTime& time) const
{
    const QDateTime now = _hooks.now ? _hooks.now() : QDateTime::currentDateTimeUtc();
    return formatRelativeTime(time, now, RelativeTimeStyle::elapsed);
}

QString CameraEnvironmentViewModel::stageCaption() const
{
    const CameraFeed* feed = selected();
    if (!feed)
        return {};
    QString caption = feed->site + QStringLiteral(" · ") + feed->name;
    if (running()) {
        if (live()->lastUpdated)
            return caption + QStringLiteral(" · live · ") + ago(*live()->lastUpdated);
        return caption + QStringLiteral(" · live");
    }
    if (liveFailed())
        return caption + QStringLiteral(" · can't reach the camera");
    if (!live())
        return caption + QStringLiteral(" · connecting…");
    return caption + QStringLiteral(" · camera idle — no feed running");
}

QList<CameraMetric> CameraEnvironmentViewModel::metrics() const
{
    const CameraFeed* feed = selected();
    if (!feed)
        return {};
    if (!running())
        return feed->metrics;
    QList<CameraMetric> shown;
    for (const CameraMetric& metric : feed->metrics) {
        if (!metric.liveKey) {
            shown << metric;
            continue;
        }
        int value = 0;
        switch (*metric.liveKey) {
        case CameraLiveKey::people:
            value = live()->totalHumans;
            break;
        case CameraLiveKey::birds:
            value = live()->totalChickens;
            break;
        case CameraLiveKey::activity:
            value = live()->avgHumanActivityScore;
            break;
        case CameraLiveKey::alerts:
            value = live()->alertCount;
            break;
        }
        shown << metric.withValue(QString::number(value));
    }
    return shown;
}

QList<CameraZone> CameraEnvironmentViewModel::zones() const
{
    const CameraFeed* feed = selected();
    if (!feed)
        return {};
    if (!running() || live()->zoneOccupancy.isEmpty())
        return feed->zones;
    QList<CameraZone> shown;
    for (const CameraZone& zone : feed->zones)
        shown << CameraZone { zone.name, live()->occupancyOf(zone.name).value_or(0) };
    return shown;
}

QList<CameraRailItem> CameraEnvironmentViewModel::railItems() const
{
    QList<CameraRailItem> items;
    for (const CameraFeed& feed : _state.feeds) {
        items << CameraRailItem { feed.id, feed.name, feed.site, feed.tone,
            feed.hasAlerts() ? std::optional<QString>(QString::number(feed.alerts.size())) : std::nullopt };
    }
    return items;
}
