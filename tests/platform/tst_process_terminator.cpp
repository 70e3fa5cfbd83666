#include "platform/process_terminator.h"
#include "test_environment.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

class TstProcessTerminator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endsTheProcessWithoutShutdown()
    {
        QProcess child;
        child.start(QStringLiteral(VESK_TERMINATOR_CHILD), {});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // Buffered output is flushed; neither exit handlers nor destructors run.
        QCOMPARE(child.readAllStandardOutput(), QByteArray("before terminate\n"));
    }

    void fakeRecordsAndFailsOnRequest()
    {
        auto fake = std::make_shared<FakeProcessTerminator>();
        ProcessTerminator::setInstance(fake);
        ProcessTerminator::instance().terminate();
        QCOMPARE(fake->calls(), 1);
        fake->setFailure(QStringLiteral("TerminateProcess failed"));
        QVERIFY_THROWS_EXCEPTION(ProcessTerminationError, ProcessTerminator::instance().terminate());
        QCOMPARE(fake->calls(), 2);
        ProcessTerminator::setInstance(nullptr);
        QVERIFY(dynamic_cast<SystemProcessTerminator*>(&ProcessTerminator::instance()));
    }
};

VESK_TEST_MAIN(TstProcessTerminator)
#include "tst_process_terminator.moc"
