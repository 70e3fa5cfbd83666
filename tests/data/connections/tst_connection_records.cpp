#include "data/connections/connection_health_copy.h"
#include "data/connections/connection_records.h"
#include "data/connections/connector_catalog.h"
#include "data/connections/oauth_connect_target.h"
#include "data/connections/oauth_connection_service.h"
#include "data/connections/tracking_surfaces.h"
#include "test_environment.h"

#include <QApplication>
#include <QSet>
#include <QTest>

namespace {

Json parse(const char* text)
{
    return *json::parse(QByteArray(text));
}

QStringList surfaceKeys(const QList<TrackingSurface>& surfaces)
{
    QStringList out;
    for (const TrackingSurface& s : surfaces)
        out << s.key;
    return out;
}

ConnectionHealthIssue issue(const char* text)
{
    return ConnectionHealthIssue::fromJson(parse(text));
}

} // namespace

class TstConnectionRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectionFlagsCountOnlyTheLiteralTrue()
    {
        const OAuthConnection c = OAuthConnection::fromJson(
            parse(R"({"provider":"google","connected":"true","pendingSelection":true,"id":"c1","scope":"x",
                     "expiresAt":"2024-01-01T00:00:00Z","assetCount":3})"));
        QCOMPARE(c.provider, QStringLiteral("google"));
        QVERIFY(!c.connected);
        QVERIFY(c.pendingSelection);
        QCOMPARE(c.id, std::optional<QString>(QStringLiteral("c1")));
        QVERIFY(!c.providerAccountId);
    }

    void productConnectionDefaultsAndAccounts()
    {
        const ProductConnection absent
            = ProductConnection::fromJson(parse(R"({"product":"google_youtube"})"));
        QCOMPARE(absent.status, QStringLiteral("disconnected"));
        QCOMPARE(absent.accountCount, 0);
        QVERIFY(absent.connections.isEmpty());

        const ProductConnection p = ProductConnection::fromJson(parse(
            R"({"product":"meta_whatsapp","connected":true,"accountCount":2.9,"label":"WhatsApp",
                "connections":[{"id":"a","providerAccountId":"p1","accountLabel":"Shop"}, 5, {"id":"b"}]})"));
        QCOMPARE(p.status, QStringLiteral("connected"));
        QCOMPARE(p.accountCount, 2); // cut towards zero
        QCOMPARE(p.connections.size(), 2); // the number is skipped
        QCOMPARE(p.connections.at(0).accountLabel, std::optional<QString>(QStringLiteral("Shop")));
        QCOMPARE(p.connections.at(1).providerAccountId, QString());

        const ProductConnection notList
            = ProductConnection::fromJson(parse(R"({"product":"x","connections":{"id":"a"}})"));
        QVERIFY(notList.connections.isEmpty());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, ProductConnection::fromJson(parse(R"({"product":7})")));
    }

    void assetsAndAttachCounts()
    {
        const OAuthAvailableAssetsResult r = OAuthAvailableAssetsResult::fromJson(parse(
            R"({"provider":"facebook","assets":[{"id":42,"name":"   "},"junk",{"id":"p2","name":"Shop","attached":true},
                {"name":"No id"}]})"));
        QCOMPARE(r.assets.size(), 3);
        QCOMPARE(r.assets.at(0).id, QStringLiteral("42"));
        QCOMPARE(r.assets.at(0).name, QStringLiteral("Untitled page"));
        QVERIFY(r.assets.at(1).attached);
        QCOMPARE(r.assets.at(2).id, QString());
        QVERIFY(OAuthAvailableAssetsResult::fromJson(parse(R"({"assets":"none"})")).assets.isEmpty());

        const OAuthAttachAssetsResult a = OAuthAttachAssetsResult::fromJson(
            parse(R"({"attached":2,"attachedWithoutToken":1,"total":5})"));
        QCOMPARE(a.attached, 2);
        QCOMPARE(a.attachedWithoutToken, 1);
        QCOMPARE(OAuthAttachAssetsResult::fromJson(Json("text")).attached, 0);
    }

    void healthRecordsDefaults()
    {
        const ConnectionHealthIssue bare = issue(R"({"connectionId":"c","provider":"zoho"})");
        QVERIFY(bare.isBroken);
        QCOMPARE(bare.reasonCode, QStringLiteral("poll_failing"));
        QVERIFY(!bare.needsReconnect);
        QVERIFY(!bare.minutesSilent);
        const ConnectionHealthIssue warn
            = issue(R"({"bucket":"warning","action":"reconnect","failureCount":3,"minutesSilent":90.5})");
        QVERIFY(!warn.isBroken);
        QVERIFY(warn.needsReconnect);
        QCOMPARE(warn.minutesSilent, std::optional<qint64>(90));

        const ConnectionQuietStream fromMeta = ConnectionQuietStream::fromJson(
            parse(R"({"meta":{"streamId":"s9","severity":"broken","provider":"slack"}})"));
        QCOMPARE(fromMeta.id, QStringLiteral("s9"));
        QCOMPARE(fromMeta.value, QStringLiteral("Quiet"));
        QCOMPARE(fromMeta.title, QStringLiteral("A source I watch"));
        QVERIFY(fromMeta.isBroken);
        QCOMPARE(fromMeta.provider, std::optional<QString>(QStringLiteral("slack")));
        const ConnectionQuietStream own = ConnectionQuietStream::fromJson(
            parse(R"({"id":"s1","meta":"nope","trailing":{"value":"3d quiet"}})"));
        QCOMPARE(own.id, QStringLiteral("s1"));
        QCOMPARE(own.value, QStringLiteral("3d quiet"));
        QVERIFY(!own.isBroken);
    }

    void providerKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("x") << "Twitter / X"
                           << "twitter";
        QTest::newRow("youtube") << "YouTube"
                                 << "google";
        QTest::newRow("community") << "LinkedIn Community"
                                   << "linkedinCommunity";
        QTest::newRow("community joined") << "LinkedInCommunity"
                                          << "linkedinCommunity";
        QTest::newRow("tiktok") << "TikTok"
                                << "tiktok";
        QTest::newRow("not trimmed") << " twitter"
                                     << " twitter";
        QTest::newRow("other") << "HubSpot"
                               << "hubspot";
    }
    void providerKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(OAuthConnectionService::providerKey(name), key);
    }

    void connectTargets_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("provider"); // empty: no target
        QTest::addColumn<QString>("product"); // empty: none
        QTest::newRow("youtube padded") << "  YouTube "
                                        << "google"
                                        << "google_youtube";
        QTest::newRow("x") << "X"
                           << "twitter"
                           << "";
        QTest::newRow("meta") << "Meta"
                              << "facebook"
                              << "";
        QTest::newRow("instagram") << "instagram"
                                   << "facebook"
                                   << "meta_facebook";
        QTest::newRow("whatsapp") << "WhatsApp"
                                  << "facebook"
                                  << "meta_whatsapp";
        QTest::newRow("community") << "LinkedIn Community"
                                   << "linkedinCommunity"
                                   << "";
        QTest::newRow("tiktok") << "tiktok"
                                << ""
                                << "";
        QTest::newRow("empty") << "   "
                               << ""
                               << "";
    }
    void connectTargets()
    {
        QFETCH(QString, word);
        QFETCH(QString, provider);
        QFETCH(QString, product);
        const std::optional<OAuthConnectTarget> target = resolveOAuthConnectTarget(word);
        QCOMPARE(target.has_value(), !provider.isEmpty());
        if (!target)
            return;
        QCOMPARE(target->provider, provider);
        QCOMPARE(target->product.value_or(QString()), product);
        QCOMPARE(target->product.has_value(), !product.isEmpty());
    }

    void trackingSurfaces()
    {
        QCOMPARE(surfaceKeys(trackingSurfacesFor(QStringLiteral("zoho_books"), QStringLiteral("zoho"))),
            (QStringList { "invoices", "bills", "expenses", "banking" }));
        QVERIFY(trackingSurfacesFor(QStringLiteral("zoho"), QString()).isEmpty());
        QCOMPARE(surfaceKeys(trackingSurfacesFor(QString(), QStringLiteral("twilio"))),
            QStringList { "messages" });
        QCOMPARE(surfaceKeys(trackingSurfacesFor(std::nullopt, QStringLiteral("mailgun"))),
            QStringList { "inbound_mail" });
        QVERIFY(trackingSurfacesFor(QStringLiteral("meta_ads"), QStringLiteral("facebook")).isEmpty());
        const auto& google
            = trackingSurfacesFor(QStringLiteral("google_workspace_calendar"), QStringLiteral("google"));
        const auto& microsoft = trackingSurfacesFor(QStringLiteral("microsoft_calendar"), QString());
        QCOMPARE(surfaceKeys(google), surfaceKeys(microsoft));
        QCOMPARE(google.at(2).description, QStringLiteral("Events in the next 24 hours."));
        QVERIFY(!google.at(2).defaultEnabled && google.at(0).defaultEnabled);
        const auto& gmail = trackingSurfacesFor(QStringLiteral("google_workspace_gmail"), QString());
        const auto& outlook = trackingSurfacesFor(QStringLiteral("microsoft_outlook"), QString());
        QCOMPARE(gmail.at(0).description, outlook.at(0).description);
        QVERIFY(gmail.at(1).description != outlook.at(1).description);
        // The product wins when it is in the table, else the provider decides.
        QCOMPARE(surfaceKeys(trackingSurfacesFor(QStringLiteral("unknown"), QStringLiteral("telegram"))),
            (QStringList { "messages", "commands" }));
    }

    void locationScope()
    {
        QVERIFY(isLocationScopedProduct(std::nullopt, QStringLiteral("stripe")));
        QVERIFY(isLocationScopedProduct(QStringLiteral("google_youtube"), QStringLiteral("employee_hub")));
        QVERIFY(isLocationScopedProduct(QStringLiteral("meta_ads"), QStringLiteral("facebook")));
        QVERIFY(!isLocationScopedProduct(QString(), QStringLiteral("google")));
        QCOMPARE(locationScopedProviders(),
            (QStringList { "razorpay", "stripe", "zoho", "amazon_seller_central", "shopify",
                "app_store_connect", "google_play_console", "meta_ads", "google_ads", "employee_hub" }));
        QVERIFY(isEnumerableFamilyProvider(QStringLiteral("google_business_profile")));
        QVERIFY(!isEnumerableFamilyProvider(QStringLiteral("google")));
        QVERIFY(isVendorSortedProduct(QStringLiteral("amazon_seller_central")));
        QVERIFY(!isVendorSortedProduct(QStringLiteral("google_business_profile")));
    }

    void catalogShape()
    {
        using namespace connector_catalog;
        QCOMPARE(groups().size(), 12);
        QCOMPARE(entries().size(), 57);
        QSet<QString> areas;
        QSet<QString> enabledVendors;
        for (const ConnectorCatalogEntry& e : entries()) {
            QVERIFY2(e.product.has_value() != e.platform.has_value(), qPrintable(e.title));
            QCOMPARE(e.product.has_value(), e.provider.has_value());
            QVERIFY(!areaLabel(e.function).isEmpty());
            areas.insert(e.function);
            if (e.enabled)
                enabledVendors.insert(e.providerTag);
        }
        QCOMPARE(areas, QSet<QString>(areaOrder().cbegin(), areaOrder().cend()));
        QSet<QString> vendors(vendorOrder().cbegin(), vendorOrder().cend());
        vendors.remove(QStringLiteral("alohaa_stream"));
        vendors.remove(QStringLiteral("gnani"));
        QCOMPARE(enabledVendors, vendors);
        QCOMPARE(settingsKeys().size(), 30);
        QCOMPARE(glyphIconNames().size(), 30);
        QCOMPARE(areaLabel(QStringLiteral("ai")), QStringLiteral("AI Models"));
        QCOMPARE(vendorLabel(QStringLiteral("microsoft")), QStringLiteral("Microsoft 365"));
        QVERIFY(_catalogEntryForKey(QStringLiteral("meta_instagram"))->readOnly);
    }

    void catalogLookups_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label"); // "-": none
        QTest::addColumn<QString>("icon");
        QTest::newRow("zoho_books") << "zoho_books"
                                    << "Zoho Books"
                                    << "briefcase";
        QTest::newRow("razorpay") << "razorpay"
                                  << "Razorpay"
                                  << "wallet";
        QTest::newRow("google") << "google"
                                << "-"
                                << "youtube";
        QTest::newRow("meta") << "meta"
                              << "-"
                              << "facebook";
        QTest::newRow("microsoft") << "microsoft"
                                   << "-"
                                   << "mail";
        QTest::newRow("workspace") << "google_workspace"
                                   << "-"
                                   << "mail";
        QTest::newRow("zoho") << "zoho"
                              << "-"
                              << "briefcase";
        QTest::newRow("apple") << "apple"
                               << "-"
                               << "smartphone";
        QTest::newRow("unknown") << "nothing"
                                 << "-"
                                 << "-";
    }
    void catalogLookups()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QCOMPARE(connector_catalog::_labelForProductKey(key).value_or(QStringLiteral("-")), label);
        QCOMPARE(connector_catalog::connectorIconNameForKey(key).value_or(QStringLiteral("-")), icon);
    }

    void catalogPlatformTitles()
    {
        using connector_catalog::_catalogTitleForPlatform;
        QCOMPARE(_catalogTitleForPlatform(QStringLiteral("Twitter")),
            std::optional<QString>(QStringLiteral("Twitter / X")));
        QCOMPARE(_catalogTitleForPlatform(QStringLiteral("employee_hub")),
            std::optional<QString>(QStringLiteral("Connect your own")));
        QVERIFY(!_catalogTitleForPlatform(QStringLiteral("twitter")));
        QVERIFY(connector_catalog::hasSettings(
            *connector_catalog::_catalogEntryForKey(QStringLiteral("twilio"))));
        QVERIFY(!connector_catalog::hasSettings(
            *connector_catalog::_catalogEntryForKey(QStringLiteral("google_youtube"))));
    }

    void prettyNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("words");
        QTest::newRow("underscores") << "google_play_console"
                                     << "Google Play Console";
        QTest::newRow("dashes") << "zoho-books"
                                << "Zoho Books";
        QTest::newRow("case") << "META_ads"
                              << "Meta Ads";
        QTest::newRow("one letter") << "__x__"
                                    << "X";
        QTest::newRow("blank") << "   "
                               << "Connected account";
    }
    void prettyNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, words);
        QCOMPARE(prettyConnectorName(key), words);
    }

    void ambiguousTitles()
    {
        QCOMPARE(
            ambiguousConnectionTitles({ "Gmail", "Slack", "Gmail", "Gmail" }), QSet<QString> { "Gmail" });
        QVERIFY(ambiguousConnectionTitles({ "Gmail", "gmail" }).isEmpty());
        QVERIFY(ambiguousConnectionTitles({}).isEmpty());
    }

    void silenceLabels_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("label"); // empty: none
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-5") << -5 << "";
        QTest::newRow("45") << 45 << "45m";
        QTest::newRow("90") << 90 << "2h";
        QTest::newRow("1439") << 1439 << "24h";
        QTest::newRow("1440") << 1440 << "1d";
        QTest::newRow("2160") << 2160 << "2d";
    }
    void silenceLabels()
    {
        QFETCH(int, minutes);
        QFETCH(QString, label);
        QCOMPARE(_silenceLabel(minutes).value_or(QString()), label);
    }

    void problemSentences_data()
    {
        QTest::addColumn<QByteArray>("issue");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("inactive") << QByteArray(R"({"reasonCode":"record_inactive"})")
                                  << "Gmail is disconnected. Reconnect it to start again.";
        QTest::newRow("expiring")
            << QByteArray(R"({"reasonCode":"expiring_soon"})")
            << "Gmail's access expires soon. If it doesn't renew itself, you'll need to sign in again.";
        QTest::newRow("silent 90") << QByteArray(R"({"reasonCode":"no_signal","minutesSilent":90})")
                                   << "Gmail hasn't sent anything for 2h.";
        QTest::newRow("silent 0") << QByteArray(R"({"reasonCode":"no_signal","minutesSilent":0})")
                                  << "Gmail hasn't sent anything in a while.";
        QTest::newRow("broken reconnect 0")
            << QByteArray(R"({"action":"reconnect"})")
            << "Gmail stopped working after 0 failed tries. Signing in again should fix it.";
        QTest::newRow("broken") << QByteArray(R"({"bucket":"broken","failureCount":4})")
                                << "Gmail can't be reached. The account may be disabled.";
        QTest::newRow("warn 1") << QByteArray(R"({"bucket":"warning","failureCount":1})")
                                << "Gmail failed to fetch on its last try.";
        QTest::newRow("warn 2") << QByteArray(R"({"bucket":"warning","failureCount":2})")
                                << "Gmail has failed to fetch 2 times in a row.";
        QTest::newRow("other reconnect")
            << QByteArray(R"({"reasonCode":"odd","action":"reconnect"})") << "Gmail needs reconnecting.";
        QTest::newRow("other") << QByteArray(R"({"reasonCode":"odd"})") << "Gmail isn't working properly.";
    }
    void problemSentences()
    {
        QFETCH(QByteArray, issue);
        QFETCH(QString, sentence);
        QCOMPARE(connectionProblemSentence(
                     ConnectionHealthIssue::fromJson(*json::parse(issue)), QStringLiteral("Gmail")),
            sentence);
    }

    void issueTitles()
    {
        QCOMPARE(connectionIssueTitle(issue(R"({"provider":"zoho","productKey":"zoho_books"})")),
            QStringLiteral("Zoho Books"));
        QCOMPARE(connectionIssueTitle(issue(R"({"provider":"razorpay"})")), QStringLiteral("Razorpay"));
        QCOMPARE(connectionIssueTitle(issue(R"({"provider":"acme_cloud"})")), QStringLiteral("Acme Cloud"));
    }
};

VESK_TEST_MAIN(TstConnectionRecords)
#include "tst_connection_records.moc"
