#include "ui/onboarding/operates_candidates_model.h"

#include <QPointer>

namespace {
bool isRegion(const OperatesCandidates& candidates)
{
    return candidates.categoryHint == u"REGION";
}
} // namespace

OperatesCandidatesModel::OperatesCandidatesModel(OperatesCandidates candidates, Add add, QObject* parent)
    : QObject(parent)
    , _candidates(std::move(candidates))
    , _add(std::move(add))
{
    for (int i = 0; i < _candidates.candidates.size(); ++i)
        _selected.insert(i);
}

void OperatesCandidatesModel::toggle(int position)
{
    if (_submission.isLoading() || position < 0 || position >= _candidates.candidates.size())
        return;
    _selected.toggle(position);
    Q_EMIT changed();
}

QCoro::Task<bool> OperatesCandidatesModel::track()
{
    if (!canTrack())
        co_return false;
    QPointer<OperatesCandidatesModel> guard(this);
    _submission.begin();
    _error.reset();
    Q_EMIT changed();
    const Add add = _add;
    const QList<int> picked = _selected.inPickOrder();
    const OperatesCandidates candidates = _candidates;
    for (const int position : picked) {
        if (_added.contains(position))
            continue;
        const OperatesCandidate& candidate = candidates.candidates.at(position);
        std::optional<QString> canonicalId;
        std::optional<QString> category;
        std::optional<QString> name;
        if (candidate.canonicalId && !candidate.canonicalId->isEmpty()) {
            canonicalId = candidate.canonicalId;
        } else {
            name = candidate.name;
            category = candidates.categoryHint;
        }
        try {
            co_await add(canonicalId, category, name);
        } catch (...) {
            if (!guard)
                co_return false;
            _submission.set({});
            _error = failureText();
            Q_EMIT changed();
            co_return false;
        }
        if (!guard)
            co_return false;
        _added.insert(position);
    }
    _done = true;
    Q_EMIT changed();
    co_return true;
}

QString OperatesCandidatesModel::heading(const OperatesCandidates& candidates)
{
    const QString plural = isRegion(candidates) ? QStringLiteral("constituencies") : QStringLiteral("places");
    const QString singular = isRegion(candidates) ? QStringLiteral("constituency") : QStringLiteral("place");
    if (candidates.isCanonical()) {
        if (candidates.state && !candidates.state->isEmpty())
            return QStringLiteral("Got it — %1. Which %2?").arg(*candidates.state, plural);
        return QStringLiteral("Which %1?").arg(plural);
    }
    if (candidates.candidates.size() == 1)
        return QStringLiteral("I see %1. Is that your only %2?")
            .arg(candidates.candidates.first().name, singular);
    return QStringLiteral("I noticed you run %1 %2. Should I track each one for you?")
        .arg(candidates.candidates.size())
        .arg(plural);
}
