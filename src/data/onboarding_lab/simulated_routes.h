#pragma once

#include "base/json.h"
#include "net/http_client_adapter.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace onboarding_lab {

class SimulatedOnboardingSession;

// A handler's reply: the body (none for an empty one) and the status.
struct SimulatedFixtureResponse {
    std::optional<Json> body;
    int status = 200;
};

// One row of the route table: the method in upper case, the anchored,
// case-sensitive pattern matched against the request's path, the handler.
struct SimulatedOnboardingRoute {
    QByteArray method;
    QRegularExpression pattern;
    std::function<SimulatedFixtureResponse(
        SimulatedOnboardingSession&, const QRegularExpressionMatch&, const QueryParams&, const Json&)>
        handler;
};

// The table, built once on first use and never changed.
std::span<const SimulatedOnboardingRoute> simulatedOnboardingRoutes();

// The text a request no route answers fails with.
QString unhandledRouteMessage(const QByteArray& method, const QString& path);

// Answers one request from the session: the method compared in upper case,
// the path taken from the address as parsed (a full address reduces to its
// path, a query is dropped), the body a map or empty. Throws HttpError with
// the unhandled-route message when no route answers; handler failures
// (LabTypeError, LabStateError) propagate.
SimulatedFixtureResponse answerSimulated(SimulatedOnboardingSession& session, const QByteArray& method,
    const QString& address, const QueryParams& query, const Json& body);

// The adapter a rehearsal's DioClient sends through: every request is
// answered synchronously from the session; nothing reaches the network.
class SimulatedOnboardingHttpClientAdapter : public HttpClientAdapter {
public:
    explicit SimulatedOnboardingHttpClientAdapter(std::shared_ptr<SimulatedOnboardingSession> session);

    QCoro::Task<HttpResponse> fetch(HttpRequest request) override;
    // The same, without a coroutine (the benchmark and the tests time it).
    HttpResponse answer(const HttpRequest& request);

    const std::shared_ptr<SimulatedOnboardingSession>& session() const { return _session; }

private:
    std::shared_ptr<SimulatedOnboardingSession> _session;
};

} // namespace onboarding_lab
