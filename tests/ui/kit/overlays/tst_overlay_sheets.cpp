#include "fake_wait.h"
#include "focus_ring_probe.h"
#include "overlay_test_util.h"
#include "test_environment.h"

#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// Content with a button that closes its sheet with "saved".
OverlayContent<QString> saveForm(int height = 120)
{
    return [height](const OverlayCloser<QString>& closer) {
        auto form = new QWidget;
        auto layout = new QVBoxLayout(form);
        layout->setContentsMargins(0, 0, 0, 0);
        auto save = new QPushButton(QStringLiteral("Save"), form);
        save->setObjectName(QStringLiteral("save"));
        QObject::connect(
            save, &QPushButton::clicked, save, [closer] { closer.close(QStringLiteral("saved")); });
        layout->addWidget(save);
        form->setMinimumHeight(height);
        return form;
    };
}

SheetEntry* topSheet(TestWindow& window)
{
    return qobject_cast<SheetEntry*>(window.top());
}

} // namespace

class TstOverlaySheets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QCOMPARE(ModalPresence::instance().count(), 0); }
    void cleanup() { QTRY_COMPARE(ModalPresence::instance().count(), 0); }

    void sheetResolves_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        for (int width : { 900, 700 }) {
            const QByteArray form = width >= 840 ? "dialog form, " : "bottom form, ";
            QTest::newRow(QByteArray(form + "content value").constData()) << width << "value"
                                                                          << "saved";
            QTest::newRow(QByteArray(form + "barrier tap").constData()) << width << "barrier"
                                                                        << "";
            QTest::newRow(QByteArray(form + "escape").constData()) << width << "escape"
                                                                   << "";
        }
        QTest::newRow("dialog form, close button") << 900 << "close"
                                                   << "";
    }
    void sheetResolves()
    {
        QFETCH(int, windowWidth);
        QFETCH(QString, how);
        QFETCH(QString, expected);
        TestWindow window(windowWidth, 800);
        QSignalSpy presence(&ModalPresence::instance(), &ModalPresence::changed);
        auto outcome = watch(showElegantSheet<QString>(&window, saveForm(), { QStringLiteral("Edit") }));
        QCOMPARE(ModalPresence::instance().count(), 1);
        SheetEntry* sheet = topSheet(window);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isSettled());
        if (how == QLatin1String("value"))
            clickWidget(sheet->findChild<QPushButton*>(QStringLiteral("save")));
        else if (how == QLatin1String("barrier"))
            clickBarrier(sheet);
        else if (how == QLatin1String("escape"))
            pressEscape(sheet);
        else
            clickWidget(sheet->chrome()->closeButton());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value.value_or(QString()), expected);
        QCOMPARE(outcome->value.has_value(), !expected.isEmpty());
        QCOMPARE(ModalPresence::instance().count(), 0);
        // Raised once and lowered once, whatever closed it.
        QCOMPARE(presence.count(), 2);
        QTRY_VERIFY(window.host()->entries().isEmpty());
    }

    void tapOnCardIsNotABarrierTap()
    {
        TestWindow window(900, 800);
        auto outcome = watch(showElegantSheet<QString>(&window, saveForm(), {}));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        QTest::mouseClick(
            sheet, Qt::LeftButton, Qt::NoModifier, sheet->cardGeometry().topLeft() + QPoint(10, 40));
        QVERIFY(fakeSettle());
        QVERIFY(!outcome->done);
        pressEscape(sheet);
        QTRY_VERIFY(outcome->done);
    }

    void adaptiveForm_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("dialogForm");
        QTest::addColumn<QRect>("card"); // x, width, whether bottom-anchored (y = -1) or centred
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("divider");
        QTest::newRow("900 titled: centred card")
            << 900 << "Edit" << true << QRect(190, 0, 520, 0) << true << true;
        QTest::newRow("840 untitled: close button, no divider")
            << 840 << "" << true << QRect(160, 0, 520, 0) << true << false;
        QTest::newRow("839 untitled: bottom sheet, no header")
            << 839 << "" << false << QRect(139, -1, 559, 0) << false << false;
        QTest::newRow("700 titled: bottom sheet")
            << 700 << "Edit" << false << QRect(70, -1, 560, 0) << true << true;
        QTest::newRow("500: full width") << 500 << "Edit" << false << QRect(0, -1, 500, 0) << true << true;
    }
    void adaptiveForm()
    {
        QFETCH(int, windowWidth);
        QFETCH(QString, title);
        QFETCH(bool, dialogForm);
        QFETCH(QRect, card);
        QFETCH(bool, header);
        QFETCH(bool, divider);
        TestWindow window(windowWidth, 800);
        auto outcome = watch(showElegantSheet<QString>(&window, saveForm(), { title }));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        QCOMPARE(sheet->form(), dialogForm ? SheetForm::dialog : SheetForm::bottom);
        const QRect geometry = sheet->cardGeometry();
        QCOMPARE(geometry.x(), card.x());
        QCOMPARE(geometry.width(), card.width() == 559 ? std::min(560, windowWidth) : card.width());
        if (card.y() < 0)
            QCOMPARE(geometry.bottom(), window.height() - 1);
        else
            QCOMPARE(geometry.center().y(), window.rect().center().y());
        SheetChrome* chrome = sheet->chrome();
        QCOMPARE(chrome->hasHandle(), !dialogForm);
        QCOMPARE(chrome->closeButton() != nullptr, dialogForm);
        QCOMPARE(chrome->header() != nullptr, header);
        QCOMPARE(chrome->divider() != nullptr, divider);
        pressEscape(sheet);
        QTRY_VERIFY(outcome->done);
    }

    void dialogFormCapsHeightAndScrolls()
    {
        TestWindow window(1000, 600);
        auto outcome
            = watch(showElegantSheet<QString>(&window, saveForm(2000), { QStringLiteral("Long"), true }));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        QCOMPARE(sheet->cardGeometry().height(), 480); // 80 % of 600
        QVERIFY(sheet->chrome()->scrollArea());
        QTRY_VERIFY(sheet->chrome()->scrollArea()->verticalScrollBar()->maximum() > 0);
        pressEscape(sheet);
        QTRY_VERIFY(outcome->done);
    }

    void bottomSheetGrowsWithContentUpToTheWindow()
    {
        TestWindow window(700, 500);
        auto outcome = watch(showElegantSheet<QString>(&window, saveForm(100), {}));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        const int small = sheet->cardGeometry().height();
        QVERIFY(small >= 100 + 2 * 16);
        QVERIFY(small < 500);
        sheet->chrome()->content()->setMinimumHeight(3000);
        QTRY_COMPARE(sheet->cardGeometry().height(), 500);
        pressEscape(sheet);
        QTRY_VERIFY(outcome->done);
    }

    void fullSheetHeight()
    {
        TestWindow window(700, 800);
        auto outcome = watch(showElegantFullSheet<QString>(&window, saveForm()));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        QCOMPARE(sheet->cardGeometry(), QRect(0, 24, 700, 776));
        QCOMPARE(ModalPresence::instance().count(), 1);
        clickWidget(sheet->findChild<QPushButton*>(QStringLiteral("save")));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(*outcome->value, QStringLiteral("saved"));
        QCOMPARE(sheet_geometry::fullSheetHeight(10), 0);
    }

    void rawSheet()
    {
        TestWindow window(700, 800);
        ElegantRawSheetOptions options;
        options.backgroundColor = AppTheme::chatBubbleUser(&window);
        options.topCornerRadius = 20;
        auto outcome = watch(showElegantRawSheet<QString>(&window, saveForm(), options));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        QCOMPARE(sheet->form(), SheetForm::raw);
        QVERIFY(!sheet->chrome()->hasHandle());
        QVERIFY(!sheet->chrome()->header());
        QCOMPARE(sheet->cardGeometry().bottom(), 799);
        QCOMPARE(ModalPresence::instance().count(), 1);
        clickBarrier(sheet);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value);
    }

    void dragDownClosesBottomSheet_data()
    {
        QTest::addColumn<int>("dragBy");
        QTest::addColumn<bool>("closes");
        QTest::newRow("short drag springs back") << 30 << false;
        QTest::newRow("past half the height closes") << 400 << true;
    }
    void dragDownClosesBottomSheet()
    {
        QFETCH(int, dragBy);
        QFETCH(bool, closes);
        TestWindow window(700, 800);
        auto outcome = watch(showElegantSheet<QString>(&window, saveForm(300), { QStringLiteral("Drag") }));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        const QRect before = sheet->cardGeometry();
        QWidget* header = sheet->chrome()->header();
        DragGesture drag(header, header->rect().center());
        for (int step = 1; step <= 10; ++step)
            drag.moveTo(dragBy * step / 10);
        QTest::qWait(150); // rest before letting go: no fling
        drag.release();
        if (closes) {
            QTRY_VERIFY(outcome->done);
            QVERIFY(!outcome->value);
        } else {
            QTRY_COMPARE(sheet->cardGeometry(), before);
            QVERIFY(!outcome->done);
            pressEscape(sheet);
            QTRY_VERIFY(outcome->done);
        }
    }

    void draggableStops_data()
    {
        QTest::addColumn<double>("initial");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min"); // 0: the kit's own
        QTest::addColumn<QList<double>>("stops");
        const double kit = 0;
        QTest::newRow("defaults") << 0.55 << 0.93 << kit << QList<double> { 0.35, 0.55, 0.93 };
        QTest::newRow("custom") << 0.45 << 0.75 << kit << QList<double> { 0.35, 0.45, 0.75 };
        QTest::newRow("initial at the minimum") << 0.35 << 0.9 << kit << QList<double> { 0.35, 0.9 };
        QTest::newRow("initial at the maximum") << 0.8 << 0.8 << kit << QList<double> { 0.35, 0.8 };
        QTest::newRow("own minimum") << 0.6 << 0.85 << 0.30 << QList<double> { 0.30, 0.6, 0.85 };
        QTest::newRow("initial below the own minimum") << 0.4 << 0.85 << 0.5 << QList<double> { 0.5, 0.85 };
    }
    void draggableStops()
    {
        QFETCH(double, initial);
        QFETCH(double, max);
        QFETCH(double, min);
        QFETCH(QList<double>, stops);
        QCOMPARE(
            sheet_geometry::draggableStops(initial, max, min > 0 ? std::optional(min) : std::nullopt), stops);
    }

    void draggableTarget_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<double>("target"); // 0: dismiss
        QTest::newRow("slow release at 0.40 dismisses") << 0.40 << 0.0 << 0.0;
        QTest::newRow("slow release at 0.50 settles at 0.55") << 0.50 << 100.0 << 0.55;
        QTest::newRow("tie goes to the smaller stop") << 0.45 << 0.0 << 0.0;
        QTest::newRow("fling down from 0.9") << 0.9 << 900.0 << 0.55;
        QTest::newRow("fling down from 0.55 dismisses") << 0.55 << 900.0 << 0.0;
        QTest::newRow("fling up from 0.55") << 0.55 << -900.0 << 0.93;
        QTest::newRow("fling up from 0.93 stays") << 0.93 << -900.0 << 0.93;
        QTest::newRow("350 is not a fling") << 0.9 << 350.0 << 0.93;
    }
    void draggableTarget()
    {
        QFETCH(double, size);
        QFETCH(double, velocity);
        QFETCH(double, target);
        const auto stops = sheet_geometry::draggableStops(0.55, 0.93);
        const auto result = sheet_geometry::draggableTarget(stops, size, velocity, 0.93);
        if (target == 0.0) {
            QVERIFY(!result);
        } else {
            QVERIFY(result);
            QCOMPARE(*result, target);
        }
    }

    void draggableSheetResizesAndDismissesOnce()
    {
        TestWindow window(700, 1000);
        QSignalSpy presence(&ModalPresence::instance(), &ModalPresence::changed);
        auto outcome = watch(showElegantDraggableSheet<QString>(&window, saveForm(50)));
        SheetEntry* sheet = topSheet(window);
        QTRY_VERIFY(sheet->isSettled());
        QCOMPARE(sheet->cardGeometry().height(), 550);
        QCOMPARE(sheet->cardGeometry().width(), 560);
        SheetChrome* chrome = sheet->chrome();
        {
            // Up by 100 px: 0.65 of the height; a slow release settles at 0.55.
            DragGesture drag(chrome, QPoint(chrome->width() / 2, 6));
            drag.moveTo(-50);
            drag.moveTo(-100);
            QCOMPARE(sheet->cardGeometry().height(), 650);
            QTest::qWait(150); // rest before letting go: no fling
            drag.release();
        }
        QTRY_COMPARE(sheet->cardGeometry().height(), 550);
        QVERIFY(!outcome->done);
        {
            // Dragged all the way down: closed once although the drag goes on.
            DragGesture drag(chrome, QPoint(chrome->width() / 2, 6));
            for (int step = 1; step <= 8; ++step)
                drag.moveTo(60 * step);
            drag.release();
        }
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value);
        QCOMPARE(presence.count(), 2);
    }

    void windowGoingAwayResolvesToNothing()
    {
        auto window = std::make_unique<TestWindow>(900, 800);
        auto outcome = watch(showElegantSheet<QString>(window.get(), saveForm(), {}));
        QCOMPARE(ModalPresence::instance().count(), 1);
        window.reset();
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value);
        QCOMPARE(ModalPresence::instance().count(), 0);
    }

    void noHostResolvesAtOnce()
    {
        OverlayHost::setApplicationHost(nullptr);
        auto outcome = watch(showElegantSheet<QString>(nullptr, saveForm(), {}));
        QVERIFY(outcome->done);
        QVERIFY(!outcome->value);
        QCOMPARE(ModalPresence::instance().count(), 0);
    }

    void nestedSheetsCountAndEscClosesTopFirst()
    {
        TestWindow window(900, 800);
        QList<int> counts;
        connect(&ModalPresence::instance(), &ModalPresence::changed, this, [&counts](int c) { counts << c; });
        auto first = watch(showElegantSheet<QString>(&window, saveForm(), { QStringLiteral("First") }));
        auto second = watch(showElegantSheet<QString>(&window, saveForm(), { QStringLiteral("Second") }));
        QCOMPARE(window.host()->entries().size(), 2);
        pressEscape(window.top());
        QTRY_VERIFY(second->done);
        QVERIFY(!first->done);
        QCOMPARE(window.host()->entries().size(), 1);
        pressEscape(window.top());
        QTRY_VERIFY(first->done);
        QCOMPARE(counts, (QList<int> { 1, 2, 1, 0 }));
        disconnect(&ModalPresence::instance(), nullptr, this, nullptr);
    }

    // Opened while the keyboard is in use, the sheet gives the focus to its
    // first control, so the keys' place shows at once; opened after a click
    // it holds the focus itself until a Tab.
    void aKeyboardOpenedSheetFocusesItsFirstControl_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("by key") << true;
        QTest::newRow("by click") << false;
    }
    void aKeyboardOpenedSheetFocusesItsFirstControl()
    {
        QFETCH(bool, byKey);
        TestWindow window(900, 800);
        auto page = new QPushButton(QStringLiteral("Page"), &window);
        page->show();
        if (byKey) {
            page->setFocus(Qt::TabFocusReason);
            QTest::keyClick(page, Qt::Key_Shift);
        } else {
            clickWidget(page);
        }
        auto outcome = watch(showElegantSheet<QString>(&window, saveForm(), { QStringLiteral("Focus") }));
        SheetEntry* sheet = topSheet(window);
        QVERIFY(sheet);
        QWidget* focus = QApplication::focusWidget();
        if (!byKey) {
            QCOMPARE(focus, static_cast<QWidget*>(sheet));
            return;
        }
        // The first stop: the header's close button, with its ring.
        QVERIFY(focus && sheet->isAncestorOf(focus));
        QCOMPARE(focus->accessibleName(), QStringLiteral("Close"));
        QTRY_VERIFY(sheet->isSettled());
        QVERIFY(showsFocus(focus));
    }

    void focusStaysInsideAndReturns()
    {
        TestWindow window(900, 800);
        auto page = new QPushButton(QStringLiteral("Page"), &window);
        page->show();
        page->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), page);
        auto outcome = watch(showElegantSheet<QString>(&window, saveForm(), { QStringLiteral("Focus") }));
        SheetEntry* sheet = topSheet(window);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == sheet);
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus == sheet || sheet->isAncestorOf(focus));
        }
        pressEscape(sheet);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(QApplication::focusWidget(), page);
    }
};

VESK_TEST_MAIN(TstOverlaySheets)
#include "tst_overlay_sheets.moc"
