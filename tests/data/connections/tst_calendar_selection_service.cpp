#include "data/connections/calendar_selection_service.h"
#include "net/net_fixture.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

// The calendar selection calls: the reply's reading and the requests sent.
class TstCalendarSelectionService : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
    }
    void cleanup() { _f.reset(); }

    void repliesAreRead_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("list with junk")
            << R"({"calendars":[{"vendorCalendarId":"a"},3,{"vendorCalendarId":"b"}]})"
            << QStringList { "a", "b" };
        QTest::newRow("calendars not a list") << R"({"calendars":"none"})" << QStringList {};
        QTest::newRow("bare list") << R"([{"vendorCalendarId":"a"}])" << QStringList {};
    }
    void repliesAreRead()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, ids);
        QStringList seen;
        for (const SelectableCalendar& c : CalendarSelectionService::parse(Json::parse(body.toStdString())))
            seen << c.vendorCalendarId;
        QCOMPARE(seen, ids);
    }

    void defaultsOfAMinimalCalendar()
    {
        const SelectableCalendar c = SelectableCalendar::fromJson(Json { { "vendorCalendarId", "a" } });
        QVERIFY(c.canEdit);
        QVERIFY(c.isHealthy());
        QVERIFY(!c.selected && !c.isPrimary);
        QVERIFY(!SelectableCalendar::fromJson(Json { { "streamStatus", "PAUSED" } }).isHealthy());
    }

    void listAndSelectionRequests()
    {
        _f->api.onJson("GET", "/calendar/connections/:id/calendars", 200,
            Json::parse(R"({"calendars":[{"vendorCalendarId":"a","selected":true}]})"));
        _f->api.onJson("PUT", "/calendar/connections/:id/calendars", 200, Json::parse(R"({"calendars":[]})"));
        const CalendarSelectionService service(_f->client.get());
        QCOMPARE(runTask(service.list(QStringLiteral("g/1"))).size(), 1);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/calendar/connections/g%2F1/calendars"));
        runTask(service.setSelection(QStringLiteral("g1"), { QStringLiteral("a"), QStringLiteral("b") }));
        QCOMPARE(json::dump(_f->api.lastRequest().json()),
            json::dump(Json::parse(R"({"selectedVendorCalendarIds":["a","b"]})")));
    }
};

VESK_TEST_MAIN(TstCalendarSelectionService)
#include "tst_calendar_selection_service.moc"
