#include "base/debug_print.h"
#include "data/connections/oauth_connection_service.h"
#include "data/onboarding_lab/lab_rehearsal.h"
#include "lab_walk.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// A rehearsal in a local build: the stand-in sees no onboarding or OAuth
// list request from the start to the completion.
class TstOnboardingLabStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;
    QStringList _lines;

    QStringList standInSaw(const QString& part) const
    {
        QStringList seen;
        for (const QString& line : _lines) {
            if (line.startsWith(QLatin1String("[stand-in] ")) && line.contains(part))
                seen << line;
        }
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        StandInBackend::Options options;
        options.console = [this](const QString& line) { _lines << line; };
        _session->backend = std::make_unique<StandInBackend>(options);
        QVERIFY(_session->start());
        QVERIFY(_session->signIn(QStringLiteral("newleader@vesk.local")));
        setDebugPrint([](const QString&) {});
        OAuthConnectionService::setClient(&DioClient::instance());
    }
    void cleanupTestCase()
    {
        onboarding_lab::endRehearsal();
        OAuthConnectionService::setClient(nullptr);
        setDebugPrint({});
        _session.reset();
    }

    void aRehearsalNeverReachesTheStandIn()
    {
        onboarding_lab::startRehearsal(std::nullopt, true);
        QStringList walked;
        walkNewFlowAsPolitician(&DioClient::instance(), walked);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(runTask(OAuthConnectionService::fetchConnections()).size(), 4);
        QCOMPARE(standInSaw(QStringLiteral(" /onboarding/")), QStringList());
        QCOMPARE(standInSaw(QStringLiteral(" /oauth/")), QStringList());

        // The same clients reach the stand-in once the rehearsal has ended.
        onboarding_lab::endRehearsal();
        const OnboardingWalkerApi walker(&DioClient::instance());
        runTask(walker.getState());
        runTask(OAuthConnectionService::fetchConnections());
        QCOMPARE(standInSaw(QStringLiteral("GET /onboarding/state")).size(), 1);
        QCOMPARE(standInSaw(QStringLiteral("GET /oauth/connections")).size(), 1);
    }
};

VESK_TEST_MAIN(TstOnboardingLabStandIn)
#include "tst_onboarding_lab_stand_in.moc"
