#include "data/onboarding_lab/simulated_routes.h"

#include "data/onboarding_lab/seed_reader.h"
#include "data/onboarding_lab/simulated_session.h"
#include "net/http_error.h"

#include <QUrl>

#include <vector>

namespace onboarding_lab {

namespace {

using Session = SimulatedOnboardingSession;
using Match = QRegularExpressionMatch;

Json routeValue(const Json& body, const char* key)
{
    const auto found = body.find(key);
    return found == body.end() ? Json() : *found;
}

std::optional<QString> routeText(const Json& body, const char* key)
{
    const Json value = routeValue(body, key);
    return value.is_string() ? std::optional<QString>(json::toQString(value.get<std::string>()))
                             : std::nullopt;
}

Json routeListOrEmpty(const Json& body, const char* key)
{
    const Json value = routeValue(body, key);
    return value.is_null() ? Json::array() : value;
}

SimulatedFixtureResponse routeBody(Json body, int status = 200)
{
    return { std::move(body), status };
}

SimulatedFixtureResponse routeData(Json data)
{
    return { Json { { "data", std::move(data) } }, 200 };
}

const Json& routeOk()
{
    static const Json ok = { { "ok", true } };
    return ok;
}

std::vector<SimulatedOnboardingRoute> buildSimulatedRoutes()
{
    using R = SimulatedFixtureResponse;
    std::vector<SimulatedOnboardingRoute> t;
    auto add = [&t](const char* method, const char* pattern, auto handler) {
        t.push_back({ QByteArray(method), QRegularExpression(QString::fromLatin1(pattern)), handler });
    };
    auto group = [](const Match& m, int n) { return m.captured(n); };
    add("GET", "^/onboarding/state$",
        [](Session& s, const Match&, const QueryParams&, const Json&) { return routeBody(s.stateJson()); });
    add("POST", "^/onboarding/substep/([^/]+)/([^/]+)/commit$",
        [group](Session& s, const Match& m, const QueryParams&, const Json& b) {
            s.commitSubstep(group(m, 1), group(m, 2), b);
            return routeBody(routeOk());
        });
    add("POST", "^/onboarding/substep/([^/]+)/([^/]+)/generate$",
        [group](Session& s, const Match& m, const QueryParams&, const Json&) {
            return routeBody(s.generateSubstepJson(group(m, 1), group(m, 2)));
        });
    add("GET", "^/onboarding/walker/beat/([^/]+)$",
        [group](Session& s, const Match& m, const QueryParams&, const Json&) {
            const std::optional<Json> substep = s.beatSubstepJson(group(m, 1));
            if (!substep)
                return routeBody({ { "error", "Beat not found or not revisitable" } }, 404);
            return routeBody({ { "substep", *substep } });
        });
    add("POST", "^/onboarding/walker/back$", [](Session&, const Match&, const QueryParams&, const Json&) {
        return R { std::nullopt, 204 };
    });
    add("POST", "^/onboarding/complete$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeBody(s.completeJson());
    });
    add("PUT", "^/onboarding/step/introduction$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            const Json intro = routeValue(b, "introduction");
            if (intro.is_object()) {
                const Json data = routeValue(intro, "data");
                if (data.is_object()) {
                    const std::optional<QString> type = routeText(data, "professionType");
                    if (type && !type->isEmpty())
                        s.setPersonaAndReseed(*type);
                }
            }
            s.markIntroComplete();
            return routeBody(routeOk());
        });
    add("GET", "^/onboarding/persona-connections$",
        [](Session& s, const Match&, const QueryParams&, const Json&) {
            return routeBody({ { "connections", s.personaConnections() } });
        });
    add("POST", "^/onboarding/assisted-connect$",
        [](Session&, const Match&, const QueryParams&, const Json&) {
            return routeBody({ { "requested", true } });
        });
    add("GET", "^/onboarding/config/substeps/research$",
        [](Session& s, const Match&, const QueryParams&, const Json&) {
            return routeBody({ { "substeps", s.researchSubsteps() } });
        });
    add("GET", "^/onboarding/identity-hint$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.identityHintDataJson());
    });
    add("PATCH", "^/onboarding/research-context/identity$",
        [](Session&, const Match&, const QueryParams&, const Json&) { return routeBody(routeOk()); });
    add("POST", "^/onboarding/scrape/trigger$",
        [](Session&, const Match&, const QueryParams&, const Json&) { return routeBody(routeOk()); });
    add("GET", "^/onboarding/ingestion-status$",
        [](Session& s, const Match&, const QueryParams&, const Json&) {
            return routeBody({ { "connectors", s.ingestionRows() } });
        });
    add("GET", "^/onboarding/linkedin/companies$",
        [](Session&, const Match&, const QueryParams&, const Json&) {
            return routeBody(
                { { "needsSelection", false }, { "options", Json::array() }, { "target", nullptr } });
        });
    add("POST", "^/onboarding/linkedin/select-company$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            return routeBody(s.selectLinkedInCompanyJson(routeText(b, "slug").value_or(QString())));
        });
    add("GET", "^/onboarding/connection-plan$",
        [](Session& s, const Match&, const QueryParams&, const Json&) {
            return routeBody({ { "status", "success" }, { "data", s.connectionPlanJson() } });
        });
    add("POST", "^/onboarding/connection-plan/ack$",
        [](Session& s, const Match&, const QueryParams&, const Json&) {
            return routeData(s.ackConnectionPlan());
        });
    add("GET", "^/onboarding/watch-plan$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.watchPlanJson());
    });
    add("POST", "^/onboarding/watch-plan/commit$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            return routeData(s.commitWatchPlan(routeListOrEmpty(b, "rows")));
        });
    add("GET", "^/onboarding/plan-sheets$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.planSheetsJson());
    });
    add("POST", "^/onboarding/plan-sheets/([^/]+)/approve$",
        [](Session& s, const Match& m, const QueryParams&, const Json& b) {
            const QString sheetId = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
            return routeData(
                s.approvePlanSheet(sheetId, routeListOrEmpty(b, "rows"), routeListOrEmpty(b, "questions")));
        });
    add("GET", "^/onboarding/rules-plan$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.rulesPlanJson());
    });
    add("POST", "^/onboarding/rules-plan/commit$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            const Json flag = routeValue(b, "flag");
            const Json skip = routeValue(b, "skip");
            const Json judge = routeValue(b, "judge");
            std::optional<QString> judgeText;
            if (judge.is_object())
                judgeText = routeText(judge, "text");
            return routeData(s.commitRulesPlan(flag.is_null() ? std::nullopt : std::optional<Json>(flag),
                judgeText, skip.is_null() ? std::nullopt : std::optional<Json>(skip)));
        });
    add("GET", "^/onboarding/review-plan$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.reviewPlanJson());
    });
    add("POST", "^/onboarding/review-plan/update$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            s.updateReviewLine(
                routeText(b, "goalId").value_or(QString()), routeText(b, "cron").value_or(QString()));
            return routeBody(routeOk());
        });
    add("POST", "^/onboarding/activate$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.activateJson());
    });
    add("POST", "^/onboarding/brand-kit/ack$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            const Json skipped = routeValue(b, "skipped");
            return routeData(s.brandKitAckJson(routeText(b, "brandKitId"),
                skipped.is_boolean() ? std::optional<bool>(skipped.get<bool>()) : std::nullopt));
        });
    add("POST", "^/onboarding/team-invites$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            return routeBody(s.teamInvitesSaveJson(routeListOrEmpty(b, "invites")));
        });
    add("GET", "^/oauth/connections$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.oauthConnectionsJson());
    });
    add("GET", "^/oauth/product-connections$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.productConnectionsJson());
    });
    add("GET", "^/onboarding/tracking-plan$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.trackingPlanJson());
    });
    add("POST", "^/onboarding/tracking-plan/commit$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            return routeData(s.commitTrackingPlan(b));
        });
    add("GET", "^/onboarding/decisions-plan$", [](Session& s, const Match&, const QueryParams&, const Json&) {
        return routeData(s.decisionsPlanJson());
    });
    add("POST", "^/onboarding/decisions-plan/commit$",
        [](Session& s, const Match&, const QueryParams&, const Json& b) {
            return routeData(s.commitDecisionsPlan(b));
        });
    for (const SimulatedOnboardingRoute& route : t)
        route.pattern.optimize();
    return t;
}

} // namespace

std::span<const SimulatedOnboardingRoute> simulatedOnboardingRoutes()
{
    static const std::vector<SimulatedOnboardingRoute> routes = buildSimulatedRoutes();
    return routes;
}

QString unhandledRouteMessage(const QByteArray& method, const QString& path)
{
    return QStringLiteral("[SimulatedOnboardingDio] unhandled route in simulated mode: ")
        + QString::fromLatin1(method) + QLatin1Char(' ') + path
        + QStringLiteral(
            " \u2014 fixture table is missing an entry, NOT falling through to the real network.");
}

SimulatedFixtureResponse answerSimulated(SimulatedOnboardingSession& session, const QByteArray& method,
    const QString& address, const QueryParams& query, const Json& body)
{
    const QByteArray upper = method.toUpper();
    const QString path = QUrl(address).path(QUrl::FullyEncoded);
    const Json map = body.is_object() ? body : Json::object();
    for (const SimulatedOnboardingRoute& route : simulatedOnboardingRoutes()) {
        if (route.method != upper)
            continue;
        const QRegularExpressionMatch match = route.pattern.match(path);
        if (match.hasMatch())
            return route.handler(session, match, query, map);
    }
    throw HttpError(
        HttpErrorKind::unknown, upper, address, QUrl(address), unhandledRouteMessage(upper, path));
}

SimulatedOnboardingHttpClientAdapter::SimulatedOnboardingHttpClientAdapter(
    std::shared_ptr<SimulatedOnboardingSession> session)
    : _session(std::move(session))
{ }

HttpResponse SimulatedOnboardingHttpClientAdapter::answer(const HttpRequest& request)
{
    const Json body = request.body.kind() == RequestBody::Kind::json ? request.body.json() : Json();
    // The request's query travels in its address; the handlers read none.
    QueryParams query = request.options.query;
    SimulatedFixtureResponse reply;
    try {
        reply = answerSimulated(*_session, request.method, request.path, query, body);
    } catch (const HttpError&) {
        throw;
    } catch (const std::exception& error) {
        // A malformed body or an unknown plan item fails the request.
        throw HttpError(HttpErrorKind::unknown, request.method, request.path, request.url,
            QString::fromUtf8(error.what()));
    }
    const QByteArray raw = reply.body ? QByteArray::fromStdString(reply.body->dump()) : QByteArray();
    HttpHeaders headers { { QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json") } };
    return HttpResponse(request.method, request.path, request.url, reply.status, std::move(headers), raw);
}

QCoro::Task<HttpResponse> SimulatedOnboardingHttpClientAdapter::fetch(HttpRequest request)
{
    co_return answer(request);
}

} // namespace onboarding_lab
