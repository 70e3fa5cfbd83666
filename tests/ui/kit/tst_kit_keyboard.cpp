// The kit's keyboard helpers: a widget made pressable is a Tab stop that
// shows the ring only for keyboard focus and runs its press on Enter,
// Return and Space alone; a tap area with an action is one of them; and
// the focus watcher scrolls what the keyboard focuses into view, clear of
// the scroll areas' edges and of what floats over the foot of the window.
#include "kit_test_helpers.h"
#include "test_environment.h"
#include "ui/kit/focus_in_view.h"
#include "ui/kit/keyboard_pressable.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_area.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

bool ringDrawn(QWidget* w)
{
    KitPaint::forgetLastFocusRingWidget();
    w->grab();
    return KitPaint::lastFocusRingWidget() == w;
}

QWidget* box(int height, QWidget* parent = nullptr)
{
    auto* w = new QWidget(parent);
    w->setFixedHeight(height);
    return w;
}

// A column of `count` Tab stops 60 pixels tall in a scroll area `height` tall.
struct ScrolledColumn {
    QScrollArea* area = nullptr;
    QList<QPushButton*> buttons;

    ScrolledColumn(KitHost& host, int count, int height)
    {
        area = host.add(new QScrollArea);
        area->setFixedHeight(height);
        area->setWidgetResizable(true);
        area->setFocusPolicy(Qt::NoFocus);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            buttons << new QPushButton(QStringLiteral("row %1").arg(i));
            buttons.last()->setFixedHeight(60);
            column->addWidget(buttons.last());
        }
        area->setWidget(content);
    }

    // The button's rectangle in the viewport.
    QRect at(int i) const
    {
        return QRect(buttons.at(i)->mapTo(area->viewport(), QPoint()), buttons.at(i)->size());
    }
};

} // namespace

class TstKitKeyboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FocusInView::setCover({}); }

    void pressableRunsItsPressFromTheKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("presses");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << true;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << false;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << false;
    }
    void pressableRunsItsPressFromTheKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, presses);
        KitHost host;
        QWidget* row = host.add(box(40));
        int pressed = 0;
        KitFocus::makePressable(row, [&pressed] { ++pressed; });
        host.show();
        QVERIFY(row->focusPolicy() & Qt::TabFocus);
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The press runs after the key's event, never inside it.
        QCOMPARE(pressed, 0);
        QCoreApplication::processEvents();
        QCOMPARE(pressed, presses ? 1 : 0);
    }

    // A key a focused child leaves unread is not the row's press, and a press
    // that deletes its own widget is safe.
    void pressableTakesOnlyItsOwnKeys()
    {
        KitHost host;
        QWidget* row = host.add(box(40));
        auto* field = new QLineEdit(row);
        int pressed = 0;
        KitFocus::makePressable(row, [&pressed] { ++pressed; });
        host.show();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(pressed, 0);

        QPointer<QWidget> doomed = host.add(box(40));
        doomed->show();
        KitFocus::makePressable(doomed, [&doomed] { delete doomed.data(); });
        doomed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(doomed, Qt::Key_Space);
        QCoreApplication::processEvents();
        QVERIFY(!doomed);
    }

    void pressableShowsTheRingForKeyboardFocusOnly()
    {
        KitHost host;
        QWidget* before = host.add(new QPushButton(QStringLiteral("before")));
        QWidget* row = host.add(box(40));
        KitFocus::makePressable(row, [] {});
        host.show();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row);
        QVERIFY(ringDrawn(row));
        QTest::mouseClick(before, Qt::LeftButton);
        QVERIFY(!ringDrawn(row));
        // A click on the row leaves the focus where it was.
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), before);
        QVERIFY(!ringDrawn(row));
    }

    void tapAreaIsAControlOnlyWithAnAction()
    {
        KitHost host;
        int tapped = 0;
        auto* area = host.add(new KitTapArea([&tapped] { ++tapped; }));
        area->setFixedHeight(40);
        auto* inert = host.add(new KitTapArea({}));
        host.show();
        QVERIFY(area->focusPolicy() & Qt::TabFocus);
        QCOMPARE(inert->focusPolicy(), Qt::NoFocus);
        area->setFocus(Qt::TabFocusReason);
        QTest::keyClick(area, Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(tapped, 1);
        QTest::mouseClick(area, Qt::LeftButton);
        QCOMPARE(tapped, 2);
    }

    void focusScrollsIntoViewClearOfTheCover()
    {
        FocusInView::install();
        KitHost host(400, 600);
        ScrolledColumn list(host, 20, 300);
        host.show();
        QCOMPARE(list.area->verticalScrollBar()->value(), 0);

        // Tab down the column and Shift+Tab back up: each row shows whole.
        list.buttons.at(0)->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), list.buttons.at(i));
            QVERIFY2(list.area->viewport()->rect().contains(list.at(i)), qPrintable(QString::number(i)));
        }
        for (int i = 18; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY2(list.area->viewport()->rect().contains(list.at(i)), qPrintable(QString::number(i)));
        }
        // A page's own setFocus() leaves its scrolling alone.
        QCoreApplication::processEvents();
        list.buttons.at(19)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(list.area->verticalScrollBar()->value(), 0);

        // What floats over the foot of the view covers its lower 100 pixels:
        // a row Tab reaches shows above it.
        QWidget* port = list.area->viewport();
        const QRect cover(port->mapToGlobal(QPoint(0, port->height() - 100)), QSize(port->width(), 200));
        FocusInView::setCover([cover] { return cover; });
        list.buttons.at(5)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list.buttons.at(5), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list.buttons.at(6));
        const QRect row = list.at(6);
        QVERIFY(port->rect().contains(row));
        QVERIFY2(row.bottom() < port->height() - 100,
            qPrintable(QStringLiteral("row ends at %1").arg(row.bottom())));

        // A click focuses what shows already and scrolls nothing.
        FocusInView::setCover({});
        const int value = list.area->verticalScrollBar()->value();
        QTest::mouseClick(list.buttons.at(5), Qt::LeftButton);
        QCOMPARE(list.area->verticalScrollBar()->value(), value);
    }

    void focusScrollsEveryAreaRoundIt()
    {
        FocusInView::install();
        KitHost host(400, 600);
        auto* outer = host.add(new QScrollArea);
        outer->setFocusPolicy(Qt::NoFocus);
        outer->setFixedHeight(300);
        outer->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(box(500));
        auto* inner = new QScrollArea;
        inner->setFocusPolicy(Qt::NoFocus);
        inner->setFixedHeight(200);
        inner->setWidgetResizable(true);
        auto* innerContent = new QWidget;
        auto* innerColumn = new QVBoxLayout(innerContent);
        innerColumn->addWidget(box(400));
        auto* target = new QPushButton(QStringLiteral("deep"));
        innerColumn->addWidget(target);
        inner->setWidget(innerContent);
        column->addWidget(inner);
        outer->setWidget(content);
        auto* before = new QPushButton(QStringLiteral("before"));
        column->insertWidget(0, before);
        host.show();
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        const QRect inOuter(target->mapTo(outer->viewport(), QPoint()), target->size());
        const QRect inInner(target->mapTo(inner->viewport(), QPoint()), target->size());
        QVERIFY(inner->viewport()->rect().contains(inInner));
        QVERIFY(outer->viewport()->rect().contains(inOuter));
    }
};

VESK_TEST_MAIN(TstKitKeyboard)
#include "tst_kit_keyboard.moc"
