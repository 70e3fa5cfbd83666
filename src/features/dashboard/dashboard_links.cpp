#include "features/dashboard/dashboard_links.h"

#include "auth/permission_utils.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "navigation/router.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

namespace dashboard_links {
namespace {

const QRegularExpression& iconNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_-]{1,64}$"));
    return pattern;
}

bool startsWithAny(const QString& pattern, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        const QString p = QString::fromLatin1(prefix);
        if (pattern == p || pattern.startsWith(p + u'/'))
            return true;
    }
    return false;
}

} // namespace

bool isNavigationOnlyPage(const QString& fullPattern, const QString& location)
{
    if (fullPattern.isEmpty())
        return false;
    if (startsWithAny(fullPattern,
            { "/login", "/collect-email", "/reset-password", "/delete-account", "/post-auth-choice",
                "/onboarding", "/support-join", "/support", "/landing", "/compact" }))
        return false;
    if (fullPattern.startsWith(u"/conversation/")) {
        const QUrlQuery query(QUrl(location).query());
        for (const char* key : { "query", "prompt", "message", "send" }) {
            if (query.hasQueryItem(QString::fromLatin1(key)))
                return false;
        }
    }
    return true;
}

DashboardLinkTarget resolve(const QString& text, const RouteMatcher& matcher)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return DashboardLinkTarget::none();
    if (trimmed.startsWith(u'/') && !trimmed.startsWith(u"//") && !trimmed.contains(u'\\')) {
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty() || url.path().contains(u".."))
            return DashboardLinkTarget::none();
        const std::optional<QString> pattern = matcher ? matcher(trimmed) : std::nullopt;
        if (!pattern || !isNavigationOnlyPage(*pattern, trimmed))
            return DashboardLinkTarget::none();
        DashboardLinkTarget target;
        target.kind = DashboardLinkTarget::Kind::inApp;
        target.location = trimmed;
        return target;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && !url.host().isEmpty()) {
        DashboardLinkTarget target;
        target.kind = DashboardLinkTarget::Kind::external;
        target.url = url;
        return target;
    }
    return DashboardLinkTarget::none();
}

bool leadsSomewhere(const QString& text, const RouteMatcher& matcher,
    const std::function<bool(const QString& key)>& hasPermission)
{
    const DashboardLinkTarget target = resolve(text, matcher);
    if (target.kind != DashboardLinkTarget::Kind::inApp)
        return target.kind == DashboardLinkTarget::Kind::external;
    const std::optional<QString> key = PermissionUtils::getRequiredPermission(target.location);
    if (!key)
        return true;
    return hasPermission ? hasPermission(*key) : PermissionUtils::hasPermission(*key);
}

RouteMatcher appRouteMatcher()
{
    return [](const QString& location) -> std::optional<QString> {
        Router* router = appRouter();
        if (!router)
            return std::nullopt;
        const std::optional<RouteState> state = router->match(location);
        if (!state || state->fullPath.isEmpty())
            return std::nullopt;
        return state->fullPath;
    };
}

bool open(const QString& text)
{
    const DashboardLinkTarget target = resolve(text, appRouteMatcher());
    switch (target.kind) {
    case DashboardLinkTarget::Kind::inApp:
        if (Router* router = appRouter()) {
            runDetached(router->push(target.location));
            return true;
        }
        return false;
    case DashboardLinkTarget::Kind::external:
        return QDesktopServices::openUrl(target.url);
    case DashboardLinkTarget::Kind::none:
        break;
    }
    debugPrint(QStringLiteral("[Dashboard] link not opened: ") + text.left(120));
    return false;
}

std::optional<QString> resolveIconAsset(const QString& text)
{
    QString name;
    if (text.startsWith(u"svg:"))
        name = text.mid(4);
    else if (text.startsWith(u"assets/icons/") && text.endsWith(u".svg"))
        name = text.mid(13, text.size() - 13 - 4);
    else
        return std::nullopt;
    if (!iconNamePattern().match(name).hasMatch())
        return std::nullopt;
    const QString resource = QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg");
    if (!QFile::exists(resource))
        return std::nullopt;
    return resource;
}

} // namespace dashboard_links
