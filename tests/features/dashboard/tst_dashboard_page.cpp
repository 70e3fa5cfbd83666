#include "account_state/scope_context_view_model.h"
#include "account_state/service_locator.h"
#include "config/env_config.h"
#include "contrast_ratio.h"
#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_fixture.h"
#include "data/dashboard/dashboard_service.h"
#include "data/dashboard/meta_widget_provider.h"
#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/dashboard_briefing_view.h"
#include "features/dashboard/dashboard_page.h"
#include "features/dashboard/dashboard_tile_grid.h"
#include "features/dashboard/dashboard_view_model.h"
#include "features/dashboard/layout_tile_view.h"
#include "platform/audio/fake_audio_stream_player.h"
#include "platform/memory_preferences_store.h"
#include "reports/diagnostics_reporter.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/dialog_entry.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/app_theme.h"
#include "ui/style/bundled_fonts.h"
#include "ui/style/zoom_scope.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The texts of the labels of `root` that are shown now.
QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts << label->text();
    for (KitLabel* label : root->findChildren<KitLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// The anchored menu open over `page`, if any.
ElegantPopupMenu* openMenu(QWidget* page)
{
    auto* entry = qobject_cast<PopupEntry*>(OverlayHost::of(page)->topEntry());
    return entry ? qobject_cast<ElegantPopupMenu*>(entry->card()) : nullptr;
}

QStringList menuLabels(ElegantPopupMenu* menu)
{
    QStringList labels;
    for (PopupMenuRow* row : menu->rows())
        labels << row->data().label;
    return labels;
}

Json rowsMeta(const char* shape, const char* area)
{
    Json meta { { "shapeId", shape },
        { "previewItems", Json::array({ { { "id", "r" }, { "title", "Row" } } }) } };
    if (area)
        meta["areaKey"] = area;
    return Json { { "meta", meta } };
}

} // namespace

class TstDashboardPage : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<WidgetOrchestrator> _o;
    std::unique_ptr<DashboardConfigViewModel> _config;
    std::unique_ptr<ActionQueueDecisions> _decisions;
    std::unique_ptr<DashboardService> _dashboardCalls;
    QStringList _opened;
    QStringList _reports;
    ReportOutcome _reportOutcome = ReportOutcome::delivered;
    std::optional<ReportOutcome> _lastOutcome;

    DashboardServices services()
    {
        DashboardServices s;
        WidgetOrchestrator* o = _o.get();
        s.orchestrator = [o]() -> QCoro::Task<WidgetOrchestrator*> { co_return o; };
        s.config = _config.get();
        s.decisions = _decisions.get();
        s.dashboardCalls = _dashboardCalls.get();
        s.audioPlayer = [] { return new FakeAudioStreamPlayer; };
        s.reportFailure = [this](QString error) -> QCoro::Task<ReportOutcome> {
            _reports << error;
            co_return _reportOutcome;
        };
        s.lastReportOutcome
            = [this]() -> QCoro::Task<std::optional<ReportOutcome>> { co_return _lastOutcome; };
        s.openLink = [this](const QString& text) {
            _opened << text;
            return true;
        };
        s.routeMatcher = [](const QString& location) -> std::optional<QString> {
            if (location.startsWith(u"/insight/"))
                return QStringLiteral("/insight/:layoutId");
            return std::nullopt;
        };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        _o = _f->orchestrator();
        _o->registerProvider(std::make_unique<MetaWidgetProvider>(QStringLiteral("tasks")));
        _o->registerProvider(std::make_unique<MetaWidgetProvider>(QStringLiteral("calendar")));
        _o->registerProvider(std::make_unique<MetaWidgetProvider>(QStringLiteral("inbox")));
        runTask(_o->initialize());
        ServiceLocator::instance().setWidgetOrchestrator(_o.get());
        _config = std::make_unique<DashboardConfigViewModel>(_f->net.client.get());
        _decisions = std::make_unique<ActionQueueDecisions>(_f->net.client.get());
        _dashboardCalls = std::make_unique<DashboardService>(_f->net.client.get());
        _opened.clear();
        _reports.clear();
        _reportOutcome = ReportOutcome::delivered;
        _lastOutcome.reset();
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

    void streamedModulesBecomeTilesAndDrillDownEncodesTheLayout()
    {
        const Json rows
            = Json::array({ Json { { "id", "r1" }, { "title", "Call the bank" }, { "route", "/tasks/1" } } });
        _f->serveStream(
            DashboardFixture::updateEvent("tasks",
                Json { { "meta",
                    { { "previewItems", rows }, { "drillTarget", { { "layoutId", "ops/week 1" } } } } } })
            + DashboardFixture::updateEvent("calendar", Json { { "meta", Json::object() } })
            + DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor(
            [&] { return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading(); }));
        // The calendar tile has nothing to report and is not pinned: not shown.
        QCOMPARE(page.grid()->tileAt(0).widget.id, QStringLiteral("tasks"));
        QVERIFY(page.grid()->tileLayout(0).body().rich);
        QVERIFY(page.viewModel()->openTile(QStringLiteral("tasks")));
        QCOMPARE(_opened.last(), QStringLiteral("/insight/ops%2Fweek%201?title=Title+tasks"));
        QVERIFY(page.viewModel()->openRow(QStringLiteral("tasks"), 0));
        QCOMPARE(_opened.last(), QStringLiteral("/tasks/1"));
        QVERIFY(!page.viewModel()->openRow(QStringLiteral("tasks"), 5));
        // The footer opens what the tile opens, a suggestion what its route
        // resolves to: a tile leading nowhere offers no footer, and a route
        // the route table does not have is no suggestion.
        const WidgetTileInputs drilled = page.grid()->tileAt(0);
        QVERIFY(drilled.has(TileFlag::footerOpens));
        QVERIFY(drilled.followsLink && drilled.followsLink(QStringLiteral("/insight/area.money")));
        QVERIFY(!drilled.followsLink(QStringLiteral("/no-such-page")));
        HomeWidget bare = drilled.widget;
        bare.metadata = Json { { "previewItems", rows }, { "previewRemainder", 4 } };
        QVERIFY(!page.viewModel()->tileInputs(bare).has(TileFlag::footerOpens));
        std::unique_ptr<QMenu> menu(page.buildTileMenu(0));
        QVERIFY(menu);
        QStringList labels;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                labels << action->text();
        QVERIFY(labels.contains(QStringLiteral("Refresh widget")));
        QVERIFY(labels.contains(QStringLiteral("Remove from dashboard")));
    }

    // The chosen period chip of an expanded briefing tile reads on its pill
    // in either theme, whatever colour the tile's area carries.
    void theChosenPeriodChipReadsInEitherTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theChosenPeriodChipReadsInEitherTheme()
    {
        QFETCH(bool, dark);
        ThemeController::instance().setDark(dark, false);
        const Json rows
            = Json::array({ Json { { "id", "r1" }, { "title", "Call the bank" }, { "route", "/tasks/1" } } });
        _f->serveStream(
            DashboardFixture::updateEvent("tasks", Json { { "meta", { { "previewItems", rows } } } })
            + DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor(
            [&] { return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading(); }));
        page.briefing()->toggleRow(QStringLiteral("tasks"));
        auto* chip = page.briefing()->widget()->findChild<QWidget*>(u"window:Today"_qs);
        QVERIFY(chip && chip->isVisible());
        const QImage image = page.grab(QRect(chip->mapTo(&page, QPoint()), chip->size())).toImage();
        // The pill's ground beside the text, then the text's strongest ink on it.
        const QColor ground = image.pixelColor(chip->height() / 2, chip->height() / 2);
        qreal best = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, contrastRatio(image.pixelColor(x, y), ground));
        ThemeController::instance().setDark(false, false);
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
    }

    // The briefing's expanded tile acts as the grid's: its "…" opens the
    // tile's menu, a row opens the row, from the keyboard as by a click.
    void theBriefingsExpandedTileActsAsTheGridsTile()
    {
        const Json rows
            = Json::array({ Json { { "id", "r1" }, { "title", "Call the bank" }, { "route", "/tasks/1" } } });
        _f->serveStream(
            DashboardFixture::updateEvent("tasks", Json { { "meta", { { "previewItems", rows } } } })
            + DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(fakeWaitFor(
            [&] { return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading(); }));
        QCOMPARE(page.viewMode(), DashboardViewMode::briefing);
        page.briefing()->toggleRow(QStringLiteral("tasks"));
        auto* tile = page.briefing()->widget()->findChild<LayoutTileView*>(u"tile:tasks"_qs);
        QVERIFY(tile);
        const QList<WidgetTileFocusTarget> places = tile->places();
        const auto index = [&places](WidgetTileHit::Kind kind) {
            return int(std::find_if(places.cbegin(), places.cend(), [kind](const WidgetTileFocusTarget& p) {
                return p.hit.kind == kind;
            }) - places.cbegin());
        };
        const int more = index(WidgetTileHit::Kind::more);
        const int row = index(WidgetTileHit::Kind::row);
        QVERIFY(more < places.size() && row < places.size());
        QTest::keyClick(&page, Qt::Key_Shift); // the last input is a key
        tile->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < more; ++i)
            QTest::keyClick(tile, Qt::Key_Down);
        QTest::keyClick(tile, Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList labels;
        for (QAction* action : menu->actions())
            labels << action->text();
        QVERIFY(labels.contains(QStringLiteral("Refresh widget")));
        // Opened by a key, the menu starts on its first entry.
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction(), menu->actions().first());
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        tile = page.briefing()->widget()->findChild<LayoutTileView*>(u"tile:tasks"_qs);
        QVERIFY(tile);
        tile->setFocus(Qt::TabFocusReason);
        tile->setFocusedPlace(row);
        QTest::keyClick(tile, Qt::Key_Return);
        QTRY_COMPARE(_opened.value(0), QStringLiteral("/tasks/1"));
    }

    // The size header of a resizable tile's menu starts where the rows' own
    // texts start, in either theme, instead of at the menu's edge.
    void theTileMenusSizeHeaderLinesUpWithItsRows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theTileMenusSizeHeaderLinesUpWithItsRows()
    {
        QFETCH(bool, dark);
        ThemeController::instance().setDark(dark, false);
        _f->serveStream(DashboardFixture::updateEvent("tasks", rowsMeta("s.tasks", "ops"))
            + DashboardFixture::complete());
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json { { "seedLayoutId", "seed" }, { "customizations", Json::array() }, { "canEdit", true } });
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] {
            return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading()
                && page.grid()->tileAt(0).has(TileFlag::canResizeAndPin);
        }));
        std::unique_ptr<QMenu> menu(page.buildTileMenu(0));
        QVERIFY(menu);
        menu->popup(page.mapToGlobal(QPoint(100, 100)));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        const QImage shot = menu->grab().toImage();
        // The first column, from the left, where a band of the menu differs
        // from the menu's background beside it.
        const auto firstInk = [&](const QRect& band) {
            const QColor paper = shot.pixelColor(band.right() - 2, band.center().y());
            for (int x = band.left() + 3; x < band.right(); ++x) // past the menu's frame
                for (int y = band.top() + 3; y <= band.bottom() - 3; ++y) {
                    const QColor c = shot.pixelColor(x, y);
                    if (qAbs(c.lightness() - paper.lightness()) > 40)
                        return x;
                }
            return -1;
        };
        QAction* refresh = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Refresh widget"))
                refresh = action;
        QVERIFY(refresh);
        const QAction* header = menu->actions().constFirst();
        const int headerInk = firstInk(menu->actionGeometry(const_cast<QAction*>(header)));
        const int rowInk = firstInk(menu->actionGeometry(refresh));
        ThemeController::instance().setDark(false, false);
        QVERIFY(headerInk >= 0 && rowInk >= 0);
        QVERIFY2(qAbs(headerInk - rowInk) <= 2,
            qPrintable(QStringLiteral("header at %1, rows at %2").arg(headerInk).arg(rowInk)));
    }

    // Opened by a key, a tile's menu starts on its first row, past the size
    // header that a tile the user may resize carries on top.
    void aKeyOpenedTileMenuStartsOnItsFirstRow_data()
    {
        QTest::addColumn<bool>("resizable");
        QTest::newRow("no size header") << false;
        QTest::newRow("size header") << true;
    }
    void aKeyOpenedTileMenuStartsOnItsFirstRow()
    {
        QFETCH(bool, resizable);
        _f->serveStream(DashboardFixture::updateEvent("tasks", rowsMeta("s.tasks", "ops"))
            + DashboardFixture::complete());
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json {
                { "seedLayoutId", "seed" }, { "customizations", Json::array() }, { "canEdit", resizable } });
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.setViewMode(DashboardViewMode::grid);
        QVERIFY(fakeWaitFor([&] {
            return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading()
                && page.grid()->tileAt(0).has(TileFlag::canResizeAndPin) == resizable;
        }));
        QTest::keyClick(&page, Qt::Key_Shift); // the last input is a key
        Q_EMIT page.grid()->menuRequested(0, page.mapToGlobal(QPoint(100, 100)));
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu->findChild<ElegantSegmentedControl*>(QStringLiteral("tileSizeControl")) != nullptr,
            resizable);
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("Refresh widget"));
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void theViewModeCyclesAndIsRemembered_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("nothing stored") << QString() << int(DashboardViewMode::briefing);
        QTest::newRow("grid") << "grid" << int(DashboardViewMode::grid);
        QTest::newRow("list") << "list" << int(DashboardViewMode::list);
        QTest::newRow("unknown") << "mosaic" << int(DashboardViewMode::briefing);
    }
    void theViewModeCyclesAndIsRemembered()
    {
        QFETCH(QString, stored);
        QFETCH(int, mode);
        auto store = std::make_shared<MemoryPreferencesStore>();
        if (!stored.isEmpty())
            store->setString(QStringLiteral("dashboard.view_mode"), stored);
        PreferencesStore::setInstance(store);
        _f->serveStream(
            DashboardFixture::updateEvent("tasks",
                Json { { "meta",
                    { { "previewItems", Json::array({ Json { { "id", "r" }, { "title", "Row" } } }) } } } })
            + DashboardFixture::complete());
        DashboardPage page(services());
        QCOMPARE(int(page.viewMode()), mode);
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 1; }));
        // Briefing → grid → list → briefing, each choice stored by name.
        const QStringList names = { "briefing", "grid", "list" };
        for (int step = 1; step <= 3; ++step) {
            Q_EMIT page.viewModeButton()->activated();
            const int now = (mode + step) % 3;
            QCOMPARE(int(page.viewMode()), now);
            QCOMPARE(store->getString(QStringLiteral("dashboard.view_mode")),
                std::optional<QString>(names.at(now)));
            QCOMPARE(page.grid()->isListMode(), now == int(DashboardViewMode::list));
        }
        QCOMPARE(page.briefing()->tiles().size(), 1);
    }

    void aNarrowPageShowsItsHeaderButtonsAsIcons()
    {
        _f->serveStream(DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1000, 700);
        page.show();
        QCOMPARE(page.editButton()->text(), QStringLiteral("Edit widgets"));
        page.resize(460, 700);
        QVERIFY(fakeWaitFor([&] { return page.editButton()->text().isEmpty(); }));
        QCOMPARE(page.editButton()->toolTip(), QStringLiteral("Edit widgets"));
        page.resize(1000, 700);
        QVERIFY(fakeWaitFor([&] { return page.editButton()->text() == QStringLiteral("Edit widgets"); }));
    }

    // Under a zoom the labels need more room: the header drops them before
    // any of them would be cut short, and brings them back when they fit.
    void theHeaderLabelsAreNeverCutUnderAZoom_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("labelled");
        QTest::newRow("1.0 wide") << 1.0 << 1000 << true;
        QTest::newRow("2.0 same width") << 2.0 << 1000 << false;
        QTest::newRow("2.0 twice as wide") << 2.0 << 2000 << true;
        // The page beside the rail of a 1280-pixel window: wider than the
        // old fixed threshold, still too narrow for the labels at 2.0.
        QTest::newRow("2.0 beside the rail") << 2.0 << 1280 - 72 << false;
        QTest::newRow("0.6 narrow") << 0.6 << 460 << true;
    }

    void theHeaderLabelsAreNeverCutUnderAZoom()
    {
        QFETCH(qreal, zoom);
        QFETCH(int, width);
        QFETCH(bool, labelled);
        // The faces the client draws with: the fallback font is narrower.
        QVERIFY(AppTheme::loadInterfaceFonts());
        _f->serveStream(DashboardFixture::complete());
        // An editor's header: "Edit widgets" shows beside "Refresh".
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json { { "seedLayoutId", "seed" }, { "customizations", Json::array() }, { "canEdit", true } });
        ZoomScope scope;
        auto* layout = new QVBoxLayout(&scope);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new DashboardPage(services(), &scope);
        layout->addWidget(page);
        // As the client's window, it keeps the size it is given whatever
        // its content would ask for.
        scope.setMinimumSize(1, 1);
        scope.resize(width, 700);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QVERIFY(fakeWaitFor([&] { return page->editButton()->isVisibleTo(page); }));
        // The zoom changes while the window keeps its size.
        scope.setFactor(zoom);
        QVERIFY(fakeSettle());
        QTRY_COMPARE(page->editButton()->text().isEmpty(), !labelled);
        QCOMPARE(page->width(), width);
        QCOMPARE(page->editButton()->accessibleName(), QStringLiteral("Edit widgets"));
        for (const QWidget* button : { page->refreshButton(), page->editButton(), page->viewModeButton() })
            QVERIFY2(button->width() >= button->sizeHint().width(),
                qPrintable(
                    QStringLiteral("%1 px for %2").arg(button->width()).arg(button->sizeHint().width())));
    }

    void aMissingEngineShowsItsTextAndRefreshRetries()
    {
        DashboardServices s = services();
        int calls = 0;
        s.orchestrator = [&calls]() -> QCoro::Task<WidgetOrchestrator*> {
            ++calls;
            throw WidgetOrchestratorUnavailable(QStringLiteral("timed out"));
            co_return nullptr;
        };
        DashboardPage page(std::move(s));
        QVERIFY(fakeWaitFor([&] { return page.viewModel()->state().loaded; }));
        QCOMPARE(page.viewModel()->state().error(), DashboardViewModel::unavailableText());
        QCOMPARE(page.statusLabel()->text(), DashboardViewModel::unavailableText());
        page.viewModel()->refresh();
        QVERIFY(fakeWaitFor([&] { return calls == 2 && !page.viewModel()->state().loading(); }));
        QCOMPARE(page.viewModel()->state().error(), DashboardViewModel::unavailableText());
    }

    void aFailureOfAnOvertakenLoadDoesNotLand()
    {
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", Json::object() } })
            + DashboardFixture::complete());
        DashboardServices s = services();
        WidgetOrchestrator* o = _o.get();
        // The first load finds no engine only after the refresh found one.
        int calls = 0;
        bool release = false;
        s.orchestrator = [&calls, &release, o]() -> QCoro::Task<WidgetOrchestrator*> {
            if (++calls > 1)
                co_return o;
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            throw WidgetOrchestratorUnavailable(QStringLiteral("timed out"));
        };
        DashboardPage page(std::move(s));
        page.viewModel()->refresh();
        QVERIFY(fakeWaitFor(
            [&] { return page.viewModel()->state().loaded && !page.viewModel()->state().loading(); }));
        QVERIFY(!page.viewModel()->state().error());
        release = true;
        QTest::qWait(50);
        QVERIFY(fakeSettle());
        QCOMPARE(page.viewModel()->state().error(), std::nullopt);
        QVERIFY(!page.viewModel()->state().loading());
    }

    void decisionsEncodeIdsAndBulkAnswersWithoutTheirListAreUnknown()
    {
        const ActionQueueDecisions decisions(_f->net.client.get());
        QCOMPARE(ActionQueueDecisions::decisionPath(QStringLiteral("a/b c?x"), QStringLiteral("approve")),
            QStringLiteral("/pending-actions/a%2Fb%20c%3Fx/approve"));
        _f->net.api.onReply("POST", "/pending-actions/bulk-approve",
            FakeReply::json(200, Json { { "data", Json { { "approvedActionIds", { "p1", "p3" } } } } }));
        BulkApproveOutcome partial = runTask(decisions.bulkApprove({ "p1", "p2", "p3", "" }));
        QCOMPARE(partial.approved, QStringList({ "p1", "p3" }));
        QCOMPARE(partial.failed, QStringList({ "p2" }));
        QCOMPARE(partial.toastTitle(), QStringLiteral("2 replies sent, 1 could not be sent"));
        // A 2xx answer that does not list what it approved is not a failure to resend.
        for (const Json& body :
            { Json { { "ok", true } }, Json { { "data", Json { { "approvedActionIds", "p1" } } } } }) {
            _f->net.api.onReply("POST", "/pending-actions/bulk-approve", FakeReply::json(200, body));
            const BulkApproveOutcome unknown = runTask(decisions.bulkApprove({ "p1", "p2" }));
            QVERIFY(unknown.failed.isEmpty() && unknown.approved.isEmpty());
            QCOMPARE(unknown.unknown, QStringList({ "p1", "p2" }));
            QCOMPARE(unknown.toastTitle(), QStringLiteral("2 unknown, check before retrying"));
        }
        QCOMPARE(action_queue_bulk::confirmText(1), QStringLiteral("1 draft ready to send."));
    }

    void bulkPicksFollowTheOperatorScope()
    {
        const auto item
            = [](const char* id, ActionItemContextStatus status, const char* mode, bool eligible) {
                  ActionItem a;
                  a.id = QString::fromLatin1(id);
                  a.contextStatus = status;
                  a.primaryAction.bulkEligible = eligible;
                  if (mode)
                      a.payload = Json { { "messageMode", mode } };
                  return a;
              };
        const QList<ActionItem> visible { item("ok", ActionItemContextStatus::sufficient, nullptr, true),
            item("cold", ActionItemContextStatus::coldStart, nullptr, true),
            item("tmpl", ActionItemContextStatus::sufficient, "template-required", true),
            item("solo", ActionItemContextStatus::sufficient, "freeform", false),
            item("phased", ActionItemContextStatus::sufficient, nullptr, true) };
        const QHash<QString, QString> phases { { QStringLiteral("phased"), QStringLiteral("sending") } };
        BulkOperator op;
        const auto ids = [&](const BulkOperator& o) {
            QStringList out;
            for (const ActionItem& a : action_queue_bulk::pickForOperator(o, visible, phases))
                out << a.id;
            return out;
        };
        QCOMPARE(ids(op), QStringList({ "ok" }));
        op.appliesTo = BulkOperatorScope::all;
        QCOMPARE(ids(op), QStringList({ "ok", "cold", "tmpl" }));
    }

    void queueControlsNeedTheMembersRights()
    {
        const Json queue {
            { "items", Json::array({ Json { { "id", "pa 1" }, { "context", "Reply to Dana" } } }) },
            { "bulkOperators",
                Json::array({ Json { { "id", "all" }, { "label", "Send all" }, { "appliesTo", "all" } } }) }
        };
        _f->serveStream(
            DashboardFixture::updateEvent("inbox", Json { { "meta", { { "actionQueue", queue } } } })
            + DashboardFixture::updateEvent("tasks",
                Json { { "meta",
                    { { "previewItems", Json::array({ Json { { "id", "t" }, { "title", "T" } } }) } } } })
            + DashboardFixture::complete());
        QSet<QString> granted;
        DashboardServices s = services();
        s.hasPermission = [&granted](const QString& key) { return granted.contains(key); };
        DashboardPage page(std::move(s));
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 1; }));
        DashboardViewModel* vm = page.viewModel();
        // No right: the tasks tile is not shown, no buttons, and the actions refuse.
        QCOMPARE(page.grid()->tileAt(0).widget.id, QStringLiteral("inbox"));
        QVERIFY(!page.grid()->tileAt(0).has(TileFlag::canDecideActions));
        QVERIFY(!vm->decideAction(QStringLiteral("inbox"), QStringLiteral("pa 1"), true));
        QVERIFY(vm->bulkPick(QStringLiteral("inbox"), 0).isEmpty());
        // Approval alone: "Not now" but no send.
        granted = { QStringLiteral("content_approval") };
        vm->refresh();
        QVERIFY(fakeWaitFor([&] {
            return page.grid()->tileCount() == 1 && page.grid()->tileAt(0).has(TileFlag::canDecideActions);
        }));
        QVERIFY(!page.grid()->tileAt(0).has(TileFlag::canSendActions));
        QVERIFY(!vm->decideAction(QStringLiteral("inbox"), QStringLiteral("pa 1"), true));
        granted << QStringLiteral("messaging_management");
        vm->refresh();
        QVERIFY(fakeWaitFor([&] {
            return page.grid()->tileCount() == 1 && page.grid()->tileAt(0).has(TileFlag::canSendActions);
        }));
        QCOMPARE(vm->bulkPick(QStringLiteral("inbox"), 0), QStringList({ "pa 1" }));
        _f->net.api.onReply("POST", "/pending-actions/:id/approve", FakeReply::json(200, Json::object()));
        QVERIFY(vm->decideAction(QStringLiteral("inbox"), QStringLiteral("pa 1"), true));
        QVERIFY(vm->state().decidedActions.contains(QStringLiteral("pa 1")));
        QVERIFY(page.grid()->tileLayout(0).queueItems().isEmpty());
        QVERIFY(fakeWaitFor([&] { return _f->net.api.count("POST", "/pending-actions/:id/approve") == 1; }));
        const FakeRequest sent = _f->net.api.lastRequest("POST", "/pending-actions/:id/approve");
        QCOMPARE(sent.rawPath, QStringLiteral("/pending-actions/pa%201/approve"));
    }

    void aPassedOnActionIsBroughtBackOnceAndFailuresShowTheServersWord()
    {
        const Json queue { { "items", Json::array() },
            { "suppressed",
                { { "pendingActionId", "pa/9" }, { "message", "You passed on the reply to Dana." } } } };
        const Json rows = Json::array({ Json { { "id", "r" }, { "title", "Dana wrote back" } } });
        _f->serveStream(DashboardFixture::updateEvent("inbox",
                            Json { { "meta", { { "actionQueue", queue }, { "previewItems", rows } } } })
            + DashboardFixture::complete());
        QSet<QString> granted;
        DashboardServices s = services();
        s.hasPermission = [&granted](const QString& key) { return granted.contains(key); };
        DashboardPage page(std::move(s));
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 1; }));
        DashboardViewModel* vm = page.viewModel();
        QVERIFY(!vm->bringBack(QStringLiteral("inbox"))); // without the right
        granted = { QStringLiteral("content_approval") };
        vm->refresh();
        QVERIFY(fakeWaitFor([&] {
            return page.grid()->tileCount() == 1 && page.grid()->tileAt(0).has(TileFlag::canDecideActions);
        }));
        _f->net.api.onReply("POST", "/pending-actions/:id/reopen",
            FakeReply::json(409, Json { { "message", "That reply was already sent." } }).after(50));
        QVERIFY(vm->bringBack(QStringLiteral("inbox")));
        QVERIFY(page.grid()->tileAt(0).has(TileFlag::reopeningSuppressed));
        QVERIFY(!vm->bringBack(QStringLiteral("inbox"))); // one at a time
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileAt(0).reopenError.has_value(); }));
        QCOMPARE(*page.grid()->tileAt(0).reopenError, QStringLiteral("That reply was already sent."));
        QCOMPARE(_f->net.api.lastRequest("POST", "/pending-actions/:id/reopen").rawPath,
            QStringLiteral("/pending-actions/pa%2F9/reopen"));
        // A new tap tries again; after a success taps do nothing.
        _f->net.api.onReply("POST", "/pending-actions/:id/reopen", FakeReply::json(200, Json::object()));
        QVERIFY(vm->bringBack(QStringLiteral("inbox")));
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileAt(0).has(TileFlag::reopenedSuppressed); }));
        QVERIFY(!page.grid()->tileAt(0).reopenError);
        QVERIFY(!vm->bringBack(QStringLiteral("inbox")));
        QCOMPARE(_f->net.api.count("POST", "/pending-actions/:id/reopen"), 2);
    }

    void anAnsweredTrackerLeavesItsTileForGoodAndTheTileIsRefreshed()
    {
        const Json trackers = Json::array({ Json { { "id", "t1" }, { "title", "Google reviews" } },
            Json { { "id", "t2" }, { "title", "Mentions" } } });
        const Json rows = Json::array({ Json { { "id", "r" }, { "title", "Dana wrote back" } } });
        _f->serveStream(DashboardFixture::updateEvent("tasks",
                            Json { { "meta", { { "previewItems", rows }, { "trackingHealth", trackers } } } })
            + DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor(
            [&] { return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading(); }));
        QCOMPARE(page.grid()->tileLayout(0).trackers().size(), 2);
        // The dashboard body is the one place tiles get the digest audio state.
        QVERIFY(page.grid()->tileAt(0).audio.has_value());
        page.viewModel()->trackerAnswered(QStringLiteral("tasks"), QStringLiteral("t1"));
        QCOMPARE(page.grid()->tileLayout(0).trackers().size(), 1);
        QCOMPARE(page.grid()->tileLayout(0).trackers().first().id, QStringLiteral("t2"));
        QVERIFY(page.viewModel()->state().refreshing.contains(QStringLiteral("tasks")));
        // The refreshed data still lists it: it stays hidden.
        QVERIFY(fakeWaitFor([&] { return page.viewModel()->state().refreshing.isEmpty(); }));
        QCOMPARE(page.grid()->tileLayout(0).trackers().size(), 1);
    }

    // A tile's own refresh first asks the server to recompute the tile, then
    // fetches its module again; a failed recomputation is only logged.
    void aTileRefreshAsksTheServerToRecomputeFirst_data()
    {
        QTest::addColumn<QString>("shapeId"); // empty: the tile has none
        QTest::addColumn<int>("resyncStatus");
        QTest::newRow("with a shape id") << "s/tasks 1" << 200;
        QTest::newRow("recomputation refused") << "s.tasks" << 500;
        QTest::newRow("without a shape id") << "" << 200;
    }
    void aTileRefreshAsksTheServerToRecomputeFirst()
    {
        QFETCH(QString, shapeId);
        QFETCH(int, resyncStatus);
        Json meta { { "previewItems", Json::array({ { { "id", "r" }, { "title", "Row" } } }) } };
        if (!shapeId.isEmpty())
            meta["shapeId"] = json::toStd(shapeId);
        _f->serveStream(
            DashboardFixture::updateEvent("tasks", Json { { "meta", meta } }) + DashboardFixture::complete());
        _f->net.api.onJson("POST", "/dashboard/widgets/:id/resync", resyncStatus, Json::object());
        _f->net.api.onReply("GET", "/dashboard/refresh/:module",
            FakeReply::stream(200,
                { { DashboardFixture::updateEvent("tasks", Json { { "meta", meta } }, "h2")
                        + DashboardFixture::complete(),
                    0 } }));
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor(
            [&] { return page.grid()->tileCount() == 1 && !page.viewModel()->state().loading(); }));
        _f->net.api.clearRecord();
        page.viewModel()->refreshTile(QStringLiteral("tasks"));
        QVERIFY(page.viewModel()->state().refreshing.contains(QStringLiteral("tasks")));
        QVERIFY(fakeWaitFor([&] { return page.viewModel()->state().refreshing.isEmpty(); }));

        QStringList seen; // the tile's own calls, in the order they arrived
        for (const FakeRequest& r : _f->net.api.requests()) {
            if (r.rawPath.startsWith(u"/dashboard/widgets/") || r.rawPath.startsWith(u"/dashboard/refresh/"))
                seen << QString::fromLatin1(r.method) + u' ' + r.rawPath;
        }
        QStringList expected;
        if (!shapeId.isEmpty())
            expected << QStringLiteral("POST ") + DashboardService::resyncPath(shapeId);
        expected << QStringLiteral("GET /dashboard/refresh/tasks");
        QCOMPARE(seen, expected);
        if (!shapeId.isEmpty()) {
            QCOMPARE(_f->net.api.lastRequest("POST", "/dashboard/widgets/:id/resync").rawPath,
                QStringLiteral("/dashboard/widgets/") + QUrl::toPercentEncoding(shapeId)
                    + QStringLiteral("/resync"));
            QVERIFY(_f->net.api.lastRequest("POST", "/dashboard/widgets/:id/resync").body.isEmpty());
        }
        const bool failureLogged = !_f->net.debugLines
                                        .filter(QStringLiteral("[V2Dashboard] widget resync failed shapeId=")
                                            + shapeId + QStringLiteral(": "))
                                        .isEmpty();
        QCOMPARE(failureLogged, resyncStatus != 200);
        QCOMPARE(_f->net.ui->count(QStringLiteral("toast:")), 0);
    }

    void aMovedTileIsShownAtOnceSavedAndPutBackWhenRefused()
    {
        const auto tileMeta = [](const char* shape) {
            return Json { { "meta",
                { { "shapeId", shape },
                    { "previewItems", Json::array({ { { "id", "r" }, { "title", "Row" } } }) } } } };
        };
        _f->serveStream(DashboardFixture::updateEvent("tasks", tileMeta("s.tasks"))
            + DashboardFixture::updateEvent("calendar", tileMeta("s.calendar"))
            + DashboardFixture::updateEvent("inbox", tileMeta("s.inbox")) + DashboardFixture::complete());
        const Json customizations = Json::array({ { { "shapeId", "s.tasks" }, { "order", 0 } },
            { { "shapeId", "s.calendar" }, { "order", 1 } }, { { "shapeId", "s.inbox" }, { "order", 2 } } });
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json { { "seedLayoutId", "seed" }, { "customizations", customizations }, { "canEdit", true } });
        _f->net.api.onJson("PATCH", "/dashboard/config", 403, Json { { "message", "Read only for now" } });
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        page.setViewMode(DashboardViewMode::grid);
        DashboardViewModel* vm = page.viewModel();
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 3 && _config->canEdit(); }));
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileAt(0).has(TileFlag::hasDragHandle); }));
        QStringList messages;
        connect(
            vm, &DashboardViewModel::message, this, [&messages](const QString& text) { messages << text; });
        const auto order = [&] {
            QStringList ids;
            for (const HomeWidget& widget : vm->state().widgets)
                ids << widget.id;
            return ids;
        };
        const QStringList before = order();
        // The first onto the third: it lands just before it.
        Q_EMIT page.grid()->tileMoved(0, 2);
        QCOMPARE(order(), (QStringList { before.at(1), before.at(0), before.at(2) }));
        QVERIFY(fakeWaitFor([&] { return !messages.isEmpty(); }));
        QCOMPARE(messages.first(), QStringLiteral("Read only for now"));
        QVERIFY(fakeWaitFor([&] { return order() == before; }));

        // A poster's embed link opens only as an https address outside.
        _opened.clear();
        QVERIFY(vm->openWebLink(QStringLiteral("https://video.example.com/embed/7")));
        QVERIFY(!vm->openWebLink(QStringLiteral("/tasks")));
        QVERIFY(!vm->openWebLink(QStringLiteral("javascript:alert(1)")));
        QCOMPARE(_opened, QStringList { QStringLiteral("https://video.example.com/embed/7") });

        // The size header is one segmented control on the tile's size.
        std::unique_ptr<QMenu> menu(page.buildTileMenu(0));
        auto* sizes = menu->findChild<ElegantSegmentedControl*>(QStringLiteral("tileSizeControl"));
        QVERIFY(sizes);
        QCOMPARE(sizes->selectedValue().toInt(), int(page.grid()->tileAt(0).size));
    }

    void tilesReorderOnlyWithinTheirArea()
    {
        _f->serveStream(DashboardFixture::updateEvent("tasks", rowsMeta("s.tasks", "ops"))
            + DashboardFixture::updateEvent("calendar", rowsMeta("s.calendar", "ops"))
            + DashboardFixture::updateEvent("inbox", rowsMeta("s.inbox", "messaging"))
            + DashboardFixture::complete());
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json { { "seedLayoutId", "seed" }, { "customizations", Json::array() }, { "canEdit", true } });
        _f->net.api.onJson("PATCH", "/dashboard/config", 200, Json { { "customizations", Json::array() } });
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        page.setViewMode(DashboardViewMode::grid);
        DashboardViewModel* vm = page.viewModel();
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 3 && _config->canEdit(); }));
        QStringList messages;
        connect(
            vm, &DashboardViewModel::message, this, [&messages](const QString& text) { messages << text; });
        const auto order = [&] {
            QStringList ids;
            for (const HomeWidget& widget : vm->state().widgets)
                ids << widget.id;
            return ids;
        };
        const QStringList before = order();
        const auto indexOf = [&](const char* id) {
            for (int i = 0; i < page.grid()->tileCount(); ++i)
                if (page.grid()->tileAt(i).widget.id == QLatin1String(id))
                    return i;
            return -1;
        };
        // Across areas: refused with a word, nothing saved.
        Q_EMIT page.grid()->tileMoved(indexOf("inbox"), indexOf("tasks"));
        QCOMPARE(order(), before);
        QCOMPARE(messages, QStringList { QStringLiteral("Tiles reorder within their own section") });
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("PATCH", "/dashboard/config"), 0);
        // Within one area it moves and is saved.
        Q_EMIT page.grid()->tileMoved(indexOf("calendar"), indexOf("tasks"));
        QVERIFY(order() != before);
        QVERIFY(fakeWaitFor([&] { return _f->net.api.count("PATCH", "/dashboard/config") == 1; }));
    }

    void theGridShowsOneSectionPerAreaInTheRegistrysOrder()
    {
        // The tasks tile has no area, calendar is sales, inbox money.
        _f->serveStream(DashboardFixture::updateEvent("tasks", rowsMeta("s.tasks", nullptr))
            + DashboardFixture::updateEvent("calendar", rowsMeta("s.calendar", "sales"))
            + DashboardFixture::updateEvent("inbox", rowsMeta("s.inbox", "money"))
            + DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        page.setViewMode(DashboardViewMode::grid);
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 3; }));
        QVERIFY(fakeWaitFor([&] { return page.grid()->viewport()->width() > 1000; }));
        page.grid()->relayout();
        QRect rects[3];
        for (int i = 0; i < 3; ++i) {
            const QString id = page.grid()->tileAt(i).widget.id;
            rects[id == u"tasks" ? 0 : id == u"inbox" ? 1 : 2] = page.grid()->tileRect(i);
        }
        // Each section starts below the one before it, at the left margin:
        // the tiles without an area, then money, then sales.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rects[i].left(), TileStyle::forZoom(1.0)->gridMargin);
        QVERIFY(rects[0].bottom() < rects[1].top());
        QVERIFY(rects[1].bottom() < rects[2].top());
        // The band without an area gets 20 px above it and no header.
        QCOMPARE(rects[0].top(), 20);
        const QList<DashboardGridSection>& sections = page.grid()->sections();
        QCOMPARE(sections.size(), 3);
        QVERIFY(!sections.at(0).areaKey && sections.at(0).headerRect.isEmpty());
        QCOMPARE(sections.at(1).label, QStringLiteral("Money"));
        QCOMPARE(sections.at(2).label, QStringLiteral("Sales"));
        QVERIFY(sections.at(1).headerRect.bottom() < rects[1].top());
        QVERIFY(sections.at(2).headerRect.top() > rects[1].bottom());
        // An area no list knows is named from its key; list mode centres
        // the headers with the tiles, at most 820 px wide.
        QCOMPARE(
            tile_ordering::widgetAreaLabel(QStringLiteral("vendor_health")), QStringLiteral("Vendor Health"));
        page.setViewMode(DashboardViewMode::list);
        const QRect header = page.grid()->sections().at(1).headerRect;
        QCOMPARE(header.width(), TileStyle::forZoom(1.0)->gridListWidth);
        QCOMPARE(header.left(), page.grid()->tileRect(0).left());
    }

    void theEmptyAndCompilingViewsSayWhatIsHappening()
    {
        // An engine that does not answer yet: compiling.
        DashboardServices waiting = services();
        waiting.orchestrator = []() -> QCoro::Task<WidgetOrchestrator*> {
            co_await QCoro::sleepFor(std::chrono::seconds(30));
            co_return nullptr;
        };
        {
            DashboardPage page(std::move(waiting));
            page.resize(1280, 800);
            page.show();
            const QStringList texts = shownTexts(&page);
            QVERIFY2(texts.contains(QStringLiteral("Compiling insights")), qPrintable(texts.join(u'|')));
            QVERIFY(texts.contains(QStringLiteral("Reading your streams, drafting your day")));
        }
        // Loaded with nothing to show: quiet.
        _f->serveStream(DashboardFixture::complete());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor(
            [&] { return page.viewModel()->state().loaded && !page.viewModel()->state().loading(); }));
        const QStringList texts = shownTexts(&page);
        QVERIFY2(texts.contains(QStringLiteral("Quiet for now")), qPrintable(texts.join(u'|')));
        QVERIFY(
            texts.contains(QStringLiteral("I'll surface things here as I learn what to track. Tell me what's "
                                          "on your plate to get started.")));
        QVERIFY(!texts.contains(QStringLiteral("Compiling insights")));
    }

    void theScopeChipNamesTheFocusAndItsMenuChangesIt()
    {
        ScopeContextViewModel scope;
        DashboardServices s = services();
        s.scope = &scope;
        _f->serveStream(DashboardFixture::complete());
        DashboardPage page(std::move(s));
        page.resize(1280, 800);
        page.show();
        auto* chip = page.findChild<QWidget*>(QStringLiteral("dashboardScopeChip"));
        QVERIFY(chip);
        // No subjects: the chip takes no room.
        QVERIFY(!chip->isVisible());
        Subject b;
        b.id = QStringLiteral("s-b");
        b.name = QStringLiteral("Bakery");
        Subject a;
        a.id = QStringLiteral("s-a");
        a.name = QStringLiteral("Allotment");
        scope.setAvailableSubjects({ b, a });
        QVERIFY(fakeWaitFor([&] { return chip->isVisible(); }));
        QCOMPARE(chip->accessibleName(), QStringLiteral("Everything you run"));
        scope.setScope(QStringLiteral("s-b"));
        QVERIFY(fakeWaitFor([&] { return chip->accessibleName() == QStringLiteral("Focused on Bakery"); }));
        QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center());
        ElegantPopupMenu* menu = nullptr;
        QVERIFY(fakeWaitFor([&] { return (menu = openMenu(&page)) != nullptr; }));
        const QStringList labels = menuLabels(menu);
        QCOMPARE(labels.size(), 4);
        QCOMPARE(labels.mid(0, 3),
            (QStringList { QStringLiteral("Everything you run"), QStringLiteral("Allotment"),
                QStringLiteral("Bakery") }));
        QVERIFY(menu->rows().at(2)->isSelected());
        QVERIFY(!menu->rows().at(0)->isSelected());
        QVERIFY(menu->rows().at(3)->data().dividerBefore);
        // "Everything you run" clears the focus.
        Q_EMIT menu->rows().at(0)->activated();
        QVERIFY(fakeWaitFor([&] { return !scope.currentSubjectId(); }));
        // The add-another entry goes to the operated-subjects page, focus untouched.
        QVERIFY(fakeWaitFor([&] { return openMenu(&page) == nullptr; }));
        QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center());
        QVERIFY(fakeWaitFor([&] { return (menu = openMenu(&page)) != nullptr; }));
        Q_EMIT menu->rows().at(3)->activated();
        QVERIFY(fakeWaitFor([&] { return _opened.contains(QStringLiteral("/profile/operates-subjects")); }));
        QVERIFY(!scope.currentSubjectId());
    }

    void theOverflowMenuResetsTheLayoutOnlyWhenConfirmed()
    {
        const Json tile = Json { { "meta",
            { { "shapeId", "s.tasks" },
                { "previewItems", Json::array({ { { "id", "r" }, { "title", "Row" } } }) } } } };
        _f->serveStream(DashboardFixture::updateEvent("tasks", tile) + DashboardFixture::complete());
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json { { "seedLayoutId", "seed" }, { "customizations", Json::array() }, { "canEdit", true } });
        _f->net.api.onReply("DELETE", "/dashboard/config/customizations",
            FakeReply::json(403, Json { { "message", "Only the owner resets the layout." } }));
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 1 && _config->loaded(); }));
        QStringList messages;
        connect(page.viewModel(), &DashboardViewModel::message, this,
            [&messages](const QString& text) { messages << text; });
        auto* more = page.findChild<CleanButton*>(QStringLiteral("dashboardOverflow"));
        QVERIFY(more);
        QCOMPARE(more->toolTip(), QStringLiteral("More dashboard options"));
        // Opens the menu, checks it, picks the reset and answers the dialog.
        const auto chooseReset = [&](const char* answer) -> QString {
            Q_EMIT more->activated();
            ElegantPopupMenu* menu = nullptr;
            if (!fakeWaitFor([&] { return (menu = openMenu(&page)) != nullptr; }))
                return QStringLiteral("no menu");
            QStringList expected { QStringLiteral("Reset to default") };
            if (!EnvConfig::isProduction())
                expected << QStringLiteral("See how setup works");
            if (menuLabels(menu) != expected)
                return menuLabels(menu).join(u'|');
            Q_EMIT menu->rows().at(0)->activated();
            DialogEntry* dialog = nullptr;
            if (!fakeWaitFor([&] {
                    return (dialog = qobject_cast<DialogEntry*>(OverlayHost::of(&page)->topEntry()))
                        != nullptr;
                }))
                return QStringLiteral("no dialog");
            const QStringList texts = shownTexts(dialog);
            if (!texts.contains(QStringLiteral("Reset dashboard?"))
                || !texts.contains(QStringLiteral("Resets your layout to the default for this account. Your "
                                                  "customizations will be discarded.")))
                return texts.join(u'|');
            auto* button = dialog->findChild<QWidget*>(QLatin1String(answer));
            if (!button)
                return QStringLiteral("no button");
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            if (!fakeWaitFor([&] { return OverlayHost::of(&page)->topEntry() == nullptr; }))
                return QStringLiteral("still open");
            return QString();
        };
        // Cancelled: nothing is sent.
        QCOMPARE(chooseReset("cancelButton"), QString());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->net.api.count("DELETE", "/dashboard/config/customizations"), 0);
        // Refused by the server: its word is shown, the tiles stay.
        QCOMPARE(chooseReset("confirmButton"), QString());
        QVERIFY(fakeWaitFor([&] { return !messages.isEmpty(); }));
        QCOMPARE(messages.first(), QStringLiteral("Only the owner resets the layout."));
        QCOMPARE(page.grid()->tileCount(), 1);
        // Done: the configuration is read again and every module fetched anew.
        _f->net.api.onReply(
            "DELETE", "/dashboard/config/customizations", FakeReply::json(200, Json::object()));
        const int configReads = _f->net.api.count("GET", "/dashboard/config");
        const int streams = _f->net.api.count("GET", "/dashboard/stream");
        QCOMPARE(chooseReset("confirmButton"), QString());
        QVERIFY(fakeWaitFor([&] { return _f->net.api.count("GET", "/dashboard/config") > configReads; }));
        QVERIFY(fakeWaitFor([&] { return _f->net.api.count("GET", "/dashboard/stream") > streams; }));
        QVERIFY(fakeWaitFor([&] { return page.grid()->tileCount() == 1; }));
    }

    void theFreshnessWatchRunsWhileThePageIsShown()
    {
        _f->serveStream(DashboardFixture::complete());
        auto page = std::make_unique<DashboardPage>(services());
        QVERIFY(fakeWaitFor([&] { return page->viewModel()->watchedOrchestrator() != nullptr; }));
        QVERIFY(_o->isFreshnessTimerActive());
        page.reset();
        QVERIFY(!_o->isFreshnessTimerActive());
    }

    void aFailedStreamKeepsAClearError()
    {
        _f->net.api.onReply("GET", "/dashboard/stream", FakeReply::json(500, Json { { "error", "boom" } }));
        DashboardPage page(services());
        QVERIFY(fakeWaitFor(
            [&] { return page.viewModel()->state().loaded && !page.viewModel()->state().loading(); }));
        // The failed stream is told and reported to support once.
        QVERIFY(fakeWaitFor([&] { return page.viewModel()->state().failureCopy.has_value(); }));
        QVERIFY(fakeWaitFor([&] { return !page.viewModel()->state().reportingFailure; }));
        QCOMPARE(page.statusLabel()->text(), DashboardViewModel::deliveredCopy());
        QCOMPARE(_reports.size(), 1);
    }

    void aStreamRefusedByTheServerIsNoLostConnection_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << FakeReply::json(500, Json { { "error", "boom" } })
                                 << DashboardViewModel::failedText();
        QTest::newRow("unreadable answer")
            << FakeReply::html(502, "<html>Bad gateway</html>") << DashboardViewModel::failedText();
        // An event longer than any module holds: the answer is refused.
        QTest::newRow("oversized event")
            << FakeReply::stream(200, { { QByteArray("data: ") + QByteArray(17 * 1024 * 1024, 'x'), 0 } })
            << DashboardViewModel::failedText();
        QTest::newRow("connection dropped") << FakeReply::drop() << DashboardViewModel::queuedCopy();
    }
    void aStreamRefusedByTheServerIsNoLostConnection()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        // The report waits to go out: only a stream that never got an answer
        // speaks of being back online.
        _reportOutcome = ReportOutcome::queued;
        _f->net.api.onReply("GET", "/dashboard/stream", reply);
        DashboardPage page(services());
        DashboardViewModel* vm = page.viewModel();
        QVERIFY(fakeWaitFor([&] { return vm->state().failureCopy && !vm->state().reportingFailure; }));
        QCOMPARE(*vm->state().failureCopy, shown);
        QCOMPARE(page.statusLabel()->text(), shown);
        QCOMPARE(_reports.size(), 1);
    }

    void aQueuedReportTurnsDeliveredAndAWorkingStreamBringsTheTilesBack()
    {
        _reportOutcome = ReportOutcome::queued;
        _f->net.api.onReply("GET", "/dashboard/stream", FakeReply::drop());
        DashboardPage page(services());
        page.resize(1280, 800);
        page.show();
        DashboardViewModel* vm = page.viewModel();
        QVERIFY(fakeWaitFor([&] { return vm->state().failureCopy == DashboardViewModel::queuedCopy(); }));
        QVERIFY(!vm->state().reportingFailure);
        // Another failed stream while the failure is shown is not reported
        // again. (The page's loading flag follows the engine's streaming, so
        // it drops once the page has seen that fetch end.)
        const int streams = _f->net.api.count("GET", "/dashboard/stream");
        vm->refresh();
        QVERIFY(fakeWaitFor([&] {
            return _f->net.api.count("GET", "/dashboard/stream") > streams && !vm->state().loading();
        }));
        QVERIFY(fakeSettle());
        QCOMPARE(_reports.size(), 1);
        QCOMPARE(vm->state().failureCopy, DashboardViewModel::queuedCopy());
        // An update of the next fetch finds that the queued report went out
        // meanwhile. The stream is held open until then: one that ended
        // within a frame would reach the page only as a working stream.
        _lastOutcome = ReportOutcome::delivered;
        const QByteArray update = DashboardFixture::updateEvent("tasks",
            Json {
                { "meta", { { "previewItems", Json::array({ { { "id", "r" }, { "title", "Row" } } }) } } } });
        FakeResponder held;
        _f->net.api.on("GET", "/dashboard/stream", [&](const FakeRequest&, FakeResponder& r) {
            r.startStream(200,
                { { "Content-Type", "text/event-stream" },
                    { "Content-Length", QByteArray::number(update.size() + 2) } },
                FakeStreamMode::Length);
            r.write(update);
            held = r;
        });
        vm->refresh();
        QVERIFY(fakeWaitFor([&] {
            return held.isStreaming() && vm->state().failureCopy == DashboardViewModel::deliveredCopy();
        }));
        // That stream breaks: a failure already told and reported, nothing more.
        held.abort();
        QVERIFY(fakeWaitFor([&] { return !vm->state().loading(); }));
        QVERIFY(fakeSettle());
        QCOMPARE(_reports.size(), 1);
        QCOMPARE(vm->state().failureCopy, DashboardViewModel::deliveredCopy());
        // A stream that works clears the text and the tiles show.
        _f->serveStream(update + DashboardFixture::complete());
        vm->refresh();
        QVERIFY(fakeWaitFor([&] { return !vm->state().failureCopy && page.grid()->tileCount() == 1; }));
        QVERIFY(!page.statusLabel()->isVisible()); // the tiles, in the view mode chosen
    }
};

QTEST_MAIN(TstDashboardPage)
#include "tst_dashboard_page.moc"
#include "ui/style/tile_style.h"
