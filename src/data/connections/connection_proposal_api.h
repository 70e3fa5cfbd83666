#pragma once

#include "base/json.h"
#include "data/planning/mandate_proposal.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <stdexcept>

class DioClient;

// The standing rules proposed for one connection, in titled groups. A
// member of the wrong type throws json::TypeError.
struct ConnectionProposalResponse {
    QString proposalId;
    QString status;
    QList<DecisionGroupDto> groups;
    QString focusNote;
    QString generatedAt;
    std::optional<QString> committedAt; // set once the proposal was locked in
    bool degraded = false; // too little was known to propose good rules

    int tickedRowCount() const;
    static ConnectionProposalResponse fromJson(const Json& value);
};

struct ConnectionProposalCommitResult {
    QString committedAt;
    qint64 minted = 0;
    qint64 skipped = 0;
    qint64 failed = 0;

    static ConnectionProposalCommitResult fromJson(const Json& value);
};

// One entry of the pending list; a connection id that is no text throws
// json::TypeError.
struct PendingConnectorProposal {
    QString connectionId;
    std::optional<QString> provider;
    std::optional<QString> proposalId;
    std::optional<QString> generatedAt;

    static PendingConnectorProposal fromJson(const Json& value);
};

struct ConnectionProposalNotFoundException : std::runtime_error {
    ConnectionProposalNotFoundException()
        : std::runtime_error("ConnectionProposalNotFoundException: no proposal for this connection")
    { }
};

struct ConnectionProposalConflictException : std::runtime_error {
    ConnectionProposalConflictException()
        : std::runtime_error("ConnectionProposalConflictException: already committed")
    { }
};

// The proposals of connections over the injected client (general API host,
// error toasts apply). The connection id goes into paths as one
// percent-encoded segment.
class ConnectionProposalApi {
public:
    explicit ConnectionProposalApi(DioClient* client);

    // GET /connections/{id}/proposal: "data" when it is an object, else the
    // body; a body that is no object gives the empty proposal. A 404 throws
    // ConnectionProposalNotFoundException; other failures pass.
    QCoro::Task<ConnectionProposalResponse> getProposal(QString connectionId) const;
    // POST /connections/{id}/proposal/commit with every row's key and tick.
    // A 409 throws ConnectionProposalConflictException.
    QCoro::Task<ConnectionProposalCommitResult> commitProposal(
        QString connectionId, QList<DecisionGroupDto> groups) const;
    // GET /connections/proposals/pending: the objects of "data" when it is a
    // list. Empty on any transport failure; an entry of the wrong type throws
    // json::TypeError.
    QCoro::Task<QList<PendingConnectorProposal>> getPendingProposals() const;

    // {"groups": [{"rows": [{"rowKey", "ticked"}, ...]}, ...]}: no group key,
    // no rule text, reworded rows included.
    static Json commitBody(const QList<DecisionGroupDto>& groups);
    // Whether the error carries an answer with `status`; a failure without
    // an answer has none.
    static bool hasStatus(std::exception_ptr error, int status);

private:
    DioClient* _client;
};

// The connection ids that have a proposal waiting, for the pages that mark
// them or look for one: getPendingProposals, where any failure (a reply that
// cannot be read included) is logged and gives none.
QCoro::Task<QSet<QString>> pendingProposalConnectionIds(ConnectionProposalApi api);
