#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// How a tracked item of a type is deleted.
enum class TrackerDeleteRule {
    idInBody, // DELETE <endpoint> with {"id": id}
    idInPathAndBody, // DELETE <endpoint>/<id> with {"id": id}
    idInPath, // DELETE <endpoint>/<id>
};

// One kind of source the assistant can track for the leader. The registry
// below is the one place the tracker pages and the Personalize hub read a
// type's texts, icon and wire shape from.
struct TrackerType {
    QString key; // "news", "twitter", ...
    QString rowTitle; // the hub's row: "News", "Twitter / X", ...
    QString rowSubtitle; // "Track news sources", ...
    QString iconName; // provider icon asset name ("newspaper", "x", ...)
    bool shownInHub = false; // the hub's rows and its Add Tracker dialog
    QString urlLabel; // the form's address field: "RSS Feed URL", ...
    QString urlHint; // an example address on the service's site
    QString endpoint; // "/tracking/news/feeds"; empty for a type outside the table
    // The one member a social type sends the address in ("username",
    // "channelUrl", ...); empty: "name", "url" and "description".
    QString bodyKey;
    TrackerDeleteRule deleteRule = TrackerDeleteRule::idInPath;

    // "News Tracker", "Youtube Tracker": the key with its first letter upper-cased.
    QString listTitle() const;
    QString formTitle() const; // "Add News Tracker"
    bool isKnown() const { return !endpoint.isEmpty(); }
    // The POST body of a new tracker: the trimmed address under `bodyKey`,
    // or the trimmed name, address and description.
    Json requestBody(const QString& name, const QString& url, const QString& description) const;
};

namespace tracker_types {

// The six types in their fixed order: news, twitter, youtube, facebook,
// instagram, reddit.
const QList<TrackerType>& all();
// The types the Personalize hub lists (all but reddit), in order.
QList<TrackerType> hubRows();
// The type of a key; a key outside the table gives a generic type (label
// "URL", no endpoint, the name/url/description body).
TrackerType forKey(const QString& key);
std::optional<TrackerType> find(const QString& key);

// Whether a tracker address is acceptable: its trimmed text parses as an
// http or https address with a host and an absolute path ("https://a.example"
// is refused, "https://a.example/" and "https://a.example/rss" are taken).
bool isTrackableUrl(const QString& text);

} // namespace tracker_types
