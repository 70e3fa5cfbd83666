#include "base/async.h"
#include "features/ads/ads_page_view_model.h"
#include "features/ads/ads_store.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The ads pages' view models against the local stand-in: the seeded table
// cases, audiences and ads, and a change the platform refuses.
class TstAdsStandIn : public QObject {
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

    // Before any change: the seeded figures as the ads page reads them.
    void seededFigures()
    {
        AdsStore ads(&DioClient::instance());
        runTask(ads.load());
        QVERIFY(!ads.errorMessage());
        QCOMPARE(ads.campaigns().size(), 13);
        QVERIFY(ads.rollupFor(AdsPlatform::meta));
        // One LinkedIn account reports an error, the other answers.
        QVERIFY(ads.rollupFor(AdsPlatform::linkedin));
        QVERIFY(!ads.daily().isEmpty());
    }

    void seededCasesAndChanges()
    {
        AdsStore ads(&DioClient::instance());
        QStringList toasts;
        AdsServices services;
        services.adsStore = [&ads] { return &ads; };
        services.hasPermission = [](const QString&) { return true; };
        services.presenter.toast = [&toasts](ToastVariant, QString title, QString) { toasts << title; };
        AdsPageViewModel page(services);
        runTask(ads.load());
        const QList<AdCampaignMetrics> rows = page.rows();
        QCOMPARE(rows.size(), 13);
        const auto find = [&rows](const char* id) {
            for (const AdCampaignMetrics& c : rows) {
                if (c.id == QLatin1String(id))
                    return c;
            }
            return AdCampaignMetrics {};
        };
        QVERIFY(find("m-locked").accountLocked.value_or(false));
        QCOMPARE(ads_text::lockReason(find("li-leads")),
            QStringLiteral("LinkedIn put this account on a billing hold."));
        QVERIFY(find("m-rejected").rejection);
        QVERIFY(ads_text::isDormant(find("m-draft")));
        QVERIFY(!find("g-unknown").status);
        QCOMPARE(find("m-spring").metrics.conversions, std::optional<qint64>(212));
        QCOMPARE(ads_text::detailLocation(QStringLiteral("meta"), QStringLiteral("m/2024/brand")),
            QStringLiteral("/ads/meta/m%2F2024%2Fbrand"));

        // Audiences with both budgets and an account error line; none on LinkedIn.
        runTask(ads.loadAdSetsFor(AdsPlatform::meta, QStringLiteral("m-spring")));
        const AdSetsResult sets = *ads.adSetsFor(AdsPlatform::meta, QStringLiteral("m-spring"));
        QCOMPARE(sets.adSets.size(), 2);
        QCOMPARE(sets.errors, QStringList({ "Northwind Events: Meta is rate-limiting this account" }));
        runTask(ads.loadAdSetsFor(AdsPlatform::linkedin, QStringLiteral("li-leads")));
        QVERIFY(ads.adSetsFor(AdsPlatform::linkedin, QStringLiteral("li-leads"))->adSets.isEmpty());
        runTask(ads.loadAdsFor(AdsPlatform::meta, QStringLiteral("as-1"), QStringLiteral("m-spring")));
        const AdsResult adsResult = *ads.adsFor(AdsPlatform::meta, QStringLiteral("as-1"));
        QCOMPARE(adsResult.ads.size(), 3);
        QCOMPARE(adsResult.ads[0].assets->size(), 2);
        QVERIFY(adsResult.ads[1].creativePreviewUrl);

        // A pause succeeds; a change of the rejected campaign is refused in a sentence.
        runTask(page.runAction(find("m-retarget"), ads_text::AdsAction::resume));
        QCOMPARE(toasts.takeFirst(), QStringLiteral("Live again on meta."));
        // The table the change reloads shows it: running after the resume,
        // paused again after a pause, gone after a delete.
        const auto reloaded = [&page](const char* id) -> std::optional<AdCampaignMetrics> {
            for (const AdCampaignMetrics& c : page.rows()) {
                if (c.id == QLatin1String(id))
                    return c;
            }
            return std::nullopt;
        };
        QCOMPARE(campaign_status::bucket(*reloaded("m-retarget")->status), CampaignStatusBucket::active);
        runTask(page.runAction(*reloaded("m-retarget"), ads_text::AdsAction::pause));
        QCOMPARE(toasts.takeFirst(), QStringLiteral("Paused on meta."));
        QCOMPARE(campaign_status::bucket(*reloaded("m-retarget")->status), CampaignStatusBucket::paused);
        QVERIFY(runTask(ads.deleteCampaign(
                            QStringLiteral("act_1001"), QStringLiteral("m-archived"), QStringLiteral("meta")))
                    .ok);
        QVERIFY(!reloaded("m-archived"));
        QCOMPARE(page.rows().size(), 12);
        // An id with "/" is one segment of the change's address.
        runTask(page.runAction(*reloaded("m/2024/brand"), ads_text::AdsAction::pause));
        QCOMPARE(toasts.takeFirst(), QStringLiteral("Paused on meta."));
        QCOMPARE(campaign_status::bucket(*reloaded("m/2024/brand")->status), CampaignStatusBucket::paused);
        // Time-of-day windows are the audience's: a body naming a status
        // there changes no campaign.
        runTask(DioClient::instance().put(QStringLiteral("/ads-management/audiences/m-spring/dayparting"),
            Json { { "platform", "meta" }, { "adAccountId", "act_1001" }, { "status", "PAUSED" },
                { "dayparting", { { "timezone", "USER" }, { "windows", Json::array() } } } }));
        runTask(ads.load(true));
        QCOMPARE(campaign_status::bucket(*reloaded("m-spring")->status), CampaignStatusBucket::active);
        runTask(page.runAction(find("m-rejected"), ads_text::AdsAction::resume));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first(),
            QStringLiteral("Meta rate-limited the request. Give it a couple of minutes and try again."));
    }
};

VESK_TEST_MAIN(TstAdsStandIn)
#include "tst_ads_stand_in.moc"
