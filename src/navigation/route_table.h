#pragma once

#include "navigation/route.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One route of a RouteTable with its pattern split into segments. Nodes live
// as long as their table; the router tells routes apart by node address.
struct RouteNode {
    Route route; // the definition, without its children (they are `children`)
    QString pattern; // own pattern, normalised ("/team", "member/:userId"; "" for a shell)
    QStringList segments; // pattern split at "/" (none for a shell or "/")
    const RouteNode* parent = nullptr;
    std::vector<std::unique_ptr<RouteNode>> children;

    bool isShell() const { return route.isShell(); }
};

struct RouteMatchLevel {
    const RouteNode* node = nullptr;
    QString matchedLocation; // the encoded path consumed up to this level ("/" when none)
};

// The chain of routes, root first, that together match a whole path.
struct RouteMatch {
    std::vector<RouteMatchLevel> levels;
    QHash<QString, QString> pathParameters; // decoded
    QString fullPath; // the joined patterns of the chain

    bool isEmpty() const { return levels.empty(); }
};

// The compiled route table: matches paths against routes in declaration
// order, depth first. A route matches when its segments match the start of
// the path and either nothing is left or one of its children (in order)
// matches the rest. Literal segments are compared with the decoded path
// segment, case-sensitively; a parameter matches one non-empty segment.
class RouteTable {
public:
    explicit RouteTable(std::vector<Route> routes);
    ~RouteTable();
    RouteTable(const RouteTable&) = delete;
    RouteTable& operator=(const RouteTable&) = delete;

    // `path` is the encoded path of a location, without query or fragment.
    RouteMatch match(const QString& path) const;

private:
    std::vector<std::unique_ptr<RouteNode>> _roots;
};
