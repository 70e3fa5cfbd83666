#include "features/social/account_detail_view_model.h"
#include "features/social/social_wording.h"
#include "features/social/your_activity_view_model.h"

#include "base/async.h"

#include "test_environment.h"

#include <QCoro/QCoroSignal>
#include <QTest>

#include <stdexcept>

namespace {

class SocialVmGate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

void settleSocial()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

SMAccount socialAccount(
    const QString& platform, const QString& id, std::optional<QString> userId = std::nullopt)
{
    SMAccount a;
    a.id = id;
    a.platform = platform;
    a.platformUserId = userId;
    return a;
}

QCoro::Task<QList<SMAccount>> gatedAccounts(SocialVmGate* gate, const bool* fail, QString category)
{
    if (category != QLatin1String("SOCIAL"))
        throw std::runtime_error("wrong category");
    co_await qCoro(gate, &SocialVmGate::released);
    if (*fail)
        throw std::runtime_error("down");
    co_return QList<SMAccount> {};
}

QCoro::Task<> refreshThenMark(AccountDetailViewModel* model, bool* done)
{
    co_await model->refresh();
    *done = true;
}

} // namespace

class TstSocialViewModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void subtitleAndFilterLabelFollowTheSelection_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << QStringList {} << "3 connected accounts"
                              << "All platforms";
        QTest::newRow("one") << QStringList { "INSTAGRAM" } << "1 Instagram accounts"
                             << "Instagram";
        QTest::newRow("no match") << QStringList { "FACEBOOK" } << "0 Facebook accounts"
                                  << "Facebook";
        QTest::newRow("two") << QStringList { "FACEBOOK", "YOUTUBE" } << "1 accounts"
                             << "2 platforms";
    }
    void subtitleAndFilterLabelFollowTheSelection()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, subtitle);
        QFETCH(QString, label);
        SocialServices services;
        services.accounts = [](QString) -> QCoro::Task<QList<SMAccount>> {
            co_return QList<SMAccount> { socialAccount("Instagram", "1"), socialAccount("youtube", "2"),
                socialAccount("TIKTOK", "3") };
        };
        YourActivityViewModel model(services);
        model.start();
        settleSocial();
        for (const QString& key : selected)
            model.togglePlatform(key);
        QCOMPARE(model.subtitle(), subtitle);
        QCOMPARE(model.filterLabel(), label);
        // The platform nobody offers shows only while nothing is selected.
        const QList<SMAccount> shown = model.shownAccounts();
        const bool tiktokShown = std::any_of(shown.begin(), shown.end(),
            [](const SMAccount& a) { return a.platform == QLatin1String("TIKTOK"); });
        QCOMPARE(tiktokShown, selected.isEmpty());
        QCOMPARE(model.offeredPlatforms(),
            QStringList({ "INSTAGRAM", "YOUTUBE", "FACEBOOK", "LINKEDIN", "TWITTER" }));
    }

    void accountRoutesAndCardTexts()
    {
        QCOMPARE(socialAccountRoute(socialAccount("Instagram", "id1", QStringLiteral("ig9"))),
            QStringLiteral("/your-activity/instagram/ig9"));
        QCOMPARE(socialAccountRoute(socialAccount("FACEBOOK", "a/b")),
            QStringLiteral("/your-activity/facebook/a%2Fb"));
        SMAccount tiktok = socialAccount("TIKTOK", "t");
        QCOMPARE(socialPlatformLabel(tiktok.platform), QStringLiteral("TIKTOK"));
        QCOMPARE(socialPlatformIcon(tiktok.platform, "account"), QStringLiteral("assets/icons/account.svg"));
        QCOMPARE(socialPlatformIcon("twitter", "account"), QStringLiteral("assets/icons/x.svg"));
        QCOMPARE(socialAccountName(tiktok), QStringLiteral("TIKTOK"));
        bool active = true;
        QCOMPARE(socialAccountStatus(tiktok, &active), QStringLiteral("UNKNOWN"));
        QVERIFY(!active);
        tiktok.accountStatus = QStringLiteral("active");
        QCOMPARE(socialAccountStatus(tiktok, &active), QStringLiteral("active"));
        QVERIFY(active);
        QCOMPARE(socialAccountColumns(901), 3);
        QCOMPARE(socialAccountColumns(900), 2);
        QCOMPARE(socialAccountColumns(500), 1);
    }

    void aFailedLoadShowsTheErrorAndRetryShowsTheSkeleton()
    {
        SocialVmGate gate;
        bool fail = true;
        SocialServices services;
        // Not a capturing coroutine: the closure dies with the model while
        // the call still waits.
        services.accounts = [&](QString category) { return gatedAccounts(&gate, &fail, category); };
        auto model = std::make_unique<YourActivityViewModel>(services);
        model->start();
        QVERIFY(!model->state().accounts.isSettled());
        Q_EMIT gate.released();
        settleSocial();
        QVERIFY(model->state().accounts.hasFailed());
        QCOMPARE(model->state().accounts.error(), QStringLiteral("Failed to load accounts"));
        fail = false;
        model->refresh();
        QVERIFY(model->state().accounts.isLoading());
        Q_EMIT gate.released();
        settleSocial();
        QVERIFY(model->state().accounts.isLoaded());
        QVERIFY(model->state().accounts.value()->isEmpty());
        // An answer after the page closed touches nothing.
        model->refresh();
        model.reset();
        Q_EMIT gate.released();
        settleSocial();
    }

    void profileViewByPlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("facebook named") << "facebook" << true << "Acme" << QStringList { "999", "1.2K" };
        QTest::newRow("facebook unnamed")
            << "FACEBOOK" << false << "Facebook Page" << QStringList { "999", "1.2K" };
        QTest::newRow("instagram named")
            << "instagram" << true << "Acme" << QStringList { "2.5M", "0", "999" };
        QTest::newRow("instagram unnamed")
            << "Instagram" << false << "Instagram User" << QStringList { "2.5M", "0", "999" };
    }
    void profileViewByPlatform()
    {
        QFETCH(QString, platform);
        QFETCH(bool, named);
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        QStringList calls;
        SocialServices services;
        services.facebookProfile = [&](QString id) -> QCoro::Task<FacebookProfile> {
            calls << "fb profile " + id;
            FacebookProfile p;
            if (named)
                p.name = QStringLiteral("Acme");
            else
                p.name = QString();
            p.followerCount = 999;
            p.fanCount = 1234;
            co_return p;
        };
        services.instagramProfile = [&](QString id) -> QCoro::Task<InstagramProfile> {
            calls << "ig profile " + id;
            InstagramProfile p;
            if (named)
                p.name = QStringLiteral("Acme");
            p.followersCount = 2'500'000;
            p.mediaCount = 999;
            co_return p;
        };
        services.facebookPosts = [&](QString id) -> QCoro::Task<QList<FacebookPost>> {
            calls << "fb posts " + id;
            co_return QList<FacebookPost> {};
        };
        services.instagramPosts = [&](QString id) -> QCoro::Task<QList<InstagramPost>> {
            calls << "ig posts " + id;
            co_return QList<InstagramPost> {};
        };
        AccountDetailViewModel model(services, platform, QStringLiteral("u1"), QString());
        QCOMPARE(model.focusPostId(), std::nullopt); // an empty "post" is no focus
        model.start();
        settleSocial();
        const bool facebook = platform.toUpper() == QLatin1String("FACEBOOK");
        QCOMPARE(model.title(), facebook ? QStringLiteral("Facebook") : QStringLiteral("Instagram"));
        QCOMPARE(calls.size(), 2);
        QVERIFY(calls.contains((facebook ? "fb profile " : "ig profile ") + QStringLiteral("u1")));
        const auto view = model.profileView();
        QVERIFY(view);
        QCOMPARE(view->name, name);
        QStringList shown;
        for (const ProfileStat& stat : view->stats)
            shown << stat.value;
        QCOMPARE(shown, values);
        QVERIFY(model.state().profile.isSettled() && model.state().posts.isSettled());
    }

    void otherPlatformsLoadNothing()
    {
        int calls = 0;
        SocialServices services;
        services.facebookProfile = [&](QString) -> QCoro::Task<FacebookProfile> {
            ++calls;
            co_return FacebookProfile {};
        };
        services.instagramProfile = [&](QString) -> QCoro::Task<InstagramProfile> {
            ++calls;
            co_return InstagramProfile {};
        };
        AccountDetailViewModel model(services, QStringLiteral("tiktok"), QStringLiteral("u"), std::nullopt);
        model.start();
        settleSocial();
        QVERIFY(!model.isSupported());
        QCOMPARE(model.title(), QStringLiteral("tiktok"));
        QCOMPARE(calls, 0);
    }

    void profileAndPostsFailApartAndRefreshWaitsForBoth()
    {
        SocialVmGate profileGate;
        SocialVmGate postsGate;
        QString profileError = QString(100, QLatin1Char('x'));
        bool postsFail = true;
        SocialServices services;
        services.facebookProfile = [&](QString) -> QCoro::Task<FacebookProfile> {
            co_await qCoro(&profileGate, &SocialVmGate::released);
            if (!profileError.isEmpty())
                throw std::runtime_error(profileError.toStdString());
            co_return FacebookProfile {};
        };
        services.facebookPosts = [&](QString) -> QCoro::Task<QList<FacebookPost>> {
            co_await qCoro(&postsGate, &SocialVmGate::released);
            if (postsFail)
                throw std::runtime_error("no posts");
            FacebookPost post;
            post.id = QStringLiteral("p1");
            co_return QList<FacebookPost> { post };
        };
        AccountDetailViewModel model(
            services, QStringLiteral("FACEBOOK"), QStringLiteral("pg"), std::nullopt);
        model.start();
        Q_EMIT profileGate.released();
        settleSocial();
        QVERIFY(model.state().profile.hasFailed());
        // The failure's own text stays in the log; the page says it plainly.
        const QString shown = QStringLiteral(
            "Could not load profile: Something went wrong on my end. Give it another try in a moment.");
        QCOMPARE(model.state().profile.error(), shown);
        QVERIFY(!model.state().posts.isSettled()); // the posts are still out
        Q_EMIT postsGate.released();
        settleSocial();
        QVERIFY(model.state().posts.hasFailed());
        QCOMPARE(model.state().posts.error(), QStringLiteral("Could not load posts"));

        profileError = QString(101, QLatin1Char('y'));
        model.retryProfile();
        QVERIFY(!model.state().profile.hasFailed());
        Q_EMIT profileGate.released();
        settleSocial();
        QVERIFY(model.state().profile.hasFailed());
        QCOMPARE(model.state().profile.error(), shown);

        profileError.clear();
        postsFail = false;
        const quint64 version = model.state().postsVersion;
        bool refreshed = false;
        runDetached(refreshThenMark(&model, &refreshed));
        QVERIFY(model.state().profile.isLoading() && model.state().posts.isLoading());
        QVERIFY(!model.state().profile.hasFailed() && !model.state().posts.hasFailed());
        Q_EMIT profileGate.released();
        settleSocial();
        QVERIFY(!refreshed);
        Q_EMIT postsGate.released();
        settleSocial();
        QVERIFY(refreshed);
        QCOMPARE(model.state().facebookPosts.size(), 1);
        QVERIFY(model.state().postsVersion > version);
    }
};

VESK_TEST_MAIN(TstSocialViewModels)
#include "tst_social_view_models.moc"
