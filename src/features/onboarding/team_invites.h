#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/onboarding_transport.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

enum class TeamInviteRole { admin, editor, viewer };

namespace team_invite_role {
QString label(TeamInviteRole role); // "Admin", "Editor", "Viewer"
QString wire(TeamInviteRole role); // "ADMIN", "EDITOR", "VIEWER"
} // namespace team_invite_role

struct TeamInvite {
    QString email; // trimmed
    TeamInviteRole role = TeamInviteRole::editor;
    QStringList moduleIds;

    Json toJson() const; // exactly email, role, moduleIds
};

struct TeamInviteDispatchFailure {
    std::optional<QString> email;
    std::optional<QString> reason;
};

struct TeamInvitesSaveResult {
    Json invites = Json::array();
    qint64 sent = 0;
    qint64 failed = 0;
    QList<TeamInviteDispatchFailure> failures;

    // Throws json::TypeError for a member of another shape.
    static TeamInvitesSaveResult fromJson(const Json& object);
};

// POST /onboarding/team-invites with {"invites": [...]} (an empty list for a
// skip); the reply is read into TeamInvitesSaveResult. A reply without a
// body fails ("POST /onboarding/team-invites returned no body").
class OnboardingTeamInvitesApi {
public:
    explicit OnboardingTeamInvitesApi(std::shared_ptr<OnboardingTransport> transport);

    QCoro::Task<TeamInvitesSaveResult> save(QList<TeamInvite> invites) const;

private:
    std::shared_ptr<OnboardingTransport> _transport;
};

struct TeamInviteRow {
    int id = 0; // stable across removals
    QString email;
    TeamInviteRole role = TeamInviteRole::editor;
    std::optional<QString> error;

    friend bool operator==(const TeamInviteRow&, const TeamInviteRow&) = default;
};

struct TeamInvitesState {
    QList<TeamInviteRow> rows;
    // The invitations' save (or the skip) on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    std::optional<QString> error;

    friend bool operator==(const TeamInvitesState&, const TeamInvitesState&) = default;
};

// The team invites card's state: one row per invitee (one empty editor row
// to start with), "Send invites" after checking every row, and the skip.
class TeamInvitesViewModel : public StateViewModel<TeamInvitesState> {
    Q_OBJECT
public:
    using Saved = std::function<void(const TeamInvitesSaveResult& result)>;

    TeamInvitesViewModel(OnboardingTeamInvitesApi api, Saved onSaved, QObject* parent = nullptr);

    void setEmail(int rowId, const QString& email);
    void setRole(int rowId, TeamInviteRole role);
    void addRow();
    void removeRow(int rowId);
    bool canRemove() const { return _state.rows.size() > 1 && !_state.saving(); }
    void send();
    void skip();

    // Checks every row (setting the row errors) and gives the invitations,
    // or none when any row failed.
    std::optional<QList<TeamInvite>> collect();

private:
    QCoro::Task<> doSave(QList<TeamInvite> invites, QString failureText);

    OnboardingTeamInvitesApi _api;
    Saved _onSaved;
    int _nextId = 1;
};
