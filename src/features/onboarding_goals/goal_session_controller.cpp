#include "features/onboarding_goals/goal_session_controller.h"

#include "base/async.h"
#include "net/http_error.h"
#include "net/http_status_of.h"

#include <QPointer>

namespace {

// The text a failed start is judged by: the status and the server's words,
// not the address (a goal id holding "503" is no outage).
QString goalSessionFailureText(const std::exception& e)
{
    if (const auto* http = dynamic_cast<const HttpError*>(&e)) {
        QString text = http->status() ? QStringLiteral("HTTP ") + QString::number(*http->status())
                                      : toString(http->kind());
        text += QLatin1Char(' ') + http->message() + QLatin1Char(' ') + http->code();
        return text;
    }
    return QString::fromUtf8(e.what());
}

} // namespace

QString goalSessionStateText(GoalSessionState state)
{
    const char* name = "error";
    switch (state) {
    case GoalSessionState::idle:
        name = "idle";
        break;
    case GoalSessionState::loading:
        name = "loading";
        break;
    case GoalSessionState::active:
        name = "active";
        break;
    case GoalSessionState::ratified:
        name = "ratified";
        break;
    case GoalSessionState::skipped:
        name = "skipped";
        break;
    case GoalSessionState::fallbackAvailable:
        name = "fallbackAvailable";
        break;
    case GoalSessionState::fallbackLoading:
        name = "fallbackLoading";
        break;
    case GoalSessionState::fallbackDone:
        name = "fallbackDone";
        break;
    case GoalSessionState::error:
        break;
    }
    return QStringLiteral("GoalSessionState.") + QLatin1String(name);
}

GoalSessionController::GoalSessionController(
    OnboardingStrategizeApi api, StrategizeGoalEntry entry, QObject* parent)
    : QObject(parent)
    , _api(std::move(api))
    , _entry(std::move(entry))
{
    syncStateFromEntry();
}

void GoalSessionController::syncStateFromEntry()
{
    if (_entry.isRatified()) {
        _state = GoalSessionState::ratified;
    } else if (_entry.isSkipped()) {
        _state = GoalSessionState::skipped;
    } else {
        _state = GoalSessionState::idle;
        if (_entry.sessionStatus == u"in_progress" && _entry.conversationId)
            _conversationId = _entry.conversationId;
    }
}

void GoalSessionController::set(GoalSessionState state, std::optional<QString> error)
{
    _state = state;
    _error = std::move(error);
    Q_EMIT changed();
}

void GoalSessionController::startSession()
{
    switch (_state) {
    case GoalSessionState::active:
    case GoalSessionState::loading:
    case GoalSessionState::ratified:
    case GoalSessionState::fallbackLoading:
    case GoalSessionState::fallbackDone:
        return;
    default:
        break;
    }
    if (_released)
        return;
    _ratifiedLocally = false;
    set(GoalSessionState::loading);
    runDetached(doStart());
}

QCoro::Task<> GoalSessionController::doStart()
{
    QPointer<GoalSessionController> self(this);
    const QString goalId = _entry.goalId;
    try {
        const StartSessionResult result = co_await _api.startSession(goalId);
        if (!self || _released)
            co_return;
        if (_state != GoalSessionState::loading) {
            Q_EMIT changed();
            co_return;
        }
        _conversationId = result.conversationId;
        set(GoalSessionState::active);
    } catch (const std::exception& e) {
        if (!self || _released)
            co_return;
        const QString text = goalSessionFailureText(e);
        // The unavailable planner answers 503; its status tells, not a "503"
        // that the text of another failure may hold.
        if (text.contains(u"one-shot-available") || httpStatusOf(e) == 503)
            set(GoalSessionState::fallbackAvailable);
        else
            set(GoalSessionState::error, startFailed);
    }
}

void GoalSessionController::syncEntry(const StrategizeGoalEntry& entry)
{
    _entry = entry;
    if (_state == GoalSessionState::active || _state == GoalSessionState::loading) {
        if (entry.isRatified())
            set(GoalSessionState::ratified);
        return;
    }
    // A lock-in made here stays until the server has caught up: a refresh
    // that still reports the goal unresolved does not undo it.
    if (_ratifiedLocally && _state == GoalSessionState::ratified && !entry.isResolved())
        return;
    _ratifiedLocally = false;
    syncStateFromEntry();
    Q_EMIT changed();
}

void GoalSessionController::healSession()
{
    if (_released)
        return;
    if (_healAttempted) {
        set(GoalSessionState::error, loadFailed);
        return;
    }
    _healAttempted = true;
    set(GoalSessionState::loading);
    runDetached(doHeal());
}

QCoro::Task<> GoalSessionController::doHeal()
{
    QPointer<GoalSessionController> self(this);
    try {
        const QList<StrategizeGoalEntry> goals = co_await _api.getState();
        if (!self || _released)
            co_return;
        StrategizeGoalEntry found = _entry;
        for (const StrategizeGoalEntry& goal : goals) {
            if (goal.goalId == _entry.goalId) {
                found = goal;
                break;
            }
        }
        if (found.conversationId && found.conversationId != _conversationId) {
            _entry = found;
            _conversationId = found.conversationId;
            set(GoalSessionState::active);
            co_return;
        }
    } catch (const std::exception&) {
        if (!self || _released)
            co_return;
    }
    set(GoalSessionState::error, loadFailed);
}

void GoalSessionController::requestFallback()
{
    if (_released)
        return;
    _ratifiedLocally = false;
    set(GoalSessionState::fallbackLoading);
    runDetached(doFallback());
}

QCoro::Task<> GoalSessionController::doFallback()
{
    QPointer<GoalSessionController> self(this);
    const QString goalId = _entry.goalId;
    try {
        co_await _api.fallbackProposal(goalId);
        if (!self || _released)
            co_return;
        set(GoalSessionState::fallbackDone);
    } catch (const std::exception&) {
        if (!self || _released)
            co_return;
        set(GoalSessionState::error, draftFailed);
    }
}

void GoalSessionController::reset()
{
    _healAttempted = false;
    _ratifiedLocally = false;
    set(GoalSessionState::idle);
}

void GoalSessionController::markRatified()
{
    _ratifiedLocally = true;
    set(GoalSessionState::ratified);
}

void GoalSessionController::release()
{
    _released = true;
    disconnect(this, nullptr, nullptr, nullptr);
}
