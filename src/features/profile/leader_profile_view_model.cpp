#include "features/profile/leader_profile_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "features/profile/profile_store.h"

#include <QPointer>

using namespace Qt::StringLiterals;

LeaderProfileViewModel::LeaderProfileViewModel(ProfileServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

QCoro::Task<> LeaderProfileViewModel::start()
{
    QPointer<LeaderProfileViewModel> self(this);
    if (_services.sessionContext) {
        std::optional<SessionContext> session = co_await _services.sessionContext();
        if (!self)
            co_return;
        if (session) {
            _state.session = std::move(session);
            Q_EMIT changed();
        }
    }
    runDetached(fetchData());
    runDetached(fetchDecisions());
}

std::optional<SessionTeamMembership> LeaderProfileViewModel::memberPathMembership() const
{
    if (!_state.session || _state.session->hasOwnWorkspace || !_state.session->teamMemberships
        || _state.session->teamMemberships->isEmpty())
        return std::nullopt;
    for (const SessionTeamMembership& membership : *_state.session->teamMemberships) {
        if (membership.isPrimary)
            return membership;
    }
    return _state.session->teamMemberships->first();
}

QString LeaderProfileViewModel::displayName() const
{
    const Json* name
        = _state.profile && _state.profile->is_object() ? json::find(*_state.profile, "name") : nullptr;
    if (name && !name->is_null())
        return json::printed(*name);
    if (const std::optional<SessionTeamMembership> membership = memberPathMembership())
        return membership->leaderName;
    return u"Leader"_s;
}

QCoro::Task<> LeaderProfileViewModel::fetchData()
{
    QPointer<LeaderProfileViewModel> self(this);
    const bool settled = _state.load.isSettled();
    _state.load.begin();
    if (settled)
        Q_EMIT changed();
    const ProfileServices services = _services;
    const std::optional<SessionTeamMembership> membership = memberPathMembership();
    Json profile;
    try {
        if (membership) {
            services.clear(u"leader_context"_s);
            const QString leaderId = membership->leaderId;
            profile = co_await profile_store::loadLeaderProfile(services, leaderId);
        } else {
            profile = co_await services.profile();
        }
    } catch (const std::exception& e) {
        debugPrint(u"Error fetching profile data: "_s + QString::fromUtf8(e.what()));
        if (self && !self->_state.load.isSettled()) {
            // The page shows what it has; the failure is only logged.
            self->_state.load.fail({});
            Q_EMIT self->changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    QMap<QString, QString> prompts = co_await profile_store::loadPrompts(services);
    if (!self)
        co_return;
    _state.profile = std::move(profile);
    _state.prompts = std::move(prompts);
    _state.load.set({});
    Q_EMIT changed();
}

QCoro::Task<> LeaderProfileViewModel::fetchDecisions()
{
    QPointer<LeaderProfileViewModel> self(this);
    ProfileServices services = _services;
    if (!services.listDecisions) {
        // The landing page reads three rules.
        const ProfileServices plain = _services;
        services.listDecisions
            = [plain]() -> QCoro::Task<QList<Decision>> { co_return co_await plain.decisions(3); };
    }
    // Quiet: the loader shows only until the first answer.
    _state.decisionsLoad.begin(LoadRun::quiet);
    QList<Decision> decisions = co_await profile_store::loadDecisions(services);
    if (!self)
        co_return;
    _state.decisions = std::move(decisions);
    _state.decisionsLoad.set({});
    Q_EMIT changed();
}

QCoro::Task<> LeaderProfileViewModel::editPrompt(QString key, QString title)
{
    return profile_store::editPrompt(
        this, _services, key, title, [this, key] { return _state.prompts.value(key); },
        [this, key](const QString& text) {
            _state.prompts.insert(key, text);
            Q_EMIT changed();
        });
}

QCoro::Task<> LeaderProfileViewModel::openResearchContext()
{
    QPointer<LeaderProfileViewModel> self(this);
    const ProfileServices services = _services;
    const QString text = profile_store::researchContext(_state.profile);
    if (services.editResearchContext)
        co_await services.editResearchContext(text);
    else
        co_await services.open(u"/profile/research-context"_s);
    if (!self)
        co_return;
    _services.clear(u"profile"_s);
    co_await fetchData();
}
