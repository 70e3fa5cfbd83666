#include "platform/desktop_window_manager.h"
#include "platform/memory_window_manager.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoroTask>
#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {
QString awaitVoid(QCoro::Task<> task)
{
    QString error;
    bool done = false;
    [](QCoro::Task<> t, QString* error, bool* done) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
        }
        *done = true;
    }(std::move(task), &error, &done);
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("timed out");
    return error;
}

QStringList states(const QSignalSpy& spy)
{
    QStringList list;
    for (const auto& args : spy)
        list << args.at(0).toString();
    return list;
}
} // namespace

class TstWindowManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lifecycleFollowsTheWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");

        // s = show, f = focus (activate), d = deactivate, m = minimise,
        // r = restore, c = close.
        QTest::newRow("start-up is no change") << QStringLiteral("sf") << QStringList {};
        QTest::newRow("nothing before the first activation") << QStringLiteral("smrd") << QStringList {};
        QTest::newRow("focus lost and regained") << QStringLiteral(
            "sfdf") << QStringList { QStringLiteral("inactive"), QStringLiteral("resumed") };
        QTest::newRow("minimised and restored")
            << QStringLiteral("sfmrf")
            << QStringList { QStringLiteral("paused"), QStringLiteral("inactive"),
                   QStringLiteral("resumed") };
        QTest::newRow("minimised, then shown and focused")
            << QStringLiteral("sfmsf")
            << QStringList { QStringLiteral("paused"), QStringLiteral("inactive"),
                   QStringLiteral("resumed") };
        QTest::newRow("repeated focus is one change") << QStringLiteral(
            "sfdddff") << QStringList { QStringLiteral("inactive"), QStringLiteral("resumed") };
        QTest::newRow("closed") << QStringLiteral("sfc") << QStringList { QStringLiteral("hidden") };
    }
    void lifecycleFollowsTheWindow()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        MemoryWindowManager manager;
        QSignalSpy spy(&manager, &WindowManager::lifecycleStateChanged);
        for (const QChar step : script) {
            switch (step.unicode()) {
            case 's':
                manager.show();
                break;
            case 'f':
                manager.focus();
                break;
            case 'd':
                manager.setActive(false);
                break;
            case 'm':
                manager.minimize();
                break;
            case 'r':
                manager.restore();
                break;
            case 'c':
                manager.close();
                break;
            }
        }
        QCOMPARE(states(spy), expected);
        if (!expected.isEmpty())
            QCOMPARE(lifecycleStateName(manager.lifecycleState()), expected.last());
    }

    void memoryManagerReportsReadinessAfterInitialize()
    {
        MemoryWindowManager manager;
        int shown = 0;
        manager.waitUntilReadyToShow([&] { ++shown; });
        QCOMPARE(awaitVoid(manager.initialize()), QString());
        QTRY_COMPARE(shown, 1);
        manager.waitUntilReadyToShow([&] { ++shown; });
        QTRY_COMPARE(shown, 2);

        MemoryWindowManager failing;
        failing.setInitializeFailure(QStringLiteral("no display"));
        QCOMPARE(awaitVoid(failing.initialize()), QStringLiteral("no display"));
    }

    void desktopManagerShowsAFramelessWindow()
    {
        QWidget window;
        window.resize(400, 300);
        DesktopWindowManager manager(&window);
        bool ready = false;
        manager.waitUntilReadyToShow([&] {
            manager.show();
            manager.focus();
            ready = true;
        });
        QVERIFY(!manager.isVisible());
        QCOMPARE(awaitVoid(manager.initialize()), QString());
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QTRY_VERIFY(ready);
        QVERIFY(manager.isVisible());
        QVERIFY(window.isVisible());

        manager.maximize();
        QTRY_VERIFY(manager.isMaximized());
        manager.restore();
        QTRY_VERIFY(!manager.isMaximized());
        manager.minimize();
        QTRY_VERIFY(manager.isMinimized());
        manager.show();
        QTRY_VERIFY(!manager.isMinimized());
        manager.close();
        QVERIFY(!manager.isVisible());
    }

    // The window shown with its content paints that content once, not once
    // for its exposure and again for the repaints its showing posted.
    void aShownWindowPaintsOnce()
    {
        QWidget window;
        window.resize(400, 300);
        auto* content = new QWidget(&window);
        content->setGeometry(window.rect());
        auto* child = new QWidget(content);
        child->setGeometry(10, 10, 40, 40);
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        } count;
        window.installEventFilter(&count);
        DesktopWindowManager manager(&window);
        manager.waitUntilReadyToShow([&] {
            manager.show();
            manager.focus();
        });
        QCOMPARE(awaitVoid(manager.initialize()), QString());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(count.paints > 0);
        QTest::qWait(200);
        QCOMPARE(count.paints, 1);
    }

    void desktopManagerDerivesLifecycleFromActivation()
    {
        QWidget window;
        window.resize(200, 100);
        DesktopWindowManager manager(&window);
        QCOMPARE(awaitVoid(manager.initialize()), QString());
        QSignalSpy spy(&manager, &WindowManager::lifecycleStateChanged);
        manager.show();
        manager.focus();
        if (!QTest::qWaitForWindowActive(&window))
            QSKIP("this platform plugin does not activate windows");

        QWidget other;
        other.resize(50, 50);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_COMPARE(states(spy), QStringList { QStringLiteral("inactive") });
        manager.focus();
        QTRY_COMPARE(states(spy), (QStringList { QStringLiteral("inactive"), QStringLiteral("resumed") }));
    }

    void desktopManagerWithoutWindowFails()
    {
        DesktopWindowManager manager(nullptr);
        QVERIFY(!awaitVoid(manager.initialize()).isEmpty());
        QVERIFY(!manager.isVisible());
        QVERIFY_THROWS_EXCEPTION(WindowManagerError, manager.show());
    }

    void dragMovesTheWindowUntilRelease()
    {
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        DesktopWindowManager manager(&window);
        QCOMPARE(awaitVoid(manager.initialize()), QString());
        manager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (window.windowHandle()->startSystemMove())
            QSKIP("the window system moves windows itself here");

        const QPoint start = window.pos();
        QCursor::setPos(150, 120);
        const QPoint cursor = QCursor::pos();
        manager.startDragging();
        QVERIFY(manager.isManualDragActive());

        const QPointF to = cursor + QPoint(40, 25);
        QMouseEvent move(
            QEvent::MouseMove, window.mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QCOMPARE(window.pos(), start + QPoint(40, 25));

        QMouseEvent release(QEvent::MouseButtonRelease, window.mapFromGlobal(to), to, Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &release);
        QVERIFY(!manager.isManualDragActive());

        const QPointF later = to + QPoint(30, 30);
        QMouseEvent after(QEvent::MouseMove, window.mapFromGlobal(later), later, Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(&window, &after);
        QCOMPARE(window.pos(), start + QPoint(40, 25));
    }
};

VESK_TEST_MAIN(TstWindowManager)
#include "tst_window_manager.moc"
