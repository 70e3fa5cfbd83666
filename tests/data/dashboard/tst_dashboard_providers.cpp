#include "data/dashboard/widget_provider.h"
#include "test_environment.h"

#include <QTest>

namespace {

const DashboardProviderRow* rowFor(const QString& module)
{
    for (const DashboardProviderRow& row : dashboardProviderTable()) {
        if (module == QLatin1String(row.moduleId))
            return &row;
    }
    return nullptr;
}

} // namespace

class TstDashboardProviders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTableHoldsThirtySixModulesOnce()
    {
        const auto& table = dashboardProviderTable();
        QCOMPARE(int(table.size()), 36);
        QSet<QString> ids;
        for (const DashboardProviderRow& row : table)
            ids.insert(QString::fromLatin1(row.moduleId));
        QCOMPARE(ids.size(), 36);
        QCOMPARE(rowFor(QStringLiteral("invoices"))->priority, 34);
        QCOMPARE(rowFor(QStringLiteral("floor_pulse"))->priority, 16);
        QCOMPARE(rowFor(QStringLiteral("vendor_health"))->priority, 7);
    }

    void subtitlesFollowTheModuleData_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("has");
        QTest::addColumn<QString>("subtitle"); // "-" for no tile
        auto row
            = [](const char* name, const char* module, const char* data, bool has, const char* subtitle) {
                  QTest::newRow(name) << QString::fromLatin1(module) << QByteArray(data) << has
                                      << QString::fromUtf8(subtitle);
              };
        row("generic remainder", "party_issue_pulse", R"({"previewItems":[{},{},{}],"previewRemainder":9})",
            true, "Showing 3 of 12 constituencies");
        row("generic no remainder", "marketing_signal", R"({"previewItems":[{}],"previewRemainder":-1})",
            true, "1 campaigns");
        row("generic stats", "cloud_spend", R"({"previewVisual":{"kind":"statGrid","stats":[1,2,3,4]}})",
            true, "4 signals");
        row("generic other visual", "cloud_spend", R"({"previewVisual":{"kind":"bars","stats":[1]}})", false,
            "-");
        row("generic analysis", "bookings", R"({"analysis":{}})", true, "Synthesis");
        row("generic remainder 2.9", "news_watch", R"({"previewItems":[{}],"previewRemainder":2.9})", true,
            "Showing 1 of 3 stories");
        row("engagement nothing", "engagement_queue", R"({})", false, "-");
        row("engagement empty queue", "engagement_queue", R"({"actionQueue":{"items":[]}})", true,
            "All caught up");
        row("messaging queue wins", "messaging_queue",
            R"({"actionQueue":{"items":[{},{}]},"previewItems":[1,2,3,4,5]})", true,
            "2 messages · proposed replies ready");
        row("messaging rows", "messaging_queue", R"({"actionQueue":{"items":[]},"previewItems":[1,2,3,4,5]})",
            true, "5 messages · proposed replies ready");
        row("reviews empty", "reviews_queue", R"({})", true, "All caught up");
        row("inbox blank headline", "inbox_queue", R"({"analysis":{"headline":"  "},"previewItems":[{}]})",
            true, "1 email ready for your decision");
        row("invoices overdue", "invoices",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"Overdue","value":"9"},{"label":"Overdue · 30+ days","value":"2,100"}]}})",
            true, "2,100 overdue");
        row("invoices overdue label", "invoices",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"Overdue · 30+ days","value":""}]}})",
            true, "Overdue · 30+ days");
        row("invoices nothing", "invoices", R"({})", true,
            "Nothing waiting on your decision here right now.");
        row("cash second net position", "cash_position",
            R"({"previewVisual":{"stats":[{"label":"Net position","value":"—"},{"label":"Net position","value":"4,200"}]}})",
            true, "Net position 4,200");
        row("vendor quiet", "vendor_health",
            R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"Healthy","value":"5"},{"label":"Broken","value":"x"}]},"trackingHealthCount":2})",
            true, "2 gone quiet");
        row("vendor bars", "vendor_health", R"({"previewVisual":{"kind":"bars"}})", false, "-");
        row("customers at risk", "customers", R"({"renewalCount":0,"atRiskCount":1,"activeCount":40})", true,
            "1 customer worth a check-in");
        row("leads truncated", "leads_funnel", R"({"needsAttentionCount":0.0,"closeToClosingCount":2.7})",
            true, "2 leads are close to closing");
        row("tasks drifting", "tasks", R"({"overdueCount":0,"blockedCount":0,"staleCount":2})", true,
            "2 in progress with no update in days");
        row("tasks one overdue", "tasks", R"({"overdueCount":1})", true, "1 task need attention");
        row("calendar blank headline", "calendar", R"({"analysis":{"headline":" "},"previewItems":[{}]})",
            true, "1 block today");
        row("analytics reach", "analytics",
            R"({"totalFollowers":12400,"summary":{"totalEngagement":830,"growthRate":3.46}})", true,
            "12.4K followers · 830 engagement · +3.5%");
        row("analytics nothing", "analytics", R"({"summary":{"growthRate":5}})", true, "No reach data yet");
        row("conversations total differs", "conversations",
            R"({"developmentsCount":4,"tweetCount":1,"newsCount":1,"youtubeCount":1})", true,
            "4 developments");
        row("conversations parts", "conversations", R"({"tweetCount":1,"newsCount":1,"youtubeCount":1})",
            true, "1 post · 1 news story · 1 video");
        row("goals active wins", "goals", R"({"activeCount":0,"count":7})", true, "No goals declared yet");
        row("competitors one", "competitors", R"({"competitorsCount":1})", true,
            "What 1 competitor is talking about");
        row("dossier pending", "mentions_dossier", R"({"hasReport":false,"pendingReport":{}})", true,
            "Dossier in progress");
        row("dossier counters", "mentions_dossier",
            R"({"hasReport":true,"latestReport":{"totalMentions":12,"counters":{"urgent":2,"bySentiment":{"negative":3,"positive":5}}}})",
            true, "12 mentions · 2 urgent · 3 neg · 5 pos");
        row("dossier platforms", "mentions_dossier",
            R"({"hasReport":true,"latestReport":{"totalMentions":12,"counters":{},"byPlatform":{"news":5,"x":null,"twitter":7.0}}})",
            true, "12 mentions • twitter 7.0 · news 5");
        row("heat map", "party_constituency_heat_map", R"({"previewItems":[{}],"previewRemainder":0})", true,
            "1 constituencies");
    }
    void subtitlesFollowTheModuleData()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, data);
        QFETCH(bool, has);
        QFETCH(QString, subtitle);
        const TableWidgetProvider provider(*rowFor(module));
        const Json json = *json::parse(data);
        QCOMPARE(provider.hasWidgets(&json), has);
        const QList<HomeWidget> widgets = provider.getWidgets(&json);
        if (subtitle == QLatin1String("-")) {
            QVERIFY(widgets.isEmpty());
            return;
        }
        QCOMPARE(widgets.size(), 1);
        QVERIFY(widgets.at(0).id.startsWith(module));
        QCOMPARE(widgets.at(0).subtitle.value_or(QString()), subtitle);
    }

    void tilesCarryTheirFixedFields()
    {
        const Json tasks = *json::parse(QByteArray(
            R"({"staleCount":2,"staleTasks":[{"title":"A","priority":"HIGH"},{"priority":"high"},{"title":"C","priority":"MEDIUM"},{"title":"D"}],"areaKey":"ops"})"));
        const HomeWidget task
            = TableWidgetProvider(*rowFor(QStringLiteral("tasks"))).getWidgets(&tasks).at(0);
        QCOMPARE(task.title, QStringLiteral("Tasks Drifting"));
        QCOMPARE(task.description,
            std::optional<QString>(QStringLiteral("\U0001F534 A\nUntitled task\n\U0001F7E1 C")));
        QCOMPARE(task.color, quint32(0xFF0078D4));
        QCOMPARE(task.type, WidgetType::alert);
        QCOMPARE(task.metadata->value("areaKey", std::string()), std::string("ops"));
        const Json vendor = *json::parse(
            QByteArray(R"({"previewVisual":{"kind":"statGrid","stats":[{"label":"broken","value":"1"}]}})"));
        QCOMPARE(
            TableWidgetProvider(*rowFor(QStringLiteral("vendor_health"))).getWidgets(&vendor).at(0).color,
            quint32(0xFFE53E3E));
        const Json heat = *json::parse(QByteArray(R"({"previewItems":[{}]})"));
        QVERIFY(!TableWidgetProvider(*rowFor(QStringLiteral("party_constituency_heat_map")))
                     .getWidgets(&heat)
                     .at(0)
                     .isDismissible);
        const Json generic = *json::parse(QByteArray(R"({"previewItems":[{}]})"));
        QCOMPARE(
            TableWidgetProvider(*rowFor(QStringLiteral("floor_pulse"))).getWidgets(&generic).at(0).priority,
            WidgetPriority::high);
        QCOMPARE(
            TableWidgetProvider(*rowFor(QStringLiteral("news_watch"))).getWidgets(&generic).at(0).priority,
            WidgetPriority::medium);
        const Json dossier = *json::parse(
            QByteArray(R"({"hasReport":true,"latestReport":{"completedAt":"2024-03-05T23:30:00Z"}})"));
        QCOMPARE(
            TableWidgetProvider(*rowFor(QStringLiteral("mentions_dossier"))).getWidgets(&dossier).at(0).title,
            QStringLiteral("Digital Mentions \u2014 2024-03-05"));
    }

    void wrongKindsFailTheProvider_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("preview items an object")
            << QStringLiteral("marketing_signal") << QByteArray(R"({"previewItems":{}})");
        QTest::newRow("real where an integer is read")
            << QStringLiteral("tasks") << QByteArray(R"({"overdueCount":3.0})");
        QTest::newRow("queue items not a list")
            << QStringLiteral("reviews_queue") << QByteArray(R"({"actionQueue":{"items":{}}})");
        QTest::newRow("first cash row not an object")
            << QStringLiteral("cash_position") << QByteArray(R"({"previewItems":[1]})");
        QTest::newRow("platform value a text")
            << QStringLiteral("mentions_dossier")
            << QByteArray(R"({"hasReport":true,"latestReport":{"totalMentions":1,"byPlatform":{"x":"7"}}})");
    }
    void wrongKindsFailTheProvider()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, data);
        const TableWidgetProvider provider(*rowFor(module));
        const Json json = *json::parse(data);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, {
            if (provider.hasWidgets(&json))
                provider.getWidgets(&json);
            else
                throw json::TypeError("hasWidgets", "true", Json());
        });
    }

    void absentDataGivesNothing()
    {
        for (const auto& provider : makeDashboardProviders()) {
            QVERIFY(!provider->hasWidgets(nullptr));
            const bool fromEmptyValues = provider->moduleId() == QLatin1String("analytics")
                || provider->moduleId() == QLatin1String("conversations");
            QCOMPARE(provider->getWidgets(nullptr).size(), fromEmptyValues ? 1 : 0);
        }
    }
};

VESK_TEST_MAIN(TstDashboardProviders)
#include "tst_dashboard_providers.moc"
