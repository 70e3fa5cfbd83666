#include "features/onboarding_goals/conditional_connect_view_model.h"

#include "base/async.h"
#include "base/json.h"
#include "data/onboarding/walker_state.h"
#include "net/error_translator.h"
#include "ui/onboarding/beat_page_model.h"

ConditionalConnectViewModel::ConditionalConnectViewModel(ConnectBeatServices services, QObject* parent)
    : ConnectionBeatViewModel(std::move(services), parent)
{ }

bool ConditionalConnectViewModel::isGapConnected(const QString& provider) const
{
    return connection_rules::conditionalConnected(*_snapshot, provider);
}

QSet<QString> ConditionalConnectViewModel::satisfiedGroups() const
{
    QSet<QString> groups;
    for (const ConditionalConnectionGap& gap : _state.gaps) {
        if (!gap.isAssisted() && gap.satisfyGroup && isGapConnected(gap.provider))
            groups.insert(*gap.satisfyGroup);
    }
    return groups;
}

bool ConditionalConnectViewModel::allGapsSatisfied() const
{
    if (_state.gaps.isEmpty())
        return false;
    const QSet<QString> satisfied = satisfiedGroups();
    for (const ConditionalConnectionGap& gap : _state.gaps) {
        if (gap.isAssisted())
            continue;
        const bool met
            = gap.satisfyGroup ? satisfied.contains(*gap.satisfyGroup) : isGapConnected(gap.provider);
        if (!met)
            return false;
    }
    return true;
}

bool ConditionalConnectViewModel::anythingRunning() const
{
    return _snapshot->connecting().has_value() || _state.requestingCategory.has_value();
}

bool ConditionalConnectViewModel::isRequested(const ConditionalConnectionGap& gap) const
{
    return gap.requested || _state.requestedCategories.contains(gap.category.value_or(QString()));
}

bool ConditionalConnectViewModel::isCovered(
    const ConditionalConnectionGap& gap, const QSet<QString>& satisfied) const
{
    return gap.satisfyGroup && satisfied.contains(*gap.satisfyGroup) && !isGapConnected(gap.provider);
}

void ConditionalConnectViewModel::bootstrap()
{
    runDetached(load());
}

QCoro::Task<> ConditionalConnectViewModel::load()
{
    QPointer<ConditionalConnectViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    _state.commitError.reset();
    _state.emptyCommitFailed = false;
    _state.reopenedEmpty = false;
    _snapshot->setRefreshHeld(true);
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    QList<ConditionalConnectionGap> gaps;
    bool reopened = false;
    std::optional<QString> earlierRoute;
    try {
        const WalkerState walker = co_await api.getState();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        reopened = walker.currentSubstep && walker.currentSubstep->moduleId != conditional_connect::moduleId;
        if (const std::optional<QString> earlier = walker.previousBeatBefore(conditional_connect::moduleId))
            earlierRoute = routeForBeat(*earlier);
        _progress = walker.progressAtBeat(conditional_connect::moduleId);
        auto opening = beat_pages::openingSubstep(api, walker.currentSubstep, conditional_connect::moduleId);
        const std::optional<WalkerCurrentSubstep> substep = co_await std::move(opening);
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        // A walker on another module, with nothing of this beat to show, must
        // not get this beat's answer: the walker takes over.
        if (beat_pages::walkerTakesOver(walker, substep, conditional_connect::moduleId)) {
            _state.redirecting = true;
            Q_EMIT changed();
            goAfterFrame(beat_pages::walkerRoute);
            co_return;
        }
        const Json config = substep && substep->config.is_object() ? substep->config : Json::object();
        for (const Json& entry : json::Reader(config).lenientObjectList("gaps"))
            gaps << ConditionalConnectionGap::fromJson(entry);
        co_await _snapshot->load();
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(text);
        _snapshot->setRefreshHeld(false);
        Q_EMIT changed();
        co_return;
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    _state.requestedCategories.clear();
    for (const ConditionalConnectionGap& gap : gaps) {
        if (gap.isAssisted() && gap.requested && gap.category)
            _state.requestedCategories.insert(*gap.category);
    }
    _state.gaps = std::move(gaps);
    _state.load.set({});
    _snapshot->setRefreshHeld(false);
    if (_state.gaps.isEmpty() && reopened) {
        // Back from a later page onto a beat with nothing to connect: Back
        // goes on to the beat before, or the beat stays open; the empty
        // answer would hand the leader straight back to the later page.
        if (earlierRoute) {
            _state.redirecting = true;
            Q_EMIT changed();
            go(*earlierRoute);
            co_return;
        }
        _state.reopenedEmpty = true;
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    if (_state.gaps.isEmpty())
        co_await commitEmpty();
}

QCoro::Task<> ConditionalConnectViewModel::commitEmpty()
{
    QPointer<ConditionalConnectViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    try {
        co_await api.commitConditionalConnect({}, false);
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!self)
            co_return;
        _state.submission.fail(text);
        _state.emptyCommitFailed = true;
        _state.commitError = text;
        Q_EMIT changed();
        co_return;
    }
    if (self)
        go(beat_pages::walkerRoute);
}

void ConditionalConnectViewModel::connectGap(const QString& provider)
{
    runDetached(handleConnect(provider));
}

QCoro::Task<> ConditionalConnectViewModel::handleConnect(QString provider)
{
    if (!_snapshot->beginConnect(provider))
        co_return;
    QPointer<ConditionalConnectViewModel> self(this);
    const ConnectBeatServices services = _services;
    const OAuthConnectTarget target
        = resolveOAuthConnectTarget(provider).value_or(OAuthConnectTarget { provider, std::nullopt });
    InPlaceConnectResult outcome = InPlaceConnectResult::failed;
    try {
        outcome = co_await services.connectInPlace(target);
    } catch (...) {
        outcome = InPlaceConnectResult::failed;
    }
    if (!self)
        co_return;
    co_await _snapshot->refresh();
    if (!self)
        co_return;
    _snapshot->endConnect();
    if (outcome == InPlaceConnectResult::failed)
        snack(conditional_connect::connectFailed);
}

void ConditionalConnectViewModel::requestAssisted(const QString& category)
{
    runDetached(handleAssisted(category));
}

QCoro::Task<> ConditionalConnectViewModel::handleAssisted(QString category)
{
    if (_state.requestingCategory)
        co_return;
    QPointer<ConditionalConnectViewModel> self(this);
    const ConnectBeatServices services = _services;
    FeaturePresenter::Confirm ask;
    ask.title = QStringLiteral("Get help connecting");
    ask.body
        = QStringLiteral("We'll send a request so a specialist can reach out and help you get this set up.");
    ask.confirmLabel = QStringLiteral("Yes, send for me");
    ask.cancelLabel = QStringLiteral("Not now");
    const std::optional<bool> answer = co_await services.presenter.ask(ask);
    if (!self || answer != std::optional<bool>(true))
        co_return;
    _state.requestingCategory = category;
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    bool sent = true;
    try {
        co_await api.requestAssistedConnect(category);
    } catch (...) {
        sent = false;
    }
    if (!self)
        co_return;
    _state.requestingCategory.reset();
    if (sent)
        _state.requestedCategories.insert(category);
    Q_EMIT changed();
    if (!sent)
        snack(conditional_connect::requestFailed);
}

void ConditionalConnectViewModel::continueOn()
{
    if (_state.submitting())
        return;
    if (_state.reopenedEmpty && _state.gaps.isEmpty()) {
        runDetached(commitEmpty());
        return;
    }
    if (!allGapsSatisfied())
        return;
    runDetached(commit(false));
}

void ConditionalConnectViewModel::skip()
{
    if (_state.submitting())
        return;
    runDetached(commit(true));
}

QCoro::Task<> ConditionalConnectViewModel::commit(bool skipped)
{
    QStringList keys;
    for (const ConditionalConnectionGap& gap : _state.gaps) {
        if (!gap.isAssisted() && isGapConnected(gap.provider))
            keys << gap.provider;
    }
    return commitConnections(&OnboardingWalkerApi::commitConditionalConnect, keys, skipped,
        skipped ? conditional_connect::skipFailed : conditional_connect::continueFailed);
}
