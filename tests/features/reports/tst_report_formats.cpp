#include "features/reports/report_formats.h"
#include "test_environment.h"

#include <QTest>

using namespace report_formats;

// Runs under TZ=Europe/Berlin (DST on 29 March 2026).
class TstReportFormats : public QObject {
    Q_OBJECT

    static QDateTime local(int y, int m, int d, int h = 12, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }

private Q_SLOTS:
    void compactNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("small") << 7.25 << "7.3";
        QTest::newRow("fraction") << 0.456 << "0.46";
        QTest::newRow("two digits") << 12.34 << "12";
        QTest::newRow("hundreds") << 999.0 << "999";
        QTest::newRow("rounds to a thousand") << 999.7 << "1K";
        QTest::newRow("thousand") << 1000.0 << "1K";
        QTest::newRow("1.2K") << 1234.0 << "1.2K";
        QTest::newRow("12K") << 12345.0 << "12K";
        QTest::newRow("123K") << 123456.0 << "123K";
        QTest::newRow("promoted") << 999999.0 << "1M";
        QTest::newRow("1.5M") << 1500000.0 << "1.5M";
        QTest::newRow("2B") << 2.0e9 << "2B";
        QTest::newRow("negative") << -1500.0 << "-1.5K";
    }
    void compactNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(compactNumber(value), text);
    }

    void timeAgo_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << qint64(-30) << "just now";
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("1 minute") << qint64(60) << "1 minute ago";
        QTest::newRow("90 minutes") << qint64(90 * 60) << "1 hour ago";
        QTest::newRow("2 days") << qint64(2 * 86400) << "2 days ago";
        QTest::newRow("14 days") << qint64(14 * 86400) << "2 weeks ago";
        QTest::newRow("29 days") << qint64(29 * 86400) << "4 weeks ago";
        QTest::newRow("30 days") << qint64(30 * 86400) << "1 month ago";
        QTest::newRow("364 days") << qint64(364 * 86400) << "12 months ago";
        QTest::newRow("400 days") << qint64(400 * 86400) << "1 year ago";
    }
    void timeAgo()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        const QDateTime now = local(2026, 6, 1);
        QCOMPARE(report_formats::timeAgo(now.addSecs(-seconds), now), text);
    }

    void daysToGo_data()
    {
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<QString>("horizonEnd");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        const QDateTime afternoon = local(2026, 3, 10, 15);
        QTest::newRow("given 12") << QVariant(12) << QString() << afternoon << "12d to go";
        QTest::newRow("given 0") << QVariant(0) << QString() << afternoon << "today";
        QTest::newRow("given -3") << QVariant(-3) << QString() << afternoon << "overdue 3d";
        // Calendar days: tomorrow is one day away also after noon.
        QTest::newRow("tomorrow after noon") << QVariant() << "2026-03-11" << afternoon << "1d to go";
        QTest::newRow("yesterday") << QVariant() << "2026-03-09" << afternoon << "overdue 1d";
        // Across the change to summer time (23 hours that day).
        QTest::newRow("across DST") << QVariant() << "2026-03-30" << local(2026, 3, 28, 23) << "2d to go";
        QTest::newRow("today") << QVariant() << "2026-03-10" << afternoon << "today";
        QTest::newRow("unreadable") << QVariant() << "soon" << afternoon << "";
        QTest::newRow("neither") << QVariant() << QString() << afternoon << "";
    }
    void daysToGo()
    {
        QFETCH(QVariant, days);
        QFETCH(QString, horizonEnd);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        GoalProgressItem goal;
        if (days.isValid())
            goal.daysToHorizon = days.toLongLong();
        if (!horizonEnd.isNull())
            goal.horizonEnd = horizonEnd;
        QCOMPARE(daysToHorizonLabel(goal, now).value_or(QString()), label);
    }

    void goalLines()
    {
        GoalProgressItem goal;
        goal.metricName = QStringLiteral("Revenue");
        goal.targetValue = 1500;
        goal.metricUnit = QStringLiteral(" USD ");
        QCOMPARE(goalMetricLine(goal), QStringLiteral("Revenue  ·  Target: 1500 USD"));
        goal.targetValue = 12.5;
        goal.metricUnit.reset();
        QCOMPARE(goalMetricLine(goal), QStringLiteral("Revenue  ·  Target: 12.50"));
        goal.targetValue.reset();
        goal.targetDescription = QStringLiteral(" double it ");
        QCOMPARE(goalMetricLine(goal), QStringLiteral("Revenue  ·  Target: double it"));
        goal.metricName.clear();
        QCOMPARE(goalMetricLine(goal), QString());

        QCOMPARE(toString(goalStatusTone(QStringLiteral("ON_PACE"))), toString(ElegantTone::success));
        QCOMPARE(toString(goalStatusTone(QStringLiteral("off_pace"))), toString(ElegantTone::warning));
        QCOMPARE(toString(goalStatusTone(QStringLiteral("active"))), toString(ElegantTone::info));
        QCOMPARE(toString(goalStatusTone(QStringLiteral("paused"))), toString(ElegantTone::neutral));
    }

    void metricTexts_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("change");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        const int up = int(MetricDirection::up), down = int(MetricDirection::down);
        QTest::newRow("flat up") << up << 0.0 << "Flat vs last period" << int(ElegantTone::success);
        QTest::newRow("flat down") << down << 0.0 << "Flat vs last period" << int(ElegantTone::success);
        QTest::newRow("fall on down") << down << -12.34 << "▼ 12%" << int(ElegantTone::success);
        QTest::newRow("rise on up") << up << 9.4 << "▲ 9.4%" << int(ElegantTone::success);
        QTest::newRow("rounds up below 10") << up << 9.96 << "▲ 10.0%" << int(ElegantTone::success);
        QTest::newRow("fall on up") << up << -3.4 << "▼ 3.4%" << int(ElegantTone::warning);
        QTest::newRow("rise on down") << down << 5.0 << "▲ 5.0%" << int(ElegantTone::warning);
        QTest::newRow("band") << int(MetricDirection::band) << 5.0 << "▲ 5.0%" << int(ElegantTone::neutral);
    }
    void metricTexts()
    {
        QFETCH(int, direction);
        QFETCH(double, change);
        QFETCH(QString, label);
        QFETCH(int, tone);
        NumbersMetric metric;
        metric.directionOfGood = MetricDirection(direction);
        metric.changePercent = change;
        QCOMPARE(changeLabel(change), label);
        QCOMPARE(int(changeTone(metric)), tone);
    }

    void metricValues()
    {
        QCOMPARE(formatMetricValue(std::nullopt, QStringLiteral("number"), {}), QStringLiteral("—"));
        QCOMPARE(formatMetricValue(12.34, QStringLiteral("percent"), QStringLiteral("%")),
            QStringLiteral("12.3%"));
        QCOMPARE(formatMetricValue(1234, QStringLiteral("currency"), QStringLiteral(" $ ")),
            QStringLiteral("$ 1.2K"));
        QCOMPARE(formatMetricValue(1234, QStringLiteral("currency"), {}), QStringLiteral("1.2K"));
        QCOMPARE(formatMetricValue(1500000, QStringLiteral("number"), QStringLiteral("visits")),
            QStringLiteral("1.5M visits"));

        NumbersMetric band;
        band.directionOfGood = MetricDirection::band;
        QVERIFY(!bandTargetLine(band)); // no band given
        band.targetBand = MetricTargetBand {};
        QCOMPARE(bandTargetLine(band), std::optional<QString>("No target range set"));
        band.unit = QStringLiteral("h");
        band.targetBand = MetricTargetBand { 2, 4.5 };
        QCOMPARE(bandTargetLine(band), std::optional<QString>("Target range: 2–4.5 h"));
        band.targetBand = MetricTargetBand { 2, std::nullopt };
        QCOMPARE(bandTargetLine(band), std::optional<QString>("Target: at least 2 h"));
        band.targetBand = MetricTargetBand { std::nullopt, 0.1 };
        QCOMPARE(bandTargetLine(band), std::optional<QString>("Target: at most 0.1 h"));

        QCOMPARE(readingsLine(1), std::optional<QString>("1 day of readings this period"));
        QCOMPARE(readingsLine(5), std::optional<QString>("5 days of readings this period"));
        QVERIFY(!readingsLine(0));
    }

    void chartPlaces()
    {
        const auto place = [](const char* label, double value, bool unattributed = false) {
            NumbersPlace p;
            p.label = QString::fromLatin1(label);
            p.value = value;
            p.isUnattributed = unattributed;
            return p;
        };
        NumbersMetric metric;
        metric.places = { place("A", 5), place("B", 0) };
        QVERIFY(report_formats::chartPlaces(metric).isEmpty());
        metric.places = { place("A", 5), place("Other", 0, true) };
        QCOMPARE(report_formats::chartPlaces(metric).size(), 2);
        metric.places = { place("A", 5), place("B", 9), place("C", 0), place("D", 7) };
        const QList<NumbersPlace> sorted = report_formats::chartPlaces(metric);
        QCOMPARE(sorted.size(), 3);
        QCOMPARE(sorted[0].label, QStringLiteral("B"));
        QCOMPARE(sorted[2].label, QStringLiteral("A"));
        QCOMPARE(chartAxisMax(sorted), 9 * 1.15);
        QCOMPARE(chartAxisMax({ place("Z", 0, true), place("Y", 0, true) }), 10.0);
    }

    void sections()
    {
        SubjectReport empty;
        QVERIFY(includedSections(empty).isEmpty());
        empty.whatImSeeing = WhatImSeeing {};
        empty.whereYouStand = WhereYouStand {};
        empty.whatMoved = WhatMoved {};
        empty.whoElseMoved = WhoElseMoved {};
        empty.whatTheNumbersSay = WhatTheNumbersSay {};
        QVERIFY(includedSections(empty).isEmpty()); // present but empty

        SubjectReport calm;
        calm.whatIdDoNextWeek = WhatIdDoNext {};
        QCOMPARE(includedSections(calm), QList<ReportSection> { ReportSection::whatIdDoNext });
        QCOMPARE(sectionCaption(ReportSection::whatIdDoNext, calm, ReportPeriod::weekly),
            QStringLiteral("What I'd do next week"));
        QCOMPARE(sectionCaption(ReportSection::whatIdDoNext, calm, ReportPeriod::lifetime),
            QStringLiteral("What I'd do next period"));
        QCOMPARE(nextCaption(ReportPeriod::daily), QStringLiteral("What I'd do today"));

        SubjectReport full;
        full.whatImSeeing = WhatImSeeing { {}, WhatImSeeingSource::unknown, QStringLiteral("H") };
        full.whatMoved = WhatMoved { {}, {}, std::nullopt, 1 };
        full.whoElseMoved
            = WhoElseMoved { { TouchedSubjectActivity {} }, WhoElseMovedFraming::whatYourDependenciesDid };
        full.whatTheNumbersSay = WhatTheNumbersSay { { NumbersMetric {} } };
        full.whereYouStand = WhereYouStand { { GoalProgressItem {} } };
        full.whatIdDoNextWeek = WhatIdDoNext {};
        const QList<ReportSection> all { ReportSection::whatImSeeing, ReportSection::whereYouStand,
            ReportSection::whatMoved, ReportSection::whoElseMoved, ReportSection::numbers,
            ReportSection::whatIdDoNext };
        QCOMPARE(includedSections(full), all);
        QCOMPARE(sectionCaption(ReportSection::whoElseMoved, full, ReportPeriod::weekly),
            QStringLiteral("What your dependencies did"));
        full.whoElseMoved->framing = WhoElseMovedFraming::whoElseMattered;
        QCOMPARE(sectionCaption(ReportSection::whoElseMoved, full, ReportPeriod::weekly),
            QStringLiteral("Who else mattered"));
    }

    void movedAndWho()
    {
        WhatMoved moved;
        QVERIFY(!countersLine(moved));
        moved.pendingActionsResolved = 1;
        moved.tasksCompleted = 3;
        QCOMPARE(countersLine(moved), std::optional<QString>("1 approval resolved  ·  3 tasks completed"));
        moved.pendingActionsResolved = 0;
        QCOMPARE(countersLine(moved), std::optional<QString>("3 tasks completed"));

        QCOMPARE(relationshipChip(QStringLiteral("rival"))->first, QStringLiteral("Rival"));
        QCOMPARE(toString(relationshipChip(QStringLiteral("VENDOR"))->second), toString(ElegantTone::info));
        QVERIFY(!relationshipChip(QStringLiteral("UNKNOWN")));
        QCOMPARE(toString(sentimentTone(QStringLiteral("Hostile"))), toString(ElegantTone::critical));
        QCOMPARE(toString(sentimentTone(QStringLiteral("mixed"))), toString(ElegantTone::warning));
        QCOMPARE(toString(sentimentTone(QStringLiteral("supportive"))), toString(ElegantTone::success));
        QCOMPARE(toString(sentimentTone(QStringLiteral("odd"))), toString(ElegantTone::info));
        QCOMPARE(actionChip(NextWeekActionTone::success).first, QStringLiteral("Lean in"));
        QCOMPARE(toString(actionChip(NextWeekActionTone::unknown).second), toString(ElegantTone::neutral));
    }

    void quietGaps_data()
    {
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("line");
        QTest::newRow("same month") << "2025-03-10"
                                    << "2025-03-07"
                                    << "Quiet — nothing to report Mar 8–9";
        QTest::newRow("single day") << "2025-03-10"
                                    << "2025-03-08"
                                    << "Quiet — nothing to report Mar 9";
        QTest::newRow("consecutive") << "2025-03-10"
                                     << "2025-03-09"
                                     << "";
        QTest::newRow("across months") << "2025-03-02"
                                       << "2025-02-27"
                                       << "Quiet — nothing to report Feb 28 – Mar 1";
        // A week across the change to summer time is still six quiet days.
        QTest::newRow("across DST") << "2026-04-02"
                                    << "2026-03-26"
                                    << "Quiet — nothing to report Mar 27 – Apr 1";
        QTest::newRow("unparsable") << "2025-03-10"
                                    << "someday"
                                    << "";
    }
    void quietGaps()
    {
        QFETCH(QString, newer);
        QFETCH(QString, older);
        QFETCH(QString, line);
        QCOMPARE(quietGapBetween(newer, older).value_or(QString()), line);
    }

    void dates()
    {
        // A UTC time is written in local time (Berlin, one hour ahead).
        const QDateTime utc(QDate(2026, 3, 5), QTime(8, 5), Qt::UTC);
        QCOMPARE(formatGeneratedAt(utc), QStringLiteral("5 March, 9:05 AM"));
        QCOMPARE(dayTitle(QDate(2026, 3, 5)), QStringLiteral("Thursday, 5 March"));
        QCOMPARE(withoutExceptionPrefix(QStringLiteral("Exception: No. Exception: x")),
            QStringLiteral("No. Exception: x"));
    }

    void routes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("pushable");
        QTest::newRow("known path") << "/mentions/reports/d1" << true;
        QTest::newRow("with query") << "/audit/a1?tab=2" << true;
        QTest::newRow("unknown path") << "/nowhere" << false;
        QTest::newRow("absolute address") << "https://evil.example/audit/a1" << false;
        QTest::newRow("scheme-relative") << "//evil.example/audit/a1" << false;
        QTest::newRow("no leading slash") << "audit/a1" << false;
        QTest::newRow("other scheme") << "javascript:alert(1)" << false;
        QTest::newRow("dot segments") << "/audit/../settings" << false;
        QTest::newRow("backslash") << "/\\evil.example" << false;
        QTest::newRow("empty") << "" << false;
    }
    void routes()
    {
        QFETCH(QString, route);
        QFETCH(bool, pushable);
        const RouteKnown known = [](const QString& location) {
            return location.startsWith(u"/mentions/reports/") || location.startsWith(u"/audit/");
        };
        QCOMPARE(isPushableRoute(route, known), pushable);
    }

    void locationsEncodeOneSegment()
    {
        QCOMPARE(reportLocation(QStringLiteral("a/b")), QStringLiteral("/reports/a%2Fb"));
        QCOMPARE(dayLocation(QStringLiteral("..")), QStringLiteral("/reports/day/%2E%2E"));
        QCOMPARE(auditLocation(QStringLiteral("x?y")), QStringLiteral("/audit/x%3Fy"));
        QCOMPARE(goalLocation(QStringLiteral("g 1")), QStringLiteral("/goals/g%201"));
        QCOMPARE(noteLocation(QStringLiteral("n#1")), QStringLiteral("/notes/n%231"));
        QCOMPARE(conversationLocation(QStringLiteral("c/..")), QStringLiteral("/conversation/c%2F.."));
    }
};

VESK_TEST_MAIN(TstReportFormats)
#include "tst_report_formats.moc"
