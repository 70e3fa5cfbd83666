#include "data/core/calendar_event_repository.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

class TstCalendarEventRepository : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void readsActiveEvents()
    {
        _f->api.onJson("GET", "/events", 200,
            Json { { "status", "success" },
                { "data",
                    { { "items",
                          { { { "id", "e1" }, { "userId", "u" }, { "title", "T" },
                              { "date", "2024-03-05T00:00:00Z" }, { "createdAt", "2024-01-01T00:00:00Z" },
                              { "updatedAt", "2024-01-01T00:00:00Z" } } } },
                        { "pagination",
                            { { "page", 1 }, { "limit", 50 }, { "total", 1 }, { "totalPages", 1 } } } } } });
        CalendarEventRepository repo(_f->client.get());
        const auto page = runTask(repo.getEvents());
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items.first().id, QStringLiteral("e1"));
        const FakeRequest request = _f->api.lastRequest("GET", "/events");
        QCOMPARE(request.queryValue(QStringLiteral("limit")), QStringLiteral("all"));
        QCOMPARE(request.queryValue(QStringLiteral("status")), QStringLiteral("ACTIVE"));
    }

    void nonSuccessBodyGivesEmptyPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("status error") << QByteArray(R"({"status":"error","data":{"items":[1]}})");
        QTest::newRow("no body") << QByteArray();
        QTest::newRow("html") << QByteArray("<html>oops</html>");
    }
    void nonSuccessBodyGivesEmptyPage()
    {
        QFETCH(QByteArray, body);
        _f->api.on("GET", "/events", [body](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, body);
        });
        CalendarEventRepository repo(_f->client.get());
        const auto page = runTask(repo.getEvents());
        QVERIFY(page.items.isEmpty());
        QCOMPARE(page.pagination.page, 1);
        QCOMPARE(page.pagination.limit, 0);
        QVERIFY(!page.pagination.hasNext && !page.pagination.hasPrevious);
    }

    void unreadableItemFails()
    {
        _f->api.onJson("GET", "/events", 200,
            Json { { "status", "success" }, { "data", { { "items", { { { "id", 5 } } } } } } });
        CalendarEventRepository repo(_f->client.get());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(repo.getEvents()));
    }
};

VESK_TEST_MAIN(TstCalendarEventRepository)
#include "tst_calendar_event_repository.moc"
