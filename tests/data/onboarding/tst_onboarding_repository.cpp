#include "data/onboarding/onboarding_repository.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

class TstOnboardingRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resetAnswersTheNewStatusOrPassesTheFailureOn()
    {
        NetFixture net;
        QVERIFY(net.start());
        const OnboardingRepository repository(net.client.get());
        net.api.onReply("POST", "/onboarding/reset",
            FakeReply::json(200, Json { { "data", { { "currentStep", "persona" } } } }));
        const Json status = runTask(repository.reset());
        QVERIFY(status == Json({ { "currentStep", "persona" } }));
        QCOMPARE(net.api.count("POST", "/onboarding/reset"), 1);

        net.api.onReply("POST", "/onboarding/reset", FakeReply::json(500, Json { { "message", "Busy" } }));
        const std::optional<HttpError> failure = failureOf(repository.reset());
        QVERIFY(failure);
        QCOMPARE(failure->status(), std::optional<int>(500));
        bool logged = false;
        for (const QString& line : net.debugLines)
            logged = logged || line.startsWith(u"[OnboardingRepository] Error resetting onboarding: ");
        QVERIFY(logged);
    }
};

VESK_TEST_MAIN(TstOnboardingRepository)
#include "tst_onboarding_repository.moc"
