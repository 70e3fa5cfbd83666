#include "data/connections/calendar_selection_service.h"

#include "base/url_utils.h"
#include "net/dio_client.h"

namespace {

QString calendarSelectionPath(const QString& connectionId)
{
    return QStringLiteral("/calendar/connections/") + url_utils::pathSegment(connectionId)
        + QStringLiteral("/calendars");
}

} // namespace

SelectableCalendar SelectableCalendar::fromJson(const Json& value)
{
    const json::Reader r(value);
    SelectableCalendar calendar;
    calendar.vendorCalendarId = r.string("vendorCalendarId");
    calendar.displayName = r.string("displayName");
    calendar.isPrimary = r.boolean("isPrimary", false);
    calendar.canEdit = r.boolean("canEdit", true);
    calendar.selected = r.boolean("selected", false);
    calendar.streamStatus = r.optString("streamStatus");
    return calendar;
}

CalendarSelectionService::CalendarSelectionService(DioClient* client)
    : _client(client)
{ }

QList<SelectableCalendar> CalendarSelectionService::parse(const Json& body)
{
    QList<SelectableCalendar> out;
    if (!body.is_object())
        return out;
    const auto calendars = body.find("calendars");
    if (calendars == body.end() || !calendars->is_array())
        return out;
    for (const Json& item : *calendars)
        if (item.is_object())
            out.append(SelectableCalendar::fromJson(item));
    return out;
}

QCoro::Task<QList<SelectableCalendar>> CalendarSelectionService::list(QString connectionId) const
{
    DioClient& client = *_client;
    const HttpResponse response = co_await client.get(calendarSelectionPath(connectionId));
    co_return parse(response.body());
}

QCoro::Task<QList<SelectableCalendar>> CalendarSelectionService::setSelection(
    QString connectionId, QStringList selectedIds) const
{
    DioClient& client = *_client;
    Json ids = Json::array();
    for (const QString& id : selectedIds)
        ids.push_back(json::toStd(id));
    const Json body { { "selectedVendorCalendarIds", ids } };
    const HttpResponse response = co_await client.put(calendarSelectionPath(connectionId), body);
    co_return parse(response.body());
}
