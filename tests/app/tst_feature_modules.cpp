#include "app/app_registration.h"
#include "features/feature_modules.h"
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
};

VESK_TEST_MAIN(TstFeatureModules)
#include "tst_feature_modules.moc"
