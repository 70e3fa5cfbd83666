#include "fake_host.h"
#include "test_environment.h"

#include <QApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

struct Fetched {
    bool finished = false;
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
};

using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)>;

ReplyPtr hold(QNetworkReply* reply)
{
    return ReplyPtr(reply, [](QNetworkReply* r) {
        r->abort();
        r->deleteLater();
    });
}

// Waits for `reply` to finish and collects what the client saw.
Fetched wait(QNetworkReply* reply, int timeoutMs = 10000)
{
    Fetched out;
    out.finished = fakeWaitFor([reply] { return reply->isFinished(); }, timeoutMs);
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.body = reply->readAll();
    out.contentType = reply->rawHeader("Content-Type");
    return out;
}

QNetworkRequest jsonRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    return request;
}

Fetched get(QNetworkAccessManager& nam, const QUrl& url)
{
    ReplyPtr reply = hold(nam.get(QNetworkRequest(url)));
    return wait(reply.get());
}

// Everything a raw client receives until the host closes the connection.
QByteArray exchangeRaw(const FakeHost& host, const QByteArray& wire)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, host.port());
    if (!socket.waitForConnected(5000))
        return "connect failed";
    socket.write(wire);
    QByteArray received;
    (void)fakeWaitFor(
        [&] {
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    return received + socket.readAll();
}

} // namespace

class TstFakeHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        _nam = std::make_unique<QNetworkAccessManager>();
    }
    void cleanup()
    {
        _nam.reset();
        _host.reset();
    }

    void routePatternsMatchEncodedSegments_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("value");
        QTest::newRow("named segment") << "/items/:id"
                                       << "/items/abc" << true << "id"
                                       << "abc";
        QTest::newRow("encoded slash stays one segment") << "/items/:id"
                                                         << "/items/a%2Fb" << true << "id"
                                                         << "a/b";
        QTest::newRow("two params") << "/c/:cid/m/:mid"
                                    << "/c/1/m/2" << true << "mid"
                                    << "2";
        QTest::newRow("extra segment") << "/items/:id"
                                       << "/items/abc/x" << false << ""
                                       << "";
        QTest::newRow("trailing slash counts") << "/items/:id"
                                               << "/items/abc/" << false << ""
                                               << "";
        QTest::newRow("empty segment is no id") << "/items/:id"
                                                << "/items/" << false << ""
                                                << "";
        QTest::newRow("star tail") << "/files/*"
                                   << "/files/a/b%20c" << true << "*"
                                   << "a/b c";
        QTest::newRow("star in the middle") << "/a/*/c"
                                            << "/a/x/c" << true << ""
                                            << "";
        QTest::newRow("literal compared decoded") << "/my folder"
                                                  << "/my%20folder" << true << ""
                                                  << "";
        QTest::newRow("query is not part of the path") << "/stream"
                                                       << "/stream?full=true" << true << ""
                                                       << "";
    }
    void routePatternsMatchEncodedSegments()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, target);
        QFETCH(bool, matches);
        QFETCH(QString, param);
        QFETCH(QString, value);
        _host->on(
            "GET", pattern, [](const FakeRequest& req, FakeResponder& r) { r.reply(200, {}, "routed"); });

        const Fetched f = get(*_nam, _host->url(target));
        QVERIFY(f.finished);
        QCOMPARE(f.status, matches ? 200 : 404);
        QCOMPARE(_host->count(), 1);
        const FakeRequest recorded = _host->lastRequest();
        QCOMPARE(recorded.matched, matches);
        QCOMPARE(_host->unmatched().size(), matches ? 0 : 1);
        if (!param.isEmpty())
            QCOMPARE(recorded.param(param), value);
    }

    void newestRouteWinsAndMethodsAreKeptApart()
    {
        _host->onReply("GET", "/x", FakeReply::text(200, "old"));
        _host->onReply("GET", "/x", FakeReply::text(200, "new"));
        _host->onReply("*", "/any", FakeReply::text(200, "any"));

        QCOMPARE(get(*_nam, _host->url("/x")).body, QByteArray("new"));
        ReplyPtr post = hold(_nam->post(jsonRequest(_host->url("/x")), QByteArray("{}")));
        QCOMPARE(wait(post.get()).status, 404);
        ReplyPtr del = hold(_nam->deleteResource(QNetworkRequest(_host->url("/any"))));
        QCOMPARE(wait(del.get()).body, QByteArray("any"));

        QCOMPARE(_host->count("GET", "/x"), 1);
        QCOMPARE(_host->unmatched().size(), 1);
        QCOMPARE(_host->unmatched().first().method, QByteArray("POST"));
    }

    void recordsHeadersBodyAndQuery()
    {
        _host->onJson("POST", "/conversation/respond", 200, Json { { "ok", true } });
        QNetworkRequest req(QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(_host->port())
            + "/conversation/respond?token=a%2Bb%3D&modules=a+b,c"));
        req.setRawHeader("Authorization", "Bearer tok");
        req.setRawHeader("x-client-type", "MOBILE");
        req.setRawHeader("X-Brand", "tarvenix");
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const QByteArray body = R"({"command":"hi","history":[{"role":"user"}]})";
        ReplyPtr reply = hold(_nam->post(req, body));
        const Fetched f = wait(reply.get());
        QCOMPARE(f.status, 200);
        QCOMPARE(f.contentType, QByteArray("application/json"));
        QVERIFY(json::parse(f.body).value_or(Json()) == (Json { { "ok", true } }));

        QVERIFY(_host->waitForRequests("POST", "/conversation/respond", 1));
        const FakeRequest r = _host->lastRequest("POST", "/conversation/respond");
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/conversation/respond"));
        QCOMPARE(r.rawTarget, QStringLiteral("/conversation/respond?token=a%2Bb%3D&modules=a+b,c"));
        QCOMPARE(r.queryValue(QStringLiteral("token")), QStringLiteral("a+b="));
        QCOMPARE(r.queryValue(QStringLiteral("modules")), QStringLiteral("a+b,c"));
        QCOMPARE(r.header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(r.header("X-CLIENT-TYPE"), QByteArray("MOBILE"));
        QCOMPARE(r.header("x-brand"), QByteArray("tarvenix"));
        QVERIFY(!r.hasHeader("X-Tarvenix-Effected-Id"));
        QCOMPARE(r.body, body);
        QVERIFY(r.json()["command"] == "hi");
    }

    void multipartUploadIsSplitIntoParts()
    {
        _host->onJson("POST", "/diagnostics/crash-report", 200, Json::object());
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart kind;
        kind.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"kind\""));
        kind.setBody("crash");
        // File data that looks like framing must come through untouched.
        const QByteArray fileData = QByteArray("line\r\n--not-a-boundary\r\n\0\x01\xff", 27) + "\r\n";
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
            QByteArray("form-data; name=\"file\"; filename=\"r\xc3\xa9port.txt\""));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain"));
        file.setBody(fileData);
        multi->append(kind);
        multi->append(file);
        ReplyPtr reply = hold(_nam->post(QNetworkRequest(_host->url("/diagnostics/crash-report")), multi));
        multi->setParent(reply.get());
        QCOMPARE(wait(reply.get()).status, 200);

        const QList<FakeMultipartPart> parts = _host->lastRequest().multipart();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, QStringLiteral("kind"));
        QCOMPARE(parts[0].data, QByteArray("crash"));
        QVERIFY(!parts[0].hasFilename);
        const auto filePart = _host->lastRequest().part(QStringLiteral("file"));
        QVERIFY(filePart);
        QCOMPARE(filePart->filename, QString::fromUtf8("r\xc3\xa9port.txt"));
        QCOMPARE(filePart->contentType, QByteArray("text/plain"));
        QCOMPARE(filePart->data, fileData);
    }

    void multipartEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("filenames");
        QTest::newRow("quoted boundary, extended filename")
            << QByteArray("multipart/form-data; boundary=\"b 1\"")
            << QByteArray(
                   "--b 1\r\nContent-Disposition: form-data; name=\"f\"; filename*=UTF-8''na%C3%AFve.txt\r\n"
                   "\r\nx\r\n--b 1--\r\n")
            << QStringList { "f" } << QStringList { QString::fromUtf8("na\xc3\xafve.txt") };
        QTest::newRow("preamble and part without headers")
            << QByteArray("multipart/form-data; boundary=B")
            << QByteArray("ignored preamble\r\n--B\r\n\r\nraw\r\n--B\r\nContent-Disposition: form-data; "
                          "name=\"n\"\r\n\r\nv\r\n--B--")
            << QStringList { "", "n" } << QStringList { "", "" };
        QTest::newRow("missing closing delimiter drops the open part")
            << QByteArray("multipart/form-data; boundary=B")
            << QByteArray("--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--B\r\n"
                          "Content-Disposition: form-data; name=\"b\"\r\n\r\ncut off")
            << QStringList { "a" } << QStringList { "" };
        QTest::newRow("not multipart")
            << QByteArray("application/json") << QByteArray("--B\r\n\r\nx\r\n--B--") << QStringList()
            << QStringList();
    }
    void multipartEdgeCases()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, names);
        QFETCH(QStringList, filenames);
        FakeRequest request;
        request.headers = { { "content-type", contentType } };
        request.body = body;
        const QList<FakeMultipartPart> parts = request.multipart();
        QStringList gotNames, gotFilenames;
        for (const FakeMultipartPart& p : parts) {
            gotNames.append(p.name);
            gotFilenames.append(p.filename);
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotFilenames, filenames);
    }

    void replySequenceEndsOnItsLastReply()
    {
        _host->onSequence("GET", "/me",
            { FakeReply::json(401, Json { { "error", "invalid_token" } }),
                FakeReply::json(200, Json { { "data", { { "id", "u1" } } } }) });
        QList<int> statuses;
        for (int i = 0; i < 3; ++i)
            statuses.append(get(*_nam, _host->url("/me")).status);
        QCOMPARE(statuses, (QList<int> { 401, 200, 200 }));
        QCOMPARE(_host->count("GET", "/me"), 3);
    }

    void delayedReplyIsRecordedBeforeItIsSent()
    {
        _host->onReply("GET", "/slow", FakeReply::json(200, Json { { "late", true } }).after(1500));
        ReplyPtr reply = hold(_nam->get(QNetworkRequest(_host->url("/slow"))));
        QVERIFY(_host->waitForRequests(1));
        QVERIFY(!reply->isFinished());
        const Fetched f = wait(reply.get());
        QCOMPARE(f.status, 200);
        QCOMPARE(f.body, QByteArray(R"({"late":true})"));
    }

    void streamedPiecesArriveIntact_data()
    {
        QTest::addColumn<FakeStreamMode>("mode");
        QTest::addColumn<int>("pieceSize");
        QTest::newRow("chunked, one byte") << FakeStreamMode::Chunked << 1;
        QTest::newRow("close-delimited, one byte") << FakeStreamMode::CloseDelimited << 1;
        QTest::newRow("chunked, seven bytes") << FakeStreamMode::Chunked << 7;
        QTest::newRow("declared length, one byte") << FakeStreamMode::Length << 1;
    }
    void streamedPiecesArriveIntact()
    {
        QFETCH(FakeStreamMode, mode);
        QFETCH(int, pieceSize);
        // Multi-byte characters and CRLF get split across pieces too.
        const QByteArray text
            = FakeSse::event("module-update", Json { { "module", "t\xc3\xa9st \xe2\x82\xac" } })
            + "data: {\"type\":\"token\",\"content\":\"\xf0\x9f\x98\x80\"}\r\n\r\n" + "data: [DONE]\n";
        _host->onReply("GET", "/dashboard/stream",
            FakeReply::stream(200, FakeSse::pieces(text, pieceSize), FakeStreamEnd::End, mode));

        ReplyPtr reply = hold(_nam->get(QNetworkRequest(_host->url("/dashboard/stream"))));
        QByteArray received;
        connect(reply.get(), &QNetworkReply::readyRead, this, [&] { received += reply->readAll(); });
        const Fetched f = wait(reply.get());
        QVERIFY(f.finished);
        QCOMPARE(f.error, QNetworkReply::NoError);
        QCOMPARE(f.contentType, QByteArray("text/event-stream"));
        QCOMPARE(received + f.body, text);
    }

    void heldStreamTakesLaterWrites()
    {
        FakeResponder kept;
        _host->on("POST", "/conversation/respond", [&](const FakeRequest&, FakeResponder& r) {
            r.startStream(200, { { "Content-Type", "text/event-stream" } });
            r.write("data: {\"type\":\"tok");
            kept = r;
        });
        ReplyPtr reply = hold(_nam->post(jsonRequest(_host->url("/conversation/respond")), QByteArray("{}")));
        QByteArray received;
        connect(reply.get(), &QNetworkReply::readyRead, this, [&] { received += reply->readAll(); });
        QTRY_COMPARE(received, QByteArray("data: {\"type\":\"tok"));
        QVERIFY(kept.isStreaming());
        QVERIFY(!reply->isFinished());

        kept.write("en\"}\n\n");
        QTRY_COMPARE(received, QByteArray("data: {\"type\":\"token\"}\n\n"));
        QVERIFY(!reply->isFinished());
        kept.end();
        const Fetched f = wait(reply.get());
        QCOMPARE(f.error, QNetworkReply::NoError);
        QVERIFY(kept.isFinished());
    }

    void brokenAnswersReachTheClientAsErrors_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QByteArray>("bodyBefore");
        const QList<FakeStreamStep> steps = { { "data: {\"a\":1}\n\n", 0 }, { "data: {\"a\":", 0 } };
        const QByteArray written = "data: {\"a\":1}\n\ndata: {\"a\":";
        // The space is the byte a break of a Length stream carries.
        QTest::newRow("length stream aborted mid-line")
            << FakeReply::stream(200, steps, FakeStreamEnd::Abort, FakeStreamMode::Length) << written + ' ';
        QTest::newRow("length stream ended short of its length") << FakeReply::stream(
            200, steps, FakeStreamEnd::End, FakeStreamMode::Length, { { "Content-Length", "500" } })
                                                                 << written + ' ';
        QTest::newRow("truncated JSON with a lying length") << FakeReply::truncated(
            200, R"({"data":{"items":[1,2)", 500) << QByteArray(R"({"data":{"items":[1,2)");
        QTest::newRow("reset before any answer") << FakeReply::reset() << QByteArray();
        QTest::newRow("closed before any answer") << FakeReply::drop() << QByteArray();
    }
    void brokenAnswersReachTheClientAsErrors()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QByteArray, bodyBefore);
        _host->onReply("GET", "/broken", reply);
        ReplyPtr r = hold(_nam->get(QNetworkRequest(_host->url("/broken"))));
        QByteArray received;
        connect(r.get(), &QNetworkReply::readyRead, this, [&] { received += r->readAll(); });
        const Fetched f = wait(r.get());
        QVERIFY(f.finished);
        QVERIFY2(f.error != QNetworkReply::NoError, "the client took a broken answer for a complete one");
        QCOMPARE(received + f.body, bodyBefore);
    }

    void streamBrokenAfterTheClientReadIsAnError()
    {
        FakeResponder kept;
        _host->on("GET", "/dashboard/stream", [&](const FakeRequest&, FakeResponder& r) {
            r.startStream(200, { { "Content-Type", "text/event-stream" }, { "Content-Length", "100000" } });
            r.write(FakeSse::event("module-update", Json { { "module", "tasks" } }));
            kept = r;
        });
        ReplyPtr reply = hold(_nam->get(QNetworkRequest(_host->url("/dashboard/stream"))));
        QByteArray received;
        connect(reply.get(), &QNetworkReply::readyRead, this, [&] { received += reply->readAll(); });
        const QByteArray event = FakeSse::event("module-update", Json { { "module", "tasks" } });
        QVERIFY(fakeWaitFor([&] { return received == event; }));
        kept.write("event: module-upd");
        QVERIFY(fakeWaitFor([&] { return received.endsWith("module-upd"); }));
        kept.abort();
        const Fetched f = wait(reply.get());
        QVERIFY(f.finished);
        QCOMPARE(f.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(received + f.body, event + "event: module-upd ");
        QVERIFY(!kept.isOpen());
    }

    void badBodiesArriveAsSent_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const QByteArray page = "<html><body><h1>502 Bad Gateway</h1></body></html>";
        QTest::newRow("HTML error page")
            << FakeReply::html(502, page) << 502 << QByteArray("text/html") << page;
        QTest::newRow("empty 200") << FakeReply::empty(200) << 200 << QByteArray() << QByteArray();
        QTest::newRow("HTML with 200")
            << FakeReply::html(200, page) << 200 << QByteArray("text/html") << page;
        QTest::newRow("extra header")
            << FakeReply::text(429, "slow down").withHeader("Retry-After", "3") << 429
            << QByteArray("text/plain; charset=utf-8") << QByteArray("slow down");
    }
    void badBodiesArriveAsSent()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        _host->onReply("GET", "/bad", reply);
        const Fetched f = get(*_nam, _host->url("/bad"));
        QVERIFY(f.finished);
        QCOMPARE(f.status, status);
        QCOMPARE(f.contentType, contentType);
        QCOMPARE(f.body, body);
    }

    void keepAliveCarriesSeveralRequests()
    {
        _host->onJson("GET", "/a", 200, Json { { "n", 1 } });
        _host->onReply("GET", "/s", FakeReply::stream(200, { { "data: x\n\n", 0 } }));
        QCOMPARE(get(*_nam, _host->url("/a")).status, 200);
        QCOMPARE(get(*_nam, _host->url("/s")).body, QByteArray("data: x\n\n"));
        QCOMPARE(get(*_nam, _host->url("/a")).status, 200);

        const QList<FakeRequest> record = _host->requests();
        QCOMPARE(record.size(), 3);
        QCOMPARE(record[1].connectionId, record[0].connectionId);
        QCOMPARE(record[2].connectionId, record[0].connectionId);
        QCOMPARE(_host->connectionCount(), 1);
        QCOMPARE((QList<int> { record[0].sequence, record[1].sequence, record[2].sequence }),
            (QList<int> { 1, 2, 3 }));
    }

    void hangingRequestLeavesOtherConnectionsServed()
    {
        FakeResponder hung;
        _host->on("GET", "/hang", [&](const FakeRequest&, FakeResponder& r) { hung = r; });
        _host->onJson("GET", "/ok", 200, Json::object());
        ReplyPtr waiting = hold(_nam->get(QNetworkRequest(_host->url("/hang"))));
        QVERIFY(_host->waitForRequests("GET", "/hang", 1));
        QCOMPARE(get(*_nam, _host->url("/ok")).status, 200);
        QVERIFY(!waiting->isFinished());
        QVERIFY(hung.isOpen());
        QVERIFY(!hung.hasResponded());
        QCOMPARE(_host->openConnectionCount(), 2);

        // The client gives up; the kept handle then does nothing.
        waiting->abort();
        QTRY_VERIFY(!hung.isOpen());
        hung.json(200, Json::object());
        hung.write("ignored");
        QVERIFY(hung.isFinished());
    }

    void rawWire_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QList<QByteArray>>("expectedInOrder");
        QTest::addColumn<QList<QByteArray>>("recordedBodies");
        QTest::newRow("chunked body with extension and trailer")
            << QByteArray(
                   "POST /echo HTTP/1.1\r\nHost: h\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n")
            << QList<QByteArray> { "HTTP/1.1 200 OK\r\n", "\r\n\r\nhello world" }
            << QList<QByteArray> { "hello world" };
        QTest::newRow("two pipelined requests answered in order")
            << QByteArray(
                   "POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\none"
                   "POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nConnection: close\r\n\r\ntwo")
            << QList<QByteArray> { "\r\n\r\none", "HTTP/1.1 200 OK", "\r\n\r\ntwo" }
            << QList<QByteArray> { "one", "two" };
        QTest::newRow("HTTP/1.0 closes after the answer")
            << QByteArray("GET /echo HTTP/1.0\r\n\r\n")
            << QList<QByteArray> { "HTTP/1.1 200 OK", "Connection: close" } << QList<QByteArray> { "" };
        QTest::newRow("malformed request line")
            << QByteArray("NONSENSE\r\n\r\n") << QList<QByteArray> { "HTTP/1.1 400 Bad Request" }
            << QList<QByteArray> {};
        QTest::newRow("conflicting lengths")
            << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc")
            << QList<QByteArray> { "HTTP/1.1 400 Bad Request" } << QList<QByteArray> {};
        QTest::newRow("bad chunk size")
            << QByteArray("POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n")
            << QList<QByteArray> { "HTTP/1.1 400 Bad Request" } << QList<QByteArray> {};
    }
    void rawWire()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QList<QByteArray>, expectedInOrder);
        QFETCH(QList<QByteArray>, recordedBodies);
        _host->on("*", "/echo", [](const FakeRequest& req, FakeResponder& r) { r.reply(200, {}, req.body); });
        if (recordedBodies.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("FakeHost: malformed request"));

        const QByteArray received = exchangeRaw(*_host, wire);
        qsizetype at = 0;
        for (const QByteArray& fragment : expectedInOrder) {
            const qsizetype found = received.indexOf(fragment, at);
            QVERIFY2(found >= 0, QByteArray(fragment + " missing in: " + received).constData());
            at = found + fragment.size();
        }
        QList<QByteArray> bodies;
        for (const FakeRequest& r : _host->requests())
            bodies.append(r.body);
        QCOMPARE(bodies, recordedBodies);
    }

    void chunkedRequestKeepsItsTrailer()
    {
        _host->on("POST", "/echo", [](const FakeRequest&, FakeResponder& r) { r.reply(204); });
        exchangeRaw(*_host,
            "POST /echo HTTP/1.1\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n"
            "3\r\nabc\r\n0\r\nX-Checksum: 9\r\n\r\n");
        const FakeRequest r = _host->lastRequest();
        QVERIFY(r.chunked);
        QCOMPARE(r.header("x-checksum"), QByteArray("9"));
    }

    void expectContinueIsAnsweredBeforeTheBody()
    {
        _host->on(
            "PUT", "/upload", [](const FakeRequest& req, FakeResponder& r) { r.reply(200, {}, req.body); });
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, _host->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("PUT /upload HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
        QByteArray received;
        QTRY_VERIFY((received += socket.readAll()).contains("\r\n\r\n"));
        QCOMPARE(received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        QCOMPARE(_host->count(), 0);
        socket.write("data");
        QTRY_VERIFY((received += socket.readAll()).endsWith("\r\n\r\ndata"));
        QVERIFY(received.contains("HTTP/1.1 200 OK"));
    }

    void throwingHandlerAnswers500()
    {
        _host->on("GET", "/throws", [](const FakeRequest&, FakeResponder&) {
            json::Reader(Json { { "n", "text" } }).integer("n");
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("FakeHost: handler for GET /throws threw"));
        QCOMPARE(get(*_nam, _host->url("/throws")).status, 500);
    }

    void stoppedHostRefusesConnections()
    {
        const QUrl url = _host->url("/x");
        _host->stop();
        QVERIFY(!_host->isListening());
        const Fetched f = get(*_nam, url);
        QVERIFY(f.finished);
        QCOMPARE(f.error, QNetworkReply::ConnectionRefusedError);
    }

    void clearRecordForgetsRequestsButKeepsRoutes()
    {
        _host->onJson("GET", "/a", 200, Json::object());
        QCOMPARE(get(*_nam, _host->url("/a")).status, 200);
        _host->clearRecord();
        QCOMPARE(_host->count(), 0);
        QVERIFY(_host->lastRequest().method.isEmpty());
        QCOMPARE(get(*_nam, _host->url("/a")).status, 200);
        QCOMPARE(_host->count("GET", "/a"), 1);
    }

private:
    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<QNetworkAccessManager> _nam;
};

VESK_TEST_MAIN(TstFakeHost)
#include "tst_fake_host.moc"
