#include "data/chat_payloads/chat_card_reads.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

#include <exception>
#include <stdexcept>

namespace {

QCoro::Task<std::optional<Json>> getData(
    DioClient* client, QString path, bool requireSuccess, QString failureLine, QueryParams query = {})
{
    try {
        RequestOptions options = RequestOptions::quiet();
        options.query = query;
        options.literalQueryCommas = true; // the strategy's "expand" list
        const HttpResponse response = co_await client->get(path, options);
        const Json& body = response.body();
        if (requireSuccess && json::lenientString(body, "status") != QLatin1String("success"))
            co_return std::nullopt;
        const Json* data = json::find(body, "data");
        if (data && data->is_object())
            co_return *data;
        co_return std::nullopt;
    } catch (...) {
        debugPrint(failureLine + describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

QueryParams strategyExpandQuery()
{
    return { { QStringLiteral("expand"), QStringLiteral("goals,subjects,playbooks") } };
}

// The records read by their path alone: the path's prefix, whether the
// reply must say "success", the log line's lead, and whether an empty id
// reads nothing.
struct PlainRead {
    const char* prefix;
    bool requireSuccess;
    const char* failureLine;
    bool needsId;
};

std::optional<PlainRead> plainReadOf(LinkKind kind)
{
    switch (kind) {
    case LinkKind::task:
        return PlainRead { "/tasks/", false, "[TaskService] Failed to fetch task: ", false };
    case LinkKind::goal:
        return PlainRead { "/goals/", false, "[GoalService] Failed to fetch goal: ", true };
    case LinkKind::decision:
        return PlainRead { "/decisions/", true, "[DecisionRepository] Failed to fetch decision: ", false };
    case LinkKind::note:
        return PlainRead { "/notes/", true, "[NoteService] Failed to fetch note: ", true };
    case LinkKind::strategy:
        return PlainRead { "/strategies/", false, "[StrategyService] Failed to fetch strategy: ", true };
    case LinkKind::teamMember:
        return PlainRead { "/teams/members/", true, "[TeamService] Failed to fetch member: ", false };
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

namespace chat_card_reads {

QCoro::Task<QByteArray> download(
    DioClient* client, QUrl url, std::function<void(qint64 received, qint64 total)> progress)
{
    RequestOptions options = RequestOptions::quiet();
    if (progress)
        options.onReceiveProgress = std::move(progress);
    const QString address = url.toString();
    const HttpResponse response = co_await client->get(address, std::move(options));
    co_return response.rawBody();
}

QCoro::Task<Json> getJson(DioClient* client, QString url)
{
    const RequestOptions options = RequestOptions::quiet();
    const HttpResponse response = co_await client->get(url, options);
    co_return response.body();
}

QCoro::Task<std::optional<Json>> linkedRecord(DioClient* client, LinkKind kind, QString id)
{
    const QString seg = url_utils::pathSegment(id);
    if (const std::optional<PlainRead> plain = plainReadOf(kind)) {
        if (plain->needsId && id.trimmed().isEmpty())
            co_return std::nullopt;
        const QString path = QLatin1String(plain->prefix) + seg;
        const QString failureLine = QLatin1String(plain->failureLine);
        const QueryParams query = kind == LinkKind::strategy ? strategyExpandQuery() : QueryParams {};
        co_return co_await getData(client, path, plain->requireSuccess, failureLine, query);
    }
    switch (kind) {
    case LinkKind::report: {
        // A missing report is an error here, not an empty answer.
        const RequestOptions options = RequestOptions::quiet();
        const QString path = QStringLiteral("/reports/") + seg;
        const HttpResponse response = co_await client->get(path, options);
        const Json& body = response.body();
        if (json::find(body, "id"))
            co_return body;
        if (const Json* data = json::find(body, "data"); data && data->is_object())
            co_return *data;
        throw std::runtime_error("Unexpected /reports/:id response shape");
    }
    case LinkKind::contact: {
        const QString trimmed = id.trimmed();
        if (trimmed.isEmpty())
            throw std::runtime_error("Contact ID cannot be empty");
        const RequestOptions options = RequestOptions::quiet();
        const QString path = QStringLiteral("/contacts/") + url_utils::pathSegment(trimmed);
        const HttpResponse response = co_await client->get(path, options);
        const Json& body = response.body();
        if (const Json* data = json::find(body, "data"); data && data->is_object())
            co_return *data;
        if (body.is_object() && json::find(body, "id"))
            co_return body;
        throw std::runtime_error("contact not found");
    }
    default:
        break;
    }
    co_return std::nullopt;
}

} // namespace chat_card_reads
