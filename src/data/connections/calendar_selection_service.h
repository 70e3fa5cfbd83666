#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DioClient;

// One calendar of a connected calendar account.
struct SelectableCalendar {
    QString vendorCalendarId;
    QString displayName;
    bool isPrimary = false;
    bool canEdit = true;
    bool selected = false;
    std::optional<QString> streamStatus;

    bool isHealthy() const { return !streamStatus || *streamStatus == QLatin1String("ACTIVE"); }
    static SelectableCalendar fromJson(const Json& value);
};

// Which calendars of a connection are watched, on the general API host over
// the injected client; the connection id goes into paths as one segment.
// HTTP failures propagate.
class CalendarSelectionService {
public:
    explicit CalendarSelectionService(DioClient* client);

    // GET /calendar/connections/{id}/calendars.
    QCoro::Task<QList<SelectableCalendar>> list(QString connectionId) const;
    // PUT /calendar/connections/{id}/calendars {"selectedVendorCalendarIds": [...]}.
    QCoro::Task<QList<SelectableCalendar>> setSelection(QString connectionId, QStringList selectedIds) const;

    // The object members of "calendars" when the body is an object holding a
    // list there; any other body gives none.
    static QList<SelectableCalendar> parse(const Json& body);

private:
    DioClient* _client;
};
