#include "account_state/change_feed.h"
#include "fake_wait.h"
#include "features/rules/sources_page.h"
#include "features/rules/sources_view_model.h"
#include "feed_recorder.h"
#include "rules_fixture.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/style/zoom_scope.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

Json stream(const char* id, const char* provider, const char* status, const char* kind = "POLL",
    Json bound = Json::array(), bool tracking = false)
{
    return Json { { "id", id }, { "name", std::string("feed ") + id }, { "provider", provider },
        { "source", "olivia" }, { "kind", kind }, { "status", status }, { "cadenceMinutes", 120 },
        { "tags", Json::array() }, { "trackingBehavior", tracking }, { "boundDecisions", bound } };
}

Json listOf(const QList<Json>& items, qint64 total = -1)
{
    Json list = Json::array();
    for (const Json& item : items)
        list.push_back(item);
    return Json { { "status", "ok" },
        { "data", { { "items", list }, { "total", total < 0 ? qint64(items.size()) : total } } } };
}

} // namespace

// The sources list against a loopback host: what it asks for, the cap, the
// rules row, and changes that reload only through the refresh bus.
class TstSourcesViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void whatItAsksFor_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("health");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("sendsProvider");
        QTest::addColumn<QString>("title");
        QTest::newRow("everything") << ""
                                    << ""
                                    << "ACTIVE,PAUSED" << false << "Sources I'm watching";
        QTest::newRow("alerts keep the provider") << "youtube"
                                                  << "needs-attention"
                                                  << "FAILED,PAUSED" << true << "System alerts";
        QTest::newRow("one provider") << "news"
                                      << ""
                                      << "ACTIVE,PAUSED" << true << "News — what I'm watching";
    }
    void whatItAsksFor()
    {
        QFETCH(QString, provider);
        QFETCH(QString, health);
        QFETCH(QString, status);
        QFETCH(bool, sendsProvider);
        QFETCH(QString, title);
        f.host.onJson("GET", QStringLiteral("/bios/input-streams"), 200, listOf({}));
        SourcesViewModel vm(
            provider, health.isEmpty() ? std::nullopt : std::optional<QString>(health), f.services());
        runTask(vm.reload());
        const FakeRequest request = f.host.requests("GET", QStringLiteral("/bios/input-streams")).first();
        QCOMPARE(request.queryValue(QStringLiteral("status")), status);
        QCOMPARE(request.hasQueryItem(QStringLiteral("provider")), sendsProvider);
        QCOMPARE(vm.title(), title);
    }

    void capSearchAndRulesRow()
    {
        const Json shared = Json::array({ Json { { "id", "dec-1" }, { "summary", "s" } } });
        f.host.onJson("GET", QStringLiteral("/bios/input-streams"), 200,
            listOf({ stream("a", "youtube", "ACTIVE", "POLL", shared, true),
                       stream("b", "reddit", "PAUSED", "POLL", shared) },
                130));
        SourcesViewModel vm(QStringLiteral("youtube"), std::nullopt, f.services());
        runTask(vm.reload());
        QCOMPARE(vm.capNotice(), QStringLiteral("Showing 2 of 130"));
        QCOMPARE(vm.rulesLinkCount(), 1); // one rule bound to both
        vm.openRules();
        QCOMPARE(f.opened, QStringList { QStringLiteral("/decisions?scope=watch%3Ayoutube") });
        vm.setSearch(QStringLiteral("  R/OLI "));
        QCOMPARE(vm.displayed().size(), 1);
        QCOMPARE(vm.displayed().first().id, QStringLiteral("b"));
        const ContextualListContent content = vm.snapshotContent();
        QCOMPARE(content.items.size(), 2);
        QCOMPARE(content.summary.value(), QStringLiteral("1 active, 1 paused"));
    }

    // A change goes to the change feed; the list reloads through it.
    void changesReloadThroughTheFeed()
    {
        f.host.onJson(
            "GET", QStringLiteral("/bios/input-streams"), 200, listOf({ stream("a", "news", "ACTIVE") }));
        f.host.onSequence("PATCH", QStringLiteral("/bios/input-streams/a"),
            { FakeReply::json(200, Json { { "status", "ok" } }), FakeReply::json(500, Json::object()) });
        SourcesViewModel vm(std::nullopt, std::nullopt, f.services());
        runTask(vm.reload());
        FeedRecorder feed({ ChangeKind::sourceAdapter });
        vm.pause(vm.rows().first());
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/bios/input-streams")), 2);
        QCOMPARE(feed.changes,
            QList<Change>(
                { Change { ChangeKind::sourceAdapter, QStringLiteral("a"), ChangeWhat::updated } }));
        QCOMPARE(f.toasts.last(), QStringLiteral("info|Paused — I'll stop checking until you resume.|"));
        QVERIFY(f.host.requests("PATCH", QStringLiteral("/bios/input-streams/a")).first().json()
            == (Json { { "status", "PAUSED" } }));

        vm.resume(vm.rows().first());
        QTRY_COMPARE(f.toasts.size(), 2);
        QCOMPARE(f.toasts.last(), QStringLiteral("error|I couldn't resume that one — please try again.|"));
        QVERIFY(fakeSettle());
        QCOMPARE(f.host.count("GET", QStringLiteral("/bios/input-streams")), 2); // nothing reloaded

        // A change made elsewhere reloads too.
        ChangeFeed::current().publish(ChangeKind::sourceAdapter, QString(), ChangeWhat::updated);
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/bios/input-streams")), 3);
    }

    void stoppingAsksFirst()
    {
        f.host.onJson(
            "GET", QStringLiteral("/bios/input-streams"), 200, listOf({ stream("a", "news", "ACTIVE") }));
        f.host.onJson("PATCH", QStringLiteral("/bios/input-streams/a"), 200, Json { { "status", "ok" } });
        SourcesViewModel vm(std::nullopt, std::nullopt, f.services());
        runTask(vm.reload());
        vm.stop(vm.rows().first()); // dismissed
        QTRY_COMPARE(f.dialogs.size(), 1);
        QCOMPARE(f.dialogs.first(), QStringLiteral("Stop watching feed a?"));
        QCOMPARE(f.destructive, f.dialogs); // "Delete" / "Stop watching" in red
        QVERIFY(fakeSettle());
        QCOMPARE(f.host.count("PATCH", QStringLiteral("/bios/input-streams/a")), 0);
        f.confirmAnswers = { true };
        vm.stop(vm.rows().first());
        QTRY_COMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first(), QStringLiteral("info|Stopped watching feed a.|"));
        QVERIFY(f.host.requests("PATCH", QStringLiteral("/bios/input-streams/a")).first().json()
            == (Json { { "status", "ARCHIVED" } }));
        // The reload through the bus reaches the host here, not in the next
        // test's routes.
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/bios/input-streams")), 2);
    }

    void cadenceChoices()
    {
        Json noCadence = stream("a", "news", "ACTIVE");
        noCadence.erase("cadenceMinutes");
        f.host.onJson("GET", QStringLiteral("/bios/input-streams"), 200, listOf({ noCadence }));
        f.host.onJson("PATCH", QStringLiteral("/bios/input-streams/a"), 200, Json { { "status", "ok" } });
        QList<int> offered;
        std::optional<int> answer = 60;
        RulesServices services = f.services();
        services.chooseCadence = [&offered, &answer](int current) -> QCoro::Task<std::optional<int>> {
            offered << current;
            co_return answer;
        };
        SourcesViewModel vm(std::nullopt, std::nullopt, services);
        runTask(vm.reload());
        vm.changeCadence(vm.rows().first()); // the marked hour again: nothing
        QTRY_COMPARE(offered.size(), 1);
        QCOMPARE(offered.first(), 60);
        QVERIFY(fakeSettle());
        QCOMPARE(f.host.count("PATCH", QStringLiteral("/bios/input-streams/a")), 0);
        answer = 15;
        vm.changeCadence(vm.rows().first());
        QTRY_COMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first(), QStringLiteral("info|I'll check this one every 15 min.|"));
        QVERIFY(f.host.requests("PATCH", QStringLiteral("/bios/input-streams/a")).first().json()
            == (Json { { "cadenceMinutes", 15 } }));
        // The reload through the bus reaches the host here, not in the next
        // test's routes.
        QTRY_COMPARE(f.host.count("GET", QStringLiteral("/bios/input-streams")), 2);
    }

    void thePageShowsStatesAndTheRulesRow()
    {
        f.host.onSequence("GET", QStringLiteral("/bios/input-streams"),
            { FakeReply::json(500, Json { { "message", "down" } }),
                FakeReply::json(200,
                    listOf({ stream("a", "news", "ACTIVE", "POLL",
                        Json::array({ Json { { "id", "dec-1" }, { "summary", "s" } } }), true) })),
                FakeReply::json(500, Json { { "message", "down again" } }) });
        SourcesPage page(std::nullopt, std::nullopt, false, f.services());
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.body()->currentFace(), page.errorView());
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.setFocus();
        QTest::keyClick(&page, Qt::Key_F5);
        QTRY_COMPARE(page.body()->currentFace(), static_cast<QWidget*>(page.list()));
        QVERIFY(page.rulesRow()->isVisibleTo(&page));
        page.search()->setText(QStringLiteral("zzz"));
        QVERIFY(page.noMatchLabel()->isVisibleTo(&page));
        QVERIFY(!page.body()->isVisibleTo(&page));
        // A failed reload under a search that found nothing still shows why.
        QTest::keyClick(&page, Qt::Key_F5);
        QTRY_COMPARE(page.body()->currentFace(), page.errorView());
        QVERIFY(page.errorView()->isVisibleTo(&page));
        QVERIFY(!page.noMatchLabel()->isVisibleTo(&page));

        SourcesPage embedded(QStringLiteral("news"), std::nullopt, true, f.services());
        QTRY_VERIFY(embedded.viewModel()->state().list.isSettled());
        QVERIFY(!embedded.rulesRow()->isVisibleTo(&embedded));
    }

    // On expanded windows the rules row and rows lie in the list's band (96
    // a side) and the bar's card in the bar band (48 a side, at most 640,
    // centred); narrower, all take 16-pixel side margins; inside another
    // page the same.
    void sideMarginsFollowTheWidthClass_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("barMargin");
        QTest::newRow("narrow") << 700 << false << 16 << 16;
        QTest::newRow("expanded") << 1100 << false << 96 << 48;
        QTest::newRow("expanded, then narrowed") << -700 << false << 16 << 16;
        QTest::newRow("embedded, narrow") << 700 << true << 16 << 16;
        QTest::newRow("embedded, expanded") << 1100 << true << 96 << 48;
    }
    void sideMarginsFollowTheWidthClass()
    {
        QFETCH(int, width);
        QFETCH(bool, embedded);
        QFETCH(int, margin);
        QFETCH(int, barMargin);
        const Json rule = Json::array({ Json { { "id", "d1" }, { "summary", "Flag refunds" } } });
        // Enough rows for the list to scroll: the scroll bar moves no row.
        QList<Json> rows;
        for (int i = 0; i < 30; ++i)
            rows << stream(QByteArray::number(i).constData(), "news", "ACTIVE", "POLL", rule, true);
        f.host.onJson("GET", QStringLiteral("/bios/input-streams"), 200, listOf(rows));
        SourcesPage page(QStringLiteral("news"), std::nullopt, embedded, f.services());
        page.resize(width < 0 ? 1100 : width, 600);
        page.show();
        QTRY_COMPARE(page.body()->currentFace(), static_cast<QWidget*>(page.list()));
        if (width < 0) {
            // The rows built for the expanded window (meta line beside the
            // title) are built again for the narrow one.
            QTRY_VERIFY(page.list()->rowWidget(0));
            const QPointer<QWidget> wideRow = page.list()->rowWidget(0);
            page.resize(-width, 600);
            QTRY_VERIFY(!wideRow);
        }
        const auto edges = [&page](QWidget* w) {
            const int left = w->mapTo(&page, QPoint()).x();
            return QPair<int, int>(left, page.width() - left - w->width());
        };
        QTRY_VERIFY(page.list()->rowWidget(0));
        QTRY_COMPARE(edges(page.list()->rowWidget(0)), (QPair<int, int>(margin, margin)));
        QCOMPARE(page.rulesRow()->isVisible(), !embedded);
        if (!embedded)
            QTRY_COMPARE(edges(page.rulesRow()), (QPair<int, int>(margin, margin)));
        // The bar shows as wide as it may be, centred.
        auto* controls = page.findChild<ElegantListControls*>();
        QVERIFY(controls);
        QWidget* shown
            = controls->hasFrame() ? static_cast<QWidget*>(controls->findChild<ElegantCard*>()) : controls;
        QVERIFY(shown);
        // Once its row is laid out for the new width (on a busy machine the
        // bar may have its width before its place).
        QTRY_COMPARE(shown->width(), qMin(640, page.width() - 2 * barMargin));
        QTRY_VERIFY(qAbs(edges(shown).first - edges(shown).second) <= 1);
    }

    // A zoom change alone moves the window to another width class: the
    // bar takes the narrow margins at the new zoom without a resize.
    void sideMarginsFollowAZoomChange()
    {
        const Json rule = Json::array({ Json { { "id", "d1" }, { "summary", "Flag refunds" } } });
        f.host.onJson("GET", QStringLiteral("/bios/input-streams"), 200,
            listOf({ stream("1", "news", "ACTIVE", "POLL", rule, true) }));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* scope = new ZoomScope;
        auto* inner = new QVBoxLayout(scope);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* page = new SourcesPage(QStringLiteral("news"), std::nullopt, false, f.services());
        inner->addWidget(page);
        column->addWidget(scope);
        window.resize(1100, 600);
        window.show();
        QTRY_COMPARE(page->body()->currentFace(), static_cast<QWidget*>(page->list()));
        const auto edges = [page](QWidget* w) {
            const int left = w->mapTo(page, QPoint()).x();
            return QPair<int, int>(left, page->width() - left - w->width());
        };
        QTRY_VERIFY(page->rulesRow()->isVisible());
        QTRY_COMPARE(edges(page->rulesRow()), (QPair<int, int>(96, 96)));
        scope->setFactor(1.5); // 733 logical pixels: below the expanded class
        QTRY_COMPARE(edges(page->rulesRow()), (QPair<int, int>(24, 24)));
    }

private:
    RulesFixture f;
};

VESK_TEST_MAIN(TstSourcesViewModel)
#include "tst_sources_view_model.moc"
