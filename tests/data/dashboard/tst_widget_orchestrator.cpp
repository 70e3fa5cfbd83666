#include "dashboard_fixture.h"
#include "platform/window_manager.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

// A provider that shows one tile per module while its module has data.
class StubProvider : public WidgetProvider {
public:
    StubProvider(QString module, int priority, QString tileId = {})
        : _module(std::move(module))
        , _priority(priority)
        , _tile(tileId.isEmpty() ? _module : std::move(tileId))
    { }
    QString moduleId() const override { return _module; }
    int priority() const override { return _priority; }
    bool hasWidgets(const Json* data) const override { return data != nullptr; }
    QList<HomeWidget> getWidgets(const Json* data) const override
    {
        if (data && data->contains("fail"))
            throw json::TypeError("fail", "nothing", *data);
        HomeWidget widget;
        widget.id = _tile;
        widget.title = _module;
        return { widget };
    }
    void onWidgetTapped(const QString& id) const override { tapped << id; }
    void onWidgetDismissed(const QString& id) const override { dismissed << id; }
    mutable QStringList tapped;
    mutable QStringList dismissed;

private:
    QString _module;
    int _priority;
    QString _tile;
};

QStringList idsOf(const QList<HomeWidget>& widgets)
{
    QStringList ids;
    for (const HomeWidget& w : widgets)
        ids << w.id;
    return ids;
}

FreshnessStamps stamps(std::initializer_list<std::pair<const char*, qint64>> entries)
{
    FreshnessStamps out;
    for (const auto& [module, stamp] : entries)
        out.emplace_back(QString::fromLatin1(module), stamp);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(FreshnessStamps)

class TstWidgetOrchestrator : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<WidgetOrchestrator> _o;
    int _notified = 0;

    void makeOrchestrator()
    {
        _o = _f->orchestrator();
        _o->registerProvider(
            std::make_unique<StubProvider>(QStringLiteral("tasks"), 12, QStringLiteral("tasks_overdue")));
        _o->registerProvider(std::make_unique<StubProvider>(QStringLiteral("calendar"), 11));
        _notified = 0;
        _o->addUpdateListener([this] { ++_notified; });
    }

    bool waitIdle(int timeoutMs = 5000)
    {
        return fakeWaitFor([this] { return !_o->isStreaming(); }, timeoutMs);
    }

    QList<HomeWidget> collectNow() { return runTask(_o->getAllWidgets({ false, false, true })); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        makeOrchestrator();
    }
    void cleanup()
    {
        _o.reset();
        _f.reset();
    }

    void providersComeInPriorityOrderAndTheFirstOfAModuleWins()
    {
        WidgetOrchestrator o(_f->net.client.get(), _f->storeSetup());
        o.registerProvider(std::make_unique<StubProvider>(QStringLiteral("low"), 5));
        o.registerProvider(std::make_unique<StubProvider>(QStringLiteral("high"), 12));
        o.registerProvider(
            std::make_unique<StubProvider>(QStringLiteral("low"), 40, QStringLiteral("low_second")));
        QCOMPARE(o.registeredProviderModuleIds(), QStringList({ "high", "low" }));
    }

    void aColdStartShowsTheCacheThenTheStreamMarksFresh()
    {
        runTask(_o->initialize());
        _o->cache().saveModuleData(
            QStringLiteral("tasks"), Json::object(), QDateTime::currentDateTimeUtc(), QStringLiteral("h1"));
        // A restart: a new process opens the same store.
        _o.reset();
        BoxStore::instance().reset();
        makeOrchestrator();
        QList<HomeWidget> widgets = collectNow();
        QCOMPARE(idsOf(widgets), QStringList { "tasks_overdue" });
        QVERIFY(!widgets.at(0).isFresh);
        QCOMPARE(_f->net.api.count("GET", "/dashboard/stream"), 0);

        _f->serveStream(
            DashboardFixture::updateEvent("tasks", Json::object()) + DashboardFixture::complete());
        runTask(_o->getAllWidgets());
        QVERIFY(fakeWaitFor([this] { return _f->net.api.count("GET", "/dashboard/stream") == 1; }));
        QVERIFY(waitIdle());
        QVERIFY(fakeWaitFor([this] { return _notified > 0; }));
        widgets = collectNow();
        QVERIFY(widgets.at(0).isFresh);
        QVERIFY(!_o->lastFetchError());
    }

    void aForcedLoadIsFullAndAFetchInFlightIsNotDoubled()
    {
        _f->net.api.onReply("GET", "/dashboard/stream",
            FakeReply::stream(
                200, { { DashboardFixture::updateEvent("tasks", Json::object()), 0 } }, FakeStreamEnd::Hold));
        runTask(_o->getAllWidgets({ true, false, false }));
        QVERIFY(_f->net.api.waitForRequests("GET", "/dashboard/stream", 1));
        runTask(_o->getAllWidgets());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("GET", "/dashboard/stream"), 1);
        QCOMPARE(_f->net.api.lastRequest("GET", "/dashboard/stream").queryValue(QStringLiteral("full")),
            QStringLiteral("true"));
        QVERIFY(_f->net.debugLines.contains(
            QStringLiteral("[WidgetOrchestrator] fetch already in flight \u2014 skipping")));
        QVERIFY(_o->isStreaming());
    }

    void aDismissalFollowsTheContentHash()
    {
        runTask(_o->initialize());
        WidgetCacheService& cache = _o->cache();
        QDateTime now = QDateTime::currentDateTime();
        WidgetCacheService::setClockForTesting([&now] { return now; });
        cache.saveModuleData(QStringLiteral("tasks"), Json::object(), now, QStringLiteral("h1"));
        collectNow(); // loads the cache into memory
        runTask(_o->dismissWidget(QStringLiteral("tasks_overdue")));
        QCOMPARE(cache.getDismissedWidgetsWithHashes().value(QStringLiteral("tasks_overdue")),
            QStringLiteral("h1"));
        QCOMPARE(idsOf(collectNow()), QStringList {});
        // Past the entry's time to live the same content stays dismissed.
        now = now.addSecs(301);
        QVERIFY(!cache.getModuleHash(QStringLiteral("tasks")));
        QCOMPARE(idsOf(collectNow()), QStringList {});
        cache.saveModuleData(QStringLiteral("tasks"), Json::object(), now, QString());
        QCOMPARE(idsOf(collectNow()), QStringList {});
        cache.saveModuleData(QStringLiteral("tasks"), Json::object(), now, QStringLiteral("h1"));
        QCOMPARE(idsOf(collectNow()), QStringList {});
        cache.saveModuleData(QStringLiteral("tasks"), Json::object(), now, QStringLiteral("h2"));
        QCOMPARE(idsOf(collectNow()), QStringList { "tasks_overdue" });
        QVERIFY(!cache.getDismissedWidgetsWithHashes().contains(QStringLiteral("tasks_overdue")));
        // A tile no provider owns is still recorded, with the empty hash.
        runTask(_o->dismissWidget(QStringLiteral("nobody_tile")));
        QCOMPARE(
            cache.getDismissedWidgetsWithHashes().value(QStringLiteral("nobody_tile"), QStringLiteral("x")),
            QString());
    }

    void aScopeChangeAbandonsTheOldStream()
    {
        QList<FakeResponder> streams;
        _f->net.api.on("GET", "/dashboard/stream", [&streams](const FakeRequest&, FakeResponder& r) {
            r.startStream(200, { { "Content-Type", "text/event-stream" } });
            streams << r;
        });
        runTask(_o->getAllWidgets());
        QVERIFY(fakeWaitFor([&] { return streams.size() == 1; }));
        runTask(_o->setScope(QStringLiteral("s2")));
        QVERIFY(fakeWaitFor([&] { return streams.size() == 2; }));
        const FakeRequest second = _f->net.api.lastRequest("GET", "/dashboard/stream");
        QCOMPARE(second.queryValue(QStringLiteral("subject_id")), QStringLiteral("s2"));
        QCOMPARE(second.queryValue(QStringLiteral("full")), QStringLiteral("true"));
        streams[0].write(DashboardFixture::updateEvent("tasks", Json { { "old", true } }));
        streams[1].write(DashboardFixture::updateEvent("calendar", Json::object()));
        QVERIFY(fakeWaitFor([this] { return _o->getModuleData(QStringLiteral("calendar")) != nullptr; }));
        QVERIFY(fakeSettle());
        QVERIFY(!_o->getModuleData(QStringLiteral("tasks")));
        QVERIFY(_o->isStreaming()); // the stale stream's end leaves the new fetch alone
        streams[1].write(DashboardFixture::complete());
        QVERIFY(waitIdle());
    }

    void aTeamSwitchForgetsTheTeamsDataButNotItsDismissals()
    {
        _f->serveStream(
            DashboardFixture::updateEvent("tasks", Json::object()) + DashboardFixture::complete());
        runTask(_o->setScope(QStringLiteral("s1")));
        QVERIFY(fakeWaitFor([this] { return _o->getModuleData(QStringLiteral("tasks")) != nullptr; }));
        QVERIFY(waitIdle());
        runTask(_o->dismissWidget(QStringLiteral("calendar")));
        runTask(_o->resetForTeamSwitch());
        QVERIFY(!_o->getModuleData(QStringLiteral("tasks")));
        QVERIFY(!_o->scopeSubjectId());
        QCOMPARE(_o->dismissedCount(), 0);
        QVERIFY(_o->cache().getAllValidModules().isEmpty());
        runTask(_o->initialize());
        QCOMPARE(_o->dismissedCount(), 1);
        // Sign-out: nothing of the account is left, on disk either.
        runTask(_o->resetForSignOut());
        BoxStore::instance().reset();
        WidgetCacheService fresh(_f->storeSetup());
        runTask(fresh.initialize());
        QVERIFY(fresh.getDismissedWidgetsWithHashes().isEmpty());
        QVERIFY(fresh.getAllValidModules().isEmpty());
    }

    void aRefreshOfThePreviousTeamIsDropped()
    {
        _f->net.api.onReply("GET", "/dashboard/refresh/:module",
            FakeReply::stream(200, { { DashboardFixture::updateEvent("tasks", Json::object()), 150 } }));
        bool done = false;
        bool stored = true;
        [](WidgetOrchestrator* o, bool* done, bool* stored) -> QCoro::Task<> {
            *stored = co_await o->refreshModule(QStringLiteral("tasks"));
            *done = true;
        }(_o.get(), &done, &stored);
        QVERIFY(_f->net.api.waitForRequests("GET", "/dashboard/refresh/:module", 1));
        runTask(_o->resetForTeamSwitch());
        QVERIFY(fakeWaitFor([&] { return done; }));
        QVERIFY(!stored);
        QVERIFY(!_o->getModuleData(QStringLiteral("tasks")));
        // A tile's refresh asks for its module, not for the tile id.
        QVERIFY(runTask(_o->refreshWidget(QStringLiteral("tasks_overdue"))));
        QCOMPARE(_f->net.api.lastRequest().path, QStringLiteral("/dashboard/refresh/tasks"));
        QVERIFY(!runTask(_o->refreshWidget(QStringLiteral("nobody_tile"))));
    }

    void listenersAreToldOncePerFrameAndOneFailureStopsNoOne()
    {
        QElapsedTimer clock;
        clock.start();
        QList<qint64> calls;
        _o->addUpdateListener([] { throw std::runtime_error("listener broke"); });
        _o->addUpdateListener([&calls, &clock] { calls << clock.elapsed(); });
        QByteArray body;
        for (int i = 0; i < 200; ++i)
            body += DashboardFixture::updateEvent("tasks", Json { { "n", i } });
        _f->serveStream(body + DashboardFixture::complete());
        runTask(_o->getAllWidgets());
        QVERIFY(waitIdle());
        QVERIFY(fakeWaitFor([&] { return calls.size() == _notified && !calls.isEmpty(); }));
        QVERIFY2(calls.size() < 200 / 4, qPrintable(QString::number(calls.size())));
        for (qsizetype i = 1; i < calls.size(); ++i)
            QVERIFY2(calls.at(i) - calls.at(i - 1) >= WidgetOrchestrator::frameIntervalMs - 1,
                qPrintable(QString::number(calls.at(i) - calls.at(i - 1))));
        QVERIFY(_f->net.debugLines.contains(
            QStringLiteral("[WidgetOrchestrator] Listener error: listener broke")));
    }

    // A flooding stream is stored once per module per frame: the reader and
    // the cache keep up, and the last update of each module wins.
    void aFloodIsStoredOncePerModulePerFrame()
    {
        const int total = 20000;
        QByteArray body;
        for (int i = 0; i < total; ++i)
            body += DashboardFixture::updateEvent(i % 2 ? "calendar" : "tasks", Json { { "n", i } });
        _f->net.api.onReply("GET", "/dashboard/stream",
            FakeReply::stream(200, FakeSse::pieces(body + DashboardFixture::complete(), 64 * 1024)));
        QElapsedTimer clock;
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticks;
        ticks.setInterval(1);
        connect(
            &ticks, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        clock.start();
        sinceTick.start();
        ticks.start();
        runTask(_o->getAllWidgets());
        QVERIFY(fakeWaitFor([this] { return _f->net.api.count("GET", "/dashboard/stream") == 1; }));
        // 20,000 updates: more time than a short stream may take, under a
        // sanitizer on a busy machine (the time is printed, not judged).
        QVERIFY(waitIdle(30000));
        ticks.stop();
        qInfo("%d updates read in %lld ms, longest event-loop gap %lld ms, %d notifications", total,
            clock.elapsed(), longestGap, _notified);
        QVERIFY(!_o->lastFetchError());
        QVERIFY((*_o->getModuleData(QStringLiteral("tasks")))["n"] == Json(total - 2));
        QVERIFY((*_o->getModuleData(QStringLiteral("calendar")))["n"] == Json(total - 1));
        const qsizetype saved
            = _f->net.debugLines.filter(QStringLiteral("[WidgetCacheService] Saved ")).size();
        QVERIFY2(saved <= 2 * (_notified + 1), qPrintable(QStringLiteral("%1 writes").arg(saved)));
        QVERIFY2(saved < total / 20, qPrintable(QStringLiteral("%1 writes").arg(saved)));
        // What the cache holds is the last update.
        const std::optional<QString> hash = _o->cache().getModuleHash(QStringLiteral("calendar"));
        QCOMPARE(hash, std::optional<QString>(QStringLiteral("h1")));
        QVERIFY(_o->cache().getAllValidModules().value(QStringLiteral("calendar"))["n"] == Json(total - 1));
    }

    // A stream refused for an endless line fails the fetch with its reason;
    // the beacon answering again fetches anew, as after any failure.
    void aRefusedStreamFailsTheFetchAndTheBeaconRetries()
    {
        const QByteArray body = DashboardFixture::updateEvent("tasks", Json { { "n", 1 } })
            + "data: " + QByteArray(SseEventReader::maxLineBytes + 1024, 'x');
        _f->net.api.onReply(
            "GET", "/dashboard/stream", FakeReply::stream(200, FakeSse::pieces(body, 256 * 1024)));
        runTask(_o->getAllWidgets());
        QVERIFY(fakeWaitFor([this] { return _o->lastFetchError().has_value(); }, 20000));
        QVERIFY(!_o->isStreaming());
        QVERIFY2(_o->lastFetchError()->contains(QStringLiteral("longer than 16 MiB")),
            qPrintable(*_o->lastFetchError()));
        QVERIFY(_o->getModuleData(QStringLiteral("tasks"))); // what came before the line stays
        _f->serveStream(
            DashboardFixture::updateEvent("calendar", Json::object()) + DashboardFixture::complete());
        _o->setBeaconSourceForTesting([]() -> QCoro::Task<std::optional<FreshnessStamps>> {
            co_return stamps({ { "tasks", 1 } });
        });
        runTask(_o->checkFreshness());
        QVERIFY(fakeWaitFor([this] { return !_o->lastFetchError() && !_o->isStreaming(); }));
        QCOMPARE(_f->net.api.count("GET", "/dashboard/stream"), 2);
        QVERIFY(_o->getModuleData(QStringLiteral("calendar")));
    }

    void aFailingProviderLosesOnlyItsTurn()
    {
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "fail", 1 } })
            + DashboardFixture::updateEvent("calendar", Json::object()) + DashboardFixture::complete());
        runTask(_o->getAllWidgets());
        QVERIFY(waitIdle());
        QCOMPARE(idsOf(collectNow()), QStringList { "calendar" });
        QVERIFY(std::any_of(_f->net.debugLines.begin(), _f->net.debugLines.end(), [](const QString& l) {
            return l.startsWith(QStringLiteral("[WidgetOrchestrator] tasks error: "));
        }));
    }

    void dirtyModulesFollowTheStamps_data()
    {
        QTest::addColumn<FreshnessStamps>("previous");
        QTest::addColumn<FreshnessStamps>("current");
        QTest::addColumn<QStringList>("dirty");
        QTest::newRow("grown and new")
            << stamps({ { "tasks", 5 } }) << stamps({ { "tasks", 6 }, { "calendar", 1 } })
            << QStringList({ "tasks", "calendar" });
        QTest::newRow("unchanged wildcard") << stamps({ { "*", 3 }, { "tasks", 9 } })
                                            << stamps({ { "*", 3 }, { "tasks", 9 } }) << QStringList();
        QTest::newRow("grown wildcard")
            << stamps({ { "*", 3 } }) << stamps({ { "*", 4 }, { "tasks", 1 } }) << QStringList { "*" };
        QTest::newRow("gone module") << stamps({ { "tasks", 1 } }) << stamps({}) << QStringList();
    }
    void dirtyModulesFollowTheStamps()
    {
        QFETCH(FreshnessStamps, previous);
        QFETCH(FreshnessStamps, current);
        QFETCH(QStringList, dirty);
        QCOMPARE(computeDirtyModules(previous, current), dirty);
    }

    void theFreshnessCheckRefetchesWhatChanged()
    {
        QList<FreshnessStamps> beacons;
        int asked = 0;
        _o->setBeaconSourceForTesting([&]() -> QCoro::Task<std::optional<FreshnessStamps>> {
            ++asked;
            co_return beacons.isEmpty() ? std::nullopt : std::optional(beacons.takeFirst());
        });
        _f->net.api.on("GET", "/dashboard/refresh/:module", [](const FakeRequest& request, FakeResponder& r) {
            const std::string module = json::toStd(request.params.value(QStringLiteral("module")));
            if (module == "broken") {
                r.reply(500);
                return;
            }
            r.send(FakeReply::stream(200, { { DashboardFixture::updateEvent(module, Json::object()), 0 } }));
        });
        beacons << stamps({ { "tasks", 5 }, { "broken", 1 } });
        runTask(_o->checkFreshness());
        QCOMPARE(_f->net.api.count(), 0); // the first beacon is the baseline
        beacons << stamps({ { "tasks", 6 }, { "calendar", 1 }, { "broken", 2 } });
        runTask(_o->checkFreshness());
        QCOMPARE(_f->net.api.count("GET", "/dashboard/refresh/:module"), 3);
        QVERIFY(_o->getModuleData(QStringLiteral("calendar")));
        // The module whose refresh failed keeps its old stamp and is asked again.
        _f->net.api.clearRecord();
        beacons << stamps({ { "tasks", 6 }, { "calendar", 1 }, { "broken", 2 } });
        runTask(_o->checkFreshness());
        QCOMPARE(_f->net.api.count("GET", "/dashboard/refresh/:module"), 1);
        QCOMPARE(_f->net.api.lastRequest().path, QStringLiteral("/dashboard/refresh/broken"));
        // Seven dirty modules reload everything at once.
        _f->net.api.clearRecord();
        _f->serveStream(DashboardFixture::complete());
        beacons << stamps(
            { { "a", 1 }, { "b", 1 }, { "c", 1 }, { "d", 1 }, { "e", 1 }, { "f", 1 }, { "g", 1 } });
        runTask(_o->checkFreshness());
        QVERIFY(_f->net.api.waitForRequests("GET", "/dashboard/stream", 1));
        QCOMPARE(_f->net.api.count("GET", "/dashboard/refresh/:module"), 0);
        QVERIFY(waitIdle());
        // No beacon: nothing moves.
        runTask(_o->checkFreshness());
        QCOMPARE(asked, 5);
    }

    void aFailedFetchIsRetriedWhenTheBeaconAnswers()
    {
        _f->net.api.onJson("GET", "/dashboard/stream", 503, Json::object());
        runTask(_o->getAllWidgets());
        QVERIFY(fakeWaitFor([this] { return _o->lastFetchError().has_value(); }));
        QVERIFY(!_o->isStreaming());
        _f->serveStream(DashboardFixture::complete());
        _o->setBeaconSourceForTesting([]() -> QCoro::Task<std::optional<FreshnessStamps>> {
            co_return stamps({ { "tasks", 1 } });
        });
        runTask(_o->checkFreshness());
        QVERIFY(fakeWaitFor([this] { return !_o->lastFetchError(); }));
        QVERIFY(_o->freshnessBaseline().empty()); // that check does not take the baseline
    }

    void theWatchCountsItsCallers()
    {
        int asked = 0;
        _o->setBeaconSourceForTesting([&]() -> QCoro::Task<std::optional<FreshnessStamps>> {
            ++asked;
            co_return std::nullopt;
        });
        _o->didChangeAppLifecycleState(lifecycleStateName(AppLifecycleState::resumed));
        QVERIFY(fakeSettle());
        QCOMPARE(asked, 0);
        _o->startFreshnessWatch();
        _o->startFreshnessWatch();
        _o->stopFreshnessWatch();
        QVERIFY(_o->isFreshnessTimerActive());
        _o->didChangeAppLifecycleState(lifecycleStateName(AppLifecycleState::resumed));
        QVERIFY(fakeWaitFor([&] { return asked == 1; }));
        _o->stopFreshnessWatch();
        QVERIFY(!_o->isFreshnessTimerActive());
        _o->stopFreshnessWatch();
        QCOMPARE(_o->freshnessWatchers(), 0);
    }

    void theCacheKeepsItsFormat()
    {
        QCOMPARE(WidgetCacheService::ttlSecondsFor(QStringLiteral("inbox_queue")), 600);
        QCOMPARE(WidgetCacheService::ttlSecondsFor(QStringLiteral("digest")), 1800);
        const QDateTime at(QDate(2026, 1, 5), QTime(12, 0));
        const CacheEntry entry = CacheEntry::fromJson(Json {
            { "data", Json::object() }, { "cachedAt", "2026-01-05T12:00:00.000" }, { "ttlMinutes", 5 } });
        QCOMPARE(entry.computedAt, entry.cachedAt);
        QVERIFY(!entry.isExpired(at.addSecs(300)));
        QVERIFY(entry.isExpired(at.addSecs(300).addMSecs(1)));
        runTask(_o->initialize());
        BoxStore::instance()
            .box(QStringLiteral("widget_cache"))
            ->put(QStringLiteral("bad"), Json("not json"));
        QVERIFY(!_o->cache().getModuleHash(QStringLiteral("bad")));
        _o->cache().getAllValidModules();
        QVERIFY(!BoxStore::instance().box(QStringLiteral("widget_cache"))->contains(QStringLiteral("bad")));
        _o->cache().addDismissedWidget(QStringLiteral("x"), std::nullopt);
        _o->cache().clearAll();
        QCOMPARE(_o->cache().getDismissedWidgetsWithHashes().value(QStringLiteral("x"), QStringLiteral("?")),
            QString());
        // Two callers of initialize share one run.
        WidgetCacheService shared(_f->storeSetup());
        bool a = false, b = false;
        [](WidgetCacheService* s, bool* d) -> QCoro::Task<> {
            co_await s->initialize();
            *d = true;
        }(&shared, &a);
        [](WidgetCacheService* s, bool* d) -> QCoro::Task<> {
            co_await s->initialize();
            *d = true;
        }(&shared, &b);
        QVERIFY(fakeWaitFor([&] { return a && b; }));
    }
};

VESK_TEST_MAIN(TstWidgetOrchestrator)
#include "tst_widget_orchestrator.moc"
