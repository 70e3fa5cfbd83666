#include "navigation/redirect_rule.h"

#include "navigation/route_location.h"

namespace redirect_rule {

QString signedOutLogLine(const QString& fullPath, bool signedIn)
{
    return QStringLiteral("[ROUTER] Redirecting to /login: fullPath=") + fullPath
        + QStringLiteral(" loggedIn=") + (signedIn ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<QString> evaluate(const RedirectInput& input, const std::function<QString()>& homeRoute,
    const std::function<void(const QString& fullPath, bool signedIn)>& onSignedOutRedirect)
{
    const QString login = QStringLiteral("/login");
    if (input.path == QLatin1String("/"))
        return input.signedIn ? homeRoute() : login;
    if (input.signedIn) {
        if (input.fullPath == login && !input.postAuthInProgress)
            return homeRoute();
        return std::nullopt;
    }
    const QString& pattern = input.fullPath;
    if (pattern == login || pattern == QLatin1String("/contact") || pattern == QLatin1String("/help")
        || pattern.startsWith(QLatin1String("/onboarding"))
        || pattern.startsWith(QLatin1String("/collect-email")))
        return std::nullopt;
    if (onSignedOutRedirect)
        onSignedOutRedirect(pattern, input.signedIn);
    return login;
}

} // namespace redirect_rule

namespace shell_redirects {

std::optional<QString> breakpointOnly(
    const QString& fullPath, const QString& ownPath, bool windowExpanded, const QString& breakpointHome)
{
    if (fullPath == ownPath && !windowExpanded)
        return breakpointHome;
    return std::nullopt;
}

std::optional<QString> settings(const QString& fullPath, bool windowExpanded)
{
    if (fullPath == QLatin1String("/settings") && windowExpanded)
        return QStringLiteral("/settings/accounts");
    return std::nullopt;
}

std::optional<QString> notifications(const QString& query)
{
    QString tab;
    QString filter;
    bool tabSeen = false;
    bool filterSeen = false;
    for (const auto& [key, value] : route_location::parseQuery(query)) {
        if (key == QLatin1String("tab") && !tabSeen) {
            tab = value;
            tabSeen = true;
        } else if (key == QLatin1String("filter") && !filterSeen) {
            filter = value;
            filterSeen = true;
        }
    }
    if (tab != QLatin1String("approval"))
        return std::nullopt;
    return filter == QLatin1String("amplify") ? QStringLiteral("/amplify") : QStringLiteral("/approvals");
}

std::optional<QString> devLab(bool production, bool demoWorkspace)
{
    if (production && !demoWorkspace)
        return QStringLiteral("/");
    return std::nullopt;
}

QString approvals(const QString& query)
{
    if (query.isEmpty())
        return QStringLiteral("/approvals");
    QString rewritten = query;
    rewritten.replace(QStringLiteral("filter="), QStringLiteral("vesk="));
    return QStringLiteral("/approvals?") + rewritten;
}

} // namespace shell_redirects
