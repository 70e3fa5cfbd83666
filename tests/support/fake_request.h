#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <optional>

// Header fields in wire order; a name may repeat (Set-Cookie, trailers).
using FakeHeaders = QList<QPair<QByteArray, QByteArray>>;

// First value of `name` in `headers`, compared without letter case; empty when missing.
QByteArray fakeHeaderValue(const FakeHeaders& headers, const QByteArray& name);

// One part of a multipart body.
struct FakeMultipartPart {
    QString name; // Content-Disposition "name"
    QString filename; // Content-Disposition "filename" (or "filename*"); empty when absent
    bool hasFilename = false;
    QByteArray contentType; // the part's Content-Type; empty when the part names none
    FakeHeaders headers;
    QByteArray data;

    QByteArray header(const QByteArray& name) const { return fakeHeaderValue(headers, name); }
};

// One request as the fake host received it. Copies are cheap (implicitly
// shared Qt containers); the host keeps one copy per request in its record.
struct FakeRequest {
    QByteArray method; // as sent, e.g. "POST"
    QString rawTarget; // the request target exactly as on the wire: "/a%2Fb?x=1+2"
    QString rawPath; // the target up to "?", still percent-encoded
    QString path; // rawPath fully percent-decoded
    QUrlQuery query; // parsed from the raw query; use queryValue() for decoded values
    QByteArray version; // "HTTP/1.1"
    FakeHeaders headers; // request headers and chunked trailers, in order
    QByteArray body; // the body with any chunked framing removed
    bool chunked = false; // the body came with Transfer-Encoding: chunked
    QHash<QString, QString> params; // ":name" captures of the route that matched (decoded)
    bool matched = false; // a route answered it (false: the host sent its 404)
    int connectionId = 0; // which TCP connection carried it (1 for the host's first)
    int sequence = 0; // position in the host's record since start (1 for the first)

    // Case-insensitive header lookup; empty when missing.
    QByteArray header(const QByteArray& name) const { return fakeHeaderValue(headers, name); }
    bool hasHeader(const QByteArray& name) const;
    QList<QByteArray> headerValues(const QByteArray& name) const;

    QString param(const QString& name) const { return params.value(name); }
    // Fully decoded query value ("%2B" gives "+"; a literal "+" stays "+").
    QString queryValue(const QString& key) const;
    bool hasQueryItem(const QString& key) const { return query.hasQueryItem(key); }

    // The body decoded as JSON; null when the body is empty or not JSON.
    Json json() const;

    // The body split into its parts when the Content-Type is multipart with a
    // boundary; empty otherwise. Parsed on each call.
    QList<FakeMultipartPart> multipart() const;
    // The first part named `name`, if any.
    std::optional<FakeMultipartPart> part(const QString& name) const;
};

// Matches a route pattern against a raw (percent-encoded) path.
// Segments are separated by "/" and compared after percent-decoding, so an
// id sent as "a%2Fb" is one segment "a/b". A ":name" segment captures one
// non-empty segment; "*" matches one segment, or, as the last segment, the
// whole remainder (captured as "*"); the pattern "*" alone matches any path.
// Trailing slashes count: "/a" does not match "/a/". Gives the captures on a match.
std::optional<QHash<QString, QString>> fakeMatchPath(const QString& pattern, const QString& rawPath);

// Splits a multipart body at `boundary`; parts after a missing closing
// delimiter are dropped. Exposed for the host's own tests.
QList<FakeMultipartPart> fakeParseMultipart(const QByteArray& body, const QByteArray& boundary);
