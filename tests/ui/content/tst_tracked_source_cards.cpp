#include "test_environment.h"
#include "ui/content/tracked_source_cards.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Json)

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

QString orNone(const std::optional<QString>& value)
{
    return value ? *value : u"<none>"_s;
}

} // namespace

class TstTrackedSourceCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first key present wins, even when it is empty; no name at all is
    // "Unknown Feed".
    void newsFeedFieldsRead_data()
    {
        QTest::addColumn<Json>("feed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("name and url only")
            << parsed(R"({"name":"Daily","url":"https:\/\/d.test"})") << "Daily"
            << "https://d.test" << QStringList {};
        QTest::newRow("feed keys first")
            << parsed(R"({"feedName":"A","name":"B","feedType":"rss","type":"x","feedLanguage":"en"})") << "A"
            << "" << QStringList { u"RSS"_s, u"EN"_s };
        QTest::newRow("no name") << parsed(R"({"language":"de"})") << "Unknown Feed"
                                 << "" << QStringList { u"DE"_s };
        QTest::newRow("null name reads as missing") << parsed(R"({"feedName":null,"name":"B"})") << "B"
                                                    << "" << QStringList {};
        QTest::newRow("not an object") << parsed("[1]") << "Unknown Feed"
                                       << "" << QStringList {};
    }
    void newsFeedFieldsRead()
    {
        QFETCH(Json, feed);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QStringList, chips);
        int removed = 0;
        NewsCard card(feed, [&removed] { ++removed; });
        QCOMPARE(card.fields().name, name);
        QCOMPARE(card.fields().url, url);
        QCOMPARE(card.chipTexts(), chips);
        QTest::mouseClick(card.removeButton(), Qt::LeftButton, {}, card.removeButton()->rect().center());
        QCOMPARE(removed, 1);
    }

    // Each platform's own field names, mapped to the display fields.
    void normalisation_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<Json>("profile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("stats");
        QTest::newRow("facebook")
            << "facebook"
            << parsed(
                   R"({"name":"Cafe","followerCount":1500,"description":"d","profileImageUrl":"https:\/\/i"})")
            << "Cafe"
            << "Followers: 1500"
            << "d"
            << "https://i"
            << "<none>";
        QTest::newRow("facebook without count") << "facebook" << parsed(R"({"name":"Cafe"})") << "Cafe"
                                                << "<none>"
                                                << ""
                                                << ""
                                                << "<none>";
        QTest::newRow("instagram")
            << "instagram" << parsed(R"({"username":"cafe","name":"Cafe","bio":"b","followerCount":"2k"})")
            << "@cafe"
            << "Cafe"
            << "b"
            << ""
            << "Followers: 2k";
        QTest::newRow("instagram bare") << "instagram" << parsed("{}") << "@"
                                        << "<none>"
                                        << ""
                                        << ""
                                        << "<none>";
        QTest::newRow("twitter named")
            << "twitter"
            << parsed(R"({"name":"Ann","screen_name":"ann","profile_image_url_https":"https:\/\/t"})")
            << "Ann"
            << "@ann"
            << ""
            << "https://t"
            << "<none>";
        QTest::newRow("twitter empty name")
            << "twitter" << parsed(R"({"name":"","screen_name":"ann"})") << "@ann"
            << "<none>"
            << ""
            << ""
            << "<none>";
        QTest::newRow("youtube")
            << "youtube" << parsed(R"({"title":"Chan","subscriberCount":7,"thumbnailUrl":"https:\/\/y"})")
            << "Chan"
            << "Subscribers: 7"
            << ""
            << "https://y"
            << "<none>";
        QTest::newRow("reddit") << "reddit"
                                << parsed(R"({"name":"r/x","iconImg":"https:\/\/r","description":"q"})")
                                << "r/x"
                                << "<none>"
                                << "q"
                                << "https://r"
                                << "<none>";
    }
    void normalisation()
    {
        QFETCH(QString, platform);
        QFETCH(Json, profile);
        const std::optional<SocialPlatform> known = socialPlatformFromKey(platform);
        QVERIFY(known);
        QCOMPARE(socialPlatformKey(*known), platform);
        const NormalizedSocialProfile n = normalizeSocialProfile(profile, *known);
        QTEST(n.title, "title");
        QTEST(orNone(n.subtitle), "subtitle");
        QTEST(n.description, "description");
        QTEST(n.imageUrl, "image");
        QTEST(orNone(n.statsLine), "stats");
        QVERIFY(!socialPlatformFromKey(u"news"_s));
    }

    // Whole numbers above 0 through formatCount; 0, negatives and texts as
    // they are; Fans only for Facebook, Posts only for Instagram.
    void headerStatistics_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<Json>("profile");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("facebook") << "facebook"
                                  << parsed(R"({"followerCount":1500,"likeCount":0,"postCount":3})")
                                  << QStringList { u"1.5K Followers"_s, u"0 Fans"_s };
        QTest::newRow("instagram") << "instagram"
                                   << parsed(R"({"followerCount":-2,"likeCount":5,"postCount":"12"})")
                                   << QStringList { u"-2 Followers"_s, u"12 Posts"_s };
        QTest::newRow("twitter") << "twitter" << parsed(R"({"likeCount":5})") << QStringList {};
    }
    void headerStatistics()
    {
        QFETCH(QString, platform);
        QFETCH(Json, profile);
        QFETCH(QStringList, shown);
        QStringList got;
        for (const SocialHeaderStat& stat : socialHeaderStats(profile, *socialPlatformFromKey(platform)))
            got << stat.value + u' ' + stat.label;
        QCOMPARE(got, shown);
    }

    // "more" only for a folding description that is long (over 120
    // characters or holding a line break); it flips to "less" and back.
    void moreLink_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("more");
        QTest::newRow("120 on one line") << "facebook" << QString(120, u'a') << false;
        QTest::newRow("121") << "facebook" << QString(121, u'a') << true;
        QTest::newRow("short with a break") << "facebook" << u"a\nb"_s << true;
        QTest::newRow("youtube never folds") << "youtube" << QString(300, u'a') << false;
    }
    void moreLink()
    {
        QFETCH(QString, platform);
        QFETCH(QString, description);
        QFETCH(bool, more);
        Json profile = Json::object();
        profile["description"] = description.toStdString();
        profile["title"] = "T";
        profile["name"] = "T";
        SocialProfileCard card(profile, *socialPlatformFromKey(platform), {});
        QCOMPARE(card.moreLink() != nullptr, more);
        if (!more)
            return;
        QCOMPARE(card.moreLink()->text(), u"more"_s);
        QTest::mouseClick(card.moreLink(), Qt::LeftButton, {}, card.moreLink()->rect().center());
        QVERIFY(card.isExpanded());
        QCOMPARE(card.moreLink()->text(), u"less"_s);
        card.toggleExpanded();
        QCOMPARE(card.moreLink()->text(), u"more"_s);
    }

    // In header mode the Followers line is a statistic, not a subtitle; an
    // Instagram display name shows there. Its description always folds.
    void headerMode()
    {
        SocialProfileCard facebook(parsed(R"({"name":"Cafe","followerCount":1500,"description":"x\ny"})"),
            SocialPlatform::facebook, { {}, {}, true });
        QVERIFY(!facebook.subtitleLabel());
        QCOMPARE(facebook.shownStats().size(), 1);
        QCOMPARE(facebook.shownStats().first().value, u"1.5K"_s);
        QVERIFY(facebook.moreLink());
        SocialProfileCard instagram(
            parsed(R"({"username":"cafe","name":"Cafe Ltd"})"), SocialPlatform::instagram, { {}, {}, true });
        QVERIFY(instagram.subtitleLabel());
        QCOMPARE(instagram.subtitleLabel()->text(), u"Cafe Ltd"_s);
        SocialProfileCard reddit(
            parsed(R"({"name":"r","description":"long\ntext"})"), SocialPlatform::reddit, { {}, {}, true });
        QVERIFY(reddit.moreLink());
    }

    // The avatar's fallback: the upper-cased first letter, else the
    // platform's icon; a picture only over http(s) (a local path is never
    // read from outside data).
    void avatarFallback()
    {
        QCOMPARE(orNone(socialAvatarLetter(u"ann"_s)), u"A"_s);
        QCOMPARE(orNone(socialAvatarLetter(QString())), u"<none>"_s);
        SocialProfileCard instagram(parsed(R"({"username":""})"), SocialPlatform::instagram, {});
        QCOMPARE(orNone(instagram.avatar()->letter()), u"@"_s);
        SocialProfileCard untitled(
            parsed(R"({"name":"","profileImageUrl":"/etc/passwd"})"), SocialPlatform::facebook, {});
        QCOMPARE(untitled.avatar()->fallbackKind(), u"platform"_s);
        QCoreApplication::processEvents();
        QVERIFY(!untitled.avatar()->hasPicture());
    }

    // The list card taps only with onTap, and shows Remove only with onRemove.
    void listCardActions()
    {
        int taps = 0;
        int removes = 0;
        SocialProfileCard plain(parsed(R"({"name":"A"})"), SocialPlatform::facebook, {});
        QVERIFY(!plain.removeButton());
        SocialProfileCard::Options options;
        options.onTap = [&taps] { ++taps; };
        options.onRemove = [&removes] { ++removes; };
        SocialProfileCard card(parsed(R"({"name":"A"})"), SocialPlatform::facebook, options);
        card.resize(400, 160);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(card.removeButton());
        QTest::mouseClick(card.removeButton(), Qt::LeftButton, {}, card.removeButton()->rect().center());
        QCOMPARE(removes, 1);
        QCOMPARE(taps, 0);
        QSignalSpy tapped(&card, &SocialProfileCard::tapped);
        QWidget* face = card.childAt(card.width() / 2, card.height() - 10);
        QVERIFY(face);
        QTest::mouseClick(
            face, Qt::LeftButton, {}, face->mapFrom(&card, QPoint(card.width() / 2, card.height() - 10)));
        QTRY_COMPARE(taps, 1);
    }
};

VESK_TEST_MAIN(TstTrackedSourceCards)
#include "tst_tracked_source_cards.moc"
