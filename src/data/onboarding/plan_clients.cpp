#include "data/onboarding/plan_clients.h"

#include "base/debug_print.h"
#include "data/onboarding/onboarding_errors.h"
#include "data/onboarding/onboarding_transport.h"
#include "logging/log_redaction.h"
#include "net/http_error.h"
#include "net/http_response.h"

namespace {

// The answer of `call`, or the typed refusal `table` makes of its failure,
// or its failure as it came.
QCoro::Task<OnboardingAnswer> refusing(QCoro::Task<OnboardingAnswer> call, StatusTable table)
{
    std::exception_ptr failure;
    try {
        co_return co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowRefusal(failure, table);
}

// "[Tag] <what>: <body>", the body redacted and cut.
void logShape(const char* tagAndWhat, const OnboardingAnswer& answer)
{
    debugPrint(QLatin1String(tagAndWhat) + redactedExcerpt(answer.raw));
}

std::exception_ptr rulesPlanNoGoals(const HttpError& error)
{
    return std::make_exception_ptr(RulesPlanNoGoalsException(errorMessage(error)));
}

std::exception_ptr reviewPlanBlockers(const HttpError& error)
{
    return std::make_exception_ptr(
        ReviewPlanBlockersException(json::Reader(error.body()).lenientTextList("blockers")));
}

// 400 and 404 of a row rewrite: a general failure with the server's words.
std::exception_ptr rowPatchRefused(const HttpError& error)
{
    return std::make_exception_ptr(
        OnboardingError(errorMessage(error, QStringLiteral("That change did not go through."))));
}

// 422 of a row rewrite: the message inside `data` whenever `data` is an
// object (its default when that has none), else the top-level one.
std::exception_ptr rowPatchUnprocessable(const HttpError& error)
{
    const Json& body = error.body();
    std::optional<QString> message;
    if (body.is_object()) {
        const Json* data = json::find(body, "data");
        const Json& holder = data && data->is_object() ? *data : body;
        if (const Json* text = json::find(holder, "message"); text && text->is_string())
            message = json::toQString(text->get<std::string>());
    }
    return std::make_exception_ptr(
        RowPatchUnprocessableException(message.value_or(RowPatchUnprocessableException::defaultMessage())));
}

const StatusRule commitWatchPlanRules[] = {
    { 409, &refusal<WatchPlanConflictException> },
    { 400, &refusalWithMessage<WatchPlanValidationException> },
};
const StatusRule commitTrackingPlanRules[] = {
    { 425, &refusal<TrackingPlanWarmingException> },
    { 409, &refusal<TrackingPlanConflictException> },
};
const StatusRule getRulesPlanRules[] = { { 409, &rulesPlanNoGoals } };
const StatusRule commitRulesPlanRules[] = {
    { 409, &refusal<RulesPlanConflictException> },
    { 400, &refusalWithMessage<RulesPlanValidationException> },
};
const StatusRule commitDecisionsPlanRules[] = { { 409, &refusal<DecisionsPlanConflictException> } };
const StatusRule getConnectionPlanRules[] = { { 409, &refusal<ConnectionPlanNoGoalsException> } };
const StatusRule approvePlanSheetRules[] = {
    { 409, &refusal<PlanSheetAlreadyApprovedException> },
    { 400, &refusalWithMessage<PlanSheetValidationException> },
};
const StatusRule updateReviewLineRules[] = {
    { 400, &refusalWithMessage<ReviewPlanInvalidCronException> },
    { 404, &refusal<ReviewPlanGoalNotFoundException> },
};
const StatusRule activateRules[] = {
    { 409, &refusal<ReviewPlanAlreadyActivatedException> },
    { 422, &reviewPlanBlockers },
};
const StatusRule patchRowRules[] = {
    { 400, &rowPatchRefused },
    { 404, &rowPatchRefused },
    { 409, &refusal<RowPatchConflictException> },
    { 422, &rowPatchUnprocessable },
};
const StatusRule brandKitAckRules[] = { { 400, &refusalWithMessage<BrandKitAckValidationException> } };

Json listJson(QList<Json> members)
{
    Json out = Json::array();
    for (Json& member : members)
        out.push_back(std::move(member));
    return out;
}

template<typename T> Json toJsonList(const QList<T>& members)
{
    Json out = Json::array();
    for (const T& member : members)
        out.push_back(member.toJson());
    return out;
}

} // namespace

// ---- Watch plan ----

OnboardingWatchPlanApi::OnboardingWatchPlanApi(DioClient* client)
    : OnboardingWatchPlanApi(onboarding::transportFor(onboarding::ClientKind::watchPlan, client))
{ }

OnboardingWatchPlanApi::OnboardingWatchPlanApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<WatchPlanResponse> OnboardingWatchPlanApi::getWatchPlan() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/watch-plan"));
    const OnboardingAnswer answer = co_await std::move(call);
    if (const Json* data = envelope::dataOnly(answer.body))
        co_return WatchPlanResponse::fromJson(*data);
    if (!answer.hasObjectBody())
        logShape("[WatchPlanApi] unexpected GET shape: ", answer);
    co_return WatchPlanResponse::emptyWarming();
}

QCoro::Task<WatchPlanCommitResult> OnboardingWatchPlanApi::commitWatchPlan(
    QList<WatchPlanCommitRow> rows) const
{
    Json body = Json::object();
    body["rows"] = toJsonList(rows);
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/watch-plan/commit"), std::move(body));
    const OnboardingAnswer answer = co_await refusing(std::move(call), commitWatchPlanRules);
    const Json* data = envelope::dataOnly(answer.body);
    co_return data ? WatchPlanCommitResult::fromJson(*data) : WatchPlanCommitResult {};
}

// ---- Tracking plan ----

OnboardingTrackingPlanApi::OnboardingTrackingPlanApi(DioClient* client)
    : OnboardingTrackingPlanApi(onboarding::transportFor(onboarding::ClientKind::trackingPlan, client))
{ }

OnboardingTrackingPlanApi::OnboardingTrackingPlanApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<TrackingPlanResponse> OnboardingTrackingPlanApi::getTrackingPlan() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/tracking-plan"));
    const OnboardingAnswer answer = co_await std::move(call);
    const Json* plan = envelope::dataOrBody(answer.body);
    co_return plan ? TrackingPlanResponse::fromJson(*plan) : TrackingPlanResponse {};
}

QCoro::Task<TrackingPlanCommitResult> OnboardingTrackingPlanApi::commitTrackingPlan(
    QList<Json> sections) const
{
    Json body = Json::object();
    body["sections"] = listJson(std::move(sections));
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/tracking-plan/commit"), std::move(body));
    const OnboardingAnswer answer = co_await refusing(std::move(call), commitTrackingPlanRules);
    const Json* result = envelope::dataOrBody(answer.body);
    co_return result ? TrackingPlanCommitResult::fromJson(*result) : TrackingPlanCommitResult {};
}

// ---- Rules plan ----

OnboardingRulesPlanApi::OnboardingRulesPlanApi(DioClient* client)
    : OnboardingRulesPlanApi(onboarding::transportFor(onboarding::ClientKind::rulesPlan, client))
{ }

OnboardingRulesPlanApi::OnboardingRulesPlanApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<RulesPlanData> OnboardingRulesPlanApi::getRulesPlan() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/rules-plan"));
    const OnboardingAnswer answer = co_await refusing(std::move(call), getRulesPlanRules);
    const Json* data = envelope::dataOnly(answer.body);
    if (!data)
        throw OnboardingError(QStringLiteral("Unexpected response from rules-plan."));
    co_return RulesPlanData::fromJson(*data);
}

QCoro::Task<CommitRulesPlanResult> OnboardingRulesPlanApi::commitRulesPlan(
    QList<RulesPlanFlagRow> flag, QString judgeText, QList<RulesPlanSkipRow> skip) const
{
    Json judge = Json::object();
    judge["text"] = json::toStd(judgeText);
    Json body = Json::object();
    body["flag"] = toJsonList(flag);
    body["skip"] = toJsonList(skip);
    body["judge"] = std::move(judge);
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/rules-plan/commit"), std::move(body));
    const OnboardingAnswer answer = co_await refusing(std::move(call), commitRulesPlanRules);
    const Json* data = envelope::dataOnly(answer.body);
    if (!data)
        throw OnboardingError(QStringLiteral("Unexpected response from rules-plan commit."));
    co_return CommitRulesPlanResult::fromJson(*data);
}

// ---- Decisions plan ----

OnboardingDecisionsPlanApi::OnboardingDecisionsPlanApi(DioClient* client)
    : OnboardingDecisionsPlanApi(onboarding::transportFor(onboarding::ClientKind::decisionsPlan, client))
{ }

OnboardingDecisionsPlanApi::OnboardingDecisionsPlanApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<DecisionsPlanResponse> OnboardingDecisionsPlanApi::getDecisionsPlan() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/decisions-plan"));
    const OnboardingAnswer answer = co_await std::move(call);
    const Json* plan = envelope::dataOrBody(answer.body);
    co_return plan ? DecisionsPlanResponse::fromJson(*plan) : DecisionsPlanResponse {};
}

QCoro::Task<DecisionsPlanCommitResult> OnboardingDecisionsPlanApi::commitDecisionsPlan(
    QList<Json> groups, QString judgeText) const
{
    Json body = Json::object();
    body["groups"] = listJson(std::move(groups));
    body["judgeText"] = json::toStd(judgeText);
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/decisions-plan/commit"), std::move(body));
    const OnboardingAnswer answer = co_await refusing(std::move(call), commitDecisionsPlanRules);
    const Json* result = envelope::dataOrBody(answer.body);
    co_return result ? DecisionsPlanCommitResult::fromJson(*result) : DecisionsPlanCommitResult {};
}

QList<Json> OnboardingDecisionsPlanApi::commitGroups(const QList<DecisionGroupDto>& groups)
{
    QList<Json> out;
    for (const DecisionGroupDto& group : groups) {
        Json rows = Json::array();
        for (const DecisionRowDto& row : group.rows)
            rows.push_back(row.toCommitJson());
        Json entry = Json::object();
        entry["key"] = json::toStd(group.key);
        entry["rows"] = std::move(rows);
        out.append(std::move(entry));
    }
    return out;
}

// ---- Connection plan ----

OnboardingConnectionPlanApi::OnboardingConnectionPlanApi(DioClient* client)
    : OnboardingConnectionPlanApi(onboarding::transportFor(onboarding::ClientKind::connectionPlan, client))
{ }

OnboardingConnectionPlanApi::OnboardingConnectionPlanApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<ConnectionPlanResponse> OnboardingConnectionPlanApi::getConnectionPlan() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/connection-plan"));
    const OnboardingAnswer answer = co_await refusing(std::move(call), getConnectionPlanRules);
    if (const Json* data = envelope::dataOnly(answer.body))
        co_return ConnectionPlanResponse::fromJson(*data);
    if (!answer.hasObjectBody())
        logShape("[ConnectionPlanApi] unexpected GET shape: ", answer);
    co_return ConnectionPlanResponse {};
}

QCoro::Task<ConnectionPlanAckResult> OnboardingConnectionPlanApi::ackConnectionPlan(
    ConnectionPlanAck ack) const
{
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/connection-plan/ack"), ack.toJson());
    const OnboardingAnswer answer = co_await std::move(call);
    const Json* data = envelope::dataOnly(answer.body);
    co_return data ? ConnectionPlanAckResult::fromJson(*data) : ConnectionPlanAckResult {};
}

QCoro::Task<bool> OnboardingConnectionPlanApi::requestAssisted(QString category) const
{
    Json body = Json::object();
    body["category"] = json::toStd(category);
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/assisted-connect"), std::move(body));
    const OnboardingAnswer answer = co_await std::move(call);
    co_return json::Reader(answer.body).exactTrue("requested");
}

// ---- Plan sheets ----

OnboardingPlanSheetApi::OnboardingPlanSheetApi(DioClient* client)
    : OnboardingPlanSheetApi(onboarding::transportFor(onboarding::ClientKind::planSheets, client))
{ }

OnboardingPlanSheetApi::OnboardingPlanSheetApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<PlanSheetsResponse> OnboardingPlanSheetApi::getPlanSheets() const
{
    // Statuses below 500 read as answers, but only once the shared client
    // has had its say: a 401 is refreshed and repeated there, and one that
    // is still refused after that is a failure, not "no sheets".
    std::optional<OnboardingAnswer> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/plan-sheets"));
        answer = co_await std::move(call);
    } catch (const HttpError& error) {
        const std::optional<int> status = error.response() ? error.status() : std::nullopt;
        if (status == 409)
            throw PlanSheetsNoGoalsException();
        if (!status || *status < 300 || *status >= 500 || *status == 401)
            throw;
        answer = OnboardingAnswer::of(*error.response());
    }
    if (answer->status == 409)
        throw PlanSheetsNoGoalsException();
    if (const Json* data = envelope::dataOnly(answer->body))
        co_return PlanSheetsResponse::fromJson(*data);
    if (!answer->hasObjectBody())
        logShape("[PlanSheetApi] unexpected GET shape: ", *answer);
    co_return PlanSheetsResponse {};
}

QCoro::Task<PlanSheetApproveResult> OnboardingPlanSheetApi::approvePlanSheet(
    QString sheetId, QList<PlanSheetRow> rows, QList<PlanSheetQuestion> questions) const
{
    Json body = Json::object();
    body["rows"] = toJsonList(rows);
    body["questions"] = toJsonList(questions);
    RestPath path(QStringLiteral("/onboarding/plan-sheets"));
    path.id(sheetId).add(QStringLiteral("approve"));
    QCoro::Task<OnboardingAnswer> call = _transport->post(path.text(), std::move(body));
    const OnboardingAnswer answer = co_await refusing(std::move(call), approvePlanSheetRules);
    // Without `data` nothing says the sheet was approved, or when.
    const Json* data = envelope::dataOnly(answer.body);
    if (!data) {
        const Json* held = json::find(answer.body, "data");
        throw json::TypeError("data", "object", held ? *held : answer.body);
    }
    co_return PlanSheetApproveResult::fromJson(*data);
}

// ---- Review plan and activation ----

OnboardingReviewPlanApi::OnboardingReviewPlanApi(DioClient* client)
    : OnboardingReviewPlanApi(onboarding::transportFor(onboarding::ClientKind::reviewPlan, client))
{ }

OnboardingReviewPlanApi::OnboardingReviewPlanApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<ReviewPlanResponse> OnboardingReviewPlanApi::getReviewPlan() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/review-plan"));
    const OnboardingAnswer answer = co_await std::move(call);
    if (const Json* plan = envelope::dataOrBody(answer.body))
        co_return ReviewPlanResponse::fromJson(*plan);
    logShape("[ReviewPlanApi] unexpected GET shape: ", answer);
    co_return ReviewPlanResponse::fromJson(Json::object());
}

QCoro::Task<> OnboardingReviewPlanApi::updateReviewLine(QString goalId, QString cron) const
{
    Json body = Json::object();
    body["goalId"] = json::toStd(goalId);
    body["cron"] = json::toStd(cron);
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/review-plan/update"), std::move(body));
    co_await refusing(std::move(call), updateReviewLineRules);
}

QCoro::Task<std::optional<ActivateResult>> OnboardingReviewPlanApi::activate() const
{
    // The page says itself what a refusal or failure means ("already
    // activated" is a success).
    QCoro::Task<OnboardingAnswer> call = _transport->postQuietly(QStringLiteral("/onboarding/activate"));
    const OnboardingAnswer answer = co_await refusing(std::move(call), activateRules);
    if (answer.status == 202)
        co_return std::nullopt;
    // A reply that is no object says nothing of the run; reading it as
    // "activated, nothing failed" would end onboarding on an error page.
    if (!answer.hasObjectBody())
        throw json::TypeError("activate", "object", answer.body);
    if (const Json* data = envelope::dataOnly(answer.body)) {
        if (json::lenientString(*data, "state") == QStringLiteral("working"))
            co_return std::nullopt;
        co_return ActivateResult::fromJson(*data);
    }
    co_return ActivateResult::fromJson(answer.body);
}

// ---- Row rewrite ----

OnboardingRowPatchApi::OnboardingRowPatchApi(DioClient* client)
    : OnboardingRowPatchApi(onboarding::transportFor(onboarding::ClientKind::rowPatch, client))
{ }

OnboardingRowPatchApi::OnboardingRowPatchApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<RowPatchResult> OnboardingRowPatchApi::patchRow(RowPatchRequest request) const
{
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/patch-row"), request.toJson());
    const OnboardingAnswer answer = co_await refusing(std::move(call), patchRowRules);
    if (const Json* data = envelope::dataOnly(answer.body))
        co_return RowPatchResult::fromJson(*data);
    if (answer.hasObjectBody())
        throw OnboardingError(QStringLiteral("Unexpected data shape from patch-row."));
    logShape("[RowPatchApi] unexpected response shape: ", answer);
    throw OnboardingError(QStringLiteral("Unexpected response from patch-row."));
}

// ---- Strategize ----

namespace {

// "/onboarding/strategize/<goal>/<action>", the goal one encoded segment.
QString strategizeGoalPath(const QString& goalId, const char* action)
{
    RestPath path(QStringLiteral("/onboarding/strategize"));
    path.id(goalId).add(QLatin1String(action));
    return path.text();
}

} // namespace

OnboardingStrategizeApi::OnboardingStrategizeApi(DioClient* client)
    : OnboardingStrategizeApi(onboarding::transportFor(onboarding::ClientKind::strategize, client))
{ }

OnboardingStrategizeApi::OnboardingStrategizeApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<QList<StrategizeGoalEntry>> OnboardingStrategizeApi::getState() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->get(QStringLiteral("/onboarding/strategize/state"));
    const OnboardingAnswer answer = co_await std::move(call);
    if (!answer.hasObjectBody())
        throw OnboardingStateError(
            QStringLiteral("Unexpected GET /onboarding/strategize/state shape: "), answer);
    QList<StrategizeGoalEntry> goals;
    for (const Json& goal : json::Reader(answer.body).objectList("goals"))
        goals.append(json::within("goals", [&] { return StrategizeGoalEntry::fromJson(goal); }));
    co_return goals;
}

QCoro::Task<StartSessionResult> OnboardingStrategizeApi::startSession(QString goalId) const
{
    QCoro::Task<OnboardingAnswer> call = _transport->post(strategizeGoalPath(goalId, "start-session"));
    const OnboardingAnswer answer = co_await std::move(call);
    if (!answer.hasObjectBody()) {
        throw OnboardingStateError(QStringLiteral("Unexpected POST /onboarding/strategize/") + goalId
                + QStringLiteral("/start-session shape: "),
            answer);
    }
    co_return StartSessionResult::fromJson(answer.body);
}

QCoro::Task<> OnboardingStrategizeApi::skipGoal(QString goalId) const
{
    QCoro::Task<OnboardingAnswer> call = _transport->post(strategizeGoalPath(goalId, "skip"));
    co_await std::move(call);
}

QCoro::Task<Json> OnboardingStrategizeApi::fallbackProposal(QString goalId) const
{
    QCoro::Task<OnboardingAnswer> call = _transport->post(strategizeGoalPath(goalId, "fallback-proposal"));
    const OnboardingAnswer answer = co_await std::move(call);
    co_return answer.hasObjectBody() ? answer.body : Json::object();
}

QCoro::Task<> OnboardingStrategizeApi::commit() const
{
    QCoro::Task<OnboardingAnswer> call = _transport->post(QStringLiteral("/onboarding/strategize/commit"));
    co_await std::move(call);
}

// ---- Brand kit ----

OnboardingBrandKitAckApi::OnboardingBrandKitAckApi(DioClient* client)
    : OnboardingBrandKitAckApi(onboarding::transportFor(onboarding::ClientKind::brandKitAck, client))
{ }

OnboardingBrandKitAckApi::OnboardingBrandKitAckApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<BrandKitAckResult> OnboardingBrandKitAckApi::ack(
    std::optional<bool> skipped, std::optional<QString> brandKitId) const
{
    Json body = Json::object();
    if (skipped)
        body["skipped"] = *skipped;
    if (brandKitId)
        body["brandKitId"] = json::toStd(*brandKitId);
    QCoro::Task<OnboardingAnswer> call
        = _transport->post(QStringLiteral("/onboarding/brand-kit/ack"), std::move(body));
    const OnboardingAnswer answer = co_await refusing(std::move(call), brandKitAckRules);
    const Json* data = envelope::dataOnly(answer.body);
    if (!data)
        throw OnboardingError(QStringLiteral("Unexpected response from brand-kit ack."));
    co_return BrandKitAckResult::fromJson(*data);
}
