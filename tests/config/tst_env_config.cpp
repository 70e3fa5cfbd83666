// The environment an entry point picks: the local client's addresses,
// whatever the build's environment is.
#include "config/env_config.h"
#include "test_environment.h"

#include <QTest>

class TstEnvConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // As the local entry point does, before anything reads the environment.
        EnvConfig::useEnvironment(Environment::local);
    }

    void localClientTalksToTheStandInPorts()
    {
        QVERIFY(EnvConfig::isLocal());
        QCOMPARE(EnvConfig::environmentName(), QStringLiteral("LOCAL"));
        QCOMPARE(EnvConfig::apiBaseUrl(), QStringLiteral("http://localhost:9999"));
        QCOMPARE(EnvConfig::authBaseUrl(), QStringLiteral("http://localhost:9998"));
        QCOMPARE(EnvConfig::smBaseUrl(), QStringLiteral("http://localhost:9997"));
        QCOMPARE(EnvConfig::aiBaseUrl(), QStringLiteral("http://localhost:9996"));
    }

    void theFirstReadFixesIt()
    {
        EnvConfig::useEnvironment(Environment::production);
        QVERIFY(EnvConfig::isLocal());
    }
};

VESK_TEST_MAIN(TstEnvConfig)
#include "tst_env_config.moc"
