#include "account_state/service_locator.h"
#include "base/debug_print.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_fixture.h"
#include "data/dashboard/dashboard_service.h"
#include "data/dashboard/meta_widget_provider.h"
#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/dashboard_view_model.h"
#include "features/dashboard/mobile_widget_carousel.h"
#include "features/dashboard/narrow_dashboard_home.h"
#include "features/dashboard/tile_accordion_group.h"
#include "platform/memory_preferences_store.h"
#include "reports/diagnostics_reporter.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_metrics.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

namespace {

Json narrowRows(const char* id)
{
    return Json { { "previewItems", Json::array({ Json { { "id", id }, { "title", "Row" } } }) } };
}

} // namespace

// The narrow home over the real view model and a fake engine: the streamed
// tiles become the carousel's cards, failures take its place.
class TstNarrowDashboardHome : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<WidgetOrchestrator> _o;
    std::unique_ptr<DashboardConfigViewModel> _config;
    std::unique_ptr<ActionQueueDecisions> _decisions;
    std::unique_ptr<DashboardService> _dashboardCalls;
    QStringList _reports;

    DashboardServices services()
    {
        DashboardServices s;
        WidgetOrchestrator* o = _o.get();
        s.orchestrator = [o]() -> QCoro::Task<WidgetOrchestrator*> { co_return o; };
        s.config = _config.get();
        s.decisions = _decisions.get();
        s.dashboardCalls = _dashboardCalls.get();
        s.openLink = [](const QString&) { return true; };
        s.reportFailure = [this](QString error) -> QCoro::Task<ReportOutcome> {
            _reports << error;
            co_return ReportOutcome::queued;
        };
        s.lastReportOutcome = []() -> QCoro::Task<std::optional<ReportOutcome>> { co_return std::nullopt; };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _reports.clear();
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        _o = _f->orchestrator();
        for (const char* module : { "tasks", "calendar", "inbox" })
            _o->registerProvider(std::make_unique<MetaWidgetProvider>(QString::fromLatin1(module)));
        runTask(_o->initialize());
        ServiceLocator::instance().setWidgetOrchestrator(_o.get());
        _config = std::make_unique<DashboardConfigViewModel>(_f->net.client.get());
        _decisions = std::make_unique<ActionQueueDecisions>(_f->net.client.get());
        _dashboardCalls = std::make_unique<DashboardService>(_f->net.client.get());
    }
    void cleanup()
    {
        ServiceLocator::instance().resetForTesting();
        _config.reset();
        _decisions.reset();
        _dashboardCalls.reset();
        _o.reset();
        _f.reset();
    }

    void streamedTilesBecomeCardsAndADismissFadesThem()
    {
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", narrowRows("r1") } })
            + DashboardFixture::updateEvent("calendar", Json { { "meta", Json::object() } })
            + DashboardFixture::updateEvent("inbox", Json { { "meta", narrowRows("r2") } })
            + DashboardFixture::complete());
        NarrowDashboardHome home(services());
        home.resize(420, 800);
        home.show();
        QVERIFY(fakeWaitFor([&] {
            return home.carousel()->visibleWidgets().size() == 2 && !home.viewModel()->state().loading();
        }));
        // The calendar tile has nothing to show and is not pinned.
        QCOMPARE(home.carousel()->headerLabel(), QStringLiteral("INSIGHTS  ·  1 / 2"));
        QVERIFY(!home.statusLabel()->isVisible());
        MobileCarouselCard* first = home.carousel()->card(0);
        QVERIFY(
            first->tileInputs().has(TileFlag::canDismiss) && first->tileInputs().has(TileFlag::canRefresh));
        // Settings and digests are offered on cards too; a bulk send is
        // confirmed on the desktop dashboard only.
        QVERIFY(first->tileInputs().has(TileFlag::canOpenSettings)
            && first->tileInputs().has(TileFlag::canOpenDigest));
        QVERIFY(!first->tileInputs().has(TileFlag::offersBulk));
        home.viewModel()->dismiss(first->widget().id, false);
        // Until the engine drops it the page may keep the card; it must not
        // linger once the view model no longer lists it.
        QVERIFY(fakeWaitFor([&] { return home.carousel()->visibleWidgets().size() == 1; }));
        QCOMPARE(home.carousel()->headerLabel(), QStringLiteral("INSIGHTS  ·  1 / 1"));
    }

    void theCardsEndAboveTheFloatingComposer()
    {
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", narrowRows("r1") } })
            + DashboardFixture::complete());
        FloatingComposerMetrics::instance().setHeight(90);
        NarrowDashboardHome home(services());
        home.resize(420, 800);
        home.show();
        QVERIFY(fakeWaitFor([&] { return home.carousel()->visibleWidgets().size() == 1; }));
        QTRY_VERIFY(home.carousel()->geometry().bottom() < 800 - 90);
        // A taller composer (a second line typed) moves the foot up with it.
        FloatingComposerMetrics::instance().setHeight(140);
        QTRY_VERIFY(home.carousel()->geometry().bottom() < 800 - 140);
        FloatingComposerMetrics::instance().setHeight(0);
    }

    // Where the height is short (a small window zoomed in far) the card keeps
    // its least height, running on under the composer rather than shrinking
    // to its heading, and what the composer covers of it can be scrolled
    // past; with room to spare the card ends above the composer as before.
    void aShortHomeKeepsTheCardsLeastHeight_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("composer"); // device pixels, as the composer reports
        QTest::addColumn<bool>("underTheComposer");
        // The home's share of an 800 x 700 window: what the home bar leaves.
        QTest::newRow("800x700 at 2.0") << 2.0 << 500 << 200 << true;
        QTest::newRow("800x700 at 1.0") << 1.0 << 600 << 100 << false;
        QTest::newRow("tall at 2.0") << 2.0 << 1400 << 200 << false;
    }
    void aShortHomeKeepsTheCardsLeastHeight()
    {
        QFETCH(qreal, zoom);
        QFETCH(int, height);
        QFETCH(int, composer);
        QFETCH(bool, underTheComposer);
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", narrowRows("r1") } })
            + DashboardFixture::complete());
        FloatingComposerMetrics::instance().setHeight(composer);
        const auto resetComposer = qScopeGuard([] { FloatingComposerMetrics::instance().setHeight(0); });
        ZoomScope scope;
        scope.setFactor(zoom);
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        auto* home = new NarrowDashboardHome(services());
        column->addWidget(home);
        scope.resize(400 * zoom, height);
        scope.show();
        QVERIFY(fakeWaitFor([&] { return home->carousel()->visibleWidgets().size() == 1; }));
        MobileCarouselCard* card = home->carousel()->card(0);
        QVERIFY(card);
        // Its least height, or where even that does not fit, all the home has
        // below the card's top.
        const auto leastHeight = [&] {
            const int below = home->height() - card->mapTo(home, QPoint(0, 0)).y();
            return std::min(ZoomScope::px(home, NarrowDashboardHome::kCardMinHeight), below);
        };
        QTRY_VERIFY2(card->height() >= leastHeight(),
            qPrintable(QStringLiteral("%1 high, %2 wanted").arg(card->height()).arg(leastHeight())));
        const int foot = card->mapTo(home, QPoint(0, card->height())).y();
        const int covered = std::max(0, foot - (home->height() - composer));
        QCOMPARE(covered > 0, underTheComposer);
        QTRY_COMPARE(card->sections()->bottomInset(), covered);
    }

    void closingThePageEndsItsUpdatesAndPollingAndLogsHowItWent_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("line");
        QTest::newRow("engine registered")
            << true << QStringLiteral("[ChatHomePage] 📡 Unsubscribed from widget updates");
        QTest::newRow("registration not run")
            << false << QStringLiteral("[ChatHomePage] ⚠️ Error unsubscribing: ");
    }
    void closingThePageEndsItsUpdatesAndPollingAndLogsHowItWent()
    {
        QFETCH(bool, registered);
        QFETCH(QString, line);
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", narrowRows("r1") } })
            + DashboardFixture::complete());
        auto home = std::make_unique<NarrowDashboardHome>(services());
        QVERIFY(fakeWaitFor([&] { return home->watchedOrchestrator() != nullptr; }));
        QVERIFY(_o->isFreshnessTimerActive());
        QVERIFY(fakeWaitFor([&] { return !home->viewModel()->state().loading(); }));
        if (!registered)
            ServiceLocator::instance().resetForTesting();
        QStringList lines;
        const DebugPrintFunction previous = currentDebugPrint();
        setDebugPrint([&lines](const QString& text) { lines << text; });
        home.reset();
        setDebugPrint(previous);
        QVERIFY2(
            std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(line); }),
            qPrintable(lines.join(u'\n')));
        QVERIFY(!_o->isFreshnessTimerActive());
        // A later update of the engine reaches nothing of the closed page.
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", narrowRows("r2") } })
            + DashboardFixture::complete());
        runTask(_o->getAllWidgets(WidgetFetchFlags { .fullRefresh = true }));
    }

    void aFailedStreamShowsItsTextAndARetry_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("copy");
        // A refused stream is no lost connection.
        QTest::newRow("refused") << FakeReply::json(500, Json { { "error", "boom" } })
                                 << DashboardViewModel::failedText();
        QTest::newRow("connection dropped") << FakeReply::drop() << DashboardViewModel::queuedCopy();
    }
    void aFailedStreamShowsItsTextAndARetry()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, copy);
        _f->net.api.onReply("GET", "/dashboard/stream", reply);
        NarrowDashboardHome home(services());
        home.resize(420, 800);
        home.show();
        QVERIFY(fakeWaitFor([&] { return home.viewModel()->state().failureCopy.has_value(); }));
        QVERIFY(fakeWaitFor([&] { return home.statusLabel()->isVisible(); }));
        // The failure card: what became of the report, and how to try again.
        QVERIFY(fakeWaitFor([&] { return !home.viewModel()->state().reportingFailure; }));
        QCOMPARE(home.statusLabel()->text(), copy + QStringLiteral("\n\nPull down to try again."));
        QCOMPARE(_reports.size(), 1);
        QVERIFY(home.retryButton()->isVisible());
        QVERIFY(!home.carousel()->isVisible());
    }

    // The retry that brings tiles gives the cards back their place.
    void aRetryAfterAFailureShowsTheCards()
    {
        _f->net.api.onReply("GET", "/dashboard/stream", FakeReply::json(500, Json { { "error", "boom" } }));
        NarrowDashboardHome home(services());
        home.resize(420, 800);
        home.show();
        QVERIFY(fakeWaitFor([&] { return home.retryButton() && home.retryButton()->isVisible(); }));
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", narrowRows("r1") } })
            + DashboardFixture::complete());
        Q_EMIT home.retryButton()->activated();
        QVERIFY(fakeWaitFor([&] { return home.carousel()->visibleWidgets().size() == 1; }));
        QVERIFY(fakeWaitFor([&] { return home.carousel()->isVisible(); }));
        QVERIFY(!home.statusLabel()->isVisible());
    }
};

QTEST_MAIN(TstNarrowDashboardHome)
#include "tst_narrow_dashboard_home.moc"
