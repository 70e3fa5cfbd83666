#pragma once

#include "data/planning/decision.h"
#include "data/planning/planning_client.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>

#include <optional>

// The values updateDecision sends; only those given travel.
struct DecisionUpdate {
    std::optional<QString> condition {};
    std::optional<QStringList> boundTo {};
    std::optional<DecisionStatus> status {};
    std::optional<int> relevanceScore {};
    std::optional<bool> alertsOperator {};

    // {"condition", "boundTo", "status", "relevanceScore", "alertsOperator"},
    // only the given ones, in this order.
    Json toJson() const;
};

// The standing rules resource ("/decisions"). Envelope: {"status":
// "success", "data": ...}; another status is the "otherwise" result, not a
// failure. Only getDecisions lets a failure reach its caller.
class DecisionRepository : public PlanningClient {
public:
    explicit DecisionRepository(DioClient* client);

    static constexpr int executionLimit = 20;

    // GET /decisions?page&limit[&status]. A non-success envelope gives an
    // empty page echoing `params`. Failures are logged and rethrown.
    QCoro::Task<PaginatedResponse<Decision>> getDecisions(
        PaginationParams params, std::optional<QString> status = std::nullopt) const;
    QCoro::Task<std::optional<Decision>> getDecision(QString id) const;
    QCoro::Task<std::optional<Decision>> updateDecision(QString id, DecisionUpdate update) const;
    QCoro::Task<std::optional<Decision>> updateDecisionActions(
        QString id, QList<DecisionAction> actions) const;
    // The first 20 executions; unreadable items are left out.
    QCoro::Task<QList<DecisionExecution>> getDecisionExecutions(QString id) const;
    QCoro::Task<std::optional<Decision>> toggleDecisionStatus(QString id, DecisionStatus status) const;
    // True exactly for a "success" envelope.
    QCoro::Task<bool> deleteDecision(QString id) const;

private:
    QCoro::Task<std::optional<Decision>> putDecision(QString id, Json body) const;
};
