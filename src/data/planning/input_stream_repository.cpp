#include "data/planning/input_stream_repository.h"

#include "data/planning/planning_json.h"

InputStreamRepository::InputStreamRepository(DioClient* client)
    : PlanningClient(client, "InputStreamRepository")
{ }

QCoro::Task<InputStreamListResult> InputStreamRepository::listStreams(
    std::optional<QString> provider, std::optional<QString> status) const
{
    std::exception_ptr failure;
    try {
        RestQuery query;
        query.literalCommas();
        if (status)
            query.add(QStringLiteral("status"), *status);
        query.add(QStringLiteral("limit"), pageLimit).add(QStringLiteral("offset"), 0);
        query.addIfNotEmpty(QStringLiteral("provider"), provider);
        const HttpResponse response = co_await get(QStringLiteral("/bios/input-streams"), query);
        const Json& body = response.body();
        const Json* data = envelope::isOk(body) ? envelope::dataObject(body) : nullptr;
        InputStreamListResult result;
        if (!data)
            co_return result;
        for (const Json& item : planning_json::objectsIn(json::find(*data, "items")))
            result.items.append(InputStreamRow::fromJson(item));
        result.total = planning_json::truncated(*data, "total").value_or(result.items.size());
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("list failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<bool> InputStreamRepository::patchStream(
    QString streamId, std::optional<InputStreamRowStatus> status, std::optional<qint64> cadenceMinutes) const
{
    Json body = Json::object();
    if (status)
        body["status"] = json::toStd(input_stream_enums::wire(*status));
    if (cadenceMinutes)
        body["cadenceMinutes"] = *cadenceMinutes;
    if (body.empty())
        co_return true;
    try {
        const HttpResponse response
            = co_await patch(RestPath(QStringLiteral("/bios/input-streams")).id(streamId), body);
        co_return response.statusCode() == 200;
    } catch (...) {
        log(QStringLiteral("patch %1 failed: %2").arg(streamId, failureText(std::current_exception())));
    }
    co_return false;
}

QCoro::Task<bool> InputStreamRepository::pauseStream(QString streamId) const
{
    return patchStream(std::move(streamId), InputStreamRowStatus::paused);
}

QCoro::Task<bool> InputStreamRepository::resumeStream(QString streamId) const
{
    return patchStream(std::move(streamId), InputStreamRowStatus::active);
}

QCoro::Task<bool> InputStreamRepository::archiveStream(QString streamId) const
{
    return patchStream(std::move(streamId), InputStreamRowStatus::archived);
}
