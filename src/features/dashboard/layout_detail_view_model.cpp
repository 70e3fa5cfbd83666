#include "features/dashboard/layout_detail_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "buses/area_freshness_bus.h"
#include "data/dashboard/widget_preview.h"
#include "net/dio_client.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/fixed_colours.h"

#include <QPointer>
#include <QTimer>

QString LayoutDetailViewModel::errorText()
{
    return QStringLiteral("I couldn't load this right now.");
}

LayoutDetailViewModel::LayoutDetailViewModel(QString layoutId, std::optional<QString> subjectId,
    std::optional<QString> routeTitle, LayoutDetailServices services, QObject* parent)
    : StateViewModel(parent)
    , _layoutId(std::move(layoutId))
    , _subjectId(std::move(subjectId))
    , _routeTitle(std::move(routeTitle))
    , _services(std::move(services))
    , _dashboard(&DioClient::instance())
    , _sse(&DioClient::instance())
    , _beaconTimer(new QTimer(this))
{
    if (_subjectId && _subjectId->isEmpty())
        _subjectId.reset();
    _beaconTimer->setInterval(_services.beaconIntervalMs);
    connect(_beaconTimer, &QTimer::timeout, this, [this] { runDetached(checkBeacon()); });
}

LayoutDetailViewModel::~LayoutDetailViewModel()
{
    stopLive();
}

QString LayoutDetailViewModel::title() const
{
    if (_state.layout() && _state.layout()->subjectName && !_state.layout()->subjectName->isEmpty())
        return *_state.layout()->subjectName;
    if (_routeTitle && !_routeTitle->isEmpty())
        return *_routeTitle;
    return QStringLiteral("Details");
}

void LayoutDetailViewModel::load()
{
    const LoadState::Ticket ticket = _state.load.begin();
    stopLive();
    Q_EMIT changed();
    runDetached(doLoad(ticket));
}

std::optional<ScreenSnapshot> LayoutDetailViewModel::screenSnapshot() const
{
    if (!_state.layout())
        return std::nullopt;
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("layout.") + _layoutId;
    snapshot.capturedAt = ScreenSnapshot::nowText();
    for (const LayoutSection& section : _state.layout()->sections) {
        ScreenSnapshotModule module;
        module.moduleId = section.module;
        module.title = section.title;
        const Json* items = section.data.is_object() ? json::find(section.data, "previewItems") : nullptr;
        module.itemCount = items && items->is_array() ? qint64(items->size()) : 0;
        module.envelope = section.data;
        snapshot.modules << module;
    }
    snapshot.targetEntityId = _subjectId;
    return snapshot;
}

void LayoutDetailViewModel::setTarget(QString layoutId, std::optional<QString> subjectId)
{
    if (subjectId && subjectId->isEmpty())
        subjectId.reset();
    if (layoutId == _layoutId && subjectId == _subjectId)
        return;
    _layoutId = std::move(layoutId);
    _subjectId = std::move(subjectId);
    load();
}

QCoro::Task<> LayoutDetailViewModel::doLoad(LoadState::Ticket ticket)
{
    QPointer<LayoutDetailViewModel> self(this);
    std::optional<LayoutSnapshot> layout;
    try {
        if (_services.getLayout)
            layout = co_await _services.getLayout(_layoutId, _subjectId);
        else
            layout = co_await _dashboard.getLayout(_layoutId, _subjectId);
    } catch (const std::exception& e) {
        if (self && _state.load.isCurrent(ticket))
            debugPrint(QStringLiteral("[LayoutDetail] load failed: ") + QString::fromUtf8(e.what()));
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (!layout) {
        _state.load.fail(errorText());
        Q_EMIT changed();
        co_return;
    }
    _state.load.set(std::move(*layout));
    Q_EMIT changed();
    startLive(ticket);
    if (_layoutId.startsWith(u"area.")) {
        const QString area = _layoutId.mid(5);
        if (_services.markAreaSeen)
            _services.markAreaSeen(area);
        else
            AreaFreshnessBus::instance().markSeen(area);
    }
}

void LayoutDetailViewModel::startLive(LoadState::Ticket ticket)
{
    if (!_state.layout() || _state.layout()->watchedModules().isEmpty())
        return;
    _liveTicket = ticket;
    _streamCancelled = std::make_shared<bool>(false);
    runDetached(runStream(ticket, _streamCancelled));
    _beaconTimer->start();
    update(&LayoutDetailState::live, true);
    runDetached(checkBeacon());
}

void LayoutDetailViewModel::stopLive()
{
    if (_streamCancelled)
        *_streamCancelled = true;
    _streamCancelled.reset();
    _beaconTimer->stop();
    _appliedHashes.clear();
    _lastStamps.reset();
    _state.live = false;
}

QCoro::Task<> LayoutDetailViewModel::runStream(LoadState::Ticket ticket, std::shared_ptr<bool> cancelled)
{
    QPointer<LayoutDetailViewModel> self(this);
    const QStringList modules = _state.layout()->watchedModules();
    const std::optional<QString> subject = _subjectId;
    DashboardSseClient::UpdateSink sink = [self, ticket, cancelled](const DashboardModuleUpdate& update) {
        if (*cancelled || !self)
            return false;
        self->applyUpdate(ticket, update);
        return true;
    };
    try {
        if (_services.streamModules)
            co_await _services.streamModules(subject, modules, sink);
        else
            co_await _sse.streamAllModules(subject, modules, false, sink);
    } catch (const std::exception& e) {
        if (self && !*cancelled)
            debugPrint(QStringLiteral("[LayoutDetail] live stream error: ") + QString::fromUtf8(e.what()));
    }
}

void LayoutDetailViewModel::applyUpdate(LoadState::Ticket ticket, const DashboardModuleUpdate& update)
{
    if (!_state.load.isCurrent(ticket) || update.fromCache)
        return;
    if (!update.shapeId || update.shapeId->isEmpty() || !_state.layout())
        return;
    const int index = _state.layout()->indexOfShape(*update.shapeId);
    if (index < 0)
        return;
    if (!update.hash.isEmpty() && _appliedHashes.value(*update.shapeId) == update.hash)
        return;
    _appliedHashes.insert(*update.shapeId, update.hash);
    LayoutSnapshot next = *_state.layout();
    next.sections[index].data = update.data.is_object() ? update.data : Json::object();
    setLayout(std::move(next));
}

QCoro::Task<> LayoutDetailViewModel::checkBeacon()
{
    return doCheckBeacon(_liveTicket);
}

QCoro::Task<> LayoutDetailViewModel::doCheckBeacon(LoadState::Ticket ticket)
{
    if (_freshness.isLoading() || !_state.load.isCurrent(ticket) || !_state.live)
        co_return;
    _freshness.begin();
    QPointer<LayoutDetailViewModel> self(this);
    co_await checkFreshness(ticket);
    if (self)
        _freshness.set({});
}

QCoro::Task<> LayoutDetailViewModel::checkFreshness(LoadState::Ticket ticket)
{
    QPointer<LayoutDetailViewModel> self(this);
    std::optional<FreshnessStamps> stamps;
    try {
        if (_services.getFreshness)
            stamps = co_await _services.getFreshness();
        else
            stamps = co_await _dashboard.getFreshness();
    } catch (const std::exception&) {
        stamps.reset();
    }
    if (!self || !stamps || !_state.load.isCurrent(ticket) || !_state.layout())
        co_return;
    const QStringList watched = _state.layout()->watchedModules();
    QHash<QString, qint64> kept;
    for (const auto& [key, stamp] : *stamps) {
        if (key == u"*" || watched.contains(key))
            kept.insert(key, stamp);
    }
    const std::optional<QHash<QString, qint64>> previous = std::exchange(_lastStamps, kept);
    if (!previous)
        co_return;
    bool grew = false;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (it.value() > previous->value(it.key(), 0))
            grew = true;
    }
    if (grew)
        co_await reloadSilently(ticket);
}

QCoro::Task<> LayoutDetailViewModel::reloadSilently(LoadState::Ticket ticket)
{
    QPointer<LayoutDetailViewModel> self(this);
    std::optional<LayoutSnapshot> layout;
    QString failure;
    try {
        if (_services.getLayout)
            layout = co_await _services.getLayout(_layoutId, _subjectId);
        else
            layout = co_await _dashboard.getLayout(_layoutId, _subjectId);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (!layout) {
        debugPrint(QStringLiteral("[LayoutDetail] silent reload failed (kept last good): ") + failure);
        co_return;
    }
    _appliedHashes.clear();
    setLayout(std::move(*layout));
}

void LayoutDetailViewModel::setLayout(LayoutSnapshot layout)
{
    // In place: a silent reload or a module's update leaves the load as it stands.
    _state.load.value() = std::move(layout);
    Q_EMIT changed();
}

void LayoutDetailViewModel::resumed()
{
    if (_beaconTimer->isActive())
        runDetached(checkBeacon());
}

HomeWidget LayoutDetailViewModel::toHomeWidget(const LayoutSection& section)
{
    HomeWidget widget;
    widget.id = section.shapeId;
    widget.type = WidgetType::info;
    widget.priority = WidgetPriority::medium;
    widget.title = section.title;
    widget.icon = uint(KitIcon::barChart); // the generic chart glyph
    widget.color = AppTheme::accent;
    widget.isDismissible = false;
    widget.metadata = buildWidgetMetadata(&section.data);
    widget.isFresh = true;
    return widget;
}

bool LayoutDetailViewModel::usesTwoColumns(const LayoutSnapshot& layout, int width)
{
    if (width < 880)
        return false;
    bool large = false;
    bool other = false;
    for (const LayoutSection& section : layout.sections) {
        if (widgetTileSizeFromName(section.size) == WidgetTileSize::large)
            large = true;
        else
            other = true;
    }
    return large && other;
}
