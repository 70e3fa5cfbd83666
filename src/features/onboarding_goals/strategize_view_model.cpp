#include "features/onboarding_goals/strategize_view_model.h"

#include "base/async.h"
#include "ui/onboarding/beat_page_model.h"

QString strategize::seedMessage(const QString& goalName)
{
    return QStringLiteral("Help me build a strategy for: ") + goalName + QLatin1Char('.');
}

QString strategize::stateLabel(const QString& sessionStatus)
{
    if (sessionStatus == u"ratified")
        return QStringLiteral("Locked in");
    if (sessionStatus == u"skipped")
        return QStringLiteral("Skipped");
    if (sessionStatus == u"in_progress")
        return QStringLiteral("Planning with you");
    return QStringLiteral("Ready to plan");
}

StrategizeViewModel::StrategizeViewModel(
    GoalsBeatServices services, NavigationContext navigation, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _navigation(std::move(navigation))
    , _api(_services.strategizeApi())
{ }

StrategizeViewModel::~StrategizeViewModel()
{
    for (const QPointer<GoalSessionController>& controller : std::as_const(_controllers)) {
        if (controller) {
            controller->release();
            delete controller.data();
        }
    }
}

void StrategizeViewModel::start()
{
    runDetached(doLoad());
}

bool StrategizeViewModel::isResolved(int index) const
{
    return index >= 0 && index < _state.goals.size() && shownEntry(index).isResolved();
}

StrategizeGoalEntry StrategizeViewModel::shownEntry(int index) const
{
    if (index < 0 || index >= _state.goals.size())
        return {};
    StrategizeGoalEntry entry = _state.goals[index];
    if (entry.isResolved())
        return entry;
    if (const GoalSessionController* controller = existingController(index)) {
        if (controller->state() == GoalSessionState::ratified && controller->ratifiedLocally())
            entry.sessionStatus = QStringLiteral("ratified");
        else if (controller->state() == GoalSessionState::active)
            entry.sessionStatus = QStringLiteral("in_progress");
    }
    return entry;
}

bool StrategizeViewModel::allResolved() const
{
    return !_state.goals.isEmpty() && resolvedCount() == _state.goals.size();
}

int StrategizeViewModel::resolvedCount() const
{
    int n = 0;
    for (int i = 0; i < _state.goals.size(); ++i)
        n += isResolved(i) ? 1 : 0;
    return n;
}

QString StrategizeViewModel::chipText() const
{
    return QString::number(resolvedCount()) + QStringLiteral(" of ") + QString::number(_state.goals.size())
        + QStringLiteral(" planned");
}

QString StrategizeViewModel::collapsedLine() const
{
    const QString name = activeValid() ? _state.goals[_state.activeIndex].goalName : QString();
    return QString::number(resolvedCount()) + QStringLiteral(" of ") + QString::number(_state.goals.size())
        + QStringLiteral(" planned  \u00B7  ") + name;
}

GoalSessionController* StrategizeViewModel::existingController(int index) const
{
    return index >= 0 && index < _controllers.size() ? _controllers[index].data() : nullptr;
}

GoalSessionController* StrategizeViewModel::controllerFor(int index)
{
    if (index < 0 || index >= _state.goals.size())
        return nullptr;
    growControllers();
    if (!_controllers[index]) {
        auto* controller = new GoalSessionController(_api, _state.goals[index], this);
        connect(controller, &GoalSessionController::changed, this, &ViewModel::changed);
        _controllers[index] = controller;
    }
    return _controllers[index];
}

void StrategizeViewModel::growControllers()
{
    while (_controllers.size() < _state.goals.size())
        _controllers.append(QPointer<GoalSessionController>());
}

void StrategizeViewModel::activateGoal(int index)
{
    const bool made = existingController(index) == nullptr;
    GoalSessionController* controller = controllerFor(index);
    if (controller && controller->state() == GoalSessionState::idle)
        controller->startSession();
    else if (controller && made)
        Q_EMIT changed();
}

int StrategizeViewModel::firstUnresolved() const
{
    for (int i = 0; i < _state.goals.size(); ++i) {
        if (!isResolved(i))
            return i;
    }
    return -1;
}

void StrategizeViewModel::moveToFirstUnresolved()
{
    const int next = firstUnresolved();
    if (next < 0 || next == _state.activeIndex) {
        Q_EMIT changed();
        return;
    }
    _state.activeIndex = next;
    Q_EMIT changed();
    activateGoal(next);
}

QCoro::Task<> StrategizeViewModel::doLoad()
{
    QPointer<StrategizeViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    try {
        QList<StrategizeGoalEntry> goals = co_await _api.getState();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.goals = std::move(goals);
        _state.load.set({});
        growControllers();
        const int first = firstUnresolved();
        if (first >= 0)
            _state.activeIndex = first;
        Q_EMIT changed();
        if (activeValid())
            activateGoal(_state.activeIndex);
    } catch (const std::exception&) {
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(strategize::loadFailed);
        Q_EMIT changed();
    }
}

QCoro::Task<> StrategizeViewModel::doRefresh()
{
    QPointer<StrategizeViewModel> self(this);
    try {
        QList<StrategizeGoalEntry> goals = co_await _api.getState();
        if (!self)
            co_return;
        _state.goals = std::move(goals);
        growControllers();
        for (int i = 0; i < _state.goals.size(); ++i) {
            if (GoalSessionController* controller = existingController(i))
                controller->syncEntry(_state.goals[i]);
        }
        Q_EMIT changed();
    } catch (const std::exception&) {
        // The page keeps what it shows.
    }
}

void StrategizeViewModel::onDotTapped(int index)
{
    if (index < 0 || index >= _state.goals.size() || index == _state.activeIndex)
        return;
    _state.activeIndex = index;
    Q_EMIT changed();
    activateGoal(index);
}

void StrategizeViewModel::toggleHeader()
{
    _state.headerCollapsed = !_state.headerCollapsed;
    Q_EMIT changed();
}

void StrategizeViewModel::skipGoal(const QString& goalId)
{
    runDetached(doSkip(goalId));
}

QCoro::Task<> StrategizeViewModel::doSkip(QString goalId)
{
    QPointer<StrategizeViewModel> self(this);
    try {
        co_await _api.skipGoal(goalId);
    } catch (const std::exception&) {
        // The refresh shows the server's view.
    }
    if (!self)
        co_return;
    co_await doRefresh();
    if (!self)
        co_return;
    moveToFirstUnresolved();
}

void StrategizeViewModel::onGoalRatified(const QString& goalId)
{
    runDetached(doRatified(goalId));
}

QCoro::Task<> StrategizeViewModel::doRatified(QString goalId)
{
    QPointer<StrategizeViewModel> self(this);
    for (int i = 0; i < _state.goals.size(); ++i) {
        if (_state.goals[i].goalId == goalId) {
            if (GoalSessionController* controller = existingController(i))
                controller->markRatified();
            break;
        }
    }
    co_await doRefresh();
    if (!self)
        co_return;
    moveToFirstUnresolved();
}

void StrategizeViewModel::retrySession(int index)
{
    if (GoalSessionController* controller = controllerFor(index)) {
        controller->reset();
        controller->startSession();
    }
}

void StrategizeViewModel::onCommit()
{
    if (!canCommit())
        return;
    _state.committing = true;
    _state.commitError.reset();
    Q_EMIT changed();
    runDetached(doCommit());
}

QCoro::Task<> StrategizeViewModel::doCommit()
{
    QPointer<StrategizeViewModel> self(this);
    try {
        co_await _api.commit();
        if (!self)
            co_return;
        _navigation.navigate(beat_pages::walkerRoute);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        _state.committing = false;
        _state.commitError = strategize::commitFailed;
        Q_EMIT changed();
    }
}

void StrategizeViewModel::skipActive()
{
    if (!activeValid())
        return;
    runDetached(doSkipActive());
}

QCoro::Task<> StrategizeViewModel::doSkipActive()
{
    QPointer<StrategizeViewModel> self(this);
    const QString goalId = _state.goals[_state.activeIndex].goalId;
    FeaturePresenter::Confirm request;
    request.title = QStringLiteral("Skip this goal?");
    request.body = QStringLiteral(
        "You can come back and plan this goal later. Skip it for now and continue with the others.");
    request.confirmLabel = QStringLiteral("Skip");
    const std::optional<bool> answer = co_await _services.presenter.ask(request);
    if (!self || !answer.value_or(false))
        co_return;
    co_await doSkip(goalId);
}
