// The signed-in client as assistive technology meets it: on every page the
// rail and its menus lead to, at a wide and a narrow window, each control a
// click activates or Tab reaches has an accessible role that says what it is,
// a name, the state it shows and an action that presses or toggles it; and a
// page covered by the one opened over it is not in the tree.
#include "accessibility_probe.h"
#include "features/business/reviews_pages.h"
#include "rail_pages.h"
#include "signed_in_window.h"
#include "test_environment.h"
#include "ui/style/bundled_fonts.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QPointer>
#include <QTest>

class TstAccessibleControls : public QObject {
    Q_OBJECT

    SignedInWindow _app;

    QStringList unreachableControls(const QString& where)
    {
        return accessibility_probe::unreachableControls(_app.window.get(), where);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppTheme::loadInterfaceFonts());
        QVERIFY(_app.open(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase() { _app.close(); }

    void everyControlIsNamedAndPressable_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("800x700") << QSize(800, 700);
    }
    void everyControlIsNamedAndPressable()
    {
        QFETCH(QSize, size);
        _app.window->resize(size);
        QStringList offenders;
        for (const QString& route : test_pages::railPages()) {
            _app.router()->go(route);
            QTest::qWait(250);
            // Rows that arrive with the page's reads are read once they have.
            if (!unreachableControls(route).isEmpty()) {
                QTest::qWait(1000);
                offenders << unreachableControls(route);
            }
        }
        offenders.removeDuplicates();
        for (const QString& line : std::as_const(offenders))
            qWarning("%s", qPrintable(line));
        QVERIFY2(offenders.isEmpty(), "controls without a role, a name, a state or an action (listed above)");
    }

    // The rail's entry and the menu's entry of the page shown say they are
    // the selected ones; the others are selectable and not selected.
    void theCurrentEntriesSaySelected()
    {
        _app.window->resize(1280, 800);
        _app.router()->go(QStringLiteral("/settings/notifications"));
        QTest::qWait(300);
        QStringList selected;
        for (QWidget* w : _app.window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(_app.window.get()) || !accessibility_probe::isControl(w))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            if (iface && iface->state().selectable && iface->state().selected)
                selected << iface->text(QAccessible::Name);
        }
        selected.sort();
        QCOMPARE(
            selected, (QStringList { QStringLiteral("Notification settings"), QStringLiteral("Settings") }));
    }

    // A review opened from the list covers the list's page: that page is
    // out of the tree (its interface says it is invisible), holds no focus
    // and none of its controls is offered; back on it, it is there again.
    void aCoveredPageIsNotInTheTree()
    {
        _app.window->resize(1280, 800);
        _app.router()->go(QStringLiteral("/reviews"));
        ReviewsPage* list = nullptr;
        QTRY_VERIFY((list = _app.window->findChild<ReviewsPage*>()) && list->isVisible());
        QTRY_VERIFY(!list->list()->items().isEmpty());
        const QPointer<ReviewsPage> covered = list;
        Q_EMIT list->list()->rowActivated(0);
        QTRY_VERIFY(_app.window->findChild<ReviewDetailPage*>()
            && _app.window->findChild<ReviewDetailPage*>()->isVisible());
        QTest::qWait(400); // past the page's slide
        QVERIFY(covered);
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(covered.data());
        QVERIFY(page && page->state().invisible);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(!focus || !covered->isAncestorOf(focus),
            qPrintable(accessibility_probe::describe(focus, nullptr)));
        for (QWidget* w : covered->findChildren<QWidget*>()) {
            if (accessibility_probe::isControl(w)) {
                QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w);
                QVERIFY2(!control || control->state().invisible,
                    qPrintable(accessibility_probe::describe(w, control)));
            }
        }
        _app.router()->pop();
        QTRY_VERIFY(covered && covered->isVisible());
        QVERIFY(!QAccessible::queryAccessibleInterface(covered.data())->state().invisible);
    }
};

VESK_TEST_MAIN(TstAccessibleControls)
#include "tst_accessible_controls.moc"
