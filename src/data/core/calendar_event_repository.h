#pragma once

#include "data/core/tracked_event.h"
#include "net/paginated_response.h"

#include <QCoro/QCoroTask>

class DioClient;

// Reads the leader's active calendar events. Stateless.
class CalendarEventRepository {
public:
    explicit CalendarEventRepository(DioClient* client);

    // GET "/events" with limit=all and status=ACTIVE. A "success" body gives
    // its "data" page; any other body gives an empty page (page 1, limit 0).
    // Transport failures (HttpError) and unreadable items (json::TypeError)
    // reach the caller.
    QCoro::Task<PaginatedResponse<TrackedEvent>> getEvents();

private:
    DioClient* _client;
};
