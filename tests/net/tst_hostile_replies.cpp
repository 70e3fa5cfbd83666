#include "net/http_stream.h"
#include "net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

// Replies a broken or hostile server may send: they end with a typed error
// and bounded memory, never with a hang or a crash.
class TstHostileReplies : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    // Each byte restarts the inactivity time-out; the deadline of the whole
    // answer still ends it, and the failure is logged as a time-out.
    void drippingReplyMeetsTheDeadline()
    {
        _f->api.onReply("GET", "/slow",
            FakeReply::stream(200, FakeSse::pieces(QByteArray(60, ' ') + "{}", 1, 100), FakeStreamEnd::End,
                FakeStreamMode::Chunked, { { "Content-Type", "application/json" } }));
        RequestOptions options;
        options.receiveTimeout = 2s;
        options.deadline = 700ms;
        // The whole reply would take over six seconds, each byte well within
        // the inactivity time-out.
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/slow"), options));
        QVERIFY(e);
        QVERIFY(e->kind() == HttpErrorKind::receiveTimeout);
        QCOMPARE(_f->ui->events,
            QStringList { QStringLiteral("toast:warning:Request timed out. Please try again.") });
        const QString line = _f->debugLines.filter(QStringLiteral("[DioClient] ERROR")).value(0);
        QVERIFY2(
            line.startsWith(QStringLiteral("[DioClient] ERROR receiveTimeout GET /slow: No complete answer")),
            qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("null")), qPrintable(line));
        QVERIFY2(NetFixture::fileLog().contains(QStringLiteral(": receiveTimeout No complete answer")),
            qPrintable(NetFixture::fileLog()));
    }

    // A stream whose head came in is not bound by the deadline: its reader
    // decides how long it listens.
    void acceptedStreamOutlivesTheDeadline()
    {
        _f->api.onReply("GET", "/events",
            FakeReply::stream(200, { { "data: 1\n", 0 }, { "data: 2\n", 500 } }, FakeStreamEnd::End));
        RequestOptions options;
        options.deadline = 200ms;
        std::shared_ptr<HttpStream> stream
            = runTask(_f->client->openStream("GET", QStringLiteral("/events"), {}, options));
        QByteArray all;
        while (std::optional<QByteArray> piece = runTask(stream->next()))
            all += *piece;
        QCOMPARE(all, QByteArray("data: 1\ndata: 2\n"));
    }

    void oversizeBodyEndsTheRequest_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("declared length") << true;
        QTest::newRow("chunked, no length") << false;
    }
    void oversizeBodyEndsTheRequest()
    {
        QFETCH(bool, declared);
        const QByteArray big(3 * 1024 * 1024, 'x');
        if (declared)
            _f->api.onReply("GET", "/big", FakeReply::text(200, big));
        else
            _f->api.onReply("GET", "/big", FakeReply::stream(200, FakeSse::pieces(big, 64 * 1024)));
        RequestOptions options;
        options.maxBodyBytes = 1024 * 1024;
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/big"), options));
        QVERIFY(e);
        QVERIFY(e->kind() == HttpErrorKind::badResponse);
        QVERIFY2(e->detail().contains(QStringLiteral("larger than 1 MiB")), qPrintable(e->detail()));
        QVERIFY(!e->response());
    }

    // A body asked for with strict framing arrives exactly as its framing
    // says, or the request fails with no answer: a chunk that does not end
    // where its size line said, a size line that is not a size or a close
    // before the end is never a shorter (or longer) body.
    void framingIsReadToTheLetter_data()
    {
        QTest::addColumn<QByteArray>("framing"); // a head field, then the body bytes as sent
        QTest::addColumn<QByteArray>("body"); // what arrives; empty: the request fails
        const QByteArray chunked = "Transfer-Encoding: chunked\r\n\r\n";
        const QByteArray row(34, 'a');
        QTest::newRow("chunks, whole") << chunked + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"
                                       << QByteArray("hello world");
        QTest::newRow("chunk extension, trailer, upper-case size")
            << chunked + "5;n=1\r\nhello\r\n1A\r\n" + QByteArray(26, 'z') + "\r\n0\r\nX-Sum: 1\r\n\r\n"
            << "hello" + QByteArray(26, 'z');
        QTest::newRow("size one more than the chunk") << chunked + "23\r\n" + row + "\r\n" << QByteArray();
        QTest::newRow("size one more, then the last chunk") << chunked + "23\r\n" + row + "\r\n0\r\n\r\n"
                                                            << QByteArray();
        QTest::newRow("size larger than the data") << chunked + "64\r\nhello\r\n" << QByteArray();
        QTest::newRow("size smaller than the data") << chunked + "3\r\nhello\r\n0\r\n\r\n" << QByteArray();
        QTest::newRow("size line not a size") << chunked + "5\r\nhello\r\nzz\r\nworld\r\n0\r\n\r\n"
                                              << QByteArray();
        QTest::newRow("close after a whole chunk") << chunked + "5\r\nhello\r\n" << QByteArray();
        QTest::newRow("close inside a size line") << chunked + "5\r\nhello\r\n1" << QByteArray();
        QTest::newRow("close before the end of the trailer") << chunked + "5\r\nhello\r\n0\r\n"
                                                             << QByteArray();
        QTest::newRow("length, whole") << QByteArray("Content-Length: 5\r\n\r\nhello") << QByteArray("hello");
        QTest::newRow("length, short") << QByteArray("Content-Length: 10\r\n\r\nhello") << QByteArray();
        QTest::newRow("length not a number") << QByteArray("Content-Length: 5x\r\n\r\nhello") << QByteArray();
        QTest::newRow("length, then more bytes")
            << QByteArray("Content-Length: 5\r\n\r\nhello, and then 28 more bytes") << QByteArray();
        QTest::newRow("last chunk, then more bytes")
            << chunked + "5\r\nhello\r\n0\r\n\r\nextra" << QByteArray();
        QTest::newRow("chunked with an empty list element")
            << QByteArray("Transfer-Encoding: chunked,\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
            << QByteArray("hello");
        QTest::newRow("chunked beside a length")
            << QByteArray("Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
            << QByteArray();
        QTest::newRow("ended by the close") << QByteArray("\r\nhello") << QByteArray("hello");
        QTest::newRow("head cut short") << QByteArray("Content-Type: te") << QByteArray();
    }
    void framingIsReadToTheLetter()
    {
        QFETCH(QByteArray, framing);
        QFETCH(QByteArray, body);
        _f->foreign.on("GET", "/file", [framing](const FakeRequest&, FakeResponder& r) {
            r.writeRaw("HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n" + framing);
            r.end();
        });
        RequestOptions options = RequestOptions::quiet();
        options.skipAuthInterceptor = true;
        options.strictFraming = true;
        // A broken answer ends at once; waiting it out is not the failure meant.
        options.receiveTimeout = 5s;
        QCoro::Task<HttpResponse> fetch = _f->client->get(_f->foreign.url("/file").toString(), options);
        if (!body.isEmpty()) {
            QCOMPARE(runTask(std::move(fetch)).rawBody(), body);
            return;
        }
        const std::optional<HttpError> e = failureOf(std::move(fetch));
        QVERIFY(e);
        QVERIFY(!e->response());
        QVERIFY(e->kind() == HttpErrorKind::connectionError || e->kind() == HttpErrorKind::unknown);
        QVERIFY(!e->detail().isEmpty());
    }

    // A whole chunked body is read on to the close, to see that nothing
    // follows it; a server that keeps the connection open still delivers it
    // once the connection has been quiet for a moment.
    void strictFramingEndsAtTheLastChunk()
    {
        _f->foreign.on("GET", "/held", [](const FakeRequest&, FakeResponder& r) {
            r.writeRaw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n "
                       "world\r\n0\r\n\r\n");
        });
        RequestOptions options = RequestOptions::quiet();
        options.skipAuthInterceptor = true;
        options.strictFraming = true;
        options.receiveTimeout = 2s;
        QList<qint64> progress;
        options.onReceiveProgress = [&progress](qint64 received, qint64 total) {
            QCOMPARE(total, -1);
            progress << received;
        };
        QCOMPARE(runTask(_f->client->get(_f->foreign.url("/held").toString(), options)).rawBody(),
            QByteArray("hello world"));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 11);
    }

    // Bytes that follow a whole answer a little later, on a connection the
    // server keeps open, break it as well.
    void strictFramingRefusesLateSurplus()
    {
        _f->foreign.on("GET", "/late", [](const FakeRequest&, FakeResponder& r) {
            r.writeRaw("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
            QTimer::singleShot(200ms, [r]() mutable { r.writeRaw(" and some more"); });
        });
        RequestOptions options = RequestOptions::quiet();
        options.skipAuthInterceptor = true;
        options.strictFraming = true;
        options.receiveTimeout = 5s;
        const std::optional<HttpError> e
            = failureOf(_f->client->get(_f->foreign.url("/late").toString(), options));
        QVERIFY(e);
        QVERIFY(!e->response());
        QVERIFY2(e->detail().contains(QStringLiteral("past the end")), qPrintable(e->detail()));
    }

    // Read off its own connection, a strictly framed answer keeps the
    // client's limits: a silent server meets the receive time-out, a
    // dripping one the deadline, a large one the size cap.
    void strictFramingKeepsTheLimits_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("detail"); // how the failure's text starts
        QTest::newRow("silent") << FakeReply::hang() << QStringLiteral("Request timed out");
        QTest::newRow("dripping") << FakeReply::stream(200, FakeSse::pieces(QByteArray(60, 'x'), 1, 100))
                                  << QStringLiteral("No complete answer within");
        QTest::newRow("too large") << FakeReply::text(200, QByteArray(2 * 1024 * 1024, 'x'))
                                   << QStringLiteral("Reply larger than 1 MiB");
    }
    void strictFramingKeepsTheLimits()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, detail);
        _f->foreign.onReply("GET", "/slow", reply);
        RequestOptions options = RequestOptions::quiet();
        options.skipAuthInterceptor = true;
        options.strictFraming = true;
        options.receiveTimeout = 300ms;
        options.deadline = 700ms;
        options.maxBodyBytes = 1024 * 1024;
        const std::optional<HttpError> e
            = failureOf(_f->client->get(_f->foreign.url("/slow").toString(), options));
        QVERIFY(e);
        QVERIFY(!e->response());
        QVERIFY2(e->detail().startsWith(detail), qPrintable(e->detail()));
    }

    // The deadline is for the whole answer: redirects, each well within it,
    // do not start it again.
    void redirectsShareOneDeadline()
    {
        for (int hop = 1; hop < 5; ++hop) {
            _f->api.onReply("GET", QStringLiteral("/hop") + QString::number(hop),
                FakeReply::empty(302)
                    .withHeader("Location", "/hop" + QByteArray::number(hop + 1))
                    .after(200));
        }
        _f->api.onReply("GET", "/hop5", FakeReply::text(200, "there").after(200));
        RequestOptions options;
        options.deadline = 600ms;
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/hop1"), options));
        QVERIFY(e);
        QVERIFY(e->kind() == HttpErrorKind::receiveTimeout);
        QVERIFY2(e->detail().startsWith(QStringLiteral("No complete answer within 0.6 s")),
            qPrintable(e->detail()));
    }

    void bodyWithinTheCapArrivesWhole()
    {
        const QByteArray body(512 * 1024, 'y');
        _f->api.onReply("GET", "/fits", FakeReply::text(200, body));
        RequestOptions options;
        options.maxBodyBytes = 1024 * 1024;
        QCOMPARE(runTask(_f->client->get(QStringLiteral("/fits"), options)).rawBody(), body);
    }

    // Deep nesting is refused before parsing, so neither decoding nor any
    // copy of the value recurses through it.
    void deeplyNestedBodyIsMalformed()
    {
        _f->api.onReply("GET", "/deep", FakeReply::text(200, nested(200000), "application/json"));
        const HttpResponse response = runTask(_f->client->get(QStringLiteral("/deep")));
        QVERIFY(!response.isJson());
        try {
            (void)response.json();
            QFAIL("a deeply nested body was read as JSON");
        } catch (const HttpError& e) {
            QVERIFY(e.isMalformedBody());
            QVERIFY2(e.detail().contains(QStringLiteral("nested deeper than")), qPrintable(e.detail()));
        }
        const HttpResponse copy = response; // copies never recurse
        QCOMPARE(copy.rawBody().size(), 400000);
    }

    void deeplyNestedRefreshAnswerFailsTheRefresh()
    {
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"), -60);
        _f->auth.onReply("POST", "/auth/refresh",
            FakeReply::text(200, "{\"access_token\":" + nested(200000) + "}", "application/json"));
        QVERIFY(!runTask(_f->client->attemptTokenRefresh()));
        QCOMPARE(_f->stored(TokenStore::accessTokenKey), std::optional<QString>(QStringLiteral("at")));
    }

    // A failure's text (what callers log) carries the server's message cut
    // short, however long the message.
    void longServerMessageIsCutInTheErrorText()
    {
        _f->api.onJson("GET", "/wordy", 400,
            Json { { "message",
                json::toStd(QStringLiteral("password=hunter2 ") + QString(100000, QLatin1Char('w'))) } });
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/wordy")));
        QVERIFY(e);
        const QString text = QString::fromUtf8(e->what());
        QVERIFY2(text.size() < 400, qPrintable(text.left(500)));
        QVERIFY(!text.contains(QStringLiteral("hunter2")));
        QCOMPARE(e->message().size(), 100017); // the record itself keeps the whole text
    }

    // A huge error page reaches neither log whole: redacted, then cut.
    void errorBodiesAreLoggedCut()
    {
        const QByteArray page = "<html>\"password\": \"hunter2\" " + QByteArray(1024 * 1024, 'e') + "</html>";
        _f->api.onReply("GET", "/broken", FakeReply::html(500, page));
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/broken"))));
        const QString line = _f->debugLines.filter(QStringLiteral("[DioClient] ERROR 500")).value(0);
        QVERIFY2(line.size() < 300, qPrintable(line.left(400)));
        QVERIFY(line.endsWith(QStringLiteral("...")));
        QVERIFY(!line.contains(QStringLiteral("hunter2")));
        const QString log = NetFixture::fileLog();
        QVERIFY2(log.size() < 4000, qPrintable(QString::number(log.size())));
        QVERIFY(!log.contains(QStringLiteral("hunter2")));
    }
};

VESK_TEST_MAIN(TstHostileReplies)
#include "tst_hostile_replies.moc"
