#include "features/calendar/calendar_services.h"

#include "data/core/event_service.h"
#include "net/dio_client.h"

QCoro::Task<std::optional<QList<TrackedEvent>>> CalendarServices::fetchEvents() const
{
    if (activeEvents)
        co_return co_await activeEvents();
    const EventService service(client ? client : &DioClient::instance());
    co_return co_await service.getActiveEvents();
}

QDateTime CalendarServices::currentTime() const
{
    return now ? now() : QDateTime::currentDateTime();
}
