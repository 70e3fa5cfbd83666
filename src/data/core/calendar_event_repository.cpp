#include "data/core/calendar_event_repository.h"

#include "net/dio_client.h"

CalendarEventRepository::CalendarEventRepository(DioClient* client)
    : _client(client)
{ }

QCoro::Task<PaginatedResponse<TrackedEvent>> CalendarEventRepository::getEvents()
{
    RequestOptions options;
    options.query = { { QStringLiteral("limit"), QStringLiteral("all") },
        { QStringLiteral("status"), toWire(EventStatus::active) } };
    const HttpResponse response = co_await _client->get(QStringLiteral("/events"), options);
    const Json& body = response.body();
    if (body.is_object() && body.contains("status") && body["status"] == "success") {
        const Json data = json::Reader(body).object("data");
        co_return PaginatedResponse<TrackedEvent>::fromJson(data, &TrackedEvent::fromJson);
    }
    PaginatedResponse<TrackedEvent> empty;
    empty.pagination.page = 1;
    empty.pagination.limit = 0;
    co_return empty;
}
