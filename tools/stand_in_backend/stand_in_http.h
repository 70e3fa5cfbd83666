#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

// One request as a route of the stand-in backend sees it.
struct StandInRequest {
    QByteArray method; // "GET", "POST", ...
    QString path; // decoded
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHash<QString, QString> params; // ":name" segments of the matched route

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when missing
    QString queryValue(const QString& key) const; // fully decoded
    // The body as a JSON object; an empty object when it is not one.
    Json json() const;
    // The token of an "Authorization: Bearer <token>" header; empty without one.
    QString bearerToken() const;
};

// The answer of a route.
struct StandInReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static StandInReply json(int status, const Json& body);
    static StandInReply html(int status, const QString& page);
    static StandInReply redirect(const QString& location);
    // {"status": "error", "error": code, "message": message}
    static StandInReply error(int status, const QString& code, const QString& message);
};

// The routes of one host, matched by method and path. A pattern is a path
// whose ":name" segments match any one non-empty segment.
class StandInRouter {
public:
    using Handler = std::function<StandInReply(const StandInRequest& request)>;

    void on(const QByteArray& method, const QString& pattern, Handler handler);
    // The reply of the first matching route; a JSON 404 when none matches.
    StandInReply dispatch(StandInRequest request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    static std::optional<QHash<QString, QString>> match(const QStringList& pattern, const QString& path);

    QList<Route> _routes;
};
