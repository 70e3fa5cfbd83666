#include "navigation/route_utils.h"

#include "base/debug_print.h"
#include "base/link_classification.h"
#include "base/url_utils.h"
#include "navigation/route_declarations.h"
#include "navigation/route_location.h"

#include <QSet>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace ResponsiveUtils {

double windowWidth(const QWidget* widget)
{
    if (!widget)
        return 0;
    const QWidget* window = widget->window();
    return window ? window->width() : 0;
}

bool isWindowExpanded(const QWidget* widget)
{
    return windowWidth(widget) >= expandedMinWidth;
}

} // namespace ResponsiveUtils

namespace PageTransitions {
PageTransition fade()
{
    return { PageTransition::Kind::fade, 250, 300 };
}
PageTransition slideFromLeft()
{
    return { PageTransition::Kind::slideFromLeft, 300, 300 };
}
PageTransition slideFromRight()
{
    return { PageTransition::Kind::slideFromRight, 300, 300 };
}
PageTransition scale()
{
    return { PageTransition::Kind::scale, 300, 300 };
}
PageTransition platformAware()
{
    return { PageTransition::Kind::fade, 300, 300 };
}
} // namespace PageTransitions

namespace {

QString nonEmptyString(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

QString nestedString(const Json& metadata, const char* mapKey, const char* key)
{
    if (!metadata.is_object())
        return {};
    const auto it = metadata.find(mapKey);
    return it == metadata.end() ? QString() : nonEmptyString(*it, key);
}

} // namespace

std::optional<QString> drillRouteFor(
    const DrillTile& tile, const std::function<bool(const QString&)>& resolves)
{
    const QString destination = nestedString(tile.metadata, "destination", "route");
    if (!destination.isEmpty()) {
        if (resolves && resolves(destination))
            return destination;
        debugPrint(QStringLiteral("[drillRouteFor] ") + tile.id + QStringLiteral(" declares destination \"")
            + destination
            + QStringLiteral(
                "\" which this router cannot match — falling through. Either the page was renamed or "
                "the api shape is pointing at a route that was never built."));
    }
    const QString layoutId = nestedString(tile.metadata, "drillTarget", "layoutId");
    if (layoutId.isEmpty())
        return std::nullopt;
    QStringList pairs;
    const QString subjectId = nestedString(tile.metadata, "subject", "id");
    if (!subjectId.isEmpty())
        pairs << QStringLiteral("subjectId=") + route_location::encodeQueryComponent(subjectId);
    if (!tile.title.isEmpty())
        pairs << QStringLiteral("title=") + route_location::encodeQueryComponent(tile.title);
    QString location = QStringLiteral("/insight/") + url_utils::pathSegment(layoutId);
    if (!pairs.isEmpty())
        location += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    return location;
}

namespace {

// A link naming the list of a record kind alone ("/input-streams", with or
// without a closing slash; a query or fragment is dropped): that list.
std::optional<QString> recordListOf(const QString& href)
{
    QString path = href.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The list is a record page's prefix without its closing slash.
    path += QLatin1Char('/');
    for (int kind = 0; kind < int(LinkKind::image); ++kind) {
        if (path == QLatin1String(recordPagePrefix(LinkKind(kind)))) {
            path.chop(1);
            return path;
        }
    }
    return std::nullopt;
}

// The shell's pages a link may name by their path alone: every page row of
// the shell whose pattern has no parameter, except the areas a person only
// reaches through their own flow or their own menu (onboarding, the
// developer pages, team switching, the settings and the account's end).
const QSet<QString>& linkablePages()
{
    static const QSet<QString> pages = [] {
        static const QLatin1String closed[] = { QLatin1String("/onboarding"), QLatin1String("/_dev"),
            QLatin1String("/debug"), QLatin1String("/switching"), QLatin1String("/team-selector"),
            QLatin1String("/settings"), QLatin1String("/delete-account") };
        QSet<QString> out;
        QStringList stack;
        for (const RouteDeclaration& row : routeDeclarations()) {
            while (stack.size() > row.depth)
                stack.removeLast();
            QString full = row.pattern;
            if (row.depth > 0 && !row.pattern.startsWith(QLatin1Char('/')))
                full = stack.last() + QLatin1Char('/') + row.pattern;
            stack << full;
            if (row.placement != RoutePlacement::shell || full.contains(QLatin1Char(':')))
                continue;
            const bool shut = std::any_of(std::begin(closed), std::end(closed), [&full](QLatin1String area) {
                return full == area || full.startsWith(area + QLatin1Char('/'));
            });
            if (!shut)
                out.insert(full);
        }
        return out;
    }();
    return pages;
}

// A link naming one of those pages (with or without a closing slash; a
// query or fragment is dropped): that page.
std::optional<QString> linkablePageOf(const QString& href)
{
    QString path = href.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (linkablePages().contains(path))
        return path;
    return std::nullopt;
}

// A link that names a record kind's list or a page of the shell.
std::optional<QString> listOrPageOf(const QString& href)
{
    if (std::optional<QString> list = recordListOf(href))
        return list;
    return linkablePageOf(href);
}

} // namespace

std::optional<QString> inAppLinkLocation(const QString& href)
{
    const QString trimmed = href.trimmed();
    if (!trimmed.startsWith(QLatin1Char('/')) || trimmed.startsWith(QLatin1String("//")))
        return std::nullopt;
    const LinkClassification link = classifyLink(trimmed);
    const char* page = link.isEntity() ? recordPagePrefix(link.kind) : nullptr;
    if (!page || !link.entityId)
        return listOrPageOf(trimmed);
    const QString id = route_location::decodePathComponent(*link.entityId);
    if (id.isEmpty())
        return listOrPageOf(trimmed);
    return QString::fromLatin1(page) + url_utils::pathSegment(id);
}
