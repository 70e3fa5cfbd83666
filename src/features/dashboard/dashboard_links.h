#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Where a route or link text from a tile, a preview row or a suggestion may
// lead. The text comes from the server, so it never reaches the desktop as it
// stands: an in-app location is pushed only when the route table matches it
// to a page that only shows something, a web link opens outside only over
// https, and anything else goes nowhere.
struct DashboardLinkTarget {
    enum class Kind { none, inApp, external };
    Kind kind = Kind::none;
    QString location; // inApp: the location to push
    QUrl url; // external

    static DashboardLinkTarget none() { return {}; }
};

namespace dashboard_links {

// The full pattern of the page `location` matches ("/tasks/:id"), or none.
using RouteMatcher = std::function<std::optional<QString>(const QString& location)>;

// Whether a matched page only shows something: the sign-in and onboarding
// steps, the account deletion, the support join links and a conversation
// opened with a prompt to send act as they open and are never reached from a
// tile.
bool isNavigationOnlyPage(const QString& fullPattern, const QString& location);

DashboardLinkTarget resolve(const QString& text, const RouteMatcher& matcher);

// Whether a tile's link (a suggestion's route) leads somewhere for the
// acting member: a web link it opens, or an in-app page the route table has
// and the member's rights open (`hasPermission` by wire key; null: the
// acting member's). A page the member may not open would only say "Access
// denied", so it is no place to offer.
bool leadsSomewhere(const QString& text, const RouteMatcher& matcher,
    const std::function<bool(const QString& key)>& hasPermission = {});

// The matcher of the application's router (none before it exists).
RouteMatcher appRouteMatcher();

// Opens what `text` resolves to through the application's router or the
// desktop; false when it leads nowhere.
bool open(const QString& text);

// The bundled SVG a tile icon text names: "svg:<name>" or
// "assets/icons/<name>.svg", where <name> is lower-case letters, digits, "_"
// and "-" (no folders, no dots), and only when the application's resources
// hold it. Never a file on disk or a path that climbs out of the icons.
std::optional<QString> resolveIconAsset(const QString& text);

} // namespace dashboard_links
