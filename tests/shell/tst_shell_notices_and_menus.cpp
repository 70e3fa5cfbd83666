#include "account_state/auth_state.h"
#include "account_state/change_feed.h"
#include "buses/area_freshness_bus.h"
#include "buses/menu_counts_bus.h"
#include "buses/widget_failure_bus.h"
#include "fake_wait.h"
#include "focus_ring_probe.h"
#include "navigation/menu_sections.h"
#include "navigation/router.h"
#include "navigation/shell_mode.h"
#include "platform/memory_preferences_store.h"
#include "platform/preferences_store.h"
#include "shell/menu_list_column.h"
#include "shell/shell_icons.h"
#include "shell/update_notices.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/style/app_theme.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

// Answers the menu counts fetch with `body`, or fails when `fail` is set.
struct CountsServer {
    Json body;
    bool fail = false;
    bool slow = false; // answers on a later turn of the event loop
    int fetches = 0;
    MenuCountsBus::Fetch fetch()
    {
        return [this]() -> QCoro::Task<Json> {
            ++fetches;
            if (slow)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            if (fail)
                throw std::runtime_error("offline");
            Json answer = body; // a copy: the task's return would move from the member
            co_return answer;
        };
    }
};

} // namespace

class TestShellNoticesAndMenus : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> _window;
    QWidget* _page = nullptr;
    std::optional<FreshnessBeacon> _beacon;
    int _beaconFetches = 0;
    std::optional<QString> _user;

    static FreshnessBeacon beacon(const char* data)
    {
        return *FreshnessBeacon::fromReply(200, Json::parse(std::string(R"({"data":)") + data + "}"));
    }

    QStringList toasts() const
    {
        QStringList out;
        OverlayHost* host = OverlayHost::of(_page);
        if (!host || !host->hasToastStack())
            return out;
        // The one on screen, then those waiting their turn.
        QList<ToastItem> items;
        for (AnimatedToast* toast : host->toastStack()->toasts())
            items << toast->item();
        items << host->toastStack()->waiting();
        for (const ToastItem& item : items)
            out << item.title + QLatin1Char('|') + item.message;
        return out;
    }

    void openWindow()
    {
        _window = std::make_unique<QWidget>();
        _window->resize(900, 700);
        _page = new QWidget(_window.get());
        OverlayHost::install(_window.get());
        _window->show();
        WidgetFailureBus::instance().resetForTesting();
    }

private slots:
    void initTestCase() { PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>()); }

    void init()
    {
        _beacon.reset();
        _beaconFetches = 0;
        _user = QStringLiteral("u1");
        AreaFreshnessBus::instance().setSourcesForTesting(
            [this]() -> QCoro::Task<std::optional<FreshnessBeacon>> {
                ++_beaconFetches;
                // A copy: the task's return would move from the member.
                std::optional<FreshnessBeacon> answer = _beacon;
                co_return answer;
            },
            [this] { return _user; });
        openWindow();
    }

    void cleanup()
    {
        _window.reset();
        MenuCountsBus::instance().setFetchForTesting({});
    }

    void failureFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("displayName");
        const QString fallback = QString::fromLatin1(WidgetFailure::defaultMessage);
        QTest::newRow("error wins") << R"({"module":"inbox_queue","error":"boom","message":"other"})"
                                    << "boom"
                                    << "Inbox Queue";
        QTest::newRow("message when no error") << R"({"module":"vendor-health","message":"timeout"})"
                                               << "timeout"
                                               << "Vendor Health";
        QTest::newRow("blank error wins, default")
            << R"({"module":"x","error":"","message":"timeout"})" << fallback << "X";
        QTest::newRow("null error falls to message") << R"({"module":"x","error":null,"message":"m"})"
                                                     << "m"
                                                     << "X";
        QTest::newRow("title trimmed")
            << R"({"module":"rev","title":"  Revenue  "})" << fallback << "Revenue";
        QTest::newRow("blank title, words") << R"({"module":"__a--b_","title":"  "})" << fallback << "A B";
        QTest::newRow("nothing") << R"({})" << fallback << "A card";
        QTest::newRow("numeric module") << R"({"module":42,"error":7})"
                                        << "7"
                                        << "42";
    }
    void failureFromJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        QFETCH(QString, displayName);
        const WidgetFailure failure = WidgetFailure::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(failure.message, message);
        QCOMPARE(failure.displayName(), displayName);
    }

    void failureBusDeliversEachCardOnce()
    {
        QSignalSpy spy(&WidgetFailureBus::instance(), &WidgetFailureBus::published);
        WidgetFailureBus& bus = WidgetFailureBus::instance();
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"a","shapeId":"s1"})")));
        // Same shape, other module: the same card.
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"b","shapeId":"s1"})")));
        // No shape id: keyed by module; an empty shape id is a key of its own.
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"a"})")));
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"a"})")));
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"c","shapeId":""})")));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).value<WidgetFailure>().module, QStringLiteral("a"));
    }

    void failureToasts()
    {
        new WidgetFailureToastObserver(_page);
        WidgetFailureBus& bus = WidgetFailureBus::instance();
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"inbox_queue","error":"Server said no"})")));
        // Shown after the frame, not inside the publisher's call.
        QVERIFY(toasts().isEmpty());
        QTRY_COMPARE(toasts(), QStringList { QStringLiteral("Inbox Queue could not load|Server said no") });
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"inbox_queue","error":"again"})")));
        bus.publish(WidgetFailure::fromJson(parse(R"({"module":"cash","title":"Cash"})")));
        QTRY_COMPARE(toasts().size(), 2);
        QCOMPARE(toasts().at(1),
            QStringLiteral("Cash could not load|") + QString::fromLatin1(WidgetFailure::defaultMessage));
        // They come one after another: the second waits for the first.
        OverlayHost* host = OverlayHost::of(_page);
        QCOMPARE(host->toastStack()->count(), 1);
        QCOMPARE(host->toastStack()->waiting().size(), 1);
        const ToastItem& last = host->toastStack()->waiting().last();
        QCOMPARE(last.variant, ToastVariant::warning);
        QCOMPARE(last.duration, std::chrono::milliseconds(6000));
    }

    void failureToastDroppedWhenContextGoes()
    {
        auto* context = new QWidget(_window.get());
        new WidgetFailureToastObserver(context);
        WidgetFailureBus::instance().publish(WidgetFailure::fromJson(parse(R"({"module":"gone"})")));
        delete context;
        QVERIFY(fakeSettle()); // no toast shows up meanwhile
        QVERIFY(toasts().isEmpty());
    }

    void menuCountsBusFetch()
    {
        CountsServer server;
        MenuCountsBus& bus = MenuCountsBus::instance();
        bus.setFetchForTesting(server.fetch());
        QSignalSpy spy(&bus, &MenuCountsBus::changed);

        // Another shape changes nothing and does not count as loaded.
        server.body = parse(R"({"status":"error","data":{"goals":4}})");
        runTask(bus.refresh());
        QVERIFY(!bus.isLoaded());
        QCOMPARE(spy.count(), 0);

        server.body = parse(R"({"status":"ok","data":{"goals":4,"mandates":2}})");
        runTask(bus.refresh());
        QVERIFY(bus.isLoaded());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(bus.counts().byKey(QStringLiteral("goals")), 4);
        QCOMPARE(bus.counts().byKey(QStringLiteral("decisions")), 2);
        QCOMPARE(bus.counts().byKey(QStringLiteral("tasks")), 0);

        // A later failure keeps the counts silently; loaded buses are not refetched by ensureLoaded.
        server.fail = true;
        runTask(bus.refresh());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(bus.counts().byKey(QStringLiteral("goals")), 4);
        const int fetches = server.fetches;
        bus.ensureLoaded();
        QCOMPARE(server.fetches, fetches);
    }

    void menuCountsGoWithSignOut()
    {
        CountsServer server;
        server.body = parse(R"({"status":"ok","data":{"tasks":7}})");
        MenuCountsBus& bus = MenuCountsBus::instance();
        bus.setFetchForTesting(server.fetch());
        authState().setAuthenticated(true);
        runTask(bus.refresh());
        QCOMPARE(bus.counts().byKey(QStringLiteral("tasks")), 7);
        QSignalSpy spy(&bus, &MenuCountsBus::changed);
        authState().setAuthenticated(false);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!bus.isLoaded());
        QCOMPARE(bus.counts().byKey(QStringLiteral("tasks")), 0);
        // The next account's menu loads its own counts.
        bus.ensureLoaded();
        QTRY_COMPARE(server.fetches, 2);
    }

    void menuCountsFirstFailureMarksLoaded()
    {
        CountsServer server;
        server.fail = true;
        MenuCountsBus& bus = MenuCountsBus::instance();
        bus.setFetchForTesting(server.fetch());
        QSignalSpy spy(&bus, &MenuCountsBus::changed);
        bus.ensureLoaded();
        QTRY_VERIFY(bus.isLoaded());
        QCOMPARE(spy.count(), 1);
        bus.ensureLoaded();
        QVERIFY(fakeSettle()); // no second fetch meanwhile
        QCOMPARE(server.fetches, 1);
    }

    void menuCountsFollowEntityChanges()
    {
        CountsServer server;
        server.body = parse(R"({"status":"ok","data":{"goals":1}})");
        MenuCountsBus& bus = MenuCountsBus::instance();
        bus.setFetchForTesting(server.fetch());
        ChangeFeed::current().publish(ChangeKind::goal, QString(), ChangeWhat::updated);
        QTRY_COMPARE(server.fetches, 1);
        server.body = parse(R"({"status":"ok","data":{"goals":2}})");
        ChangeFeed::current().publish(ChangeKind::subject, QString(), ChangeWhat::updated);
        QTRY_COMPARE(bus.counts().byKey(QStringLiteral("goals")), 2);
    }

    void menuColumnBadges()
    {
        CountsServer server;
        server.body = parse(R"({"status":"ok","data":{"notificationsUnread":12,"broadcastsPending":0}})");
        server.slow = true;
        MenuCountsBus& bus = MenuCountsBus::instance();
        bus.setFetchForTesting(server.fetch());
        MenuListColumn column([] { return menu_sections::notificationsMenuSections(); });
        // Before the counts arrive no entry has a badge; the column asks for them itself.
        QCOMPARE(column.badgeFor(QStringLiteral("Notifications")), 0);
        QTRY_COMPARE(column.badgeFor(QStringLiteral("Notifications")), 12);
        QCOMPARE(server.fetches, 1);
        QCOMPARE(column.badgeFor(QStringLiteral("Awaiting your approval")), 0);
        // An entry without a count key never shows one.
        QCOMPARE(column.badgeFor(QStringLiteral("Daily Reports")), 0);
        // A second column does not fetch again.
        MenuListColumn again([] { return menu_sections::notificationsMenuSections(); });
        QCOMPARE(again.badgeFor(QStringLiteral("Notifications")), 12);
        QCOMPARE(server.fetches, 1);
    }

    // The column is one stop of the Tab chain: Tab lands on the selected
    // entry, the arrow keys walk its entries and tappable headers (each with
    // the ring), Enter opens the one in focus, Tab leaves and comes back to
    // it, also after the rows were rebuilt.
    void menuColumnIsOneTabStopWalkedWithArrows()
    {
        CountsServer server;
        MenuCountsBus::instance().setFetchForTesting(server.fetch());
        const auto plain = [](const RouteState&) -> QWidget* { return new QWidget; };
        RouterOptions options;
        options.initialLocation = QStringLiteral("/two");
        for (const char* path : { "/one", "/two", "/area", "/three" })
            options.routes.push_back(Route::page(QString::fromLatin1(path), plain));
        Router router(std::move(options));
        setAppRouter(&router);
        struct Restore {
            ~Restore() { setAppRouter(nullptr); }
        } restore;
        const auto entry = [](const char* label, const char* route) {
            MenuItem item;
            item.label = QString::fromLatin1(label);
            item.route = QString::fromLatin1(route);
            item.iconAsset = QStringLiteral("notes.svg");
            return item;
        };
        const QList<MenuSection> sections = {
            { QStringLiteral("FIRST"), { entry("One", "/one"), entry("Two", "/two") }, std::nullopt,
                std::nullopt },
            { QStringLiteral("AREA"), { entry("Three", "/three") }, QStringLiteral("/area"), std::nullopt },
        };
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        auto* column = new MenuListColumn([sections] { return sections; }, &window);
        auto* after = new QLineEdit(&window);
        row->addWidget(before);
        row->addWidget(column);
        row->addWidget(after);
        window.resize(700, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::OtherFocusReason);
        const auto focusRing = [](QWidget* widget) { return drawsFocusRing(widget); };

        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("Two")));
        QVERIFY(focusRing(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("Two")));

        // Down to the tappable header and on (the plain one is passed by),
        // round to the top; Up, Home and End.
        const QList<QWidget*> walk = { column->headerFor(QStringLiteral("AREA")),
            column->tileFor(QStringLiteral("Three")), column->tileFor(QStringLiteral("One")) };
        for (QWidget* next : walk) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), next);
            QVERIFY(focusRing(next));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("Three")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("One")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("Three")));

        // Enter opens it; the focus stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(router.currentLocation(), QStringLiteral("/three"));
        QVERIFY(column->isTileSelected(QStringLiteral("Three")));
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("Three")));

        // Fresh rows (new counts) keep the focus on the same entry.
        column->rebuild();
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("Three")));
        QVERIFY(focusRing(QApplication::focusWidget()));

        // Tab leaves from there and Shift+Tab comes back to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QTest::keyClick(after, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), column->tileFor(QStringLiteral("Three")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), before);

        // One stop among the rows at any time.
        int tabStops = 0;
        for (QWidget* w : column->findChildren<QWidget*>()) {
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
                ++tabStops;
        }
        QCOMPARE(tabStops, 1);
    }

    void beaconReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("stamps"); // "module=stamp,..."; "none" for no beacon
        QTest::newRow("numbers and texts")
            << 200 << R"({"data":{"changedAt":{"tasks":5,"calendar":"7","x":"abc","y":null,"z":2.9}}})"
            << "tasks=5,calendar=7,z=2";
        QTest::newRow("no data") << 200 << R"({"changedAt":{}})"
                                 << "none";
        QTest::newRow("changedAt a list") << 200 << R"({"data":{"changedAt":[1]}})"
                                          << "none";
        QTest::newRow("204") << 204 << R"({"data":{"changedAt":{}}})"
                             << "none";
        QTest::newRow("html page") << 200 << R"("<html>")"
                                   << "none";
    }
    void beaconReply()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, stamps);
        const auto beacon = FreshnessBeacon::fromReply(status, Json::parse(body.toStdString()));
        if (stamps == QLatin1String("none")) {
            QVERIFY(!beacon);
            return;
        }
        QVERIFY(beacon);
        QStringList got;
        for (const auto& [module, stamp] : beacon->changedAt)
            got << module + QLatin1Char('=') + QString::number(stamp);
        QCOMPARE(got.join(QLatin1Char(',')), stamps);
        QVERIFY(beacon->areaByModule.empty());
    }

    void freshnessPollsWhileListened()
    {
        AreaFreshnessBus& bus = AreaFreshnessBus::instance();
        auto first = std::make_unique<QObject>();
        bus.addListener(first.get());
        QVERIFY(bus.isPolling());
        QTRY_COMPARE(_beaconFetches, 1); // at once, not after 75 seconds
        QObject second;
        bus.addListener(&second);
        QVERIFY(fakeSettle()); // no second fetch meanwhile
        QCOMPARE(_beaconFetches, 1);
        first.reset(); // a destroyed listener counts as removed
        QVERIFY(bus.isPolling());
        bus.removeListener(&second);
        QVERIFY(!bus.isPolling());
        bus.addListener(&second);
        QTRY_COMPARE(_beaconFetches, 2);
        bus.removeListener(&second);
    }

    void areaStamps()
    {
        AreaFreshnessBus& bus = AreaFreshnessBus::instance();
        _beacon = beacon(R"({"changedAt":{"tasks":5,"calendar":9,"cash":1},
            "areaByModule":{"tasks":"work","calendar":"work","cash":"money"}})");
        runTask(bus.check());
        // Met for the first time: seen, not new.
        QVERIFY(!bus.hasNewData(QStringLiteral("work")));
        QCOMPARE(PreferencesStore::instance().getInt(QStringLiteral("area_freshness_seen.u1.work")),
            std::optional<qint64>(9));
        _beacon
            = beacon(R"({"changedAt":{"tasks":10,"*":3},"areaByModule":{"tasks":"work","cash":"money"}})");
        QSignalSpy spy(&bus, &AreaFreshnessBus::changed);
        runTask(bus.check());
        QVERIFY(bus.hasNewData(QStringLiteral("work")));
        QVERIFY(bus.hasNewData(QStringLiteral("money"))); // the wildcard 3 is above 1
        QVERIFY(!bus.hasNewData(QStringLiteral("unknown")));
        QCOMPARE(spy.count(), 1);
        bus.markSeen(QStringLiteral("work"));
        QVERIFY(!bus.hasNewData(QStringLiteral("work")));
        QCOMPARE(PreferencesStore::instance().getInt(QStringLiteral("area_freshness_seen.u1.work")),
            std::optional<qint64>(10));

        // Another user: the markers go at once, and that user's own seen stamps count.
        PreferencesStore::instance().setInt(QStringLiteral("area_freshness_seen.u2.work"), 4);
        _user = QStringLiteral("u2");
        bus.markSeen(QStringLiteral("money"));
        QVERIFY(!bus.hasNewData(QStringLiteral("money")));
        runTask(bus.check());
        QVERIFY(bus.hasNewData(QStringLiteral("work"))); // 10 against u2's 4
        // An empty module map changes nothing.
        _beacon = beacon(R"({"changedAt":{"tasks":99}})");
        runTask(bus.check());
        QVERIFY(bus.hasNewData(QStringLiteral("work")));
    }

    void menuHeaderDot()
    {
        CountsServer server;
        MenuCountsBus::instance().setFetchForTesting(server.fetch());
        AreaFreshnessBus& bus = AreaFreshnessBus::instance();
        _beacon = beacon(R"({"changedAt":{"inbox":1},"areaByModule":{"inbox":"messaging"}})");
        MenuListColumn column([] { return menu_sections::commandCenterMenuSections(); });
        QVERIFY(bus.isPolling());
        QTRY_COMPARE(_beaconFetches, 1);
        QVERIFY(!column.headerShowsNewData(QStringLiteral("MESSAGES")));
        _beacon = beacon(R"({"changedAt":{"inbox":2},"areaByModule":{"inbox":"messaging"}})");
        runTask(bus.check());
        QVERIFY(column.headerShowsNewData(QStringLiteral("MESSAGES")));
        QVERIFY(!column.headerShowsNewData(QStringLiteral("MONEY")));
        // Tapping the header marks the area seen.
        QWidget* header = column.headerFor(QStringLiteral("MESSAGES"));
        QVERIFY(header);
        header->resize(280, 46);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(!bus.hasNewData(QStringLiteral("messaging")));
        QTRY_VERIFY(!column.headerShowsNewData(QStringLiteral("MESSAGES")));
    }

    void everyEntryHasAnIcon()
    {
        QList<MenuSection> all = menu_sections::notificationsMenuSections()
            + menu_sections::setupMenuSections() + menu_sections::commandCenterMenuSections()
            + menu_sections::settingsMenuSections(true);
        for (const MenuSection& section : all) {
            for (const MenuItem& item : section.items)
                QVERIFY2(shell_icons::glyphFor(item.iconAsset) != KitIcon::none, qPrintable(item.iconAsset));
        }
        for (ShellMode mode : allShellModes) {
            if (const auto entry = shell_mode::railEntry(mode); entry && !entry->iconAsset.isEmpty())
                QVERIFY2(
                    shell_icons::glyphFor(entry->iconAsset) != KitIcon::none, qPrintable(entry->iconAsset));
        }
    }

    void iconsDrawFromTheFont()
    {
        QVERIFY(AppTheme::loadFonts());
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QVERIFY(shell_icons::paint(painter, QRectF(0, 0, 24, 24), QStringLiteral("target.svg"), Qt::black));
        QVERIFY(!shell_icons::paint(painter, QRectF(0, 0, 24, 24), QStringLiteral("unknown.svg"), Qt::black));
        painter.end();
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(inked > 20);
    }
};

VESK_TEST_MAIN(TestShellNoticesAndMenus)
#include "tst_shell_notices_and_menus.moc"
