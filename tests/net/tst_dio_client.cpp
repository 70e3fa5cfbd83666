#include "config/brand_config.h"
#include "logging/log_redaction.h"
#include "net/http_stream.h"
#include "net/request_log.h"
#include "net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

using namespace std::chrono_literals;

class TstDioClient : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;

    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("{api}"), _f->api.url().toString())
            .replace(QStringLiteral("{auth}"), _f->auth.url().toString())
            .replace(QStringLiteral("{foreign}"), _f->foreign.url().toString());
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void urlForHost_data()
    {
        QTest::addColumn<MicroserviceHost>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("api relative stays relative") << MicroserviceHost::api << "/conversations"
                                                     << "/conversations";
        QTest::newRow("api gets a leading slash") << MicroserviceHost::api << "conversations"
                                                  << "/conversations";
        // The fixture's authentication base address ends with "/".
        QTest::newRow("auth: one slash between base and path")
            << MicroserviceHost::auth << "/oauth/initiate-connection"
            << "{auth}/oauth/initiate-connection";
        QTest::newRow("auth without leading slash") << MicroserviceHost::auth << "auth/me"
                                                    << "{auth}/auth/me";
        QTest::newRow("ai") << MicroserviceHost::ai << "/conversation/respond"
                            << "{api}/conversation/respond";
        QTest::newRow("absolute upper-case scheme") << MicroserviceHost::auth << "HTTPS://cdn.example/a?b=1"
                                                    << "HTTPS://cdn.example/a?b=1";
        QTest::newRow("absolute websocket") << MicroserviceHost::sm << "wss://x.example/ws"
                                            << "wss://x.example/ws";
        QTest::newRow("absolute on api") << MicroserviceHost::api << "http://x.example/y"
                                         << "http://x.example/y";
    }
    void urlForHost()
    {
        QFETCH(MicroserviceHost, host);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(DioClient::url(host, path), expand(expected));
    }

    void fixedHeadersAndBearer()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->api.onJson("GET", "/tasks", 200, Json { { "data", Json::array() } });
        _f->auth.onJson("POST", "/auth/thing", 200, Json::object());

        const HttpResponse r = runTask(_f->client->get(QStringLiteral("/tasks")));
        QCOMPARE(r.statusCode(), 200);
        FakeRequest seen = _f->api.lastRequest();
        QCOMPARE(seen.header("authorization"), QByteArray("Bearer at-1"));
        QCOMPARE(seen.header("x-client-type"), QByteArray("MOBILE"));
        QCOMPARE(seen.header("x-brand"), QByteArray("tarvenix"));

        RequestOptions skip;
        skip.skipAuthInterceptor = true;
        runTask(_f->client->post(DioClient::url(MicroserviceHost::auth, QStringLiteral("/auth/thing")),
            Json { { "a", 1 } }, skip));
        seen = _f->auth.lastRequest();
        QVERIFY(!seen.hasHeader("authorization"));
        QCOMPARE(seen.header("x-client-type"), QByteArray("MOBILE"));
        QCOMPARE(seen.header("x-brand"), QByteArray("tarvenix"));
        QCOMPARE(seen.header("content-type"), QByteArray("application/json"));
        QVERIFY(seen.json() == (Json { { "a", 1 } }));
    }

    void verbsReachTheHost_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("PATCH") << QByteArray("PATCH");
        QTest::newRow("DELETE") << QByteArray("DELETE");
        QTest::newRow("POST") << QByteArray("POST");
    }
    void verbsReachTheHost()
    {
        QFETCH(QByteArray, method);
        _f->api.onJson("*", "/items/1", 200, Json { { "ok", true } });
        const QString path = QStringLiteral("/items/1");
        const Json body = Json { { "title", "t" } };
        QCoro::Task<HttpResponse> task = method == "PUT" ? _f->client->put(path, body)
            : method == "PATCH"                          ? _f->client->patch(path, body)
            : method == "DELETE"                         ? _f->client->del(path, body)
                                                         : _f->client->post(path, body);
        QCOMPARE(runTask(std::move(task)).statusCode(), 200);
        const FakeRequest seen = _f->api.lastRequest();
        QCOMPARE(seen.method, method);
        QVERIFY(seen.json() == body);
    }

    void bearerOnlyToServiceHosts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("serviceHost");
        QTest::newRow("relative path") << "/files/1" << true;
        QTest::newRow("absolute on the api host") << "{api}/files/1" << true;
        QTest::newRow("authentication host") << "{auth}/files/1" << true;
        QTest::newRow("download elsewhere") << "{foreign}/files/1" << false;
    }
    void bearerOnlyToServiceHosts()
    {
        QFETCH(QString, address);
        QFETCH(bool, serviceHost);
        // Acting for a leader and an expired token: a foreign address must
        // neither refresh nor get any of the session's headers.
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"), 5);
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->terminator->userId = QStringLiteral("member-1");
        _f->prefs->setString(QStringLiteral("lastLeaderId"), QStringLiteral("leader-9"));
        for (FakeHost* host : { &_f->api, &_f->auth, &_f->foreign })
            host->onReply("GET", "/files/1", FakeReply::text(200, "x"));

        runTask(_f->client->get(expand(address)));

        FakeHost& target = address.startsWith(QLatin1String("{auth}")) ? _f->auth
            : address.startsWith(QLatin1String("{foreign}"))           ? _f->foreign
                                                                       : _f->api;
        const FakeRequest seen = target.lastRequest("GET", "/files/1");
        QCOMPARE(seen.hasHeader("authorization"), serviceHost);
        QCOMPARE(seen.hasHeader("x-tarvenix-effected-id"), serviceHost);
        QCOMPARE(_f->auth.count("POST", "/auth/refresh"), serviceHost ? 1 : 0);
        if (serviceHost)
            QCOMPARE(seen.header("authorization"), QByteArray("Bearer at-2"));
        QCOMPARE(seen.header("x-client-type"), QByteArray("MOBILE"));
    }

    void redirectAwayDropsCredentials_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("keepsToken");
        QTest::newRow("to a download host") << "{foreign}/blob" << false;
        QTest::newRow("within the service host") << "{api}/blob" << true;
    }
    void redirectAwayDropsCredentials()
    {
        QFETCH(QString, target);
        QFETCH(bool, keepsToken);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->api.onReply(
            "GET", "/download", FakeReply::empty(302).withHeader("Location", expand(target).toUtf8()));
        _f->api.onReply("GET", "/blob", FakeReply::text(200, "api-bytes"));
        _f->foreign.onReply("GET", "/blob", FakeReply::text(200, "foreign-bytes"));

        const HttpResponse r = runTask(_f->client->get(QStringLiteral("/download")));
        QCOMPARE(r.statusCode(), 200);
        const FakeRequest seen
            = keepsToken ? _f->api.lastRequest("GET", "/blob") : _f->foreign.lastRequest("GET", "/blob");
        QVERIFY(!seen.method.isEmpty());
        QCOMPARE(seen.hasHeader("authorization"), keepsToken);
    }

    void actingForHeaders_data()
    {
        QTest::addColumn<QString>("userId"); // empty: no session context
        QTest::addColumn<QString>("leaderId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sent");
        QTest::newRow("member acting for a leader") << "member-1"
                                                    << "leader-9"
                                                    << "/tasks" << true;
        QTest::newRow("acting for oneself") << "member-1"
                                            << "member-1"
                                            << "/tasks" << false;
        QTest::newRow("no leader chosen") << "member-1"
                                          << ""
                                          << "/tasks" << false;
        QTest::newRow("no session context") << ""
                                            << "leader-9"
                                            << "/tasks" << false;
        QTest::newRow("auth path") << "member-1"
                                   << "leader-9"
                                   << "/auth/me" << false;
        QTest::newRow("oauth path") << "member-1"
                                    << "leader-9"
                                    << "/oauth/providers" << false;
        QTest::newRow("ai consent") << "member-1"
                                    << "leader-9"
                                    << "/user/ai-consent" << false;
    }
    void actingForHeaders()
    {
        QFETCH(QString, userId);
        QFETCH(QString, leaderId);
        QFETCH(QString, path);
        QFETCH(bool, sent);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        if (!userId.isEmpty())
            _f->terminator->userId = userId;
        if (!leaderId.isEmpty())
            _f->prefs->setString(QStringLiteral("lastLeaderId"), leaderId);
        _f->api.onJson("*", "*", 200, Json::object());

        runTask(_f->client->get(path));
        const FakeRequest seen = _f->api.lastRequest();
        QCOMPARE(seen.hasHeader("x-tarvenix-effected-id"), sent);
        QCOMPARE(seen.hasHeader("x-tarvenix-effector-id"), sent);
        if (sent) {
            QCOMPARE(seen.header("x-tarvenix-effected-id"), leaderId.toUtf8());
            QCOMPARE(seen.header("x-tarvenix-effector-id"), userId.toUtf8());
        }
    }

    void queryValuesArriveIntact()
    {
        _f->api.onJson("GET", "/search", 200, Json::object());
        RequestOptions options;
        options.query = { { QStringLiteral("q"), QStringLiteral("a+b c&d=é") },
            { QStringLiteral("page"), QStringLiteral("2") } };
        runTask(_f->client->get(QStringLiteral("/search?kind=x"), options));
        const FakeRequest seen = _f->api.lastRequest();
        QCOMPARE(seen.queryValue(QStringLiteral("q")), QStringLiteral("a+b c&d=é"));
        QCOMPARE(seen.queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(seen.queryValue(QStringLiteral("kind")), QStringLiteral("x"));
    }

    // Secrets in bodies, addresses, headers and error answers never reach the
    // file log, the debug output or the error's text.
    void secretsStayOutOfLogs_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("bodyKind"); // 0 none, 1 password, 2 form text, 3 multipart, 4 nested
        QTest::addColumn<QString>("secret");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("password in a body")
            << QByteArray("POST") << "/account" << 1 << "hunter2-secret" << 200 << QByteArray("{}");
        QTest::newRow("nested key") << QByteArray("POST") << "/account" << 4 << "k-secret-1" << 200
                                    << QByteArray("{}");
        QTest::newRow("code in the query") << QByteArray("GET") << "/oauth/callback?code=c-secret-2&state=s"
                                           << 0 << "c-secret-2" << 200 << QByteArray("{}");
        QTest::newRow("token in the query") << QByteArray("GET") << "/files?access_token=q-secret-3" << 0
                                            << "q-secret-3" << 200 << QByteArray("{}");
        QTest::newRow("signed link elsewhere")
            << QByteArray("GET") << "{foreign}/blob?X-Amz-Signature=sig-secret-5" << 0 << "sig-secret-5"
            << 200 << QByteArray("{}");
        QTest::newRow("secret echoed by a failure")
            << QByteArray("POST") << "/account" << 0 << "rt-secret-6" << 400
            << QByteArray(R"({"error":"bad","refresh_token":"rt-secret-6"})");
        QTest::newRow("secret-bearing names in a service host's query")
            << QByteArray("GET")
            << "/files?key=qs-secret-1&sig=qs-secret-2&X-Amz-Signature=qs-secret-3&jwt=qs-secret-4"
               "&auth=qs-secret-5&session=qs-secret-6&sid=qs-secret-7&ticket=qs-secret-8&page=2"
            << 0 << "qs-secret" << 200 << QByteArray("{}");
        QTest::newRow("a bare bearer token in a failure")
            << QByteArray("GET") << "/me" << 0 << "eyJzdWIiOiIxIn0" << 401
            << QByteArray(R"({"detail":"Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln is expired"})");
        QTest::newRow("a database address in a failure")
            << QByteArray("GET") << "/report" << 0 << "DbPassw0rd" << 500
            << QByteArray("connect to postgres://app:DbPassw0rd@db.internal/app failed");
        QTest::newRow("headers echoed by a failure")
            << QByteArray("GET") << "/echo" << 0 << "hd-secret" << 400
            << QByteArray("X-Api-Key: hd-secret-1\nCookie: session_id=hd-secret-2; theme=dark");
        QTest::newRow("pwd= and a password in prose in a failure")
            << QByteArray("GET") << "/db" << 0 << "Pw-secret-9!" << 500
            << QByteArray("user=app pwd=Pw-secret-9! failed; the password is Pw-secret-9! still");
        QTest::newRow("a private key in a failure")
            << QByteArray("GET") << "/keys" << 0 << "MIIEvQIBADAN" << 500
            << QByteArray(
                   "{\"detail\":\"-----BEGIN PRIVATE KEY-----\\nMIIEvQIBADAN\\n-----END PRIVATE KEY-----\"}");
        QTest::newRow("form text") << QByteArray("POST") << "/account" << 2 << "pw-secret-8" << 200
                                   << QByteArray("{}");
        QTest::newRow("multipart field")
            << QByteArray("POST") << "/upload" << 3 << "ms-secret-7" << 200 << QByteArray("{}");
    }
    void secretsStayOutOfLogs()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, bodyKind);
        QFETCH(QString, secret);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        const QString bearer = QStringLiteral("bearer-secret-4");
        _f->storeTokens(bearer, QStringLiteral("rt-1"));
        for (FakeHost* host : { &_f->api, &_f->foreign })
            host->onReply("*", "*", FakeReply::text(status, answer, "application/json"));

        RequestBody body;
        if (bodyKind == 1)
            body = Json { { "email", "a@b.c" }, { "password", json::toStd(secret) } };
        else if (bodyKind == 4)
            body = Json { { "profile", { { "name", "x" }, { "apiKey", json::toStd(secret) } } } };
        else if (bodyKind == 2)
            body = RequestBody::bytes(
                "user=x&password=" + secret.toUtf8(), "application/x-www-form-urlencoded");
        else if (bodyKind == 3) {
            MultipartForm form;
            form.addField(QStringLiteral("clientSecret"), secret);
            form.addFile(QStringLiteral("file"), QStringLiteral("a.txt"), "data");
            body = RequestBody::multipart(form);
        }
        QString errorText;
        try {
            runTask(_f->client->send(method, expand(path), body));
        } catch (const HttpError& e) {
            errorText = QString::fromUtf8(e.what());
        }
        QCOMPARE(_f->api.count() + _f->foreign.count(), 1);
        const QString log = NetFixture::fileLog();
        QVERIFY2(log.contains(QStringLiteral("[REQUEST] ") + QString::fromLatin1(method)), qPrintable(log));
        const QString debug = _f->debugLines.join(QLatin1Char('\n'));
        for (const QString& s : { secret, bearer }) {
            QVERIFY2(!log.contains(s), qPrintable(log));
            QVERIFY2(!debug.contains(s), qPrintable(debug));
            QVERIFY2(!errorText.contains(s), qPrintable(errorText));
        }
    }

    // A failure's body is one entry of the file log and one debug line,
    // whatever line breaks and terminal controls the server put in it.
    void aFailureBodyCannotForgeALogLine()
    {
        _f->api.onReply("GET", "/forge",
            FakeReply::text(500, "oops\n[ERROR] GET /forged: 200 all fine\r\x1b[2J\x07", "text/plain"));
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/forge"))));
        const QStringList lines = NetFixture::fileLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList errors;
        for (const QString& line : lines) {
            QVERIFY2(!line.contains(QChar(0x1b)) && !line.contains(QChar(0x07)) && !line.contains(u'\r'),
                qPrintable(line));
            if (line.contains(QStringLiteral("[ERROR]")))
                errors << line;
        }
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().endsWith(QStringLiteral(
                     "/forge: 500 oops\\n[ERROR] GET /forged: 200 all fine\\r\\u001B[2J\\u0007")),
            qPrintable(errors.first()));
    }

    void loggedBodyIsCutAt200_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("exactly 200") << 200 << false;
        QTest::newRow("201") << 201 << true;
    }
    void loggedBodyIsCutAt200()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        const Json body = std::string(size_t(length), 'a');
        QCOMPARE(redactData(body).size(), length);
        _f->api.onJson("POST", "/notes", 200, Json::object());
        runTask(_f->client->post(QStringLiteral("/notes"), body));
        const QString log = NetFixture::fileLog();
        const QString a200(200, QLatin1Char('a'));
        const QString expected = cut ? QStringLiteral(" [Data: ") + a200 + QStringLiteral("...]")
                                     : QStringLiteral(" [Data: ") + a200 + QStringLiteral("]");
        QVERIFY2(log.contains(QStringLiteral("/notes") + expected), qPrintable(log));
    }

    // Rule conditions and plan drafts stay out of the logs: their lines
    // keep the method, the path and the status.
    void leadersWordsStayOutOfTheLog()
    {
        const QString words = QStringLiteral("When my ex-partner writes, tell me");
        _f->api.onJson(
            "PUT", "/decisions/r1", 200, Json { { "data", { { "condition", json::toStd(words) } } } });
        _f->api.onJson("POST", "/sequences/s1/steps", 422, Json { { "message", json::toStd(words) } });
        _f->api.onJson("POST", "/decisionsx", 200, Json::object());
        runTask(
            _f->client->put(QStringLiteral("/decisions/r1"), Json { { "condition", json::toStd(words) } }));
        QVERIFY(failureOf(_f->client->post(
            QStringLiteral("/sequences/s1/steps"), Json { { "brief", json::toStd(words) } })));
        runTask(_f->client->post(QStringLiteral("/decisionsx"), Json { { "note", "kept" } }));
        const QString log = NetFixture::fileLog();
        const QString debug = _f->debugLines.join(QLatin1Char('\n'));
        QVERIFY2(!log.contains(words), qPrintable(log));
        QVERIFY2(!debug.contains(words), qPrintable(debug));
        const QString base = _f->api.url().toString();
        QVERIFY2(log.contains(QStringLiteral("[REQUEST] PUT ") + base + QStringLiteral("/decisions/r1")),
            qPrintable(log));
        QVERIFY2(
            log.contains(QStringLiteral("[RESPONSE] PUT ") + base + QStringLiteral("/decisions/r1 - 200")),
            qPrintable(log));
        QVERIFY2(
            log.contains(QStringLiteral("[ERROR] POST ") + base + QStringLiteral("/sequences/s1/steps: 422")),
            qPrintable(log));
        // A path that only starts with the same letters keeps its body.
        QVERIFY2(log.contains(QStringLiteral("/decisionsx [Data: ")), qPrintable(log));
        QVERIFY(request_log::keepsBodiesOut(QStringLiteral("/decisions")));
        QVERIFY(request_log::keepsBodiesOut(QStringLiteral("/decisions?page=1")));
        QVERIFY(request_log::keepsBodiesOut(base + QStringLiteral("/sequences/library/t/import")));
        QVERIFY(!request_log::keepsBodiesOut(QStringLiteral("/notes/decisions")));
    }

    void responseAndErrorAreLogged()
    {
        _f->api.onJson("GET", "/ok", 200, Json::object());
        _f->api.onJson("GET", "/missing", 404, Json { { "message", "nope" } });
        runTask(_f->client->get(QStringLiteral("/ok")));
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/missing"))));
        const QString log = NetFixture::fileLog();
        const QString base = _f->api.url().toString();
        QVERIFY2(log.contains(QStringLiteral("[RESPONSE] GET ") + base + QStringLiteral("/ok - 200")),
            qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("[ERROR] GET ") + base
                     + QStringLiteral("/missing: 404 {\"message\":\"nope\"}")),
            qPrintable(log));
    }

    void statusToasts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("suppress");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::newRow("404") << 404 << "/things/1" << false << "toast:warning:Resource not found.";
        QTest::newRow("404 silenced") << 404 << "/things/1" << true << "";
        QTest::newRow("404 on a sign-in path") << 404 << "/auth/login" << false << "";
        QTest::newRow("400") << 400 << "/things/1" << false
                             << "toast:warning:Request failed. Please try again.";
        QTest::newRow("402") << 402 << "/things/1" << false << "";
        QTest::newRow("403") << 403 << "/things/1" << false << "";
        QTest::newRow("429") << 429 << "/things/1" << false << "";
        QTest::newRow("500") << 500 << "/things/1" << false
                             << "toast:error:Server error. Please try again later.";
        QTest::newRow("503") << 503 << "/things/1" << false
                             << "toast:error:Server error. Please try again later.";
    }
    void statusToasts()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(bool, suppress);
        QFETCH(QString, toast);
        _f->api.onJson("*", "*", status, Json { { "message", "server says" } });
        RequestOptions options;
        options.suppressErrorToast = suppress;
        const std::optional<HttpError> e = failureOf(_f->client->get(path, options));
        QVERIFY(e);
        QCOMPARE(e->status(), std::optional<int>(status));
        QCOMPARE(e->message(), QStringLiteral("server says"));
        QVERIFY(!e->isNetworkFailure());
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty())
            QCOMPARE(_f->ui->events.first(), toast);
    }

    void noToastWithoutApplicationContext()
    {
        _f->ui->applicationContext = false;
        _f->api.onJson("*", "*", 500, Json::object());
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/x"))));
        QVERIFY(_f->ui->events.isEmpty());
    }

    void transportFailures_data()
    {
        QTest::addColumn<int>(
            "scenario"); // 0 refused, 1 dropped, 2 reset, 3 hang, 4 truncated, 5 slow headers
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<QString>("toast");
        QTest::newRow("host refuses")
            << 0 << false << "toast:error:Unable to reach the server. Please try again later.";
        QTest::newRow("connection dropped")
            << 1 << false << "toast:error:Unable to reach the server. Please try again later.";
        QTest::newRow("connection reset")
            << 2 << false << "toast:error:Unable to reach the server. Please try again later.";
        QTest::newRow("no answer") << 3 << true << "toast:warning:Request timed out. Please try again.";
        QTest::newRow("truncated body")
            << 4 << false << "toast:error:Unable to reach the server. Please try again later.";
        QTest::newRow("stalled stream") << 5 << true << "toast:warning:Request timed out. Please try again.";
    }
    void transportFailures()
    {
        QFETCH(int, scenario);
        QFETCH(bool, timeout);
        QFETCH(QString, toast);
        switch (scenario) {
        case 0:
            _f->api.stop();
            break;
        case 1:
            _f->api.onReply("GET", "/x", FakeReply::drop());
            break;
        case 2:
            _f->api.onReply("GET", "/x", FakeReply::reset());
            break;
        case 3:
            _f->api.onReply("GET", "/x", FakeReply::hang());
            break;
        case 4:
            _f->api.onReply("GET", "/x", FakeReply::truncated(200, R"({"a":)", 100));
            break;
        case 5:
            _f->api.onReply("GET", "/x", FakeReply::stream(200, { { "data: 1\n", 0 } }, FakeStreamEnd::Hold));
            break;
        }
        RequestOptions options;
        options.receiveTimeout = 300ms;
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/x"), options));
        QVERIFY(e);
        QVERIFY(e->isNetworkFailure());
        QVERIFY(!e->status());
        QCOMPARE(e->isTimeout(), timeout);
        if (!timeout)
            QVERIFY(e->kind() == HttpErrorKind::connectionError);
        QCOMPARE(_f->ui->events, QStringList { toast });
    }

    void reconnectToast_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("suppress");
        QTest::addColumn<QStringList>("events");
        const QString reconnect = QStringLiteral("reconnect:google_ads|Google_ads connection "
                                                 "expired|Reconnect to continue.|Reconnect|Reconnected|6000");
        QTest::newRow("revoked") << QByteArray(R"({"code":"TOKEN_REVOKED","provider":"google_ads"})") << false
                                 << QStringList { reconnect };
        QTest::newRow("revoked, silenced")
            << QByteArray(R"({"code":"TOKEN_REVOKED","provider":"google_ads"})") << true
            << QStringList { reconnect };
        QTest::newRow("oauth expired") << QByteArray(R"({"code":"OAUTH_EXPIRED","provider":"google_ads"})")
                                       << false << QStringList { reconnect };
        QTest::newRow("lower-case code")
            << QByteArray(R"({"code":"token_revoked","provider":"google_ads"})") << false
            << QStringList { QStringLiteral("toast:warning:Request failed. Please try again.") };
        QTest::newRow("empty provider")
            << QByteArray(R"({"code":"TOKEN_REVOKED","provider":""})") << false
            << QStringList { QStringLiteral("toast:warning:Request failed. Please try again.") };
        QTest::newRow("provider of the wrong type")
            << QByteArray(R"({"code":"TOKEN_REVOKED","provider":{"a":1}})") << true
            << QStringList { QStringLiteral("reconnect:{\"a\":1}|{\"a\":1} connection expired|Reconnect "
                                            "to continue.|Reconnect|Reconnected|6000") };
    }
    void reconnectToast()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, suppress);
        QFETCH(QStringList, events);
        _f->api.onReply("*", "*", FakeReply::text(400, answer, "application/json"));
        RequestOptions options;
        options.suppressErrorToast = suppress;
        QVERIFY(failureOf(_f->client->get(QStringLiteral("/ads"), options)));
        QCOMPARE(_f->ui->events, events);
    }

    void wrongAppDialog_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("navigator");
        QTest::addColumn<bool>("shown");
        QTest::newRow("mismatch in capitals")
            << QByteArray(R"({"error":"BRAND_MISMATCH","registrationBrand":"nuvoro"})") << true << true;
        QTest::newRow("other 403") << QByteArray(R"({"error":"forbidden"})") << true << false;
        QTest::newRow("html body") << QByteArray("<html>403</html>") << true << false;
        QTest::newRow("no navigator") << QByteArray(R"({"error":"brand_mismatch"})") << false << false;
    }
    void wrongAppDialog()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, navigator);
        QFETCH(bool, shown);
        _f->ui->rootNavigator = navigator;
        _f->api.onReply("*", "*", FakeReply::text(403, answer, "application/json"));
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/me")));
        QVERIFY(e);
        QCOMPARE(e->status(), std::optional<int>(403));
        if (!shown) {
            QVERIFY(_f->ui->events.isEmpty());
            return;
        }
        QCOMPARE(_f->ui->events,
            QStringList {
                QStringLiteral("wrongApp:Wrong App|Your account is registered on Nuvoro Vesk. Please "
                               "download and use the Nuvoro Vesk app to sign in.|OK|Get Nuvoro Vesk|")
                + BrandConfig::storeLink(QStringLiteral("nuvoro")) });
    }

    void malformedBodiesGiveTypedErrors_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("object"); // read with jsonObject() instead of json()
        QTest::newRow("html page with 200")
            << FakeReply::html(200, "<html><body>Welcome</body></html>") << false;
        QTest::newRow("empty 200") << FakeReply::empty(200) << false;
        QTest::newRow("list where a map belongs") << FakeReply::json(200, Json::array({ 1, 2 })) << true;
        QTest::newRow("truncated json")
            << FakeReply::text(200, R"({"data": [1, 2)", "application/json") << false;
    }
    void malformedBodiesGiveTypedErrors()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, object);
        _f->api.onReply("GET", "/x", reply);
        const HttpResponse r = runTask(_f->client->get(QStringLiteral("/x")));
        try {
            object ? (void)r.jsonObject() : (void)r.json();
            QFAIL("a malformed body was read");
        } catch (const HttpError& e) {
            QVERIFY(e.isMalformedBody());
            QVERIFY(e.kind() == HttpErrorKind::badResponse);
            QCOMPARE(e.status(), std::optional<int>(200));
        }
    }

    void errorBodiesOfAnyShape_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("html error page") << FakeReply::html(502, "<html><h1>Bad Gateway</h1></html>") << ""
                                         << "";
        QTest::newRow("empty") << FakeReply::empty(500) << ""
                               << "";
        QTest::newRow("wrong types") << FakeReply::json(
            400, Json { { "message", 42 }, { "error", { 1, 2 } } })
                                     << ""
                                     << "[1,2]";
        QTest::newRow("blank message falls back to error")
            << FakeReply::json(409, Json { { "message", "  " }, { "error", "Taken" } }) << "Taken"
            << "taken";
        QTest::newRow("plain text") << FakeReply::text(400, "Bad things") << ""
                                    << "";
    }
    void errorBodiesOfAnyShape()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(QString, errorCode);
        _f->api.onReply("GET", "/x", reply);
        const std::optional<HttpError> e = failureOf(_f->client->get(QStringLiteral("/x")));
        QVERIFY(e);
        QCOMPARE(e->status(), std::optional<int>(reply.status));
        QCOMPARE(e->message(), message);
        QCOMPARE(e->errorCode(), errorCode);
        QVERIFY(QByteArray(e->what()).startsWith(QByteArray("HTTP " + QByteArray::number(reply.status))));
    }

    void multipartUploadArrivesWhole()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->api.onJson("POST", "/upload", 201, Json { { "ok", true } });
        MultipartForm form;
        form.addField(QStringLiteral("logType"), QStringLiteral("debug"));
        const QByteArray bytes("line one\nline \"two\"\n\x00\xff", 22);
        form.addFile(QStringLiteral("file"), QStringLiteral("u-\"1\".log"), bytes, "text/plain");

        const HttpResponse r
            = runTask(_f->client->post(QStringLiteral("/upload"), RequestBody::multipart(form)));
        QCOMPARE(r.statusCode(), 201);
        const FakeRequest seen = _f->api.lastRequest();
        QVERIFY(seen.header("content-type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(seen.header("authorization"), QByteArray("Bearer at-1"));
        QCOMPARE(seen.multipart().size(), 2);
        QCOMPARE(seen.part(QStringLiteral("logType"))->data, QByteArray("debug"));
        const FakeMultipartPart file = *seen.part(QStringLiteral("file"));
        QCOMPARE(file.data, bytes);
        QCOMPARE(file.contentType, QByteArray("text/plain"));
        QCOMPARE(file.filename, QStringLiteral("u-%221%22.log"));
    }

    void receiveProgressFollowsTheBody_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("knowsTotal");
        QTest::newRow("declared length") << int(FakeStreamMode::Length) << true;
        QTest::newRow("chunked") << int(FakeStreamMode::Chunked) << false;
    }
    void receiveProgressFollowsTheBody()
    {
        QFETCH(int, mode);
        QFETCH(bool, knowsTotal);
        const QByteArray body(300, 'x');
        _f->api.onReply("GET", "/file",
            FakeReply::stream(200, FakeSse::pieces(body, 100, 150), FakeStreamEnd::End, FakeStreamMode(mode),
                { { "Content-Type", "application/octet-stream" } }));
        // Qt reports at most every 100 ms: the pieces come slower.
        QList<QPair<qint64, qint64>> steps;
        RequestOptions options;
        options.onReceiveProgress = [&steps](qint64 received, qint64 total) {
            steps.append({ received, total });
        };
        const HttpResponse r = runTask(_f->client->get(QStringLiteral("/file"), options));
        QCOMPARE(r.rawBody(), body);
        QVERIFY(steps.size() >= 2);
        // Without a length the total stays unknown until the end, where Qt
        // may report the bytes received as the total.
        QCOMPARE(steps.last().first, qint64(body.size()));
        QVERIFY(steps.last().second == body.size() || (!knowsTotal && steps.last().second == -1));
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
            QCOMPARE(steps.at(i).second, knowsTotal ? qint64(body.size()) : qint64(-1));
            QVERIFY(steps.at(i + 1).first >= steps.at(i).first);
        }
    }

    void unreadableUploadFileFails()
    {
        MultipartForm form;
        form.addFileFromPath(
            QStringLiteral("file"), QStringLiteral("/nonexistent/x.log"), QStringLiteral("x.log"));
        const std::optional<HttpError> e
            = failureOf(_f->client->post(QStringLiteral("/upload"), RequestBody::multipart(form)));
        QVERIFY(e);
        QVERIFY(e->isNetworkFailure());
        QCOMPARE(_f->api.count(), 0);
    }

    void streamDeliversBytesAsTheyArrive_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        const QByteArray text = QByteArray("data: {\"type\":\"token\",\"t\":\"h\xc3\xa9llo\"}\n\n"
                                           "event: done\ndata: {}\n\n");
        QList<QByteArray> bytewise;
        for (char c : text)
            bytewise << QByteArray(1, c);
        QTest::newRow("one piece") << QList<QByteArray> { text };
        QTest::newRow("split inside a character and a line")
            << QList<QByteArray> { text.left(31), text.mid(31, 5), text.mid(36) };
        QTest::newRow("byte by byte") << bytewise;
    }
    void streamDeliversBytesAsTheyArrive()
    {
        QFETCH(QList<QByteArray>, pieces);
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        FakeResponder responder;
        _f->api.on("POST", "/conversation/respond", [&](const FakeRequest&, FakeResponder& r) {
            r.startStream(200, { { "Content-Type", "text/event-stream" } });
            responder = r;
        });

        std::shared_ptr<HttpStream> stream = runTask(_f->client->openStream("POST",
            DioClient::url(MicroserviceHost::ai, QStringLiteral("/conversation/respond")),
            Json { { "message", "hi" } }));
        QVERIFY(stream);
        QCOMPARE(stream->statusCode(), 200);
        QCOMPARE(_f->api.lastRequest().header("authorization"), QByteArray("Bearer at-1"));

        QByteArray received;
        bool ended = false;
        auto reader = [](std::shared_ptr<HttpStream> s, QByteArray* out, bool* done) -> QCoro::Task<> {
            QCORO_FOREACH(const QByteArray& chunk, s->chunks())
            {
                out->append(chunk);
            }
            *done = true;
        };
        auto task = reader(stream, &received, &ended);

        QByteArray sent;
        for (const QByteArray& piece : pieces) {
            responder.write(piece);
            sent += piece;
            // Each piece reaches the reader before the next one is written.
            QVERIFY(fakeWaitFor([&] { return received == sent; }));
            QVERIFY(!ended);
        }
        responder.end();
        QVERIFY(fakeWaitFor([&] { return ended; }));
        QCOMPARE(received, sent);
        runTask(std::move(task));
    }

    void streamRefusedWith401IsRefreshedAndRepeated()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->serveRefresh(QStringLiteral("at-2"));
        _f->api.onSequence("GET", "/dashboard/stream",
            { FakeReply::json(401, Json { { "message", "Token expired" } }),
                FakeReply::stream(200, { { "data: 1\n\n", 0 } }) });
        std::shared_ptr<HttpStream> stream
            = runTask(_f->client->openStream("GET", QStringLiteral("/dashboard/stream")));
        QByteArray all;
        while (std::optional<QByteArray> piece = runTask(stream->next()))
            all += *piece;
        QCOMPARE(all, QByteArray("data: 1\n\n"));
        QCOMPARE(_f->api.count("GET", "/dashboard/stream"), 2);
        QCOMPARE(_f->api.lastRequest().header("authorization"), QByteArray("Bearer at-2"));
    }

    void streamFailures()
    {
        // A refused stream fails like any request; a broken one fails its reader.
        _f->api.onJson("POST", "/refused", 500, Json { { "message", "down" } });
        const std::optional<HttpError> refused
            = failureOf(_f->client->openStream("POST", QStringLiteral("/refused")));
        QVERIFY(refused);
        QCOMPARE(refused->status(), std::optional<int>(500));
        QCOMPARE(refused->message(), QStringLiteral("down"));

        // A stream that stalls past the receive time-out fails its reader.
        FakeResponder responder;
        _f->api.on("POST", "/stalled", [&](const FakeRequest&, FakeResponder& r) {
            r.startStream(200);
            r.write("data: 1\n");
            responder = r;
        });
        RequestOptions options;
        options.receiveTimeout = 300ms;
        std::shared_ptr<HttpStream> stream
            = runTask(_f->client->openStream("POST", QStringLiteral("/stalled"), {}, options));
        QCOMPARE(runTask(stream->next()), std::optional<QByteArray>("data: 1\n"));
        const std::optional<HttpError> stalled = failureOf(stream->next());
        QVERIFY(stalled);
        QVERIFY(stalled->isTimeout());
        QVERIFY(fakeWaitFor([&] { return !responder.isOpen(); }));

        // A connection reset mid-stream ends the reader (Qt reports some
        // resets as a clean end, so either outcome is accepted).
        FakeResponder reset;
        _f->api.on("POST", "/reset", [&](const FakeRequest&, FakeResponder& r) {
            r.startStream(200);
            r.write("data: 2\n");
            reset = r;
        });
        stream = runTask(_f->client->openStream("POST", QStringLiteral("/reset")));
        QCOMPARE(runTask(stream->next()), std::optional<QByteArray>("data: 2\n"));
        reset.abort();
        try {
            QCOMPARE(runTask(stream->next()), std::optional<QByteArray>());
        } catch (const HttpError& e) {
            QVERIFY(e.isNetworkFailure());
        }
        QVERIFY(stream->isFinished());
    }

    void abandonedStreamEndsItsReader()
    {
        FakeResponder responder;
        _f->api.on("GET", "/live", [&](const FakeRequest&, FakeResponder& r) {
            r.startStream(200);
            responder = r;
        });
        std::shared_ptr<HttpStream> stream = runTask(_f->client->openStream("GET", QStringLiteral("/live")));
        bool ended = false;
        auto reader = [](QCoro::Task<std::optional<QByteArray>> next, bool* done) -> QCoro::Task<> {
            const std::optional<QByteArray> piece = co_await std::move(next);
            *done = !piece;
        };
        auto task = reader(stream->next(), &ended);
        stream.reset();
        QVERIFY(fakeWaitFor([&] { return ended; }));
        QVERIFY(fakeWaitFor([&] { return !responder.isOpen(); }));
        runTask(std::move(task));
    }

    void logUploadGoesThroughTheClient()
    {
        _f->storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        _f->api.onJson("POST", "/upload/system-logs", 200, Json { { "ok", true } });
        runTask(FileLogger::log(QStringLiteral("[APP_START] hello")));
        runTask(FileLogger::uploadLogFileToBackend());

        QCOMPARE(_f->api.count("POST", "/upload/system-logs"), 1);
        const FakeRequest seen = _f->api.lastRequest("POST", "/upload/system-logs");
        QCOMPARE(seen.header("authorization"), QByteArray("Bearer at-1"));
        QVERIFY(seen.part(QStringLiteral("file"))->data.contains("[APP_START] hello"));
        QCOMPARE(seen.part(QStringLiteral("userId"))->data, QByteArray("unknown"));
        QCOMPARE(seen.part(QStringLiteral("logType"))->data, QByteArray("debug"));
        QVERIFY(seen.part(QStringLiteral("source")));

        // A refused upload reports its status.
        _f->api.onJson("POST", "/upload/system-logs", 500, Json::object());
        runTask(FileLogger::log(QStringLiteral("[APP_START] again")));
        try {
            runTask(FileLogger::uploadLogFileToBackend());
            QFAIL("the upload did not fail");
        } catch (const LogUploadError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Upload failed with status code: 500"));
        }
    }

    void requestsEndWhenTheClientGoes()
    {
        _f->api.onReply("GET", "/slow", FakeReply::hang());
        QCoro::Task<HttpResponse> pending = _f->client->get(QStringLiteral("/slow"));
        QVERIFY(_f->api.waitForRequests("GET", "/slow", 1));
        _f->client.reset();
        const std::optional<HttpError> e = failureOf(std::move(pending));
        QVERIFY(e);
        QVERIFY(e->kind() == HttpErrorKind::cancel);
    }

    void relativePathBeforeInitFails()
    {
        DioClient bare;
        const std::optional<HttpError> e = failureOf(bare.get(QStringLiteral("/tasks")));
        QVERIFY(e);
        QCOMPARE(_f->api.count(), 0);
    }
};

VESK_TEST_MAIN(TstDioClient)
#include "tst_dio_client.moc"
