#include "base/month_names.h"
#include "data/core/format_utils.h"
#include "test_environment.h"

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <limits>

using Style = format_utils::RelativeTimeStyle;
Q_DECLARE_METATYPE(format_utils::RelativeTimeStyle)

class TestFormatUtils : public QObject {
    Q_OBJECT

private slots:
    void relativeTime_data();
    void relativeTime();
    void relativeTimeWithoutATime();
    void relativeTimeStyles_data();
    void relativeTimeStyles();
    void relativeTimeStylesWithoutATime_data();
    void relativeTimeStylesWithoutATime();
    void count_data();
    void count();
    void agoWithinAWeek_data();
    void agoWithinAWeek();
    void recentOrDate_data();
    void recentOrDate();
    void monthNames_data();
    void monthNames();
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

void TestFormatUtils::relativeTimeStyles_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<qint64>("elapsedMs"); // negative: the time is ahead
    QTest::addColumn<QString>("expected");

    constexpr qint64 s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    const auto row = [](const char* name, Style style, qint64 elapsed, const char* expected) {
        QTest::newRow(name) << style << elapsed << QString::fromUtf8(expected);
    };
    row("compact: a time ahead counts negative seconds", Style::compact, -5 * s, "-5s ago");
    row("compact: a month", Style::compact, 30 * d, "1mo ago");

    row("recent: no age", Style::recent, 0, "Just now");
    row("recent: 59 s", Style::recent, 60 * s - 1, "Just now");
    row("recent: a minute", Style::recent, m, "1m ago");
    row("recent: 59 min", Style::recent, h - 1, "59m ago");
    row("recent: an hour", Style::recent, h, "1h ago");
    row("recent: 23 h", Style::recent, d - 1, "23h ago");
    row("recent: a day", Style::recent, d, "1d ago");
    row("recent: a week stays in days", Style::recent, 7 * d, "7d ago");
    row("recent: ahead", Style::recent, -h, "Just now");

    row("recentLowercase: 59 s", Style::recentLowercase, 59 * s, "just now");
    row("recentLowercase: a minute", Style::recentLowercase, m, "1m ago");
    row("recentLowercase: 6 days", Style::recentLowercase, 7 * d - 1, "6d ago");
    row("recentLowercase: ahead", Style::recentLowercase, -m, "just now");

    row("recentNow: 59 s", Style::recentNow, 59 * s, "now");
    row("recentNow: a minute", Style::recentNow, m, "1m ago");
    row("recentNow: 23 h", Style::recentNow, d - 1, "23h ago");
    row("recentNow: 30 days stay in days", Style::recentNow, 30 * d, "30d ago");
    row("recentNow: ahead", Style::recentNow, -2 * h, "now");

    row("bare: no age", Style::bare, 0, "now");
    row("bare: 59 s", Style::bare, 59 * s, "now");
    row("bare: a minute", Style::bare, m, "1m");
    row("bare: an hour", Style::bare, h, "1h");
    row("bare: a day", Style::bare, d, "1d");
    row("bare: 6 days", Style::bare, 7 * d - 1, "6d");
    row("bare: 7 days is a week", Style::bare, 7 * d, "1w");
    row("bare: 400 days in weeks", Style::bare, 400 * d, "57w");
    row("bare: ahead", Style::bare, -d, "now");

    row("weeks: 59 s", Style::weeks, 59 * s, "just now");
    row("weeks: a minute", Style::weeks, m, "1m ago");
    row("weeks: 23 h", Style::weeks, d - 1, "23h ago");
    row("weeks: 6 days", Style::weeks, 7 * d - 1, "6d ago");
    row("weeks: 7 days", Style::weeks, 7 * d, "1w ago");
    row("weeks: 34 days", Style::weeks, 35 * d - 1, "4w ago");
    row("weeks: 35 days is a month", Style::weeks, 35 * d, "1mo ago");
    row("weeks: 60 days", Style::weeks, 60 * d, "2mo ago");
    row("weeks: 400 days stay in months", Style::weeks, 400 * d, "13mo ago");
    row("weeks: ahead", Style::weeks, -h, "just now");

    row("words: 59 s", Style::words, 59 * s, "just now");
    row("words: a minute", Style::words, m, "1 minute ago");
    row("words: 59 min", Style::words, h - 1, "59 minutes ago");
    row("words: an hour", Style::words, h, "1 hour ago");
    row("words: 23 h", Style::words, d - 1, "23 hours ago");
    row("words: a day", Style::words, d, "1 day ago");
    row("words: 6 days", Style::words, 7 * d - 1, "6 days ago");
    row("words: 7 days", Style::words, 7 * d, "1 week ago");
    row("words: 29 days", Style::words, 30 * d - 1, "4 weeks ago");
    row("words: 30 days is a month", Style::words, 30 * d, "1 month ago");
    row("words: 364 days", Style::words, 365 * d - 1, "12 months ago");
    row("words: 365 days is a year", Style::words, 365 * d, "1 year ago");
    row("words: two years", Style::words, 730 * d, "2 years ago");
    row("words: ahead", Style::words, -d, "just now");

    row("wordsWithSeconds: 29 s", Style::wordsWithSeconds, 30 * s - 1, "just now");
    row("wordsWithSeconds: 30 s", Style::wordsWithSeconds, 30 * s, "30 seconds ago");
    row("wordsWithSeconds: 59 s", Style::wordsWithSeconds, 60 * s - 1, "59 seconds ago");
    row("wordsWithSeconds: a minute", Style::wordsWithSeconds, m, "1 minute ago");
    row("wordsWithSeconds: 59 min", Style::wordsWithSeconds, h - 1, "59 minutes ago");
    row("wordsWithSeconds: an hour", Style::wordsWithSeconds, h, "1 hour ago");
    row("wordsWithSeconds: a day", Style::wordsWithSeconds, d, "1 day ago");
    row("wordsWithSeconds: 45 days stay in days", Style::wordsWithSeconds, 45 * d, "45 days ago");
    row("wordsWithSeconds: ahead", Style::wordsWithSeconds, -h, "just now");

    row("twoWay: no age is now", Style::twoWay, 0, "now");
    row("twoWay: under a second past is now", Style::twoWay, 999, "now");
    row("twoWay: a second", Style::twoWay, s, "just now");
    row("twoWay: 59 s", Style::twoWay, 59 * s, "just now");
    row("twoWay: a minute", Style::twoWay, m, "1m ago");
    row("twoWay: 23 h", Style::twoWay, d - 1, "23h ago");
    row("twoWay: a day", Style::twoWay, d, "1d ago");
    row("twoWay: 29 days", Style::twoWay, 30 * d - 1, "29d ago");
    row("twoWay: 30 days is a month", Style::twoWay, 30 * d, "1mo ago");
    row("twoWay: 59 s ahead", Style::twoWay, -59 * s, "now");
    row("twoWay: a minute ahead", Style::twoWay, -m, "in 1m");
    row("twoWay: 3 h ahead", Style::twoWay, -3 * h, "in 3h");
    row("twoWay: 6 days ahead", Style::twoWay, -6 * d, "in 6d");
    row("twoWay: 30 days ahead", Style::twoWay, -30 * d, "in 1mo");

    row("elapsed: no age", Style::elapsed, 0, "0s ago");
    row("elapsed: 59 s", Style::elapsed, 60 * s - 1, "59s ago");
    row("elapsed: a minute", Style::elapsed, m, "1m ago");
    row("elapsed: an hour", Style::elapsed, h, "1h ago");
    row("elapsed: 30 hours stay in hours", Style::elapsed, 30 * h, "30h ago");
    row("elapsed: ahead reads as no age", Style::elapsed, -h, "0s ago");
}

void TestFormatUtils::relativeTimeStyles()
{
    QFETCH(Style, style);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2026, 3, 29), QTime(12, 0)); // a daylight-saving day in Europe
    QCOMPARE(format_utils::formatRelativeTime(now.addMSecs(-elapsedMs), now, style), expected);
}

void TestFormatUtils::relativeTimeStylesWithoutATime_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<QString>("expected");
    QTest::newRow("compact") << Style::compact << QStringLiteral("Never");
    QTest::newRow("recent") << Style::recent << QStringLiteral("Just now");
    QTest::newRow("recentNow") << Style::recentNow << QStringLiteral("now");
    QTest::newRow("bare") << Style::bare << QStringLiteral("now");
    QTest::newRow("words") << Style::words << QStringLiteral("just now");
    QTest::newRow("twoWay") << Style::twoWay << QStringLiteral("now");
    QTest::newRow("elapsed") << Style::elapsed << QStringLiteral("0s ago");
}

void TestFormatUtils::relativeTimeStylesWithoutATime()
{
    QFETCH(Style, style);
    QFETCH(QString, expected);
    QCOMPARE(format_utils::formatRelativeTime(QDateTime(), QDateTime::currentDateTime(), style), expected);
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

void TestFormatUtils::recentOrDate_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<Style>("style");
    QTest::addColumn<QString>("expected");

    constexpr qint64 s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    QTest::newRow("under a minute") << 59 * s << Style::recent << "Just now";
    QTest::newRow("ahead") << -5 * m << Style::recent << "Just now";
    QTest::newRow("ahead, lowercase") << -5 * m << Style::recentLowercase << "just now";
    QTest::newRow("a minute") << m << Style::recent << "1m ago";
    QTest::newRow("just under a day") << d - 1 << Style::recent << "23h ago";
    QTest::newRow("just under a week") << 7 * d - 1 << Style::recentLowercase << "6d ago";
    QTest::newRow("a week") << 7 * d << Style::recent << "the date";
    QTest::newRow("a year") << 365 * d << Style::recentLowercase << "the date";
}

void TestFormatUtils::recentOrDate()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(Style, style);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0), QTimeZone::utc());
    QCOMPARE(
        format_utils::formatRecentOrDate(now.addMSecs(-elapsedMs), now, QStringLiteral("the date"), style),
        expected);
}

void TestFormatUtils::monthNames_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("longName");
    QTest::newRow("first") << 1 << "Jan"
                           << "January";
    QTest::newRow("september") << 9 << "Sep"
                               << "September";
    QTest::newRow("last") << 12 << "Dec"
                          << "December";
    QTest::newRow("none before") << 0 << ""
                                 << "";
    QTest::newRow("none after") << 13 << ""
                                << "";
    QTest::newRow("negative") << -1 << ""
                              << "";
}

void TestFormatUtils::monthNames()
{
    QFETCH(int, month);
    QFETCH(QString, shortName);
    QFETCH(QString, longName);
    // The names stay English whatever the system's language.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString shortText = month_names::shortName(month);
    const QString longText = month_names::longName(month);
    QLocale::setDefault(saved);
    QCOMPARE(shortText, shortName);
    QCOMPARE(longText, longName);
}

VESK_TEST_MAIN(TestFormatUtils)
#include "tst_format_utils.moc"
