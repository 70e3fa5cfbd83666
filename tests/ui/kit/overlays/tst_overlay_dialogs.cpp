#include "focus_ring_probe.h"
#include "overlay_test_util.h"
#include "test_environment.h"

#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/feature_presenter.h"
#include "ui/kit/overlays/handoff_sheets.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

DialogEntry* topDialog(TestWindow& window)
{
    return qobject_cast<DialogEntry*>(window.top());
}

template<typename W> W* child(QWidget* root, const char* name)
{
    return root->findChild<W*>(QLatin1String(name));
}

// A key press where the keyboard is: the focused widget, else `fallback`.
void pressKey(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : fallback, key, modifiers);
}

void clickButton(QWidget* root, const char* name)
{
    QWidget* button = child<QWidget>(root, name);
    QVERIFY2(button, name);
    clickWidget(button);
}

// Labels of the kit's text buttons and primary buttons of `root`, left to right.
QStringList buttonLabels(QWidget* root)
{
    QList<QWidget*> buttons;
    for (auto b : root->findChildren<TextActionButton*>())
        buttons << b;
    for (auto b : root->findChildren<PrimaryButton*>())
        buttons << b;
    std::sort(buttons.begin(), buttons.end(), [root](QWidget* a, QWidget* b) {
        return a->mapTo(root, QPoint()).x() < b->mapTo(root, QPoint()).x();
    });
    QStringList labels;
    for (QWidget* b : buttons) {
        if (auto t = qobject_cast<TextActionButton*>(b))
            labels << t->text();
        else
            labels << static_cast<PrimaryButton*>(b)->text();
    }
    return labels;
}

} // namespace

class TstOverlayDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QCOMPARE(ModalPresence::instance().count(), 0); }
    void cleanup() { QTRY_COMPARE(ModalPresence::instance().count(), 0); }

    void confirmResolves_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("confirm button") << false << "confirmButton" << std::optional<bool>(true);
        QTest::newRow("cancel button") << false << "cancelButton" << std::optional<bool>(false);
        QTest::newRow("barrier tap") << false << "barrier" << std::optional<bool>();
        QTest::newRow("escape") << false << "escape" << std::optional<bool>();
        QTest::newRow("enter: the confirm button") << false << "enter" << std::optional<bool>(true);
        QTest::newRow("keypad enter") << false << "keypad enter" << std::optional<bool>(true);
        QTest::newRow("enter on the focused cancel button")
            << false << "tab, enter" << std::optional<bool>(false);
        // A destructive question: Enter alone is the safe answer, the
        // destructive one needs its button, by mouse or by keyboard focus.
        QTest::newRow("destructive: confirm button") << true << "confirmButton" << std::optional<bool>(true);
        QTest::newRow("destructive: enter is cancel") << true << "enter" << std::optional<bool>(false);
        QTest::newRow("destructive: keypad enter is cancel")
            << true << "keypad enter" << std::optional<bool>(false);
        QTest::newRow("destructive: enter on the focused cancel button")
            << true << "tab, enter" << std::optional<bool>(false);
        QTest::newRow("destructive: enter on the focused confirm button")
            << true << "tab, tab, enter" << std::optional<bool>(true);
        QTest::newRow("destructive: escape") << true << "escape" << std::optional<bool>();
    }
    void confirmResolves()
    {
        QFETCH(bool, destructive);
        QFETCH(QString, how);
        QFETCH(std::optional<bool>, expected);
        TestWindow window;
        // Opened after a click: the dialog holds the focus and Tab starts at its first button.
        clickWidget(&window);
        QSignalSpy presence(&ModalPresence::instance(), &ModalPresence::changed);
        ElegantConfirmOptions options;
        options.body = QStringLiteral("This cannot be undone.");
        options.destructive = destructive;
        auto outcome = watch(
            showElegantConfirm(&window, QStringLiteral("Delete note?"), QStringLiteral("Delete"), options));
        QCOMPARE(ModalPresence::instance().count(), 1);
        DialogEntry* dialog = topDialog(window);
        QVERIFY(dialog);
        if (how == QLatin1String("barrier"))
            clickBarrier(dialog);
        else if (how == QLatin1String("escape"))
            pressEscape(dialog);
        else if (how == QLatin1String("enter"))
            pressKey(dialog, Qt::Key_Return);
        else if (how == QLatin1String("keypad enter"))
            pressKey(dialog, Qt::Key_Enter, Qt::KeypadModifier);
        else if (how == QLatin1String("tab, enter")) {
            pressKey(dialog, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(dialog, "cancelButton"));
            pressKey(dialog, Qt::Key_Return);
        } else if (how == QLatin1String("tab, tab, enter")) {
            pressKey(dialog, Qt::Key_Tab);
            pressKey(dialog, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(dialog, "confirmButton"));
            pressKey(dialog, Qt::Key_Return);
        } else
            clickButton(dialog, how.toLatin1().constData());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, expected);
        QCOMPARE(ModalPresence::instance().count(), 0);
        QCOMPARE(presence.count(), 2);
    }

    // Closed by Escape, the dialog gives the focus back to the control that
    // opened it with its ring, as the keyboard left it; closed by a click,
    // without.
    void theOpenerTakesTheFocusBack_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("escape") << true;
        QTest::newRow("barrier click") << false;
    }
    void theOpenerTakesTheFocusBack()
    {
        QFETCH(bool, byKey);
        TestWindow window;
        auto* column = new QVBoxLayout(&window);
        auto* opener = new PrimaryButton(QStringLiteral("Open"));
        column->addWidget(opener);
        opener->show();
        QTest::keyClick(&window, Qt::Key_Tab);
        QTRY_VERIFY(opener->hasFocus());
        auto outcome
            = watch(showElegantConfirm(&window, QStringLiteral("Delete note?"), QStringLiteral("Delete")));
        DialogEntry* dialog = topDialog(window);
        QVERIFY(dialog);
        if (byKey)
            pressEscape(dialog);
        else
            clickBarrier(dialog);
        QTRY_VERIFY(outcome->done);
        QTRY_VERIFY(opener->hasFocus());
        QCOMPARE(drawsFocusRing(opener), byKey);
    }

    // The features' presenter asks through the same dialog: a destructive
    // request gets the red button and the safe Enter.
    void presenterAsksDestructively_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<std::optional<bool>>("enter");
        QTest::newRow("plain: enter confirms") << false << std::optional<bool>(true);
        QTest::newRow("destructive: enter cancels") << true << std::optional<bool>(false);
    }
    void presenterAsksDestructively()
    {
        QFETCH(bool, destructive);
        QFETCH(std::optional<bool>, enter);
        TestWindow window;
        FeaturePresenter::Confirm request;
        request.title = QStringLiteral("Remove this?");
        request.confirmLabel = QStringLiteral("Remove");
        request.destructive = destructive;
        auto outcome = watch(FeaturePresenter::kitOver(&window).ask(request));
        DialogEntry* dialog = topDialog(window);
        QVERIFY(dialog);
        auto* confirm = child<PrimaryButton>(dialog, "confirmButton");
        QVERIFY(confirm);
        QCOMPARE(confirm->style().fill == PrimaryButtonStyles::destructive.fill, destructive);
        pressKey(dialog, Qt::Key_Return);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, enter);
    }

    void windowClosedWhileADialogIsClosing()
    {
        auto window = std::make_unique<TestWindow>();
        auto outcome = watch(showElegantConfirm(window.get(), QStringLiteral("Delete note?"),
            QStringLiteral("Delete"), { QStringLiteral("This cannot be undone.") }));
        DialogEntry* dialog = topDialog(*window);
        QVERIFY(dialog);
        pressEscape(dialog);
        // The dialog is still animating out when its window goes away.
        window.reset();
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::optional<bool>());
    }

    void confirmBody_data()
    {
        QTest::addColumn<bool>("withWidget");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("texts"); // the labels between title and buttons
        QTest::newRow("widget wins over text") << true << "Body text" << QStringList { "Custom body" };
        QTest::newRow("text only") << false << "Body text" << QStringList { "Body text" };
        QTest::newRow("neither") << false << "" << QStringList {};
    }
    void confirmBody()
    {
        QFETCH(bool, withWidget);
        QFETCH(QString, body);
        QFETCH(QStringList, texts);
        TestWindow window;
        ElegantConfirmOptions options;
        options.body = body;
        if (withWidget)
            options.bodyWidget = new QLabel(QStringLiteral("Custom body"));
        auto outcome
            = watch(showElegantConfirm(&window, QStringLiteral("Title"), QStringLiteral("OK"), options));
        DialogEntry* dialog = topDialog(window);
        QStringList shown;
        for (auto label : dialog->findChildren<KitLabel*>()) {
            if (label->objectName() != QLatin1String("dialogTitle"))
                shown << label->text();
        }
        for (auto label : dialog->findChildren<QLabel*>())
            shown << label->text();
        QCOMPARE(shown, texts);
        QCOMPARE(buttonLabels(dialog), (QStringList { "Cancel", "OK" }));
        if (texts.isEmpty()) {
            // The buttons follow the title after 16 px.
            QWidget* title = child<QWidget>(dialog, "dialogTitle");
            QWidget* confirm = child<QWidget>(dialog, "confirmButton");
            QTRY_VERIFY(confirm->height() > 0);
            const int titleBottom = title->mapTo(dialog, QPoint(0, title->height())).y();
            QCOMPARE(confirm->mapTo(dialog, QPoint()).y() - titleBottom, 16);
        }
        pressEscape(dialog);
        QTRY_VERIFY(outcome->done);
    }

    // A field that asks for the focus when it is shown keeps it once its
    // dialog has opened: typing goes into it, not to the dialog's frame.
    void aFieldAskingForTheFocusHasItWhenItsDialogOpens()
    {
        TestWindow window;
        auto body = new QWidget;
        auto column = new QVBoxLayout(body);
        auto field = new ElegantTextField;
        field->setAutofocus(true);
        column->addWidget(field);
        ElegantConfirmOptions options;
        options.bodyWidget = body;
        auto outcome
            = watch(showElegantConfirm(&window, QStringLiteral("Title"), QStringLiteral("OK"), options));
        DialogEntry* dialog = topDialog(window);
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), field->editor());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("250"));
        QCOMPARE(field->text(), QStringLiteral("250"));
        pressEscape(dialog);
        QTRY_VERIFY(outcome->done);
    }

    void unsavedChanges_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<UnsavedChangesChoice>>("expected");
        QTest::newRow("discard") << "discardButton" << std::optional(UnsavedChangesChoice::discard);
        QTest::newRow("cancel") << "cancelButton" << std::optional(UnsavedChangesChoice::cancel);
        QTest::newRow("save") << "saveButton" << std::optional(UnsavedChangesChoice::save);
        QTest::newRow("barrier") << "barrier" << std::optional<UnsavedChangesChoice>();
        QTest::newRow("enter: save") << "enter" << std::optional(UnsavedChangesChoice::save);
    }
    void unsavedChanges()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<UnsavedChangesChoice>, expected);
        TestWindow window;
        QSignalSpy presence(&ModalPresence::instance(), &ModalPresence::changed);
        auto outcome = watch(showElegantUnsavedChanges(&window, QStringLiteral("You have unsaved edits.")));
        DialogEntry* dialog = topDialog(window);
        QVERIFY(dialog);
        QCOMPARE(child<KitLabel>(dialog, "dialogTitle")->text(), QStringLiteral("Unsaved changes"));
        QCOMPARE(buttonLabels(dialog), (QStringList { "Discard", "Cancel", "Save" }));
        QCOMPARE(dialog->findChildren<PrimaryButton*>().size(), 1);
        if (how == QLatin1String("barrier"))
            clickBarrier(dialog);
        else if (how == QLatin1String("enter"))
            pressKey(dialog, Qt::Key_Return);
        else
            clickButton(dialog, how.toLatin1().constData());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, expected);
        // This dialog never counts as an open modal.
        QCOMPARE(presence.count(), 0);
    }

    // Opened while the keyboard is in use, a dialog shows the ring at once on
    // the button Enter would answer with (the safe one of a destructive
    // question); opened after a click, no ring shows until a Tab.
    void aKeyboardOpenedDialogShowsTheRingOnItsDefault_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("focused");
        QTest::newRow("confirm") << "confirm" << true << "confirmButton";
        QTest::newRow("destructive confirm") << "destructive" << true << "cancelButton";
        QTest::newRow("unsaved changes") << "unsaved" << true << "saveButton";
        QTest::newRow("info") << "info" << true << "dismissButton";
        QTest::newRow("confirm after a click") << "confirm" << false << "";
    }
    void aKeyboardOpenedDialogShowsTheRingOnItsDefault()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, byKey);
        QFETCH(QString, focused);
        TestWindow window;
        auto* opener = new PrimaryButton(QStringLiteral("Open"), &window);
        opener->show();
        if (byKey) {
            opener->setFocus(Qt::TabFocusReason);
            QTest::keyClick(opener, Qt::Key_Shift);
        } else {
            clickWidget(opener);
        }
        ElegantConfirmOptions options;
        options.destructive = dialog == u"destructive";
        std::shared_ptr<void> outcome;
        if (dialog == u"unsaved")
            outcome = watch(showElegantUnsavedChanges(&window, QStringLiteral("You have unsaved edits.")));
        else if (dialog == u"info")
            outcome
                = watch(showElegantInfoDialog(&window, QStringLiteral("Saved"), QStringLiteral("All good.")));
        else
            outcome = watch(showElegantConfirm(
                &window, QStringLiteral("Delete note?"), QStringLiteral("Delete"), options));
        DialogEntry* entry = topDialog(window);
        QVERIFY(entry);
        if (focused.isEmpty()) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(entry));
            return;
        }
        auto* start = child<QWidget>(entry, focused.toLatin1().constData());
        QCOMPARE(QApplication::focusWidget(), start);
        QTRY_VERIFY(entry->isSettled()); // painted once faded in
        QVERIFY(showsFocus(start));
    }

    void infoDialog()
    {
        TestWindow window;
        auto outcome
            = watch(showElegantInfoDialog(&window, QStringLiteral("Saved"), QStringLiteral("All good.")));
        QCOMPARE(ModalPresence::instance().count(), 1);
        DialogEntry* dialog = topDialog(window);
        QCOMPARE(buttonLabels(dialog), QStringList { "OK" });
        clickButton(dialog, "dismissButton");
        QTRY_VERIFY(outcome->done);
        QCOMPARE(ModalPresence::instance().count(), 0);
    }

    void dialogWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("cardWidth");
        QTest::newRow("wide window: 420") << 900 << 420;
        QTest::newRow("460: exactly fits") << 460 << 420;
        QTest::newRow("400: window less two insets") << 400 << 360;
    }
    void dialogWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, cardWidth);
        TestWindow window(windowWidth, 700);
        auto outcome = watch(showElegantConfirm(&window, QStringLiteral("Title"), QStringLiteral("OK")));
        DialogEntry* dialog = topDialog(window);
        QTRY_VERIFY(dialog->isSettled());
        const QRect card = dialog->cardGeometry();
        QCOMPARE(card.width(), cardWidth);
        QCOMPARE(card.center().x(), window.rect().center().x());
        QVERIFY(card.top() >= 20);
        pressEscape(dialog);
        QTRY_VERIFY(outcome->done);
    }

    void renderedDialogUsesThemeColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void renderedDialogUsesThemeColours()
    {
        QFETCH(bool, dark);
        ThemeController::instance().setDark(dark, false);
        TestWindow window(800, 600);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        auto outcome = watch(showElegantConfirm(
            &window, QStringLiteral("Title"), QStringLiteral("Delete"), { QStringLiteral("Body") }));
        DialogEntry* dialog = topDialog(window);
        QTRY_VERIFY(dialog->isSettled());
        const QImage image = window.grab().toImage();
        const QRect card = dialog->cardGeometry();
        // Inside the card, away from text: the card colour.
        const QColor inside = image.pixelColor(card.left() + 6, card.top() + card.height() / 2);
        const QColor bgCard = AppTheme::bgCard(dialog);
        QVERIFY2(qAbs(inside.red() - bgCard.red()) <= 3 && qAbs(inside.green() - bgCard.green()) <= 3
                && qAbs(inside.blue() - bgCard.blue()) <= 3,
            qPrintable(inside.name() + QStringLiteral(" vs ") + bgCard.name()));
        // Outside it: the white page under the 54 % black barrier.
        const QColor outside = image.pixelColor(5, 5);
        QVERIFY2(qAbs(outside.red() - 117) <= 4, qPrintable(outside.name()));
        // The confirm button shows the accent gradient near its left edge.
        QWidget* confirm = child<QWidget>(dialog, "confirmButton");
        const QPoint at = confirm->mapTo(&window, QPoint(4, confirm->height() / 2));
        const QColor button = image.pixelColor(at);
        QVERIFY2(button.red() > 180 && button.blue() < 120, qPrintable(button.name()));
        pressEscape(dialog);
        QTRY_VERIFY(outcome->done);
        ThemeController::instance().setDark(false, false);
    }

    void loadingResolvesWithTheActionsResult()
    {
        TestWindow window;
        QList<int> counts;
        connect(&ModalPresence::instance(), &ModalPresence::changed, this, [&counts](int c) { counts << c; });
        bool sawDialog = false;
        auto outcome
            = watch(withElegantLoading<int>(&window, QStringLiteral("Saving…"), [&]() -> QCoro::Task<int> {
                  co_await QCoro::sleepFor(std::chrono::milliseconds(50));
                  sawDialog = qobject_cast<DialogEntry*>(window.top()) != nullptr;
                  co_return 42;
              }));
        DialogEntry* dialog = topDialog(window);
        QVERIFY(dialog);
        QCOMPARE(child<KitLabel>(dialog, "loadingMessage")->text(), QStringLiteral("Saving…"));
        // The user cannot close it.
        clickBarrier(dialog);
        pressEscape(dialog);
        QVERIFY(dialog->isOpen());
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, 42);
        QVERIFY(sawDialog);
        QTRY_VERIFY(window.host()->entries().isEmpty());
        QCOMPARE(counts, (QList<int> { 1, 0 }));
        disconnect(&ModalPresence::instance(), nullptr, this, nullptr);
    }

    void loadingPassesTheActionsErrorOn()
    {
        TestWindow window;
        QString caught;
        auto outcome = watch([](QWidget* w, QString* caught) -> QCoro::Task<> {
            try {
                co_await withElegantLoading<void>(w, QStringLiteral("Working"), []() -> QCoro::Task<> {
                    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
                    throw std::runtime_error("upload failed");
                });
            } catch (const std::runtime_error& e) {
                *caught = QString::fromUtf8(e.what());
            }
        }(&window, &caught));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(caught, QStringLiteral("upload failed"));
        QTRY_VERIFY(window.host()->entries().isEmpty());
    }

    void loadingActionFinishingAtOnceStillCloses()
    {
        TestWindow window;
        auto outcome = watch(withElegantLoading<QString>(&window, QStringLiteral("Quick"),
            []() -> QCoro::Task<QString> { co_return QStringLiteral("done"); }));
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, QStringLiteral("done"));
        QTRY_VERIFY(window.host()->entries().isEmpty());
        QTRY_COMPARE(window.host()->findChildren<DialogEntry*>().size(), 0);
    }

    void loadingController()
    {
        TestWindow window;
        ElegantLoadingController controller(&window, QStringLiteral("One"));
        controller.show();
        controller.show();
        QCOMPARE(window.host()->entries().size(), 1);
        QCOMPARE(ModalPresence::instance().count(), 1);
        controller.setMessage(QStringLiteral("Two"));
        DialogEntry* dialog = topDialog(window);
        QCOMPARE(child<KitLabel>(dialog, "loadingMessage")->text(), QStringLiteral("Two"));
        controller.dispose();
        controller.setMessage(QStringLiteral("Three"));
        QCOMPARE(child<KitLabel>(dialog, "loadingMessage")->text(), QStringLiteral("Two"));
        controller.dismiss();
        QVERIFY(!controller.isShowing());
        QCOMPARE(ModalPresence::instance().count(), 0);
        controller.show(); // disposed: never again
        QVERIFY(window.host()->entries().isEmpty());
        controller.dismiss(); // not showing: nothing
    }

    void progressDialogResolvesWithItsValue()
    {
        TestWindow window;
        auto outcome = watch(showElegantProgressDialog<int>(&window, [](const OverlayCloser<int>& closer) {
            QWidget* done = new QPushButton(QStringLiteral("Finish"));
            done->setObjectName(QStringLiteral("finish"));
            QObject::connect(
                static_cast<QPushButton*>(done), &QPushButton::clicked, done, [closer] { closer.close(7); });
            return done;
        }));
        QCOMPARE(ModalPresence::instance().count(), 1);
        DialogEntry* dialog = topDialog(window);
        clickBarrier(dialog);
        QVERIFY(dialog->isOpen());
        clickButton(dialog, "finish");
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, 7);
        QCOMPARE(ModalPresence::instance().count(), 0);
    }

    void sheetOpeningAConfirmCounts()
    {
        TestWindow window;
        QList<int> counts;
        connect(&ModalPresence::instance(), &ModalPresence::changed, this, [&counts](int c) { counts << c; });
        auto sheet
            = watch(showElegantSheet<int>(&window, [](const OverlayCloser<int>&) { return new QWidget; }));
        auto confirm = watch(showElegantConfirm(&window, QStringLiteral("Sure?"), QStringLiteral("Yes")));
        clickButton(topDialog(window), "confirmButton");
        QTRY_VERIFY(confirm->done);
        pressEscape(window.top());
        QTRY_VERIFY(sheet->done);
        QCOMPARE(counts, (QList<int> { 1, 2, 1, 0 }));
        ModalPresence::instance().exit();
        QCOMPARE(ModalPresence::instance().count(), 0);
        disconnect(&ModalPresence::instance(), nullptr, this, nullptr);
    }

    void neverSendSheet()
    {
        TestWindow window(900, 300);
        showNeverSendSheet(&window);
        auto sheet = qobject_cast<SheetEntry*>(window.top());
        QVERIFY(sheet);
        QCOMPARE(
            sheet->chrome()->titleLabel()->text(), QStringLiteral("Vesk will never send these on its own"));
        QStringList lines;
        for (auto row : sheet->findChildren<ElegantBulletRow*>())
            lines << row->text();
        QCOMPARE(lines, neverSendLines());
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), QStringLiteral("Anything urgent"));
        QCOMPARE(lines.last(), QStringLiteral("A conversation where sending failed in the last day"));
        // A short window: the list scrolls inside the card.
        QTRY_VERIFY(sheet->isSettled());
        QVERIFY(sheet->cardGeometry().height() <= 240);
        QVERIFY(sheet->chrome()->scrollArea());
        QTRY_VERIFY(sheet->chrome()->scrollArea()->verticalScrollBar()->maximum() > 0);
        pressEscape(sheet);
        QTRY_VERIFY(window.host()->entries().isEmpty());
    }

    void xHandoffSheet_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<XLinkHandoffChoice>("expected");
        QTest::newRow("button") << "button" << XLinkHandoffChoice::openSettings;
        QTest::newRow("barrier tap") << "barrier" << XLinkHandoffChoice::dismissed;
        QTest::newRow("escape") << "escape" << XLinkHandoffChoice::dismissed;
    }
    void xHandoffSheet()
    {
        QFETCH(QString, how);
        QFETCH(XLinkHandoffChoice, expected);
        TestWindow window(700, 800);
        auto outcome = watch(XLinkHandoffSheet::show(&window));
        auto sheet = qobject_cast<SheetEntry*>(window.top());
        QVERIFY(sheet);
        QCOMPARE(sheet->form(), SheetForm::raw);
        if (how == QLatin1String("button"))
            clickButton(sheet, "openSettingsButton");
        else if (how == QLatin1String("barrier"))
            clickBarrier(sheet);
        else
            pressEscape(sheet);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, expected);
    }
};

VESK_TEST_MAIN(TstOverlayDialogs)
#include "tst_overlay_dialogs.moc"
