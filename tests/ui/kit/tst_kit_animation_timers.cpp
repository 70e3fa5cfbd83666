#include "test_environment.h"

#include "ui/kit/kit_animation.h"

#include <QApplication>
#include <QTest>
#include <QVariantAnimation>

#include <chrono>
#include <dlfcn.h>
#include <future>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A library being loaded on a thread of its own, held inside the dynamic
// loader (its lock taken) until release().
class HeldLoading {
public:
    HeldLoading()
    {
        if (pipe(_loading) != 0 || pipe(_release) != 0)
            qFatal("no pipes");
        qputenv("VESK_TEST_LOADING_FD", QByteArray::number(_loading[1]));
        qputenv("VESK_TEST_RELEASE_FD", QByteArray::number(_release[0]));
        _thread = std::thread([this] {
            _handle = dlopen(LOADER_LOCK_FIXTURE, RTLD_NOW | RTLD_LOCAL);
            // A library that did not load never wrote its byte: say so
            // rather than leave the reader waiting.
            if (!_handle) {
                const char none = 0;
                (void)!write(_loading[1], &none, 1);
            }
        });
        char byte = 0;
        _inside = read(_loading[0], &byte, 1) == 1 && byte == 1;
    }
    ~HeldLoading()
    {
        release();
        _thread.join();
        if (_handle)
            dlclose(_handle);
        for (int fd : { _loading[0], _loading[1], _release[0], _release[1] })
            close(fd);
        qunsetenv("VESK_TEST_LOADING_FD");
        qunsetenv("VESK_TEST_RELEASE_FD");
    }
    bool inside() const { return _inside; }
    void release()
    {
        if (_released)
            return;
        _released = true;
        const char byte = 1;
        (void)!write(_release[1], &byte, 1);
    }

private:
    int _loading[2] {};
    int _release[2] {};
    std::thread _thread;
    void* _handle = nullptr;
    bool _inside = false;
    bool _released = false;
};

} // namespace

class TstKitAnimationTimers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A thread's first animation makes the thread's animation timers, whose
    // thread-local destructors the C library registers under the dynamic
    // loader's lock: while another thread loads a library, that first start
    // waits for the whole load. A thread prepared before starts at once.
    void firstAnimationWhileALibraryLoads_data()
    {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("thread prepared before the load") << true;
        QTest::newRow("first animation of the thread") << false;
    }
    void firstAnimationWhileALibraryLoads()
    {
        QFETCH(bool, prepared);
        std::promise<void> ready;
        std::promise<void> go;
        std::promise<void> started;
        std::thread animator([&, goes = go.get_future()] {
            if (prepared)
                KitAnimation::prepareThread();
            ready.set_value();
            goes.wait();
            QVariantAnimation animation;
            animation.setDuration(1000);
            animation.start();
            started.set_value();
        });
        ready.get_future().wait();
        std::future<void> hasStarted = started.get_future();
        bool inside = false;
        std::future_status whileHeld {};
        std::future_status afterwards {};
        {
            HeldLoading loading;
            inside = loading.inside();
            go.set_value();
            // Unprepared, the start waits for the load to end.
            whileHeld = hasStarted.wait_for(prepared ? 10s : 300ms);
            loading.release();
            afterwards = hasStarted.wait_for(10s);
        }
        animator.join();
        QVERIFY(inside);
        QCOMPARE(whileHeld, prepared ? std::future_status::ready : std::future_status::timeout);
        QCOMPARE(afterwards, std::future_status::ready);
    }
};

VESK_TEST_MAIN(TstKitAnimationTimers)
#include "tst_kit_animation_timers.moc"
