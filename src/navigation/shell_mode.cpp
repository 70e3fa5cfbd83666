#include "navigation/shell_mode.h"

#include "navigation/route_location.h"

namespace shell_mode {

QStringList prefixes(ShellMode mode)
{
    switch (mode) {
    case ShellMode::dashboard:
        return { QStringLiteral("/dashboard") };
    case ShellMode::conversation:
        return { QStringLiteral("/unified-home"), QStringLiteral("/conversation"), QStringLiteral("/chat"),
            QStringLiteral("/chat-home"), QStringLiteral("/team-member-home"),
            QStringLiteral("/supporter-home"), QStringLiteral("/speech") };
    case ShellMode::notifications:
        return { QStringLiteral("/notifications"), QStringLiteral("/approvals"), QStringLiteral("/amplify"),
            QStringLiteral("/pending-action"), QStringLiteral("/pending-actions"), QStringLiteral("/reports"),
            QStringLiteral("/system-alerts") };
    case ShellMode::setup:
        return { QStringLiteral("/profile"), QStringLiteral("/onboarding"), QStringLiteral("/decisions"),
            QStringLiteral("/goals"), QStringLiteral("/strategies"), QStringLiteral("/input-streams"),
            QStringLiteral("/subjects"), QStringLiteral("/routines"), QStringLiteral("/sequences"),
            QStringLiteral("/projects"), QStringLiteral("/settings/accounts"),
            QStringLiteral("/rest-of-the-world"), QStringLiteral("/settings/screen-awareness"),
            QStringLiteral("/configurations"), QStringLiteral("/cameras") };
    case ShellMode::commandCenter:
        return { QStringLiteral("/ccc"), QStringLiteral("/office"), QStringLiteral("/tasks"),
            QStringLiteral("/team"), QStringLiteral("/calendar"), QStringLiteral("/content"),
            QStringLiteral("/analytics"), QStringLiteral("/audit"), QStringLiteral("/mentions"),
            QStringLiteral("/automation"), QStringLiteral("/notes"), QStringLiteral("/documents"),
            QStringLiteral("/digests"), QStringLiteral("/digest"), QStringLiteral("/broadcast"),
            QStringLiteral("/your-activity"), QStringLiteral("/associates"), QStringLiteral("/my-leaders"),
            QStringLiteral("/my-supporters"), QStringLiteral("/contacts"), QStringLiteral("/contact-lists"),
            QStringLiteral("/pipeline"), QStringLiteral("/invoices"), QStringLiteral("/cash-position"),
            QStringLiteral("/customers"), QStringLiteral("/bookings"), QStringLiteral("/messaging"),
            QStringLiteral("/emails"), QStringLiteral("/updates"), QStringLiteral("/my-vesk-card"),
            QStringLiteral("/reviews"), QStringLiteral("/ads"), QStringLiteral("/insight") };
    case ShellMode::settings:
        return { QStringLiteral("/settings"), QStringLiteral("/delete-account") };
    case ShellMode::scope:
        return { QStringLiteral("/scope") };
    }
    return {};
}

bool matchesPrefix(const QString& path, const QString& prefix)
{
    return path == prefix
        || (path.startsWith(prefix) && path.size() > prefix.size() && path.at(prefix.size()) == u'/');
}

std::optional<ShellMode> modeForPath(const QString& location)
{
    const QString path = route_location::split(location).path;
    for (ShellMode mode : allShellModes) {
        for (const QString& prefix : prefixes(mode)) {
            if (matchesPrefix(path, prefix))
                return mode;
        }
    }
    return std::nullopt;
}

std::optional<RailEntry> railEntry(ShellMode mode)
{
    switch (mode) {
    case ShellMode::dashboard:
        return RailEntry { QStringLiteral("Dashboard"), QStringLiteral("/dashboard"), {} };
    case ShellMode::conversation:
        return RailEntry { QStringLiteral("New conversation"), QStringLiteral("/unified-home"),
            QStringLiteral("assets/icons/conversation.svg") };
    case ShellMode::notifications:
        return RailEntry { QStringLiteral("Notifications"), QStringLiteral("/notifications"),
            QStringLiteral("assets/icons/notification.svg") };
    case ShellMode::setup:
        return RailEntry { QStringLiteral("Setup"), QStringLiteral("/profile/research-context"),
            QStringLiteral("assets/icons/setup.svg") };
    case ShellMode::commandCenter:
        return RailEntry { QStringLiteral("Command Center"), QStringLiteral("/ccc"),
            QStringLiteral("assets/icons/ccc.svg") };
    case ShellMode::settings:
        return RailEntry { QStringLiteral("Settings"), QStringLiteral("/settings/privacy"),
            QStringLiteral("assets/icons/settings.svg") };
    case ShellMode::scope:
        return std::nullopt;
    }
    return std::nullopt;
}

bool showsPageAlone(const QString& location)
{
    const QString path = route_location::split(location).path;
    return path == QLatin1String("/switching") || path.startsWith(QLatin1String("/onboarding"));
}

} // namespace shell_mode
