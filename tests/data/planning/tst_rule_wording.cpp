#include "data/planning/rule_filters.h"
#include "data/planning/rule_wording.h"
#include "test_environment.h"

#include <QTest>
#include <QTimeZone>

using namespace rule_wording;

namespace {
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

Decision rule(QStringList tags, int actions = 0, bool autoSend = false)
{
    Decision d;
    d.id = QStringLiteral("r");
    d.condition = QStringLiteral("A Customer asks for a refund");
    d.boundTo = std::move(tags);
    for (int i = 0; i < actions; ++i) {
        DecisionAction a;
        a.prose = QStringLiteral("act");
        a.sortOrder = i;
        a.requiresApproval = !autoSend;
        d.actions << a;
    }
    return d;
}

QString chipsOf(const Decision& d)
{
    QStringList out;
    for (const Chip& chip : metaChips(d, kNow))
        out << chip.text + (chip.solid ? QStringLiteral("!") : QString());
    return out.join(u'|');
}
} // namespace

// The words of the rule pages: dates with their two relative variants, the
// floor, the chips under a row, and the list's place filters.
class TstRuleWording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timesKeepTheirOwnWording_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("execution");
        QTest::newRow("seconds") << qint64(30) << "today at 11:59"
                                 << "just now";
        QTest::newRow("90 seconds") << qint64(90) << "today at 11:58"
                                    << "1m ago";
        QTest::newRow("5 hours") << qint64(5 * 3600) << "today at 07:00"
                                 << "5h ago";
        QTest::newRow("30 hours") << qint64(30 * 3600) << "yesterday at 06:00"
                                  << "1d ago";
        QTest::newRow("3 days") << qint64(3 * 86400) << "3 days ago"
                                << "3d ago";
        QTest::newRow("10 days") << qint64(10 * 86400) << "28/2/2026"
                                 << "28/2/2026";
    }
    void timesKeepTheirOwnWording()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, footer);
        QFETCH(QString, execution);
        const QDateTime t = kNow.addSecs(-secondsAgo);
        QCOMPARE(footerDateTime(t, kNow), footer);
        QCOMPARE(executionTime(t, kNow), execution);
    }

    void footerUsesTheClockAsRead()
    {
        // A time read with an offset keeps its own clock.
        const QDateTime t(QDate(2026, 3, 10), QTime(9, 5), Qt::OffsetFromUTC, 3600);
        QCOMPARE(footerDateTime(t, kNow), QStringLiteral("today at 09:05"));
        Decision d;
        d.createdAt = t;
        d.updatedAt = kNow.addDays(-2);
        QCOMPARE(addedUpdatedLine(d, kNow), QStringLiteral("Added today at 09:05 · Updated 2 days ago"));
    }

    void floorAndImportanceWords()
    {
        const QList<std::pair<int, QString>> floors { { 0, "Low" }, { 4, "Low" }, { 5, "Medium" },
            { 7, "Medium" }, { 8, "High" }, { 9, "High" }, { 10, "Only critical" }, { 12, "Only critical" } };
        for (const auto& [score, word] : floors)
            QCOMPARE(floorWord(clampFloor(score)), word);
        QCOMPARE(clampFloor(0), 1);
        QCOMPARE(clampFloor(12), 10);
        QCOMPARE(importanceWord(6), QStringLiteral("Routine"));
        QCOMPARE(importanceWord(7), QStringLiteral("Important"));
        QCOMPARE(importanceWord(9), QStringLiteral("Critical"));
    }

    void statusAndOrigin()
    {
        QCOMPARE(statusLabel(DecisionStatus::ARCHIVED), QStringLiteral("Archived"));
        QCOMPARE(statusTone(DecisionStatus::ACTIVE), Tone::success);
        for (DecisionStatus s :
            { DecisionStatus::PAUSED, DecisionStatus::COMPLETED, DecisionStatus::ARCHIVED })
            QCOMPARE(statusTone(s), Tone::warning);
        QCOMPARE(originLine(DecisionOrigin::migration), QStringLiteral("Carried over"));
        QCOMPARE(originLine(DecisionOrigin::relevancePrompt), QStringLiteral("Set up during onboarding"));
    }

    void kindsAndChips()
    {
        Decision filter = rule({ QStringLiteral("twitter.layer2") }, 2);
        QCOMPARE(kindRank(filter), 2);
        QCOMPARE(chipsOf(filter), QStringLiteral("2 actions|1 place"));

        Decision watch = rule({});
        watch.relevanceScore = 0;
        QCOMPARE(kindRank(watch), 1);
        QCOMPARE(chipsOf(watch), QStringLiteral("≥ 1"));

        Decision act = rule({ QStringLiteral("pipeline:messaging"), QStringLiteral("news.layer3") }, 1);
        act.relevanceScore = 7;
        act.status = DecisionStatus::ARCHIVED;
        act.lastTriggeredAt = kNow.addSecs(-300);
        act.triggerCount = 1;
        QCOMPARE(kindRank(act), 0);
        QCOMPARE(
            chipsOf(act), QStringLiteral("≥ 7|1 action|2 places|Last triggered 5m ago · 1 time|Paused!"));
        act.triggerCount = 4;
        act.lastTriggeredAt = kNow.addDays(-2);
        QVERIFY(chipsOf(act).contains(QStringLiteral("Last triggered 2d ago · 4 times")));
    }

    void reachMeTexts()
    {
        QCOMPARE(reachMeTitle(true), QStringLiteral("Tell me right away"));
        QCOMPARE(reachMeTitle(false), QStringLiteral("Keep an eye on it quietly"));
        QVERIFY(reachMeExplanation(false, true).startsWith(QStringLiteral("This rule won't buzz you")));
        QVERIFY(reachMeExplanation(false, false).startsWith(QStringLiteral("It'll still be watched")));
    }

    void placeFilters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<bool>("passes");
        QTest::newRow("whatsapp on bare messaging") << "msg:whatsapp"
                                                    << "pipeline:messaging" << true;
        QTest::newRow("whatsapp on instagram only") << "msg:whatsapp"
                                                    << "pipeline:messaging,provider:instagram-dm" << false;
        QTest::newRow("news pipeline") << "watch:news"
                                       << "news.layer3" << true;
        QTest::newRow("news on youtube") << "watch:news"
                                         << "youtube.layer3" << false;
        QTest::newRow("everything") << "watch:everything"
                                    << "content.layer2" << true;
        QTest::newRow("business") << "business"
                                  << "provider:razorpay" << true;
        QTest::newRow("subject") << "subject"
                                 << "subject:x" << true;
        QTest::newRow("everywhere on empty") << "everywhere"
                                             << "" << true;
        QTest::newRow("everywhere on tagged") << "everywhere"
                                              << "news.layer3" << false;
        QTest::newRow("unknown key filters nothing") << "nowhere"
                                                     << "subject:x" << true;
    }
    void placeFilters()
    {
        QFETCH(QString, key);
        QFETCH(QString, tags);
        QFETCH(bool, passes);
        rule_filters::Filters filters;
        filters.scopeKey = key;
        QCOMPARE(rule_filters::matches(rule(tags.split(u',', Qt::SkipEmptyParts)), filters), passes);
    }

    void filterOptionsAndLabels()
    {
        QCOMPARE(rule_filters::scopeFilters().size(), 21);
        QCOMPARE(rule_filters::scopeLabel(QStringLiteral("engage:twitter")), QStringLiteral("X"));
        QCOMPARE(rule_filters::scopeLabel(QStringLiteral("watch:twitter")), QStringLiteral("Twitter"));
        QCOMPARE(rule_filters::scopeLabel(QStringLiteral("bogus")), QStringLiteral("All places"));
        QCOMPARE(rule_filters::statusFilterLabel(QStringLiteral("PAUSED")), QStringLiteral("Paused"));
        QCOMPARE(rule_filters::statusFilterLabel(std::nullopt), QStringLiteral("All"));

        rule_filters::Filters filters;
        filters.search = QStringLiteral("  customer ");
        QVERIFY(rule_filters::matches(rule({}), filters));
        filters.search = QStringLiteral("invoice");
        QVERIFY(!rule_filters::matches(rule({}), filters));
        filters.search.clear();
        filters.autoSendOnly = true;
        QVERIFY(!rule_filters::matches(rule({}, 1), filters));
        QVERIFY(rule_filters::matches(rule({}, 1, true), filters));
    }
};

VESK_TEST_MAIN(TstRuleWording)
#include "tst_rule_wording.moc"
