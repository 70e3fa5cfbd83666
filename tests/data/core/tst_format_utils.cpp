#include "data/core/format_utils.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

#include <limits>

class TestFormatUtils : public QObject {
    Q_OBJECT

private slots:
    void relativeTime_data();
    void relativeTime();
    void relativeTimeWithoutATime();
    void count_data();
    void count();
    void agoWithinAWeek_data();
    void agoWithinAWeek();
};

void TestFormatUtils::relativeTime_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("expected");

    constexpr qint64 s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    QTest::newRow("just now") << qint64(0) << "0s ago";
    QTest::newRow("under a second truncates") << qint64(999) << "0s ago";
    QTest::newRow("59.999 s") << 60 * s - 1 << "59s ago";
    QTest::newRow("one minute") << 60 * s << "1m ago";
    QTest::newRow("59 min 59 s") << h - 1 << "59m ago";
    QTest::newRow("one hour") << h << "1h ago";
    QTest::newRow("23 h 59 min") << d - 1 << "23h ago";
    QTest::newRow("one day") << d << "1d ago";
    QTest::newRow("29 days") << 30 * d - 1 << "29d ago";
    QTest::newRow("30 days is a month") << 30 * d << "1mo ago";
    QTest::newRow("59 days") << 59 * d << "1mo ago";
    QTest::newRow("360 days") << 360 * d << "12mo ago";
    QTest::newRow("364 days") << 364 * d << "12mo ago";
    QTest::newRow("365 days is a year") << 365 * d << "1y ago";
    QTest::newRow("729 days") << 729 * d << "1y ago";
    QTest::newRow("future: negative seconds") << -5 * s << "-5s ago";
    QTest::newRow("future under a second") << qint64(-400) << "0s ago";
    QTest::newRow("an hour ahead still counts seconds") << -h << "-3600s ago";
}

void TestFormatUtils::relativeTime()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2026, 3, 29), QTime(12, 0)); // a daylight-saving day in Europe
    QCOMPARE(formatRelativeTime(now.addMSecs(-elapsedMs), now), expected);
}

void TestFormatUtils::relativeTimeWithoutATime()
{
    QCOMPARE(formatRelativeTime(std::nullopt), QStringLiteral("Never"));
    QCOMPARE(formatRelativeTime(QDateTime()), QStringLiteral("Never"));
    // The one-argument form measures from the current local time.
    QCOMPARE(
        formatRelativeTime(QDateTime::currentDateTime().addSecs(-2 * 3600 - 5)), QStringLiteral("2h ago"));
}

void TestFormatUtils::count_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("below a thousand") << qint64(999) << "999";
    QTest::newRow("negative stays plain") << qint64(-1500) << "-1500";
    QTest::newRow("a thousand keeps its decimal") << qint64(1000) << "1.0K";
    QTest::newRow("a tie rounds up") << qint64(1250) << "1.3K";
    QTest::newRow("just below a tie") << qint64(1249) << "1.2K";
    QTest::newRow("rounds up to 1000.0K in its unit") << qint64(999'999) << "1000.0K";
    QTest::newRow("a million") << qint64(1'000'000) << "1.0M";
    QTest::newRow("a million tie") << qint64(2'450'000) << "2.5M";
    QTest::newRow("large") << qint64(1'234'567'890) << "1234.6M";
    QTest::newRow("the largest count") << std::numeric_limits<qint64>::max() << "9223372036854.8M";
}

void TestFormatUtils::count()
{
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    QCOMPARE(formatCount(n), expected);
}

void TestFormatUtils::agoWithinAWeek_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected"); // empty: none
    QTest::newRow("under a minute") << qint64(59) << QString();
    QTest::newRow("a minute") << qint64(60) << QStringLiteral("1m ago");
    QTest::newRow("just under an hour") << qint64(3599) << QStringLiteral("59m ago");
    QTest::newRow("an hour") << qint64(3600) << QStringLiteral("1h ago");
    QTest::newRow("just under a day") << qint64(86399) << QStringLiteral("23h ago");
    QTest::newRow("six days and a bit") << qint64(7 * 86400 - 1) << QStringLiteral("6d ago");
    QTest::newRow("a week") << qint64(7 * 86400) << QString();
    QTest::newRow("in the future") << qint64(-120) << QString();
}

void TestFormatUtils::agoWithinAWeek()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QCOMPARE(format_utils::agoWithinAWeek(seconds).value_or(QString()), expected);
}

VESK_TEST_MAIN(TestFormatUtils)
#include "tst_format_utils.moc"
