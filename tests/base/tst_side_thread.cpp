#include "base/side_thread.h"
#include "test_environment.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cstdlib>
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
    // on, and once running it may use both again.
    void theThreadBeginsBesideItsMaker()
    {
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

#if defined(__GLIBC__)
    // A thread asked for a heap ahead finds its heap grown by that much
    // before the job's first allocation, without the pages in memory; one
    // not asked has the allocator's own small start.
    void aHeapAheadIsGrownBeforeTheJobAndNotTouched()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator has heaps of its own");
#endif
        struct Heap {
            qulonglong writable = 0;
            qulonglong residentKiB = 0;
        };
        // The mapping of /proc/self/smaps that holds `at`: its size, and
        // how much of it is in memory.
        const auto mappingOf = [](quintptr at) {
            Heap heap;
            QFile smaps(QStringLiteral("/proc/self/smaps"));
            if (!smaps.open(QIODevice::ReadOnly))
                return heap;
            bool inside = false;
            for (const QByteArray& line : smaps.readAll().split('\n')) {
                const QList<QByteArray> range = line.split(' ').value(0).split('-');
                bool from = false, to = false;
                const quintptr start = range.value(0).toULongLong(&from, 16);
                const quintptr end = range.value(1).toULongLong(&to, 16);
                if (range.size() == 2 && from && to) {
                    inside = start <= at && at < end;
                    if (inside)
                        heap.writable = end - start;
                } else if (inside && line.startsWith("Rss:")) {
                    heap.residentKiB = line.mid(4).trimmed().split(' ').value(0).toULongLong();
                }
            }
            return heap;
        };
        const auto heapOfAJob = [&mappingOf](std::size_t heapAhead) {
            Heap heap;
            SideThread side(
                [&] {
                    void* const block = std::malloc(64);
                    heap = mappingOf(reinterpret_cast<quintptr>(block));
                    std::free(block);
                },
                heapAhead);
            side.join();
            return heap;
        };
        const std::size_t ahead = 2 * 1024 * 1024;
        const Heap unasked = heapOfAJob(0);
        QVERIFY2(
            unasked.writable > 0 && unasked.writable < ahead, qPrintable(QString::number(unasked.writable)));
        const Heap asked = heapOfAJob(ahead);
        QVERIFY2(asked.writable >= ahead, qPrintable(QString::number(asked.writable)));
        QVERIFY2(asked.residentKiB < 512, qPrintable(QString::number(asked.residentKiB)));
    }
#endif
};

VESK_TEST_MAIN(TstSideThread)
#include "tst_side_thread.moc"
