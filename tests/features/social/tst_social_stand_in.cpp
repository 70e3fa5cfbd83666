#include "base/async.h"
#include "data/insights/sm_account_service.h"
#include "features/social/account_detail_view_model.h"
#include "features/social/analytics_view_model.h"
#include "features/social/your_activity_view_model.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/social/comment_moderation_port.h"
#include "ui/social/social_post.h"

#include <QSet>
#include <QTest>

// The social pages' view models against the local stand-in: the connected
// accounts, both profiles, the seeded post shapes, comments with replies and
// a moderation the platform refuses.
class TstSocialStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    // The analytics page's rollup of the seeded captures.
    void analyticsRollup()
    {
        DioClient* const client = &DioClient::instance();
        AnalyticsViewModel analytics(client);
        runTask(analytics.refresh());
        QVERIFY(analytics.socialLoaded());
        // Three Instagram accounts, the Facebook page and a LinkedIn community page.
        QCOMPARE(analytics.platforms().size(), 5);
        QCOMPARE(analytics.platforms().first().accountName, QStringLiteral("Northwind Coffee"));
        const qsizetype monthPoints = analytics.platforms().first().followerHistory.size();
        QStringList names;
        for (const PlatformMetricData& rollup : analytics.platforms())
            names << rollup.displayName() + QLatin1Char('/') + rollup.sourceLabel;
        QVERIFY2(names.contains(QStringLiteral("northwind.pastry/")), qPrintable(names.join(',')));
        QVERIFY2(names.contains(QStringLiteral("Northwind Coffee Co./LinkedIn Community")),
            qPrintable(names.join(',')));
        // The captures are answered for the period asked: a year holds more.
        analytics.setTimeRange(TimeRange::year);
        QTRY_VERIFY(analytics.socialLoaded());
        QVERIFY(analytics.platforms().first().followerHistory.size() > monthPoints + 40);
    }

    void accountsProfilesAndPosts()
    {
        // The session here holds tokens only: the account list names its user.
        SMAccountService service(&DioClient::instance(), [] { return QStringLiteral("owner"); });
        SocialServices listing;
        listing.accounts = [&service](QString category) { return service.getAccounts(category); };
        YourActivityViewModel accounts(listing);
        runTask(accounts.load(false));
        QVERIFY(accounts.state().accounts.isLoaded());
        QVERIFY(!accounts.state().accounts.value()->isEmpty());
        QVERIFY(accounts.offeredPlatforms().mid(0, 2).contains(QStringLiteral("FACEBOOK")));
        // The connected platforms come first, LinkedIn among them; TikTok is
        // listed but never offered.
        const QStringList connected = accounts.offeredPlatforms().mid(0, 4);
        QCOMPARE(QSet<QString>(connected.begin(), connected.end()),
            (QSet<QString> { "FACEBOOK", "INSTAGRAM", "TWITTER", "LINKEDIN" }));
        QVERIFY(!accounts.offeredPlatforms().contains(QStringLiteral("TIKTOK")));
        QCOMPARE(accounts.subtitle(), QStringLiteral("6 connected accounts"));
        AccountDetailViewModel tiktok(
            SocialServices {}, QStringLiteral("tiktok"), QStringLiteral("sm-tt"), {});
        QVERIFY(!tiktok.isSupported());

        AccountDetailViewModel facebook(
            SocialServices {}, QStringLiteral("facebook"), QStringLiteral("fb-77"), {});
        runTask(facebook.loadProfile());
        runTask(facebook.loadPosts());
        QCOMPARE(facebook.profileView()->name, QStringLiteral("Northwind Coffee Roasters"));
        QCOMPARE(facebook.profileView()->stats.at(0).value, QStringLiteral("5.3K"));
        QList<SocialPostSource> sources;
        for (const FacebookPost& post : facebook.state().facebookPosts)
            sources << post;
        const QList<NormalizedPost> posts = normalizePosts(sources);
        QList<PostMediaKind> kinds;
        QList<qsizetype> pictures;
        for (const NormalizedPost& post : posts) {
            kinds << postMediaKind(post);
            pictures << postImages(post).size();
        }
        QCOMPARE(kinds,
            QList<PostMediaKind>({ PostMediaKind::None, PostMediaKind::Grid, PostMediaKind::Grid,
                PostMediaKind::VideoThumbnail, PostMediaKind::VideoThumbnail }));
        QCOMPARE(pictures, QList<qsizetype>({ 0, 6, 3, 1, 0 }));

        AccountDetailViewModel instagram(
            SocialServices {}, QStringLiteral("INSTAGRAM"), QStringLiteral("ig-501"), {});
        runTask(instagram.loadProfile());
        runTask(instagram.loadPosts());
        QCOMPARE(instagram.profileView()->name, QStringLiteral("Northwind Coffee"));
        QCOMPARE(instagram.state().instagramPosts.size(), 3);
        const NormalizedPost reel
            = normalizePost(SocialPostSource { instagram.state().instagramPosts.at(1) }, 1);
        QVERIFY(reel.isVideo);
        QVERIFY(reel.imageUrl && reel.imageUrl->contains(QLatin1String("photo.png")));
    }

    void commentsAndModeration()
    {
        CommentModerationPort* port = SocialServices {}.moderationPort();
        const QList<SocialComment> comments
            = runTask(port->comments(true, QStringLiteral("fb-77"), QStringLiteral("fb-77_p1")));
        QCOMPARE(comments.size(), 4);
        QCOMPARE(std::get<FacebookComment>(comments.first()).replies.size(), 2);
        QVERIFY(commentFields(comments.at(1)).isHidden);
        QVERIFY(!commentFields(comments.at(2)).timestamp);
        const QList<SocialComment> igComments
            = runTask(port->comments(false, QStringLiteral("ig-501"), QStringLiteral("ig-m1")));
        QCOMPARE(igComments.size(), 3);

        runTask(port->hide(true, QStringLiteral("fb-77"), QStringLiteral("fbc-2"), false));
        bool refused = false;
        try {
            runTask(port->remove(false, QStringLiteral("ig-501"), QStringLiteral("igc-3-fail")));
        } catch (...) {
            refused = true;
        }
        QVERIFY(refused);
    }
};

VESK_TEST_MAIN(TstSocialStandIn)
#include "tst_social_stand_in.moc"
