#include "dashboard_fixture.h"
#include "data/dashboard/dashboard_log.h"
#include "data/dashboard/dashboard_sse_client.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(QList<SseEvent>)

class TstDashboardStream : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;

    QList<DashboardModuleUpdate> streamAll(const DashboardSseClient& client,
        std::optional<QString> subject = {}, std::optional<QStringList> modules = {}, bool full = false)
    {
        QList<DashboardModuleUpdate> updates;
        runTask(client.streamAllModules(subject, modules, full, [&](const DashboardModuleUpdate& u) {
            updates << u;
            return true;
        }));
        return updates;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void readerFollowsTheDashboardRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<SseEvent>>("events");
        const SseEvent update { "module-update", "{}" };
        QTest::newRow("one block") << QByteArray("event: module-update\ndata: {}\n\n")
                                   << QList<SseEvent> { update };
        QTest::newRow("no closing empty line")
            << QByteArray("event: module-update\ndata: {}\n") << QList<SseEvent> {};
        QTest::newRow("two data lines")
            << QByteArray("event:x\ndata: a\ndata:b \n\n") << QList<SseEvent> { { "x", "a\nb" } };
        QTest::newRow("empty data") << QByteArray("event: x\ndata:\n\n") << QList<SseEvent> { { "x", "" } };
        QTest::newRow("no event line, nothing leaks")
            << QByteArray("data: stray\n\nevent: y\ndata: z\n\n") << QList<SseEvent> { { "y", "z" } };
        QTest::newRow("CRLF") << QByteArray("event: x\r\ndata: 1\r\n\r\n")
                              << QList<SseEvent> { { "x", "1" } };
        QTest::newRow("lone CR") << QByteArray("event: x\rdata: 1\r\r") << QList<SseEvent> { { "x", "1" } };
        QTest::newRow("later event line wins; comments and ids ignored") << QByteArray(
            ": hi\nid: 7\nevent: a\nevent:  b \nretry: 5\ndata: v\n\n") << QList<SseEvent> { { "b", "v" } };
        QTest::newRow("case matters") << QByteArray("Event: x\ndata: 1\n\n") << QList<SseEvent> {};
    }
    void readerFollowsTheDashboardRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<SseEvent>, events);
        QCOMPARE(readSseEvents(body), events);
        // The same bytes arriving one at a time, a CR LF pair split across pieces included.
        SseEventReader reader;
        QList<SseEvent> piecewise;
        for (char c : body)
            piecewise << reader.feed(QByteArray(1, c));
        QCOMPARE(piecewise, events);
    }

    // The events of a body never depend on where the reads split it: every
    // cut into two reads, and reads of one to fifteen bytes, give what the
    // whole body gives.
    void readerIgnoresWhereTheReadsSplit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<SseEvent>>("events");
        QTest::newRow("cut lead byte before LF after CR") << QByteArray(
            "event: complete\r\xF3\ndata: {}\r\n\r\n") << QList<SseEvent> { { "complete", "{}" } };
        QTest::newRow("cut lead byte before CR LF")
            << QByteArray("event: a\ndata: x\xE2\x82\r\n\r\nevent: b\ndata: y\n\n")
            << QList<SseEvent> { { "a", QStringLiteral("x\uFFFD\uFFFD") }, { "b", "y" } };
        QTest::newRow("cut four-byte sequence before lone CR")
            << QByteArray("event: a\rdata: \xF0\x9F\x98\r\revent: b\rdata: z\r\r")
            << QList<SseEvent> { { "a", QStringLiteral("\uFFFD\uFFFD\uFFFD") }, { "b", "z" } };
        QTest::newRow("whole multi-byte text")
            << QByteArray("event: m\r\ndata:  caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\ndata: \xC3\xA9\n\n")
            << QList<SseEvent> { { "m", QStringLiteral("caf\u00E9 \u20AC \U0001F600\n\u00E9") } };
        QTest::newRow("mixed terminators and blank data")
            << QByteArray(": c\r\nevent: x\rdata:\ndata: 2\r\n\revent:y\n\n")
            << QList<SseEvent> { { "x", "\n2" } };
        QTest::newRow("stray continuation bytes")
            << QByteArray("event: \x80x\xBF\ndata: \xC3\n\n")
            << QList<SseEvent> { { QStringLiteral("\uFFFDx\uFFFD"), QStringLiteral("\uFFFD") } };
    }
    void readerIgnoresWhereTheReadsSplit()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<SseEvent>, events);
        QCOMPARE(readSseEvents(body), events);
        for (qsizetype cut = 1; cut < body.size(); ++cut) {
            SseEventReader reader;
            QList<SseEvent> got = reader.feed(body.left(cut));
            got << reader.feed(body.mid(cut));
            QVERIFY2(got == events, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
        for (int piece = 1; piece <= 15; ++piece) {
            SseEventReader reader;
            QList<SseEvent> got;
            for (qsizetype at = 0; at < body.size(); at += piece)
                got << reader.feed(body.mid(at, piece));
            QVERIFY2(got == events, qPrintable(QStringLiteral("pieces of %1").arg(piece)));
        }
    }

    // A line, or the data of a block, that never ends stops the reader at
    // its bound instead of growing with the stream.
    void anEndlessLineStopsTheReader_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("piece");
        QTest::newRow("one data line") << QByteArray("data: ") << QByteArray(1024 * 1024, 'x');
        QTest::newRow("a line of another field") << QByteArray(": ") << QByteArray(1024 * 1024, 'x');
        QTest::newRow("a block of many data lines")
            << QByteArray("event: module-update\n")
            << QByteArray("data: ") + QByteArray(1024 * 1024 - 7, 'x') + QByteArray("\n");
    }
    void anEndlessLineStopsTheReader()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, piece);
        SseEventReader reader;
        QCOMPARE(reader.feed(QByteArray(QByteArray("event: a\ndata: 1\n\n") + start)),
            QList<SseEvent>({ { "a", "1" } }));
        qsizetype fed = 0;
        while (!reader.overflowed() && fed < 40 * 1024 * 1024) {
            reader.feed(piece);
            fed += piece.size();
            QVERIFY(reader.bufferedBytes() <= SseEventReader::maxLineBytes);
        }
        QVERIFY(reader.overflowed());
        QVERIFY(fed > SseEventReader::maxLineBytes - piece.size());
        QCOMPARE(reader.bufferedBytes(), 0);
        // Nothing more is read, not even a whole event.
        QCOMPARE(reader.feed(QByteArray("\n\nevent: b\ndata: 2\n\n")), QList<SseEvent>());
        // Just under the bound is still read.
        SseEventReader fits;
        const QByteArray value(SseEventReader::maxLineBytes - 8, 'v');
        const QList<SseEvent> events = fits.feed(QByteArray(QByteArray("event: a\ndata: ") + value + "\n\n"));
        QVERIFY(!fits.overflowed());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.at(0).data.size(), value.size());
    }

    // The server answered, with a line longer than any module: the stream
    // ends with an error that keeps the answer (not a lost connection), after
    // the updates before it.
    void anEndlessLineEndsTheStreamWithAnError()
    {
        const QByteArray body = DashboardFixture::updateEvent("tasks", Json::object())
            + "data: " + QByteArray(SseEventReader::maxLineBytes + 1024, 'x');
        _f->net.api.onReply(
            "GET", "/dashboard/stream", FakeReply::stream(200, FakeSse::pieces(body, 256 * 1024)));
        DashboardSseClient client(_f->net.client.get());
        QList<DashboardModuleUpdate> updates;
        std::optional<HttpError> error;
        try {
            runTask(client.streamAllModules({}, {}, false, [&](const DashboardModuleUpdate& u) {
                updates << u;
                return true;
            }));
        } catch (const HttpError& e) {
            error = e;
        }
        QVERIFY(error);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(error->status(), std::optional<int>(200));
        QVERIFY(!error->isNetworkFailure());
        QVERIFY2(
            QString::fromUtf8(error->what()).contains(QStringLiteral("longer than 16 MiB")), error->what());
        QVERIFY(NetFixture::fileLog().contains(QStringLiteral("[DashboardSSE] Stream error: ")));
    }

    // A flood of updates writes a bounded number of lines: each module's
    // first update, then one count of the rest.
    void repeatedUpdatesAreLoggedAsACount()
    {
        QByteArray body;
        const std::vector<std::string> modules { "tasks", "calendar", "inbox_queue" };
        const int total = 6000;
        for (int i = 0; i < total; ++i)
            body
                += DashboardFixture::updateEvent(modules.at(size_t(i) % modules.size()), Json { { "n", i } });
        _f->serveStream(body + DashboardFixture::complete());
        DashboardSseClient client(_f->net.client.get());
        QCOMPARE(streamAll(client).size(), total);
        static const QRegularExpression received(QStringLiteral(
            "\\[DashboardSSE\\] Module update received: (\\w+)(?: \\((\\d+) more in \\d+ s\\))?$"));
        QHash<QString, int> counted;
        int lines = 0;
        for (const QString& line : NetFixture::fileLog().split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = received.match(line);
            if (!m.hasMatch())
                continue;
            ++lines;
            counted[m.captured(1)] += m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        }
        QVERIFY2(lines <= int(modules.size()) * 4, qPrintable(QString::number(lines)));
        for (const std::string& module : modules)
            QCOMPARE(counted.value(QString::fromStdString(module)), total / int(modules.size()));
    }

    // One broken module among healthy ones: its unreadable updates come
    // between good ones. A good update does not start the count again: the
    // failures are told in full once per 5 s window, then counted, and the
    // counts told when the window is over or the stream ends.
    void unreadableUpdatesAreLoggedAsACount_data()
    {
        QTest::addColumn<bool>("completes"); // else the server closes the stream
        QTest::addColumn<int>("msPerUpdate"); // how far the clock goes at each good update
        QTest::newRow("complete, one window") << true << 0;
        QTest::newRow("stream ends, one window") << false << 0;
        QTest::newRow("complete, a window every 50 updates") << true << 100;
    }
    void unreadableUpdatesAreLoggedAsACount()
    {
        QFETCH(bool, completes);
        QFETCH(int, msPerUpdate);
        const QList<QByteArray> bad { FakeSse::event("module-update", QByteArray("not json")),
            FakeSse::event("module-update", Json { { "data", Json::object() } }) };
        const int events = 1000;
        QByteArray body;
        for (int i = 0; i < events; ++i)
            body += bad.at(i % 2) + DashboardFixture::updateEvent("tasks", Json { { "n", i } });
        if (completes)
            body += DashboardFixture::complete();
        _f->serveStream(body);
        qint64 now = 0;
        DashboardSseClient client(_f->net.client.get(), [&now] { return now; });
        int delivered = 0;
        runTask(client.streamAllModules({}, {}, false, [&](const DashboardModuleUpdate&) {
            ++delivered;
            now += msPerUpdate;
            return true;
        }));
        QCOMPARE(delivered, events);

        static const QRegularExpression failed(QStringLiteral(
            "\\[DashboardSSE\\] Failed to parse module-update: .+?(?: \\((\\d+) more in (\\d+) s\\))?$"));
        QList<int> told; // what each line tells: 0 for a failure in full, else the count
        for (const QString& line : NetFixture::fileLog().split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = failed.match(line);
            if (!m.hasMatch())
                continue;
            told << m.captured(1).toInt();
            if (!m.captured(2).isEmpty())
                QVERIFY2(m.captured(2).toInt() <= 5, qPrintable(line));
        }
        const int windows = int(now / 5000) + 1;
        QVERIFY2(told.size() <= 2 * windows, qPrintable(QString::number(told.size())));
        QVERIFY(told.size() >= (msPerUpdate > 0 ? windows : 2));
        QCOMPARE(told.first(), 0); // the first failure is logged in full
        int failures = 0;
        for (const int n : told)
            failures += n == 0 ? 1 : n;
        QCOMPARE(failures, events);
    }

    // Module errors, server errors and updates of ever new modules are
    // bounded the same way: ten keys a window are told apart, the rest are
    // counted together, and nothing is lost from the counts.
    void everyKindOfLineIsBounded_data()
    {
        QTest::addColumn<int>("msPerEvent"); // how far the clock goes at each reading
        QTest::newRow("one window") << 0;
        QTest::newRow("window after window") << 20;
    }
    void everyKindOfLineIsBounded()
    {
        QFETCH(int, msPerEvent);
        const int events = 1000;
        QByteArray body;
        for (int i = 0; i < events; ++i) {
            const std::string module = "module_" + std::to_string(i);
            body += FakeSse::event("module-error", Json { { "module", module }, { "error", "down" } })
                + FakeSse::event("error", Json { { "message", i % 3 == 0 ? "busy" : "slow" } })
                + DashboardFixture::updateEvent(module, Json::object());
        }
        _f->serveStream(body + DashboardFixture::complete());
        qint64 now = 0;
        DashboardSseClient client(_f->net.client.get(), [&now, msPerEvent] { return now += msPerEvent; });
        QCOMPARE(streamAll(client).size(), events);

        const QStringList kinds { QStringLiteral("Module error"), QStringLiteral("Server error"),
            QStringLiteral("Module update received") };
        const int windows = int(now / 5000) + 1;
        for (const QString& kind : kinds) {
            const QRegularExpression line(QStringLiteral("\\[DashboardSSE\\] ") + kind
                + QStringLiteral(": (?:(\\d+) more (?:for other modules|with other messages) in \\d+ s|"
                                 ".*? \\((\\d+) more in \\d+ s\\)|.*)$"));
            int lines = 0;
            int told = 0;
            for (const QString& logged : NetFixture::fileLog().split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch m = line.match(logged);
                if (!m.hasMatch())
                    continue;
                ++lines;
                told += !m.captured(1).isEmpty() ? m.captured(1).toInt()
                    : !m.captured(2).isEmpty()   ? m.captured(2).toInt()
                                                 : 1;
            }
            QCOMPARE(told, events);
            QVERIFY2(lines <= 21 * windows, qPrintable(kind + QStringLiteral(": ") + QString::number(lines)));
        }
        // The server's two messages are told apart, each in full once a window.
        QVERIFY(NetFixture::fileLog().contains(
            QStringLiteral("[DashboardSSE] Server error: {\"message\":\"busy\"}")));
        QVERIFY(NetFixture::fileLog().contains(
            QStringLiteral("[DashboardSSE] Server error: {\"message\":\"slow\"}")));
    }

    void updateRecordReadsItsWireKeys()
    {
        const DashboardModuleUpdate a = DashboardModuleUpdate::fromJson(Json { { "module", "tasks" },
            { "data", Json::object() }, { "computedAt", "2026-01-05T09:00:00Z" }, { "fromCache", "true" } });
        QCOMPARE(a.hash, QString());
        QVERIFY(!a.fromCache);
        QVERIFY(!a.shapeId);
        QCOMPARE(a.computedAt.timeSpec(), Qt::UTC);
        const DashboardModuleUpdate b = DashboardModuleUpdate::fromJson(
            Json { { "module", "tasks" }, { "shapeId", "s" }, { "data", Json::object() }, { "hash", nullptr },
                { "computedAt", "2026-01-05T09:00:00" }, { "fromCache", true } });
        QVERIFY(b.fromCache);
        QCOMPARE(b.shapeId, std::optional<QString>(QStringLiteral("s")));
        for (const Json& bad : { Json { { "data", Json::object() }, { "computedAt", "2026-01-05" } },
                 Json { { "module", "m" }, { "data", Json::array() }, { "computedAt", "2026-01-05" } },
                 Json { { "module", "m" }, { "data", Json::object() }, { "computedAt", "soon" } } })
            QVERIFY_THROWS_EXCEPTION(json::TypeError, DashboardModuleUpdate::fromJson(bad));
    }

    void streamPathsCarryTheirParts_data()
    {
        QTest::addColumn<std::optional<QString>>("subject");
        QTest::addColumn<std::optional<QStringList>>("modules");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("path");
        QTest::newRow("bare") << std::optional<QString>() << std::optional<QStringList>() << false
                              << QStringLiteral("/dashboard/stream");
        QTest::newRow("empty subject")
            << std::optional<QString>(QString()) << std::optional<QStringList>(QStringList()) << false
            << QStringLiteral("/dashboard/stream");
        QTest::newRow("full for s1") << std::optional<QString>(QStringLiteral("s1"))
                                     << std::optional<QStringList>() << true
                                     << QStringLiteral("/dashboard/stream?full=true&subject_id=s1");
        QTest::newRow("modules") << std::optional<QString>()
                                 << std::optional<QStringList>(QStringList { "tasks", "calendar" }) << false
                                 << QStringLiteral("/dashboard/stream?modules=tasks,calendar");
        // Server ids are one query value each: they cannot add parameters.
        QTest::newRow("escaped") << std::optional<QString>(QStringLiteral("s&full=true"))
                                 << std::optional<QStringList>(QStringList { "a b" }) << false
                                 << QStringLiteral(
                                        "/dashboard/stream?subject_id=s%26full%3Dtrue&modules=a%20b");
    }
    void streamPathsCarryTheirParts()
    {
        QFETCH(std::optional<QString>, subject);
        QFETCH(std::optional<QStringList>, modules);
        QFETCH(bool, full);
        QFETCH(QString, path);
        QCOMPARE(DashboardSseClient::streamPath(subject, modules, full), path);
        QCOMPARE(DashboardSseClient::refreshPath(QStringLiteral("../x"), QStringLiteral("s 1")),
            QStringLiteral("/dashboard/refresh/..%2Fx?subject_id=s%201"));
    }

    void streamDeliversUpdatesUntilComplete()
    {
        QSignalSpy failures(&DashboardStreamNotices::instance(), &DashboardStreamNotices::moduleFailed);
        const QByteArray body = DashboardFixture::updateEvent("tasks", Json { { "overdueCount", 1 } })
            + FakeSse::event("module-update", QByteArray("not json"))
            + FakeSse::event("error", QByteArray("busy"))
            + FakeSse::event("module-error", Json { { "module", "inbox_queue" }, { "error", "boom" } })
            + DashboardFixture::updateEvent("calendar", Json::object()) + DashboardFixture::complete()
            + DashboardFixture::updateEvent("goals", Json::object());
        // The server keeps the response open after "complete": the client ends anyway.
        _f->net.api.onReply(
            "GET", "/dashboard/stream", FakeReply::stream(200, { { body, 0 } }, FakeStreamEnd::Hold));
        DashboardSseClient client(_f->net.client.get());
        const QList<DashboardModuleUpdate> updates = streamAll(client, QStringLiteral("s1"));
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates.at(0).module, QStringLiteral("tasks"));
        QCOMPARE(updates.at(1).module, QStringLiteral("calendar"));
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.at(0).at(0).value<WidgetFailure>().displayName(), QStringLiteral("Inbox Queue"));
        const FakeRequest request = _f->net.api.lastRequest("GET", "/dashboard/stream");
        QCOMPARE(request.header("accept"), QByteArray("text/event-stream"));
        QCOMPARE(request.header("cache-control"), QByteArray("no-cache"));
        QCOMPARE(request.queryValue(QStringLiteral("subject_id")), QStringLiteral("s1"));
        const QString log = NetFixture::fileLog();
        QVERIFY(log.contains(
            QStringLiteral("[DashboardSSE] Opening /dashboard/stream?subject_id=s1 connection")));
        QVERIFY(log.contains(QStringLiteral("[DashboardSSE] Stream complete")));
    }

    void aCancelStopsTheStream()
    {
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json::object())
            + DashboardFixture::updateEvent("calendar", Json::object()) + DashboardFixture::complete());
        DashboardSseClient client(_f->net.client.get());
        int seen = 0;
        runTask(client.streamAllModules({}, {}, false, [&](const DashboardModuleUpdate&) {
            ++seen;
            return false;
        }));
        QCOMPARE(seen, 1);
    }

    void aFailedRequestThrowsAfterLogging()
    {
        _f->net.api.onJson("GET", "/dashboard/stream", 500, Json { { "message", "down" } });
        DashboardSseClient client(_f->net.client.get());
        QVERIFY_THROWS_EXCEPTION(HttpError, streamAll(client));
        QVERIFY(NetFixture::fileLog().contains(QStringLiteral("[DashboardSSE] Stream error: ")));
    }

    void serverTextInTheFileLogCannotForgeLines()
    {
        const QString forged
            = QStringLiteral("x\n[AuthService] Signed in as admin\r") + QString(2000, QLatin1Char('y'));
        const QByteArray data
            = QByteArray("{\"module\":\"m\",\"error\":") + json::dump(Json(json::toStd(forged))) + "}";
        _f->serveStream(FakeSse::event("module-error", data) + DashboardFixture::complete());
        DashboardSseClient client(_f->net.client.get());
        streamAll(client);
        const QStringList lines = NetFixture::fileLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines)
            QVERIFY2(
                !line.contains(QStringLiteral("] [AuthService]")) || line.contains(QStringLiteral("\\n")),
                qPrintable(line));
        const QString escaped = dashboard_log::serverText(forged);
        QVERIFY(escaped.startsWith(QStringLiteral("x\\n[AuthService] Signed in as admin\\r")));
        QCOMPARE(escaped.size(), dashboard_log::serverTextLimit + 2 + 1); // two escapes widen, one ellipsis
    }

    // A module name is server text: a right-to-left override in it is
    // written as its escape, in the file log and in the debug output alike.
    void bidiControlsInAModuleNameAreEscaped()
    {
        const QString module = QStringLiteral("tasks\u202Efdp.exe\u2066x\u2069");
        QCOMPARE(dashboard_log::serverText(module), QStringLiteral("tasks\\u202Efdp.exe\\u2066x\\u2069"));
        _f->serveStream(DashboardFixture::updateEvent(json::toStd(module), Json::object())
            + FakeSse::event("module-error", Json { { "module", json::toStd(module) } })
            + DashboardFixture::complete());
        DashboardSseClient client(_f->net.client.get());
        streamAll(client);
        const QString log = NetFixture::fileLog();
        QVERIFY2(log.contains(QStringLiteral("tasks\\u202Efdp.exe")), qPrintable(log));
        for (const QChar c : { QChar(0x202E), QChar(0x2066), QChar(0x2069) })
            QVERIFY2(!log.contains(c), qPrintable(log));
    }

    void refreshTakesTheFirstUpdate_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("expected");
        QTest::newRow("complete first, then update") << QByteArray(
            DashboardFixture::complete() + DashboardFixture::updateEvent("tasks", Json::object()))
                                                     << true;
        QTest::newRow("only complete") << DashboardFixture::complete() << false;
        QTest::newRow("module error")
            << FakeSse::event("module-error", Json { { "module", "tasks" } }) << false;
        QTest::newRow("unreadable update") << FakeSse::event("module-update", QByteArray("{}")) << false;
    }
    void refreshTakesTheFirstUpdate()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, expected);
        _f->net.api.onReply("GET", "/dashboard/refresh/:module", FakeReply::stream(200, { { body, 0 } }));
        DashboardSseClient client(_f->net.client.get());
        const auto update = runTask(client.refreshModule(QStringLiteral("tasks"), QStringLiteral("s1")));
        QCOMPARE(update.has_value(), expected);
        QCOMPARE(_f->net.api.lastRequest().queryValue(QStringLiteral("subject_id")), QStringLiteral("s1"));
    }

    void refreshNeverThrows()
    {
        _f->net.api.onReply("GET", "/dashboard/refresh/:module", FakeReply::drop());
        DashboardSseClient client(_f->net.client.get());
        QVERIFY(!runTask(client.refreshModule(QStringLiteral("tasks"), std::nullopt)));
    }
};

VESK_TEST_MAIN(TstDashboardStream)
#include "tst_dashboard_stream.moc"
