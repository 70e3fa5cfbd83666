#include "app/app_registration.h"
#include "app/feature_ports.h"
#include "data/insights/social_update.h"
#include "features/briefings/update_pages.h"
#include "features/feature_modules.h"
#include "features/onboarding/onboarding_pages.h"
#include "features/settings/ai_consent_page_factory.h"
#include "features/updates/update_detail_seam.h"
#include "navigation/route_registry.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

// The generated module list holds every feature folder, and the
// application's registration serves their pages.
class TstFeatureModules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFeatureFolderIsListed()
    {
        QStringList names;
        for (const FeatureModule& module : featureModules()) {
            names << module.name;
            QVERIFY2(module.registerRoutes, qPrintable(module.name));
        }
        // In the folders' name order, each once.
        QStringList sorted = names;
        sorted.sort();
        sorted.removeDuplicates();
        QCOMPARE(names, sorted);
        QVERIFY(names.contains(QStringLiteral("home")));
        QVERIFY(names.contains(QStringLiteral("sign_in")));
    }

    void applicationRegistrationServesTheFeaturesPages()
    {
        RouteRegistry::clearForTesting();
        registerApplicationRoutes();
        for (const char* path : { "/login", "/collect-email", "/reset-password", "/delete-account",
                 "/unified-home", "/compact", "/team-selector", "/ads", "/ads/:platform/:campaignId" })
            QVERIFY2(RouteRegistry::hasPage(QString::fromLatin1(path)), path);
    }

    // The pages one feature takes from another once the application
    // installed them: the read-only AI consent page (no consent actions) and
    // the page of the update in hand.
    void featurePortsServeTheBorrowedPages()
    {
        installFeaturePorts();
        std::unique_ptr<QWidget> consent(makeReadOnlyAiConsentPage());
        auto* page = qobject_cast<AiConsentPage*>(consent.get());
        QVERIFY(page);
        QVERIFY(!page->agreeButton());
        QVERIFY(!page->notNowButton());
        SocialUpdate update;
        update.id = QStringLiteral("u-7");
        update.title = QStringLiteral("Council vote moved");
        std::unique_ptr<QWidget> detail(makeUpdateDetailPage(update));
        auto* updatePage = qobject_cast<UpdateDetailPage*>(detail.get());
        QVERIFY(updatePage);
        QCOMPARE(updatePage->update().id, QStringLiteral("u-7"));
    }
};

VESK_TEST_MAIN(TstFeatureModules)
#include "tst_feature_modules.moc"
