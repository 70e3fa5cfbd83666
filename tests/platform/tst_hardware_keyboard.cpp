#include "platform/hardware_keyboard.h"
#include "test_environment.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

class TstHardwareKeyboard : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> _window;
    QLineEdit* _edit = nullptr;

private Q_SLOTS:
    void init()
    {
        _window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(_window.get());
        _edit = new QLineEdit(_window.get());
        layout->addWidget(_edit);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        _edit->setFocus();
    }
    void cleanup()
    {
        _window.reset();
        QCOMPARE(HardwareKeyboard::instance().handlerCount(), 0);
    }

    void consumedKeysNeverReachTheWidget_data()
    {
        QTest::addColumn<bool>("consume");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("consumed") << true << QString();
        QTest::newRow("passed on") << false << QStringLiteral("a");
    }
    void consumedKeysNeverReachTheWidget()
    {
        QFETCH(bool, consume);
        QFETCH(QString, expectedText);
        QObject owner;
        QList<int> seen;
        HardwareKeyboard::instance().addHandler(&owner, [&](QKeyEvent* e) {
            seen << e->key();
            return consume;
        });
        QTest::keyClick(_edit, Qt::Key_A);
        QCOMPARE(_edit->text(), expectedText);
        // Offered once, although the press also went through the shortcut
        // override step.
        QCOMPARE(seen, QList<int> { Qt::Key_A });
    }

    void consumedKeysDoNotFireShortcuts_data()
    {
        QTest::addColumn<bool>("consume");
        QTest::addColumn<int>("fired");
        QTest::newRow("consumed") << true << 0;
        QTest::newRow("passed on") << false << 1;
    }
    void consumedKeysDoNotFireShortcuts()
    {
        QFETCH(bool, consume);
        QFETCH(int, fired);
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), _window.get());
        int triggered = 0;
        connect(shortcut, &QShortcut::activated, this, [&] { ++triggered; });
        QObject owner;
        int offered = 0;
        HardwareKeyboard::instance().addHandler(&owner, [&](QKeyEvent* e) {
            // The Control key's own press is offered too.
            if (e->key() != Qt::Key_Equal)
                return false;
            ++offered;
            return consume && e->modifiers().testFlag(Qt::ControlModifier);
        });
        QTest::keyClick(_edit, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(triggered, fired);
        QCOMPARE(offered, 1);
    }

    void everyHandlerSeesTheKeyInOrder()
    {
        QObject first, second;
        QStringList calls;
        HardwareKeyboard::instance().addHandler(&first, [&](QKeyEvent*) {
            calls << QStringLiteral("first");
            return true;
        });
        HardwareKeyboard::instance().addHandler(&second, [&](QKeyEvent*) {
            calls << QStringLiteral("second");
            return false;
        });
        QTest::keyClick(_edit, Qt::Key_B);
        QCOMPARE(calls, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
        QCOMPARE(_edit->text(), QString());
    }

    void repeatsAreOfferedAndReleasesAreNot()
    {
        QObject owner;
        QList<bool> repeats;
        HardwareKeyboard::instance().addHandler(&owner, [&](QKeyEvent* e) {
            repeats << e->isAutoRepeat();
            return false;
        });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        QApplication::sendEvent(_edit, &press);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"), true);
        QApplication::sendEvent(_edit, &repeat);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        QApplication::sendEvent(_edit, &release);
        QCOMPARE(repeats, (QList<bool> { false, true }));
        QCOMPARE(_edit->text(), QStringLiteral("cc"));
    }

    void keyIgnoredByTheWidgetIsOfferedOnce()
    {
        // A key the line edit ignores travels up to its parents.
        QObject owner;
        int offered = 0;
        HardwareKeyboard::instance().addHandler(&owner, [&](QKeyEvent*) {
            ++offered;
            return false;
        });
        QTest::keyClick(_edit, Qt::Key_F5);
        QCOMPARE(offered, 1);
    }

    void handlerEndsWithItsOwner()
    {
        int offered = 0;
        {
            QObject owner;
            HardwareKeyboard::instance().addHandler(&owner, [&](QKeyEvent*) {
                ++offered;
                return true;
            });
            QCOMPARE(HardwareKeyboard::instance().handlerCount(), 1);
        }
        QCOMPARE(HardwareKeyboard::instance().handlerCount(), 0);
        QTest::keyClick(_edit, Qt::Key_D);
        QCOMPARE(offered, 0);
        QCOMPARE(_edit->text(), QStringLiteral("d"));
    }

    void handlerMayRemoveItselfWhileCalled()
    {
        QObject owner;
        int id = 0;
        int offered = 0;
        id = HardwareKeyboard::instance().addHandler(&owner, [&](QKeyEvent*) {
            ++offered;
            HardwareKeyboard::instance().removeHandler(id);
            return true;
        });
        QTest::keyClick(_edit, Qt::Key_E);
        QTest::keyClick(_edit, Qt::Key_F);
        QCOMPARE(offered, 1);
        QCOMPARE(_edit->text(), QStringLiteral("f"));
    }
};

VESK_TEST_MAIN(TstHardwareKeyboard)
#include "tst_hardware_keyboard.moc"
