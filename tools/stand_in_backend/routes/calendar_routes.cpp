// The calendar's events for every account: one of each of the fourteen types
// around this month, a religious day first recorded years back (shown every
// year), a patriotic day on 29 February (shown in leap years only), and
// dates written with and without a zone suffix.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

#include <QDate>
#include <QDateTime>

namespace {

Json calendarEvent(int n, const char* title, const char* type, const std::string& date)
{
    return Json { { "id", "ev-" + std::to_string(n) }, { "userId", "user-owner" }, { "title", title },
        { "description", std::string("Tracked for you: ") + title }, { "date", date }, { "type", type },
        { "source", n % 2 ? "MANUAL" : "AI" }, { "status", "ACTIVE" }, { "assets", Json::array() },
        { "createdAt", "2026-01-02T09:00:00.000Z" }, { "updatedAt", "2026-01-02T09:00:00.000Z" } };
}

// `days` from today at `hour`, written as a local time or in UTC.
std::string around(int days, int hour, bool zoned)
{
    const QDate day = QDate::currentDate().addDays(days);
    if (zoned)
        return QDateTime(day, QTime(hour, 0), Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
    return QDateTime(day, QTime(hour, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

Json seedEvents()
{
    struct Seed {
        const char* title;
        const char* type;
        int days;
    };
    const Seed seeds[] = { { "Volunteer evening", "EVENT", 0 }, { "Grant application due", "DEADLINE", 2 },
        { "1,000 supporters reached", "MILESTONE", -3 }, { "Renew the hall booking", "REMINDER", 1 },
        { "Launch video goes out", "CONTENT_POST", 4 }, { "Supplier call", "MEETING", 0 },
        { "Poster artwork due", "TASK_DUE", 5 }, { "Weekly digest runs", "AUTOMATION", 7 },
        { "Council budget vote", "POLITICAL", 9 }, { "Neighbourhood picnic", "SOCIAL", 12 },
        { "Newsletter issue", "CONTENT", -6 }, { "Founding anniversary", "SPECIAL", 15 },
        { "Spring market", "FESTIVAL", 3 } };
    Json items = Json::array();
    int n = 0;
    for (const Seed& s : seeds) {
        ++n;
        items.push_back(calendarEvent(n, s.title, s.type, around(s.days, 9 + n % 8, n % 2 == 0)));
    }
    // Recorded years back, shown on its day every year.
    const QDate today = QDate::currentDate();
    items.push_back(calendarEvent(++n, "Community prayer breakfast", "RELIGIOUS",
        QDate(2019, today.month(), std::min(today.day() + 1, 28)).toString(Qt::ISODate).toStdString()
            + "T08:00:00Z"));
    items.push_back(calendarEvent(++n, "Leap day parade", "PATRIOTIC", "2024-02-29T10:00:00"));
    return items;
}

} // namespace

void registerCalendarRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("GET", QStringLiteral("/events"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        const Json items = seedEvents();
        const int total = int(items.size());
        return StandInReply::json(200,
            Json { { "status", "success" },
                { "data",
                    Json { { "items", items },
                        { "pagination",
                            Json { { "page", 1 }, { "limit", total }, { "total", total }, { "totalPages", 1 },
                                { "hasMore", false } } } } } });
    });
}
