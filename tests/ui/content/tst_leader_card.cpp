#include "data/core/support_relation.h"
#include "ui/content/leader_card.h"
#include "ui/kit/kit_image_source.h"

#include "fake_wait.h"
#include "test_environment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

SupportRelation relation(const QString& name, std::optional<QString> avatar = std::nullopt,
    std::optional<QString> introduction = std::nullopt)
{
    SupportRelation r;
    r.leader.name = name;
    r.leader.email = QStringLiteral("maria@example.com");
    r.leader.avatar = std::move(avatar);
    r.leader.introduction = std::move(introduction);
    return r;
}

} // namespace

class TstLeaderCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void supportDuration_data()
    {
        QTest::addColumn<int>("hoursAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << -48 << "since today";
        QTest::newRow("five hours") << 5 << "since today";
        QTest::newRow("one day") << 24 << "for 1 day";
        QTest::newRow("two days") << 49 << "for 2 days";
        QTest::newRow("30 days") << 30 * 24 << "for 30 days";
        QTest::newRow("31 days") << 31 * 24 << "for 1 month";
        QTest::newRow("45 days") << 45 * 24 << "for 1 month";
        QTest::newRow("60 days") << 60 * 24 << "for 2 months";
        QTest::newRow("365 days") << 365 * 24 << "for 12 months";
        QTest::newRow("366 days") << 366 * 24 << "for 1 year";
        QTest::newRow("800 days") << 800 * 24 << "for 2 years";
    }
    void supportDuration()
    {
        QFETCH(int, hoursAgo);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(LeaderCard::formatSupportDuration(now.addSecs(-3600LL * hoursAgo), now), text);
    }

    void unknownStartReadsRecently()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(LeaderCard::formatSupportDuration(std::nullopt, now), QStringLiteral("recently"));
        SupportRelation r = relation(QStringLiteral("Maria"));
        LeaderCard card(r, {});
        QCOMPARE(card.supportingText(), QStringLiteral("Supporting recently"));
        r.createdAt = now.addDays(-45);
        LeaderCard older(r, {});
        QCOMPARE(older.supportingText(), QStringLiteral("Supporting for 1 month"));
    }

    void relationFromJson()
    {
        const SupportRelation r = SupportRelation::fromJson(
            Json { { "leader",
                       { { "name", "Maria Gonzales" }, { "email", "maria@example.com" },
                           { "avatar", "https://img/x.png" }, { "introduction", "Hi" } } },
                { "createdAt", "2026-03-01T10:00:00.000Z" } });
        QCOMPARE(r.leader.name, QStringLiteral("Maria Gonzales"));
        QCOMPARE(r.leader.email, QStringLiteral("maria@example.com"));
        QCOMPARE(r.leader.avatar, std::optional<QString>(QStringLiteral("https://img/x.png")));
        QCOMPARE(r.leader.introduction, std::optional<QString>(QStringLiteral("Hi")));
        QVERIFY(r.createdAt);
        QCOMPARE(r.createdAt->toUTC(), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));

        // A start that does not parse reads as unknown.
        const SupportRelation odd = SupportRelation::fromJson(
            Json { { "leader", { { "name", "A" }, { "email", "a@b" } } }, { "createdAt", "last spring" } });
        QVERIFY(!odd.createdAt);
        QVERIFY(!odd.leader.avatar);
    }

    void relationFromJsonRejects_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("no leader") << R"({"createdAt":"2026-03-01T10:00:00Z"})";
        QTest::newRow("leader not a map") << R"({"leader":"Maria"})";
        QTest::newRow("no e-mail") << R"({"leader":{"name":"Maria"}})";
        QTest::newRow("name not a text") << R"({"leader":{"name":7,"email":"m@x"}})";
        QTest::newRow("createdAt not a text") << R"({"leader":{"name":"M","email":"m@x"},"createdAt":12})";
    }
    void relationFromJsonRejects()
    {
        QFETCH(QString, body);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, SupportRelation::fromJson(*json::parse(body)));
    }

    void initialWithoutAvatar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("lower case") << "maria"
                                    << "M";
        QTest::newRow("accented") << QString::fromUtf8("élodie") << QString::fromUtf8("É");
        QTest::newRow("empty") << ""
                               << "?";
    }
    void initialWithoutAvatar()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        LeaderCard card(relation(name, QStringLiteral("")), {});
        QCOMPARE(card.initial(), initial);
        QVERIFY(!card.showsAvatarImage());
    }

    void avatarImageFillsTheCircle()
    {
        QImage red(40, 40, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QList<QUrl> asked;
        KitImageSource::setFetcher([&](const QUrl& url, QObject*, KitImageSource::Done done) {
            asked << url;
            done(red);
        });
        LeaderCard card(
            relation(QStringLiteral("Maria"), QStringLiteral("https://img.example.com/m.png")), {});
        QCOMPARE(asked, QList<QUrl> { QUrl(QStringLiteral("https://img.example.com/m.png")) });
        QVERIFY(fakeWaitFor([&] { return card.showsAvatarImage(); }));
        card.resize(360, card.heightForWidth(360));
        const QImage shot = card.grab().toImage();
        const QPointF centre = card.avatarRect().center();
        QCOMPARE(shot.pixelColor(centre.toPoint()).rgb(), QColor(Qt::red).rgb());
        KitImageSource::setFetcher({});
    }

    // An avatar is a picture on the web: a file, a path or a resource of
    // this machine is never read, and the card shows the initial.
    void avatarOfThisMachineIsNotRead()
    {
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("vesk-leader-avatar.png"));
        QImage red(40, 40, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(file));
        for (const QString& avatar :
            { QUrl::fromLocalFile(file).toString(), file, QStringLiteral(":/logo.png") }) {
            LeaderCard card(relation(QStringLiteral("Maria"), avatar), {});
            QVERIFY(fakeSettle());
            QVERIFY2(!card.showsAvatarImage(), qPrintable(avatar));
        }
        QFile::remove(file);
    }

    void introductionOnlyWhenItHasText()
    {
        LeaderCard none(relation(QStringLiteral("Maria")), {});
        LeaderCard blank(relation(QStringLiteral("Maria"), std::nullopt, QStringLiteral("   ")), {});
        LeaderCard some(relation(QStringLiteral("Maria"), std::nullopt,
                            QStringLiteral("Runs the bakery on Main Street and the Saturday market stall.")),
            {});
        QVERIFY(!none.showsIntroduction());
        QVERIFY(!blank.showsIntroduction());
        QVERIFY(some.showsIntroduction());
        QCOMPARE(blank.heightForWidth(360), none.heightForWidth(360));
        QVERIFY(some.heightForWidth(360) > none.heightForWidth(360));
        // Two lines at most, however long the text.
        LeaderCard longer(
            relation(QStringLiteral("Maria"), std::nullopt, QStringLiteral("Runs the bakery. ").repeated(40)),
            {});
        QVERIFY(longer.heightForWidth(360) - none.heightForWidth(360)
            < 2 * (some.heightForWidth(360) - none.heightForWidth(360)) + 1);
    }

    void actionBarTaps()
    {
        int edits = 0;
        LeaderCard card(relation(QStringLiteral("Maria")), [&] { ++edits; });
        card.resize(360, card.heightForWidth(360));
        card.show();
        QSignalSpy navigation(&card, &LeaderCard::navigationRequested);

        const QRectF alerts = card.actionRect(LeaderCard::Action::alerts);
        const QRectF edit = card.actionRect(LeaderCard::Action::edit);
        QCOMPARE(alerts.width(), edit.width());
        QCOMPARE(edit.bottom(), qreal(card.height()));

        QTest::mouseClick(&card, Qt::LeftButton, {}, alerts.center().toPoint());
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(navigation.first().first().toString(), QStringLiteral("/notifications"));
        QCOMPARE(edits, 0);

        QTest::mouseClick(&card, Qt::LeftButton, {}, edit.center().toPoint());
        QCOMPARE(edits, 1);

        // Pressing on one action and letting go on the other does neither.
        QTest::mousePress(&card, Qt::LeftButton, {}, alerts.center().toPoint());
        QTest::mouseRelease(&card, Qt::LeftButton, {}, edit.center().toPoint());
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(edits, 1);

        // Elsewhere on the card nothing happens.
        QTest::mouseClick(&card, Qt::LeftButton, {}, card.avatarRect().center().toPoint());
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(edits, 1);
    }
};

VESK_TEST_MAIN(TstLeaderCard)
#include "tst_leader_card.moc"
