#include "features/onboarding/walker_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

WalkerViewModel::WalkerViewModel(NavigationContext navigation, OnboardingServices services, QObject* parent)
    : StateViewModel(parent)
    , _navigation(std::move(navigation))
    , _services(std::move(services))
    , _api(_services.makeWalkerApi())
{
    _state.busy = true;
}

void WalkerViewModel::start()
{
    runDetached(doRefresh());
}

void WalkerViewModel::retry()
{
    runDetached(doRefresh());
}

WalkerView WalkerViewModel::view() const
{
    if (_state.shownError())
        return WalkerView::error;
    if (_state.walker && !_state.busy && _state.walker->currentSubstep)
        return WalkerView::substep;
    return WalkerView::loading;
}

const WalkerCurrentSubstep* WalkerViewModel::currentSubstep() const
{
    return _state.walker && _state.walker->currentSubstep ? &*_state.walker->currentSubstep : nullptr;
}

std::optional<walker::RenderDecision> WalkerViewModel::rendering() const
{
    if (view() != WalkerView::substep)
        return std::nullopt;
    return walker::renderFor(*currentSubstep(), !_state.reviews.isEmpty());
}

QCoro::Task<> WalkerViewModel::doRefresh()
{
    QPointer<WalkerViewModel> guard(this);
    const LoadState::Ticket ticket = _state.load.begin();
    _state.busy = true;
    _state.stepError.reset();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    WalkerState read;
    try {
        read = co_await api.getState();
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!guard || !_state.load.isCurrent(ticket))
            co_return;
        _state.busy = false;
        _state.load.fail(text);
        Q_EMIT changed();
        co_return;
    }
    if (!guard || !_state.load.isCurrent(ticket))
        co_return;
    _state.walker = std::move(read);
    _state.load.set({});
    _state.busy = false;
    _state.backAvailable = backRoute().has_value();
    const walker::ReadDecision decision = walker::afterRead(*_state.walker);
    if (decision.step == walker::NextStep::complete) {
        co_await doComplete();
        co_return;
    }
    Q_EMIT changed();
    if (const std::optional<walker::RenderDecision> shown = rendering();
        shown && !shown->debugLine.isEmpty() && shown->debugLine != _lastDebugLine) {
        _lastDebugLine = shown->debugLine;
        _services.writeDebug(shown->debugLine);
    }
    if (decision.step != walker::NextStep::show && decision.route)
        navigateAfterFrame(*decision.route);
}

QCoro::Task<> WalkerViewModel::doComplete()
{
    QPointer<WalkerViewModel> guard(this);
    _state.busy = true;
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    std::optional<WalkerCompletion> completion;
    try {
        completion = co_await api.complete();
    } catch (...) {
        if (!guard)
            co_return;
        _services.writeDebug(QStringLiteral("[OnboardingWalker] complete failed: ")
            + describeException(std::current_exception()));
    }
    if (!guard)
        co_return;
    if (!completion) {
        // The completion page would tell the leader they are set up: stay
        // and offer Retry instead.
        _state.busy = false;
        _state.stepError = completionFailedText;
        Q_EMIT changed();
        co_return;
    }
    // The completion set the areas the dashboard shows: a layout read before
    // (the dashboard visited during onboarding) is read again.
    ChangeFeed::current().publish(ChangeKind::dashboardConfig, QString(), ChangeWhat::updated, this);
    _navigation.navigate(walker::completeRoute, RouteExtra::of(*completion));
}

void WalkerViewModel::navigateAfterFrame(const QString& route)
{
    QPointer<WalkerViewModel> guard(this);
    auto go = [guard, route] {
        if (guard)
            guard->_navigation.navigate(route);
    };
    if (_services.afterFrame)
        _services.afterFrame(go);
    else
        go();
}

void WalkerViewModel::commit(const SubstepResult& result)
{
    if (!currentSubstep() || _state.busy)
        return;
    runDetached(doCommit(result));
}

QCoro::Task<> WalkerViewModel::doCommit(SubstepResult result)
{
    QPointer<WalkerViewModel> guard(this);
    const QString moduleId = currentSubstep()->moduleId;
    const QString substepId = currentSubstep()->substepId;
    _state.busy = true;
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    const Json outputs = result.editedOutputs;
    Json reply;
    try {
        reply = co_await api.commitSubstep(outputs, moduleId, substepId);
    } catch (...) {
        if (!guard)
            co_return;
        const std::exception_ptr failure = std::current_exception();
        _services.writeDebug(
            QStringLiteral("[OnboardingWalker] commit failed: ") + describeException(failure));
        _state.busy = false;
        _state.stepError = walker::commitFailureText(failure, commitFailedText);
        Q_EMIT changed();
        co_return;
    }
    if (!guard)
        co_return;
    ++_state.commits;
    QList<PendingCategoryReview> reviews = walker::pendingCategoryReviews(reply);
    if (reviews.isEmpty()) {
        co_await doRefresh();
        co_return;
    }
    _state.busy = false;
    _state.reviews = std::move(reviews);
    Q_EMIT changed();
}

void WalkerViewModel::introContinue()
{
    if (_state.busy)
        return;
    runDetached(doIntro());
}

QCoro::Task<> WalkerViewModel::doIntro()
{
    QPointer<WalkerViewModel> guard(this);
    _state.busy = true;
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    try {
        co_await api.markIntroComplete();
    } catch (...) {
        // The next read decides what comes next.
    }
    if (!guard)
        co_return;
    co_await doRefresh();
}

void WalkerViewModel::skipUnknown()
{
    SubstepResult result;
    result.editedOutputs = Json { { "skipped", true } };
    commit(result);
}

void WalkerViewModel::reviewsResolved()
{
    _state.reviews.clear();
    runDetached(doRefresh());
}

std::optional<QString> WalkerViewModel::backRoute() const
{
    const WalkerCurrentSubstep* substep = currentSubstep();
    if (!substep)
        return std::nullopt;
    const std::optional<QString> previous = _state.walker->previousBeatBefore(substep->moduleId);
    return previous ? routeForBeat(*previous) : std::nullopt;
}

void WalkerViewModel::back()
{
    if (_state.busy)
        return;
    if (const std::optional<QString> route = backRoute()) {
        _navigation.navigate(*route);
        return;
    }
    update(&WalkerPageState::backAvailable, false);
}
