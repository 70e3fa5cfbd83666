#include "data/reports/mentions_report.h"
#include "test_environment.h"

#include <QTest>

// Runs under TZ=Europe/Berlin (see CMakeLists.txt), so local and UTC dates
// differ around midnight.
class TstMentionsReport : public QObject {
    Q_OBJECT

    static Json parse(const char* text) { return *json::parse(QByteArray(text)); }

private Q_SLOTS:
    void liveReplyDefaults()
    {
        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
        const MentionsReportViewModel empty = mentions_mapping::fromLive(Json::object(), now);
        QCOMPARE(empty.totalMentions, 0);
        QVERIFY(empty.rows.isEmpty());
        QVERIFY(empty.platformCounts.isEmpty());
        QCOMPARE(empty.dateLabel, QStringLiteral("Today"));
        QVERIFY(!empty.synthesis);
        QVERIFY(!empty.pendingHint);

        const Json three = parse(R"({"mentions":[{"id":"a"},4,{"title":"  "},{"sentiment":"NEGATIVE"}]})");
        const MentionsReportViewModel rows = mentions_mapping::fromLive(three, now);
        QCOMPARE(rows.rows.size(), 3);
        QCOMPARE(rows.totalMentions, 3); // the row count without a total
        QVERIFY(!rows.rows[1].title); // blanks only
        QCOMPARE(rows.rows[2].sentiment, std::optional<QString>("negative"));
        QCOMPARE(rows.pendingHint, std::optional<QString>("Summary is being prepared."));
        QCOMPARE(mentions_mapping::fromLive(parse(R"({"totalMentions":7.9})"), now).totalMentions, 7);
    }

    void liveSynthesis()
    {
        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
        // Counters without a summary: the synthesis stays, the hint shows
        // only with a positive total.
        const Json byType = parse(R"({"casual":"4","quoted":2.0,"featured":"many"})");
        const Json counted = { { "totalMentions", 2 },
            { "synthesis",
                { { "counters", { { "urgent", 9 } } },
                    { "aiAnalysis", { { "counters", { { "urgent", "2" }, { "byType", byType } } } } } } } };
        const MentionsReportViewModel vm = mentions_mapping::fromLive(counted, now);
        QVERIFY(vm.synthesis && vm.synthesis->counters);
        QCOMPARE(vm.synthesis->counters->urgent, 2); // the top-level counters are not read
        const MentionCounts types = vm.synthesis->counters->byType;
        QCOMPARE(types.size(), 2);
        QCOMPARE(mentionCount(types, QStringLiteral("casual")), 4);
        QCOMPARE(mentionCount(types, QStringLiteral("quoted")), 2);
        QVERIFY(vm.pendingHint);
        Json noneYet = counted;
        noneYet["totalMentions"] = 0;
        QVERIFY(!mentions_mapping::fromLive(noneYet, now).pendingHint);

        const Json innerJson = parse(
            R"({"executiveSummary":"","aiAnalysis":{"executiveSummary":"Inner"},"composedAt":"2026-03-05T10:00:00Z"})");
        const MentionsSynthesis inner = MentionsSynthesis::fromLiveSynthesis(&innerJson);
        QCOMPARE(inner.executiveSummary, std::optional<QString>("Inner"));
        QCOMPARE(inner.composedAt->toUTC().time(), QTime(10, 0));
        const Json blanks = parse(R"({"executiveSummary":"  "})");
        QCOMPARE(
            MentionsSynthesis::fromLiveSynthesis(&blanks).executiveSummary, std::optional<QString>("  "));
        const Json notObject = 3;
        QVERIFY(MentionsSynthesis::fromLiveSynthesis(&notObject).isEmpty());
    }

    void platformCounts()
    {
        const Json counts = parse(R"({"twitter":3,"news":0,"x":"2","instagram":1.5,"reddit":-1})");
        const MentionCounts out = mentions_mapping::platformCounts(&counts);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0], qMakePair(QStringLiteral("twitter"), qint64(3)));
        QCOMPARE(out[1], qMakePair(QStringLiteral("instagram"), qint64(1)));
        const Json list = Json::array({ 1 });
        QVERIFY(mentions_mapping::platformCounts(&list).isEmpty());
        // The map of the counters keeps zero and negative values.
        const Json raw = parse(R"({"a":0,"b":-2,"c":true})");
        QCOMPARE(mentionIntMap(&raw).size(), 2);
    }

    void liveDateLabel_data()
    {
        QTest::addColumn<QString>("windowStart");
        QTest::addColumn<QString>("label");
        // Now is 00:30 on 6 March in Berlin, 23:30 on 5 March in UTC.
        QTest::newRow("local today") << "2026-03-05T23:10:00Z"
                                     << "Today";
        QTest::newRow("earlier local day") << "2026-03-05T22:30:00Z"
                                           << "Mar 5, 2026";
        QTest::newRow("unparsable") << "soon"
                                    << "Today";
        QTest::newRow("empty") << ""
                               << "Today";
        QTest::newRow("long ago") << "2025-12-24T12:00:00Z"
                                  << "Dec 24, 2025";
    }
    void liveDateLabel()
    {
        QFETCH(QString, windowStart);
        QFETCH(QString, label);
        const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC);
        const Json start = json::toStd(windowStart);
        QCOMPARE(mentions_mapping::liveDateLabel(&start, now), label);
    }

    void dossierReply()
    {
        const Json character
            = { { "sentiment", "POSITIVE" }, { "relevanceScore", "7" }, { "type", "quoted" } };
        const Json significant
            = Json::array({ Json { { "mentionCharacter", character }, { "url", "https://news.example/a" } },
                3, Json { { "platform", "x" }, { "author", "Ann" }, { "content", "Hi" } } });
        const Json data = { { "totalMentions", "5" }, { "completedAt", "2026-03-05T23:30:00Z" },
            { "enrichedMentions", Json::array() },
            { "aiAnalysis", { { "executiveSummary", "" }, { "significantMentions", significant } } } };
        const MentionsReportViewModel vm = mentions_mapping::fromDossier(data);
        QCOMPARE(vm.totalMentions, 5);
        QCOMPARE(vm.dateLabel, QStringLiteral("2026-03-05")); // the UTC date as parsed
        QVERIFY(vm.synthesis && vm.synthesis->isEmpty()); // kept, also when empty
        QVERIFY(!vm.pendingHint);
        QCOMPARE(vm.rows.size(), 2);
        const MentionRowItem& first = vm.rows[0];
        QCOMPARE(first.platform, QStringLiteral("news"));
        QCOMPARE(first.author, std::optional<QString>("Unknown"));
        QCOMPARE(first.content, std::optional<QString>(QString()));
        QCOMPARE(first.sentiment, std::optional<QString>("positive"));
        QCOMPARE(first.relevanceScore, std::optional<qint64>(7));
        QCOMPARE(first.type, std::optional<QString>("quoted"));
        QCOMPARE(first.sourceUrl, std::optional<QString>("https://news.example/a"));
        QVERIFY(first.isDossierStyle());
        QVERIFY(!first.id && !first.title && !first.createdAt);

        // Enriched rows win over the rows of the analysis.
        Json enriched = data;
        enriched["enrichedMentions"] = Json::array({ Json { { "author", "Bo" } } });
        QCOMPARE(mentions_mapping::fromDossier(enriched).rows.size(), 1);
        QCOMPARE(mentions_mapping::fromDossier(enriched).rows[0].author, std::optional<QString>("Bo"));

        QCOMPARE(mentions_mapping::fromDossier(Json::object()).totalMentions, 0);
        QCOMPARE(mentions_mapping::fromDossier(parse(R"({"completedAt":"bad"})")).dateLabel, QString());
    }

    void rowStyles()
    {
        const MentionRowItem live = MentionRowItem::fromLiveJson(parse(R"({"title":"T","platform":7})"));
        QVERIFY(!live.isDossierStyle());
        QCOMPARE(live.platform, QString());
        QVERIFY(!MentionRowItem::fromLiveJson(parse(R"({"id":""})")).id);
    }
};

VESK_TEST_MAIN(TstMentionsReport)
#include "tst_mentions_report.moc"
