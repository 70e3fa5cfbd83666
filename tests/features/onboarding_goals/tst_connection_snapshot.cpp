#include "connect_beat_fixture.h"
#include "features/onboarding_goals/connection_snapshot.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

namespace {
// What each page's rule says for one key over one pair of lists.
enum class Page { connect, subjects, conditional };

bool connectedOn(Page page, const ConnectionSnapshot& snapshot, const QString& key)
{
    switch (page) {
    case Page::connect:
        return connection_rules::connectPageConnected(snapshot, key);
    case Page::subjects:
        return connection_rules::subjectsConnected(snapshot, key);
    case Page::conditional:
        return connection_rules::conditionalConnected(snapshot, key);
    }
    return false;
}

QString targetText(const std::optional<OAuthConnectTarget>& target)
{
    if (!target)
        return QStringLiteral("-");
    return target->product ? target->provider + QLatin1Char('/') + *target->product : target->provider;
}
} // namespace

Q_DECLARE_METATYPE(Page)

class TestConnectionSnapshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void launches_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("connectPage");
        QTest::addColumn<QString>("subjectsPage");
        QTest::newRow("whatsapp") << "whatsapp"
                                  << "facebook/meta_whatsapp"
                                  << "facebook/meta_whatsapp";
        // The sister product: Instagram is reached through the Facebook login.
        QTest::newRow("instagram") << "instagram"
                                   << "facebook/meta_facebook"
                                   << "facebook/meta_facebook";
        QTest::newRow("youtube") << "youtube"
                                 << "google/google_youtube"
                                 << "google/google_youtube";
        QTest::newRow("facebook") << "facebook"
                                  << "facebook"
                                  << "facebook";
        QTest::newRow("twitter") << "twitter"
                                 << "twitter"
                                 << "twitter";
        QTest::newRow("zoho") << "zoho_books"
                              << "zoho_books"
                              << "zoho/zoho_books";
        QTest::newRow("microsoft") << "microsoft"
                                   << "microsoft"
                                   << "microsoft";
        QTest::newRow("microsoft product") << "microsoft_teams"
                                           << "microsoft_teams"
                                           << "microsoft/microsoft_teams";
        QTest::newRow("workspace") << "google_workspace"
                                   << "google_workspace"
                                   << "google_workspace/google_workspace_gmail";
        QTest::newRow("workspace product") << "google_workspace_drive"
                                           << "google_workspace_drive"
                                           << "google_workspace/google_workspace_drive";
        QTest::newRow("business profile") << "google_business_profile"
                                          << "google_business_profile"
                                          << "google_business_profile/google_business_profile";
        QTest::newRow("ads") << "google_ads"
                             << "google_ads"
                             << "google/google_ads";
        QTest::newRow("no launch") << "quickbooks"
                                   << "quickbooks"
                                   << "-";
        QTest::newRow("not a prefix") << "zoho"
                                      << "zoho"
                                      << "-";
    }
    void launches()
    {
        QFETCH(QString, key);
        QFETCH(QString, connectPage);
        QFETCH(QString, subjectsPage);
        QCOMPARE(targetText(connection_rules::connectLaunch(key)), connectPage);
        QCOMPARE(targetText(connection_rules::subjectsLaunch(key)), subjectsPage);
    }

    // The three rules over the same lists: they differ on purpose.
    void connectedRules_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("connected");
        // Lists: OAuth instagram, facebook and gmail true (gmail later false
        // again, the later entry wins), reddit true; products
        // meta_instagram pending (not disconnected, flag off), meta_facebook
        // disconnected, google_youtube connected, quickbooks connected.
        QTest::newRow("connect instagram by product status") << Page::connect << "instagram" << true;
        QTest::newRow("subjects instagram needs the flag") << Page::subjects << "instagram" << false;
        QTest::newRow("conditional instagram by status") << Page::conditional << "instagram" << true;
        QTest::newRow("connect facebook by product only") << Page::connect << "facebook" << false;
        QTest::newRow("subjects facebook by OAuth") << Page::subjects << "facebook" << true;
        QTest::newRow("conditional facebook by product only") << Page::conditional << "facebook" << false;
        QTest::newRow("connect youtube") << Page::connect << "youtube" << true;
        QTest::newRow("subjects youtube") << Page::subjects << "youtube" << true;
        QTest::newRow("conditional youtube") << Page::conditional << "youtube" << true;
        QTest::newRow("connect whatsapp missing") << Page::connect << "whatsapp" << false;
        QTest::newRow("connect later entry wins") << Page::connect << "gmail" << false;
        QTest::newRow("conditional later entry wins") << Page::conditional << "gmail" << false;
        QTest::newRow("subjects later entry wins") << Page::subjects << "gmail" << false;
        QTest::newRow("connect plain OAuth") << Page::connect << "reddit" << true;
        QTest::newRow("subjects own product") << Page::subjects << "quickbooks" << true;
        QTest::newRow("connect ignores own product") << Page::connect << "quickbooks" << false;
        QTest::newRow("conditional ignores own product") << Page::conditional << "quickbooks" << false;
    }
    void connectedRules()
    {
        QFETCH(Page, page);
        QFETCH(QString, key);
        QFETCH(bool, connected);
        ConnectBeatFixture fixture;
        fixture.oauth = { ConnectBeatFixture::oauthOf("instagram"), ConnectBeatFixture::oauthOf("facebook"),
            ConnectBeatFixture::oauthOf("gmail"), ConnectBeatFixture::oauthOf("reddit"),
            ConnectBeatFixture::oauthOf("gmail", false) };
        fixture.products = { ConnectBeatFixture::productOf("meta_instagram", "pending"),
            ConnectBeatFixture::productOf("meta_facebook", "disconnected"),
            ConnectBeatFixture::productOf("google_youtube"), ConnectBeatFixture::productOf("quickbooks") };
        ConnectionSnapshot snapshot(fixture.services().connections);
        runTask(snapshot.load());
        QCOMPARE(connectedOn(page, snapshot, key), connected);
    }

    void refreshWaitsForTheFirstLoadAndOneConnectRuns()
    {
        ConnectBeatFixture fixture;
        ConnectionSnapshot snapshot(fixture.services().connections);
        runTask(snapshot.refresh()); // held back until the page loaded
        QCOMPARE(fixture.listReads, 0);
        snapshot.setRefreshHeld(false);
        fixture.oauth = { ConnectBeatFixture::oauthOf("reddit") };
        runTask(snapshot.refresh());
        QCOMPARE(fixture.listReads, 1);
        QVERIFY(snapshot.oauthConnected(QStringLiteral("reddit")));

        QVERIFY(snapshot.beginConnect(QStringLiteral("reddit")));
        QVERIFY(!snapshot.beginConnect(QStringLiteral("gmail")));
        QCOMPARE(snapshot.connecting(), std::optional<QString>(QStringLiteral("reddit")));
        snapshot.endConnect();
        QVERIFY(snapshot.beginConnect(QStringLiteral("gmail")));
    }

    // A page's first read fails when a list cannot be read, keeping what the
    // other list said; a later re-read that fails keeps the lists quietly.
    void anUnreadableListFailsTheLoadNotARefresh()
    {
        ConnectBeatFixture fixture;
        fixture.products = { ConnectBeatFixture::productOf("meta_instagram") };
        ConnectionSnapshot snapshot(fixture.services().connections);
        runTask(snapshot.load());
        fixture.productsFail = true;
        fixture.oauth = { ConnectBeatFixture::oauthOf("gmail") };
        fixture.products.clear();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(snapshot.load()));
        QVERIFY(snapshot.oauthConnected(QStringLiteral("gmail")));
        QVERIFY(snapshot.productLive(QStringLiteral("meta_instagram")));

        snapshot.setRefreshHeld(false);
        fixture.oauth.clear();
        runTask(snapshot.refresh());
        QVERIFY(!snapshot.oauthConnected(QStringLiteral("gmail")));
        QVERIFY(snapshot.productLive(QStringLiteral("meta_instagram")));
    }

    void cancelTexts()
    {
        QVERIFY(connection_rules::isCancelText(QStringLiteral("OAUTH_CANCELED by user")));
        QVERIFY(connection_rules::isCancelText(QStringLiteral("the window was cancelled")));
        QVERIFY(!connection_rules::isCancelText(QStringLiteral("Canceled")));
        QVERIFY(!connection_rules::isCancelText(QStringLiteral("HTTP 500")));
    }
};

VESK_TEST_MAIN(TestConnectionSnapshot)
#include "tst_connection_snapshot.moc"
