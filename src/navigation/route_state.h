#pragma once

#include "navigation/route_extra.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// What the router knows about one navigation, handed to page builders,
// redirects and page-key functions. Fields that name "the level" differ per
// route of the matched chain (the parent "/team" and its child
// "member/:userId" each get their own); the others are the same for the
// whole chain.
struct RouteState {
    // The location as navigated to (after redirects), with the encoding it was
    // written with, for example "/conversation/new?query=hello+world". The same
    // for every level of the chain; once a pop uncovers a parent page, the
    // router reports that page's matched location as current instead.
    QString location;
    QString path; // location's path, still encoded
    QString query; // location's query without "?", still encoded ("" when none)

    // The path matched up to and including the level ("/team/member/u1" for the
    // member page, "/team" for the team page under it).
    QString matchedLocation;
    // The patterns of the whole matched chain joined ("/team/member/:userId/edit");
    // empty when no route matched.
    QString fullPath;
    QString name; // the level's route name, may be empty
    QString pageKey; // the level's page key (see Route::pageKey)

    // Decoded values: path parameters by name; query parameters by key (the
    // first value of a repeated key), and all values of each key. A decoded
    // path parameter may contain "/" or "..": it goes back into a REST path or
    // a location only through url_utils::pathSegment.
    QHash<QString, QString> pathParameters;
    QHash<QString, QString> queryParameters;
    QHash<QString, QStringList> queryParametersAll;

    RouteExtra extra;

    // Set only for the error page: why nothing could be shown for `location`
    // (no route matches it, a redirect loop, a page that failed to build).
    QString error;

    QString pathParameter(const QString& name, const QString& fallback = {}) const;
    QString queryParameter(const QString& key, const QString& fallback = {}) const;
    // None when the key is absent (an empty value is present).
    std::optional<QString> queryValue(const QString& key) const;
    bool matched() const { return !fullPath.isEmpty(); }

    // A state for `location` with the location fields and the query
    // parameters filled in (no match information).
    static RouteState forLocation(const QString& location, RouteExtra extra = {});
};
