#include "base/json_text_writer.h"
#include "data/desktop_context/desktop_context_service.h"
#include "desktop_context_fakes.h"
#include "platform/box_store.h"
#include "platform/hive_bootstrap.h"
#include "platform/platform_folders.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

DesktopContextForegroundInfo window(const QString& app, const QString& id, const QString& title)
{
    DesktopContextForegroundInfo w;
    w.application = app;
    w.applicationId = id;
    w.windowTitle = title;
    w.pid = 42;
    return w;
}

CaptureResult textReply(const QString& text)
{
    CaptureResult r;
    r.text = text;
    r.captureMethod = QStringLiteral("atspi");
    r.durationMs = 12;
    return r;
}

IngestBatchResult echoWith(bool enabled)
{
    IngestBatchResult r;
    r.captureEnabled = enabled;
    return r;
}

struct Engine {
    FakeTimeline timeline;
    FakeChannel* channel = nullptr;
    FakeApi* api = nullptr;
    std::shared_ptr<MemoryBox> box = std::make_shared<MemoryBox>(QStringLiteral("desktop_context_buffer"));
    QString user = QStringLiteral("u1");
    bool tokenOk = true;
    std::unique_ptr<DesktopContextService> service;

    Engine()
    {
        DesktopContextService::Deps deps;
        auto ch = std::make_unique<FakeChannel>();
        channel = ch.get();
        channel->reply = textReply(QStringLiteral("Quarterly plan\nrevenue up"));
        auto a = std::make_unique<FakeApi>();
        api = a.get();
        deps.channel = std::move(ch);
        deps.api = std::move(a);
        std::shared_ptr<MemoryBox> b = box;
        deps.buffer = std::make_unique<DesktopContextBuffer>([b] { return b; });
        deps.runtime = timeline.runtime();
        deps.ensureValidToken = [this]() -> QCoro::Task<bool> { co_return tokenOk; };
        deps.currentUserId = [this] { return user; };
        service = std::make_unique<DesktopContextService>(std::move(deps));
    }

    void enable() { runTask(service->enable()); }
    // A switch to `w` and the quiet 1.2 s after it.
    void switchAndSettle(const DesktopContextForegroundInfo& w)
    {
        channel->switchTo(w);
        timeline.advance(DesktopContextService::debounceMs);
    }
    int queued() const { return box->count(); }
    // Events made so far: sent or still waiting.
    int produced() const
    {
        int sent = 0;
        for (const auto& batch : api->posted)
            sent += int(batch.size());
        return sent + queued();
    }
    DesktopContextEvent lastQueued() const
    {
        const QStringList keys = box->keys();
        return DesktopContextEvent::fromJson(box->get(keys.last())->at("event"), QDateTime());
    }
};

const DesktopContextForegroundInfo editor
    = window(QStringLiteral("Editor"), QStringLiteral("gedit"), QStringLiteral("notes.txt"));
const DesktopContextForegroundInfo browser
    = window(QStringLiteral("Firefox"), QStringLiteral("firefox"), QStringLiteral("News — Mozilla Firefox"));

// Events whose stored text and held form are checked against each other:
// every member set, a sensitive one, odd characters, text that is not valid
// UTF-16, a repeated label, no capture time, a year of three digits.
struct StoredRow {
    const char* name;
    DesktopContextEvent event;
    QString userId = QStringLiteral("u1");
    bool hasTime = true;
};

std::vector<StoredRow> storedRows()
{
    const QDateTime at(QDate(2026, 3, 5), QTime(9, 30, 5, 7), QTimeZone(19800));
    DesktopContextEvent full;
    full.clientEventId = QStringLiteral("id-1");
    full.capturedAt = at;
    full.captureTrigger = CaptureTrigger::foregroundChange;
    full.application = QStringLiteral("Firefox");
    full.applicationId = QStringLiteral("firefox");
    full.applicationType = DesktopApplicationType::browser;
    full.windowTitle = QStringLiteral("News — Mozilla Firefox");
    full.domain = QStringLiteral("example.com");
    full.pageTitle = QStringLiteral("News");
    full.documentName = QString();
    full.visibleText = QStringLiteral("line one\nline two\ttabbed");
    full.textTruncated = true;
    full.textHash = QStringLiteral("abc123");
    full.redactionCounts = { { QStringLiteral("REDACTED-EMAIL"), 2 }, { QStringLiteral("MASKED"), 1 } };
    full.captureMethod = QStringLiteral("atspi");
    full.durationMs = 4'611'686'018'427'387'904LL;

    DesktopContextEvent sensitive = full;
    sensitive.sensitivity = Sensitivity::sensitive;
    sensitive.visibleText = QStringLiteral("one-time code 123456 ") + QChar(0xD800); // dropped whole

    DesktopContextEvent odd = full;
    odd.windowTitle = QStringLiteral("quote \" backslash \\ slash / ") + QChar(0) + QChar(1) + QChar(8)
        + QChar(12) + QChar(0x1F) + QChar(0x7F) + QChar(0x2028) + QChar(0xFFFF);
    odd.visibleText = QStringLiteral("emoji \U0001F600 accents éü ") + QString(40, QChar(u'\n'))
        + QStringLiteral("日本語");
    odd.redactionCounts = { { QStringLiteral("ÉTIQUETTE \"x\""), 3 } };
    odd.durationMs = -5;

    DesktopContextEvent broken = full;
    broken.windowTitle = QStringLiteral("half ") + QChar(0xDC00) + QStringLiteral(" pair");
    DesktopContextEvent brokenLabel = full;
    brokenLabel.redactionCounts = { { QString(QChar(0xD83D)), 1 } };

    DesktopContextEvent repeated = full;
    repeated.redactionCounts
        = { { QStringLiteral("A"), 1 }, { QStringLiteral("B"), 2 }, { QStringLiteral("A"), 7 } };

    DesktopContextEvent timeless = full;
    timeless.capturedAt = QDateTime();
    timeless.domain.reset();
    timeless.durationMs.reset();
    timeless.captureMethod.reset();

    DesktopContextEvent ancient = full;
    ancient.capturedAt = QDateTime(QDate(500, 6, 1), QTime(12, 0), Qt::UTC);

    return {
        { "every member", full },
        { "sensitive", sensitive },
        { "odd characters", odd },
        { "lone surrogate in the title", broken },
        { "lone surrogate in a label", brokenLabel },
        { "lone surrogate in the user", full, QStringLiteral("u") + QChar(0xDBFF) },
        { "repeated label", repeated },
        { "no capture time", timeless, QStringLiteral("u1"), false },
        { "three-digit year", ancient },
        { "empty", DesktopContextEvent {}, QStringLiteral("u1"), false },
    };
}

} // namespace

class TstDesktopContextEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enablingStartsObservingAndCapturesTheWindowInFront()
    {
        Engine e;
        QCOMPARE(e.service->status(), DesktopContextStatus::unavailable);
        e.channel->foreground = editor;
        QSignalSpy changed(e.service.get(), &DesktopContextService::changed);
        e.enable();
        QCOMPARE(e.service->status(), DesktopContextStatus::idle);
        QCOMPARE(e.channel->captures, 1);
        QCOMPARE(e.channel->lastMaxChars, 12000);
        QVERIFY(!e.channel->lastIncludeBrowser);
        QVERIFY(e.channel->lastIncludeText);
        QCOMPARE(e.queued(), 1);
        const DesktopContextEvent event = e.lastQueued();
        QCOMPARE(event.captureTrigger, CaptureTrigger::foregroundChange);
        QCOMPARE(event.visibleText, std::optional<QString>(QStringLiteral("Quarterly plan\nrevenue up")));
        QCOMPARE(event.textHash.size(), 64);
        QVERIFY(changed.count() >= 2);
    }

    void hostThatCannotObserveLeavesItUnavailable()
    {
        Engine e;
        e.channel->observe = false;
        DebugLines log;
        e.enable();
        QCOMPARE(e.service->status(), DesktopContextStatus::unavailable);
        QCOMPARE(log.count(QStringLiteral("[DesktopContextService] startObserving() returned false")), 1);
        // The null host answers the same way, silently.
        NullDesktopContextChannel null;
        QVERIFY(!runTask(null.startObserving()));
        QCOMPARE(runTask(null.captureNow(true, true, 12000)).error,
            std::optional<QString>(QStringLiteral("missing_plugin")));
        QVERIFY(!runTask(null.getForegroundWindow()));
    }

    void rapidSwitchesGiveOneCaptureAfterTheLastQuietSecond()
    {
        Engine e;
        e.enable();
        for (int i = 0; i < 5; ++i) {
            e.channel->switchTo(window(
                QStringLiteral("App"), QStringLiteral("app") + QString::number(i), QStringLiteral("t")));
            e.timeline.advance(200);
        }
        QCOMPARE(e.channel->captures, 0);
        e.timeline.advance(999);
        QCOMPARE(e.channel->captures, 0);
        e.timeline.advance(1);
        QCOMPARE(e.channel->captures, 1);
        QCOMPARE(e.lastQueued().applicationId, QStringLiteral("app4"));
    }

    void periodicRefreshIsJitteredAndRecapturesTheSameWindow()
    {
        Engine e;
        e.enable();
        e.switchAndSettle(editor);
        QCOMPARE(e.channel->captures, 1);
        e.channel->reply = textReply(QStringLiteral("changed text"));
        e.timeline.advance(19'999);
        QCOMPARE(e.channel->captures, 1);
        e.timeline.advance(10'000); // the period lies in 20-30 s
        QCOMPARE(e.channel->captures, 2);
        QCOMPARE(e.lastQueued().captureTrigger, CaptureTrigger::periodicRefresh);
        QCOMPARE(e.lastQueued().windowTitle, editor.windowTitle);
    }

    void perMinuteValveRefusesTheSeventhAndLogsOnce()
    {
        Engine e;
        e.enable();
        DebugLines log;
        for (int i = 0; i < 9; ++i) {
            e.channel->reply = textReply(QStringLiteral("text ") + QString::number(i));
            e.switchAndSettle(
                window(QStringLiteral("A"), QStringLiteral("a") + QString::number(i), QStringLiteral("t")));
        }
        QCOMPARE(e.channel->captures, 6);
        QCOMPARE(
            log.count(QStringLiteral("[DesktopContextService] per-minute capture safety valve hit (6/min)")),
            1);
        // Locked for the minute, so no refresh tick reaches the valve.
        e.channel->send(Json { { "type", "sessionLocked" } });
        e.timeline.advance(60'000);
        e.channel->send(Json { { "type", "sessionUnlocked" } });
        e.channel->reply = textReply(QStringLiteral("later"));
        e.switchAndSettle(window(QStringLiteral("A"), QStringLiteral("later"), QStringLiteral("t")));
        QCOMPARE(e.channel->captures, 7);
    }

    void dailyValveStopsAt900UntilTheDateChanges()
    {
        Engine e;
        e.timeline.origin = QDateTime(QDate(2026, 3, 5), QTime(0, 0, 1));
        e.enable();
        DebugLines log;
        // 6 a minute: 150 minutes of switching admit 900.
        for (int i = 0; i < 905; ++i) {
            e.channel->reply = textReply(QString::number(i));
            e.channel->switchTo(
                window(QStringLiteral("A"), QStringLiteral("a") + QString::number(i), QStringLiteral("t")));
            e.timeline.advance(10'001);
        }
        QCOMPARE(e.channel->captures, 900 + 0);
        QCOMPARE(
            log.count(QStringLiteral("[DesktopContextService] daily capture safety valve hit (900/day)")), 1);
        e.timeline.advance(24LL * 3600 * 1000);
        e.channel->reply = textReply(QStringLiteral("next day"));
        e.switchAndSettle(window(QStringLiteral("A"), QStringLiteral("tomorrow"), QStringLiteral("t")));
        QVERIFY(e.channel->captures > 900);
    }

    void sameContentWithinTenMinutesIsSentOnce()
    {
        Engine e;
        e.enable();
        // A lock between sightings stops the refresh, so only the sightings
        // below reach the host.
        const auto sightAfter = [&e](qint64 ms) {
            e.channel->send(Json { { "type", "sessionLocked" } });
            e.timeline.advance(ms);
            e.channel->send(Json { { "type", "sessionUnlocked" } });
            e.switchAndSettle(editor);
        };
        e.switchAndSettle(editor);
        QCOMPARE(e.produced(), 1);
        sightAfter(60'000);
        QCOMPARE(e.produced(), 1);
        // Nine minutes after the second sighting (eleven after the first):
        // still suppressed, the key's time moved on with every sighting.
        sightAfter(9 * 60'000);
        QCOMPARE(e.produced(), 1);
        QCOMPARE(e.channel->captures, 3);
        sightAfter(10 * 60'000);
        QCOMPARE(e.produced(), 2);
        // Other text in the same window is new content.
        e.channel->reply = textReply(QStringLiteral("another page"));
        sightAfter(1000);
        QCOMPARE(e.produced(), 3);
    }

    void gateKeepsOffLimitsWindowsAndSitesOut_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("captured");
        QTest::addColumn<bool>("excludedHere");
        QTest::newRow("linux password manager") << "KeePassXC"
                                                << "keepassxc"
                                                << "Passwords.kdbx"
                                                << "" << false << true;
        QTest::newRow("pin entry") << "pinentry"
                                   << "pinentry-gnome3"
                                   << "Unlock key"
                                   << "" << false << true;
        QTest::newRow("sign-in title") << "Editor"
                                       << "gedit"
                                       << "Please Log-In to continue"
                                       << "" << false << true;
        QTest::newRow("identity provider page") << "Firefox"
                                                << "firefox"
                                                << "Firefox"
                                                << "https://accounts.google.com/x" << true << true;
        QTest::newRow("user's off-limits site") << "Firefox"
                                                << "firefox"
                                                << "Firefox"
                                                << "https://mail.bank.example:8443/in" << true << true;
        QTest::newRow("private window") << "Firefox"
                                        << "firefox"
                                        << "Private Browsing"
                                        << "" << false << true;
        QTest::newRow("ordinary page") << "Firefox"
                                       << "firefox"
                                       << "Firefox"
                                       << "news.example.org" << true << false;
    }
    void gateKeepsOffLimitsWindowsAndSitesOut()
    {
        QFETCH(QString, app);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, url);
        QFETCH(bool, captured);
        QFETCH(bool, excludedHere);
        Engine e;
        DesktopContextForegroundInfo w = window(app, id, title);
        if (QTest::currentDataTag() == QLatin1String("private window"))
            w.isPrivateBrowsing = true;
        e.enable();
        DesktopContextSettings s;
        s.excludedDomains << DesktopContextExclusion::fromText(
            QStringLiteral("domain"), QStringLiteral("bank.example"));
        e.service->applyLocalSettings(s);
        if (!url.isEmpty())
            e.channel->reply.browserUrl = url;
        e.switchAndSettle(w);
        QCOMPARE(e.channel->captures, captured ? 1 : 0);
        QCOMPARE(e.service->isExcludedHere(), excludedHere);
        QCOMPARE(e.queued(), excludedHere ? 0 : 1);
        if (!excludedHere)
            QCOMPARE(e.lastQueued().domain, std::optional<QString>(QStringLiteral("news.example.org")));
    }

    void selectedWatchModeCapturesOnlyWhatIsListed()
    {
        Engine e;
        e.enable();
        DesktopContextSettings s;
        s.watchMode = QStringLiteral("selected");
        s.allowedDomains << DesktopContextExclusion::fromText(
            QStringLiteral("domain"), QStringLiteral("docs.example.com"));
        e.service->applyLocalSettings(s);

        e.channel->reply.browserUrl = QStringLiteral("https://docs.example.com/page");
        e.switchAndSettle(browser);
        QCOMPARE(e.queued(), 1);
        QVERIFY(!e.service->isNotOnWatchList());

        e.channel->reply.browserUrl = QStringLiteral("https://elsewhere.example.com/");
        e.channel->reply.text = QStringLiteral("other");
        e.switchAndSettle(browser);
        QCOMPARE(e.queued(), 1);
        QVERIFY(e.service->isNotOnWatchList());

        e.channel->reply.browserUrl.reset();
        e.switchAndSettle(editor);
        QCOMPARE(e.channel->captures, 2); // the editor never reaches the host
        QVERIFY(e.service->isNotOnWatchList());
        QVERIFY(!e.service->currentContextForChat());

        // Putting the editor on the list re-runs the gate at once.
        s.allowedApps << DesktopContextExclusion::fromText(
            QStringLiteral("application"), QStringLiteral("GEDIT"));
        e.service->applyLocalSettings(s);
        QVERIFY(!e.service->isNotOnWatchList());
    }

    void sensitiveWindowSendsNoTextNoPageTitleAndNoHash()
    {
        Engine e;
        e.enable();
        e.channel->reply = textReply(QStringLiteral("Balance 1,200\nAccount 123456789012"));
        e.channel->reply.browserUrl = QStringLiteral("https://bank.example");
        e.channel->reply.browserTabTitle = QStringLiteral("Net Banking - Home");
        e.switchAndSettle(browser);
        QCOMPARE(e.queued(), 1);
        const Json sent = e.lastQueued().toJson();
        QCOMPARE(sent.value("sensitivity", ""), std::string("sensitive"));
        QVERIFY(!sent.contains("visibleText"));
        QVERIFY(!sent.contains("pageTitle"));
        QCOMPARE(sent.value("textHash", "x"), std::string(""));
        QVERIFY(sent["redactionCounts"].empty());
        QVERIFY(!e.service->currentContextForChat()->contains("excerpt"));
    }

    // One unpaired surrogate in what the host sends leaves the text and the
    // page title redacted and a sensitive site sensitive.
    void loneSurrogatesAreRedactedAndClassifiedLikeValidText()
    {
        Engine e;
        e.enable();
        const QString key = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
        e.channel->reply = textReply(
            QStringLiteral("password: Hunter2Secret! card 4111 1111 1111 1111 key ") + key + QChar(0xD800));
        e.channel->reply.browserUrl = QStringLiteral("https://news.example.org");
        e.channel->reply.browserTabTitle = QChar(0xDC00) + QStringLiteral(" deploy ") + key;
        e.switchAndSettle(browser);
        const DesktopContextEvent event = e.lastQueued();
        QCOMPARE(event.sensitivity, Sensitivity::normal);
        QCOMPARE(event.visibleText,
            std::optional<QString>(
                QStringLiteral("password: [REDACTED-SECRET] card [REDACTED-CARD] key [REDACTED-KEY]\uFFFD")));
        QCOMPARE(event.redactionCounts.size(), std::size_t(3));
        QCOMPARE(event.pageTitle, std::optional<QString>(QStringLiteral("\uFFFD deploy [REDACTED-KEY]")));

        e.channel->reply = textReply(QStringLiteral("Balance 1,200"));
        e.channel->reply.browserUrl = QStringLiteral("https://bank.example");
        e.channel->reply.browserTabTitle = QStringLiteral("Net Banking - Home") + QChar(0xD800);
        e.switchAndSettle(
            window(QStringLiteral("Firefox"), QStringLiteral("firefox"), QStringLiteral("Mozilla Firefox")));
        const DesktopContextEvent banking = e.lastQueued();
        QCOMPARE(banking.sensitivity, Sensitivity::sensitive);
        QVERIFY(!banking.visibleText);
        QVERIFY(!banking.pageTitle);
    }

    void textOffKeepsTheTextOnTheDevice()
    {
        Engine e;
        e.enable();
        DesktopContextSettings s;
        s.captureVisibleText = false;
        e.service->applyLocalSettings(s);
        e.channel->reply = textReply(QStringLiteral("  a\t\tb  "));
        e.switchAndSettle(editor);
        QVERIFY(!e.channel->lastIncludeText);
        const DesktopContextEvent event = e.lastQueued();
        QVERIFY(!event.visibleText);
        QCOMPARE(event.textHash,
            QString::fromLatin1(QCryptographicHash::hash("a b", QCryptographicHash::Sha256).toHex()));
    }

    void fieldsAreCappedTitlesRedactedAndBlankNamesNamed()
    {
        Engine e;
        e.enable();
        const QString emoji = QStringLiteral("\U0001F600");
        QString longName = QString(119, QLatin1Char('n')) + emoji; // the pair would straddle the cap
        e.channel->reply = textReply(QString(9000, QLatin1Char('x')));
        e.channel->reply.captureMethod = QString(50, QLatin1Char('m'));
        e.switchAndSettle(window(longName, QString(250, QLatin1Char('i')),
            QStringLiteral("Build ghp_abcdefghijklmnopqrstuvwxyz1234 failed")));
        DesktopContextEvent event = e.lastQueued();
        QCOMPARE(event.application, QString(119, QLatin1Char('n')));
        QCOMPARE(event.applicationId.size(), 200);
        QCOMPARE(event.windowTitle, QStringLiteral("Build [REDACTED-TOKEN] failed"));
        QCOMPARE(event.captureMethod->size(), 40);
        QVERIFY(event.textTruncated);
        QVERIFY(event.visibleText->size() <= 8000);

        e.channel->reply = textReply(QStringLiteral("other"));
        e.switchAndSettle(window(QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("t")));
        QCOMPARE(e.lastQueued().application, QStringLiteral("Unknown app"));
    }

    void chatContextOnlyForRecentUnblockedEvents()
    {
        Engine e;
        e.enable();
        QVERIFY(!e.service->currentContextForChat());
        e.channel->reply = textReply(QString(700, QLatin1Char('y')));
        e.switchAndSettle(editor);
        const std::optional<Json> context = e.service->currentContextForChat();
        QVERIFY(context);
        QCOMPARE(context->value("applicationType", ""), std::string("OTHER"));
        QCOMPARE(context->value("excerpt", "").size(), std::size_t(600));
        QStringList keys;
        for (auto it = context->begin(); it != context->end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys,
            QStringList(
                { "capturedAt", "application", "applicationType", "windowTitle", "sensitivity", "excerpt" }));

        e.service->pause();
        QVERIFY(!e.service->currentContextForChat());
        runTask(e.service->enable());
        e.channel->reply = textReply(QString(700, QLatin1Char('y')));
        e.timeline.advance(299'000);
        QVERIFY(e.service->currentContextForChat());
        e.timeline.advance(1000);
        QVERIFY(!e.service->currentContextForChat());
    }

    void lockPausesAutomaticallyAndManualPauseOutlastsIt()
    {
        Engine e;
        e.enable();
        e.channel->send(Json { { "type", "sessionLocked" } });
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        QVERIFY(e.service->isAutoPaused());
        e.channel->send(Json { { "type", "sessionUnlocked" } });
        QCOMPARE(e.service->status(), DesktopContextStatus::idle);

        e.service->pause();
        e.channel->send(Json { { "type", "sessionLocked" } });
        QVERIFY(!e.service->isAutoPaused());
        e.channel->send(Json { { "type", "sessionUnlocked" } });
        e.switchAndSettle(editor);
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        QCOMPARE(e.channel->captures, 0);
        runTask(e.service->enable());
        QCOMPARE(e.service->status(), DesktopContextStatus::idle);
    }

    void idleWatchdogPausesAfterFiveQuietMinutesAndASwitchResumes()
    {
        Engine e;
        e.enable();
        e.timeline.advance(5 * 60'000);
        QCOMPARE(e.service->status(), DesktopContextStatus::idle); // 300 s is not more than 300 s
        e.timeline.advance(60'000);
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        QVERIFY(e.service->isAutoPaused());
        e.switchAndSettle(editor);
        QCOMPARE(e.service->status(), DesktopContextStatus::idle);
        QCOMPARE(e.channel->captures, 1);
    }

    void pauseWhileTheHostAnswersStandsAndQueuesNothing()
    {
        Engine e;
        e.enable();
        e.channel->hold = true;
        e.switchAndSettle(editor);
        QCOMPARE(e.service->status(), DesktopContextStatus::capturing);
        e.service->pause();
        e.channel->release();
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        QCOMPARE(e.queued(), 0);
    }

    void permissionWithdrawnMakesItUnavailableFromAnyStatus()
    {
        Engine e;
        e.enable();
        e.service->disable();
        QCOMPARE(e.service->status(), DesktopContextStatus::disabled);
        QCOMPARE(e.channel->stops, 1);
        // Disabled drops the subscription; a re-enabled engine hears it.
        runTask(e.service->enable());
        e.channel->send(Json { { "type", "permissionChanged" } });
        QCOMPARE(e.service->status(), DesktopContextStatus::unavailable);
        const int probes = e.service->capability().probesStarted();
        e.channel->send(Json { { "type", "permissionChanged" }, { "granted", true } });
        QCOMPARE(e.service->capability().probesStarted(), probes + 1);
    }

    void timedPauseResumesAfterThirtyMinutes()
    {
        Engine e;
        e.enable();
        e.service->pauseFor(std::chrono::minutes(30));
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        QVERIFY(!e.service->isAutoPaused());
        e.timeline.advance(29 * 60'000);
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        e.timeline.advance(60'000);
        QCOMPARE(e.service->status(), DesktopContextStatus::idle);

        // A pause without end that follows cancels the resume.
        e.service->pauseFor(std::chrono::minutes(30));
        e.service->pause();
        e.timeline.advance(31 * 60'000);
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
    }

    void serverEchoIsAdoptedSilentlyAndKeepsOmittedLists()
    {
        Engine e;
        e.enable();
        DesktopContextSettings s;
        s.excludedApps << DesktopContextExclusion::fromText(
            QStringLiteral("application"), QStringLiteral("gimp"));
        s.allowedDomains << DesktopContextExclusion::fromText(
            QStringLiteral("domain"), QStringLiteral("a.example"));
        e.service->applyLocalSettings(s);

        IngestBatchResult echo = echoWith(true);
        echo.retentionDays = 30;
        echo.excludedDomains = QStringList { QStringLiteral("b.example") };
        echo.watchMode = QStringLiteral("selected");
        e.api->echo = echo;
        QSignalSpy changed(e.service.get(), &DesktopContextService::changed);
        e.service->uploader().enqueue(DesktopContextEvent {}, e.user);
        runTask(e.service->uploader().flushNow());
        QCOMPARE(changed.count(), 0);
        const DesktopContextSettings& now = e.service->settings();
        QCOMPARE(now.retentionDays, 30);
        QCOMPARE(now.watchMode, QStringLiteral("selected"));
        QCOMPARE(now.excludedApps.size(), 1); // left out of the echo: kept
        QCOMPARE(now.excludedDomains.first().value, QStringLiteral("b.example"));
        QCOMPARE(now.allowedDomains.first().value, QStringLiteral("a.example"));

        // An echo without captureEnabled switches capture off.
        e.api->echo = IngestBatchResult {};
        DebugLines log;
        e.service->uploader().enqueue(DesktopContextEvent {}, e.user);
        runTask(e.service->uploader().flushNow());
        QCOMPARE(e.service->status(), DesktopContextStatus::disabled);
        QCOMPARE(
            log.count(QStringLiteral("[DesktopContextService] server prefs echo: captureEnabled=false")), 1);
    }

    void lostAuthorisationPausesUntilTurnedBackOn()
    {
        Engine e;
        e.enable();
        e.api->outcomes = { IngestUnauthorized {} };
        e.tokenOk = false;
        DebugLines log;
        e.service->uploader().enqueue(DesktopContextEvent {}, e.user);
        runTask(e.service->uploader().flushNow());
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        QVERIFY(!e.service->isAutoPaused());
        QCOMPARE(
            log.count(QStringLiteral("[DesktopContextService] pausing (auto=false, reason=auth_lost)")), 1);
        e.switchAndSettle(editor);
        QCOMPARE(e.service->status(), DesktopContextStatus::paused);
        QCOMPARE(e.channel->captures, 0);
    }

    void accountEndDisablesAndEmptiesTheBuffer()
    {
        Engine e;
        e.enable();
        e.switchAndSettle(editor);
        QCOMPARE(e.queued(), 1);
        e.service->endForAccount();
        QCOMPARE(e.service->status(), DesktopContextStatus::disabled);
        QCOMPARE(e.queued(), 0);
        QVERIFY(!e.service->lastEvent());
        QVERIFY(!e.service->lastGatedForeground());
        QCOMPARE(e.timeline.activeCount(), 0);
    }

    // --- The uploader over the buffer.

    void twentyQueuedEventsFlushAtOnceNineteenWait()
    {
        Engine e;
        DesktopContextUploader& up = e.service->uploader();
        for (int i = 0; i < 19; ++i)
            up.enqueue(DesktopContextEvent {}, e.user);
        QCOMPARE(e.api->posted.size(), 0);
        up.enqueue(DesktopContextEvent {}, e.user);
        QCOMPARE(e.api->batchSizes(), QList<int>({ 20 }));
        QCOMPARE(e.queued(), 0);

        for (int i = 0; i < 3; ++i)
            up.enqueue(DesktopContextEvent {}, e.user);
        up.start();
        e.timeline.advance(59'999);
        QCOMPARE(e.api->posted.size(), 1);
        e.timeline.advance(1);
        QCOMPARE(e.api->batchSizes(), QList<int>({ 20, 3 }));
    }

    void payloadTooLargeHalvesDownToTheOnePoisonEvent()
    {
        Engine e;
        DebugLines log;
        e.api->outcomes = { IngestPayloadTooLarge {}, IngestPayloadTooLarge {}, IngestPayloadTooLarge {},
            IngestPayloadTooLarge {}, IngestPayloadTooLarge {}, IngestSuccess { e.api->echo } };
        e.service->buffer().initialize();
        for (int i = 0; i < 20; ++i) {
            DesktopContextEvent ev;
            ev.clientEventId = QString::number(i);
            ev.capturedAt = e.timeline.now();
            e.box->add(Json { { "userId", "u1" }, { "event", ev.toJson() } });
        }
        runTask(e.service->uploader().flushNow());
        QCOMPARE(e.api->batchSizes(), QList<int>({ 20, 10, 5, 2, 1, 19 }));
        QCOMPARE(log.count(QStringLiteral(
                     "[DesktopContextUploader] dropping poison-pill event (413 at batch size 1): key=")),
            1);
        QCOMPARE(e.api->posted.at(4).first().clientEventId, QStringLiteral("0"));
        QCOMPARE(e.queued(), 0);
    }

    void rejectedBatchIsDroppedAndTheNextOneSent()
    {
        Engine e;
        DebugLines log;
        e.api->outcomes = { IngestRejected { 422 }, IngestSuccess { e.api->echo } };
        e.service->buffer().initialize();
        for (int i = 0; i < 25; ++i)
            e.box->add(Json { { "userId", "u1" }, { "event", DesktopContextEvent {}.toJson() } });
        runTask(e.service->uploader().flushNow());
        QCOMPARE(e.api->batchSizes(), QList<int>({ 20, 5 }));
        QCOMPARE(log.count(QStringLiteral(
                     "[DesktopContextUploader] dropping poison-pill batch (status=422, size=20)")),
            1);
        QCOMPARE(e.queued(), 0);
    }

    void unauthorisedRetriesOnceThenStopsEveryFlush()
    {
        Engine e;
        DesktopContextUploader& up = e.service->uploader();
        e.api->outcomes = { IngestUnauthorized {}, IngestSuccess { e.api->echo } };
        up.enqueue(DesktopContextEvent {}, e.user);
        runTask(up.flushNow());
        QCOMPARE(e.api->posted.size(), 2);
        QCOMPARE(e.queued(), 0);
        QVERIFY(!up.isAuthLost());

        e.api->outcomes = { IngestUnauthorized {} };
        DebugLines log;
        up.enqueue(DesktopContextEvent {}, e.user);
        runTask(up.flushNow());
        QVERIFY(up.isAuthLost());
        QCOMPARE(
            log.count(QStringLiteral("[DesktopContextUploader] 401 survived retry — pausing (AUTH_LOST)")),
            1);
        const int posts = int(e.api->posted.size());
        up.start();
        e.timeline.advance(5 * 60'000);
        runTask(up.flushNow());
        QCOMPARE(int(e.api->posted.size()), posts);
        QCOMPARE(e.queued(), 1);
    }

    void networkFailuresBackOffOnTheLadderAndSuccessResetsIt()
    {
        Engine e;
        DesktopContextUploader& up = e.service->uploader();
        e.api->outcomes = { IngestNetworkError {} };
        up.enqueue(DesktopContextEvent {}, e.user);
        runTask(up.flushNow());
        QCOMPARE(e.api->posted.size(), 1);
        e.timeline.advance(4999);
        QCOMPARE(e.api->posted.size(), 1);
        e.timeline.advance(1);
        QCOMPARE(e.api->posted.size(), 2);
        e.timeline.advance(14'999);
        QCOMPARE(e.api->posted.size(), 2);
        e.timeline.advance(1);
        QCOMPARE(e.api->posted.size(), 3);
        QCOMPARE(up.backoffIndex(), 3);
        e.api->outcomes = { IngestSuccess { e.api->echo } };
        e.timeline.advance(45'000);
        QCOMPARE(e.api->posted.size(), 4);
        QCOMPARE(up.backoffIndex(), 0);
        QVERIFY(!up.isBackoffPending());
        QCOMPARE(e.queued(), 0);
    }

    void ladderEndsAtFifteenMinutes()
    {
        Engine e;
        DesktopContextUploader& up = e.service->uploader();
        e.api->outcomes = { IngestNetworkError {} };
        up.enqueue(DesktopContextEvent {}, e.user);
        runTask(up.flushNow());
        e.timeline.advance((5 + 15 + 45 + 120 + 300) * 1000);
        QCOMPARE(e.api->posted.size(), 6);
        e.timeline.advance(899'999);
        QCOMPARE(e.api->posted.size(), 6);
        e.timeline.advance(1);
        QCOMPARE(e.api->posted.size(), 7);
        e.timeline.advance(900'000);
        QCOMPARE(e.api->posted.size(), 8);
    }

    void bufferKeepsFiveHundredAndDropsCorruptAndForeignEntries()
    {
        Engine e;
        DesktopContextBuffer& buffer = e.service->buffer();
        QCOMPARE(buffer.length(), 0);
        qint64 firstKey = -1;
        for (int i = 0; i < 501; ++i) {
            DesktopContextEvent ev;
            ev.clientEventId = QString::number(i);
            const qint64 key = buffer.push(ev, e.user);
            if (i == 0)
                firstKey = key;
        }
        QCOMPARE(buffer.length(), 500);
        QVERIFY(!e.box->contains(QString::number(firstKey)));
        QCOMPARE(buffer.peekBatch(1, e.timeline.now()).first().event.clientEventId, QStringLiteral("1"));

        buffer.clear();
        DebugLines log;
        e.box->put(QStringLiteral("1000000"), Json("not an entry"));
        buffer.push(DesktopContextEvent {}, QStringLiteral("someone-else"));
        buffer.push(DesktopContextEvent {}, e.user);
        const qint64 nextKey = buffer.push(DesktopContextEvent {}, e.user);
        QVERIFY(nextKey > 1000000); // keys never go back
        runTask(e.service->uploader().flushNow());
        QCOMPARE(log.count(QStringLiteral("[DesktopContextBuffer] dropping corrupt entry 1000000: ")), 1);
        QCOMPARE(
            log.count(QStringLiteral("[DesktopContextUploader] dropping 1 events of another account")), 1);
        QCOMPARE(e.api->batchSizes(), QList<int>({ 2 }));
        QCOMPARE(e.queued(), 0);
    }

    void batchPushKeepsOrderAndCapacityInOneWrite()
    {
        Engine e;
        DesktopContextBuffer& buffer = e.service->buffer();
        QList<DesktopContextEvent> events;
        for (int i = 0; i < DesktopContextBuffer::capacity - 5; ++i) {
            DesktopContextEvent ev;
            ev.clientEventId = QStringLiteral("old-%1").arg(i);
            events << ev;
        }
        buffer.pushAll(events, e.user);
        events.clear();
        for (int i = 0; i < 20; ++i) {
            DesktopContextEvent ev;
            ev.clientEventId = QStringLiteral("new-%1").arg(i);
            events << ev;
        }
        const QList<qint64> keys = buffer.pushAll(events, e.user);
        QCOMPARE(keys.size(), 20);
        for (qsizetype i = 1; i < keys.size(); ++i)
            QVERIFY(keys.at(i) > keys.at(i - 1));
        // Full: the fifteen oldest went in the same write.
        QCOMPARE(buffer.length(), DesktopContextBuffer::capacity);
        const QList<BufferedEvent> head = buffer.peekBatch(1, e.timeline.now());
        QCOMPARE(head.first().event.clientEventId, QStringLiteral("old-15"));
        QCOMPARE(
            QString::fromStdString(
                e.box->get(QString::number(keys.last()))->at("event").at("clientEventId").get<std::string>()),
            QStringLiteral("new-19"));

        // A batch larger than the buffer keeps its newest events only.
        QList<DesktopContextEvent> flood;
        for (int i = 0; i < DesktopContextBuffer::capacity + 3; ++i) {
            DesktopContextEvent ev;
            ev.clientEventId = QStringLiteral("flood-%1").arg(i);
            flood << ev;
        }
        QCOMPARE(buffer.pushAll(flood, e.user).size(), flood.size());
        QCOMPARE(buffer.length(), DesktopContextBuffer::capacity);
        const QList<BufferedEvent> oldest = buffer.peekBatch(2, e.timeline.now());
        QCOMPARE(oldest.first().event.clientEventId, QStringLiteral("flood-3"));
        QCOMPARE(oldest.last().event.clientEventId, QStringLiteral("flood-4"));

        // A batch the box refuses keeps none of its events.
        struct RefusingBox : MemoryBox {
            using MemoryBox::MemoryBox;
            bool refuse = false;
            qint64 add(const Json& value) override
            {
                const qint64 key = MemoryBox::add(value);
                if (refuse && key % 3 == 2)
                    throw BoxError("disk full");
                return key;
            }
        };
        auto refusing = std::make_shared<RefusingBox>(DesktopContextBuffer::boxName);
        DesktopContextBuffer small([refusing] { return refusing; });
        small.pushAll(events.mid(0, 2), e.user);
        refusing->refuse = true;
        QVERIFY_THROWS_EXCEPTION(BoxError, small.pushAll(events, e.user));
        QCOMPARE(small.length(), 2);
        // Nothing of the refused batch is held either.
        const QList<BufferedEvent> kept = small.peekBatch(20, e.timeline.now());
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.last().event.clientEventId, QStringLiteral("new-1"));
    }

    // Corrupt entries at the head of the buffer do not shorten a batch: the
    // entries after them fill it.
    void corruptHeadEntriesAreSkippedAndTheBatchFilled()
    {
        Engine e;
        DesktopContextBuffer& buffer = e.service->buffer();
        e.box->put(QStringLiteral("0"), Json("not an entry"));
        e.box->put(QStringLiteral("1"), Json { { "userId", 3 } });
        for (int i = 0; i < 3; ++i) {
            DesktopContextEvent ev;
            ev.clientEventId = QStringLiteral("e%1").arg(i);
            buffer.push(ev, e.user);
        }
        DebugLines log;
        const QList<BufferedEvent> batch = buffer.peekBatch(2, e.timeline.now());
        QCOMPARE(batch.size(), 2);
        QCOMPARE(batch.at(0).event.clientEventId, QStringLiteral("e0"));
        QCOMPARE(batch.at(1).event.clientEventId, QStringLiteral("e1"));
        QCOMPARE(log.count(QStringLiteral("[DesktopContextBuffer] dropping corrupt entry ")), 2);
        QCOMPARE(buffer.length(), 3);
    }

    void successfulEchoPurgesEventsOlderThanRetention()
    {
        Engine e;
        DesktopContextBuffer& buffer = e.service->buffer();
        DesktopContextEvent recent;
        recent.capturedAt = e.timeline.now().addDays(-6);
        DesktopContextEvent old;
        old.capturedAt = e.timeline.now().addDays(-8);
        for (int i = 0; i < 20; ++i)
            buffer.push(recent, e.user);
        buffer.push(old, e.user); // waits behind the first batch
        buffer.push(recent, e.user);
        e.api->echo.retentionDays = 7;
        runTask(e.service->uploader().flushNow());
        // The echo of the first batch purged the eight-day-old event.
        QCOMPARE(e.api->batchSizes(), QList<int>({ 20, 1 }));
        QCOMPARE(e.api->posted.at(1).first().capturedAt, recent.capturedAt);
        QCOMPARE(buffer.length(), 0);
    }

    // An entry's text is written without building its JSON, and an event
    // pushed in this process is peeked and purged without reading that
    // text: both must be exactly what the JSON and the text give.
    void pushedEventsReadAsTheirStoredText_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<StoredRow> rows = storedRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            QTest::newRow(rows[i].name) << int(i);
    }
    void pushedEventsReadAsTheirStoredText()
    {
        QFETCH(int, row);
        const StoredRow r = storedRows().at(std::size_t(row));
        Json object = Json::object();
        object["userId"] = json::toStd(r.userId);
        object["event"] = r.event.toJson();
        json::TextWriter text;
        text.beginObject().key("userId").string(r.userId).key("event");
        r.event.writeJson(text);
        text.endObject();
        QCOMPARE(text.take(), json::dump(object));

        // `pushing` holds what it pushed; `reading` shares the box and holds
        // nothing, so it reads the stored text.
        DesktopContextBuffer pushing;
        DesktopContextBuffer reading;
        pushing.clear();
        const QDateTime now(QDate(2026, 4, 1), QTime(8, 0), Qt::UTC);
        const qint64 key = pushing.push(r.event, r.userId);
        const QList<BufferedEvent> held = pushing.peekBatch(20, now);
        const QList<BufferedEvent> read = reading.peekBatch(20, now);
        QCOMPARE(held.size(), 1);
        QCOMPARE(read.size(), 1);
        QCOMPARE(held.first().key, key);
        QCOMPARE(read.first().key, key);
        QCOMPARE(held.first().userId, read.first().userId);
        QVERIFY(held.first().event == read.first().event);
        QCOMPARE(held.first().event.capturedAt.timeSpec(), read.first().event.capturedAt.timeSpec());
        QCOMPARE(read.first().event.capturedAt == now, !r.hasTime);

        // A purge keeps an entry whose time reads as none, either way.
        const QDateTime cutoff(QDate(3000, 1, 1), QTime(0, 0), Qt::UTC);
        reading.purgeOlderThan(cutoff);
        QCOMPARE(pushing.length(), r.hasTime ? 0 : 1);
        pushing.clear();
        pushing.push(r.event, r.userId);
        pushing.purgeOlderThan(cutoff);
        QCOMPARE(pushing.length(), r.hasTime ? 0 : 1);
        pushing.clear();
    }

    void ownBufferLivesOwnerOnlyUnderLocalAppData()
    {
        const QString folder = DesktopContextBuffer::folder();
        QVERIFY(folder.startsWith(TestEnvironment::current()->home()));
        QVERIFY(!folder.startsWith(HiveBootstrap::dataFolder()));
        DesktopContextBuffer buffer;
        buffer.push(DesktopContextEvent {}, QStringLiteral("u"));
        const QFileInfo dir(folder);
        QVERIFY(dir.isDir());
        QCOMPARE(int(dir.permissions() & 0x7777),
            int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                | QFile::ExeUser));
        const QFileInfo file(
            folder + QLatin1Char('/') + BoxStore::fileNameFor(DesktopContextBuffer::boxName));
        QVERIFY(file.isFile());
        QCOMPARE(int(file.permissions() & 0x7777),
            int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));

        // Copies older versions left under the documents folder go unread.
        QDir().mkpath(HiveBootstrap::dataFolder());
        const QString legacy = PlatformFolders::documents() + QLatin1Char('/')
            + BoxStore::fileNameFor(DesktopContextBuffer::boxName);
        const QString copied = HiveBootstrap::dataFolder() + QLatin1Char('/')
            + BoxStore::fileNameFor(DesktopContextBuffer::boxName);
        for (const QString& path : { legacy, copied }) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("screen text");
        }
        DesktopContextBuffer::deleteLegacyCopies();
        QVERIFY(!QFile::exists(legacy));
        QVERIFY(!QFile::exists(copied));
        QVERIFY(file.exists());
    }
};

VESK_TEST_MAIN(TstDesktopContextEngine)
#include "tst_desktop_context_engine.moc"
