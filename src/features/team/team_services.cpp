#include "features/team/team_services.h"

#include "auth/permission_utils.h"
#include "base/async.h"
#include "navigation/router.h"
#include "net/dio_client.h"

TeamService TeamServices::team() const
{
    return TeamService(client ? client : &DioClient::instance());
}

QCoro::Task<PaginatedResponse<TeamMember>> TeamServices::membersPage(PaginationParams params) const
{
    if (fetchPage)
        co_return co_await fetchPage(params);
    const TeamService service = team();
    co_return co_await service.getTeamMembers(params, true);
}

void TeamServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(
            [](Router* r, QString where) -> QCoro::Task<> { co_await r->push(where); }(router, location));
}

void TeamServices::replace(const QString& location) const
{
    if (go) {
        go(location);
        return;
    }
    if (Router* router = appRouter())
        router->go(location);
}

void TeamServices::back() const
{
    if (pop) {
        pop();
        return;
    }
    if (Router* router = appRouter(); router && router->canPop())
        router->pop();
}

bool TeamServices::permitted(const QString& key) const
{
    return hasPermission ? hasPermission(key) : PermissionUtils::hasPermission(key);
}

namespace team_roles {

Tone toneOf(const QString& role)
{
    if (role == QLatin1String("ADMIN"))
        return Tone::admin;
    if (role == QLatin1String("MEMBER"))
        return Tone::member;
    if (role == QLatin1String("VIEWER"))
        return Tone::viewer;
    return Tone::other;
}

QString initialOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

} // namespace team_roles
