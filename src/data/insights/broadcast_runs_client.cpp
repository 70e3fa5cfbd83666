#include "data/insights/broadcast_runs_client.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/dio_client.h"

#include <QStringList>

BroadcastReplyError::BroadcastReplyError(const char* what)
    : std::runtime_error(what)
{ }

BroadcastRunsClient::BroadcastRunsClient(DioClient* client)
    : _client(client)
{ }

QString BroadcastRunsClient::runPath(const QString& sagaId)
{
    return QStringLiteral("/broadcast/saga/") + url_utils::pathSegment(sagaId);
}

bool BroadcastRunsClient::isAccepted(const Json& body)
{
    if (!body.is_object())
        return false;
    const Json* status = json::find(body, "status");
    if (status && status->is_string() && status->get<std::string>() == "success")
        return true;
    const Json* success = json::find(body, "success");
    return success && success->is_boolean() && success->get<bool>();
}

BroadcastActivityReply BroadcastRunsClient::readActivity(const Json& body)
{
    BroadcastActivityReply page;
    const Json* data = json::find(body, "data");
    if (!data || !data->is_object())
        return page;
    const Json* items = json::find(*data, "items");
    if (items && items->is_array()) {
        for (const Json& item : *items)
            if (item.is_object())
                page.runs.append(item);
    }
    const Json* pagination = json::find(*data, "pagination");
    const Json* total = pagination ? json::find(*pagination, "totalPages") : nullptr;
    if (total) {
        if (!total->is_number())
            throw json::TypeError("totalPages", "an integer", *total);
        page.totalPages = int(total->get<double>());
    }
    return page;
}

QCoro::Task<BroadcastActivityReply> BroadcastRunsClient::activity(int page, QString status) const
{
    RequestOptions options;
    options.query.append({ QStringLiteral("page"), QString::number(page) });
    options.query.append({ QStringLiteral("limit"), QString::number(pageSize) });
    if (!status.isEmpty() && status != QLatin1String("ALL"))
        options.query.append({ QStringLiteral("status"), status });
    auto request = _client->get(QStringLiteral("/broadcast/activity"), std::move(options));
    const HttpResponse response = co_await std::move(request);
    const Json& body = response.body();
    if (!isAccepted(body))
        throw BroadcastReplyError("broadcast activity reply not accepted");
    BroadcastActivityReply result = readActivity(body);
    QStringList ids;
    for (const Json& run : std::as_const(result.runs))
        ids.append(json::printedAt(run, "sagaId").value_or(QStringLiteral("-")));
    debugPrint(QStringLiteral("[BroadcastActivity] page %1 of %2: %3 runs (%4)")
                   .arg(page)
                   .arg(result.totalPages)
                   .arg(result.runs.size())
                   .arg(ids.join(QStringLiteral(", "))));
    co_return result;
}

QCoro::Task<std::optional<Json>> BroadcastRunsClient::run(QString sagaId) const
{
    auto request = _client->get(runPath(sagaId));
    const HttpResponse response = co_await std::move(request);
    const Json& body = response.body();
    if (!isAccepted(body))
        throw BroadcastReplyError("broadcast run reply not accepted");
    const Json* data = json::find(body, "data");
    if (!data)
        co_return std::nullopt;
    if (!data->is_object())
        throw json::TypeError("data", "an object", *data);
    co_return *data;
}
