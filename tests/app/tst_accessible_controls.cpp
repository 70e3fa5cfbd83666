// The signed-in client as assistive technology meets it: on every page the
// rail and its menus lead to, at a wide and a narrow window, each control a
// click activates or Tab reaches has an accessible role that says what it is,
// a name, the state it shows and an action that presses or toggles it; and a
// page covered by the one opened over it is not in the tree.
#include "features/business/reviews_pages.h"
#include "rail_pages.h"
#include "signed_in_window.h"
#include "test_environment.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/bundled_fonts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTextEdit>

namespace {

// Whether a click or Tab reaches `w`.
bool isControl(const QWidget* w)
{
    if (const auto* kit = dynamic_cast<const KitWidget*>(w); kit && kit->isClickable())
        return true;
    if (const auto* area = dynamic_cast<const KitTapArea*>(w); area && area->isTappable())
        return true;
    if (qobject_cast<const QAbstractButton*>(w))
        return true;
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Controls whose interface Qt gives and that are used by typing, dragging
// or moving through their items rather than pressed: a name is enough.
bool isEditedOrScrolled(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

bool hasPressOrToggle(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction())
        || names.contains(QAccessibleActionInterface::toggleAction());
}

QString describe(const QWidget* w, QAccessibleInterface* iface)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('#') + w->objectName();
    if (iface && !iface->text(QAccessible::Name).isEmpty())
        text += QStringLiteral(" \"") + iface->text(QAccessible::Name) + QLatin1Char('"');
    QStringList parents;
    for (const QWidget* p = w->parentWidget(); p && parents.size() < 6; p = p->parentWidget())
        parents << QString::fromLatin1(p->metaObject()->className());
    return text + QStringLiteral(" in ") + parents.join(QLatin1Char('<'));
}

// What `w`'s interface lacks, said briefly; empty when nothing.
QStringList faultsOf(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return { QStringLiteral("no interface") };
    QStringList faults;
    const QAccessible::Role role = iface->role();
    // An item view is named by its items: each row shown needs a name.
    if (qobject_cast<const QAbstractItemView*>(w)) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* item = iface->child(i);
            if (item && !item->state().invisible && !item->state().offscreen
                && item->text(QAccessible::Name).trimmed().isEmpty()) {
                faults << QStringLiteral("row %1 has no name").arg(i);
                break;
            }
        }
        return faults;
    }
    // Client is what the accessibility bus calls a filler.
    if (role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane
        || role == QAccessible::Whitespace)
        faults << QStringLiteral("role %1").arg(int(role));
    if (iface->text(QAccessible::Name).trimmed().isEmpty())
        faults << QStringLiteral("no name");
    const QAccessible::State state = iface->state();
    if (!w->isEnabled() && !state.disabled)
        faults << QStringLiteral("not said disabled");
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (((button && button->isCheckable()) || qobject_cast<const ElegantSwitch*>(w)) && !state.checkable)
        faults << QStringLiteral("not said checkable");
    if (isEditedOrScrolled(w))
        return faults;
    if (role == QAccessible::PageTabList) {
        // A tab list is pressed tab by tab.
        if (iface->childCount() == 0)
            faults << QStringLiteral("no tabs");
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* tab = iface->child(i);
            if (!tab || tab->text(QAccessible::Name).isEmpty() || !hasPressOrToggle(tab))
                faults << QStringLiteral("tab %1 unnamed or without press").arg(i);
        }
    } else if (role == QAccessible::Slider) {
        const QStringList names
            = iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
        if (!names.contains(QAccessibleActionInterface::increaseAction())
            || !names.contains(QAccessibleActionInterface::decreaseAction()))
            faults << QStringLiteral("no increase or decrease");
    } else if (w->isEnabled() && !hasPressOrToggle(iface)) {
        faults << QStringLiteral("no press or toggle");
    }
    return faults;
}

} // namespace

class TstAccessibleControls : public QObject {
    Q_OBJECT

    SignedInWindow _app;

    // The controls shown in the window that assistive technology cannot
    // name or press, described under `where`.
    QStringList unreachableControls(const QString& where)
    {
        QStringList lines;
        for (QWidget* w : _app.window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(_app.window.get()) || w->visibleRegion().isEmpty() || !isControl(w))
                continue;
            // A scroll area's own Tab stop and Qt's internals of compound
            // widgets are Qt's to describe.
            if (qobject_cast<QAbstractScrollArea*>(w) && !isEditedOrScrolled(w))
                continue;
            if (w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QStringList faults = faultsOf(w);
            if (!faults.isEmpty())
                lines << QStringLiteral("%1: %2 (%3)")
                             .arg(where, describe(w, QAccessible::queryAccessibleInterface(w)),
                                 faults.join(QStringLiteral(", ")));
        }
        return lines;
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
            if (!w->isVisibleTo(_app.window.get()) || !isControl(w))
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
        QVERIFY2(!focus || !covered->isAncestorOf(focus), qPrintable(describe(focus, nullptr)));
        for (QWidget* w : covered->findChildren<QWidget*>()) {
            if (isControl(w)) {
                QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w);
                QVERIFY2(!control || control->state().invisible, qPrintable(describe(w, control)));
            }
        }
        _app.router()->pop();
        QTRY_VERIFY(covered && covered->isVisible());
        QVERIFY(!QAccessible::queryAccessibleInterface(covered.data())->state().invisible);
    }
};

VESK_TEST_MAIN(TstAccessibleControls)
#include "tst_accessible_controls.moc"
