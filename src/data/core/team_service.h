#pragma once

#include "base/json.h"
#include "data/account/team_member_access.h"
#include "data/account/user.h"
#include "data/core/team_member.h"
#include "net/paginated_response.h"
#include "net/pagination_params.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DioClient;

// The leader's team members ("/teams/members"). A reply counts only when its
// "status" is "success"; the payload is "data". Failures are logged
// ("[TeamService] ...") and answered with the empty result unless told
// otherwise. Member ids go into paths as one encoded segment.
class TeamService {
public:
    explicit TeamService(DioClient* client);

    // The raw member list behind getTeamMembersAsUsers(), kept 300 seconds.
    static const QString membersCacheKey; // "team_members_raw"
    static constexpr qint64 membersCacheSeconds = 300;
    static constexpr int batchSize = 50;

    // One page. A "data" without "items" (a bare list, or anything else as an
    // empty list) is one page of everything it holds. A failure gives the
    // empty page, or, with `rethrowOnError`, reaches the caller (a reply
    // without success as "Failed to fetch team members: unexpected
    // response").
    QCoro::Task<PaginatedResponse<TeamMember>> getTeamMembers(
        PaginationParams params, bool rethrowOnError = false) const;
    // The "data" object of one member; none on any failure.
    QCoro::Task<std::optional<Json>> getTeamMemberDetails(QString userId) const;
    // Access entries, 50 ids a request, one request after the other. A chunk
    // without success throws "Failed to fetch team member details" (earlier
    // entries are dropped); transport errors reach the caller.
    QCoro::Task<QList<TeamMemberAccess>> getTeamMemberDetailsBatch(QStringList userIds) const;
    // The members as users (id from "userId", e-mail, name, phone, avatar),
    // through the cache; none on failure.
    QCoro::Task<std::optional<QList<User>>> getTeamMembersAsUsers() const;
    // PATCH {"role", "introduction", "responsibilities"}; unset texts are
    // left out, "role" always stands.
    QCoro::Task<bool> updateMemberProfile(QString userId, QString role, std::optional<QString> introduction,
        std::optional<QString> responsibilities) const;
    // PATCH {"permissions": {...}} with the keys in the given order.
    QCoro::Task<bool> updateMemberPermissions(
        QString userId, QList<std::pair<QString, bool>> permissions) const;
    QCoro::Task<bool> removeTeamMember(QString userId) const;

    // A user made from a raw member object.
    static User userFromMember(const Json& member);

private:
    DioClient* _client;
};
