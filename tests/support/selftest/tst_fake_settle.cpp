#include "fake_host.h"
#include "test_environment.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// How the code under test gets round to sending its request.
enum class Deferral { AtOnce, ZeroTimer, QueuedTurns, CoroutineOnZeroTimer, AfterADeletion };
Q_DECLARE_METATYPE(Deferral)

// What else runs while the thread is to settle.
enum class Background { None, PollingAndHanging, AnimatedWithEcho };
Q_DECLARE_METATYPE(Background)

// Code that defers a step to just after each painted frame.
class FrameEcho : public QObject {
public:
    int echoes = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                this, [this] { ++echoes; }, Qt::QueuedConnection);
        return false;
    }
};

class TstFakeSettle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _host = std::make_unique<FakeHost>();
        QVERIFY(_host->start());
        _host->onJson("GET", "/items", 200, Json { { "ok", true } });
        _host->onReply("GET", "/slow", FakeReply::hang());
        _nam = std::make_unique<QNetworkAccessManager>();
    }
    void cleanup()
    {
        _replies.clear();
        _nam.reset();
        _host.reset();
    }

    void catchesARequestSentLater_data()
    {
        QTest::addColumn<Deferral>("deferral");
        QTest::newRow("at once") << Deferral::AtOnce;
        QTest::newRow("zero timer") << Deferral::ZeroTimer;
        QTest::newRow("three queued turns") << Deferral::QueuedTurns;
        QTest::newRow("coroutine on a zero timer") << Deferral::CoroutineOnZeroTimer;
        QTest::newRow("deferred delete") << Deferral::AfterADeletion;
    }
    void catchesARequestSentLater()
    {
        QFETCH(Deferral, deferral);
        const std::function<void()> send
            = [this] { _replies.emplace_back(_nam->get(QNetworkRequest(_host->url("/items")))); };
        QCoro::Task<> task;
        switch (deferral) {
        case Deferral::AtOnce:
            send();
            break;
        case Deferral::ZeroTimer:
            QTimer::singleShot(0, this, send);
            break;
        case Deferral::QueuedTurns:
            QMetaObject::invokeMethod(
                this,
                [this, send] {
                    QMetaObject::invokeMethod(
                        this, [this, send] { QMetaObject::invokeMethod(this, send, Qt::QueuedConnection); },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
            break;
        case Deferral::CoroutineOnZeroTimer:
            task = sendAfterZeroTimers(send);
            break;
        case Deferral::AfterADeletion: {
            auto* doomed = new QObject;
            connect(doomed, &QObject::destroyed, this, send);
            doomed->deleteLater();
            break;
        }
        }
        QVERIFY(!_host->expectNoRequest("GET", "/items"));
        QCOMPARE(_host->count("GET", "/items"), 1);
        // The answer was handed over and the client has read it.
        QVERIFY(_replies.front()->isFinished());
        QCOMPARE(_replies.front()->readAll(), QByteArray(R"({"ok":true})"));
    }

    void idleThreadSettlesQuickly_data()
    {
        QTest::addColumn<Background>("background");
        QTest::newRow("nothing running") << Background::None;
        QTest::newRow("polling timer and a hanging request") << Background::PollingAndHanging;
        QTest::newRow("animation with a queued call after each frame") << Background::AnimatedWithEcho;
    }
    void idleThreadSettlesQuickly()
    {
        QFETCH(Background, background);
        QTimer tick;
        int ticks = 0;
        QWidget animated;
        FrameEcho echo;
        connect(&tick, &QTimer::timeout, this, [&] {
            ++ticks;
            animated.update();
        });
        if (background == Background::PollingAndHanging) {
            tick.start(5);
            _replies.emplace_back(_nam->get(QNetworkRequest(_host->url("/slow"))));
            QVERIFY(_host->waitForRequests("GET", "/slow", 1));
        } else if (background == Background::AnimatedWithEcho) {
            animated.resize(40, 40);
            animated.show();
            QVERIFY(QTest::qWaitForWindowExposed(&animated));
            QCoreApplication::instance()->installEventFilter(&echo);
            tick.start(10);
        }
        QElapsedTimer clock;
        clock.start();
        QVERIFY(_host->settle());
        // Generous for a loaded machine, far below the cap.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(clock.elapsed() >= fakeSettleQuiet.count());
        QVERIFY(_host->expectNoRequest("GET", "/items"));
        if (background == Background::PollingAndHanging)
            QVERIFY(!_replies.front()->isFinished()); // a hanging answer is no work of the host
        if (background != Background::None)
            QVERIFY(ticks > 0);
        if (background == Background::AnimatedWithEcho)
            QVERIFY(echo.echoes > 0);
        QCoreApplication::instance()->removeEventFilter(&echo);
    }

    void endlessQueuedWorkHitsTheCap()
    {
        bool running = true;
        std::function<void()> again = [&] {
            if (running)
                QMetaObject::invokeMethod(this, again, Qt::QueuedConnection);
        };
        again();
        QElapsedTimer clock;
        clock.start();
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^fakeSettle: still busy after 200 ms \\(last: TstFakeSettle event 43\\)$")));
        QVERIFY(!fakeSettle(fakeSettleQuiet, std::chrono::milliseconds(200)));
        QVERIFY(clock.elapsed() >= 200);
        running = false;
        QVERIFY(fakeSettle());
    }

    // A wait whose wake-up comes a little early (a coarse timer lines it up
    // with a whole second) still ends at its deadline, not at whatever timer
    // of the code fires next.
    void aWaitThatNeverHoldsEndsAtItsDeadline()
    {
        // Start 10 to 30 ms past a whole second of the monotonic clock, so
        // that a 1-second coarse wake-up would be moved back onto the second
        // (best effort: on a busy machine the start may slip, which only
        // makes the check weaker).
        const auto fraction = [] { return (QDeadlineTimer::current().deadlineNSecs() / 1000000) % 1000; };
        QElapsedTimer aligning;
        aligning.start();
        while ((fraction() < 10 || fraction() >= 30) && aligning.elapsed() < 3000)
            QThread::usleep(200);
        QTimer later; // the next thing to happen without the wake-up
        later.setTimerType(Qt::PreciseTimer);
        later.setSingleShot(true);
        later.start(4000);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!fakeWaitFor([] { return false; }, 1000));
        QVERIFY(clock.elapsed() >= 1000);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

private:
    static QCoro::Task<> sendAfterZeroTimers(std::function<void()> send)
    {
        QTimer timer;
        timer.setSingleShot(true);
        for (int i = 0; i < 3; ++i) {
            timer.start(0);
            co_await timer;
        }
        send();
    }

    struct ReplyDeleter {
        void operator()(QNetworkReply* reply) const
        {
            reply->abort();
            reply->deleteLater();
        }
    };

    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<QNetworkAccessManager> _nam;
    std::vector<std::unique_ptr<QNetworkReply, ReplyDeleter>> _replies;
};

VESK_TEST_MAIN(TstFakeSettle)
#include "tst_fake_settle.moc"
