#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The key pages' save against the local stand-in.
class TstConnectorSetupStandIn : public QObject {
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

    void keySaves_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("error");
        QTest::newRow("stored") << " g-good-1 " << 2 << QString();
        QTest::newRow("refused") << "g-invalid" << 1 << "That key was refused by the provider.";
        QTest::newRow("refused without message") << "g-nomessage" << 1 << "gnani_save_failed";
        QTest::newRow("error status") << "g-servererror" << 1 << "The provider could not check this key";
    }

    void keySaves()
    {
        QFETCH(QString, key);
        QFETCH(int, step);
        QFETCH(QString, error);
        ApiKeySetupViewModel model(ApiKeyProviderSpecs::gnani(), {});
        model.go(1);
        model.setKey(key);
        model.submit();
        QVERIFY(model.state().busy);
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, step);
        QCOMPARE(model.state().error.value_or(QString()), error);
    }
};

VESK_TEST_MAIN(TstConnectorSetupStandIn)
#include "tst_connector_setup_stand_in.moc"
