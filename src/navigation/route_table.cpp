#include "navigation/route_table.h"

#include "base/debug_print.h"
#include "navigation/route_location.h"

namespace {

bool isParameter(const QString& segment)
{
    return segment.size() > 1 && segment.startsWith(QLatin1Char(':'));
}

// `rootLevel`: the route's path counts as a root path (no page route above it).
std::unique_ptr<RouteNode> compile(Route route, const RouteNode* parent, bool rootLevel)
{
    auto node = std::make_unique<RouteNode>();
    node->parent = parent;
    std::vector<Route> children = std::move(route.routes);
    route.routes.clear();
    node->route = std::move(route);

    if (!node->isShell()) {
        QString pattern = node->route.path.trimmed();
        if (rootLevel && !pattern.startsWith(QLatin1Char('/'))) {
            debugPrint(QStringLiteral("[Router] Root route \"%1\" should start with \"/\"").arg(pattern));
            pattern.prepend(QLatin1Char('/'));
        } else if (!rootLevel && pattern.startsWith(QLatin1Char('/'))) {
            debugPrint(
                QStringLiteral("[Router] Child route \"%1\" should not start with \"/\"").arg(pattern));
            while (pattern.startsWith(QLatin1Char('/')))
                pattern.remove(0, 1);
        }
        if (pattern.size() > 1 && pattern.endsWith(QLatin1Char('/')))
            pattern.chop(1);
        if (pattern.isEmpty())
            return nullptr;
        node->pattern = pattern;
        const QString body = pattern.startsWith(QLatin1Char('/')) ? pattern.mid(1) : pattern;
        if (!body.isEmpty())
            node->segments = body.split(QLatin1Char('/'));
    }

    const bool childrenAtRoot = node->isShell() && rootLevel;
    for (Route& child : children) {
        if (auto compiled = compile(std::move(child), node.get(), childrenAtRoot))
            node->children.push_back(std::move(compiled));
        else
            debugPrint(
                QStringLiteral("[Router] Route without a path skipped (under \"%1\")").arg(node->pattern));
    }
    return node;
}

QString joinTablePattern(const QString& base, const QString& pattern)
{
    if (base.isEmpty() || pattern.startsWith(QLatin1Char('/')))
        return pattern;
    if (base.endsWith(QLatin1Char('/')))
        return base + pattern;
    return base + QLatin1Char('/') + pattern;
}

struct Matcher {
    const QStringList& segments;
    RouteMatch& match;

    bool matchAny(
        const std::vector<std::unique_ptr<RouteNode>>& nodes, qsizetype position, const QString& base)
    {
        for (const auto& node : nodes) {
            if (matchNode(*node, position, base))
                return true;
        }
        return false;
    }

    bool matchNode(const RouteNode& node, qsizetype position, const QString& base)
    {
        if (node.isShell()) {
            match.levels.push_back({ &node, matchedUpTo(position) });
            if (matchAny(node.children, position, base))
                return true;
            match.levels.pop_back();
            return false;
        }

        const qsizetype count = node.segments.size();
        if (count > segments.size() - position)
            return false;
        QList<std::pair<QString, QString>> captured;
        for (qsizetype i = 0; i < count; ++i) {
            const QString& pattern = node.segments.at(i);
            const QString& segment = segments.at(position + i);
            if (isParameter(pattern)) {
                if (segment.isEmpty())
                    return false;
                captured.append({ pattern.mid(1), route_location::decodePathComponent(segment) });
            } else if (route_location::decodePathComponent(segment) != pattern) {
                return false;
            }
        }

        const qsizetype next = position + count;
        const QString pattern = joinTablePattern(base, node.pattern);
        const QHash<QString, QString> before = match.pathParameters;
        for (const auto& [name, value] : captured)
            match.pathParameters.insert(name, value);
        match.levels.push_back({ &node, matchedUpTo(next) });
        if (next == segments.size()) {
            match.fullPath = pattern;
            return true;
        }
        if (matchAny(node.children, next, pattern))
            return true;
        match.levels.pop_back();
        match.pathParameters = before;
        return false;
    }

    QString matchedUpTo(qsizetype position) const
    {
        return QLatin1Char('/') + segments.mid(0, position).join(QLatin1Char('/'));
    }
};

} // namespace

RouteTable::RouteTable(std::vector<Route> routes)
{
    for (Route& route : routes) {
        if (auto node = compile(std::move(route), nullptr, true))
            _roots.push_back(std::move(node));
        else
            debugPrint(QStringLiteral("[Router] Route without a path skipped"));
    }
}

RouteTable::~RouteTable() = default;

RouteMatch RouteTable::match(const QString& path) const
{
    RouteMatch match;
    if (!path.startsWith(QLatin1Char('/')))
        return match;
    const QStringList segments = route_location::pathSegments(path);
    Matcher matcher { segments, match };
    if (!matcher.matchAny(_roots, 0, QString()))
        return RouteMatch();
    return match;
}
