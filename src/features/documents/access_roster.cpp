#include "features/documents/access_roster.h"

#include "base/async.h"
#include "data/core/team_service.h"

#include <QSet>

namespace {

QCoro::Task<PaginatedResponse<TeamMember>> fetchMembers(DioClient* client, PaginationParams page)
{
    const TeamService team(client);
    co_return co_await team.getTeamMembers(page, true);
}

QCoro::Task<QList<TeamMemberAccess>> fetchDetails(DioClient* client, QStringList ids)
{
    const TeamService team(client);
    co_return co_await team.getTeamMemberDetailsBatch(ids);
}

} // namespace

TeamRosterCalls TeamRosterCalls::over(DioClient* client)
{
    TeamRosterCalls calls;
    calls.getTeamMembers = [client](PaginationParams page) { return fetchMembers(client, page); };
    calls.getTeamMemberDetailsBatch
        = [client](QStringList ids) { return fetchDetails(client, std::move(ids)); };
    return calls;
}

namespace access_roster {

QCoro::Task<QList<TeamMemberAccess>> load(TeamRosterCalls calls)
{
    QStringList ids;
    QSet<QString> seen;
    PaginationParams page;
    page.page = 1;
    page.limit = memberPageLimit;
    // Every page, not only the first: a guard against a server that keeps
    // saying "more" without moving on.
    for (int guard = 0; guard < 1000; ++guard) {
        const PaginatedResponse<TeamMember> members = co_await calls.getTeamMembers(page);
        for (const TeamMember& member : members.items) {
            if (!member.userId.isEmpty() && !seen.contains(member.userId)) {
                seen.insert(member.userId);
                ids << member.userId;
            }
        }
        if (!members.pagination.hasNext || members.items.isEmpty())
            break;
        page.page = std::max(page.page, int(members.pagination.page)) + 1;
    }
    if (ids.isEmpty())
        co_return {};
    const QList<TeamMemberAccess> entries = co_await calls.getTeamMemberDetailsBatch(ids);
    QList<TeamMemberAccess> roster;
    QSet<QString> kept;
    for (const TeamMemberAccess& entry : entries) {
        if (!entry.hasPermission(QStringLiteral("files_view")) || kept.contains(entry.userId))
            continue;
        kept.insert(entry.userId);
        roster << entry;
    }
    co_return roster;
}

QString clusterTooltip(qsizetype rosterSize)
{
    if (rosterSize == 0)
        return QStringLiteral("Only you can see these files");
    return QStringLiteral("You and ") + QString::number(rosterSize) + u' '
        + (rosterSize == 1 ? QStringLiteral("teammate") : QStringLiteral("teammates"))
        + QStringLiteral(" can see these files");
}

QString initialOf(const QString& displayName)
{
    return displayName.isEmpty() ? QString() : displayName.left(1).toUpper();
}

OwnerRow ownerRow(const std::optional<QString>& leaderName)
{
    if (!leaderName)
        return { QStringLiteral("Y"), QStringLiteral("You (owner)") };
    const QString initial = leaderName->isEmpty() ? QStringLiteral("Y") : initialOf(*leaderName);
    return { initial, *leaderName + QStringLiteral(" (owner)") };
}

int AvatarStack::width() const
{
    const int circles = int(initials.size()) + (overflow ? 1 : 0);
    return circles == 0 ? 0 : 22 + 14 * (circles - 1);
}

AvatarStack avatarStack(const QList<TeamMemberAccess>& roster)
{
    AvatarStack stack;
    for (const TeamMemberAccess& member : roster.mid(0, 3))
        stack.initials << initialOf(member.displayName());
    if (roster.size() > 3)
        stack.overflow = u'+' + QString::number(roster.size() - 3);
    return stack;
}

} // namespace access_roster
