#include "base/side_thread.h"
#include "test_environment.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

class TstSideThread : public QObject {
    Q_OBJECT

private slots:
    // The job runs on a thread of its own, and join() (or the end of the
    // object) waits for it.
    void theJobRunsAndIsWaitedFor()
    {
        std::atomic<bool> done = false;
        std::thread::id where;
        {
            SideThread side([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                where = std::this_thread::get_id();
                done = true;
            });
            QVERIFY(side.joinable());
        }
        QVERIFY(done);
        QVERIFY(where != std::this_thread::get_id());

        std::atomic<int> runs = 0;
        SideThread moved([&runs] { ++runs; });
        SideThread taker(std::move(moved));
        QVERIFY(!moved.joinable());
        taker.join();
        QVERIFY(!taker.joinable());
        QCOMPARE(runs.load(), 1);
    }

#if defined(__linux__)
    // With two CPUs allowed, the thread begins on the one its maker is not
    // on, and once running it may use both again (with the start-up tuning
    // on, whatever the environment running the tests says).
    void theThreadBeginsBesideItsMaker()
    {
        const bool tuningSet = qEnvironmentVariableIsSet("VESK_STARTUP_TUNING");
        const QByteArray tuning = qgetenv("VESK_STARTUP_TUNING");
        qputenv("VESK_STARTUP_TUNING", "1");
        const auto restoreTuning = qScopeGuard([&] {
            if (tuningSet)
                qputenv("VESK_STARTUP_TUNING", tuning);
            else
                qunsetenv("VESK_STARTUP_TUNING");
        });
        cpu_set_t original;
        QVERIFY(sched_getaffinity(0, sizeof original, &original) == 0);
        if (CPU_COUNT(&original) < 2)
            QSKIP("one CPU: nowhere else to begin");
        int pair[2] = { -1, -1 };
        for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu)
            if (CPU_ISSET(cpu, &original))
                pair[found++] = cpu;
        cpu_set_t two;
        CPU_ZERO(&two);
        CPU_SET(pair[0], &two);
        CPU_SET(pair[1], &two);
        QVERIFY(sched_setaffinity(0, sizeof two, &two) == 0);
        const auto restore = qScopeGuard([&original] { sched_setaffinity(0, sizeof original, &original); });

        int checked = 0;
        for (int attempt = 0; attempt < 20 && checked < 5; ++attempt) {
            const int before = sched_getcpu();
            std::atomic<int> began = -1;
            cpu_set_t running;
            CPU_ZERO(&running);
            SideThread side([&] {
                began = sched_getcpu();
                pthread_getaffinity_np(pthread_self(), sizeof running, &running);
            });
            const int after = sched_getcpu();
            side.join();
            QVERIFY(CPU_EQUAL(&running, &two));
            // A maker that moved meanwhile says nothing about where it was.
            if (before != after)
                continue;
            QVERIFY2(began != before, qPrintable(QStringLiteral("began on the maker's CPU %1").arg(before)));
            ++checked;
        }
        QVERIFY(checked > 0);
    }
#endif
};

VESK_TEST_MAIN(TstSideThread)
#include "tst_side_thread.moc"
