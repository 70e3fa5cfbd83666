#include "data/core/event_service.h"

#include "base/debug_print.h"
#include "data/core/calendar_event_repository.h"

EventService::EventService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<std::optional<QList<TrackedEvent>>> EventService::getActiveEvents() const
{
    try {
        CalendarEventRepository repository(_client);
        const PaginatedResponse<TrackedEvent> page = co_await repository.getEvents();
        debugPrint(QStringLiteral("📅 [EventService] Repository returned %1 events").arg(page.items.size()));
        co_return page.items;
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("❌ [EventService] Failed to fetch active events: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        debugPrint(QStringLiteral("❌ [EventService] Failed to fetch active events: unknown error"));
    }
    co_return std::nullopt;
}
