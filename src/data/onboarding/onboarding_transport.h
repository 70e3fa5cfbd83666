#pragma once

#include "base/json.h"
// The clients build their paths with RestPath and read replies by envelope::.
#include "data/planning/planning_client.h"
#include "net/http_request.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class DioClient;
class HttpResponse;

// The statuses a request takes as an answer; any other status fails the
// request with the client's HttpError. The shared client's own range is
// 200 to 299.
struct StatusRange {
    int first = 200;
    int last = 299;

    bool contains(int status) const { return status >= first && status <= last; }
    static StatusRange success() { return {}; }
    // Every status from 200 up to, not including, `limit`.
    static StatusRange below(int limit) { return { 200, limit - 1 }; }
};

// One request of an onboarding client. A null body sends none.
struct OnboardingRequest {
    QByteArray method;
    QString path;
    Json body;
    QueryParams query;
    StatusRange accepted;
    // Each time-out of the request and the whole answer's deadline; unset:
    // the HTTP client's own (120 s on the shared client).
    std::optional<std::chrono::milliseconds> timeout;
    // The upload's and the answer's own time-outs, in place of `timeout`
    // for that one.
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // The page reports every failure of this request itself (a refusal it
    // reads as "done already" among them): no error toast of the client.
    bool quiet = false;
};

// What came back: the status, the decoded body and the text as it arrived,
// on success too (a 202 is told apart from a 200 by its status).
struct OnboardingAnswer {
    int status = 0;
    // The JSON document; the text as a JSON string when the body is no JSON;
    // null when there is no body.
    Json body;
    bool isJson = false;
    QByteArray raw;

    bool hasObjectBody() const { return isJson && body.is_object(); }
    QString text() const { return QString::fromUtf8(raw); }

    static OnboardingAnswer of(const HttpResponse& response);
};

// How an onboarding client reaches the server. A client is given its
// transport when it is made and keeps it for as long as it lives.
// A status outside the request's accepted range throws HttpError carrying
// the reply, as the shared client does; connection failures and time-outs
// throw HttpError without one.
class OnboardingTransport {
public:
    virtual ~OnboardingTransport() = default;

    virtual QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) = 0;

    QCoro::Task<OnboardingAnswer> get(QString path, QueryParams query = {}, StatusRange accepted = {});
    QCoro::Task<OnboardingAnswer> post(QString path, Json body = Json(), StatusRange accepted = {});
    // A POST whose failures the caller reports itself (`OnboardingRequest::quiet`).
    QCoro::Task<OnboardingAnswer> postQuietly(QString path, Json body = Json());
    QCoro::Task<OnboardingAnswer> put(QString path, Json body = Json(), StatusRange accepted = {});
    QCoro::Task<OnboardingAnswer> patch(QString path, Json body = Json(), StatusRange accepted = {});
};

// The transport over a DioClient: its interceptors (token refresh, headers,
// toasts, request log with secrets masked) apply to every request. A 401 goes
// through the client's refresh and repeat before the accepted range is
// looked at.
class DioOnboardingTransport : public OnboardingTransport {
public:
    explicit DioOnboardingTransport(DioClient* client);
    // Keeps `client` alive for as long as the transport lives (a rehearsal's
    // client, freed once its rehearsal has ended and its last client is gone).
    explicit DioOnboardingTransport(std::shared_ptr<DioClient> client);

    QCoro::Task<OnboardingAnswer> send(OnboardingRequest request) override;
    DioClient* client() const { return _client; }

private:
    std::shared_ptr<DioClient> _held;
    DioClient* _client;
};

namespace onboarding {

// The onboarding clients, for the choice of their transport.
enum class ClientKind {
    walker, // OnboardingWalkerApi, also as the areas picker and research confirm cards make it
    watchPlan,
    trackingPlan,
    rulesPlan,
    decisionsPlan,
    connectionPlan,
    planSheets,
    reviewPlan,
    brandKitAck,
    areaCards,
    stepBased,
    modulePickerCommit,
    rowPatch,
    strategize,
    goalList, // the goal names the connection plan and plan sheets pages show
    watchTimezone, // the watch plan page's time-zone change (the profile's "timezone")
    goalCategory, // the walker page's save of a goal's category
    proposalCards, // the proposal substep cards' strategy activation and authoring session
};

struct TransportChoice {
    ClientKind kind;
    const char* client;
    // Whether the client is made on the rehearsal override while one is set;
    // false: always on the shared client, even during a rehearsal. Every
    // onboarding client takes it, so that no call of a rehearsal reaches the
    // real account: a call the rehearsal does not answer fails instead.
    bool takesOverride;
};

// The one table of which client takes the rehearsal override. The OAuth
// connection lists of the connect beats have their own slot,
// OAuthConnectionService::setListClientOverride, which a rehearsal sets and
// clears together with setClientOverride below.
inline constexpr TransportChoice transportChoices[] = {
    { ClientKind::walker, "OnboardingWalkerApi", true },
    { ClientKind::watchPlan, "OnboardingWatchPlanApi", true },
    { ClientKind::trackingPlan, "OnboardingTrackingPlanApi", true },
    { ClientKind::rulesPlan, "OnboardingRulesPlanApi", true },
    { ClientKind::decisionsPlan, "OnboardingDecisionsPlanApi", true },
    { ClientKind::connectionPlan, "OnboardingConnectionPlanApi", true },
    { ClientKind::planSheets, "OnboardingPlanSheetApi", true },
    { ClientKind::reviewPlan, "OnboardingReviewPlanApi", true },
    { ClientKind::brandKitAck, "OnboardingBrandKitAckApi", true },
    { ClientKind::areaCards, "OnboardingCardsApi", true },
    { ClientKind::stepBased, "OnboardingRepository", true },
    { ClientKind::modulePickerCommit, "module picker commit", true },
    { ClientKind::rowPatch, "OnboardingRowPatchApi", true },
    { ClientKind::strategize, "OnboardingStrategizeApi", true },
    { ClientKind::goalList, "GoalService (onboarding plan pages)", true },
    { ClientKind::watchTimezone, "watch plan time-zone change", true },
    { ClientKind::goalCategory, "GoalService (walker goal category save)", true },
    { ClientKind::proposalCards, "StrategyService and SetupSessionService (proposal substep cards)", true },
};

bool takesOverride(ClientKind kind);

// The process-wide onboarding HTTP client override; absent by default. Set
// when a rehearsal starts and cleared when onboarding is left. A client given
// as shared is shared with every onboarding client made on it, so it lives
// until the slot is cleared and the last of them is gone. A plain pointer is
// not owned: it must outlive the clients made on it (the slot forgets it
// when it is deleted).
void setClientOverride(std::shared_ptr<DioClient> client);
void setClientOverride(DioClient* client);
void clearClientOverride();
DioClient* clientOverride();

// The transport a client of `kind` is made with, read once: the override
// when it is set and the client takes it, else `shared`, the client the
// maker hands in (the application's).
std::shared_ptr<OnboardingTransport> transportFor(ClientKind kind, DioClient* shared);
// The same choice for a client that takes a DioClient itself. Keep the
// returned pointer for as long as the client made on it is used (across
// every co_await): the rehearsal's client is freed once the slot is cleared
// and the last holder lets go. `shared` is not owned.
std::shared_ptr<DioClient> clientFor(ClientKind kind, DioClient* shared);

} // namespace onboarding
