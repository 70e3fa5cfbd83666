#include "base/ahead.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

class TstAhead : public QObject {
    Q_OBJECT

private slots:
    // Work done ahead is done once, on a worker, and taken as it was made.
    void workDoneAheadIsTakenOnce()
    {
        std::atomic<int> runs = 0;
        std::atomic<bool> onWorker = false;
        const QThread* gui = QThread::currentThread();
        Ahead<QString> ahead([&] {
            ++runs;
            onWorker = QThread::currentThread() != gui;
            return QStringLiteral("made");
        });
        QTRY_VERIFY(aheadPool().activeThreadCount() == 0 && runs == 1);
        QCOMPARE(ahead.take(), QStringLiteral("made"));
        QCOMPARE(runs.load(), 1);
        QVERIFY(onWorker);
    }

    // Taken while no worker has begun it (every worker busy), the work is
    // done by the taker at once instead of waiting for a worker to be free;
    // the worker that comes to it later leaves it.
    void workNoWorkerBeganIsDoneByTheTaker()
    {
        std::atomic<bool> release = false;
        const int workers = aheadPool().maxThreadCount();
        for (int i = 0; i < workers; ++i)
            startAhead([&release] {
                while (!release)
                    std::this_thread::yield();
            });
        std::atomic<int> runs = 0;
        const QThread* gui = QThread::currentThread();
        std::atomic<bool> onTaker = false;
        Ahead<int> ahead([&] {
            ++runs;
            onTaker = QThread::currentThread() == gui;
            return 7;
        });
        QCOMPARE(ahead.take(), 7);
        QVERIFY(onTaker);
        release = true;
        QVERIFY(aheadPool().waitForDone(5000));
        QCOMPARE(runs.load(), 1);
    }

    // Taken while a worker does it, the value is the worker's, waited for.
    void workUnderWayIsWaitedFor()
    {
        std::atomic<bool> begun = false;
        std::atomic<bool> release = false;
        std::atomic<int> runs = 0;
        Ahead<int> ahead([&] {
            ++runs;
            begun = true;
            while (!release)
                std::this_thread::yield();
            return 42;
        });
        QTRY_VERIFY(begun);
        std::thread releaser([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release = true;
        });
        QCOMPARE(ahead.take(), 42);
        releaser.join();
        QCOMPARE(runs.load(), 1);
    }

    // What the work throws reaches the taker, on either thread.
    void aFailureReachesTheTaker()
    {
        Ahead<int> onWorker([]() -> int { throw std::runtime_error("worker"); });
        QVERIFY(aheadPool().waitForDone(5000));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, onWorker.take());

        std::atomic<bool> release = false;
        for (int i = 0; i < aheadPool().maxThreadCount(); ++i)
            startAhead([&release] {
                while (!release)
                    std::this_thread::yield();
            });
        Ahead<int> onTaker([]() -> int { throw std::runtime_error("taker"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, onTaker.take());
        release = true;
        QVERIFY(aheadPool().waitForDone(5000));
    }

    // An object dropped before its work ran leaves the worker nothing
    // dangling: the work still runs against state the worker shares.
    void droppedBeforeItsWorkRan()
    {
        std::atomic<int> runs = 0;
        {
            Ahead<int> dropped([&runs] { return ++runs; });
        }
        QVERIFY(aheadPool().waitForDone(5000));
        QVERIFY(runs <= 1);
    }
};

VESK_TEST_MAIN(TstAhead)
#include "tst_ahead.moc"
