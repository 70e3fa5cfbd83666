#include "ui/onboarding/beat_page_model.h"

#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

namespace beat_pages {
const QList<BeatPagePolicy>& policies()
{
    using M = BeatModulePolicy;
    using B = BeatBackMode;
    // Every step reached again by Back shows its own substep (what was
    // answered there) and goes back to the step before it; only a step the
    // walker has no substep of sends the person to the walker.
    static const QList<BeatPagePolicy> table {
        { QStringLiteral("/onboarding/competitors"), QStringLiteral("competitors"),
            QStringLiteral("competitors"), QStringLiteral("confirm"), M::beatSubstepWhenForeign,
            B::previousBeat, QStringLiteral("Saving...") },
        { QStringLiteral("/onboarding/footprint"), QStringLiteral("footprint"), QStringLiteral("footprint"),
            QStringLiteral("locations"), M::beatSubstepWhenForeign, B::previousBeat,
            QStringLiteral("Saving...") },
        { QStringLiteral("/onboarding/important-dates"), QStringLiteral("important-dates"),
            QStringLiteral("important-dates"), QStringLiteral("confirm"), M::beatSubstepWhenForeign,
            B::previousBeat, QStringLiteral("Saving...") },
        { QStringLiteral("/onboarding/achievement-proposal"), QStringLiteral("achievement-proposal"),
            QStringLiteral("achievement-proposal"), QStringLiteral("pick"), M::beatSubstepWhenForeign,
            B::previousBeat, QStringLiteral("Saving…") },
    };
    return table;
}

const BeatPagePolicy& policyFor(const QString& beatId)
{
    for (const BeatPagePolicy& policy : policies()) {
        if (policy.beatId == beatId)
            return policy;
    }
    Q_ASSERT_X(false, "beat_pages::policyFor", "unknown beat");
    return policies().first();
}

QCoro::Task<std::optional<WalkerCurrentSubstep>> openingSubstep(
    OnboardingWalkerApi api, std::optional<WalkerCurrentSubstep> current, QString moduleId)
{
    if (!current || current->moduleId == moduleId)
        co_return current;
    auto reading = api.getBeatSubstep(moduleId);
    co_return co_await std::move(reading);
}

bool walkerTakesOver(
    const WalkerState& walker, const std::optional<WalkerCurrentSubstep>& opening, const QString& moduleId)
{
    return walker.currentSubstep && (!opening || opening->moduleId != moduleId);
}
} // namespace beat_pages

BeatPageModel::BeatPageModel(
    BeatPagePolicy policy, OnboardingWalkerApi api, Calls calls, Configure configure, QObject* parent)
    : QObject(parent)
    , _policy(std::move(policy))
    , _api(std::move(api))
    , _calls(std::move(calls))
    , _configure(std::move(configure))
{ }

void BeatPageModel::redirect()
{
    _redirecting = true;
    QPointer<BeatPageModel> guard(this);
    auto leave = [guard] {
        if (guard && guard->_calls.go)
            guard->_calls.go(beat_pages::walkerRoute);
    };
    if (_calls.afterFrame)
        _calls.afterFrame(leave);
    else
        leave();
}

QCoro::Task<> BeatPageModel::bootstrap()
{
    QPointer<BeatPageModel> guard(this);
    const LoadState::Ticket ticket = _load.begin();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    const BeatPagePolicy policy = _policy;
    try {
        const WalkerState state = co_await api.getState();
        if (!guard || !_load.isCurrent(ticket))
            co_return;
        std::optional<WalkerCurrentSubstep> substep = state.currentSubstep;
        if (substep && substep->moduleId != policy.moduleId) {
            if (policy.modules == BeatModulePolicy::redirectWhenForeign) {
                redirect();
                co_return;
            }
            const QString beat = policy.beatId;
            substep = co_await api.getBeatSubstep(beat);
            if (!guard || !_load.isCurrent(ticket))
                co_return;
            if (!substep) {
                redirect();
                co_return;
            }
        }
        const Json config = substep && substep->config.is_object() ? substep->config : Json::object();
        _hasContent = _configure(config, substep);
        _progress = state.progressAtBeat(policy.beatId);
        _load.set({});
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!guard || !_load.isCurrent(ticket))
            co_return;
        _load.fail(text);
    }
    Q_EMIT changed();
}

QCoro::Task<bool> BeatPageModel::commit(Json outputs)
{
    if (_submission.isLoading())
        co_return false;
    QPointer<BeatPageModel> guard(this);
    _submission.begin();
    _commitError.reset();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    const QString module = _policy.moduleId;
    const QString substep = _policy.substepId;
    try {
        co_await api.commitSubstep(outputs, module, substep);
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!guard)
            co_return false;
        _submission.set({});
        _commitError = text;
        Q_EMIT changed();
        co_return false;
    }
    if (!guard)
        co_return true;
    if (_calls.go)
        _calls.go(beat_pages::walkerRoute);
    co_return true;
}
