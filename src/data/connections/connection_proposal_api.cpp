#include "data/connections/connection_proposal_api.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/http_status_of.h"

namespace {

const Json& proposalPayload(const Json& body)
{
    const auto data = body.find("data");
    return data != body.end() && data->is_object() ? *data : body;
}

QString proposalPath(const QString& connectionId, const char* tail)
{
    return QStringLiteral("/connections/") + url_utils::pathSegment(connectionId) + QString::fromLatin1(tail);
}

} // namespace

int ConnectionProposalResponse::tickedRowCount() const
{
    int count = 0;
    for (const DecisionGroupDto& group : groups)
        for (const DecisionRowDto& row : group.rows)
            count += row.ticked ? 1 : 0;
    return count;
}

ConnectionProposalResponse ConnectionProposalResponse::fromJson(const Json& value)
{
    ConnectionProposalResponse out;
    if (!value.is_object())
        return out;
    const json::Reader r(value);
    out.proposalId = r.string("proposalId");
    out.status = r.string("status");
    const Json groups = r.array("groups");
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Json& group = groups[i];
        if (!group.is_object())
            throw json::TypeError("groups[" + std::to_string(i) + "]", "object", group);
        out.groups.append(json::within(
            "groups[" + std::to_string(i) + "]", [&group] { return DecisionGroupDto::fromJson(group); }));
    }
    out.focusNote = r.string("focusNote");
    out.generatedAt = r.string("generatedAt");
    out.committedAt = r.optString("committedAt");
    out.degraded = r.boolean("degraded", false);
    return out;
}

ConnectionProposalCommitResult ConnectionProposalCommitResult::fromJson(const Json& value)
{
    ConnectionProposalCommitResult out;
    if (!value.is_object())
        return out;
    const json::Reader r(value);
    out.committedAt = r.string("committedAt");
    out.minted = r.truncatedInteger("minted");
    out.skipped = r.truncatedInteger("skipped");
    out.failed = r.truncatedInteger("failed");
    return out;
}

PendingConnectorProposal PendingConnectorProposal::fromJson(const Json& value)
{
    const json::Reader r(value);
    PendingConnectorProposal out;
    out.connectionId = r.string("connectionId");
    out.provider = r.optString("provider");
    out.proposalId = r.optString("proposalId");
    out.generatedAt = r.optString("generatedAt");
    return out;
}

ConnectionProposalApi::ConnectionProposalApi(DioClient* client)
    : _client(client)
{ }

bool ConnectionProposalApi::hasStatus(std::exception_ptr error, int status)
{
    return httpStatusOf(error) == status;
}

QCoro::Task<ConnectionProposalResponse> ConnectionProposalApi::getProposal(QString connectionId) const
{
    DioClient& client = *_client;
    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await client.get(proposalPath(connectionId, "/proposal"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (hasStatus(failure, 404))
            throw ConnectionProposalNotFoundException();
        std::rethrow_exception(failure);
    }
    if (!response.hasObjectBody())
        co_return ConnectionProposalResponse {};
    co_return ConnectionProposalResponse::fromJson(proposalPayload(response.body()));
}

Json ConnectionProposalApi::commitBody(const QList<DecisionGroupDto>& groups)
{
    Json list = Json::array();
    for (const DecisionGroupDto& group : groups) {
        Json rows = Json::array();
        for (const DecisionRowDto& row : group.rows)
            rows.push_back(Json { { "rowKey", json::toStd(row.rowKey) }, { "ticked", row.ticked } });
        list.push_back(Json { { "rows", rows } });
    }
    return Json { { "groups", list } };
}

QCoro::Task<ConnectionProposalCommitResult> ConnectionProposalApi::commitProposal(
    QString connectionId, QList<DecisionGroupDto> groups) const
{
    DioClient& client = *_client;
    const Json body = commitBody(groups);
    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await client.post(proposalPath(connectionId, "/proposal/commit"), body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (hasStatus(failure, 409))
            throw ConnectionProposalConflictException();
        std::rethrow_exception(failure);
    }
    if (!response.hasObjectBody())
        co_return ConnectionProposalCommitResult {};
    co_return ConnectionProposalCommitResult::fromJson(proposalPayload(response.body()));
}

QCoro::Task<QList<PendingConnectorProposal>> ConnectionProposalApi::getPendingProposals() const
{
    DioClient& client = *_client;
    HttpResponse response;
    try {
        response = co_await client.get(QStringLiteral("/connections/proposals/pending"));
    } catch (const HttpError&) {
        co_return QList<PendingConnectorProposal> {};
    }
    QList<PendingConnectorProposal> out;
    if (!response.hasObjectBody())
        co_return out;
    const auto data = response.body().find("data");
    if (data == response.body().end() || !data->is_array())
        co_return out;
    for (const Json& item : *data)
        if (item.is_object())
            out.append(PendingConnectorProposal::fromJson(item));
    co_return out;
}

QCoro::Task<QSet<QString>> pendingProposalConnectionIds(ConnectionProposalApi api)
{
    QList<PendingConnectorProposal> pending;
    try {
        pending = co_await api.getPendingProposals();
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ConnectionProposalApi] getPendingProposals error: ")
            + QString::fromUtf8(error.what()));
    }
    QSet<QString> ids;
    for (const PendingConnectorProposal& proposal : pending)
        if (!proposal.connectionId.isEmpty())
            ids.insert(proposal.connectionId);
    co_return ids;
}
