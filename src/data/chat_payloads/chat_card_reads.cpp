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
    switch (kind) {
    case LinkKind::task:
        co_return co_await getData(client, QStringLiteral("/tasks/") + seg, false,
            QStringLiteral("[TaskService] Failed to fetch task: "));
    case LinkKind::goal:
        if (id.trimmed().isEmpty())
            co_return std::nullopt;
        co_return co_await getData(client, QStringLiteral("/goals/") + seg, false,
            QStringLiteral("[GoalService] Failed to fetch goal: "));
    case LinkKind::decision:
        co_return co_await getData(client, QStringLiteral("/decisions/") + seg, true,
            QStringLiteral("[DecisionRepository] Failed to fetch decision: "));
    case LinkKind::note:
        if (id.trimmed().isEmpty())
            co_return std::nullopt;
        co_return co_await getData(client, QStringLiteral("/notes/") + seg, true,
            QStringLiteral("[NoteService] Failed to fetch note: "));
    case LinkKind::strategy:
        if (id.trimmed().isEmpty())
            co_return std::nullopt;
        co_return co_await getData(client, QStringLiteral("/strategies/") + seg, false,
            QStringLiteral("[StrategyService] Failed to fetch strategy: "), strategyExpandQuery());
    case LinkKind::teamMember:
        co_return co_await getData(client, QStringLiteral("/teams/members/") + seg, true,
            QStringLiteral("[TeamService] Failed to fetch member: "));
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
