#include "ui/social/social_post.h"

#include "test_environment.h"

#include <QTest>

Q_DECLARE_METATYPE(PostMediaKind)

namespace {

// JSON written with single quotes, so the cases read without escapes.
Json parse(const char* text)
{
    return Json::parse(QByteArray(text).replace('\'', '"').toStdString());
}

NormalizedPost fromJson(const char* text, int index = 0)
{
    return normalizePost(SocialPostSource { parse(text) }, index);
}

} // namespace

class TstSocialPosts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrapedObjectsReadTheirLooseKeys()
    {
        // No id: named by position; a number id in its text form.
        QCOMPARE(fromJson("{'text':'a'}", 4).id, QStringLiteral("scraped_4"));
        QCOMPARE(fromJson("{'id':null}", 2).id, QStringLiteral("scraped_2"));
        QCOMPARE(fromJson("{'id':42}").id, QStringLiteral("42"));

        // The first set key wins; an empty text is no text.
        QCOMPARE(fromJson("{'caption':'c','message':'m'}").text, std::optional<QString>(QStringLiteral("c")));
        QCOMPARE(fromJson("{'text':'','caption':'c'}").text, std::nullopt);
        QCOMPARE(fromJson("{'displayUrl':'https://x/a.jpg'}").imageUrl,
            std::optional<QString>(QStringLiteral("https://x/a.jpg")));

        // Only non-empty texts of the list are pictures.
        QCOMPARE(fromJson("{'imageUrls':['https://x/1', '', 7, 'https://x/2']}").imageUrls,
            QStringList({ QStringLiteral("https://x/1"), QStringLiteral("https://x/2") }));

        // Counts are integers only: a text count is 0.
        const NormalizedPost counts = fromJson("{'likes':5,'commentCount':'12','shares':3,'likeCount':null}");
        QCOMPARE(counts.likes, 5);
        QCOMPARE(counts.comments, 0);
        QCOMPARE(counts.shares, 3);

        // A video by flag, by type or by a video address.
        QVERIFY(fromJson("{'isVideo':true}").isVideo);
        QVERIFY(fromJson("{'postType':'video'}").isVideo);
        QVERIFY(fromJson("{'videoUrl':'https://x/v.mp4'}").isVideo);
        QVERIFY(!fromJson("{'videoUrl':'','postType':'image'}").isVideo);

        // Metrics: the public metrics object, else the statistics object.
        QCOMPARE(
            fromJson("{'publicMetrics':{'views':3}}").metrics, std::optional<Json>(parse("{'views':3}")));
        QCOMPARE(fromJson("{'public_metrics':5,'statistics':{'plays':1}}").metrics,
            std::optional<Json>(parse("{'plays':1}")));
        QCOMPARE(fromJson("{'public_metrics':5,'statistics':[1]}").metrics, std::nullopt);
        QCOMPARE(fromJson("{'public_metrics':null,'statistics':{'plays':1}}").metrics,
            std::optional<Json>(parse("{'plays':1}")));
    }

    void scrapedTimesAreIsoTextOrSeconds()
    {
        const NormalizedPost seconds = fromJson("{'timestamp':60}");
        QVERIFY(seconds.timestamp);
        QCOMPARE(seconds.timestamp->toMSecsSinceEpoch(), 60'000); // seconds, not milliseconds
        QCOMPARE(fromJson("{'timestamp':'not a date'}").timestamp, std::nullopt);
        QCOMPARE(fromJson("{'timestamp':true}").timestamp, std::nullopt);
        const NormalizedPost iso = fromJson("{'created_time':'2024-03-07T10:00:00Z'}");
        QVERIFY(iso.timestamp);
        QCOMPARE(iso.timestamp->toUTC(), QDateTime(QDate(2024, 3, 7), QTime(10, 0), Qt::UTC));
    }

    void otherValuesAreEmptyPosts()
    {
        const NormalizedPost post = normalizePost(SocialPostSource { Json(17) }, 3);
        QCOMPARE(post.id, QStringLiteral("unknown_3"));
        QCOMPARE(post.text, std::nullopt);
        QCOMPARE(postMediaKind(post), PostMediaKind::None);
        QCOMPARE(post.likes + post.comments + post.shares, 0);
    }

    void instagramVideosPlayTheirMediaAndShowTheThumbnail()
    {
        InstagramPost reel;
        reel.id = QStringLiteral("r1");
        reel.mediaType = QStringLiteral("REEL");
        reel.mediaUrl = QStringLiteral("https://x/reel.mp4");
        reel.thumbnailUrl = QStringLiteral("https://x/thumb.jpg");
        reel.commentsCount = 4;
        NormalizedPost n = normalizePost(SocialPostSource { reel }, 0);
        QVERIFY(n.isVideo);
        QCOMPARE(n.imageUrl, reel.thumbnailUrl);
        QCOMPARE(n.videoUrl, reel.mediaUrl);
        QCOMPARE(n.comments, 4);
        QCOMPARE(n.shares, 0);

        reel.thumbnailUrl.reset();
        QCOMPARE(normalizePost(SocialPostSource { reel }, 0).imageUrl, reel.mediaUrl);

        InstagramPost image = reel;
        image.mediaType = QStringLiteral("IMAGE");
        n = normalizePost(SocialPostSource { image }, 0);
        QVERIFY(!n.isVideo);
        QCOMPARE(n.videoUrl, std::nullopt);
        QCOMPARE(n.imageUrl, image.mediaUrl);
    }

    void facebookPostsKeepTheirFields()
    {
        FacebookPost post;
        post.id = QStringLiteral("123_555");
        post.message = QString();
        post.type = QStringLiteral("photo");
        post.imageUrl = QString();
        post.imageUrls = { QStringLiteral("https://x/1"), QStringLiteral("https://x/2") };
        post.shareCount = 9;
        const NormalizedPost n = normalizePost(SocialPostSource { post }, 0);
        QCOMPARE(n.id, post.id);
        QCOMPARE(n.text, std::optional<QString>(QString())); // kept, though empty
        QCOMPARE(n.imageUrl, std::nullopt);
        QCOMPARE(n.postType, post.type);
        QCOMPARE(n.shares, 9);
        QCOMPARE(postMediaKind(n), PostMediaKind::Grid);
    }

    void focusMatchesByLastSegment_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("index");
        const QStringList ids { QStringLiteral("a"), QStringLiteral("123_555"), QStringLiteral("9_555"),
            QStringLiteral("777") };
        QTest::newRow("bare id finds a page-prefixed id") << ids << "555" << 1;
        QTest::newRow("page-prefixed focus finds a bare id") << ids << "123_777" << 3;
        QTest::newRow("shared last segment: the first wins") << ids << "9_555" << 1;
        QTest::newRow("exact") << ids << "a" << 0;
        QTest::newRow("no match") << ids << "556" << -1;
        QTest::newRow("empty focus") << ids << "" << -1;
        QTest::newRow("empty post ids never match")
            << QStringList { QString(), QStringLiteral("x_") } << "y_" << 1;
    }
    void focusMatchesByLastSegment()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, focus);
        QFETCH(int, index);
        QList<NormalizedPost> posts;
        for (const QString& id : ids) {
            NormalizedPost post;
            post.id = id;
            posts << post;
        }
        QCOMPARE(focusedPostIndex(posts, focus), index);
    }

    void mediaChoice_data()
    {
        QTest::addColumn<QString>("post");
        QTest::addColumn<PostMediaKind>("kind");
        QTest::addColumn<int>("images");
        QTest::newRow("one picture") << "{'imageUrl':'https://x/1'}" << PostMediaKind::SingleImage << 1;
        QTest::newRow("list over single")
            << "{'imageUrl':'https://x/0','imageUrls':['https://x/1','https://x/2']}" << PostMediaKind::Grid
            << 2;
        QTest::newRow("nothing") << "{'imageUrls':[]}" << PostMediaKind::None << 0;
        QTest::newRow("video, address only")
            << "{'videoUrl':'https://x/v'}" << PostMediaKind::VideoThumbnail << 0;
        QTest::newRow("video, picture only")
            << "{'isVideo':true,'imageUrl':'https://x/1'}" << PostMediaKind::VideoThumbnail << 1;
        QTest::newRow("video with neither") << "{'isVideo':true}" << PostMediaKind::None << 0;
    }
    void mediaChoice()
    {
        QFETCH(QString, post);
        QFETCH(PostMediaKind, kind);
        QFETCH(int, images);
        const NormalizedPost n = fromJson(post.toUtf8().constData());
        QCOMPARE(postMediaKind(n), kind);
        QCOMPARE(postImages(n).size(), images);
    }

    void gridShowsFourAndMarksTheRest()
    {
        QVERIFY(mediaGridTiles(1).isEmpty());

        const auto two = mediaGridTiles(2);
        QCOMPARE(two.size(), 2);
        QVERIFY(two.at(0).leftColumn);
        QVERIFY(!two.at(1).leftColumn);

        const auto four = mediaGridTiles(4);
        QCOMPARE(four.size(), 4);
        QVERIFY(four.at(3).overflowMark.isEmpty());

        const auto six = mediaGridTiles(6);
        QCOMPARE(six.size(), 4);
        QCOMPARE(six.at(3).imageIndex, 3);
        QCOMPARE(six.at(3).overflowMark, QStringLiteral("+2"));
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 min 5 s") << qint64(65'000) << "01:05";
        QTest::newRow("59:59") << qint64((59 * 60 + 59) * 1000 + 999) << "59:59";
        QTest::newRow("one hour") << qint64(3'600'000) << "1:00:00";
        QTest::newRow("1:02:03") << qint64((3600 + 2 * 60 + 3) * 1000) << "1:02:03";
        QTest::newRow("zero") << qint64(0) << "00:00";
    }
    void durations()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(formatMediaDuration(ms), text);
    }
};

VESK_TEST_MAIN(TstSocialPosts)
#include "tst_social_posts.moc"
