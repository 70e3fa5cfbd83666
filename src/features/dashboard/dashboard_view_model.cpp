#include "features/dashboard/dashboard_view_model.h"

#include "account_state/service_locator.h"
#include "auth/permission_utils.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_service.h"
#include "data/dashboard/home_context.h"
#include "data/dashboard/widget_orchestrator.h"
#include "features/dashboard/action_queue_decisions.h"
#include "navigation/route_utils.h"
#include "net/http_error.h"
#include "reports/diagnostics_reporter.h"

#include <QPointer>

namespace {

WidgetSizeOption sizeOptionOf(WidgetTileSize size)
{
    switch (size) {
    case WidgetTileSize::small:
        return WidgetSizeOption::small;
    case WidgetTileSize::medium:
        return WidgetSizeOption::medium;
    case WidgetTileSize::large:
        return WidgetSizeOption::large;
    }
    return WidgetSizeOption::medium;
}

WidgetTileSize tileSizeOf(WidgetSizeOption size)
{
    switch (size) {
    case WidgetSizeOption::small:
        return WidgetTileSize::small;
    case WidgetSizeOption::medium:
        return WidgetTileSize::medium;
    case WidgetSizeOption::large:
        return WidgetTileSize::large;
    }
    return WidgetTileSize::medium;
}

} // namespace

QString DashboardViewModel::unavailableText()
{
    return QStringLiteral("I couldn't get your dashboard ready. Refresh to try again.");
}

QString DashboardViewModel::failedText()
{
    return QStringLiteral("Something went wrong on my end. Refresh to try again.");
}

QString DashboardViewModel::reportingCopy()
{
    return QStringLiteral("Something went wrong on my end. I'm telling the Vesk team now.");
}

QString DashboardViewModel::deliveredCopy()
{
    return QStringLiteral("Something went wrong on my end. Vesk team has already been notified about this. "
                          "Please expect them to reach out to you shortly.");
}

QString DashboardViewModel::queuedCopy()
{
    return QStringLiteral("Something went wrong on my end. I couldn't reach the Vesk team just now, so I'll "
                          "report this automatically as soon as you're back online.");
}

DashboardViewModel::DashboardViewModel(DashboardServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    connect(&_services.configuration(), &DashboardConfigViewModel::changed, this,
        [this] { applyWidgets(_state.widgets); });
}

DashboardViewModel::~DashboardViewModel()
{
    stopListening();
}

void DashboardViewModel::startFreshnessWatch(const QString& logTag)
{
    // Started by the load that finds the engine, so no second wait for it.
    _watchTag = logTag;
    if (_orchestrator && !_watched) {
        _orchestrator->startFreshnessWatch();
        _watched = _orchestrator;
    }
}

void DashboardViewModel::stopListening()
{
    // A load under way no longer attaches; what shows stays as it is.
    _state.load.begin(LoadRun::quiet);
    if (_orchestrator && _listenerId)
        _orchestrator->removeUpdateListener(_listenerId);
    _listenerId = 0;
    _orchestrator = nullptr;
    if (_watched)
        _watched->stopFreshnessWatch();
    _watched = nullptr;
}

void DashboardViewModel::load()
{
    // The tiles shown stay until the answer.
    runDetached(doLoad(_state.load.begin(LoadRun::quiet), false));
    runDetached(_services.configuration().load());
}

void DashboardViewModel::refresh()
{
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    runDetached(doLoad(ticket, true));
}

QCoro::Task<> DashboardViewModel::doLoad(LoadState::Ticket ticket, bool fullRefresh)
{
    QPointer<DashboardViewModel> self(this);
    try {
        WidgetOrchestrator* orchestrator = co_await _services.waitForOrchestrator();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        if (!orchestrator)
            throw WidgetOrchestratorUnavailable(QStringLiteral("no orchestrator"));
        if (_watchTag && !_watched) {
            orchestrator->startFreshnessWatch();
            _watched = orchestrator;
        }
        if (_orchestrator != orchestrator) {
            if (_orchestrator && _listenerId)
                _orchestrator->removeUpdateListener(_listenerId);
            _orchestrator = orchestrator;
            _listenerId = orchestrator->addUpdateListener([self] {
                if (self)
                    runDetached(self->refreshFromOrchestrator());
            });
        }
        WidgetFetchFlags flags;
        flags.fullRefresh = fullRefresh;
        QList<HomeWidget> widgets = co_await orchestrator->getAllWidgets(flags);
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.loaded = true;
        _state.streaming = orchestrator->isStreaming();
        _state.load.set({});
        applyWidgets(std::move(widgets));
    } catch (const WidgetOrchestratorUnavailable& error) {
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        if (_watchTag && !_watched)
            debugPrint(QStringLiteral("[") + *_watchTag + QStringLiteral("] freshness watch not started: ")
                + QString::fromUtf8(error.what()));
        _state.load.fail(unavailableText());
        _state.loaded = true;
        _state.streaming = false;
        Q_EMIT changed();
        if (_reportsLoadFailures)
            runDetached(handleFetchFailure(QString::fromUtf8(error.what()), false, false));
    } catch (const std::exception& error) {
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        if (fullRefresh)
            debugPrint(
                QStringLiteral("[V2Dashboard] manual refresh failed: ") + QString::fromUtf8(error.what()));
        _state.load.fail(failedText());
        _state.loaded = true;
        _state.streaming = false;
        Q_EMIT changed();
        if (_reportsLoadFailures)
            runDetached(handleFetchFailure(
                QString::fromUtf8(error.what()), dashboardFailureWasAnswered(error), false));
    }
}

QCoro::Task<> DashboardViewModel::refreshFromOrchestrator()
{
    QPointer<DashboardViewModel> self(this);
    QPointer<WidgetOrchestrator> orchestrator = _orchestrator;
    if (!orchestrator)
        co_return;
    WidgetFetchFlags flags;
    flags.skipBackgroundFetch = true;
    QList<HomeWidget> widgets;
    try {
        widgets = co_await orchestrator->getAllWidgets(flags);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[V2Dashboard] update read failed: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self || !orchestrator)
        co_return;
    _state.loaded = true;
    _state.streaming = orchestrator->isStreaming();
    // An update ends a fetch still waiting; a failure shown stays until a
    // fetch of its own ends well.
    if (!_state.load.hasFailed())
        _state.load.set({});
    applyWidgets(std::move(widgets));
    co_await syncFetchFailure(orchestrator);
}

QCoro::Task<> DashboardViewModel::syncFetchFailure(QPointer<WidgetOrchestrator> orchestrator)
{
    if (!orchestrator)
        co_return;
    const std::optional<QString> error = orchestrator->lastFetchError();
    if (error && !orchestrator->isStreaming()) {
        co_await handleFetchFailure(*error, orchestrator->lastFetchErrorAnswered(), true);
    } else if (!error && _state.failureCopy && !_state.reportingFailure) {
        // The stream works again: the tiles come back.
        _state.failureCopy.reset();
        Q_EMIT changed();
    } else if (_state.failureCopy == queuedCopy()) {
        co_await promoteQueuedCopy();
    }
}

QCoro::Task<> DashboardViewModel::handleFetchFailure(QString error, bool answered, bool fromOrchestrator)
{
    // One report per shown failure.
    if (_state.reportingFailure || _state.failureCopy)
        co_return;
    QPointer<DashboardViewModel> self(this);
    _state.reportingFailure = true;
    _state.failureCopy = reportingCopy();
    Q_EMIT changed();
    ReportOutcome outcome = ReportOutcome::queued;
    try {
        outcome = co_await _services.report(error);
    } catch (const std::exception& failure) {
        debugPrint(
            QStringLiteral("[V2Dashboard] failure report failed: ") + QString::fromUtf8(failure.what()));
    }
    if (!self)
        co_return;
    _state.reportingFailure = false;
    const bool recovered = _orchestrator && !_orchestrator->lastFetchError();
    if (fromOrchestrator && recovered)
        _state.failureCopy.reset();
    else if (outcome == ReportOutcome::delivered)
        _state.failureCopy = deliveredCopy();
    else
        // A refused answer is no lost connection: no word of being offline.
        _state.failureCopy = answered ? failedText() : queuedCopy();
    Q_EMIT changed();
}

QCoro::Task<> DashboardViewModel::promoteQueuedCopy()
{
    QPointer<DashboardViewModel> self(this);
    std::optional<ReportOutcome> outcome;
    try {
        outcome = co_await _services.reportOutcome();
    } catch (const std::exception&) {
        co_return;
    }
    if (self && outcome == ReportOutcome::delivered && _state.failureCopy == queuedCopy()) {
        _state.failureCopy = deliveredCopy();
        Q_EMIT changed();
    }
}

void DashboardViewModel::applyWidgets(QList<HomeWidget> widgets)
{
    // A member acting for a leader sees only the tiles their rights allow.
    widgets.removeIf([this](const HomeWidget& widget) {
        const std::optional<QString> key = WidgetPermissionFilter::getRequiredPermission(widget.id);
        if (!key)
            return false;
        return _services.hasPermission ? !_services.hasPermission(*key)
                                       : !PermissionUtils::hasPermission(*key);
    });
    const DashboardConfigViewModel& config = _services.configuration();
    QList<HomeWidget> ordered;
    if (ServiceLocator::instance().hasWidgetOrchestrator())
        ordered = tile_ordering::orderHomeWidgetsForRender(widgets, config);
    else
        ordered = tile_ordering::pinAnalyticsFirst(widgets);
    _state.widgets = std::move(ordered);
    _state.canDecideActions = action_queue_rights::canDecide(_services.hasPermission);
    _state.canSendActions = action_queue_rights::canSend(_services.hasPermission);
    Q_EMIT changed();
}

std::optional<QString> DashboardViewModel::shapeIdFor(const HomeWidget& widget) const
{
    if (widget.metadata && widget.metadata->is_object()) {
        const auto it = widget.metadata->find("shapeId");
        if (it != widget.metadata->end() && it->is_string() && !it->get<std::string>().empty())
            return QString::fromStdString(it->get<std::string>());
    }
    if (_orchestrator)
        return _orchestrator->getShapeIdForModule(widget.id);
    return std::nullopt;
}

QList<HomeWidget> DashboardViewModel::visibleWidgets() const
{
    const DashboardConfigViewModel& config = _services.configuration();
    QList<HomeWidget> out;
    for (const HomeWidget& widget : _state.widgets) {
        if (HomeWidgetPreview::hasRenderableContent(widget)) {
            out << widget;
            continue;
        }
        const std::optional<QString> shape = shapeIdFor(widget);
        if (config.loaded() && shape && config.isSticky(*shape))
            out << widget;
    }
    return out;
}

WidgetTileInputs DashboardViewModel::tileInputs(const HomeWidget& widget) const
{
    const DashboardConfigViewModel& config = _services.configuration();
    WidgetTileInputs inputs;
    inputs.widget = widget;
    inputs.set(TileFlag::isRefreshing, _state.refreshing.contains(widget.id));
    inputs.set(TileFlag::canRefresh);
    inputs.set(TileFlag::canDismiss);
    inputs.set(TileFlag::canDecideActions, _state.canDecideActions);
    inputs.set(TileFlag::canSendActions, _state.canSendActions);
    inputs.hiddenActionIds = _state.decidedActions;
    inputs.hiddenTrackerIds = _state.answeredTrackers.value(widget.id);
    inputs.set(TileFlag::canOpenSettings);
    inputs.set(TileFlag::canOpenDigest);
    // The footer opens what a tap on the tile opens; a suggestion what its
    // route resolves to.
    inputs.set(TileFlag::footerOpens, tileRoute(widget).has_value());
    inputs.followsLink
        = [matcher = _services.matcher(), rights = _services.hasPermission](
              const QString& route) { return dashboard_links::leadsSomewhere(route, matcher, rights); };
    if (const std::optional<ActionQueue> queue = HomeWidgetPreview::actionQueue(widget);
        queue && queue->suppressed) {
        const DashboardState::Reopen reopen = _state.reopens.value(queue->suppressed->pendingActionId);
        inputs.set(TileFlag::reopeningSuppressed, reopen.reopening);
        inputs.set(TileFlag::reopenedSuppressed, reopen.reopened);
        inputs.reopenError = reopen.error;
    }
    const std::optional<QString> shape = shapeIdFor(widget);
    // Without a stored size a tile opens at medium unless it names the sizes
    // it supports and medium is not among them.
    const bool listsSizes
        = widget.metadata && widget.metadata->is_object() && widget.metadata->contains("supportedSizes");
    const QList<WidgetTileSize> supported = HomeWidgetPreview::supportedSizes(widget);
    inputs.size = !listsSizes || supported.contains(WidgetTileSize::medium) ? WidgetTileSize::medium
                                                                            : supported.value(0);
    if (shape) {
        inputs.set(TileFlag::canResizeAndPin, config.canEdit());
        inputs.set(TileFlag::isSticky, config.isSticky(*shape));
        if (const auto customization = config.findByShapeId(*shape))
            inputs.size = tileSizeOf(customization->size);
    }
    return inputs;
}

std::optional<HomeWidget> DashboardViewModel::widget(const QString& widgetId) const
{
    for (const HomeWidget& widget : _state.widgets) {
        if (widget.id == widgetId)
            return widget;
    }
    return std::nullopt;
}

bool DashboardViewModel::openWebLink(const QString& url)
{
    const DashboardLinkTarget target = dashboard_links::resolve(url.trimmed(), _services.matcher());
    if (target.kind != DashboardLinkTarget::Kind::external)
        return false;
    return _services.open(target.url.toString());
}

bool DashboardViewModel::openRoute(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    return _services.open(text);
}

bool DashboardViewModel::openTile(const QString& widgetId)
{
    const std::optional<HomeWidget> tile = widget(widgetId);
    if (!tile)
        return false;
    if (_orchestrator)
        runDetached(_orchestrator->handleWidgetTap(widgetId));
    const std::optional<QString> route = tileRoute(*tile);
    return route && openRoute(*route);
}

std::optional<QString> DashboardViewModel::tileRoute(const HomeWidget& tile) const
{
    const dashboard_links::RouteMatcher matcher = _services.matcher();
    const auto resolves = [&matcher](const QString& route) {
        return dashboard_links::resolve(route, matcher).kind == DashboardLinkTarget::Kind::inApp;
    };
    std::optional<QString> route
        = drillRouteFor(DrillTile { tile.id, tile.title, tile.metadata.value_or(Json::object()) }, resolves);
    if (!route && tile.actionRoute)
        route = tile.actionRoute;
    return route;
}

bool DashboardViewModel::openRow(const QString& widgetId, int row)
{
    const std::optional<HomeWidget> tile = widget(widgetId);
    if (!tile)
        return false;
    const QList<HomeWidgetPreviewItem> items = widget_tile::rows(*tile, INT_MAX).shown;
    if (row < 0 || row >= items.size() || !items.at(row).route)
        return false;
    return openRoute(*items.at(row).route);
}

void DashboardViewModel::trackerAnswered(const QString& widgetId, const QString& trackerId)
{
    _state.answeredTrackers[widgetId].insert(trackerId);
    Q_EMIT changed();
    refreshTile(widgetId);
}

void DashboardViewModel::moveTile(const QString& draggedId, const QString& targetId)
{
    QList<HomeWidget>& widgets = _state.widgets;
    const auto indexOf = [&widgets](const QString& id) {
        for (int i = 0; i < widgets.size(); ++i) {
            if (widgets.at(i).id == id)
                return i;
        }
        return -1;
    };
    const int from = indexOf(draggedId);
    const int to = indexOf(targetId);
    if (from < 0 || to < 0 || from == to)
        return;
    // The grid shows one section per area: a tile keeps to its own.
    if (tile_ordering::areaForHomeWidget(widgets.at(from))
        != tile_ordering::areaForHomeWidget(widgets.at(to))) {
        Q_EMIT message(QStringLiteral("Tiles reorder within their own section"));
        return;
    }
    const HomeWidget dragged = widgets.takeAt(from);
    widgets.insert(std::clamp(from < to ? to - 1 : to, 0, int(widgets.size())), dragged);
    Q_EMIT changed();
    QStringList shapes;
    for (const HomeWidget& widget : std::as_const(widgets)) {
        if (const std::optional<QString> shape = shapeIdFor(widget))
            shapes << *shape;
    }
    if (!shapes.isEmpty())
        runDetached(doReorder(shapes));
}

QCoro::Task<> DashboardViewModel::doReorder(QStringList shapeIds)
{
    QPointer<DashboardViewModel> self(this);
    const bool saved = co_await _services.configuration().reorderVisible(shapeIds);
    if (!self || saved)
        co_return;
    Q_EMIT message(configError(QStringLiteral("Couldn't save new order")));
    co_await refreshFromOrchestrator();
}

void DashboardViewModel::resetLayout()
{
    runDetached(doResetLayout());
}

QCoro::Task<> DashboardViewModel::doResetLayout()
{
    QPointer<DashboardViewModel> self(this);
    const bool reset = co_await _services.configuration().resetToSeed();
    if (!self)
        co_return;
    if (!reset) {
        Q_EMIT message(configError(QStringLiteral("Couldn't reset dashboard")));
        co_return;
    }
    // The default layout may show other modules: everything is fetched anew.
    if (_orchestrator)
        _orchestrator->clearModuleDataInMemory();
    refresh();
}

void DashboardViewModel::refreshTile(const QString& widgetId)
{
    runDetached(doRefreshTile(widgetId));
}

QCoro::Task<> DashboardViewModel::doRefreshTile(QString widgetId)
{
    QPointer<DashboardViewModel> self(this);
    QPointer<WidgetOrchestrator> orchestrator = _orchestrator;
    if (!orchestrator || _state.refreshing.contains(widgetId))
        co_return;
    _state.refreshing.insert(widgetId);
    Q_EMIT changed();
    // The server recomputes the tile first, so the module refresh below
    // brings its new data rather than the data it already sent.
    const std::optional<HomeWidget> tile = widget(widgetId);
    const std::optional<QString> shape = tile ? shapeIdFor(*tile) : std::nullopt;
    if (shape && !shape->isEmpty()) {
        try {
            co_await _services.dashboard().resyncWidget(*shape);
        } catch (const std::exception& error) {
            debugPrint(QStringLiteral("[V2Dashboard] widget resync failed shapeId=") + *shape
                + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
        if (!self)
            co_return;
    }
    try {
        if (orchestrator)
            co_await orchestrator->refreshWidget(widgetId);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[V2Dashboard] tile refresh failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return;
    _state.refreshing.remove(widgetId);
    Q_EMIT changed();
}

QString DashboardViewModel::configError(const QString& fallback) const
{
    return _services.configuration().error().value_or(fallback);
}

void DashboardViewModel::dismiss(const QString& widgetId, bool persistent)
{
    runDetached(doDismiss(widgetId, persistent));
}

QCoro::Task<> DashboardViewModel::doDismiss(QString widgetId, bool persistent)
{
    QPointer<DashboardViewModel> self(this);
    const std::optional<HomeWidget> tile = widget(widgetId);
    if (!tile || !tile->isDismissible)
        co_return;
    if (persistent) {
        const std::optional<QString> shape = shapeIdFor(*tile);
        if (!shape) {
            Q_EMIT message(QStringLiteral("Widget metadata not loaded yet — try again in a moment."));
            co_return;
        }
        const bool ok = co_await _services.configuration().hide(*shape);
        if (!self)
            co_return;
        if (!ok) {
            Q_EMIT message(configError(QStringLiteral("Couldn't remove widget")));
            co_await refreshFromOrchestrator();
            co_return;
        }
    } else if (_orchestrator) {
        co_await _orchestrator->dismissWidget(widgetId);
        if (!self)
            co_return;
    }
    QList<HomeWidget> rest = _state.widgets;
    rest.removeIf([&](const HomeWidget& w) { return w.id == widgetId; });
    applyWidgets(std::move(rest));
}

void DashboardViewModel::toggleSticky(const QString& widgetId)
{
    const std::optional<HomeWidget> tile = widget(widgetId);
    if (!tile)
        return;
    const std::optional<QString> shape = shapeIdFor(*tile);
    if (!shape)
        return;
    runDetached(doToggleSticky(*shape, !_services.configuration().isSticky(*shape)));
}

QCoro::Task<> DashboardViewModel::doToggleSticky(QString shapeId, bool sticky)
{
    QPointer<DashboardViewModel> self(this);
    const bool ok = co_await _services.configuration().setSticky(shapeId, sticky);
    if (!self)
        co_return;
    if (ok) {
        Q_EMIT message(sticky
                ? QStringLiteral("Pinned. It stays on your dashboard even when there is nothing to report.")
                : QStringLiteral("Unpinned. It will drop out of view while it has nothing to report."));
    } else {
        Q_EMIT message(configError(QStringLiteral("Couldn't pin widget")));
    }
}

void DashboardViewModel::setSize(const QString& widgetId, WidgetTileSize size)
{
    const std::optional<HomeWidget> tile = widget(widgetId);
    if (!tile)
        return;
    const std::optional<QString> shape = shapeIdFor(*tile);
    if (!shape)
        return;
    runDetached(doSetSize(*shape, size));
}

QCoro::Task<> DashboardViewModel::doSetSize(QString shapeId, WidgetTileSize size)
{
    QPointer<DashboardViewModel> self(this);
    const bool ok = co_await _services.configuration().setSize(shapeId, sizeOptionOf(size));
    if (!self)
        co_return;
    if (!ok)
        Q_EMIT message(configError(QStringLiteral("Couldn't resize widget")));
}

bool DashboardViewModel::decideAction(const QString& widgetId, const QString& pendingActionId, bool send)
{
    if (pendingActionId.isEmpty() || _state.decidedActions.contains(pendingActionId))
        return false;
    if (send ? !action_queue_rights::canSend(_services.hasPermission)
             : !action_queue_rights::canDecide(_services.hasPermission))
        return false;
    runDetached(doDecide(widgetId, pendingActionId, send));
    return true;
}

QCoro::Task<> DashboardViewModel::doDecide(QString widgetId, QString pendingActionId, bool send)
{
    QPointer<DashboardViewModel> self(this);
    _state.decidedActions.insert(pendingActionId);
    Q_EMIT changed();
    const ActionQueueDecisions& decisions = _services.actionDecisions();
    try {
        if (send)
            co_await decisions.approve(pendingActionId);
        else
            co_await decisions.hold(pendingActionId);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[V2Dashboard] decision failed: ") + QString::fromUtf8(error.what()));
        if (!self)
            co_return;
        _state.decidedActions.remove(pendingActionId);
        Q_EMIT changed();
        Q_EMIT message(send ? QStringLiteral("Could not send. Please try again.")
                            : QStringLiteral("Couldn't put that off. Please try again."));
        co_return;
    }
    if (!self)
        co_return;
    refreshTile(widgetId);
}

bool DashboardViewModel::bringBack(const QString& widgetId)
{
    if (!action_queue_rights::canDecide(_services.hasPermission))
        return false;
    const std::optional<HomeWidget> tile = widget(widgetId);
    const std::optional<ActionQueue> queue = tile ? HomeWidgetPreview::actionQueue(*tile) : std::nullopt;
    if (!queue || !queue->suppressed || queue->suppressed->pendingActionId.isEmpty())
        return false;
    const QString id = queue->suppressed->pendingActionId;
    const DashboardState::Reopen current = _state.reopens.value(id);
    if (current.reopening || current.reopened)
        return false;
    runDetached(doBringBack(id));
    return true;
}

QCoro::Task<> DashboardViewModel::doBringBack(QString pendingActionId)
{
    QPointer<DashboardViewModel> self(this);
    _state.reopens[pendingActionId] = DashboardState::Reopen { true, false, std::nullopt };
    Q_EMIT changed();
    std::optional<QString> error;
    try {
        co_await _services.actionDecisions().reopen(pendingActionId);
    } catch (const HttpError& e) {
        error = e.message().isEmpty() ? QStringLiteral("Could not bring this back. Please try again.")
                                      : e.message();
    } catch (const std::exception&) {
        error = QStringLiteral("Could not bring this back. Please try again.");
    }
    if (!self)
        co_return;
    _state.reopens[pendingActionId] = DashboardState::Reopen { false, !error, error };
    Q_EMIT changed();
}

QStringList DashboardViewModel::bulkPick(const QString& widgetId, int operatorIndex) const
{
    if (!action_queue_rights::canSend(_services.hasPermission))
        return {};
    const std::optional<HomeWidget> tile = widget(widgetId);
    const std::optional<ActionQueue> queue = tile ? HomeWidgetPreview::actionQueue(*tile) : std::nullopt;
    if (!queue || operatorIndex < 0 || operatorIndex >= queue->bulkOperators.size())
        return {};
    QList<ActionItem> visible;
    for (const ActionItem& item : queue->items) {
        if (!_state.decidedActions.contains(item.id) && item.messageMode() != QStringLiteral("window-closed"))
            visible << item;
    }
    QStringList ids;
    for (const ActionItem& item :
        action_queue_bulk::pickForOperator(queue->bulkOperators.at(operatorIndex), visible, {}))
        if (!item.id.isEmpty())
            ids << item.id;
    return ids;
}

void DashboardViewModel::sendBulk(const QString& widgetId, const QStringList& pendingActionIds)
{
    if (pendingActionIds.isEmpty() || !action_queue_rights::canSend(_services.hasPermission))
        return;
    runDetached(doSendBulk(widgetId, pendingActionIds));
}

QCoro::Task<> DashboardViewModel::doSendBulk(QString widgetId, QStringList ids)
{
    QPointer<DashboardViewModel> self(this);
    for (const QString& id : ids)
        _state.decidedActions.insert(id);
    Q_EMIT changed();
    BulkApproveOutcome outcome;
    try {
        outcome = co_await _services.actionDecisions().bulkApprove(ids);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[V2Dashboard] bulk send failed: ") + QString::fromUtf8(error.what()));
        if (!self)
            co_return;
        for (const QString& id : ids)
            _state.decidedActions.remove(id);
        Q_EMIT changed();
        Q_EMIT message(QStringLiteral("Could not send those replies. Please try again."));
        co_return;
    }
    if (!self)
        co_return;
    // Left out by the server: shown again to retry. Unknown: kept hidden
    // until the module's next update says what went out.
    for (const QString& id : outcome.failed)
        _state.decidedActions.remove(id);
    Q_EMIT changed();
    const QString title = outcome.toastTitle();
    if (!title.isEmpty())
        Q_EMIT message(title);
    refreshTile(widgetId);
}
