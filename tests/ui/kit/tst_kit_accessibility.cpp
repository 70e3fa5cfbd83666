// The kit's painted controls as assistive technology reads them: a role
// that says what each is, a name (an icon-only button's from its tool tip, a
// card's from its title), its state, and an action that does what a click
// does.
#include "kit_test_helpers.h"
#include "test_environment.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/keyboard_pressable.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/primary_button.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>

namespace {

// A hand-made control of a feature: it toggles on Return.
class HandMadeBox : public QWidget {
public:
    explicit HandMadeBox(int* presses)
        : _presses(presses)
    {
        // Named first: Qt makes its interface here, before the role is given.
        setAccessibleName(QStringLiteral("Mark as done"));
        KitAccessibility::setRole(this, QAccessible::CheckBox);
        KitAccessibility::setChecked(this, false);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(22, 22);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return)
            ++*_presses;
    }

private:
    int* _presses;
};

// A card: a tap widget holding a title and a line under it.
QWidget* card(int* presses)
{
    auto* w = new KitTapWidget([presses] { ++*presses; });
    auto* row = new QHBoxLayout(w);
    row->addWidget(new QLabel(QStringLiteral("Invoice 42")));
    row->addWidget(new QLabel(QStringLiteral("Due <b>Friday</b>")));
    return w;
}

using Make = std::function<QWidget*(int* presses)>;

QString actionOf(QAccessibleInterface* iface)
{
    const QStringList names
        = iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
    if (names.contains(QAccessibleActionInterface::toggleAction()))
        return QStringLiteral("toggle");
    if (names.contains(QAccessibleActionInterface::pressAction()))
        return QStringLiteral("press");
    return QStringLiteral("none");
}

} // namespace

Q_DECLARE_METATYPE(Make)

class TstKitAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KitAccessibility::install(); }

    // Each kind of control: its role, name, description, checked state and
    // action, and the action does what a click does, once.
    void controlsSayWhatTheyAreAndPress_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("checked"); // -1: not checkable

        QTest::newRow("main button") << Make([](int* n) {
            auto* b = new PrimaryButton(QStringLiteral("Go"));
            QObject::connect(b, &PrimaryButton::activated, b, [n] { ++*n; });
            return b;
        }) << int(QAccessible::Button)
                                     << "Go"
                                     << ""
                                     << "press" << -1;
        QTest::newRow("icon button named by its tool tip") << Make([](int* n) {
            auto* b = new ElegantIconButton(KitIcon::plus, QStringLiteral("Add"));
            QObject::connect(b, &ElegantIconButton::activated, b, [n] { ++*n; });
            return b;
        }) << int(QAccessible::Button) << "Add"
                                                           << ""
                                                           << "press" << -1;
        QTest::newRow("Qt tool button with only an icon") << Make([](int* n) {
            auto* b = new QToolButton;
            b->setToolTip(QStringLiteral("Upload a new file"));
            QObject::connect(b, &QToolButton::clicked, b, [n] { ++*n; });
            return b;
        }) << int(QAccessible::Button) << "Upload a new file"
                                                          << ""
                                                          << "press" << -1;
        QTest::newRow("switch") << Make([](int* n) {
            auto* s = new ElegantSwitch(true, QStringLiteral("Alerts"));
            QObject::connect(s, &ElegantSwitch::toggled, s, [n] { ++*n; });
            return s;
        }) << int(QAccessible::CheckBox)
                                << "Alerts"
                                << ""
                                << "toggle" << 1;
        QTest::newRow("radio row") << Make([](int* n) {
            auto* r = new ElegantRadioRow(QStringLiteral("Weekly"), false);
            QObject::connect(r, &ElegantRadioRow::activated, r, [n] { ++*n; });
            return r;
        }) << int(QAccessible::RadioButton)
                                   << "Weekly"
                                   << ""
                                   << "toggle" << 0;
        QTest::newRow("dropdown") << Make([](int* n) {
            auto* d = new ElegantDropdownButton(QStringLiteral("Newest first"));
            QObject::connect(d, &ElegantDropdownButton::activated, d, [n] { ++*n; });
            return d;
        }) << int(QAccessible::ButtonMenu)
                                  << "Newest first"
                                  << ""
                                  << "press" << -1;
        QTest::newRow("card named by its title") << Make(card) << int(QAccessible::Button) << "Invoice 42"
                                                 << "Due Friday"
                                                 << "press" << -1;
        QTest::newRow("tap area") << Make([](int* n) {
            auto* area = new KitTapArea([n] { ++*n; });
            area->setToolTip(QStringLiteral("Open the report"));
            return area;
        }) << int(QAccessible::Button)
                                  << "Open the report"
                                  << ""
                                  << "press" << -1;
        QTest::newRow("row made pressable for the keyboard") << Make([](int* n) {
            auto* row = new QWidget;
            row->setFixedSize(120, 32);
            row->setToolTip(QStringLiteral("Priya Shah"));
            KitFocus::makePressable(row, [n] { ++*n; });
            return row;
        }) << int(QAccessible::Button) << "Priya Shah"
                                                             << ""
                                                             << "press" << -1;
        QTest::newRow("hand-made control given a role")
            << Make([](int* n) { return new HandMadeBox(n); }) << int(QAccessible::CheckBox) << "Mark as done"
            << ""
            << "toggle" << 0;
    }
    void controlsSayWhatTheyAreAndPress()
    {
        QFETCH(Make, make);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, action);
        QFETCH(int, checked);
        KitHost host(400, 200);
        int presses = 0;
        QWidget* w = host.add(make(&presses), Qt::AlignLeft);
        host.show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(actionOf(iface), action);
        const QAccessible::State state = iface->state();
        QCOMPARE(bool(state.checkable), checked >= 0);
        if (checked >= 0)
            QCOMPARE(int(state.checked), checked);
        iface->actionInterface()->doAction(action == u"toggle" ? QAccessibleActionInterface::toggleAction()
                                                               : QAccessibleActionInterface::pressAction());
        // A press may run after the event that asked for it; it runs once.
        QTRY_COMPARE(presses, 1);
        QCoreApplication::processEvents();
        QCOMPARE(presses, 1);
    }

    // A disabled control says so and offers nothing to press; pressing it
    // through the interface anyway does nothing.
    void aDisabledControlCannotBePressed()
    {
        KitHost host(400, 200);
        auto* button = host.add(new PrimaryButton(QStringLiteral("Save")), Qt::AlignLeft);
        QSignalSpy activated(button, &PrimaryButton::activated);
        button->setEnabled(false);
        host.show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface->state().disabled);
        QCOMPARE(actionOf(iface), QStringLiteral("none"));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(activated.size(), 0);
    }

    // A state changed after the interface was made reads anew: a switch
    // turned on, a row marked selected, a header marked open.
    void statesFollowTheControl()
    {
        KitHost host(400, 200);
        auto* toggle = host.add(new ElegantSwitch(false, QStringLiteral("Alerts")), Qt::AlignLeft);
        int presses = 0;
        auto* row = host.add(card(&presses));
        host.show();
        QAccessibleInterface* switchIface = QAccessible::queryAccessibleInterface(toggle);
        QAccessibleInterface* rowIface = QAccessible::queryAccessibleInterface(row);
        QVERIFY(!switchIface->state().checked);
        QVERIFY(!rowIface->state().selectable && !rowIface->state().expandable);
        toggle->setValue(true);
        KitAccessibility::setSelected(row, true);
        KitAccessibility::setExpanded(row, false);
        QVERIFY(switchIface->state().checked);
        QVERIFY(rowIface->state().selectable && rowIface->state().selected);
        QVERIFY(rowIface->state().expandable && !rowIface->state().expanded);
        KitAccessibility::setExpanded(row, true);
        QVERIFY(rowIface->state().expanded);
        KitAccessibility::setExpanded(row, std::nullopt);
        QVERIFY(!rowIface->state().expandable);
    }

    // An accordion's header is an expandable button that says whether the
    // body is open, and opens it when pressed.
    void anAccordionHeaderSaysWhetherItIsOpen()
    {
        KitHost host(400, 300);
        auto* accordion = host.add(
            new ElegantAccordion(new QLabel(QStringLiteral("Billing")), new QLabel(QStringLiteral("Body"))));
        host.show();
        QAccessibleInterface* header = QAccessible::queryAccessibleInterface(accordion->headerArea());
        QCOMPARE(header->role(), QAccessible::Button);
        QCOMPARE(header->text(QAccessible::Name), QStringLiteral("Billing"));
        QVERIFY(header->state().expandable);
        QVERIFY(!header->state().expanded);
        header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(accordion->isExpanded());
        QVERIFY(header->state().expanded);
    }

    // A segmented control is a tab list: each segment a tab, named, the
    // chosen one selected, and pressing a tab chooses it.
    void segmentsAreTabs()
    {
        KitHost host(600, 200);
        auto* control = host.add(
            new ElegantSegmentedControl({ { QStringLiteral("status"), QStringLiteral("By status") },
                { QStringLiteral("tag"), QStringLiteral("By tag") },
                { QStringLiteral("assignee"), QStringLiteral("By assignee") } }),
            Qt::AlignLeft);
        control->setSelectedValue(QStringLiteral("tag"));
        QSignalSpy chosen(control, &ElegantSegmentedControl::valueChosen);
        host.show();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(control);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), 3);
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* tab = list->child(i);
            QVERIFY(tab && tab->isValid());
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            QCOMPARE(bool(tab->state().selected), i == 1);
            QVERIFY(QRect(control->mapToGlobal(QPoint()), control->size()).contains(tab->rect()));
            names << tab->text(QAccessible::Name);
        }
        QCOMPARE(names, (QStringList { "By status", "By tag", "By assignee" }));
        // The same tab comes back each time, and the one at a tab's centre is it.
        QCOMPARE(list->child(2), list->child(2));
        const QPoint centre = list->child(2)->rect().center();
        QCOMPARE(list->childAt(centre.x(), centre.y()), list->child(2));
        list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), QStringLiteral("assignee"));
        // Fewer options: the tabs past them go.
        control->setOptions({ { QStringLiteral("status"), QStringLiteral("By status") } });
        QCOMPARE(list->childCount(), 1);
        QVERIFY(!list->child(2));
    }

    // A painted control made of items (a grid of tiles) is a list whose
    // children are its items as it shows them now, each pressed on its own.
    void paintedItemsAreChildren()
    {
        KitHost host(400, 300);
        auto* grid = host.add(new QWidget);
        grid->setFixedSize(300, 100);
        grid->setFocusPolicy(Qt::StrongFocus);
        QStringList titles { QStringLiteral("Sales"), QStringLiteral("Cash") };
        QList<int> pressed;
        KitAccessibleItems items;
        items.itemRole = QAccessible::Button;
        items.count = [&titles] { return int(titles.size()); };
        items.item = [&titles](int i) {
            return KitAccessibleItem { titles.at(i), QRect(i * 150, 0, 150, 100), i == 1 };
        };
        items.press = [&pressed](int i) { pressed << i; };
        KitAccessibility::setItems(grid, QAccessible::List, std::move(items));
        host.show();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 2);
        QAccessibleInterface* cash = list->child(1);
        QCOMPARE(cash->role(), QAccessible::Button);
        QCOMPARE(cash->text(QAccessible::Name), QStringLiteral("Cash"));
        QCOMPARE(cash->rect(), QRect(grid->mapToGlobal(QPoint(150, 0)), QSize(150, 100)));
        QVERIFY(cash->state().selected && !list->child(0)->state().selected);
        cash->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed, QList<int> { 1 });
        // The items as they are now: one fewer, and the one past them is gone.
        titles.removeLast();
        QCOMPARE(list->childCount(), 1);
        QVERIFY(!cash->isValid());
        cash->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed.size(), 1);
    }

    // The editor inside a text field takes the focus, so it carries the
    // field's label (or its hint) and what is said under it.
    void aTextFieldsEditorCarriesItsName()
    {
        KitHost host(400, 300);
        auto* labelled = host.add(new ElegantTextField);
        labelled->setLabel(QStringLiteral("Email"));
        labelled->setHelperText(QStringLiteral("We never share it"));
        auto* hinted = host.add(new ElegantTextField);
        hinted->setHint(QStringLiteral("Search contacts"));
        host.show();
        QAccessibleInterface* email = QAccessible::queryAccessibleInterface(labelled->editor());
        QCOMPARE(email->text(QAccessible::Name), QStringLiteral("Email"));
        QCOMPARE(email->text(QAccessible::Description), QStringLiteral("We never share it"));
        labelled->setErrorText(QStringLiteral("Enter a valid address"));
        QCOMPARE(email->text(QAccessible::Description), QStringLiteral("Enter a valid address"));
        QCOMPARE(QAccessible::queryAccessibleInterface(hinted->editor())->text(QAccessible::Name),
            QStringLiteral("Search contacts"));
        // A multi-line field builds a new editor: it is named too.
        labelled->setLines(2, 4);
        QCOMPARE(QAccessible::queryAccessibleInterface(labelled->editor())->text(QAccessible::Name),
            QStringLiteral("Email"));
    }
};

VESK_TEST_MAIN(TstKitAccessibility)
#include "tst_kit_accessibility.moc"
