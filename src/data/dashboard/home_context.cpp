#include "data/dashboard/home_context.h"

#include <QHash>

bool HomeContextBridge::hasPermission(const QString& key) const
{
    if (currentMembership)
        return permissions ? permissions->hasPermission(key)
                           : currentMembership->permissions.hasPermission(key);
    if (hasOwnWorkspace)
        return true;
    return permissions && permissions->hasPermission(key);
}

bool HomeContextBridge::updateShouldNotify(const HomeContextBridge& previous) const
{
    const auto leaderOf = [](const std::optional<SessionTeamMembership>& m) {
        return m ? std::optional(m->leaderId) : std::nullopt;
    };
    const auto subjectOf
        = [](const std::optional<Subject>& s) { return s ? std::optional(s->id) : std::nullopt; };
    return hasOwnWorkspace != previous.hasOwnWorkspace || hasTeamMemberships != previous.hasTeamMemberships
        || leaderOf(currentMembership) != leaderOf(previous.currentMembership)
        || permissions != previous.permissions
        || subjectOf(currentSubject) != subjectOf(previous.currentSubject);
}

namespace WidgetPermissionFilter {

std::optional<QString> getRequiredPermission(const QString& widgetId)
{
    static const QHash<QString, QString> table { { QStringLiteral("tasks"), QStringLiteral("task_view") },
        { QStringLiteral("task"), QStringLiteral("task_view") },
        { QStringLiteral("calendar"), QStringLiteral("calendar_view") },
        { QStringLiteral("events"), QStringLiteral("calendar_view") },
        { QStringLiteral("content"), QStringLiteral("content_management") },
        { QStringLiteral("notes"), QStringLiteral("notes_management") },
        { QStringLiteral("note"), QStringLiteral("notes_management") },
        { QStringLiteral("analytics"), QStringLiteral("analytics_access") },
        { QStringLiteral("stats"), QStringLiteral("analytics_access") },
        { QStringLiteral("team"), QStringLiteral("team_view") },
        { QStringLiteral("associates"), QStringLiteral("team_view") },
        { QStringLiteral("social"), QStringLiteral("social_media_view") },
        { QStringLiteral("broadcast"), QStringLiteral("social_media_view") },
        { QStringLiteral("files"), QStringLiteral("files_management") },
        { QStringLiteral("documents"), QStringLiteral("files_management") } };
    const QString first = widgetId.section(QLatin1Char('_'), 0, 0).toLower();
    const auto it = table.constFind(first);
    return it == table.constEnd() ? std::nullopt : std::optional(it.value());
}

QList<HomeWidget> filter(const QList<HomeWidget>& widgets, const HomeContextBridge* bridge)
{
    if (!bridge || bridge->grantsEverything())
        return widgets;
    QList<HomeWidget> out;
    for (const HomeWidget& widget : widgets) {
        const std::optional<QString> key = getRequiredPermission(widget.id);
        if (!key || bridge->hasPermission(*key))
            out << widget;
    }
    return out;
}

} // namespace WidgetPermissionFilter
