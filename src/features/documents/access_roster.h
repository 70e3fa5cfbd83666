#pragma once

#include "data/account/team_member_access.h"
#include "data/core/team_member.h"
#include "net/paginated_response.h"
#include "net/pagination_params.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DioClient;

// The two team calls the library's access roster makes: the team service's
// `getTeamMembers` (rethrowing) and `getTeamMemberDetailsBatch`.
struct TeamRosterCalls {
    std::function<QCoro::Task<PaginatedResponse<TeamMember>>(PaginationParams page)> getTeamMembers;
    std::function<QCoro::Task<QList<TeamMemberAccess>>(QStringList userIds)> getTeamMemberDetailsBatch;

    // The team service on `client`: GET "/teams/members" (page, limit) and
    // POST "/teams/members/batch" ({"ids": [...]}, 50 ids per request).
    static TeamRosterCalls over(DioClient* client);
};

namespace access_roster {

inline constexpr int memberPageLimit = 100;
inline constexpr int batchSize = 50;

// Every teammate who may see the library's files (`files_view` true), one
// entry per user id in the server's order. Pages through all members, not
// only the first hundred. Failures propagate.
QCoro::Task<QList<TeamMemberAccess>> load(TeamRosterCalls calls);

// "Only you can see these files", "You and 1 teammate can see these
// files", "You and 5 teammates can see these files".
QString clusterTooltip(qsizetype rosterSize);
// The first character of a display name in upper case.
QString initialOf(const QString& displayName);

struct OwnerRow {
    QString initial;
    QString label;
};
// "<leader name> (owner)" when acting for a leader with a name, else
// "You (owner)" with "Y".
OwnerRow ownerRow(const std::optional<QString>& leaderName);

// The avatar stack: the first three members' initials and, beyond three,
// "+<rest>".
struct AvatarStack {
    QStringList initials;
    std::optional<QString> overflow;
    int width() const; // logical pixels: 22 + 14 per further circle
};
AvatarStack avatarStack(const QList<TeamMemberAccess>& roster);

} // namespace access_roster
