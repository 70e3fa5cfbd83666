#pragma once

#include <QList>
#include <QString>

#include <utility>

// Reading and writing the location strings the router navigates by: a path
// such as "/team/member/u1", optionally followed by "?" and a query and by
// "#" and a fragment. Locations keep the encoding they were written with;
// decoding happens only when a value is read out of them:
// - a path segment is percent-decoded ("abc%2F1" reads "abc/1"; "+" stays "+"),
// - a query key or value is form-decoded ("+" and "%20" both read as a space).
namespace route_location {

struct Parts {
    QString path; // before "?" and "#", still encoded
    QString query; // between "?" and "#", without the "?", still encoded
    QString fragment; // after "#", without the "#"
};

Parts split(const QString& location);

// The path's segments, still encoded; nothing when the path does not start
// with "/". One trailing "/" is ignored ("/tasks/" has the segments of
// "/tasks"); any other empty segment is kept as an empty string.
QStringList pathSegments(const QString& path);

QString decodePathComponent(const QString& encoded);
QString decodeQueryComponent(const QString& encoded);

// The query's key-value pairs in their order, decoded. Empty pieces ("a=1&&b")
// are skipped; a piece without "=" has an empty value.
QList<std::pair<QString, QString>> parseQuery(const QString& query);

// A text as a query key or value: letters, digits and "-._~" stay, a space
// becomes "+", every other byte of its UTF-8 form becomes %XX ("Sales & Ops"
// becomes "Sales+%26+Ops").
QString encodeQueryComponent(const QString& text);

} // namespace route_location
