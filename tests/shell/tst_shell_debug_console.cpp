#include "logging/console_log_service.h"
#include "navigation/shell_chrome_state.h"
#include "shell/debug_console.h"
#include "shell/debug_console_mount.h"
#include "test_environment.h"

#include <QListView>
#include <QMouseEvent>
#include <QtTest>

class TestShellDebugConsole : public QObject {
    Q_OBJECT
private slots:
    void init() { ShellChromeState::instance().resetForTesting(); }

    void mountDocksOrCovers_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("resizable");
        QTest::newRow("599 covers the window") << 599 << QRect(0, 0, 599, 700) << false;
        QTest::newRow("600 docks at the bottom") << 600 << QRect(0, 700 - 240, 600, 240) << true;
    }
    void mountDocksOrCovers()
    {
        QFETCH(int, width);
        QFETCH(QRect, geometry);
        QFETCH(bool, resizable);
        QWidget window;
        window.resize(width, 700);
        auto* mount = new DebugConsoleMount(&window);
        window.show();
        QVERIFY(!mount->console());
        ShellChromeState::instance().toggleConsole();
        QVERIFY(mount->console());
        QCOMPARE(QRect(mount->console()->mapTo(&window, QPoint()), mount->console()->size()), geometry);

        // Dragging the handle 100 pixels up.
        DebugConsole* console = mount->console();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 3), console->mapToGlobal(QPointF(50, 3)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(console, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(50, -97), console->mapToGlobal(QPointF(50, -97)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(console, &move);
        QCOMPARE(ShellChromeState::instance().consoleHeight(), resizable ? 340 : 240);

        // The window narrowing or widening moves the console.
        window.resize(width < 600 ? 800 : 500, 700);
        QCoreApplication::processEvents();
        QCOMPARE(console->width(), window.width());

        ShellChromeState::instance().toggleConsole();
        QVERIFY(!mount->console());
    }

    void reopenStartsFresh()
    {
        ConsoleLogService service;
        service.info(QStringLiteral("written while hidden"));
        DebugConsole first(nullptr, &service);
        first.chooseLevel(LogLevel::error);
        first.setFilterText(QStringLiteral("x"));
        first.toggleAutoScroll();
        DebugConsole second(nullptr, &service);
        QVERIFY(!second.chosenLevel());
        QVERIFY(second.autoScroll());
        QCOMPARE(second.shownLines().size(), 1);
        QCOMPARE(second.list()->model()->rowCount(), 1);
    }
};

VESK_TEST_MAIN(TestShellDebugConsole)
#include "tst_shell_debug_console.moc"
