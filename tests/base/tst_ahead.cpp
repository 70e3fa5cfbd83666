#include "base/ahead.h"
#include "test_environment.h"

#include <QApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

// Work started ahead (shadows, the sign-in background, the faces) is taken
// on the GUI thread, which must never sit behind a queue of other work.
class TstAhead : public QObject {
    Q_OBJECT

private slots:
    // Started ahead, the work is done once, on a worker of the pool, and its
    // value is taken as it was made.
    void workDoneAheadIsTakenOnce()
    {
        std::atomic<int> runs = 0;
        QThread* ranOn = nullptr;
        QFuture<QString> ahead = runAhead([&] {
            ranOn = QThread::currentThread();
            ++runs;
            return QStringLiteral("made");
        });
        QVERIFY(aheadPool().waitForDone(5000));
        QCOMPARE(ahead.result(), QStringLiteral("made"));
        QCOMPARE(runs.load(), 1);
        QVERIFY(ranOn != QThread::currentThread());
    }

    // Taken while no worker has begun it (every worker busy), the work is
    // done by the taker at once instead of waiting for a worker to be free.
    void workNoWorkerBeganIsDoneByTheTaker()
    {
        QSemaphore release;
        const int workers = aheadPool().maxThreadCount();
        QSemaphore busy;
        for (int i = 0; i < workers; ++i) {
            runAhead([&] {
                busy.release();
                release.acquire();
            });
        }
        QVERIFY(busy.tryAcquire(workers, 5000));
        QThread* ranOn = nullptr;
        QFuture<int> ahead = runAhead([&] {
            ranOn = QThread::currentThread();
            return 7;
        });
        QCOMPARE(ahead.result(), 7);
        QCOMPARE(ranOn, QThread::currentThread());
        release.release(workers);
        QVERIFY(aheadPool().waitForDone(5000));
    }
};

VESK_TEST_MAIN(TstAhead)
#include "tst_ahead.moc"
