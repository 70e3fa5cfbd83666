#include "data/connections/connection_health_fetch.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "net/dio_client.h"

#include <exception>

namespace connection_health {

std::optional<ConnectionHealthSnapshot> snapshotOf(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const Json* data = json::find(body, "data");
    const Json& report = data && data->is_object() ? *data : body;
    const json::Reader r(report);
    ConnectionHealthSnapshot snapshot;
    for (const Json& issue : r.lenientObjectList("issues"))
        snapshot.issues.append(ConnectionHealthIssue::fromJson(issue));
    for (const Json& stream : r.lenientObjectList("quiet"))
        snapshot.quiet.append(ConnectionQuietStream::fromJson(stream));
    return snapshot;
}

QCoro::Task<ConnectionHealthSnapshot> fetchHealthIssues(DioClient* client)
{
    std::exception_ptr error;
    try {
        const HttpResponse response = co_await client->get(QStringLiteral("/bios/connections/health-issues"));
        if (std::optional<ConnectionHealthSnapshot> snapshot = snapshotOf(response.body()))
            co_return *snapshot;
        ConnectionHealthSnapshot failed;
        failed.unavailable = true;
        co_return failed;
    } catch (...) {
        error = std::current_exception();
    }
    debugPrint(
        QStringLiteral("[ConnectionSettingsService] fetchHealthIssues error: ") + describeException(error));
    ConnectionHealthSnapshot failed;
    failed.unavailable = true;
    co_return failed;
}

} // namespace connection_health
