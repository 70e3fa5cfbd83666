#pragma once

#include "data/core/tracked_event.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

class DioClient;

// The calendar feature's seam. A default-constructed value uses the shared
// client and the machine's clock; tests replace single members.
struct CalendarServices {
    DioClient* client = nullptr; // null: the shared client
    // The active events; unset: EventService over the client. Nothing on
    // failure.
    std::function<QCoro::Task<std::optional<QList<TrackedEvent>>>()> activeEvents;
    std::function<QDateTime()> now; // unset: the local time

    QCoro::Task<std::optional<QList<TrackedEvent>>> fetchEvents() const;
    QDateTime currentTime() const;
};
