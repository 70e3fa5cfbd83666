#include "auth/permission_utils.h"

#include "account_state/team_context_view_model.h"
#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "base/after_frame.h"
#include "base/debug_print.h"

#include <QCoreApplication>

#include <array>
#include <utility>

using namespace std::chrono_literals;

namespace {

// In this order: the order decides prefix matches.
constexpr std::array<std::pair<const char*, const char*>, 30> kRoutePermissions = { {
    { "/tasks", "task_view" },
    { "/calendar", "calendar_view" },
    { "/analytics", "analytics_access" },
    { "/audit", "analytics_access" },
    { "/team", "team_view" },
    { "/notes", "notes_management" },
    { "/contacts", "contacts_view" },
    { "/content", "content_management" },
    { "/updates", "social_media_view" },
    { "/digests", "content_management" },
    { "/digest", "content_management" },
    { "/decisions", "mandates_view" },
    { "/documents", "files_management" },
    { "/conversation", "ai_chat" },
    { "/chat", "ai_chat" },
    { "/my-leaders", "leader_support_view" },
    { "/my-vesk-card", "leader_support_view" },
    { "/my-supporters", "supporters_view" },
    { "/associates", "team_view" },
    { "/goals", "goals_view" },
    { "/profile/brand-kit", "brand_kit_view" },
    { "/profile/what-i-make", "skill_usage" },
    { "/profile/research-context", "research_view" },
    { "/profile/playbooks", "playbook_view" },
    { "/profile/memory", "memory_view" },
    { "/configurations/whatsapp-templates", "messaging_view" },
    { "/configurations/email-templates", "messaging_view" },
    { "/configurations/sms-templates", "messaging_view" },
    { "/configurations/voice-templates", "messaging_view" },
    { "/emails", "messaging_view" },
} };

} // namespace

bool PermissionUtils::isTeamMember(const TeamContextViewModel* teamContext)
{
    return teamContext && teamContext->hasCurrentTeam();
}

bool PermissionUtils::hasPermission(const QString& key)
{
    return hasPermission(&TeamContextViewModel::instance(), key);
}

bool PermissionUtils::hasPermission(const TeamContextViewModel* teamContext, const QString& key)
{
    const QString leaderName = teamContext && teamContext->currentTeam()
        ? teamContext->currentTeam()->leaderName
        : QStringLiteral("null");
    debugPrint(QStringLiteral("[PermissionUtils] hasPermission(") + key + QStringLiteral("): teamContext=")
        + (teamContext ? QStringLiteral("TeamContextViewModel") : QStringLiteral("null"))
        + QStringLiteral(", currentTeam=") + leaderName);
    if (!isTeamMember(teamContext)) {
        debugPrint(QStringLiteral("[PermissionUtils] No team context, returning true"));
        return true;
    }
    const bool granted = teamContext->hasPermission(key);
    debugPrint(QStringLiteral("[PermissionUtils] teamContext.hasPermission(") + key + QStringLiteral(") = ")
        + (granted ? QStringLiteral("true") : QStringLiteral("false")));
    debugPrint(QStringLiteral("[PermissionUtils] Available permissions: ")
        + TeamMemberPermissions::allKeys().join(QStringLiteral(", ")));
    return granted;
}

std::optional<QString> PermissionUtils::getRequiredPermission(const QString& route)
{
    const QString path = route.section(QLatin1Char('?'), 0, 0);
    for (const auto& [prefix, key] : kRoutePermissions) {
        if (path == QLatin1String(prefix))
            return QString::fromLatin1(key);
    }
    for (const auto& [prefix, key] : kRoutePermissions) {
        if (path.startsWith(QLatin1String(prefix)))
            return QString::fromLatin1(key);
    }
    return std::nullopt;
}

std::optional<QString> PermissionUtils::checkRoutePermission(
    const NavigationContext& context, const QString& route)
{
    if (!isTeamMember(context.teamContext))
        return std::nullopt;
    const std::optional<QString> key = getRequiredPermission(route);
    if (!key)
        return std::nullopt;
    if (hasPermission(context.teamContext, *key))
        return std::nullopt;

    const QString message
        = QStringLiteral("You don't have permission to access ") + getPermissionDisplayName(*key).toLower();
    afterFrame(QCoreApplication::instance(),
        [context, message] { context.warn(QStringLiteral("Access denied"), message, 3s); });
    return RoleBasedNavigation::getHomeRouteSync(context);
}

QString PermissionUtils::getPermissionDisplayName(const QString& key)
{
    if (const std::optional<TeamMemberPermissions::Flag> flag = TeamMemberPermissions::flagForKey(key)) {
        if (const char* display = TeamMemberPermissions::info(*flag).displayName)
            return QString::fromLatin1(display);
    }
    return key;
}

QString PermissionUtils::getRoleDisplayName(const QString& role)
{
    const QString upper = role.toUpper();
    if (upper == QLatin1String("ADMIN"))
        return QStringLiteral("Administrator");
    if (upper == QLatin1String("MEMBER"))
        return QStringLiteral("Team Member");
    if (upper == QLatin1String("VIEWER"))
        return QStringLiteral("Viewer");
    return role;
}

int PermissionUtils::countEnabledPermissions(const TeamMemberPermissions& permissions)
{
    int count = 0;
    const auto& flags = TeamMemberPermissions::flags();
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i].counted && permissions.isGranted(static_cast<TeamMemberPermissions::Flag>(i)))
            ++count;
    }
    return count;
}
