#include "fake_wait.h"
#include "features/cameras/camera_environment_page.h"
#include "features/cameras/camera_environment_view_model.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "test_environment.h"
#include "ui/content/view_environment_scaffold.h"
#include "ui/kit/elegant_tone_chip.h"

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include <QCoroTimer>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A clock the test ticks by hand.
class FakeClock : public PollClock {
public:
    struct Shared {
        int interval = 0;
        std::function<void()> tick;
    };
    explicit FakeClock(std::shared_ptr<Shared> shared)
        : _shared(std::move(shared))
    { }
    void start(int intervalMs, std::function<void()> tick) override
    {
        _shared->interval = intervalMs;
        _shared->tick = std::move(tick);
    }
    void stop() override
    {
        _shared->interval = 0;
        _shared->tick = nullptr;
    }

private:
    std::shared_ptr<Shared> _shared;
};

// Replies the test releases one at a time, in any order.
class Replies : public QObject {
    Q_OBJECT
public:
    QStringList asked;
    QHash<int, std::optional<CameraLiveMetrics>> answers;
    int next = 0;

    QCoro::Task<std::optional<CameraLiveMetrics>> fetch(QString camera)
    {
        const int number = next++;
        asked << camera;
        while (!answers.contains(number))
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return answers.value(number);
    }
    void answer(int number, std::optional<CameraLiveMetrics> live) { answers.insert(number, live); }
};

CameraLiveMetrics live(const QString& status, int humans = 0)
{
    CameraLiveMetrics m;
    m.status = status;
    m.totalHumans = humans;
    return m;
}

} // namespace

class TstCameraEnvironment : public QObject {
    Q_OBJECT
    std::shared_ptr<FakeClock::Shared> _clock;
    Replies _replies;
    QDateTime _now = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

    std::unique_ptr<CameraEnvironmentViewModel> model(
        std::optional<QString> layout, std::optional<QString> cameraId = {})
    {
        _clock = std::make_shared<FakeClock::Shared>();
        _replies.asked.clear();
        _replies.answers.clear();
        _replies.next = 0;
        CameraEnvironmentViewModel::Hooks hooks;
        hooks.personaLayoutId = [layout] { return layout; };
        hooks.fetch = [this](QString camera) { return _replies.fetch(std::move(camera)); };
        hooks.clock = std::make_unique<FakeClock>(_clock);
        hooks.now = [this] { return _now; };
        auto m = std::make_unique<CameraEnvironmentViewModel>(cameraId, std::move(hooks));
        m->reloadIfWorkspaceChanged();
        return m;
    }

private Q_SLOTS:
    void poultryWorkspace()
    {
        auto m = model(QStringLiteral("dashboard.poultry"));
        QTRY_VERIFY(m->state().load.isSettled());
        QCOMPARE(m->selected()->name, QStringLiteral("Shed A"));
        QCOMPARE(m->subtitle(), QStringLiteral("6 cameras across 4 areas"));
        QCOMPARE(m->polledCamera(), QStringLiteral("CAM_01"));
        QCOMPARE(m->chipText(), QStringLiteral("Connecting"));
        QCOMPARE(m->railItems().value(3).badge, QStringLiteral("3"));
        QVERIFY(!m->railItems().value(0).badge);
        // The same layout again does not reload.
        m->reloadIfWorkspaceChanged();
        QCOMPARE(_replies.asked.size(), 1);
    }

    void routeSelectsAFeed_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("camera");
        QTest::newRow("shed d") << "site-2-shed-d"
                                << "Shed D"
                                << "CAM_02";
        QTest::newRow("unknown id") << "nope"
                                    << "Shed A"
                                    << "CAM_01";
    }
    void routeSelectsAFeed()
    {
        QFETCH(QString, route);
        QFETCH(QString, feed);
        QFETCH(QString, camera);
        auto m = model(QStringLiteral("dashboard.poultry"), route);
        QTRY_VERIFY(m->state().load.isSettled());
        QCOMPARE(m->selected()->name, feed);
        QCOMPARE(m->polledCamera(), camera);
    }

    // The view toggle alternates standard and wide, its label naming the
    // other mode; picking another feed, a route change and live replies
    // keep the mode.
    void viewModeToggle()
    {
        auto m = model(QStringLiteral("dashboard.poultry"));
        QTRY_VERIFY(m->state().load.isSettled());
        QCOMPARE(m->state().viewMode, CameraViewMode::standard);
        QCOMPARE(m->viewModeToggleLabel(), QStringLiteral("Wide view"));
        QSignalSpy changed(m.get(), &CameraEnvironmentViewModel::changed);
        m->toggleViewMode();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m->state().viewMode, CameraViewMode::wide);
        QCOMPARE(m->viewModeToggleLabel(), QStringLiteral("Standard view"));
        m->select(QStringLiteral("storage"));
        m->setRouteCameraId(QStringLiteral("site-2-shed-d"));
        _replies.answer(0, live(QStringLiteral("running")));
        _replies.answer(1, live(QStringLiteral("running")));
        _replies.answer(2, live(QStringLiteral("running")));
        QTRY_VERIFY(m->running());
        QCOMPARE(m->state().viewMode, CameraViewMode::wide);
        m->toggleViewMode();
        QCOMPARE(m->state().viewMode, CameraViewMode::standard);
        QCOMPARE(m->viewModeToggleLabel(), QStringLiteral("Wide view"));
    }

    void noFeedsNoRequests()
    {
        for (const std::optional<QString>& layout :
            { std::optional<QString>(), std::optional<QString>("dashboard.farm") }) {
            auto m = model(layout);
            QTRY_VERIFY(m->state().load.isSettled());
            QVERIFY(!m->selected());
            QVERIFY(_replies.asked.isEmpty());
            QCOMPARE(_clock->interval, 0);
        }
        auto cafe = model(QStringLiteral("dashboard.restaurant"));
        QTRY_VERIFY(cafe->state().load.isSettled());
        QCOMPARE(cafe->subtitle(), QStringLiteral("Aroma Café"));
    }

    // Nine fast asks over 16 seconds without a running reply, then 5 s.
    void pollPace()
    {
        auto m = model(QStringLiteral("dashboard.poultry"));
        QTRY_VERIFY(m->state().load.isSettled());
        _replies.answer(0, live(QStringLiteral("stopped")));
        QTRY_COMPARE(m->chipText(), QStringLiteral("Camera idle"));
        QCOMPARE(m->stageCaption(),
            QStringLiteral("Site 1 · Layer batch 4 · Shed A · camera idle — no feed running"));
        for (int tick = 1; tick <= 8; ++tick) {
            QCOMPARE(_clock->interval, CameraEnvironmentViewModel::fastIntervalMs);
            _clock->tick();
        }
        QCOMPARE(_replies.asked.size(), 9);
        QCOMPARE(_clock->interval, CameraEnvironmentViewModel::slowIntervalMs);

        // A running reply slows the pace at the next tick.
        auto running = model(QStringLiteral("dashboard.poultry"));
        QTRY_VERIFY(running->state().load.isSettled());
        _replies.answer(0, live(QStringLiteral("running"), 12));
        QTRY_VERIFY(running->running());
        _clock->tick();
        QCOMPARE(_clock->interval, CameraEnvironmentViewModel::slowIntervalMs);
        QCOMPARE(running->metrics().value(0).value, QStringLiteral("12"));
        QCOMPARE(running->metrics().value(1).value, QStringLiteral("0")); // mortality keeps its demo value
    }

    // Selecting another feed restarts polling; a late reply of the old
    // selection never shows.
    void lateRepliesOfAnotherSelectionAreDropped()
    {
        auto m = model(QStringLiteral("dashboard.poultry"));
        QTRY_VERIFY(m->state().load.isSettled());
        m->select(QStringLiteral("site-1-shed-a")); // already selected: nothing
        QCOMPARE(_replies.asked.size(), 1);
        m->select(QStringLiteral("site-2-shed-d"));
        QCOMPARE(m->polledCamera(), QStringLiteral("CAM_02"));
        QStringList chips;
        connect(m.get(), &CameraEnvironmentViewModel::changed, this, [&] { chips << m->chipText(); });
        _replies.answer(0, live(QStringLiteral("running"), 99)); // for CAM_01, too late
        _replies.answer(1, std::nullopt);
        QTRY_COMPARE(m->chipText(), QStringLiteral("Camera offline"));
        QVERIFY(!chips.contains(QStringLiteral("Live")));
        QVERIFY(m->stageCaption().endsWith(QStringLiteral(" · can't reach the camera")));

        // Another camera by route while open: polled afresh.
        m->setRouteCameraId(QStringLiteral("site-1-shed-b"));
        QCOMPARE(m->selected()->name, QStringLiteral("Shed B"));
        QCOMPARE(_replies.asked.constLast(), QStringLiteral("CAM_01"));
        QCOMPARE(_clock->interval, CameraEnvironmentViewModel::fastIntervalMs);
    }

    void liveCaptionAndZones()
    {
        auto m = model(QStringLiteral("dashboard.restaurant"));
        QTRY_VERIFY(m->state().load.isSettled());
        CameraLiveMetrics reply = live(QStringLiteral("running"));
        reply.zoneOccupancy = { { QStringLiteral("Seating Zone"), 5 }, { QStringLiteral("Roof"), 2 } };
        const std::pair<qint64, QString> ages[]
            = { { 30, "30s ago" }, { 90, "1m ago" }, { 7500, "2h ago" }, { -20, "0s ago" } };
        for (const auto& [seconds, text] : ages)
            QCOMPARE(m->ago(_now.addSecs(-seconds)), text);
        reply.lastUpdated = _now.addSecs(-30);
        _replies.answer(0, reply);
        QTRY_COMPARE(m->stageCaption(), QStringLiteral("Aroma Café · Front Floor · live · 30s ago"));
        QStringList zones;
        for (const CameraZone& zone : m->zones())
            zones << zone.name + u'=' + QString::number(zone.count);
        QCOMPARE(
            zones.join(u','), QStringLiteral("Seating Zone=5,Service Zone=0,Lounge Zone=0,Entry Zone=0"));
    }

    CameraEnvironmentViewModel::Hooks pageHooks(std::optional<QString> layout)
    {
        _clock = std::make_shared<FakeClock::Shared>();
        _replies.asked.clear();
        _replies.answers.clear();
        _replies.next = 0;
        CameraEnvironmentViewModel::Hooks hooks;
        hooks.personaLayoutId = [layout] { return layout; };
        hooks.fetch = [this](QString camera) { return _replies.fetch(std::move(camera)); };
        hooks.clock = std::make_unique<FakeClock>(_clock);
        hooks.now = [this] { return _now; };
        return hooks;
    }

    // A live reply repaints the figures but keeps the stage tile; chips
    // show from two feeds, each entry once, the selected one marked.
    void pageKeepsItsStageTile()
    {
        CameraEnvironmentPage page(
            QStringLiteral("site-1-shed-b"), pageHooks(QStringLiteral("dashboard.poultry")));
        QTRY_VERIFY(page.viewModel()->state().load.isSettled());
        QPointer<LiveCameraTile> tile = page.stageTile(QStringLiteral("site-1-shed-b"));
        QVERIFY(tile);
        QVERIFY(tile->caption().endsWith(QStringLiteral(" · connecting…")));
        QCOMPARE(page.environment()->railEntries().size(), 6);
        QVERIFY(page.environment()->railEntries().contains(QStringLiteral("site-1-shed-b*")));
        _replies.answer(0, live(QStringLiteral("running"), 4));
        QTRY_COMPARE(page.findChild<ElegantToneChip*>(QStringLiteral("cameraStateChip"))->text(),
            QStringLiteral("Live"));
        QCOMPARE(page.stageTile(QStringLiteral("site-1-shed-b")), tile.data());
        // The live caption is the tile's, kept up to date on the same tile.
        QCOMPARE(tile->caption(), page.viewModel()->stageCaption());
        QVERIFY(tile->caption().contains(QStringLiteral(" · live")));
        page.environment()->tap(QStringLiteral("storage"));
        QVERIFY(page.stageTile(QStringLiteral("storage")));
        QVERIFY(tile); // the other feed's tile is kept for when it is picked again
        page.environment()->tap(QStringLiteral("site-1-shed-b"));
        QCOMPARE(page.stageTile(QStringLiteral("site-1-shed-b")), tile.data());
    }

    // With the compact flag cleared the header's toggle switches the view
    // mode both ways, as does the tile's own wide-view switch; the compact
    // page has neither.
    void pageViewToggle()
    {
        CameraEnvironmentPage page(
            QStringLiteral("site-1-shed-b"), pageHooks(QStringLiteral("dashboard.poultry")));
        QTRY_VERIFY(page.viewModel()->state().load.isSettled());
        QVERIFY(!page.findChild<TextActionButton*>(QStringLiteral("viewModeToggle")));
        QVERIFY(!page.stageTile(QStringLiteral("site-1-shed-b"))->controlButton(QStringLiteral("Wide view")));
        page.setCompact(false);
        auto toggle = [&page] { return page.findChild<TextActionButton*>(QStringLiteral("viewModeToggle")); };
        QVERIFY(toggle());
        QCOMPARE(toggle()->text(), QStringLiteral("Wide view"));
        Q_EMIT toggle()->activated();
        QTRY_COMPARE(page.viewModel()->state().viewMode, CameraViewMode::wide);
        QTRY_COMPARE(toggle()->text(), QStringLiteral("Standard view"));
        LiveCameraTile* tile = page.stageTile(QStringLiteral("site-1-shed-b"));
        QVERIFY(tile);
        // The full layout sets the stage in its dark frame.
        QVERIFY(tile->parentWidget() && tile->parentWidget()->objectName() == QLatin1String("stageFrame"));
        ElegantIconButton* collapse = tile->controlButton(QStringLiteral("Collapse"));
        QVERIFY(collapse);
        Q_EMIT collapse->activated();
        QCOMPARE(page.viewModel()->state().viewMode, CameraViewMode::standard);
        QTRY_COMPARE(toggle()->text(), QStringLiteral("Wide view"));
        QVERIFY(page.stageTile(QStringLiteral("site-1-shed-b"))->controlButton(QStringLiteral("Wide view")));
    }

    // The page opened from another by keyboard: the focus goes into it,
    // Tab reaches the chips, Enter picks one and the focus stays on it
    // through the live replies, and Alt+Left, as the window gets it, goes
    // back.
    void keyboardWalksThePage()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/home");
        options.routes.push_back(Route::page(QStringLiteral("/home"), [](const RouteState&) {
            auto* page = new QWidget;
            auto* open = new QPushButton(QStringLiteral("Cameras"), page);
            open->setObjectName(QStringLiteral("open"));
            return page;
        }));
        QPointer<CameraEnvironmentPage> cameras;
        options.routes.push_back(Route::page(QStringLiteral("/cameras"), [&](const RouteState&) -> QWidget* {
            cameras = new CameraEnvironmentPage(
                QStringLiteral("site-1-shed-a"), pageHooks(QStringLiteral("dashboard.poultry")));
            return cameras;
        }));
        Router router(std::move(options));
        QWidget* window = router.rootNavigator();
        window->resize(800, 700);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->findChild<QPushButton*>(QStringLiteral("open"))->setFocus(Qt::TabFocusReason);
        router.push(QStringLiteral("/cameras")); // result not awaited
        QTRY_VERIFY(cameras && cameras->viewModel()->state().load.isSettled());
        QTRY_VERIFY(cameras->isAncestorOf(QApplication::focusWidget()));

        const auto focusedEntry = [] {
            QWidget* focused = QApplication::focusWidget();
            return focused && focused->objectName() == QLatin1String("railEntry") ? focused : nullptr;
        };
        const auto tab = [window] { QTest::keyClick(window->windowHandle(), Qt::Key_Tab); };
        for (int i = 0; i < 20 && !focusedEntry(); ++i)
            tab();
        QVERIFY(focusedEntry());
        QVERIFY(focusedEntry()->accessibleName().startsWith(QStringLiteral("Shed A")));
        tab();
        QVERIFY(focusedEntry());
        QVERIFY(focusedEntry()->accessibleName().startsWith(QStringLiteral("Shed B")));
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        QCOMPARE(cameras->viewModel()->state().selectedId,
            std::optional<QString>(QStringLiteral("site-1-shed-b")));
        QPointer<QWidget> picked = focusedEntry();
        QVERIFY(picked);
        QVERIFY(picked->accessibleName().startsWith(QStringLiteral("Shed B")));

        _replies.answer(0, live(QStringLiteral("running"), 2));
        _replies.answer(1, live(QStringLiteral("running"), 4));
        QTRY_COMPARE(cameras->findChild<ElegantToneChip*>(QStringLiteral("cameraStateChip"))->text(),
            QStringLiteral("Live"));
        QVERIFY(fakeSettle());
        QCOMPARE(QApplication::focusWidget(), picked.data());

        QTest::keyClick(window->windowHandle(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/home"));
    }

    void pageWithoutCameras()
    {
        CameraEnvironmentPage page(std::nullopt, pageHooks(QStringLiteral("business_owner")));
        QTRY_VERIFY(page.viewModel()->state().load.isSettled());
        QVERIFY(page.findChild<KitLabel*>() != nullptr);
        QVERIFY(page.environment()->railEntries().isEmpty());
        QVERIFY(_replies.asked.isEmpty());
        // The restaurant has one feed: no chip strip.
        CameraEnvironmentPage cafe(std::nullopt, pageHooks(QStringLiteral("dashboard.restaurant")));
        QTRY_VERIFY(cafe.viewModel()->state().load.isSettled());
        QVERIFY(!cafe.environment()->showsRail());
    }
};

VESK_TEST_MAIN(TstCameraEnvironment)
#include "tst_camera_environment.moc"
