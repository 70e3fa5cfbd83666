#include "features/reports/audit_analysis.h"
#include "features/reports/day_report_page.h"
#include "features/reports/mentions_pages.h"
#include "features/reports/mentions_report_body.h"
#include "features/reports/report_detail_page.h"
#include "features/reports/reports_hub_page.h"
#include "reports_fixture.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

namespace {

QStringList texts(const QWidget* root)
{
    QStringList out;
    for (const KitLabel* label : root->findChildren<KitLabel*>())
        out << label->text();
    return out;
}

} // namespace

class TstReportsPages : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    ReportsRecorder _r;

private Q_SLOTS:
    void init()
    {
        QVERIFY(startSignedIn(_f));
        _r = {};
    }
    void cleanup() { _f.reset(); }

    void sentimentBar_data()
    {
        QTest::addColumn<QVariantList>("values"); // positive, neutral, negative
        QTest::addColumn<QVariantList>("weights");
        QTest::addColumn<QVariantList>("percents");
        QTest::newRow("60 30 10") << QVariantList { 60, 30, 10 } << QVariantList { 60, 30, 10 }
                                  << QVariantList { 60, 30, 10 };
        // Labels show the values, the bar their shares.
        QTest::newRow("3 1 0") << QVariantList { 3, 1, 0 } << QVariantList { 75, 25, 0 }
                               << QVariantList { 3, 1, 0 };
        QTest::newRow("halves away from zero")
            << QVariantList { 1, 1, 2 } << QVariantList { 25, 25, 50 } << QVariantList { 1, 1, 2 };
        QTest::newRow("none") << QVariantList { 0, 0, 0 } << QVariantList {} << QVariantList {};
    }
    void sentimentBar()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, weights);
        QFETCH(QVariantList, percents);
        const Json breakdown = { { "positive", values[0].toInt() }, { "neutral", values[1].toInt() },
            { "negative", values[2].toInt() } };
        const auto bar = audit_analysis::sentimentBar(breakdown);
        QCOMPARE(bar.has_value(), !weights.isEmpty());
        for (int i = 0; bar && i < 3; ++i) {
            QCOMPARE(bar->weights[i], weights[i].toInt());
            QCOMPARE(bar->percents[i], percents[i].toInt());
        }
    }

    void analysisReadings()
    {
        const std::string hundred(100, 'a');
        QCOMPARE(audit_analysis::postText(Json { { "content", hundred } }).size(), 100);
        QCOMPARE(audit_analysis::postText(Json { { "content", hundred + "b" } }),
            QString::fromStdString(hundred) + QStringLiteral("..."));
        QCOMPARE(audit_analysis::postText(Json { { "content", 42 } }), QStringLiteral("42"));
        QCOMPARE(audit_analysis::postReason(Json { { "whyItFailed", "Late" } }), QStringLiteral("Late"));
        QCOMPARE(audit_analysis::opportunityDetail(
                     Json { { "reason", "No channel" }, { "suggestedAction", "x" } }),
            QStringLiteral("No channel"));
        QVERIFY(!audit_analysis::priorityColour(QStringLiteral("Critical"))); // lower case only
        QVERIFY(audit_analysis::priorityColour(QStringLiteral("high")));
        QVERIFY(audit_analysis::trendColour(QStringLiteral("rising")));
        const Json analysis
            = { { "narratives", { { "u1", Json::array() } } }, { "opportunities", Json::array() } };
        QVERIFY(audit_analysis::hasUserData(analysis, "narratives", QStringLiteral("u1")));
        QVERIFY(!audit_analysis::hasUserData(analysis, "narratives", QStringLiteral("u2")));
        QVERIFY(!audit_analysis::hasUserData(analysis, "opportunities", QStringLiteral("u1")));
    }

    void mentionsOrdering()
    {
        const auto dossier = [](const char* sentiment) {
            Json row = { { "author", "A" } };
            if (sentiment)
                row["mentionCharacter"] = { { "sentiment", sentiment } };
            return MentionRowItem::fromReportJson(row);
        };
        const QList<MentionRowItem> rich = MentionsReportBody::richOrder(
            { dossier(nullptr), dossier("neutral"), dossier("positive"), dossier("NEGATIVE") });
        QCOMPARE(rich[0].sentiment, std::optional<QString>("negative"));
        QCOMPARE(rich[1].sentiment, std::optional<QString>("positive"));
        QCOMPARE(rich[2].sentiment, std::optional<QString>("neutral"));
        QVERIFY(!rich[3].sentiment);
        QVERIFY(MentionsReportBody::usesRichList({ dossier("positive") }));
        const MentionRowItem titled = MentionRowItem::fromLiveJson(Json { { "title", "T" } });
        QVERIFY(!MentionsReportBody::usesRichList({ dossier("positive"), titled }));
        const MentionCounts sorted = MentionsReportBody::sortedPlatforms(
            { { QStringLiteral("news"), 2 }, { QStringLiteral("twitter"), 5 }, { QStringLiteral("x"), 2 } });
        QCOMPARE(sorted[0].first, QStringLiteral("twitter"));
        QCOMPARE(sorted[1].first, QStringLiteral("news")); // equal counts keep their order
        QCOMPARE(MentionsReportBody::totalWord(1), QStringLiteral("mention"));
        QCOMPARE(MentionsReportBody::totalWord(0), QStringLiteral("mentions"));
    }

    void mentionsBodyStates()
    {
        MentionsReportViewModel report;
        report.totalMentions = 2;
        report.pendingHint = QStringLiteral("Summary is being prepared.");
        MentionsReportBody body(
            report, [] { return new KitLabel(QStringLiteral("Nothing here yet")); }, ReportsServices {});
        const QStringList shown = texts(&body);
        QVERIFY(shown.contains(QStringLiteral("Summary is being prepared.")));
        QVERIFY(shown.contains(QStringLiteral("Nothing here yet")));
        QVERIFY(shown.contains(QStringLiteral("mentions")));
        QVERIFY(!shown.contains(QStringLiteral("What I am seeing")));
    }

    void reportSectionsAreBuiltOncePerReport()
    {
        _f->api.onJson("GET", QStringLiteral("/reports/:id"), 200,
            Json { { "id", "r" }, { "title", "Weekly" },
                { "report", { { "whatIdDoNextWeek", Json::object() } } } });
        ReportDetailPage page(QStringLiteral("r"), reportsServices(*_f, _r));
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().report.isLoaded() && page.viewModel()->report());
        QWidget* built = page.content();
        QVERIFY(texts(built).contains(QStringLiteral("What I'd do next period")));
        QVERIFY(texts(built).contains(
            QStringLiteral("I don't have specific suggestions for the next period — the briefing is calm.")));
        page.resize(700, 600);
        QCoreApplication::processEvents();
        QCOMPARE(page.content(), built); // a resize relayouts, never rebuilds
    }

    void hubEmptyStates()
    {
        _f->api.onJson("GET", QStringLiteral("/reports/special"), 200, Json { { "rows", Json::array() } });
        ReportsHubPage mentions(ReportsKind::mentions, reportsServices(*_f, _r));
        QTRY_VERIFY(mentions.viewModel()->state().load.isSettled());
        QCOMPARE(mentions.content()->findChildren<PrimaryButton*>().size(), 1);
        ReportsHubPage social(ReportsKind::socialMedia, reportsServices(*_f, _r));
        QTRY_VERIFY(social.viewModel()->state().load.isSettled());
        QCOMPARE(social.content()->findChildren<PrimaryButton*>().size(), 0);
        // Subject rows without goal rows: the goals kind is empty.
        _f->api.onJson("GET", QStringLiteral("/reports"), 200,
            Json { { "data", { { "subjects", Json::array({ Json::object() }) } } } });
        ReportsHubPage goals(ReportsKind::goals, reportsServices(*_f, _r));
        QTRY_VERIFY(goals.viewModel()->state().load.isSettled());
        QVERIFY(texts(goals.content()).contains(ReportsHubViewModel::textsFor(ReportsKind::goals).emptyText));
    }

    // A failed load shows the page's own sentence (never the server's or the
    // transport's words) with the quiet "Try again"; pressing it loads once
    // more, into the content the faces were given.
    void aFailureRetriesIntoTheContent_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("hub") << QStringLiteral("hub") << QStringLiteral("/reports/special")
                             << QByteArray(R"({"rows": [{"id": "s1", "title": "Weekly dossier"}]})")
                             << QStringLiteral("I couldn't load your reports.");
        QTest::newRow("report") << QStringLiteral("report") << QStringLiteral("/reports/:id")
                                << QByteArray(R"({"id": "r", "report": {"whatIdDoNextWeek": {}}})")
                                << QStringLiteral("Try again in a moment, or check your connection.");
        QTest::newRow("day") << QStringLiteral("day") << QStringLiteral("/reports/:id")
                             << QByteArray(R"({"id": "d", "chapters": [{"key": "c", "title": "One"}]})")
                             << QStringLiteral("I couldn't load this day.");
        QTest::newRow("mentions") << QStringLiteral("mentions") << QStringLiteral("/dossier/mentions/current")
                                  << QByteArray(
                                         R"({"success": true, "data": {"mentions": [{"title": "A"}]}})")
                                  << QStringLiteral("I couldn't load your mentions.");
    }
    void aFailureRetriesIntoTheContent()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        _f->api.onJson("GET", path, 500, Json { { "message", "upstream said no" } });
        std::unique_ptr<QWidget> shown;
        if (page == u"hub")
            shown = std::make_unique<ReportsHubPage>(ReportsKind::mentions, reportsServices(*_f, _r));
        else if (page == u"report")
            shown = std::make_unique<ReportDetailPage>(QStringLiteral("r"), reportsServices(*_f, _r));
        else if (page == u"day") {
            DayReportSummary summary;
            summary.reportId = QStringLiteral("d");
            shown = std::make_unique<DayReportPage>(
                QStringLiteral("2026-03-05"), summary, reportsServices(*_f, _r));
        } else
            shown = std::make_unique<MentionsCurrentPage>(reportsServices(*_f, _r));
        shown->resize(1000, 700);
        shown->show();
        auto* faces = shown->findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(faces->faceText());
        QCOMPARE(faces->faceText()->text(), message);
        QVERIFY(faces->currentFace()->findChildren<PrimaryButton*>().isEmpty());
        const QList<TextActionButton*> retry = faces->currentFace()->findChildren<TextActionButton*>();
        QCOMPARE(retry.size(), 1);
        QCOMPARE(retry.first()->text(), QStringLiteral("Try again"));
        QCOMPARE(_f->api.count("GET", path), 1);

        _f->api.onJson("GET", path, 200, Json::parse(reply.toStdString()));
        QWidget* content = faces->content();
        Q_EMIT retry.first()->activated();
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(faces->currentFace(), content);
        QCOMPARE(_f->api.count("GET", path), 2);
    }

    // A reload keeps the rows of the reports still listed (the same widgets,
    // so focus and scroll stay), adds the new ones in their place and drops
    // the gone ones.
    void hubReloadKeepsTheRowsStillListed()
    {
        const auto serve = [this](const std::vector<std::string>& ids) {
            Json rows = Json::array();
            for (const std::string& id : ids)
                rows.push_back({ { "id", id }, { "title", "Dossier " + id } });
            _f->api.onJson("GET", QStringLiteral("/reports/special"), 200, Json { { "rows", rows } });
        };
        serve({ "a", "b" });
        ReportsHubPage page(ReportsKind::socialMedia, reportsServices(*_f, _r));
        page.resize(1000, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        const auto title = [faces](const QString& text) -> KitLabel* {
            for (KitLabel* label : faces->content()->findChildren<KitLabel*>()) {
                if (label->text() == text && label->isVisibleTo(faces->content()))
                    return label;
            }
            return nullptr;
        };
        const QPointer<KitLabel> a = title(QStringLiteral("Dossier a"));
        const QPointer<KitLabel> b = title(QStringLiteral("Dossier b"));
        QVERIFY(a && b);

        serve({ "c", "a" });
        page.viewModel()->fetch();
        QTRY_VERIFY(title(QStringLiteral("Dossier c")));
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QCOMPARE(title(QStringLiteral("Dossier a")), a.data());
        QTRY_VERIFY(!b);
        const auto top = [faces](QWidget* w) { return w->mapTo(faces->content(), QPoint(0, 0)).y(); };
        QTRY_VERIFY(top(title(QStringLiteral("Dossier c"))) < top(a));
    }

    void dayPageRailFollowsItsWidth()
    {
        Json chapters = Json::array();
        for (int i = 0; i < 4; ++i)
            chapters.push_back({ { "key", "c" }, { "title", "Chapter " + std::to_string(i) } });
        _f->api.onJson(
            "GET", QStringLiteral("/reports/:id"), 200, Json { { "id", "d" }, { "chapters", chapters } });
        DayReportSummary summary;
        summary.reportId = QStringLiteral("d");
        DayReportPage page(QStringLiteral("2026-03-05"), summary, reportsServices(*_f, _r));
        page.resize(700, 600);
        page.show();
        QTRY_VERIFY(page.scrollArea());
        QVERIFY(!page.isWide());
        QVERIFY(!page.rail());
        page.resize(1400, 700);
        QTRY_VERIFY(page.isWide());
        QTRY_VERIFY(page.rail());
        QTRY_COMPARE(page.chapterOffsets().size(), 4);
        page.viewModel()->setRailCollapsed(true);
        QTRY_VERIFY(page.rail() && page.rail()->width() < 100);
        page.viewModel()->setRailCollapsed(false);
        QTRY_COMPARE(page.rail()->width(), 260);
    }
    // Under the main pane's zoom the day report's chapter rail, open or
    // folded, and the margins round its text grow with the text, and
    // return with it.
    void dayPageLengthsFollowTheZoom()
    {
        Json chapters = Json::array();
        for (int i = 0; i < 2; ++i)
            chapters.push_back({ { "key", "c" }, { "title", "Chapter " + std::to_string(i) } });
        _f->api.onJson(
            "GET", QStringLiteral("/reports/:id"), 200, Json { { "id", "d" }, { "chapters", chapters } });
        DayReportSummary summary;
        summary.reportId = QStringLiteral("d");
        ZoomScope scope;
        scope.setFactor(1.5);
        scope.resize(2100, 900);
        auto* page
            = new DayReportPage(QStringLiteral("2026-03-05"), summary, reportsServices(*_f, _r), &scope);
        page->resize(2100, 900);
        scope.show();
        QTRY_VERIFY(page->isWide() && page->rail());
        const auto margins = [page] { return page->scrollArea()->widget()->layout()->contentsMargins(); };
        QTRY_COMPARE(page->rail()->width(), 390);
        QCOMPARE(page->rail()->layout()->contentsMargins(), QMargins(24, 12, 0, 0));
        QCOMPARE(margins(), QMargins(24, 12, 24, 36));
        page->viewModel()->setRailCollapsed(true);
        QTRY_COMPARE(page->rail()->width(), 78);

        scope.setFactor(1.0);
        QTRY_COMPARE(page->rail()->width(), 52);
        QCOMPARE(page->rail()->layout()->contentsMargins(), QMargins(16, 8, 0, 0));
        QCOMPARE(margins(), QMargins(16, 8, 16, 24));
    }
};

VESK_TEST_MAIN(TstReportsPages)
#include "tst_reports_pages.moc"
