#include "features/dashboard/unified_home_frame.h"
#include "task_runner.h"
#include "ui/kit/kit_label.h"

#include <QTest>

namespace {

SessionContext sessionWithTeams(bool teams)
{
    SessionContext session;
    if (teams) {
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("l1");
        session.teamMemberships = QList<SessionTeamMembership> { membership };
    }
    return session;
}

} // namespace

class TstUnifiedHomeFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theHomeShowsOnceTheSessionIsReady_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<bool>("teams");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("restores");
        QTest::newRow("held, no teams") << true << false << false << "ready" << 0;
        QTest::newRow("fetched, with teams") << false << true << true << "ready" << 1;
        QTest::newRow("no session at all") << false << false << false << "failed" << 0;
    }
    void theHomeShowsOnceTheSessionIsReady()
    {
        QFETCH(bool, held);
        QFETCH(bool, fetched);
        QFETCH(bool, teams);
        QFETCH(QString, state);
        QFETCH(int, restores);
        int restored = 0;
        int built = 0;
        UnifiedHomeServices services;
        services.heldSession = [&]() -> std::optional<SessionContext> {
            return held ? std::optional<SessionContext>(sessionWithTeams(teams)) : std::nullopt;
        };
        services.fetchSession = [&]() -> QCoro::Task<std::optional<SessionContext>> {
            if (fetched)
                co_return sessionWithTeams(teams);
            co_return std::nullopt;
        };
        services.hasActingTeam = [] { return false; };
        services.restoreTeam = [&]() -> QCoro::Task<> {
            ++restored;
            co_return;
        };
        services.buildHome = [&](const SessionContext&) {
            ++built;
            return new QWidget;
        };
        UnifiedHomeFrame frame(services);
        QVERIFY(fakeWaitFor([&] { return frame.stateName() != u"loading"; }));
        QCOMPARE(frame.stateName(), state);
        QCOMPARE(restored, restores);
        QCOMPARE(built, state == u"ready" ? 1 : 0);
        if (state == u"failed")
            QCOMPARE(frame.errorText()->text(), QStringLiteral("Please try again"));
    }

    void anErrorShowsItsTextAndRetryLoadsAgain()
    {
        bool fail = true;
        UnifiedHomeServices services;
        services.heldSession = [] { return std::optional<SessionContext>(); };
        services.fetchSession = [&fail]() -> QCoro::Task<std::optional<SessionContext>> {
            if (fail)
                throw std::runtime_error("The server had trouble");
            co_return sessionWithTeams(false);
        };
        services.buildHome = [](const SessionContext&) { return new QWidget; };
        UnifiedHomeFrame frame(services);
        QVERIFY(fakeWaitFor([&] { return frame.stateName() == u"failed"; }));
        QCOMPARE(frame.errorText()->text(),
            QStringLiteral("Something went wrong on my end. Give it another try in a moment."));
        fail = false;
        frame.retry();
        QVERIFY(fakeWaitFor([&] { return frame.stateName() == u"ready"; }));
    }
};

QTEST_MAIN(TstUnifiedHomeFrame)
#include "tst_unified_home_frame.moc"
