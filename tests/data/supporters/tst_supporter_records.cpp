#include "data/supporters/supporter_records.h"
#include "test_environment.h"

#include <QFloat16>
#include <QTest>
#include <QTimeZone>

namespace {

QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

const QDateTime kReadAt(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

} // namespace

class TstSupporterRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enumerationsReadTheirWireValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("status");
        QTest::newRow("upper") << "FULL" << int(SupportLevel::full) << int(SupporterStatus::pending);
        QTest::newRow("lower") << "full" << int(SupportLevel::full) << int(SupporterStatus::pending);
        QTest::newRow("sensitive mixed")
            << "Sensitive" << int(SupportLevel::sensitive) << int(SupporterStatus::pending);
        QTest::newRow("confirmed lower")
            << "confirmed" << int(SupportLevel::regular) << int(SupporterStatus::confirmed);
        QTest::newRow("terminated") << "TERMINATED" << int(SupportLevel::regular)
                                    << int(SupporterStatus::terminated);
        QTest::newRow("III") << "III" << int(SupportLevel::regular) << int(SupporterStatus::pending);
        QTest::newRow("empty") << "" << int(SupportLevel::regular) << int(SupporterStatus::pending);
    }
    void enumerationsReadTheirWireValues()
    {
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(int, status);
        QCOMPARE(int(supportLevelFromApi(text)), level);
        QCOMPARE(int(supporterStatusFromApi(text)), status);
        QCOMPARE(toWire(SupportLevel::sensitive), QStringLiteral("SENSITIVE"));
        QCOMPARE(toWire(SupporterStatus::declined), QStringLiteral("DECLINED"));
        QCOMPARE(levelLabel(SupportLevel::full), QStringLiteral("Full"));
    }

    void relationDefaultsAndKeyOrder()
    {
        const SupporterRelationship bare = SupporterRelationship::fromJson(Json::object(), kReadAt);
        QCOMPARE(bare.id, QString());
        QCOMPARE(bare.status, SupporterStatus::pending);
        QCOMPARE(bare.supportLevel, SupportLevel::regular);
        QVERIFY(!bare.skills);
        QVERIFY(!bare.confirmedAt);
        QCOMPARE(bare.createdAt, kReadAt);
        QCOMPARE(bare.updatedAt, kReadAt);

        const Json written = bare.toJson();
        QCOMPARE(keysOf(written),
            QStringList({ "id", "leaderId", "supporterId", "status", "supportLevel", "subcategory", "message",
                "skills", "availability", "confirmedAt", "createdAt", "updatedAt" }));
        QVERIFY(written["confirmedAt"].is_null());
        QVERIFY(written["skills"].is_null());
        QCOMPARE(written["status"], Json("PENDING"));

        const Json full { { "id", "r1" }, { "status", "confirmed" }, { "supportLevel", "full" },
            { "skills", Json::array({ "writing", "design" }) }, { "confirmedAt", "2024-03-05T10:00:00Z" },
            { "createdAt", "2024-03-01T10:00:00.000Z" } };
        const SupporterRelationship relation = SupporterRelationship::fromJson(full, kReadAt);
        QCOMPARE(relation.skills, QStringList({ "writing", "design" }));
        QCOMPARE(relation.toJson()["supportLevel"], Json("FULL"));
        QCOMPARE(relation.toJson()["confirmedAt"], Json("2024-03-05T10:00:00.000Z"));
        // What is written reads back as the same record.
        QCOMPARE(SupporterRelationship::fromJson(relation.toJson(), kReadAt), relation);
    }

    void wrongTypesFailTheRead()
    {
        QVERIFY_THROWS_EXCEPTION(json::TypeError, SupporterRelationship::fromJson(Json { { "id", 7 } }));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, EnrichedSupporter::fromJson(Json { { "id", "r" }, { "supporter", "ada" } }));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, supporters::TarvenixCard::fromJson(Json::array()));
    }

    void enrichedSupporterAddsUserAndTags()
    {
        const EnrichedSupporter bare = EnrichedSupporter::fromJson(Json { { "id", "r1" } }, kReadAt);
        QCOMPARE(bare.supporter, SupporterUser());
        QVERIFY(bare.tags.isEmpty());
        QVERIFY(!bare.skills);
        const Json written = bare.toJson();
        QCOMPARE(keysOf(written).size(), 14);
        QCOMPARE(keysOf(written).mid(12), QStringList({ "supporter", "tags" }));
        QCOMPARE(keysOf(written["supporter"]), QStringList({ "id", "name", "email", "phone", "twitterId" }));
        QVERIFY(written["supporter"]["phone"].is_null());

        const EnrichedSupporter one = EnrichedSupporter::fromJson(
            Json { { "id", "r2" }, { "supporterId", "u2" },
                { "supporter", { { "id", "u2" }, { "name", "Ada" }, { "email", "ada@x.org" } } },
                { "tags", Json::array({ "vip" }) } },
            kReadAt);
        QCOMPARE(one.supporter.name, QStringLiteral("Ada"));
        QCOMPARE(one.tags, QStringList({ "vip" }));
    }

    void pledgeWritesSixKeysWithNulls()
    {
        ConfirmSupportRequest pledge;
        pledge.cardId = QStringLiteral("card-1");
        pledge.supportLevel = SupportLevel::sensitive;
        const Json body = pledge.toJson();
        QCOMPARE(keysOf(body),
            QStringList({ "cardId", "supportLevel", "subcategory", "message", "skills", "availability" }));
        QCOMPARE(body["supportLevel"], Json("SENSITIVE"));
        for (const char* key : { "subcategory", "message", "skills", "availability" })
            QVERIFY2(body[key].is_null(), key);
    }

    void cardReadsItsDefaultsAndLeader()
    {
        const supporters::TarvenixCard bare = supporters::TarvenixCard::fromJson(Json::object(), kReadAt);
        QVERIFY(bare.isActive);
        QVERIFY(!bare.leader);
        QCOMPARE(bare.createdAt, kReadAt);
        QCOMPARE(keysOf(bare.toJson()),
            QStringList({ "id", "cardId", "leaderId", "supportLink", "qrCode", "qrCodeDataUrl", "isActive",
                "createdAt", "updatedAt" }));

        const supporters::TarvenixCard card = supporters::TarvenixCard::fromJson(Json { { "id", "c1" },
            { "isActive", false }, { "leader", { { "name", "Olivia" }, { "avatar", "https://x/a.png" } } } });
        QVERIFY(!card.isActive);
        QCOMPARE(card.leader->avatarUrl, QStringLiteral("https://x/a.png"));
        const supporters::CardLeaderInfo both = supporters::CardLeaderInfo::fromJson(
            Json { { "avatarUrl", "https://x/1.png" }, { "avatar", "https://x/2.png" } });
        QCOMPARE(both.avatarUrl, QStringLiteral("https://x/1.png"));
    }
};

VESK_TEST_MAIN(TstSupporterRecords)
#include "tst_supporter_records.moc"
