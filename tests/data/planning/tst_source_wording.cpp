#include "data/planning/source_wording.h"
#include "test_environment.h"

#include <QTest>

using namespace source_wording;

namespace {
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

InputStreamRow row(
    InputStreamProvider provider, const QString& source, InputStreamKind kind = InputStreamKind::poll)
{
    InputStreamRow r;
    r.id = QStringLiteral("s1");
    r.name = QStringLiteral("feed");
    r.provider = provider;
    r.source = source;
    r.kind = kind;
    return r;
}
} // namespace

// The sources page's words: headings, delivery lines, details, menus.
class TstSourceWording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headingsAndTitles()
    {
        InputStreamRow reddit = row(InputStreamProvider::reddit, QStringLiteral(" bakers "));
        QCOMPARE(formatSource(reddit), QStringLiteral("r/bakers"));
        QCOMPARE(focalHeading(reddit), QStringLiteral("Reddit — r/bakers"));
        InputStreamRow at = row(InputStreamProvider::twitter, QStringLiteral("@olivia"));
        QCOMPARE(formatSource(at), QStringLiteral("@olivia"));
        QCOMPARE(formatSource(row(InputStreamProvider::instagram, QStringLiteral("olivia"))),
            QStringLiteral("@olivia"));
        at.displayName = QStringLiteral("Olivia");
        QCOMPARE(focalHeading(at),
            QStringLiteral("X — Olivia")
                .replace(QStringLiteral("X"), input_stream_enums::label(InputStreamProvider::twitter)));
        QCOMPARE(rowTitle(at, true), QStringLiteral("Olivia"));
        InputStreamRow bare = row(InputStreamProvider::news, QString());
        QCOMPARE(focalHeading(bare), QStringLiteral("feed"));
        QCOMPARE(rowTitle(bare, true), QStringLiteral("feed"));
        bare.name.clear();
        QCOMPARE(rowTitle(bare, true), input_stream_enums::label(InputStreamProvider::news));

        QCOMPARE(pageTitle(QStringLiteral("youtube"), QStringLiteral("needs-attention")),
            QStringLiteral("System alerts"));
        QCOMPARE(pageTitle(QString(), std::nullopt), QStringLiteral("Sources I'm watching"));
        QCOMPARE(pageTitle(QStringLiteral("nonsense"), std::nullopt),
            QStringLiteral("Webhook — what I'm watching"));
        QCOMPARE(watchingScopeKey(QStringLiteral("meta_ads")).value(), QStringLiteral("watch:meta-ads"));
        QVERIFY(!watchingScopeKey(QStringLiteral("email")));
        QVERIFY(!watchingScopeKey(std::nullopt));
    }

    void deliveryLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("cadence"); // -1: none
        QTest::addColumn<int>("mode"); // -1 none, 0 realtime, 1 aggregated
        QTest::addColumn<qint64>("window"); // -1: none
        QTest::addColumn<QString>("line");
        QTest::newRow("manual") << int(InputStreamKind::manual) << qint64(-1) << -1 << qint64(-1)
                                << "When you upload";
        QTest::newRow("poll none") << int(InputStreamKind::poll) << qint64(-1) << -1 << qint64(-1)
                                   << "Checking on a cadence";
        QTest::newRow("a day") << int(InputStreamKind::poll) << qint64(1440) << -1 << qint64(-1)
                               << "Checking every day";
        QTest::newRow("two days") << int(InputStreamKind::poll) << qint64(2880) << -1 << qint64(-1)
                                  << "Checking every 2 days";
        QTest::newRow("45 min") << int(InputStreamKind::poll) << qint64(45) << -1 << qint64(-1)
                                << "Checking every 45 min";
        QTest::newRow("hour") << int(InputStreamKind::poll) << qint64(60) << -1 << qint64(-1)
                              << "Checking every hour";
        QTest::newRow("6 hours") << int(InputStreamKind::poll) << qint64(360) << -1 << qint64(-1)
                                 << "Checking every 6 hours";
        QTest::newRow("realtime") << int(InputStreamKind::webhook) << qint64(-1) << 0 << qint64(-1)
                                  << "Push, real-time";
        QTest::newRow("default window") << int(InputStreamKind::webhook) << qint64(-1) << -1 << qint64(-1)
                                        << "Push, batched every 10 min (Vesk default)";
        QTest::newRow("window 15") << int(InputStreamKind::webhook) << qint64(-1) << 1 << qint64(15)
                                   << "Push, batched every 15 min";
    }
    void deliveryLines()
    {
        QFETCH(int, kind);
        QFETCH(qint64, cadence);
        QFETCH(int, mode);
        QFETCH(qint64, window);
        QFETCH(QString, line);
        InputStreamRow r = row(InputStreamProvider::news, QStringLiteral("x"), InputStreamKind(kind));
        if (cadence >= 0)
            r.cadenceMinutes = cadence;
        if (mode >= 0)
            r.webhookMode = mode == 0 ? InputStreamWebhookMode::realtime : InputStreamWebhookMode::aggregated;
        if (window >= 0)
            r.aggregationWindowMinutes = window;
        QCOMPARE(cadenceLine(r), line);
    }

    void metaAndDetails()
    {
        InputStreamRow r = row(InputStreamProvider::news, QStringLiteral("bakery"));
        r.cadenceMinutes = 120;
        QCOMPARE(metaLine(r, kNow), QStringLiteral("Checking every 2 hours · nothing yet"));
        r.status = InputStreamRowStatus::paused;
        QCOMPARE(metaLine(r, kNow), QStringLiteral("Checking every 2 hours"));
        r.lastSampledAt = kNow.addSecs(-300);
        QCOMPARE(metaLine(r, kNow), QStringLiteral("Checking every 2 hours · fetched 5m ago"));

        InputStreamRow hook = row(InputStreamProvider::email, QString(), InputStreamKind::webhook);
        hook.tags = QStringList { QStringLiteral("a"), QStringLiteral("b") };
        hook.subjectId = QStringLiteral("subj");
        QStringList grid;
        for (const auto& [label, value] : detailRows(hook))
            grid << label + u'=' + value;
        QCOMPARE(grid,
            (QStringList { "Provider=" + input_stream_enums::label(InputStreamProvider::email), "Source=—",
                "How=Push (webhook)", "Mode=Batched", "Window=10 min", "Tags=a, b",
                "Anchored to=a subject" }));
        QCOMPARE(anchorChip(hook), QStringLiteral("Anchored to a subject"));
        hook.subjectName = QStringLiteral(" Olivia's ");
        QCOMPARE(anchorChip(hook), QStringLiteral("Watching: Olivia's"));
    }

    void menusByStatus()
    {
        InputStreamRow r = row(InputStreamProvider::news, QStringLiteral("x"));
        const auto labels = [](const InputStreamRow& row) {
            QStringList out;
            for (RowAction a : rowActions(row))
                out << actionLabel(a);
            return out.join(u',');
        };
        r.status = InputStreamRowStatus::failed;
        QCOMPARE(labels(r), QStringLiteral("Pause,Change cadence,Stop watching"));
        r.status = InputStreamRowStatus::paused;
        r.kind = InputStreamKind::webhook;
        QCOMPARE(labels(r), QStringLiteral("Resume,Stop watching"));
        r.status = InputStreamRowStatus::archived;
        QVERIFY(rowActions(r).isEmpty());
        QCOMPARE(cadenceLabel(360), QStringLiteral("Every 6 hours"));
        QCOMPARE(cadenceLabel(90), QStringLiteral("Every 90 min"));
    }

    void snapshotSummaries()
    {
        InputStreamRow a = row(InputStreamProvider::news, QStringLiteral("x"));
        InputStreamRow f = a;
        f.status = InputStreamRowStatus::failed;
        InputStreamRow gone = a;
        gone.status = InputStreamRowStatus::archived;
        QCOMPARE(snapshotSummary({ a, a, f }).value(), QStringLiteral("2 active, 1 failing"));
        QVERIFY(!snapshotSummary({ gone }));
        QCOMPARE(statusName(InputStreamRowStatus::failed), QStringLiteral("failed"));
        QCOMPARE(kindName(InputStreamKind::clock), QStringLiteral("clock"));
    }
};

VESK_TEST_MAIN(TstSourceWording)
#include "tst_source_wording.moc"
