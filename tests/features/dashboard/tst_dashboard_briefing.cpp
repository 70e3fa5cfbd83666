#include "features/dashboard/briefing.h"
#include "features/dashboard/dashboard_briefing_view.h"
#include "features/dashboard/layout_tile_view.h"
#include "focus_ring_probe.h"
#include "task_runner.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString placeName(const WidgetTileHit& hit)
{
    using Kind = WidgetTileHit::Kind;
    switch (hit.kind) {
    case Kind::tile:
        return QStringLiteral("tile");
    case Kind::more:
        return QStringLiteral("more");
    case Kind::row:
        return QStringLiteral("row%1").arg(hit.index);
    case Kind::footer:
        return QStringLiteral("footer");
    default:
        return QStringLiteral("other%1").arg(int(hit.kind));
    }
}

HomeWidget tile(const char* id, const Json& metadata = Json::object(), const char* title = nullptr)
{
    HomeWidget w;
    w.id = QString::fromLatin1(id);
    w.title = QString::fromLatin1(title ? title : id);
    w.metadata = metadata;
    return w;
}

Json rows(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json { { "id", "r" + std::to_string(i) }, { "title", "Row " + std::to_string(i) } });
    return list;
}

Json withAction(const char* tone, const char* title = "Act")
{
    return Json { { "previewItems", rows(1) },
        { "suggestedActions",
            Json::array({ Json { { "title", title }, { "tone", tone }, { "route", "/tasks" } } }) } };
}

// The briefing in a window between two fields, as on the page: a hero with
// one action, three module rows (the hero's own among them) and two goals.
struct KeyboardBriefing {
    QWidget window;
    QLineEdit* before = new QLineEdit;
    DashboardBriefingView* view = nullptr;
    QLineEdit* after = new QLineEdit;
    QStringList opened;
    QList<BriefingTimeWindow> fetched;
    QStringList places; // the expanded tile's places acted on, as "kind index"

    // `tilePlaces`: the page acts on the expanded tile's places (its menu,
    // rows and footer), as the dashboard does.
    explicit KeyboardBriefing(bool tilePlaces = false)
    {
        BriefingServices services;
        if (tilePlaces) {
            services.tileInputs = [](const HomeWidget& widget) {
                WidgetTileInputs inputs;
                inputs.widget = widget;
                inputs.size = WidgetTileSize::large;
                inputs.maxItems = 1;
                inputs.set(TileFlag::canRefresh); // a menu
                inputs.set(TileFlag::footerOpens);
                return inputs;
            };
            services.activateTilePlace = [this](const HomeWidget& widget, const WidgetTileHit& hit,
                                             const QPoint&) { places << widget.id + u' ' + placeName(hit); };
        }
        services.openRoute = [this](const QString& route) { opened << route; };
        services.fetchReport
            = [this](HomeWidget, BriefingTimeWindow window) -> QCoro::Task<PeriodActivityReport> {
            fetched << window;
            co_return PeriodActivityReport::fromJson(Json { { "status", "ready" }, { "content", "x" } });
        };
        services.latestReportId
            = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        view = new DashboardBriefingView(services);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(view, 1);
        column->addWidget(after);
        window.resize(900, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        // Set while shown, as the page does when the tiles arrive.
        const Json goals
            = Json::array({ Json { { "id", "g1" }, { "title", "Grow sales" }, { "route", "/goals/g1" } },
                Json { { "id", "g2" }, { "title", "Hire" }, { "route", "/goals/g2" } } });
        view->setTiles({ tile("crit", withAction("critical")),
            tile("tasks", Json { { "previewItems", rows(2) }, { "module", "tasks" } }),
            tile("notes", Json { { "previewItems", rows(1) }, { "module", "notes" } }),
            tile("goals", Json { { "previewItems", goals } }) });
    }

    // The rows as shown, top to bottom: the modules' bands, then the goals.
    QStringList rowNames() const
    {
        QStringList names;
        for (const briefing::RailBand& band : view->bands()) {
            for (const briefing::RailEntry& row : band.rows)
                names << QStringLiteral("row:") + view->tiles().at(row.tile).id;
        }
        names << QStringLiteral("goal:0") << QStringLiteral("goal:1");
        return names;
    }
    QWidget* member(const QString& name) const { return view->widget()->findChild<QWidget*>(name); }
    // The name of the focused widget of the content shown now (not of one
    // that a rebuild is about to delete).
    QString focused() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && view->widget()->isAncestorOf(focus) ? focus->objectName() : QString();
    }
    bool ringShown() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return false;
        return drawsFocusRing(focus);
    }
    void press(int key) const { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }
};

} // namespace

class TstDashboardBriefing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theHeroIsTheTileThatMostNeedsTheLeader()
    {
        const HomeWidget empty = tile("empty",
            Json {
                { "suggestedActions", Json::array({ Json { { "title", "x" }, { "tone", "critical" } } }) } });
        const HomeWidget warning = tile("warn", withAction("warning"));
        const HomeWidget critical = tile("crit", withAction("critical"));
        const HomeWidget critical2 = tile("crit2", withAction("critical"));
        const HomeWidget analysed = tile(
            "analysed", Json { { "previewItems", rows(2) }, { "analysis", { { "headline", "Up" } } } });
        const HomeWidget queued = tile("queued",
            Json { { "actionQueue",
                { { "items", Json::array({ Json { { "id", "p1" }, { "title", "Reply" } } }) } } } });
        // A tile without content is never the hero, whatever its action says.
        QCOMPARE(briefing::pickHero({ empty, queued }), std::optional<int>(1));
        QCOMPARE(briefing::pickHero({ warning, critical, critical2 }), std::optional<int>(1));
        QCOMPARE(briefing::pickHero({ queued, analysed, warning }), std::optional<int>(2));
        QCOMPARE(briefing::pickHero({ queued, analysed }), std::optional<int>(1));
        QCOMPARE(briefing::pickHero({ empty }), std::nullopt);

        const briefing::HeroTexts neutral = briefing::heroTexts(analysed);
        QCOMPARE(neutral.tone, PreviewTone::neutral);
        QVERIFY(!neutral.doingNext);
        QVERIFY(neutral.actions.isEmpty());
        QCOMPARE(neutral.title, QStringLiteral("Row 0"));
        QCOMPARE(briefing::heroTexts(warning).title, QStringLiteral("Act"));
    }

    void modulesTakeDistinctColoursUntilThePaletteIsUsedUp()
    {
        QCOMPARE(briefing::paletteHash(QStringLiteral("ab")), qint64('a') * 31 + 'b');
        // A long text stays below 2^31.
        QVERIFY(briefing::paletteHash(QString(200, u'z')) < 2147483648LL);
        QList<HomeWidget> tiles;
        for (int i = 0; i < 13; ++i)
            tiles << tile(("module_" + std::to_string(i)).c_str());
        const QHash<QString, QColor> colours = briefing::assignModuleColors(tiles);
        QSet<QRgb> first12;
        for (int i = 0; i < 12; ++i)
            first12.insert(colours.value(QStringLiteral("module_%1").arg(i)).rgba());
        QCOMPARE(first12.size(), 12);
        // The thirteenth starts a new cycle in which only the twelfth's slot is taken.
        const QRgb twelfth = colours.value(QStringLiteral("module_11")).rgba();
        QVERIFY(colours.value(QStringLiteral("module_12")).rgba() != twelfth);
    }

    void railRowsCountLabelAndBand()
    {
        const HomeWidget tasks
            = tile("tasks", Json { { "previewItems", rows(2) }, { "previewRemainder", 3 } });
        const HomeWidget goals = tile("goals", Json { { "previewItems", rows(1) } });
        const HomeWidget quiet = tile("calm", Json { { "subtitle", "x" } }, "Calm tile");
        const QList<briefing::RailBand> bands = briefing::railBands(
            { tasks, goals, quiet }, 0, [](const HomeWidget& w) { return w.id != u"calm"; });
        QCOMPARE(bands.size(), 1);
        QCOMPARE(bands.at(0).rows.size(), 1); // goals never, the ineligible tile not
        const briefing::RailEntry row = bands.at(0).rows.at(0);
        QCOMPARE(row.count, 5);
        QCOMPARE(row.label, QStringLiteral("Overdue tasks"));
        QCOMPARE(row.headline, std::optional<QString>(QStringLiteral("Row 0")));
        QVERIFY(row.quiet); // the hero's own row is dimmed
        QCOMPARE(briefing::goalsTile({ tasks, goals }), std::optional<int>(1));
        // A sticky tile without content still gets a dimmed row, without a number.
        const auto sticky = briefing::tryBuildRow(quiet, 2, true, false);
        QVERIFY(sticky && sticky->quiet);
        QCOMPARE(sticky->count, 0);
        QCOMPARE(sticky->label, QStringLiteral("Calm tile"));
    }

    void goalHorizonsReadInWholeDays_data()
    {
        QTest::addColumn<qint64>("hoursAhead");
        QTest::addColumn<QString>("label");
        QTest::newRow("5 days") << qint64(5 * 24 + 2) << "5d to go";
        QTest::newRow("23 h ahead") << qint64(23) << "today";
        QTest::newRow("23 h behind") << qint64(-23) << "today";
        QTest::newRow("36 h ago") << qint64(-36) << "overdue 1d";
        QTest::newRow("3 days ago") << qint64(-3 * 24 - 1) << "overdue 3d";
    }
    void goalHorizonsReadInWholeDays()
    {
        QFETCH(qint64, hoursAhead);
        QFETCH(QString, label);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        const Json meta { { "horizonEnd",
            json::toStd(now.addSecs(hoursAhead * 3600).toString(Qt::ISODate)) } };
        QCOMPARE(briefing::daysToHorizonLabel(meta, now), std::optional<QString>(label));
        QVERIFY(!briefing::daysToHorizonLabel(Json { { "horizonEnd", "soon" } }, now));
        QCOMPARE(briefing::goalStatus(Json::object()).label, QStringLiteral("Active"));
        QCOMPARE(
            briefing::goalStatus(Json { { "status", "off_pace" } }).label, QStringLiteral("Behind pace"));
        QVERIFY(briefing::goalStatus(Json { { "status", "odd" } }).label.isEmpty());
    }

    void anExpandedRowLoadsEachPeriodOnce()
    {
        int requests = 0;
        bool fail = false;
        BriefingServices services;
        services.fetchReport = [&](HomeWidget, BriefingTimeWindow) -> QCoro::Task<PeriodActivityReport> {
            ++requests;
            if (fail)
                throw std::runtime_error("down");
            co_return PeriodActivityReport::fromJson(Json { { "status", "ready" }, { "content", "x" } });
        };
        DashboardBriefingView view(services);
        view.setTiles({ tile("tasks", Json { { "previewItems", rows(1) }, { "module", "tasks" } }) });
        view.toggleRow(QStringLiteral("tasks"));
        QCOMPARE(view.expandedId(), std::optional<QString>(QStringLiteral("tasks")));
        view.chooseWindow(BriefingTimeWindow::yesterday);
        QVERIFY(fakeWaitFor([&] { return view.loadFor(BriefingTimeWindow::yesterday)->isLoaded(); }));
        view.chooseWindow(BriefingTimeWindow::today);
        view.chooseWindow(BriefingTimeWindow::yesterday);
        QCOMPARE(requests, 1);
        // A failure shows the error; the retry asks again.
        fail = true;
        view.chooseWindow(BriefingTimeWindow::lastWeek);
        QVERIFY(fakeWaitFor([&] { return view.loadFor(BriefingTimeWindow::lastWeek)->hasFailed(); }));
        fail = false;
        view.retry();
        QVERIFY(fakeWaitFor([&] { return view.loadFor(BriefingTimeWindow::lastWeek)->isLoaded(); }));
        QCOMPARE(requests, 3);
        // Collapsing forgets the loads.
        view.toggleRow(QStringLiteral("tasks"));
        QVERIFY(!view.expandedId());
        QVERIFY(!view.loadFor(BriefingTimeWindow::yesterday));
    }

    void theBriefingFollowsTheZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("live");
        QTest::newRow("1.0") << 1.0 << false;
        QTest::newRow("1.5 when shown in the pane") << 1.5 << false;
        QTest::newRow("1.5 after a live change, and back") << 1.5 << true;
    }

    void theBriefingFollowsTheZoom()
    {
        // The briefing sits in the zoomed pane like the tiles: its rows, tabs,
        // faces and margins grow with the zoom as the kit's widgets do.
        QFETCH(double, zoom);
        QFETCH(bool, live);
        ZoomScope scope;
        scope.resize(1000, 1600);
        scope.setFactor(live ? 1.0 : zoom);
        // As the dashboard page is: built on its own, then put in the pane.
        auto* page = new QWidget;
        auto* view = new DashboardBriefingView(BriefingServices {}, page);
        view->resize(1000, 1600);
        view->setTiles({ tile("crit", withAction("critical")),
            tile("tasks", Json { { "previewItems", rows(2) }, { "module", "tasks" } }),
            tile("goals", Json { { "previewItems", rows(1) } }) });
        view->toggleRow(QStringLiteral("tasks"));
        page->setParent(&scope);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));

        const auto expectAt = [view](double factor) {
            // Each measure against its length at 1.0, scaled within rounding.
            const auto widget = [view](const QString& name) { return view->findChild<QWidget*>(name); };
            const auto label = [view](const QString& text) -> QLabel* {
                const auto labels = view->findChildren<QLabel*>();
                const auto it = std::find_if(
                    labels.cbegin(), labels.cend(), [&text](const QLabel* l) { return l->text() == text; });
                return it == labels.cend() ? nullptr : *it;
            };
            QWidget* row = widget(QStringLiteral("row:tasks"));
            QWidget* goal = widget(QStringLiteral("goal:0"));
            QWidget* chip = widget(QStringLiteral("window:Today"));
            QLabel* title = label(QStringLiteral("Act"));
            QLabel* caps = label(QStringLiteral("RIGHT NOW"));
            QVERIFY(row && goal && chip && title && caps);
            const struct {
                const char* what;
                int actual;
                double atOne;
            } measures[] = {
                { "row height", row->height(), 48 },
                { "row face", row->font().pixelSize(), 14 },
                { "goal row height", goal->height(), 44 },
                { "goal row face", goal->font().pixelSize(), 14 },
                { "tab height", chip->height(), 28 },
                { "tab face", chip->font().pixelSize(), 13 },
                { "hero title face", title->font().pixelSize(), 22 },
                { "heading face", caps->font().pixelSize(), 11 },
                { "page margin", view->widget()->layout()->contentsMargins().left(), 24 },
                { "page top", view->widget()->layout()->contentsMargins().top(), 20 },
            };
            for (const auto& m : measures)
                QVERIFY2(qAbs(m.actual - m.atOne * factor) <= 1,
                    qPrintable(QStringLiteral("%1: %2 at %3").arg(m.what).arg(m.actual).arg(factor)));
        };
        if (!live) {
            expectAt(zoom);
            return;
        }
        expectAt(1.0);
        QVERIFY(!QTest::currentTestFailed());
        scope.setFactor(zoom);
        // Built again at the new zoom, the expanded row still open.
        QCOMPARE(view->expandedId(), std::optional<QString>(QStringLiteral("tasks")));
        expectAt(zoom);
        QVERIFY(!QTest::currentTestFailed());
        scope.setFactor(1.0);
        expectAt(1.0);
    }

    void aGoalOpensItsSubjectsLatestReportElseItsRoute()
    {
        QStringList opened;
        std::optional<QString> latest = QStringLiteral("rep/1");
        BriefingServices services;
        services.openRoute = [&opened](const QString& route) { opened << route; };
        services.latestReportId
            = [&latest](QString) -> QCoro::Task<std::optional<QString>> { co_return latest; };
        DashboardBriefingView view(services);
        const Json items
            = Json::array({ Json { { "id", "g1" }, { "title", "Grow sales" }, { "route", "/goals/g1" },
                                { "meta", { { "anchorSubjectId", "s1" } } } },
                Json { { "id", "g2" }, { "title", "Hire" } } });
        view.setTiles({ tile("goals", Json { { "previewItems", items } }) });
        view.openGoal(0);
        QVERIFY(fakeWaitFor([&] { return opened.size() == 1; }));
        QCOMPARE(opened.last(), QStringLiteral("/reports/rep%2F1"));
        latest.reset();
        view.openGoal(0);
        QVERIFY(fakeWaitFor([&] { return opened.size() == 2; }));
        QCOMPARE(opened.last(), QStringLiteral("/goals/g1"));
        // No subject and no route: nothing happens.
        view.openGoal(1);
        QVERIFY(fakeSettle());
        QCOMPARE(opened.size(), 2);
    }

    void theKeyboardWalksTheRowsTheirWindowsAndTheGoals()
    {
        KeyboardBriefing b;
        QVERIFY(QTest::qWaitForWindowActive(&b.window));
        const QStringList rows = b.rowNames();
        QCOMPARE(rows.size(), 5);
        const QString tasks = QStringLiteral("row:tasks");
        QVERIFY(rows.indexOf(tasks) < 2);

        // Tab: the hero's action, then the rows as one stop, then on past the view.
        b.before->setFocus(Qt::OtherFocusReason);
        b.press(Qt::Key_Tab);
        QVERIFY(b.member(QStringLiteral("briefingHero"))->isAncestorOf(QApplication::focusWidget()));
        // Fresh tiles build the content again; the focus stays on the action.
        b.view->setTiles(b.view->tiles());
        QVERIFY(b.member(QStringLiteral("briefingHero"))->isAncestorOf(QApplication::focusWidget()));
        b.press(Qt::Key_Tab);
        QCOMPARE(b.focused(), rows.first());
        QVERIFY(b.ringShown());
        b.press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), b.after);
        b.press(Qt::Key_Backtab);
        QCOMPARE(b.focused(), rows.first());

        // Down goes row by row, the ring following.
        while (b.focused() != tasks) {
            const QString from = b.focused();
            b.press(Qt::Key_Down);
            QCOMPARE(b.focused(), rows.at(rows.indexOf(from) + 1));
            QVERIFY(b.ringShown());
        }
        b.view->setTiles(b.view->tiles());
        QCOMPARE(b.focused(), tasks);
        QVERIFY(b.ringShown());
        // Enter expands the row; the focus stays on the row built anew.
        b.press(Qt::Key_Return);
        QCOMPARE(b.view->expandedId(), std::optional<QString>(QStringLiteral("tasks")));
        QCOMPARE(b.focused(), tasks);
        QVERIFY(b.ringShown());

        // Tab on into its windows, Right to Yesterday, Enter chooses it.
        b.press(Qt::Key_Tab);
        QCOMPARE(b.focused(), QStringLiteral("window:Today"));
        QVERIFY(b.ringShown());
        b.press(Qt::Key_Right);
        QCOMPARE(b.focused(), QStringLiteral("window:Yesterday"));
        b.press(Qt::Key_Enter);
        QCOMPARE(b.view->activeWindow(), BriefingTimeWindow::yesterday);
        QVERIFY(fakeWaitFor([&] {
            const std::optional<ReportLoad> load = b.view->loadFor(BriefingTimeWindow::yesterday);
            return load && load->isLoaded();
        }));
        QCOMPARE(b.fetched, (QList<BriefingTimeWindow> { BriefingTimeWindow::yesterday }));
        QCOMPARE(b.focused(), QStringLiteral("window:Yesterday"));
        QVERIFY(b.ringShown());
        // The windows built anew walk on from the chosen one.
        b.press(Qt::Key_Left);
        QCOMPARE(b.focused(), QStringLiteral("window:Today"));
        b.press(Qt::Key_Right);
        QCOMPARE(b.focused(), QStringLiteral("window:Yesterday"));

        // Back to the rows: the stop is still the expanded row.
        b.press(Qt::Key_Backtab);
        QCOMPARE(b.focused(), tasks);
        // End reaches the last goal; Enter opens it.
        b.press(Qt::Key_End);
        QCOMPARE(b.focused(), QStringLiteral("goal:1"));
        QVERIFY(b.ringShown());
        b.press(Qt::Key_Up);
        QCOMPARE(b.focused(), QStringLiteral("goal:0"));
        b.press(Qt::Key_Return);
        QVERIFY(fakeWaitFor([&] { return b.opened.size() == 1; }));
        QCOMPARE(b.opened.last(), QStringLiteral("/goals/g1"));
        QCOMPARE(b.fetched.size(), 1);
    }

    void aKeyOnTheBriefingDoesWhatAClickDoes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        // "first row" stands for the first in the bands' order, "after" for the field after the view.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("expanded");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opened");
        // Each starts with the tasks row expanded at Today.
        QTest::newRow("Return on another row expands it") << "row:notes" << int(Qt::Key_Return) << "row:notes"
                                                          << "notes"
                                                          << "Today"
                                                          << "";
        QTest::newRow("Space on the expanded row collapses it")
            << "row:tasks" << int(Qt::Key_Space) << "row:tasks"
            << ""
            << "Today"
            << "";
        QTest::newRow("Space on a window chooses it")
            << "window:Last week" << int(Qt::Key_Space) << "window:Last week"
            << "tasks"
            << "Last week"
            << "";
        QTest::newRow("Enter on a goal opens it") << "goal:1" << int(Qt::Key_Enter) << "goal:1"
                                                  << "tasks"
                                                  << "Today"
                                                  << "/goals/g2";
        QTest::newRow("Down from the last goal wraps to the first row")
            << "goal:1" << int(Qt::Key_Down) << "first row"
            << "tasks"
            << "Today"
            << "";
        QTest::newRow("Up from the first row wraps to the last goal")
            << "first row" << int(Qt::Key_Up) << "goal:1"
            << "tasks"
            << "Today"
            << "";
        QTest::newRow("Home from a goal to the first row") << "goal:0" << int(Qt::Key_Home) << "first row"
                                                           << "tasks"
                                                           << "Today"
                                                           << "";
        QTest::newRow("Right from the last window wraps to the first")
            << "window:Last month" << int(Qt::Key_Right) << "window:Today"
            << "tasks"
            << "Today"
            << "";
        QTest::newRow("End on a window goes to the last")
            << "window:Today" << int(Qt::Key_End) << "window:Last month"
            << "tasks"
            << "Today"
            << "";
        QTest::newRow("Tab from a window leaves the view")
            << "window:Yesterday" << int(Qt::Key_Tab) << "after"
            << "tasks"
            << "Today"
            << "";
    }

    void aKeyOnTheBriefingDoesWhatAClickDoes()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(QString, expanded);
        QFETCH(QString, window);
        QFETCH(QString, opened);
        KeyboardBriefing b;
        QVERIFY(QTest::qWaitForWindowActive(&b.window));
        b.view->toggleRow(QStringLiteral("tasks"));
        const QStringList rows = b.rowNames();
        const auto name = [&rows](const QString& n) { return n == u"first row" ? rows.first() : n; };
        QWidget* from = b.member(name(start));
        QVERIFY(from);
        b.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(b.before, Qt::Key_Tab); // the last input is a key
        from->setFocus(Qt::TabFocusReason);
        b.press(key);
        QVERIFY(fakeSettle());
        if (focus == u"after") {
            QCOMPARE(QApplication::focusWidget(), b.after);
        } else {
            QCOMPARE(b.focused(), name(focus));
            QVERIFY(b.ringShown());
        }
        QCOMPARE(b.view->expandedId().value_or(QString()), expanded);
        QCOMPARE(briefingWindowLabel(b.view->activeWindow()), window);
        QCOMPARE(b.opened.value(0), opened);
        QCOMPARE(b.opened.size(), opened.isEmpty() ? 0 : 1);
    }

    // The expanded row's tile is one Tab stop after its windows, walked as a
    // grid tile: Up and Down go from place to place (the tile, its menu, its
    // rows, its footer) with the ring, Enter or Space acts on the place.
    void theExpandedTilesPlacesAreReachedByKey_data()
    {
        QTest::addColumn<QList<int>>("keys"); // pressed from the Today window
        QTest::addColumn<QString>("focus"); // "after": the field after the view
        QTest::addColumn<QString>("place"); // the place focused at the end
        QTest::addColumn<QStringList>("acted");
        const int tab = Qt::Key_Tab, down = Qt::Key_Down, up = Qt::Key_Up, ret = Qt::Key_Return;
        QTest::newRow("Tab from the windows reaches the tile") << QList<int> { tab } << "tile:tasks"
                                                               << "tile" << QStringList();
        QTest::newRow("Down to the menu, Enter opens it") << QList<int> { tab, down, ret } << "tile:tasks"
                                                          << "more" << QStringList { "tasks more" };
        QTest::newRow("Down to the first row, Space opens it")
            << QList<int> { tab, down, down, int(Qt::Key_Space) } << "tile:tasks"
            << "row0" << QStringList { "tasks row0" };
        QTest::newRow("End to the footer, Enter follows it")
            << QList<int> { tab, int(Qt::Key_End), ret } << "tile:tasks"
            << "footer" << QStringList { "tasks footer" };
        QTest::newRow("Up from the footer to the row")
            << QList<int> { tab, int(Qt::Key_End), up } << "tile:tasks"
            << "row0" << QStringList();
        QTest::newRow("Enter on the tile itself") << QList<int> { tab, ret } << "tile:tasks"
                                                  << "tile" << QStringList { "tasks tile" };
        QTest::newRow("Tab from the tile leaves the view") << QList<int> { tab, down, tab } << "after"
                                                           << "" << QStringList();
        QTest::newRow("Backtab from the tile to the windows")
            << QList<int> { tab, int(Qt::Key_Backtab) } << "window:Today"
            << "" << QStringList();
    }
    void theExpandedTilesPlacesAreReachedByKey()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, focus);
        QFETCH(QString, place);
        QFETCH(QStringList, acted);
        KeyboardBriefing b(true);
        QVERIFY(QTest::qWaitForWindowActive(&b.window));
        b.view->toggleRow(QStringLiteral("tasks"));
        b.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(b.before, Qt::Key_Tab); // the last input is a key
        b.member(QStringLiteral("window:Today"))->setFocus(Qt::TabFocusReason);
        for (int key : keys) {
            if (key == Qt::Key_Backtab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            else
                b.press(key);
        }
        QVERIFY(fakeSettle());
        if (focus == u"after") {
            QCOMPARE(QApplication::focusWidget(), b.after);
        } else {
            QCOMPARE(b.focused(), focus);
            QVERIFY(b.ringShown());
        }
        if (!place.isEmpty()) {
            auto* view = qobject_cast<LayoutTileView*>(QApplication::focusWidget());
            QVERIFY(view);
            QCOMPARE(placeName(view->places().at(view->focusedPlace()).hit), place);
            // Fresh tiles build the tile again: the keyboard stays on its place.
            b.view->setTiles(b.view->tiles());
            view = qobject_cast<LayoutTileView*>(QApplication::focusWidget());
            QVERIFY(view);
            QCOMPARE(placeName(view->places().at(view->focusedPlace()).hit), place);
            QVERIFY(b.ringShown());
        }
        QCOMPARE(b.places, acted);
    }

    void aClickOnTheExpandedTilesMenuActsOnIt()
    {
        KeyboardBriefing b(true);
        QVERIFY(QTest::qWaitForWindowActive(&b.window));
        b.view->toggleRow(QStringLiteral("tasks"));
        auto* view = qobject_cast<LayoutTileView*>(b.member(QStringLiteral("tile:tasks")));
        QVERIFY(view);
        const QList<WidgetTileFocusTarget> places = view->places();
        const auto more = std::find_if(places.cbegin(), places.cend(),
            [](const WidgetTileFocusTarget& p) { return p.hit.kind == WidgetTileHit::Kind::more; });
        QVERIFY(more != places.cend());
        QTest::mouseClick(view, Qt::LeftButton, {}, more->rect.center().toPoint());
        QCOMPARE(b.places, QStringList { u"tasks more"_qs });
        QVERIFY(!b.ringShown());
    }

    void aClickedRowKeepsTheFocusWithoutTheRing()
    {
        // A click rebuilds the view too: the focus stays on the row, shown
        // without the ring, and the arrows go on from there.
        KeyboardBriefing b;
        QVERIFY(QTest::qWaitForWindowActive(&b.window));
        const QStringList rows = b.rowNames();
        QWidget* row = b.member(QStringLiteral("row:notes"));
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QCOMPARE(b.view->expandedId(), std::optional<QString>(QStringLiteral("notes")));
        QCOMPARE(b.focused(), QStringLiteral("row:notes"));
        QVERIFY(!b.ringShown());
        b.press(Qt::Key_Down);
        QCOMPARE(b.focused(), rows.at(rows.indexOf(QStringLiteral("row:notes")) + 1));
        QVERIFY(b.ringShown());
    }

    void theFocusedRowStaysInView()
    {
        // A long briefing walked to its end: the row focused there stays in
        // view when the content is built again, also when rows came above it.
        DashboardBriefingView view(BriefingServices {});
        QList<HomeWidget> tiles;
        for (int i = 0; i < 30; ++i)
            tiles << tile(("m" + std::to_string(i)).c_str(), Json { { "previewItems", rows(1) } });
        view.resize(600, 400);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.setTiles(tiles);
        const auto focusShown = [&view](const QString& name) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !view.widget()->isAncestorOf(focus) || focus->objectName() != name)
                return false;
            const QRect shown(focus->mapTo(view.viewport(), QPoint(0, 0)), focus->size());
            return view.viewport()->rect().contains(shown);
        };
        // A click on a row cut by the bottom edge: the row does not scroll
        // away under the pointer between the press and the release.
        QWidget* cut = nullptr;
        for (int i = 0; i < 30 && !cut; ++i) {
            QWidget* row = view.widget()->findChild<QWidget*>(QStringLiteral("row:m%1").arg(i));
            const int top = row->mapTo(view.viewport(), QPoint(0, 0)).y();
            if (top < view.viewport()->height() - 4 && top + row->height() > view.viewport()->height())
                cut = row;
        }
        QVERIFY(cut);
        // Through the window, at a place of it: the pointer stays where it is.
        const QPoint top = cut->mapTo(view.viewport(), QPoint(cut->width() / 2, 0));
        const QPoint at
            = view.viewport()->mapTo(&view, QPoint(top.x(), (top.y() + view.viewport()->height()) / 2));
        const QString cutId = cut->objectName().mid(4);
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(view.expandedId(), std::optional<QString>(cutId));

        QWidget* first = view.widget()->findChild<QWidget*>(QStringLiteral("row:m0"));
        QVERIFY(first);
        QTest::keyClick(&view, Qt::Key_Shift); // the last input is a key
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_End);
        QVERIFY(focusShown(QStringLiteral("row:m29")));
        QVERIFY(view.verticalScrollBar()->value() > 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(view.expandedId(), std::optional<QString>(QStringLiteral("m29")));
        QVERIFY(focusShown(QStringLiteral("row:m29")));
        QList<HomeWidget> more;
        for (int i = 0; i < 10; ++i)
            more << tile(("n" + std::to_string(i)).c_str(), Json { { "previewItems", rows(1) } });
        view.setTiles(more + tiles);
        QVERIFY(focusShown(QStringLiteral("row:m29")));
    }
};

QTEST_MAIN(TstDashboardBriefing)
#include "tst_dashboard_briefing.moc"
