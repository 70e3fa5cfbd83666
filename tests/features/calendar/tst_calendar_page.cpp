#include "data/core/event_service.h"
#include "features/calendar/calendar_page.h"
#include "features/calendar/calendar_view_model.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/content/elegant_calendar_widget.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

Json eventJson(const std::string& id, const std::string& type, const std::string& date)
{
    return Json { { "id", id }, { "userId", "u" }, { "title", "Event " + id }, { "date", date },
        { "type", type }, { "createdAt", "2026-01-01T00:00:00Z" }, { "updatedAt", "2026-01-01T00:00:00Z" } };
}

TrackedEvent tracked(const std::string& id, const std::string& type, const std::string& date)
{
    return TrackedEvent::fromJson(eventJson(id, type, date));
}

QStringList ids(const QList<TrackedEvent>& events)
{
    QStringList out;
    for (const TrackedEvent& e : events)
        out << e.id;
    return out;
}

} // namespace

// The calendar page's view model and its event source.
class TstCalendarPage : public QObject {
    Q_OBJECT
    QDateTime _now { QDate(2026, 3, 11), QTime(10, 0) };
    std::optional<QList<TrackedEvent>> _answer;
    bool _throw = false;

    CalendarServices services()
    {
        CalendarServices s;
        s.now = [this] { return _now; };
        s.activeEvents = [this]() -> QCoro::Task<std::optional<QList<TrackedEvent>>> {
            if (_throw)
                throw std::runtime_error("broken");
            co_return _answer;
        };
        return s;
    }

private Q_SLOTS:
    void dayRules_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("religious any year") << QDate(2031, 10, 24) << QStringList { "rel" };
        QTest::newRow("meeting only its year") << QDate(2019, 10, 24) << QStringList { "rel", "meet" };
        QTest::newRow("leap day in a leap year") << QDate(2028, 2, 29) << QStringList { "pat" };
        QTest::newRow("no leap day otherwise") << QDate(2027, 2, 28) << QStringList {};
        QTest::newRow("zoned date by its UTC day") << QDate(2026, 3, 5) << QStringList { "utc" };
        QTest::newRow("not the local next day") << QDate(2026, 3, 6) << QStringList {};
    }
    void dayRules()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, shown);
        const QList<TrackedEvent> events { tracked("rel", "RELIGIOUS", "2019-10-24T08:00:00"),
            tracked("meet", "MEETING", "2019-10-24T15:00:00"),
            tracked("pat", "PATRIOTIC", "2024-02-29T10:00:00"),
            tracked("utc", "DEADLINE", "2026-03-05T23:30:00Z") };
        QCOMPARE(ids(CalendarViewModel::eventsForDate(day, events)), shown);
    }

    void loadsAndWords()
    {
        _answer = QList<TrackedEvent> { tracked("a", "MEETING", "2026-03-11T09:00:00"),
            tracked("b", "FESTIVAL", "2026-03-05T09:00:00") };
        CalendarViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().events.isSettled());
        QCOMPARE(vm.events().size(), 2);
        QCOMPARE(vm.dayHeading(), QStringLiteral("Today's Events"));
        QCOMPARE(ids(vm.eventsOfSelectedDay()), QStringList({ "a" }));
        QCOMPARE(vm.events()[1].type, EventType::special); // unknown types are special

        vm.selectDate(QDate(2026, 3, 5));
        QCOMPARE(vm.dayHeading(), QStringLiteral("Events for March 5, 2026"));
        QCOMPARE(ids(vm.eventsOfSelectedDay()), QStringList({ "b" }));
        vm.selectDate(QDate(2026, 3, 6));
        QCOMPARE(vm.emptyDayText(), QStringLiteral("No events scheduled"));

        const ScreenSnapshot snapshot = vm.buildScreenSnapshot();
        QCOMPARE(snapshot.source, QStringLiteral("calendar"));
        QCOMPARE(snapshot.modules.first().moduleId, QStringLiteral("calendar.events"));
        QCOMPARE(snapshot.modules.first().summary, std::optional<QString>("2 events"));
        QVERIFY(snapshot.modules.first().envelope["events"][1]["type"] == Json("special"));
        QVERIFY(snapshot.modules.first().envelope["events"][0]["type"] == Json("meeting"));

        // A reload goes back to today.
        vm.load();
        QTRY_VERIFY(vm.state().events.isSettled());
        QCOMPARE(vm.state().selectedDate, QDate(2026, 3, 11));
    }

    void failures()
    {
        // The source answering nothing: an empty calendar, no error.
        _answer.reset();
        CalendarViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().events.isSettled());
        QVERIFY(!vm.state().events.hasFailed());
        QCOMPARE(vm.emptyDayText(), QStringLiteral("No events today"));
        const ScreenSnapshot empty = vm.buildScreenSnapshot();
        QCOMPARE(empty.modules.first().summary, std::optional<QString>("Nothing on the calendar."));
        QCOMPARE(empty.modules.first().itemCount, 0);

        _answer = QList<TrackedEvent> { tracked("one", "EVENT", "2026-03-11T09:00:00") };
        vm.load();
        QTRY_COMPARE(vm.events().size(), 1);
        QCOMPARE(vm.buildScreenSnapshot().modules.first().summary, std::optional<QString>("1 event"));

        _throw = true;
        vm.load();
        QTRY_VERIFY(vm.state().events.isSettled());
        QCOMPARE(vm.state().events.error(), QStringLiteral("Failed to load events"));
    }

    // A day without events shows the picture over the sentence; a day with
    // one shows its card instead.
    void pageEmptyDay()
    {
        _throw = false;
        _answer = QList<TrackedEvent> { tracked("one", "EVENT", "2026-03-12T09:00:00") };
        CalendarPage page(services());
        page.resize(900, 700);
        page.show();
        const auto sentence = [&page] {
            for (const KitLabel* label : page.findChildren<KitLabel*>()) {
                if (label->text() == QLatin1String("No events today"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(sentence());
        QTRY_VERIFY(page.findChild<QWidget*>("calendarEmptyDayPicture"));
    }

    // A failed load offers its quiet retry, which shows the month; a reload
    // keeps the month's widget instead of building it again.
    void aFailedLoadRetriesIntoTheMonth()
    {
        _throw = true;
        CalendarPage page(services());
        page.resize(900, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        TextActionButton* retry = faces->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry && retry->isVisible());
        _throw = false;
        _answer = QList<TrackedEvent> { tracked("one", "EVENT", "2026-03-11T09:00:00") };
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        const QPointer<ElegantCalendarWidget> month(page.findChild<ElegantCalendarWidget*>());
        QVERIFY(month && month->isVisible());

        page.viewModel()->load();
        QTRY_VERIFY(page.viewModel()->state().events.isSettled());
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(page.findChild<ElegantCalendarWidget*>(), month.data());
    }

    void eventServiceAgainstAHost()
    {
        NetFixture f;
        QVERIFY(f.start());
        f.api.onJson("GET", "/events", 200,
            Json { { "status", "success" },
                { "data",
                    Json { { "items",
                        Json::array({ eventJson("e1", "TASK_DUE", "2026-03-11T09:00:00Z") }) } } } });
        const EventService service(f.client.get());
        const std::optional<QList<TrackedEvent>> events = runTask(service.getActiveEvents());
        QVERIFY(events);
        QCOMPARE(events->first().type, EventType::taskDue);
        QCOMPARE(f.api.lastRequest().queryValue("limit"), QStringLiteral("all"));
        QCOMPARE(f.api.lastRequest().queryValue("status"), QStringLiteral("ACTIVE"));

        f.api.clearRoutes();
        f.api.onJson("GET", "/events", 500, Json::object());
        QVERIFY(!runTask(service.getActiveEvents()));
        QVERIFY(std::any_of(f.debugLines.begin(), f.debugLines.end(),
            [](const QString& l) { return l.contains("[EventService] Failed to fetch active events: "); }));
        f.api.clearRoutes();
        f.api.onJson("GET", "/events", 200, Json { { "status", "error" } });
        QCOMPARE(runTask(service.getActiveEvents())->size(), 0);
    }
};

VESK_TEST_MAIN(TstCalendarPage)
#include "tst_calendar_page.moc"
