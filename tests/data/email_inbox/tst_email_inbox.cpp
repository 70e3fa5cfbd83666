#include "data/email_inbox/inbox_service.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "signed_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QtTest>

class TestEmailInbox : public QObject {
    Q_OBJECT

private:
    FakeHost _host;
    SignedInSession _session;
    QStringList& _lines = _session.debugLines;

    InboxService service() const { return InboxService(&DioClient::instance()); }
    static QDateTime epoch() { return QDateTime::fromSecsSinceEpoch(0, Qt::UTC).toLocalTime(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        _lines.clear();
    }

    void threadRowDefaults()
    {
        const EmailThread bare
            = EmailThread::fromJson(Json { { "fromAddress", "a@x.test" }, { "fromName", "  " } });
        QCOMPARE(bare.platform, QStringLiteral("GMAIL"));
        QCOMPARE(bare.messageCount, 1);
        QCOMPARE(bare.displayFrom(), QStringLiteral("a@x.test"));
        QCOMPARE(bare.receivedAt, epoch());
        QVERIFY(!bare.needsAttention);

        const EmailThread full = EmailThread::fromJson(Json { { "messageCount", 3.0 }, { "fromName", "Dana" },
            { "receivedAt", "2026-03-05T10:00:00+02:00" }, { "pendingActionId", "pa-1" } });
        QCOMPARE(full.messageCount, 3);
        QCOMPARE(full.displayFrom(), QStringLiteral("Dana"));
        QCOMPARE(full.receivedAt, QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC));
        QCOMPARE(full.receivedAt.timeSpec(), Qt::LocalTime);
        QCOMPARE(EmailThread::fromJson(Json { { "receivedAt", "yesterday" } }).receivedAt, epoch());
    }

    void messagesAndDetail()
    {
        const EmailMessageItem m = EmailMessageItem::fromJson(
            Json { { "toAddresses", Json::array({ "a@x.test", 5, nullptr, "b@x.test" }) },
                { "ccAddresses", "c@x.test" } });
        QCOMPARE(m.toAddresses, QStringList({ QStringLiteral("a@x.test"), QStringLiteral("b@x.test") }));
        QVERIFY(m.ccAddresses.isEmpty());

        const EmailThreadDetail noPending = EmailThreadDetail::fromJson(
            Json { { "pendingAction", "pa-1" }, { "messages", Json::array({ Json::object(), 3 }) } });
        QVERIFY(!noPending.pendingActionId);
        QCOMPARE(noPending.messages.size(), 1);
        const EmailThreadDetail pending = EmailThreadDetail::fromJson(Json {
            { "pendingAction", { { "id", "pa-2" }, { "status", "APPROVED" } } }, { "messages", "x" } });
        QCOMPARE(pending.pendingActionId.value_or(QString()), QStringLiteral("pa-2"));
        QVERIFY(pending.messages.isEmpty());
    }

    void listingShapes_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("bare array") << Json::array({ Json::object() }) << 30 << 0 << QString();
        QTest::newRow("items not a list")
            << Json { { "items", "x" }, { "nextCursor", "c2" } } << 30 << 0 << "c2";
        QTest::newRow("window and no cursor")
            << Json { { "hotWindowDays", 14 }, { "items", Json::array({ Json::object(), 1 }) } } << 14 << 1
            << QString();
        QTest::newRow("data is not read")
            << Json { { "data", { { "items", Json::array({ Json::object() }) } } } } << 30 << 0 << QString();
    }
    void listingShapes()
    {
        QFETCH(Json, body);
        QFETCH(int, days);
        QFETCH(int, items);
        QFETCH(QString, cursor);
        _host.onJson("GET", "/inbox/threads", 200, body);
        const InboxThreadList list = runTask(service().listThreads());
        QCOMPARE(list.hotWindowDays, days);
        QCOMPARE(list.items.size(), items);
        QCOMPARE(list.nextCursor.value_or(QString()), cursor);
    }

    void listingQueryAndFailures()
    {
        _host.onJson("GET", "/inbox/threads", 200, Json { { "items", Json::array() } });
        runTask(
            service().listThreads(QStringLiteral("needs_operator"), QStringLiteral("microsoft"), QString()));
        FakeRequest seen = _host.lastRequest();
        QCOMPARE(seen.rawTarget,
            QStringLiteral("/inbox/threads?limit=30&provider=microsoft&classification=needs_operator"));
        runTask(service().listThreads(std::nullopt, QString(), QStringLiteral("c 1")));
        QCOMPARE(_host.lastRequest().queryValue(QStringLiteral("cursor")), QStringLiteral("c 1"));
        QVERIFY(!_host.lastRequest().hasQueryItem(QStringLiteral("provider")));

        // A failure is not an empty inbox: it reaches the page, which says so.
        _host.onJson(
            "GET", "/inbox/threads", 200, Json { { "items", Json::array({ Json { { "threadId", 42 } } }) } });
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(service().listThreads()));
        _host.onJson("GET", "/inbox/threads", 503, Json { { "error", "down" } });
        QVERIFY_THROWS_EXCEPTION(HttpError, runTask(service().listThreads()));
        QCOMPARE(_lines.filter(QStringLiteral("[InboxService] listThreads failed: ")).size(), 2);
    }

    void threadKeyIsOneSegment()
    {
        _host.onJson("GET", "*", 200, Json { { "subject", "Re: hi" } });
        const std::optional<EmailThreadDetail> detail = runTask(service().getThread(QStringLiteral("a/b#c")));
        QCOMPARE(detail->subject, QStringLiteral("Re: hi"));
        QCOMPARE(_host.lastRequest().rawPath, QStringLiteral("/inbox/threads/a%2Fb%23c"));

        _host.onJson("GET", "*", 200, Json::array());
        QVERIFY(!runTask(service().getThread(QStringLiteral("k"))));
        _host.onJson("GET", "*", 404, Json { { "error", "gone" } });
        QVERIFY(!runTask(service().getThread(QStringLiteral("k"))));
        QCOMPARE(_lines.filter(QStringLiteral("[InboxService] getThread failed: ")).size(), 1);
    }

    void resyncCounts_data()
    {
        QTest::addColumn<Json>("body");
        QTest::addColumn<int>("count");
        QTest::newRow("in data") << Json { { "data", { { "streamCount", 2 } } } } << 2;
        QTest::newRow("top level") << Json { { "streamCount", 2 } } << 0;
        QTest::newRow("no count") << Json { { "data", Json::object() } } << 0;
        QTest::newRow("array") << Json::array() << 0;
    }
    void resyncCounts()
    {
        QFETCH(Json, body);
        QFETCH(int, count);
        _host.onJson("POST", "/inbox/resync", 200, body);
        QCOMPARE(runTask(service().resync()), count);
    }

    void resyncFailureReachesTheCaller()
    {
        _host.onJson("POST", "/inbox/resync", 500, Json { { "error", "x" } });
        QVERIFY_THROWS_EXCEPTION(HttpError, runTask(service().resync()));
        QCOMPARE(_lines.filter(QStringLiteral("[InboxService] resync failed: ")).size(), 1);
    }
};

VESK_TEST_MAIN(TestEmailInbox)
#include "tst_email_inbox.moc"
