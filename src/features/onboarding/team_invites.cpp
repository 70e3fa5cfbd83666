#include "features/onboarding/team_invites.h"

#include "base/async.h"

#include <QPointer>

#include <stdexcept>

namespace team_invite_role {

QString label(TeamInviteRole role)
{
    switch (role) {
    case TeamInviteRole::admin:
        return QStringLiteral("Admin");
    case TeamInviteRole::editor:
        return QStringLiteral("Editor");
    case TeamInviteRole::viewer:
        return QStringLiteral("Viewer");
    }
    return {};
}

QString wire(TeamInviteRole role)
{
    return label(role).toUpper();
}

} // namespace team_invite_role

Json TeamInvite::toJson() const
{
    Json modules = Json::array();
    for (const QString& id : moduleIds)
        modules.push_back(json::toStd(id));
    return Json { { "email", json::toStd(email) }, { "role", json::toStd(team_invite_role::wire(role)) },
        { "moduleIds", modules } };
}

TeamInvitesSaveResult TeamInvitesSaveResult::fromJson(const Json& object)
{
    const json::Reader reader(object);
    TeamInvitesSaveResult result;
    if (const std::optional<Json> saved = reader.optObject("teamInvites"))
        result.invites = json::Reader(*saved).array("invites");
    if (const std::optional<Json> dispatch = reader.optObject("dispatch")) {
        const json::Reader report(*dispatch);
        result.sent = report.integer("sent");
        result.failed = report.integer("failed");
        for (const Json& failure : report.objectList("failures")) {
            const json::Reader entry(failure);
            result.failures << TeamInviteDispatchFailure { entry.optString("email"),
                entry.optString("reason") };
        }
    }
    return result;
}

OnboardingTeamInvitesApi::OnboardingTeamInvitesApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<TeamInvitesSaveResult> OnboardingTeamInvitesApi::save(QList<TeamInvite> invites) const
{
    Json list = Json::array();
    for (const TeamInvite& invite : invites)
        list.push_back(invite.toJson());
    const Json body { { "invites", list } };
    auto call = _transport->post(QStringLiteral("/onboarding/team-invites"), body);
    const OnboardingAnswer answer = co_await std::move(call);
    if (answer.body.is_null() || answer.raw.trimmed().isEmpty())
        throw std::runtime_error("POST /onboarding/team-invites returned no body");
    if (!answer.hasObjectBody())
        throw json::TypeError("", "object", answer.body);
    co_return TeamInvitesSaveResult::fromJson(answer.body);
}

TeamInvitesViewModel::TeamInvitesViewModel(OnboardingTeamInvitesApi api, Saved onSaved, QObject* parent)
    : StateViewModel(parent)
    , _api(std::move(api))
    , _onSaved(std::move(onSaved))
{
    _state.rows << TeamInviteRow { _nextId++, {}, TeamInviteRole::editor, std::nullopt };
}

void TeamInvitesViewModel::setEmail(int rowId, const QString& email)
{
    for (TeamInviteRow& row : _state.rows) {
        if (row.id == rowId && row.email != email) {
            row.email = email;
            Q_EMIT changed();
        }
    }
}

void TeamInvitesViewModel::setRole(int rowId, TeamInviteRole role)
{
    for (TeamInviteRow& row : _state.rows) {
        if (row.id == rowId && row.role != role) {
            row.role = role;
            Q_EMIT changed();
        }
    }
}

void TeamInvitesViewModel::addRow()
{
    if (_state.saving())
        return;
    _state.rows << TeamInviteRow { _nextId++, {}, TeamInviteRole::editor, std::nullopt };
    Q_EMIT changed();
}

void TeamInvitesViewModel::removeRow(int rowId)
{
    if (!canRemove())
        return;
    _state.rows.removeIf([rowId](const TeamInviteRow& row) { return row.id == rowId; });
    Q_EMIT changed();
}

std::optional<QList<TeamInvite>> TeamInvitesViewModel::collect()
{
    QList<TeamInvite> invites;
    bool failed = false;
    for (TeamInviteRow& row : _state.rows) {
        row.error.reset();
        const QString email = row.email.trimmed();
        if (email.isEmpty())
            row.error = QStringLiteral("Email is required");
        else if (!email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.')))
            row.error = QStringLiteral("Looks malformed");
        else
            invites << TeamInvite { email, row.role, {} };
        failed = failed || row.error.has_value();
    }
    if (failed)
        return std::nullopt;
    return invites;
}

void TeamInvitesViewModel::send()
{
    if (_state.saving())
        return;
    _state.submission.begin();
    _state.error.reset();
    const std::optional<QList<TeamInvite>> invites = collect();
    if (!invites) {
        _state.submission.set({});
        _state.error = QStringLiteral("Some rows need fixing");
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    runDetached(doSave(*invites, QStringLiteral("Couldn't save invites — try again.")));
}

void TeamInvitesViewModel::skip()
{
    if (_state.saving())
        return;
    _state.submission.begin();
    _state.error.reset();
    Q_EMIT changed();
    runDetached(doSave({}, QStringLiteral("Couldn't skip — try again.")));
}

QCoro::Task<> TeamInvitesViewModel::doSave(QList<TeamInvite> invites, QString failureText)
{
    QPointer<TeamInvitesViewModel> guard(this);
    const OnboardingTeamInvitesApi api = _api;
    std::optional<TeamInvitesSaveResult> result;
    try {
        result = co_await api.save(invites);
    } catch (...) { }
    if (!guard)
        co_return;
    if (!result) {
        _state.submission.set({});
        _state.error = failureText;
        Q_EMIT changed();
        co_return;
    }
    if (_onSaved)
        _onSaved(*result); // saving stays set: the page is left
}
