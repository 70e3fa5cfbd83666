#include "data/desktop_context/desktop_context_api.h"
#include "net/dio_client.h"
#include "stand_in/stand_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

DesktopContextEvent sample(const QString& app, const QString& text)
{
    DesktopContextEvent e;
    e.clientEventId = QStringLiteral("e-") + text;
    e.capturedAt = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    e.application = app;
    e.visibleText = text;
    return e;
}

} // namespace

// The client's REST family against the local stand-in, as a local build
// talks to it.
class TstDesktopContextStandIn : public QObject {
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

    void uploadsEchoTheSavedPreferencesAndTheSummaryCounts()
    {
        DioDesktopContextApi api(&DioClient::instance());
        DesktopContextSettings settings = runTask(api.getSettings());
        QVERIFY(!settings.enabled);
        settings.enabled = true;
        settings.retentionDays = 30;
        runTask(api.putSettings(settings));
        runTask(api.addExclusion(
            DesktopContextExclusion::fromText(QStringLiteral("domain"), QStringLiteral("bank.example"))));

        const QList<DesktopContextEvent> batch { sample(QStringLiteral("Mail"), QStringLiteral("a")),
            sample(QStringLiteral("Mail"), QStringLiteral("b")),
            sample(QStringLiteral("Editor"), QStringLiteral("c")) };
        const IngestOutcome outcome = runTask(api.postEvents(QStringLiteral("unknown"), batch));
        const auto* success = std::get_if<IngestSuccess>(&outcome);
        QVERIFY(success);
        QVERIFY(success->result.captureEnabled);
        QCOMPARE(success->result.retentionDays, 30);
        QCOMPARE(*success->result.excludedDomains, QStringList({ "bank.example" }));

        const DesktopContextSummary summary = runTask(api.getSummary());
        QCOMPARE(summary.eventsStored, 3);
        QCOMPARE(summary.topApplications.first().application, QStringLiteral("Mail"));
        QCOMPARE(summary.topApplications.first().count, 2);
        QVERIFY(summary.oldestAt);

        QCOMPARE(runTask(api.deleteAll(true)), 3);
        QCOMPARE(runTask(api.getSummary()).eventsStored, 0);
    }

    void largeBatchesAndTheOneUnauthorisedAnswer()
    {
        DioDesktopContextApi api(&DioClient::instance());
        QList<DesktopContextEvent> eleven;
        for (int i = 0; i < 11; ++i)
            eleven << sample(QStringLiteral("Mail"), QString::number(i));
        QVERIFY(std::holds_alternative<IngestPayloadTooLarge>(
            runTask(api.postEvents(QStringLiteral("unknown"), eleven))));
        const QList<DesktopContextEvent> one { sample(
            QStringLiteral("Mail"), QStringLiteral("stand-in:unauthorized")) };
        // The shared client refreshes its token on the 401 and sends again,
        // which the stand-in accepts.
        QVERIFY(
            std::holds_alternative<IngestSuccess>(runTask(api.postEvents(QStringLiteral("unknown"), one))));
    }
};

VESK_TEST_MAIN(TstDesktopContextStandIn)
#include "tst_desktop_context_stand_in.moc"
