#pragma once

#include "base/json.h"
#include "net/http_request.h"
#include "net/http_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>

class DioClient;
struct PaginationParams;

// A REST path on the general API host whose fixed parts are written by the
// caller and whose ids (from a reply, a payload or a route) are each
// percent-encoded as exactly one segment: RestPath("/sequences").id(plan)
// .add("enrollments").id(enrollment) gives "/sequences/p%2F1/enrollments/e1".
class RestPath {
public:
    explicit RestPath(QString base);
    RestPath& id(const QString& id);
    RestPath& add(const QString& fixedSegment);
    const QString& text() const { return _text; }
    operator QString() const { return _text; } // NOLINT

private:
    QString _text;
};

// Query values in order; the HTTP client percent-encodes keys and values.
class RestQuery {
public:
    // Commas in the values travel as written, for a list the server splits
    // on its commas ("status=FAILED,PAUSED").
    RestQuery& literalCommas();
    RestQuery& add(const QString& key, const QString& value);
    RestQuery& add(const QString& key, qint64 value);
    // Only when `value` is set and not empty.
    RestQuery& addIfNotEmpty(const QString& key, const std::optional<QString>& value);
    RestQuery& paging(const PaginationParams& params);
    const QueryParams& params() const { return _params; }
    bool isEmpty() const { return _params.isEmpty(); }
    bool keepsCommas() const { return _literalCommas; }

private:
    QueryParams _params;
    bool _literalCommas = false;
};

// How a reply body reads. Servers answer with one of several envelopes;
// each client names the one its resource uses.
namespace envelope {
// {"status": "success", ...}
bool isSuccess(const Json& body);
// {"status": "ok", ...}
bool isOk(const Json& body);
// {"success": true} or {"status": "success"}.
bool confirmsSuccess(const Json& body);
// The body's "data" when the body is an object and "data" is an object.
const Json* dataObject(const Json& body);
// The members of `list` that are objects, in order; anything but a list
// gives none.
QList<Json> objectMembers(const Json& list);
// The rows of a list reply: "data" itself when it is a list; else, when
// "data" is an object, the first of `keys` present in it (a present value
// that is no list throws json::TypeError; null counts as absent); else
// nothing. Non-object members are dropped. A body that is no object gives
// nothing.
QList<Json> dataRows(const Json& body, std::initializer_list<const char*> keys = { "items" });

// The reading rules of the onboarding replies. Each gives the object to read,
// or nothing when the body has none (the operation's fallback then applies).
// Data only: the body's "data" when the body is an object and "data" is an
// object (the same as dataObject()).
const Json* dataOnly(const Json& body);
// Data or body: the body's "data" when that is an object, else the body when
// it is an object.
const Json* dataOrBody(const Json& body);
// Body: the body itself when it is an object.
const Json* bodyObject(const Json& body);
// Data or body, with an empty object when the body is no object (the area
// cards and the step-based replies read their defaults from it).
const Json& dataOrBodyOrEmpty(const Json& body);
// One more "data" level inside a payload that was already unwrapped once: its
// "data" when that is an object, the payload itself when "data" is missing or
// null; a "data" of another kind throws json::TypeError.
const Json& innerData(const Json& payload);
} // namespace envelope

// The failure text of an exception, for the clients' log lines.
QString failureText(const std::exception_ptr& error);
// The failure said to a person: a client's own sentence (a reply without
// its result) as it is, any other failure in the friendly form, never a
// request line or a status code.
QString shownFailureText(const std::exception_ptr& error);

// Thrown by the clients when a reply that must hold a result does not
// ("Failed to import check-in").
class PlanningReplyError : public std::runtime_error {
public:
    explicit PlanningReplyError(const QString& message);
};

// The base of the work-item clients: the shared HTTP client (or the one a
// test hands in), the debug line tag and the quiet-request option. It holds
// no state of its own.
class PlanningClient {
public:
    enum class Toast { shown, suppressed };

protected:
    PlanningClient(DioClient* client, const char* tag);

    DioClient& http() const;
    // "[Tag] " + line, to the debug output.
    void log(const QString& line) const;
    static RequestOptions options(const RestQuery& query = {}, Toast toast = Toast::shown);

    QCoro::Task<HttpResponse> get(QString path, RestQuery query = {}, Toast toast = Toast::shown) const;
    QCoro::Task<HttpResponse> post(QString path, Json body = Json(), Toast toast = Toast::shown) const;
    QCoro::Task<HttpResponse> put(QString path, Json body) const;
    QCoro::Task<HttpResponse> patch(QString path, Json body) const;
    QCoro::Task<HttpResponse> del(QString path) const;

private:
    DioClient* _client;
    const char* _tag;
};
