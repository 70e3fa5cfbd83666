#include "features/calendar/calendar_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/month_names.h"
#include "ui/content/calendar_utils.h"

#include <QPointer>

CalendarViewModel::CalendarViewModel(CalendarServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    _state.selectedDate = _services.currentTime().date();
}

void CalendarViewModel::load()
{
    runDetached(doLoad());
}

namespace {

QCoro::Task<QList<TrackedEvent>> activeEvents(CalendarServices services)
{
    const std::optional<QList<TrackedEvent>> events = co_await services.fetchEvents();
    co_return events.value_or(QList<TrackedEvent>());
}

QString eventsFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("❌ [CalendarPage] Error loading events: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        debugPrint(QStringLiteral("❌ [CalendarPage] Error loading events"));
    }
    return QStringLiteral("Failed to load events");
}

} // namespace

QCoro::Task<> CalendarViewModel::doLoad()
{
    QPointer<CalendarViewModel> self(this);
    _state.selectedDate = _services.currentTime().date();
    debugPrint(QStringLiteral("📅 [CalendarPage] Loading events..."));
    QCoro::Task<QList<TrackedEvent>> task = activeEvents(_services);
    const Loadable<QList<TrackedEvent>>::Describe describe = eventsFailureText;
    const Loadable<QList<TrackedEvent>>::Changed changed = changedCallback();
    const bool applied = co_await _state.events.run(this, std::move(task), describe, changed);
    if (applied && self && _state.events.isLoaded())
        debugPrint(QStringLiteral("📅 [CalendarPage] Loaded %1 events").arg(events().size()));
}

void CalendarViewModel::selectDate(const QDate& day)
{
    update(&CalendarPageState::selectedDate, day);
}

bool CalendarViewModel::selectedIsToday() const
{
    return CalendarUtils::isSameDay(_state.selectedDate, _services.currentTime().date());
}

QString CalendarViewModel::dayHeading() const
{
    if (selectedIsToday())
        return QStringLiteral("Today's Events");
    const QDate& d = _state.selectedDate;
    return QStringLiteral("Events for ") + month_names::longName(d.month()) + QLatin1Char(' ')
        + QString::number(d.day()) + QStringLiteral(", ") + QString::number(d.year());
}

QList<TrackedEvent> CalendarViewModel::eventsForDate(const QDate& day, const QList<TrackedEvent>& events)
{
    QList<TrackedEvent> out;
    for (const TrackedEvent& event : events) {
        if (CalendarUtils::isSameDayForEventType(event.date, day, event.type))
            out << event;
    }
    return out;
}

QList<TrackedEvent> CalendarViewModel::eventsOfSelectedDay() const
{
    const QList<TrackedEvent> all = events();
    const QList<TrackedEvent> found = eventsForDate(_state.selectedDate, all);
    debugPrint(QStringLiteral("📅 [OfficeCalendar] Getting events for date: %1 from %2 total events")
                   .arg(_state.selectedDate.toString(Qt::ISODate))
                   .arg(all.size()));
    debugPrint(QStringLiteral("📅 [OfficeCalendar] Found %1 events for selected date").arg(found.size()));
    return found;
}

QString CalendarViewModel::emptyDayText() const
{
    return selectedIsToday() ? QStringLiteral("No events today") : QStringLiteral("No events scheduled");
}

ScreenSnapshot CalendarViewModel::buildScreenSnapshot() const
{
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("calendar");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("calendar.events");
    module.title = QStringLiteral("Calendar");
    const QList<TrackedEvent> all = events();
    const qsizetype count = all.size();
    module.itemCount = count;
    module.summary = count == 0
        ? QStringLiteral("Nothing on the calendar.")
        : QString::number(count) + (count == 1 ? QStringLiteral(" event") : QStringLiteral(" events"));
    Json list = Json::array();
    for (const TrackedEvent& event : all)
        list.push_back(Json { { "id", event.id.toStdString() }, { "title", event.title.toStdString() },
            { "date", json::dateTimeText(event.date).toStdString() },
            { "type", event_type::name(event.type).toStdString() },
            { "status", event.status.toStdString() } });
    module.envelope = Json { { "events", list } };
    snapshot.modules << module;
    return snapshot;
}
