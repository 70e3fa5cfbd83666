#include "data/dashboard/dashboard_fixture.h"
#include "data/dashboard/home_widget.h"
#include "data/planning/memory_api.h"
#include "features/dashboard/period_activity_report.h"
#include "features/dashboard/widget_tile_rules.h"
#include "task_runner.h"
#include "ui/style/app_theme.h"

#include <QLabel>
#include <QTest>

namespace {

HomeWidget tile(const Json& metadata, const char* id = "tile_id")
{
    HomeWidget w;
    w.id = QString::fromLatin1(id);
    w.metadata = metadata;
    return w;
}

PeriodActivityReport reportWith(const char* content)
{
    return PeriodActivityReport::fromJson(Json { { "status", "ready" }, { "content", content } });
}

ReportLoad failedLoad()
{
    ReportLoad load;
    load.fail({});
    return load;
}

ReportLoad loadedWith(PeriodActivityReport report)
{
    ReportLoad load;
    load.set(std::move(report));
    return load;
}

} // namespace

class TstPeriodReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsModuleAndSubjectFromTheTile_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("digest");
        QTest::newRow("dotted shape") << R"({"shapeId":"ops.reviews-queue"})"
                                      << "reviews_queue" << false;
        QTest::newRow("shape without a dot") << R"({"shapeId":"in-box"})"
                                             << "in_box" << false;
        QTest::newRow("no shape") << R"({})"
                                  << "tile_id" << false;
        QTest::newRow("module given") << R"({"module":"tasks","shapeId":"x.y"})"
                                      << "tasks" << true;
        QTest::newRow("goals module") << R"({"module":"goals"})"
                                      << "goals" << false;
        QTest::newRow("derived goals with a subject")
            << R"({"shapeId":"a.goals","widgetInstance":{"subjectId":"s1"}})"
            << "goals" << false;
        QTest::newRow("subject only") << R"({"widgetInstance":{"subjectId":"s1"}})"
                                      << "tile_id" << true;
        QTest::newRow("blank module") << R"({"module":"  "})"
                                      << "  " << false;
    }
    void readsModuleAndSubjectFromTheTile()
    {
        QFETCH(QString, metadata);
        QFETCH(QString, module);
        QFETCH(bool, digest);
        const HomeWidget w = tile(*json::parse(metadata));
        QCOMPARE(period_report::readModuleId(w), module);
        QCOMPARE(period_report::widgetHasModuleActivityDigest(w), digest);
    }

    void readsTheReportAndItsBullets()
    {
        const PeriodActivityReport odd = PeriodActivityReport::fromJson(
            Json { { "status", "weird" }, { "scope", "team" }, { "generatedAt", 5 }, { "title", nullptr } });
        QCOMPARE(odd.status, PeriodReportStatus::empty);
        QCOMPARE(odd.scope, PeriodReportScope::global);
        QVERIFY(!odd.generatedAt);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, PeriodActivityReport::fromJson(Json { { "window", 3 } }));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, PeriodActivityReport::fromJson(Json { { "content", true } }));

        QCOMPARE(reportWith("\u2022 one\n  \u2022   two  \n").bulletLines(), (QStringList { "one", "two" }));
        const PeriodActivityReport mixed = reportWith("\u2022 one\ntwo");
        QVERIFY(!mixed.isBulletedContent());
        QVERIFY(mixed.bulletLines().isEmpty());
        QVERIFY(!reportWith(" \n \n").isBulletedContent());
        QVERIFY(reportWith(" \n \n").nonEmptyLines().isEmpty());
    }

    void cardHeadingAndContextFollowTheScope()
    {
        PeriodActivityReport global = PeriodActivityReport::fromJson(
            Json { { "status", "ready" }, { "scope", "global" }, { "title", "Ignored" } });
        QCOMPARE(PeriodReportCard::headingFor(global, BriefingTimeWindow::yesterday),
            QStringLiteral("Your overall activity"));
        QCOMPARE(PeriodReportCard::contextLine(global, "Tasks", std::nullopt),
            std::optional<QString>(QStringLiteral("This is your overall activity, not just Tasks.")));
        PeriodActivityReport subject
            = PeriodActivityReport::fromJson(Json { { "status", "ready" }, { "scope", "subject" } });
        QCOMPARE(PeriodReportCard::headingFor(subject, BriefingTimeWindow::lastWeek),
            QStringLiteral("Last week report"));
        QCOMPARE(PeriodReportCard::contextLine(subject, "Tasks", QStringLiteral("North farm")),
            std::optional<QString>(QStringLiteral("For North farm")));
        QVERIFY(!PeriodReportCard::contextLine(subject, "Tasks", std::nullopt));
        PeriodActivityReport module = PeriodActivityReport::fromJson(
            Json { { "status", "ready" }, { "scope", "module" }, { "title", "Tasks moved" } });
        QCOMPARE(PeriodReportCard::headingFor(module, BriefingTimeWindow::lastWeek),
            QStringLiteral("Tasks moved"));
        QCOMPARE(PeriodReportCard::contextLine(module, "Tasks", std::nullopt),
            std::optional<QString>(QStringLiteral("For Tasks")));
    }

    void cardStatesFollowTheLoad()
    {
        const QColor accent(0xD9, 0x75, 0x48);
        PeriodReportCard none(BriefingTimeWindow::yesterday, accent, std::nullopt, "Tasks", std::nullopt);
        QCOMPARE(none.bodyKind(), QStringLiteral("skeleton"));
        PeriodReportCard failed(BriefingTimeWindow::yesterday, accent, failedLoad(), "Tasks", {});
        QCOMPARE(failed.bodyKind(), QStringLiteral("error"));
        QVERIFY(failed.isTappable());
        PeriodReportCard empty(BriefingTimeWindow::lastMonth, accent,
            loadedWith(PeriodActivityReport::emptyForWindow(BriefingTimeWindow::lastMonth)), "Tasks", {});
        QCOMPARE(empty.bodyKind(), QStringLiteral("empty"));
        QVERIFY(!empty.isTappable());
        PeriodReportCard ready(
            BriefingTimeWindow::lastMonth, accent, loadedWith(reportWith("\u2022 a\n\u2022 b")), "Tasks", {});
        QCOMPARE(ready.bodyKind(), QStringLiteral("ready"));
    }

    // The card's texts take the theme's inks again when the theme changes
    // while it is shown (dark text stayed on the dark card before).
    void cardTextsFollowTheTheme()
    {
        ThemeController::instance().setDark(false, false);
        PeriodReportCard ready(BriefingTimeWindow::yesterday, QColor(0xD9, 0x75, 0x48),
            loadedWith(reportWith("\u2022 a\n\u2022 b")), "Tasks", {});
        const QString heading
            = PeriodReportCard::headingFor(reportWith("\u2022 a\n\u2022 b"), BriefingTimeWindow::yesterday);
        QLabel* title = nullptr;
        for (QLabel* label : ready.findChildren<QLabel*>()) {
            if (label->text() == heading)
                title = label;
        }
        QVERIFY(title);
        const QColor light = title->palette().color(QPalette::WindowText);
        QCOMPARE(light, AppTheme::txtPrimary(title));
        ThemeController::instance().setDark(true, false);
        QCOMPARE(title->palette().color(QPalette::WindowText), AppTheme::txtPrimary(title));
        QVERIFY(title->palette().color(QPalette::WindowText) != light);
        ThemeController::instance().setDark(false, false);
    }

    void relativeTimesTruncate_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << qint64(-300) << "just now";
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("90 s") << qint64(90) << "1 minute ago";
        QTest::newRow("60 min") << qint64(3600) << "1 hour ago";
        QTest::newRow("1 d 23 h") << qint64(47 * 3600) << "1 day ago";
        QTest::newRow("29 d") << qint64(29 * 86400) << "4 weeks ago";
        QTest::newRow("45 d") << qint64(45 * 86400) << "1 month ago";
        QTest::newRow("400 d") << qint64(400 * 86400) << "1 year ago";
    }
    void relativeTimesTruncate()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        QCOMPARE(period_report::relativeTime(now.addSecs(-seconds), now), text);
    }

    void theTileMenuOffersDigestsOnlyWhereTheyExist_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<bool>("periodTabs");
        QTest::addColumn<QStringList>("labels");
        const QStringList withDigests { "Refresh widget", "|Yesterday", "Last week", "Last month",
            "|Keep on dashboard", "Dismiss for now", "Remove from dashboard" };
        const QStringList without { "Refresh widget", "Keep on dashboard", "Dismiss for now",
            "Remove from dashboard" };
        QTest::newRow("module tile") << R"({"module":"tasks"})" << false << withDigests;
        QTest::newRow("page shows period tabs") << R"({"module":"tasks"})" << true << without;
        QTest::newRow("goals") << R"({"module":"goals"})" << false << without;
        QTest::newRow("no module, no subject") << R"({})" << false << without;
    }
    void theTileMenuOffersDigestsOnlyWhereTheyExist()
    {
        QFETCH(QString, metadata);
        QFETCH(bool, periodTabs);
        QFETCH(QStringList, labels);
        WidgetTileInputs inputs { tile(*json::parse(metadata)) };
        inputs.set(TileFlag::canRefresh);
        inputs.set(TileFlag::canResizeAndPin);
        inputs.set(TileFlag::canDismiss);
        inputs.set(TileFlag::canOpenDigest);
        inputs.set(TileFlag::periodTabsVisible, periodTabs);
        QStringList shown;
        for (const TileMenuEntry& entry : widget_tile::menuEntries(inputs))
            shown << (entry.separatorAbove ? QStringLiteral("|") : QString()) + entry.label;
        QCOMPARE(shown, labels);
    }

    void theDigestBodyLoadsOnceAndRetries()
    {
        int calls = 0;
        bool fail = true;
        auto body = std::make_unique<WidgetDigestSheetBody>(tile(Json { { "module", "tasks" } }),
            BriefingTimeWindow::lastWeek, QColor(Qt::red),
            [&](HomeWidget, BriefingTimeWindow window) -> QCoro::Task<PeriodActivityReport> {
                ++calls;
                if (fail)
                    throw std::runtime_error("down");
                co_return PeriodActivityReport::emptyForWindow(window);
            });
        QVERIFY(fakeWaitFor([&] { return body->load().hasFailed(); }));
        QCOMPARE(body->card()->bodyKind(), QStringLiteral("error"));
        fail = false;
        Q_EMIT body->card()->retryRequested();
        QVERIFY(fakeWaitFor([&] { return body->load().isLoaded(); }));
        QCOMPARE(body->card()->bodyKind(), QStringLiteral("empty"));
        QCOMPARE(calls, 2);
    }

    void fetchSendsSubjectOrModuleAndTreatsAMissingSubjectReportAsEmpty()
    {
        DashboardFixture f;
        QVERIFY(f.start());
        const MemoryApi api(f.net.client.get());
        f.net.api.onJson("GET", "/memory/activity-report", 200,
            Json { { "data", { { "status", "ready" }, { "scope", "module" }, { "content", "x" } } } });
        const HomeWidget both
            = tile(Json { { "module", "tasks" }, { "widgetInstance", { { "subjectId", "s 1" } } } });
        runTask(period_report::fetchModuleActivityReport(both, BriefingTimeWindow::lastWeek, &api));
        FakeRequest request = f.net.api.lastRequest();
        QCOMPARE(request.queryValue("window"), QStringLiteral("last_week"));
        QCOMPARE(request.queryValue("subjectId"), QStringLiteral("s 1"));
        QVERIFY(!request.hasQueryItem("module"));
        const HomeWidget moduleOnly = tile(Json { { "shapeId", "ops.reviews-queue" } });
        const PeriodActivityReport report = runTask(
            period_report::fetchModuleActivityReport(moduleOnly, BriefingTimeWindow::yesterday, &api));
        QCOMPARE(report.status, PeriodReportStatus::ready);
        QCOMPARE(f.net.api.lastRequest().queryValue("module"), QStringLiteral("reviews_queue"));

        // A 404: the empty report for a subject, a failure for a module.
        f.net.api.onJson("GET", "/memory/activity-report", 404, Json { { "message", "none" } });
        QCOMPARE(runTask(period_report::fetchModuleActivityReport(both, BriefingTimeWindow::yesterday, &api))
                     .status,
            PeriodReportStatus::empty);
        QVERIFY_THROWS_EXCEPTION(HttpError,
            runTask(
                period_report::fetchModuleActivityReport(moduleOnly, BriefingTimeWindow::yesterday, &api)));
        // A body without its data object and the today window fail.
        f.net.api.onJson("GET", "/memory/activity-report", 200, Json { { "status", "ok" } });
        QVERIFY_THROWS_EXCEPTION(HttpError,
            runTask(
                period_report::fetchModuleActivityReport(moduleOnly, BriefingTimeWindow::yesterday, &api)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
            runTask(period_report::fetchModuleActivityReport(moduleOnly, BriefingTimeWindow::today, &api)));
    }
};

QTEST_MAIN(TstPeriodReport)
#include "tst_period_report.moc"
