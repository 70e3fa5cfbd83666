#include "features/onboarding_discovery/identity_verify.h"

#include <QPointer>
#include <QRegularExpression>

namespace identity_verify {
QList<std::pair<QString, QString>> hintRows(const IdentityHint& hint)
{
    QList<std::pair<QString, QString>> rows;
    if (hint.name)
        rows.append({ QStringLiteral("Name"), *hint.name });
    for (const IdentityHintHandle& handle : hint.handles) {
        const QString value
            = handle.handle.startsWith(QLatin1Char('@')) ? handle.handle : QLatin1Char('@') + handle.handle;
        rows.append({ handle.platform, value });
    }
    if (hint.website) {
        static const QRegularExpression scheme(QStringLiteral("^https?://"));
        QString website = *hint.website;
        website.remove(scheme);
        if (website.endsWith(QLatin1Char('/')))
            website.chop(1);
        rows.append({ QStringLiteral("Website"), website });
    }
    if (hint.roleLabel)
        rows.append({ QStringLiteral("Role"), *hint.roleLabel });
    return rows;
}
} // namespace identity_verify

IdentityVerifyModel::IdentityVerifyModel(
    OnboardingWalkerApi api, std::optional<IdentityHint> initialHint, QObject* parent)
    : StateViewModel(parent)
    , _api(std::move(api))
{
    _state.hint = std::move(initialHint);
}

bool IdentityVerifyModel::visible() const
{
    return !_state.load.isLoading() && !_state.confirmed && _state.hint && !_state.hint->isEmpty();
}

QCoro::Task<> IdentityVerifyModel::fetchHint()
{
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    QPointer<IdentityVerifyModel> guard(this);
    const OnboardingWalkerApi api = _api;
    auto call = api.getIdentityHint();
    std::optional<IdentityHint> hint = co_await std::move(call);
    if (!guard || !_state.load.isCurrent(ticket))
        co_return;
    _state.hint = std::move(hint);
    _state.load.set({});
    Q_EMIT changed();
}

void IdentityVerifyModel::setHint(std::optional<IdentityHint> hint)
{
    _state.hint = std::move(hint);
    Q_EMIT changed();
}

void IdentityVerifyModel::confirm()
{
    if (_state.confirmed)
        return;
    _state.confirmed = true;
    Q_EMIT changed();
    Q_EMIT confirmedIdentity();
}

void IdentityVerifyModel::openContext()
{
    update(&IdentityVerifyState::addingContext, true);
}

void IdentityVerifyModel::cancelContext()
{
    if (_state.submitting())
        return;
    _state.addingContext = false;
    _state.message.reset();
    Q_EMIT changed();
}

void IdentityVerifyModel::setContext(const QString& text)
{
    update(&IdentityVerifyState::context, text);
}

QCoro::Task<> IdentityVerifyModel::submitContext()
{
    const QString text = _state.context.trimmed();
    if (text.isEmpty() || _state.submitting() || _state.confirmed)
        co_return;
    _state.submission.begin();
    _state.message.reset();
    Q_EMIT changed();
    QPointer<IdentityVerifyModel> guard(this);
    const OnboardingWalkerApi api = _api;
    auto call = api.patchResearchContextIdentity(text);
    const bool saved = co_await std::move(call);
    if (!guard)
        co_return;
    _state.submission.set({});
    if (!saved) {
        _state.message = identity_verify::contextNotSaved;
        Q_EMIT changed();
        co_return;
    }
    confirm();
}
