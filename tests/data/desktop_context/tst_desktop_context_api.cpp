#include "data/desktop_context/desktop_context_api.h"
#include "data/desktop_context/desktop_context_channel.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

Json prefsReply(const Json& prefs)
{
    return Json { { "data", { { "prefs", prefs } } } };
}

QString failureText(QCoro::Task<DesktopContextSettings> task)
{
    try {
        runTask(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no error");
}

template<typename F> bool throwsTypeError(F f)
{
    try {
        f();
    } catch (const json::TypeError&) {
        return true;
    }
    return false;
}

const char* outcomeName(const IngestOutcome& outcome)
{
    static const char* names[] = { "success", "unauthorized", "tooLarge", "rejected", "network" };
    return names[outcome.index()];
}

} // namespace

class TstDesktopContextApi : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<DioDesktopContextApi> _api;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _api = std::make_unique<DioDesktopContextApi>(_f->client.get());
    }
    void cleanup()
    {
        _api.reset();
        _f.reset();
    }

    // --- Records.

    void eventWritesTheTableOrderAndHidesSensitiveText()
    {
        DesktopContextEvent e;
        e.clientEventId = QStringLiteral("id-1");
        e.capturedAt = QDateTime(QDate(2026, 3, 5), QTime(9, 30), QTimeZone(19800)); // +05:30
        e.captureTrigger = CaptureTrigger::foregroundChange;
        e.application = QStringLiteral("Firefox");
        e.domain = QStringLiteral("example.com");
        e.pageTitle = QStringLiteral("Page");
        e.documentName = QStringLiteral("doc");
        e.visibleText = QStringLiteral("text");
        e.redactionCounts = { { QStringLiteral("MASKED"), 1 } };
        e.captureMethod = QStringLiteral("atspi");
        e.durationMs = 9;
        const Json normal = e.toJson();
        QCOMPARE(keysOf(normal),
            QStringList({ "clientEventId", "capturedAt", "captureTrigger", "application", "applicationId",
                "applicationType", "windowTitle", "domain", "pageTitle", "documentName", "visibleText",
                "textTruncated", "textHash", "sensitivity", "redactionCounts", "captureMethod",
                "durationMs" }));
        // The capture time carries its offset, so the server knows the instant.
        const QString at = QString::fromStdString(normal["capturedAt"].get<std::string>());
        QCOMPARE(json::parseDateTime(at)->toMSecsSinceEpoch(), e.capturedAt.toMSecsSinceEpoch());
        QVERIFY(at.endsWith(QLatin1Char('Z')) || at.contains(QLatin1Char('+'))
            || at.lastIndexOf(QLatin1Char('-')) > 10);
        e.sensitivity = Sensitivity::sensitive;
        const Json sensitive = e.toJson();
        QVERIFY(!sensitive.contains("pageTitle"));
        QVERIFY(!sensitive.contains("visibleText"));
        QVERIFY(sensitive.contains("documentName"));
    }

    // The capture time is written in the device's local time with its
    // offset, to the millisecond, whatever zone the time was made in.
    void captureTimeIsLocalWithItsOffset_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("UTC") << QByteArray("UTC") << QDateTime(QDate(2026, 3, 5), QTime(9, 30), utc)
                             << QStringLiteral("2026-03-05T09:30:00.000Z");
        QTest::newRow("ahead by 5:30")
            << QByteArray("Asia/Kolkata") << QDateTime(QDate(2026, 3, 5), QTime(4, 0, 5, 7), utc)
            << QStringLiteral("2026-03-05T09:30:05.007+05:30");
        QTest::newRow("behind by 3:30, the day before")
            << QByteArray("America/St_Johns") << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0, 999), utc)
            << QStringLiteral("2026-01-01T20:30:00.999-03:30");
        QTest::newRow("summer time") << QByteArray("America/St_Johns")
                                     << QDateTime(QDate(2026, 7, 1), QTime(12, 59, 59, 90), utc)
                                     << QStringLiteral("2026-07-01T10:29:59.090-02:30");
        QTest::newRow("made in another zone")
            << QByteArray("UTC") << QDateTime(QDate(2026, 3, 5), QTime(9, 30), QTimeZone(19800))
            << QStringLiteral("2026-03-05T04:00:00.000Z");
        QTest::newRow("first four-digit year")
            << QByteArray("UTC") << QDateTime(QDate(1000, 1, 1), QTime(0, 0), utc)
            << QStringLiteral("1000-01-01T00:00:00.000Z");
        QTest::newRow("last four-digit year")
            << QByteArray("UTC") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), utc)
            << QStringLiteral("9999-12-31T23:59:59.999Z");
        QTest::newRow("no time") << QByteArray("UTC") << QDateTime() << QString();
    }
    void captureTimeIsLocalWithItsOffset()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        const QByteArray before = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        tzset();
        const QString written = desktop_context::capturedAtText(time);
        if (hadZone)
            qputenv("TZ", before);
        else
            qunsetenv("TZ");
        tzset();
        QCOMPARE(written, text);
        // Read back, it is the same instant.
        if (time.isValid())
            QCOMPARE(json::parseDateTime(written)->toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
    }

    // An event's held form is what reading its text gives, and there is
    // none exactly when some text is not valid UTF-16 (its text then carries
    // replacements): surrogates placed around the eight-unit steps of the
    // check, alone, paired, reversed and cut off at the end.
    void readBackIsWhatItsTextReads_data()
    {
        QTest::addColumn<QString>("text");
        const QChar high(0xD83D);
        const QChar low(0xDE00);
        const QList<std::pair<const char*, QString>> pieces { { "high alone", QString(high) },
            { "low alone", QString(low) }, { "pair", QString(high) + low },
            { "reversed", QString(low) + high }, { "pair, pair", QString(high) + low + high + low } };
        for (const int at : { 0, 6, 7, 8, 15, 16 }) {
            for (const auto& [name, piece] : pieces) {
                QString text(20, QLatin1Char('a'));
                text.insert(at, piece);
                QTest::addRow("%s at %d", name, at) << text;
            }
        }
        QTest::newRow("high at the end") << QString(23, QLatin1Char('a')) + high;
        QTest::newRow("pair at the end") << QString(22, QLatin1Char('a')) + high + low;
        QTest::newRow("no surrogates") << QString(40, QLatin1Char('z'));
        QTest::newRow("empty") << QString();
    }
    void readBackIsWhatItsTextReads()
    {
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 4, 1), QTime(8, 0), Qt::UTC);
        for (const Sensitivity sensitivity : { Sensitivity::normal, Sensitivity::sensitive }) {
            DesktopContextEvent event;
            event.capturedAt = QDateTime(QDate(2026, 3, 5), QTime(9, 30, 5, 7), QTimeZone(19800));
            event.sensitivity = sensitivity;
            event.visibleText = text;
            event.windowTitle = QStringLiteral("title ") + text.left(9);
            const std::optional<DesktopContextEvent> held = event.readBack();
            const bool valid = event.windowTitle.isValidUtf16()
                && (sensitivity == Sensitivity::sensitive || text.isValidUtf16());
            QCOMPARE(held.has_value(), valid);
            if (!held)
                continue;
            const DesktopContextEvent read
                = DesktopContextEvent::fromJson(json::parseOrThrow(json::dump(event.toJson())), now);
            QVERIFY(*held == read);
            QCOMPARE(held->capturedAt.timeSpec(), read.capturedAt.timeSpec());
        }
    }

    void eventReadsDefaultsAndRefusesWrongTypes()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const DesktopContextEvent empty = DesktopContextEvent::fromJson(Json::object(), now);
        QCOMPARE(empty.clientEventId, QString());
        QCOMPARE(empty.capturedAt, now);
        QCOMPARE(empty.captureTrigger, CaptureTrigger::periodicRefresh);
        QCOMPARE(empty.applicationType, DesktopApplicationType::other);
        QCOMPARE(empty.sensitivity, Sensitivity::normal);
        QVERIFY(empty.redactionCounts.empty());

        const Json odd = Json::parse(R"({"capturedAt":"yesterday","applicationType":"Browser",
            "redactionCounts":{"REDACTED-CARD":2.7,"MASKED":null},"durationMs":3.9})");
        const DesktopContextEvent read = DesktopContextEvent::fromJson(odd, now);
        QCOMPARE(read.capturedAt, now);
        QCOMPARE(read.applicationType, DesktopApplicationType::other);
        QCOMPARE(read.redactionCounts.size(), std::size_t(2));
        QCOMPARE(read.redactionCounts.at(0).second, 2);
        QCOMPARE(read.redactionCounts.at(1).second, 0);
        QCOMPARE(read.durationMs, std::optional<qint64>(3));
        QVERIFY(DesktopContextEvent::fromJson(Json::parse(R"({"redactionCounts":[1]})"), now)
                    .redactionCounts.empty());
        QVERIFY(throwsTypeError(
            [&] { DesktopContextEvent::fromJson(Json::parse(R"({"application":5})"), now); }));
        QVERIFY(throwsTypeError(
            [&] { DesktopContextEvent::fromJson(Json::parse(R"({"textTruncated":"yes"})"), now); }));
    }

    void smallRecordsRoundTrip()
    {
        const DesktopContextExclusion builtIn { QStringLiteral("application"), QStringLiteral("v"),
            QStringLiteral("l"), true };
        QVERIFY(builtIn.toJson()["builtIn"] == Json(false));
        const DesktopContextForegroundInfo fg
            = DesktopContextForegroundInfo::fromJson(Json::parse(R"({"pid":7.8})"));
        QCOMPARE(fg.pid, 7);
        QVERIFY(!fg.toJson().contains("isPrivateBrowsing"));
        const DesktopContextSummary summary = DesktopContextSummary::fromJson(Json::parse(
            R"({"eventsStored":12,"oldestAt":"nope","topApplications":[{"application":"Mail","count":3},7]})"));
        QCOMPARE(summary.topApplications.size(), 1);
        QCOMPARE(summary.topApplications.first().applicationId, QString());
        QVERIFY(!summary.oldestAt);
        DesktopContextSettings settings;
        QCOMPARE(keysOf(settings.toJson()),
            QStringList({ "enabled", "retentionDays", "captureVisibleText", "excludedApps", "excludedDomains",
                "watchMode", "allowedApps", "allowedDomains" }));
    }

    void hostEventsAndCaptureReplies_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("read"); // "" for dropped
        QTest::newRow("foreground without window") << QByteArray(R"({"type":"foregroundChanged"})") << "";
        QTest::newRow("foreground") << QByteArray(
            R"({"type":"foregroundChanged","foreground":{"application":"A"}})")
                                    << "foreground:A";
        QTest::newRow("permission without granted")
            << QByteArray(R"({"type":"permissionChanged"})") << "permission:0";
        QTest::newRow("observer error defaults")
            << QByteArray(R"({"type":"observerError"})") << "error:unknown:";
        QTest::newRow("locked") << QByteArray(R"({"type":"sessionLocked"})") << "locked";
        QTest::newRow("unknown type") << QByteArray(R"({"type":"ping"})") << "";
        QTest::newRow("plain text") << QByteArray(R"("hello")") << "";
    }
    void hostEventsAndCaptureReplies()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, read);
        const std::optional<DesktopContextChannelEvent> event
            = desktop_context::tryParseEvent(Json::parse(value.toStdString()));
        QString text;
        if (event) {
            if (const auto* f = std::get_if<ForegroundChangedEvent>(&*event))
                text = QStringLiteral("foreground:") + f->foreground.application;
            else if (const auto* p = std::get_if<PermissionChangedEvent>(&*event))
                text = QStringLiteral("permission:") + QString::number(p->granted);
            else if (const auto* o = std::get_if<ObserverErrorEvent>(&*event))
                text = QStringLiteral("error:") + o->code + QLatin1Char(':') + o->message;
            else if (std::holds_alternative<SessionLockedEvent>(*event))
                text = QStringLiteral("locked");
        }
        QCOMPARE(text, read);
    }

    void badHostValuesAreLoggedAndTheStreamGoesOn()
    {
        class Host : public NullDesktopContextChannel {
        public:
            using DesktopContextChannel::deliver;
        };
        Host host;
        int received = 0;
        host.setEventHandler([&received](const DesktopContextChannelEvent&) { ++received; });
        host.deliver(Json::parse(R"({"type":5})"));
        host.deliver(Json::parse(R"({"type":"sessionUnlocked"})"));
        QCOMPARE(received, 1);
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[DesktopContextChannel] events stream error: ")).size(), 1);

        QCOMPARE(CaptureResult::fromReply(std::nullopt).error,
            std::optional<QString>(QStringLiteral("empty_response")));
        const CaptureResult bad = CaptureResult::fromReply(Json::parse(R"({"text":5})"));
        QVERIFY(bad.error->startsWith(QStringLiteral("exception: ")));
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[DesktopContextChannel] captureNow failed: ")).size(), 1);
        const CaptureResult plain = CaptureResult::fromReply(Json::parse(R"({"text":"t"})"));
        QCOMPARE(plain.captureMethod, QStringLiteral("unknown"));
        QCOMPARE(plain.durationMs, 0);
        QVERIFY(!plain.failed());

        DesktopContextCapability capability;
        runTask(capability.probe());
        runTask(capability.probe());
        QCOMPARE(capability.probesStarted(), 1);
        runTask(capability.refresh());
        QCOMPARE(capability.probesStarted(), 2);
    }

    // --- The REST client.

    void uploadOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("accepted") << 200 << QByteArray(R"({"data":{"captureEnabled":true,"stored":2}})")
                                  << "success";
        QTest::newRow("413") << 413 << QByteArray("{}") << "tooLarge";
        QTest::newRow("401") << 401 << QByteArray("{}") << "unauthorized";
        QTest::newRow("404") << 404 << QByteArray("{}") << "rejected";
        QTest::newRow("422") << 422 << QByteArray("{}") << "rejected";
        QTest::newRow("500") << 500 << QByteArray("{}") << "network";
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << "network";
        QTest::newRow("data is a list") << 200 << QByteArray(R"({"data":[]})") << "network";
        QTest::newRow("stored is a text")
            << 200 << QByteArray(R"({"data":{"captureEnabled":true,"stored":"2"}})") << "network";
    }
    void uploadOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        _f->api.on("POST", "/desktop-context/events", [status, body](const FakeRequest&, FakeResponder& r) {
            r.reply(status, { { "Content-Type", "application/json" } }, body);
        });
        if (status == 401)
            _f->auth.onJson("POST", "/auth/refresh", 401, Json::object());
        DesktopContextEvent event;
        event.windowTitle = QStringLiteral("screen words that must not reach the log");
        event.visibleText = event.windowTitle;
        const QList<DesktopContextEvent> events { event, event };
        const IngestOutcome result = runTask(_api->postEvents(QStringLiteral("unknown"), events));
        QCOMPARE(QString::fromLatin1(outcomeName(result)), outcome);
        if (const auto* rejected = std::get_if<IngestRejected>(&result))
            QCOMPARE(rejected->statusCode, status);
        if (QTest::currentDataTag() == QLatin1String("stored is a text"))
            QCOMPARE(
                _f->debugLines.filter(QStringLiteral("[DesktopContextApi] postEvents unexpected error: "))
                    .size(),
                1);
        const Json sent = _f->api.lastRequest("POST", "/desktop-context/events").json();
        QVERIFY(sent["agentVersion"] == Json("unknown"));
        QCOMPARE(sent["events"].size(), std::size_t(2));
        // The body never reaches the logs, nor a toast.
        QVERIFY(_f->debugLines.filter(QStringLiteral("screen words")).isEmpty());
        const QString log = NetFixture::fileLog();
        QVERIFY2(!log.contains(QStringLiteral("screen words")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("/desktop-context/events")), qPrintable(log));
        // No network toast (a 401 that survives the refresh ends the session
        // through the shared client, with its own messages).
        if (status != 401)
            QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);
    }

    void echoReadsListsAndAbsences()
    {
        const IngestBatchResult bare = IngestBatchResult::fromJson(Json::object());
        QVERIFY(!bare.captureEnabled);
        QCOMPARE(bare.retentionDays, 7);
        QVERIFY(!bare.excludedApps);
        QVERIFY(!bare.allowedApps);
        const IngestBatchResult full = IngestBatchResult::fromJson(Json::parse(
            R"({"captureEnabled":true,"retentionDays":30.5,"excludedApps":["a",1,"b"],"allowedDomains":[]})"));
        QCOMPARE(full.retentionDays, 30);
        QCOMPARE(*full.excludedApps, QStringList({ "a", "b" }));
        QVERIFY(full.allowedDomains && full.allowedDomains->isEmpty());
        QVERIFY(throwsTypeError([] { IngestBatchResult::fromJson(Json::parse(R"({"capped":1})")); }));
    }

    void preferencesReadTheFlatForm()
    {
        _f->api.onJson("GET", "/user/desktop-context-preferences", 200,
            prefsReply(
                Json::parse(R"({"retentionDays":14.9,"excludedApps":["a",3,null,"b"],"pausedUntil":5})")));
        const DesktopContextSettings s = runTask(_api->getSettings());
        QVERIFY(!s.enabled);
        QCOMPARE(s.retentionDays, 14);
        QCOMPARE(s.watchMode, QStringLiteral("everything"));
        QCOMPARE(s.excludedApps.size(), 2);
        QCOMPARE(s.excludedApps.at(1).label, QStringLiteral("b"));
        QVERIFY(!s.pausedUntil);

        _f->api.onJson("GET", "/user/desktop-context-preferences", 200, Json { { "data", Json::object() } });
        QCOMPARE(failureText(_api->getSettings()),
            QStringLiteral("Unexpected desktop-context-preferences GET shape"));
        _f->api.onJson("GET", "/desktop-context/summary", 200, Json { { "ok", true } });
        QString summaryError;
        try {
            runTask(_api->getSummary());
        } catch (const std::exception& e) {
            summaryError = QString::fromUtf8(e.what());
        }
        QCOMPARE(summaryError, QStringLiteral("Unexpected desktop-context/summary shape"));
    }

    void putSendsAllNineKeysWithANullPause()
    {
        _f->api.on("PUT", "/user/desktop-context-preferences", [](const FakeRequest& req, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } },
                QByteArray::fromStdString(prefsReply(req.json()).dump()));
        });
        DesktopContextSettings s;
        s.excludedApps << DesktopContextExclusion { QStringLiteral("application"), QStringLiteral("gimp"),
            QStringLiteral("GIMP"), false };
        const DesktopContextSettings back = runTask(_api->putSettings(s));
        const Json body = _f->api.lastRequest("PUT", "/user/desktop-context-preferences").json();
        QCOMPARE(keysOf(body),
            QStringList({ "captureEnabled", "retentionDays", "captureVisibleText", "excludedApps",
                "excludedDomains", "pausedUntil", "watchMode", "allowedApps", "allowedDomains" }));
        QVERIFY(body["pausedUntil"].is_null());
        QVERIFY(body["excludedApps"] == Json::parse(R"(["gimp"])"));
        QCOMPARE(back.excludedApps.first().label, QStringLiteral("gimp"));
    }

    // The off-limits and watch lists name the leader's own apps and sites:
    // like the events, the preferences sent keep their body out of the logs.
    void preferencesSentStayOutOfTheLog_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("accepted") << 200;
        QTest::newRow("refused") << 422;
    }
    void preferencesSentStayOutOfTheLog()
    {
        QFETCH(int, status);
        _f->api.on(
            "PUT", "/user/desktop-context-preferences", [status](const FakeRequest& req, FakeResponder& r) {
                r.reply(status, { { "Content-Type", "application/json" } },
                    QByteArray::fromStdString(prefsReply(req.json()).dump()));
            });
        DesktopContextSettings s;
        s.excludedDomains << DesktopContextExclusion::fromText(
            QStringLiteral("domain"), QStringLiteral("my-clinic.example"));
        s.allowedApps << DesktopContextExclusion::fromText(
            QStringLiteral("application"), QStringLiteral("diary-app"));
        const QString failure = failureText(_api->putSettings(s));
        QCOMPARE(failure == QLatin1String("no error"), status == 200);
        const QString log = NetFixture::fileLog();
        const QString debug = _f->debugLines.join(QLatin1Char('\n'));
        for (const QString& word : { QStringLiteral("my-clinic"), QStringLiteral("diary-app") }) {
            QVERIFY2(!log.contains(word), qPrintable(log));
            QVERIFY2(!debug.contains(word), qPrintable(debug));
        }
        QVERIFY2(log.contains(QStringLiteral("[REQUEST] PUT ") + _f->api.url().toString()
                     + QStringLiteral("/user/desktop-context-preferences")),
            qPrintable(log));
    }

    void readModifyWriteSkipsNoOpsAndKeepsTheOtherList()
    {
        _f->api.onJson("GET", "/user/desktop-context-preferences", 200,
            prefsReply(Json::parse(
                R"({"captureEnabled":true,"excludedApps":["GIMP"],"excludedDomains":["a.example"]})")));
        _f->api.on("PUT", "/user/desktop-context-preferences", [](const FakeRequest& req, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } },
                QByteArray::fromStdString(prefsReply(req.json()).dump()));
        });
        const DesktopContextExclusion same
            = DesktopContextExclusion::fromText(QStringLiteral("application"), QStringLiteral("gimp"));
        runTask(_api->addExclusion(same));
        runTask(_api->removeExclusion(QStringLiteral("application"), QStringLiteral("absent")));
        runTask(_api->setWatchMode(QStringLiteral("everything")));
        QCOMPARE(_f->api.count("PUT", "/user/desktop-context-preferences"), 0);

        const DesktopContextSettings after
            = runTask(_api->removeExclusion(QStringLiteral("application"), QStringLiteral("Gimp")));
        QCOMPARE(_f->api.count("PUT", "/user/desktop-context-preferences"), 1);
        QVERIFY(after.excludedApps.isEmpty());
        QCOMPARE(after.excludedDomains.size(), 1);
    }

    void twoQuickEditsNeverDropEachOther()
    {
        // The server keeps what was put; each change reads the result of the one before.
        auto stored = std::make_shared<Json>(Json::parse(R"({"captureEnabled":true,"excludedDomains":[]})"));
        _f->api.on(
            "GET", "/user/desktop-context-preferences", [stored](const FakeRequest&, FakeResponder& r) {
                r.reply(200, { { "Content-Type", "application/json" } },
                    QByteArray::fromStdString(prefsReply(*stored).dump()));
            });
        _f->api.on(
            "PUT", "/user/desktop-context-preferences", [stored](const FakeRequest& req, FakeResponder& r) {
                *stored = req.json();
                r.reply(200, { { "Content-Type", "application/json" } },
                    QByteArray::fromStdString(prefsReply(*stored).dump()));
            });
        DioDesktopContextApi page(_f->client.get());
        DioDesktopContextApi chip(_f->client.get());
        bool firstDone = false, secondDone = false;
        auto add = [](DesktopContextApi* api, QString host, bool* done) -> QCoro::Task<> {
            const DesktopContextExclusion entry
                = DesktopContextExclusion::fromText(QStringLiteral("domain"), host);
            co_await api->addExclusion(entry);
            *done = true;
        };
        add(&page, QStringLiteral("a.example"), &firstDone);
        add(&chip, QStringLiteral("b.example"), &secondDone);
        QVERIFY(QTest::qWaitFor([&] { return firstDone && secondDone; }, 5000));
        QCOMPARE(QString::fromStdString((*stored)["excludedDomains"].dump()),
            QStringLiteral(R"(["a.example","b.example"])"));
    }

    void deleteAllSendsItsFlagAndReadsTheCount()
    {
        _f->api.onJson(
            "DELETE", "/desktop-context/events", 200, Json { { "data", { { "deleted", 12.0 } } } });
        QCOMPARE(runTask(_api->deleteAll(true)), 12);
        QCOMPARE(
            _f->api.lastRequest().queryValue(QStringLiteral("includeSummaries")), QStringLiteral("true"));
        _f->api.onJson("DELETE", "/desktop-context/events", 200, Json { { "data", Json::object() } });
        QCOMPARE(runTask(_api->deleteAll(false)), 0);
        QCOMPARE(
            _f->api.lastRequest().queryValue(QStringLiteral("includeSummaries")), QStringLiteral("false"));
    }

    void typedWebsitesKeepOnlyTheirHost_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("host"); // "" for refused
        QTest::newRow("plain") << "Example.com"
                               << "example.com";
        QTest::newRow("with port") << "example.com:8443"
                                   << "example.com";
        QTest::newRow("with user part") << "https://me@mail.example.com/inbox"
                                        << "mail.example.com";
        QTest::newRow("trailing dot") << "example.com."
                                      << "example.com";
        QTest::newRow("path and query") << "docs.example.com/a?b=1"
                                        << "docs.example.com";
        QTest::newRow("capitals, scheme, www, path, query") << "HTTPS://WWW.MyBank.Example/login?next=1"
                                                            << "mybank.example";
        QTest::newRow("www alone") << "www."
                                   << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("no host") << "https://"
                                 << "";
        QTest::newRow("spaces inside") << "not a site"
                                       << "";
    }
    void typedWebsitesKeepOnlyTheirHost()
    {
        QFETCH(QString, typed);
        QFETCH(QString, host);
        QCOMPARE(desktop_context::websiteHost(typed).value_or(QString()), host);
    }
};

VESK_TEST_MAIN(TstDesktopContextApi)
#include "tst_desktop_context_api.moc"
