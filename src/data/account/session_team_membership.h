#pragma once

#include "base/json.h"
#include "data/account/team_member_permissions.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One leader's team that the signed-in user belongs to.
struct SessionTeamMembership {
    QString operatorId; // the team's workspace id; "leaderId" when missing or empty
    QString leaderId; // the id the user acts for ("lastLeaderId")
    QString leaderName;
    QString leaderEmail;
    QString role = QStringLiteral("MEMBER"); // "ADMIN", "MEMBER" or "VIEWER"
    bool isPrimary = false;
    TeamMemberPermissions permissions; // every flag unset when missing
    QDateTime joinedAt; // the time of reading when missing
    bool leaderIsDemoAccount = false;
    std::optional<QString> leaderPersonaLayoutId;

    // Throws json::TypeError for a member of the wrong JSON type, a
    // "joinedAt" that is not ISO-8601, or a value that is not an object.
    static SessionTeamMembership fromJson(const Json& value);
    Json toJson() const;

    friend bool operator==(const SessionTeamMembership&, const SessionTeamMembership&) = default;
};
