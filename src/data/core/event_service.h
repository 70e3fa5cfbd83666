#pragma once

#include "data/core/tracked_event.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class DioClient;

// The calendar's events: the active ones from "/events". Any failure is
// logged ("[EventService] Failed to fetch active events: ") and answered
// with nothing.
class EventService {
public:
    explicit EventService(DioClient* client);

    QCoro::Task<std::optional<QList<TrackedEvent>>> getActiveEvents() const;

private:
    DioClient* _client;
};
