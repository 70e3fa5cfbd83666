#include "fake_wait.h"
#include "focus_ring_probe.h"
#include "overlay_test_util.h"
#include "test_environment.h"

#include "ui/kit/elegant_month_calendar.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>

namespace {

QList<ElegantPopupItem<QString>> fruitItems()
{
    QList<ElegantPopupItem<QString>> items;
    items << ElegantPopupItem<QString> { QStringLiteral("apple"), QStringLiteral("Apple") };
    ElegantPopupItem<QString> pear { QStringLiteral("pear"), QStringLiteral("Pear") };
    pear.selected = true;
    items << pear;
    ElegantPopupItem<QString> plum { QStringLiteral("plum"), QStringLiteral("Plum") };
    plum.enabled = false;
    items << plum;
    ElegantPopupItem<QString> remove { QStringLiteral("delete"), QStringLiteral("Delete") };
    remove.destructive = true;
    remove.dividerBefore = true;
    items << remove;
    return items;
}

PopupEntry* topPopup(TestWindow& window)
{
    return qobject_cast<PopupEntry*>(window.top());
}

ElegantPopupMenu* menuOf(PopupEntry* entry)
{
    return qobject_cast<ElegantPopupMenu*>(entry->card());
}

PickerRow* pickerRow(DialogEntry* dialog, int index)
{
    const auto rows = dialog->findChildren<QWidget*>(QStringLiteral("pickerRow"));
    return index < rows.size() ? reinterpret_cast<PickerRow*>(rows.at(index)) : nullptr;
}

void clickAt(QWidget* widget, const QPointF& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

QWidget* named(QWidget* root, const char* name)
{
    return root->findChild<QWidget*>(QLatin1String(name));
}

} // namespace

class TstOverlayMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QTRY_COMPARE(ModalPresence::instance().count(), 0); }

    void anchoredPlacement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("items");
        QTest::addColumn<PopupAlign>("align");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("start overflows right: flips to end")
            << QRect(900, 100, 60, 40) << QSize(1000, 900) << 3 << PopupAlign::start << QPoint(720, 144);
        QTest::newRow("five entries open above")
            << QRect(300, 660, 60, 40) << QSize(1000, 900) << 5 << PopupAlign::start << QPoint(300, 400);
        QTest::newRow("end fits") << QRect(500, 100, 100, 40) << QSize(1000, 900) << 2 << PopupAlign::end
                                  << QPoint(360, 144);
        QTest::newRow("end overflows left: flips to start")
            << QRect(20, 100, 60, 40) << QSize(1000, 900) << 2 << PopupAlign::end << QPoint(20, 144);
        QTest::newRow("center") << QRect(400, 100, 100, 40) << QSize(1000, 900) << 2 << PopupAlign::center
                                << QPoint(330, 144);
        QTest::newRow("neither fits: clamped")
            << QRect(0, 100, 1000, 40) << QSize(1000, 900) << 2 << PopupAlign::center << QPoint(380, 144);
        QTest::newRow("window narrower than menu plus margins")
            << QRect(10, 100, 50, 40) << QSize(250, 900) << 2 << PopupAlign::start << QPoint(5, 144);
        QTest::newRow("above, raised to the margin")
            << QRect(300, 200, 60, 40) << QSize(1000, 300) << 5 << PopupAlign::start << QPoint(300, 8);
    }
    void anchoredPlacement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, area);
        QFETCH(int, items);
        QFETCH(PopupAlign, align);
        QFETCH(QPoint, topLeft);
        QCOMPARE(popup_geometry::anchoredMenu(anchor, area, 240, items, align), topLeft);
    }

    void estimateIsCapped()
    {
        QCOMPARE(popup_geometry::estimatedMenuHeight(5, 900), 256);
        QCOMPARE(popup_geometry::estimatedMenuHeight(30, 900), 630);
        QCOMPARE(toString(PopupAlign::end), QStringLiteral("PopupAlign.end"));
    }

    void contextPlacement_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("items");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("fits") << QPoint(100, 100) << 1 << QPoint(100, 100);
        QTest::newRow("near the bottom-right corner")
            << QPoint(780, 580) << 1 << QPoint(800 - 188, 600 - 52 - 8);
        QTest::newRow("10 px from the right edge") << QPoint(790, 100) << 2 << QPoint(612, 100);
        QTest::newRow("taller than the window") << QPoint(100, 300) << 20 << QPoint(100, 8);
    }
    void contextPlacement()
    {
        QFETCH(QPoint, point);
        QFETCH(int, items);
        QFETCH(QPoint, topLeft);
        QCOMPARE(popup_geometry::contextMenu(point, QSize(800, 600), items), topLeft);
    }

    void singleSelectClosesBeforeReporting()
    {
        TestWindow window(800, 600);
        auto anchor = new QPushButton(QStringLiteral("Sort"), &window);
        anchor->setGeometry(700, 100, 80, 30);
        anchor->show();
        QStringList chosen;
        bool goneWhenReported = false;
        ElegantPopupHandle handle
            = showElegantPopup<QString>(anchor, fruitItems(), [&](const QString& value) {
                  chosen << value;
                  goneWhenReported = window.host()->entries().isEmpty();
              });
        QVERIFY(!handle.isClosed());
        PopupEntry* popup = topPopup(window);
        QVERIFY(popup);
        QCOMPARE(ModalPresence::instance().count(), 0);
        // Inside the window, flipped to end at the anchor.
        const QRect card = popup->cardGeometry();
        QCOMPARE(card.width(), 240);
        QCOMPARE(card.x(), 780 - 240);
        QCOMPARE(card.y(), 134);
        ElegantPopupMenu* menu = menuOf(popup);
        // As tall as its rows: four of 36 px, the divider and the padding.
        QCOMPARE(card.height(), 4 * 36 + 9 + 2 * 6);
        QCOMPARE(menu->rows().size(), 4);
        clickWidget(menu->rows().at(0));
        QCOMPARE(chosen, QStringList { "apple" });
        QVERIFY(goneWhenReported);
        QVERIFY(handle.isClosed());
        handle.dismiss();
    }

    void arrowKeysWalkTheRowsAndEnterPicks()
    {
        TestWindow window(800, 600);
        auto anchor = new QPushButton(QStringLiteral("Sort"), &window);
        anchor->setGeometry(100, 100, 80, 30);
        anchor->show();
        clickAt(&window, QPointF(5, 5)); // opened after a click: no row taken yet
        QStringList chosen;
        ElegantPopupHandle handle
            = showElegantPopup<QString>(anchor, fruitItems(), [&](const QString& value) { chosen << value; });
        PopupEntry* popup = topPopup(window);
        QVERIFY(popup);
        const QList<PopupMenuRow*> rows = menuOf(popup)->rows();
        QVERIFY(!rows.contains(QApplication::focusWidget()));
        auto press = [](Qt::Key key) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, key);
        };
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows.at(0));
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows.at(1));
        // The disabled "Plum" is stepped over, and the walk wraps round.
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows.at(3));
        press(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows.at(0));
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rows.at(3));
        press(Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rows.at(1));
        QVERIFY(chosen.isEmpty());
        press(Qt::Key_Return);
        QCOMPARE(chosen, QStringList { "pear" });
        QTRY_VERIFY(handle.isClosed());
    }

    // Opened from the keyboard the menu starts on the row chosen now, else
    // the first that can be chosen, with its ring; Enter takes it at once.
    void aMenuOpenedByKeyStartsOnARow_data()
    {
        QTest::addColumn<bool>("withSelected");
        QTest::addColumn<int>("firstDisabled");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("enter");
        QTest::newRow("the chosen row") << true << 0 << 1 << "pear";
        QTest::newRow("none chosen: the first") << false << 0 << 0 << "apple";
        QTest::newRow("none chosen, the first disabled: the next") << false << 1 << 1 << "pear";
    }
    void aMenuOpenedByKeyStartsOnARow()
    {
        QFETCH(bool, withSelected);
        QFETCH(int, firstDisabled);
        QFETCH(int, start);
        QFETCH(QString, enter);
        TestWindow window(800, 600);
        auto anchor = new QPushButton(QStringLiteral("Sort"), &window);
        anchor->setGeometry(100, 100, 80, 30);
        anchor->show();
        QList<ElegantPopupItem<QString>> items = fruitItems();
        items[1].selected = withSelected;
        if (firstDisabled)
            items[0].enabled = false;
        QTest::keyClick(anchor, Qt::Key_Shift); // the last input is a key
        QStringList chosen;
        ElegantPopupHandle handle
            = showElegantPopup<QString>(anchor, items, [&](const QString& value) { chosen << value; });
        PopupEntry* popup = topPopup(window);
        QVERIFY(popup);
        const QList<PopupMenuRow*> rows = menuOf(popup)->rows();
        QCOMPARE(QApplication::focusWidget(), rows.at(start));
        QTRY_VERIFY(drawsFocusRing(rows.at(start))); // once the menu has grown in
        QTest::keyClick(rows.at(start), Qt::Key_Return);
        QCOMPARE(chosen, QStringList { enter });
        QTRY_VERIFY(handle.isClosed());
    }

    void menuWidensSoNoLabelIsCut()
    {
        TestWindow window(1000, 600);
        auto anchor = new QPushButton(QStringLiteral("View"), &window);
        anchor->setGeometry(100, 100, 80, 30);
        anchor->show();
        ElegantPopupItem<QString> dark { QStringLiteral("dark"), QStringLiteral("Toggle Dark Mode") };
        dark.trailingHint = QStringLiteral("Ctrl+Shift+D");
        ElegantPopupItem<QString> panel { QStringLiteral("panel"), QStringLiteral("Toggle Document Panel") };
        panel.trailingHint = QStringLiteral("Ctrl+.");
        ElegantPopupOptions options;
        options.menuWidth = 200;
        ElegantPopupHandle handle = showElegantPopup<QString>(anchor, { dark, panel }, {}, options);
        PopupEntry* popup = topPopup(window);
        QVERIFY(popup);
        ElegantPopupMenu* menu = menuOf(popup);
        for (PopupMenuRow* row : menu->rows())
            QVERIFY2(row->naturalWidth() <= menu->menuWidth(), qPrintable(row->data().label));
        QVERIFY(menu->menuWidth() > 200);
        QCOMPARE(popup->cardGeometry().width(), menu->menuWidth());
        // A wide enough menu keeps the width it asked for.
        handle.dismiss();
        options.menuWidth = 420;
        ElegantPopupHandle wide = showElegantPopup<QString>(anchor, { dark, panel }, {}, options);
        QTRY_COMPARE(menuOf(topPopup(window))->menuWidth(), 420);
        wide.dismiss();
    }

    void multiSelectTogglesAndStaysOpen()
    {
        TestWindow window(800, 600);
        auto anchor = new QPushButton(QStringLiteral("Filter"), &window);
        anchor->setGeometry(100, 100, 80, 30);
        anchor->show();
        auto items = fruitItems();
        items << ElegantPopupItem<QString> { QStringLiteral("apple"), QStringLiteral("Apple again") };
        QStringList chosen;
        ElegantPopupOptions options;
        options.multiSelect = true;
        ElegantPopupHandle handle = showElegantPopup<QString>(
            anchor, items, [&](const QString& value) { chosen << value; }, options);
        ElegantPopupMenu* menu = menuOf(topPopup(window));
        PopupMenuRow* apple = menu->rows().at(0);
        PopupMenuRow* appleAgain = menu->rows().at(4);
        QVERIFY(!apple->isSelected());
        clickWidget(apple);
        QVERIFY(apple->isSelected());
        QVERIFY(appleAgain->isSelected()); // same value, marked together
        clickWidget(apple);
        QVERIFY(!apple->isSelected());
        QCOMPARE(chosen, (QStringList { "apple", "apple" }));
        QVERIFY(!handle.isClosed());
        // The pre-selected entry starts marked.
        QVERIFY(menu->rows().at(1)->isSelected());
        handle.dismiss();
        QVERIFY(handle.isClosed());
        QVERIFY(window.host()->entries().isEmpty());
    }

    void disabledRowsAreInert()
    {
        TestWindow window(800, 600);
        auto anchor = new QPushButton(QStringLiteral("More"), &window);
        anchor->setGeometry(100, 100, 80, 30);
        anchor->show();
        int calls = 0;
        auto handle = showElegantPopup<QString>(anchor, fruitItems(), [&](const QString&) { ++calls; });
        ElegantPopupMenu* menu = menuOf(topPopup(window));
        PopupMenuRow* plum = menu->rows().at(2);
        QEvent enter(QEvent::HoverEnter);
        QHoverEvent hover(QEvent::HoverEnter, QPointF(10, 10), QPointF(10, 10), QPointF(-1, -1));
        QApplication::sendEvent(plum, &hover);
        QTest::qWait(OverlayStyles::popup.hoverMs * 2); // past a hover fade's length: none starts
        QCOMPARE(plum->hoverValue(), 0.0);
        clickWidget(plum);
        QCOMPARE(calls, 0);
        QVERIFY(!handle.isClosed());
        QCOMPARE(plum->labelColour(), AppTheme::txtTertiary(plum));
        QCOMPARE(menu->rows().at(3)->labelColour(), AppTheme::warningClr(plum));
        QCOMPARE(menu->rows().at(1)->labelColour().rgba(),
            AppTheme::isDark(plum) ? AppTheme::accent : AppTheme::primary);
        QCOMPARE(menu->rows().at(0)->iconColour(), AppTheme::txtSecondary(plum));
        handle.dismiss();
    }

    void outsideTapAndEscapeClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("outside tap") << false;
        QTest::newRow("escape") << true;
    }
    void outsideTapAndEscapeClose()
    {
        QFETCH(bool, escape);
        TestWindow window(800, 600);
        auto sheet = watch(showElegantSheet<int>(&window, [](const OverlayCloser<int>&) {
            auto content = new QWidget;
            auto button = new QPushButton(QStringLiteral("Cadence"), content);
            button->setObjectName(QStringLiteral("anchor"));
            button->setMinimumHeight(30);
            return content;
        }));
        SheetEntry* sheetEntry = qobject_cast<SheetEntry*>(window.top());
        QTRY_VERIFY(sheetEntry->isSettled());
        auto anchor = sheetEntry->findChild<QPushButton*>(QStringLiteral("anchor"));
        int calls = 0;
        auto handle = showElegantPopup<QString>(anchor, fruitItems(), [&](const QString&) { ++calls; });
        PopupEntry* popup = topPopup(window);
        // A tap outside lands on the menu's layer, not on the page or sheet.
        QCOMPARE(window.childAt(QPoint(5, 5)), popup);
        if (escape)
            pressEscape(popup);
        else
            clickBarrier(popup);
        QVERIFY(handle.isClosed());
        QCOMPARE(calls, 0);
        // The sheet under it stays.
        QCOMPARE(window.top(), sheetEntry);
        QVERIFY(!sheet->done);
        pressEscape(sheetEntry);
        QTRY_VERIFY(sheet->done);
    }

    void menuClosesWithTheSheetItWasOpenedFrom()
    {
        TestWindow window(800, 600);
        OverlayCloser<int> sheetCloser;
        auto sheet = watch(showElegantSheet<int>(&window, [&sheetCloser](const OverlayCloser<int>& closer) {
            sheetCloser = closer;
            auto button = new QPushButton(QStringLiteral("Cadence"));
            button->setObjectName(QStringLiteral("anchor"));
            return button;
        }));
        auto anchor = window.top()->findChild<QPushButton*>(QStringLiteral("anchor"));
        auto handle = showElegantPopup<QString>(anchor, fruitItems(), [](const QString&) {});
        QVERIFY(!handle.isClosed());
        sheetCloser.close(3);
        QVERIFY(handle.isClosed());
        QTRY_VERIFY(sheet->done);
        QCOMPARE(sheet->value, std::optional<int>(3));
        QVERIFY(window.host()->entries().isEmpty());
    }

    void hiddenAnchorShowsNothing()
    {
        TestWindow window(800, 600);
        auto anchor = new QPushButton(QStringLiteral("Hidden"), &window);
        anchor->hide();
        auto handle = showElegantPopup<QString>(anchor, fruitItems(), [](const QString&) {});
        QVERIFY(handle.isClosed());
        handle.dismiss();
        QVERIFY(window.host()->entries().isEmpty());
        QVERIFY(ElegantPopupHandle().isClosed());
    }

    void contextMenuResolves_data()
    {
        QTest::addColumn<int>("row"); // -1: tap outside
        QTest::addColumn<QString>("expected");
        QTest::newRow("delete") << 0 << "delete";
        QTest::newRow("rename") << 1 << "rename";
        QTest::newRow("outside") << -1 << "";
    }
    void contextMenuResolves()
    {
        QFETCH(int, row);
        QFETCH(QString, expected);
        TestWindow window(800, 600);
        QList<CustomPopupItem<QString>> items {
            { QStringLiteral("delete"), KitIcon::close, QStringLiteral("Delete"),
                QColor::fromRgba(AppTheme::errorRed), QColor::fromRgba(AppTheme::errorRed) },
            { QStringLiteral("rename"), KitIcon::fileText, QStringLiteral("Rename") },
        };
        auto outcome = watch(CustomPopupMenu::show<QString>(&window, items, QPoint(790, 590)));
        PopupEntry* popup = topPopup(window);
        QVERIFY(popup);
        const QRect card = popup->cardGeometry();
        QCOMPARE(card.topLeft(), QPoint(800 - 180 - 8, 600 - 92 - 8));
        QVERIFY(card.width() >= 180);
        auto menu = qobject_cast<ContextMenuCard*>(popup->card());
        if (row >= 0)
            clickWidget(menu->rows().at(row));
        else
            clickBarrier(popup);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value.value_or(QString()), expected);
        QCOMPARE(outcome->value.has_value(), !expected.isEmpty());
    }

    void pickerResolves_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("tap"); // -1: barrier
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("resolved");
        QTest::newRow("another entry") << "Europe/Paris" << 2 << "Asia/Tokyo" << true;
        QTest::newRow("the current entry ignores taps") << "Europe/Paris" << 1 << "" << false;
        QTest::newRow("no current entry: any is tappable") << "UTC" << 1 << "Europe/Paris" << true;
        QTest::newRow("barrier") << "Europe/Paris" << -1 << "" << true;
    }
    void pickerResolves()
    {
        QFETCH(QString, current);
        QFETCH(int, tap);
        QFETCH(QString, expected);
        QFETCH(bool, resolved);
        TestWindow window(900, 700);
        QList<ElegantPickerItem<QString>> items {
            { QStringLiteral("America/New_York"), QStringLiteral("New York") },
            { QStringLiteral("Europe/Paris"), QStringLiteral("Paris") },
            { QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo") },
        };
        auto outcome
            = watch(showElegantPicker<QString>(&window, current, items, QStringLiteral("Time zone")));
        QCOMPARE(ModalPresence::instance().count(), 1);
        auto dialog = qobject_cast<DialogEntry*>(window.top());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isSettled());
        QCOMPARE(dialog->cardGeometry().width(), 420);
        if (tap >= 0)
            clickWidget(reinterpret_cast<QWidget*>(pickerRow(dialog, tap)));
        else
            clickBarrier(dialog);
        if (!resolved) {
            QVERIFY(fakeSettle());
            QVERIFY(!outcome->done);
            clickBarrier(dialog);
            QTRY_VERIFY(outcome->done);
            QVERIFY(!outcome->value);
            return;
        }
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value.has_value(), !expected.isEmpty());
        if (outcome->value)
            QCOMPARE(outcome->value->value, expected);
        QCOMPARE(ModalPresence::instance().count(), 0);
    }

    void pickerKeepsToItsBounds()
    {
        TestWindow window(1200, 900);
        QList<ElegantPickerItem<int>> items;
        for (int i = 0; i < 60; ++i)
            items << ElegantPickerItem<int> { i, QStringLiteral("Entry %1").arg(i) };
        auto outcome = watch(showElegantPicker<int>(&window, 3, items, QStringLiteral("Many")));
        auto dialog = qobject_cast<DialogEntry*>(window.top());
        QTRY_VERIFY(dialog->isSettled());
        QCOMPARE(dialog->cardGeometry().height(), 480);
        pressEscape(dialog);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value);
    }

    void datePicker_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("withClear");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<bool>("cleared");
        const QDate initial(2025, 3, 12);
        QTest::newRow("done without touching") << "done" << false << initial << false;
        QTest::newRow("pick then done") << "pick20" << false << QDate(2025, 3, 20) << false;
        QTest::newRow("out of range cannot be picked") << "pick2" << false << initial << false;
        QTest::newRow("cancel") << "cancel" << false << QDate() << false;
        QTest::newRow("barrier") << "barrier" << true << QDate() << false;
        QTest::newRow("clear") << "clear" << true << QDate() << true;
    }
    void datePicker()
    {
        QFETCH(QString, action);
        QFETCH(bool, withClear);
        QFETCH(QDate, expected);
        QFETCH(bool, cleared);
        TestWindow window(900, 800);
        bool clearCalled = false;
        std::function<void()> onClear;
        if (withClear)
            onClear = [&clearCalled] { clearCalled = true; };
        auto outcome = watch(showElegantDatePicker(
            &window, QDate(2025, 3, 10), QDate(2025, 3, 12), QDate(2025, 6, 30), onClear));
        QCOMPARE(ModalPresence::instance().count(), 1);
        auto dialog = qobject_cast<DialogEntry*>(window.top());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isSettled());
        QCOMPARE(dialog->cardGeometry().width(), 380);
        QCOMPARE(named(dialog, "clearButton") != nullptr, withClear);
        auto calendar = dialog->findChild<ElegantMonthCalendar*>();
        QVERIFY(calendar);
        if (action.startsWith(QLatin1String("pick"))) {
            const QDate day(2025, 3, action.mid(4).toInt());
            clickAt(calendar, calendar->dayCellRect(day).center());
            action = QStringLiteral("done");
        }
        if (action == QLatin1String("barrier"))
            clickBarrier(dialog);
        else
            clickWidget(named(dialog, (action + QStringLiteral("Button")).toLatin1().constData()));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value.value_or(QDate()), expected);
        QCOMPARE(clearCalled, cleared);
        QCOMPARE(ModalPresence::instance().count(), 0);
    }

    void calendarGrid_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("rows");
        QTest::newRow("February 2015 starts on a Sunday") << QDate(2015, 2, 1) << 4;
        QTest::newRow("January 2022: 31 days from a Saturday") << QDate(2022, 1, 1) << 6;
        QTest::newRow("March 2025") << QDate(2025, 3, 1) << 6;
        QTest::newRow("June 2025") << QDate(2025, 6, 1) << 5;
    }
    void calendarGrid()
    {
        QFETCH(QDate, month);
        QFETCH(int, rows);
        ElegantMonthCalendar calendar({ QDateTime(month, QTime(0, 0)), {}, {}, std::nullopt, std::nullopt });
        calendar.resize(348, 500);
        QCOMPARE(calendar.rowCount(), rows);
        // The first day sits in the column of its week day, Sunday first.
        const int column = month.dayOfWeek() % 7;
        const QDate firstSunday = month.addDays((7 - column) % 7);
        const QRectF first = calendar.dayCellRect(month);
        QCOMPARE(qRound((first.left() - calendar.dayCellRect(firstSunday).left()) / first.width()), column);
        QVERIFY(!calendar.dayCellRect(month.addMonths(1)).isValid());
    }

    void calendarSteps()
    {
        QList<QDateTime> months, dates;
        ElegantMonthCalendar calendar({ QDateTime(QDate(2025, 1, 15), QTime(0, 0)),
            [&](const QDateTime& d) { dates.append(d); }, [&](const QDateTime& m) { months.append(m); },
            QDateTime(QDate(2025, 1, 10), QTime(0, 0)), std::nullopt });
        calendar.resize(348, 500);
        clickAt(&calendar, calendar.previousRect().center());
        QCOMPARE(calendar.currentMonth().date(), QDate(2024, 12, 1));
        QCOMPARE(months.last().date(), QDate(2024, 12, 1));
        // Outside the range: greyed, and a tap picks nothing.
        clickAt(&calendar, calendar.dayCellRect(QDate(2024, 12, 20)).center());
        QCOMPARE(dates.count(), 0);
        QCOMPARE(calendar.selectedDate().date(), QDate(2025, 1, 15));
        clickAt(&calendar, calendar.nextRect().center());
        clickAt(&calendar, calendar.nextRect().center());
        QCOMPARE(calendar.currentMonth().date(), QDate(2025, 2, 1));
        // Today moves freely, whatever the range.
        clickAt(&calendar, calendar.todayRect().center());
        QCOMPARE(calendar.selectedDate().date(), QDate::currentDate());
        QCOMPARE(calendar.currentMonth().date(),
            QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        QCOMPARE(dates.count(), 1);
    }
};

VESK_TEST_MAIN(TstOverlayMenus)
#include "tst_overlay_menus.moc"
