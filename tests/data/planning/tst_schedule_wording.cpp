#include "data/planning/input_stream.h"
#include "data/planning/reading_time.h"
#include "data/planning/routine.h"
#include "data/planning/schedule_wording.h"
#include "test_environment.h"

#include <QTest>

using OptionalText = std::optional<QString>;
using OptionalMinutes = std::optional<qint64>;
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalMinutes)

// One wording for every schedule: check-ins, polled sources and strategy
// reviews read the same tables.
class TstScheduleWording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cadenceLabelWordsIntervalsAndCron_data()
    {
        QTest::addColumn<OptionalText>("cron");
        QTest::addColumn<OptionalMinutes>("interval");
        QTest::addColumn<QString>("label");
        const OptionalText none;
        QTest::newRow("interval wins over cron")
            << OptionalText("0 9 * * 1-5") << OptionalMinutes(90) << QStringLiteral("Every 90 minutes");
        QTest::newRow("one minute") << none << OptionalMinutes(1) << QStringLiteral("Every minute");
        QTest::newRow("an hour") << none << OptionalMinutes(60) << QStringLiteral("Every hour");
        QTest::newRow("hours") << none << OptionalMinutes(180) << QStringLiteral("Every 3 hours");
        QTest::newRow("a day") << none << OptionalMinutes(1440) << QStringLiteral("Every day");
        QTest::newRow("days") << none << OptionalMinutes(4320) << QStringLiteral("Every 3 days");
        QTest::newRow("weekdays") << OptionalText("0 9 * * 1-5") << OptionalMinutes(0)
                                  << QStringLiteral("Weekdays at 9:00 AM");
        QTest::newRow("mon-fri any case") << OptionalText(" 15 13 ? * mon-fri ") << OptionalMinutes()
                                          << QStringLiteral("Weekdays at 1:15 PM");
        QTest::newRow("sunday by name") << OptionalText("30 18 * * SUN") << OptionalMinutes()
                                        << QStringLiteral("Every Sunday at 6:30 PM");
        QTest::newRow("sunday as 7") << OptionalText("30 18 * * 7") << OptionalMinutes()
                                     << QStringLiteral("Every Sunday at 6:30 PM");
        QTest::newRow("midnight") << OptionalText("5 0 * * *") << OptionalMinutes()
                                  << QStringLiteral("Every day at 12:05 AM");
        QTest::newRow("noon") << OptionalText("0 12 * * *") << OptionalMinutes()
                              << QStringLiteral("Every day at 12:00 PM");
        QTest::newRow("day of month")
            << OptionalText("0 9 1 * *") << OptionalMinutes() << QStringLiteral("On a custom schedule");
        QTest::newRow("weekday list")
            << OptionalText("0 9 * * 1,3") << OptionalMinutes() << QStringLiteral("On a custom schedule");
        QTest::newRow("month set") << OptionalText("0 9 * 1 *") << OptionalMinutes()
                                   << QStringLiteral("On a custom schedule");
        QTest::newRow("six fields") << OptionalText("0 0 9 * * *") << OptionalMinutes()
                                    << QStringLiteral("On a custom schedule");
        QTest::newRow("minute step") << OptionalText("*/5 9 * * *") << OptionalMinutes()
                                     << QStringLiteral("On a custom schedule");
        QTest::newRow("blank") << OptionalText("   ") << OptionalMinutes()
                               << QStringLiteral("On a custom schedule");
        QTest::newRow("nothing") << none << OptionalMinutes() << QStringLiteral("On a custom schedule");
        QTest::newRow("negative interval")
            << none << OptionalMinutes(-5) << QStringLiteral("On a custom schedule");
    }
    void cadenceLabelWordsIntervalsAndCron()
    {
        QFETCH(OptionalText, cron);
        QFETCH(OptionalMinutes, interval);
        QFETCH(QString, label);
        QCOMPARE(schedule_wording::cadenceLabel(cron, interval), label);
    }

    void pollCadenceOfAStream_data()
    {
        QTest::addColumn<OptionalMinutes>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << OptionalMinutes() << QStringLiteral("Check on a cadence");
        QTest::newRow("90") << OptionalMinutes(90) << QStringLiteral("Check every 90 min");
        QTest::newRow("1") << OptionalMinutes(1) << QStringLiteral("Check every 1 min");
        QTest::newRow("60") << OptionalMinutes(60) << QStringLiteral("Check every hour");
        QTest::newRow("120") << OptionalMinutes(120) << QStringLiteral("Check every 2 hours");
        QTest::newRow("1440") << OptionalMinutes(1440) << QStringLiteral("Check every day");
        QTest::newRow("2880") << OptionalMinutes(2880) << QStringLiteral("Check every 2 days");
    }
    void pollCadenceOfAStream()
    {
        QFETCH(OptionalMinutes, minutes);
        QFETCH(QString, text);
        QCOMPARE(input_stream_enums::describeWithCadence(InputStreamKind::poll, minutes), text);
    }

    void otherKindsIgnoreTheCadence()
    {
        QCOMPARE(input_stream_enums::describeWithCadence(InputStreamKind::webhook, 5),
            QStringLiteral("Push when ready"));
        QCOMPARE(input_stream_enums::describeWithCadence(InputStreamKind::clock, 5),
            QStringLiteral("On schedule"));
        QCOMPARE(input_stream_enums::describeWithCadence(InputStreamKind::push, {}),
            QStringLiteral("Stay connected"));
        QCOMPARE(input_stream_enums::describeWithCadence(InputStreamKind::manual, {}),
            QStringLiteral("When you upload"));
    }

    void cronToLabelOfACheckIn_data()
    {
        QTest::addColumn<QString>("cron");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("monday at 9") << QStringLiteral("0 9 * * 1") << QStringLiteral("Monday mornings")
                                     << QString();
        QTest::newRow("tuesday at 9") << QStringLiteral("0 9 * * 2") << QStringLiteral("Custom schedule")
                                      << QStringLiteral("0 9 * * 2");
        QTest::newRow("sunday at 8") << QStringLiteral("0 8 * * 0") << QStringLiteral("Sunday mornings")
                                     << QString();
        QTest::newRow("any daily time")
            << QStringLiteral("30 18 * * *") << QStringLiteral("Every morning") << QString();
        QTest::newRow("weekday range") << QStringLiteral("0 8 * * 1-5") << QStringLiteral("Custom schedule")
                                       << QStringLiteral("0 8 * * 1-5");
        QTest::newRow("january first") << QStringLiteral(" 0 8 1 1 * ") << QStringLiteral("Custom schedule")
                                       << QStringLiteral("0 8 1 1 *");
        QTest::newRow("first of month")
            << QStringLiteral("0 8 1 * *") << QStringLiteral("First of the month") << QString();
        QTest::newRow("mid-month") << QStringLiteral("0 9 15 * *") << QStringLiteral("Mid-month")
                                   << QString();
        QTest::newRow("padded monday")
            << QStringLiteral(" 0 8 * * 1 ") << QStringLiteral("Monday mornings") << QString();
        QTest::newRow("double space") << QStringLiteral("0  8 * * 1") << QStringLiteral("Custom schedule")
                                      << QStringLiteral("0  8 * * 1");
        QTest::newRow("six fields") << QStringLiteral("0 0 8 * * 1") << QStringLiteral("Custom schedule")
                                    << QStringLiteral("0 0 8 * * 1");
        QTest::newRow("empty") << QString() << QStringLiteral("Custom schedule") << QString();
    }
    void cronToLabelOfACheckIn()
    {
        QFETCH(QString, cron);
        QFETCH(QString, label);
        QFETCH(QString, tooltip);
        QCOMPARE(schedule_wording::cronToLabel(cron), label);
        QCOMPARE(schedule_wording::cronTooltip(cron), tooltip);
    }

    void aCheckInWordsItsOwnSchedule()
    {
        Routine byCron = Routine::fromJson(Json { { "cronExpression", "0 9 * * MON-FRI" } });
        QCOMPARE(byCron.cadenceLabel(), QStringLiteral("Weekdays at 9:00 AM"));
        Routine byInterval
            = Routine::fromJson(Json { { "cronExpression", "0 9 * * 1" }, { "intervalMinutes", 240 } });
        QCOMPARE(byInterval.cadenceLabel(), QStringLiteral("Every 4 hours"));
    }

    void readingTimeCountsWhatIsRead_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("minutes");
        const auto words
            = [](int n) { return QStringList(n, QStringLiteral("word")).join(QLatin1Char(' ')); };
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("only a code fence") << QStringLiteral("```\ncode here\n```") << 0 << 0;
        QTest::newRow("150 words") << words(150) << 150 << 1;
        QTest::newRow("151 words") << words(151) << 151 << 2;
        QTest::newRow("12345 words") << words(12345) << 12345 << 83;
        QTest::newRow("link text counts") << QStringLiteral("[two words](https://x.example/a)") << 2 << 1;
        QTest::newRow("image and bare link count nothing")
            << QStringLiteral("![alt text](a.png) https://x.example/page one") << 1 << 1;
        QTest::newRow("inline code counts") << QStringLiteral("run `make test now` please") << 5 << 1;
        QTest::newRow("marks and headings")
            << QStringLiteral("# Title\n> **bold** _snake_case_\n- item") << 4 << 1;
        QTest::newRow("table rows") << QStringLiteral("| a | b |\n|---|---|\n| c | d |") << 4 << 1;
    }
    void readingTimeCountsWhatIsRead()
    {
        QFETCH(QString, markdown);
        QFETCH(int, words);
        QFETCH(int, minutes);
        const ReadingTime time = ReadingTime::estimate(markdown);
        QCOMPARE(time.words, words);
        QCOMPARE(time.minutes, minutes);
    }

    void readingTimeLabelGroupsThousands()
    {
        QCOMPARE((ReadingTime { 12345, 83 }).label(), QStringLiteral("≈ 83 min read · 12,345 words"));
        QCOMPARE((ReadingTime { 999, 7 }).label(), QStringLiteral("≈ 7 min read · 999 words"));
        QCOMPARE(
            (ReadingTime { 1234567, 8231 }).label(), QStringLiteral("≈ 8231 min read · 1,234,567 words"));
        QCOMPARE(ReadingTime::estimate(QString()).label(), QStringLiteral("≈ 0 min read · 0 words"));
    }
};

VESK_TEST_MAIN(TstScheduleWording)
#include "tst_schedule_wording.moc"
