#include "fake_wait.h"
#include "overlay_test_util.h"
#include "test_environment.h"

#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/overlays/toast_card.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/style/window_zoom.h"
#include "ui/style/zoom_scope.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>

#include <cmath>

using namespace std::chrono_literals;

namespace {

ToastOptions lasting(std::chrono::milliseconds duration, QString message = {})
{
    ToastOptions options;
    options.duration = duration;
    options.message = std::move(message);
    return options;
}

// A custom toast face that asks for a given width.
class FixedFace : public QWidget {
public:
    explicit FixedFace(int width)
        : _width(width)
    { }
    QSize sizeHint() const override { return QSize(_width, 50); }

private:
    int _width;
};

// A page that keeps the bounding rect of every paint it gets.
class PaintedPage : public QWidget {
public:
    using QWidget::QWidget;
    QList<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override { painted << event->region().boundingRect(); }
};

} // namespace

class TstOverlayToasts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modalPresenceCounts()
    {
        ModalPresence& presence = ModalPresence::instance();
        QSignalSpy changed(&presence, &ModalPresence::changed);
        presence.enter();
        presence.enter();
        presence.exit();
        presence.exit();
        presence.exit(); // at 0 stays 0
        QCOMPARE(presence.count(), 0);
        QCOMPARE(changed.count(), 5);
        QCOMPARE(changed.last().first().toInt(), 0);
        {
            auto token = ModalPresence::Token::acquire();
            QCOMPARE(presence.count(), 1);
            ModalPresence::Token moved = std::move(token);
            QVERIFY(!token.isHeld());
            moved.release();
            moved.release();
            QCOMPARE(presence.count(), 0);
            auto again = ModalPresence::Token::acquire();
        }
        QCOMPARE(presence.count(), 0);
    }

    void hostIsOnePerWindowAndStaysOnTop()
    {
        TestWindow window(800, 600);
        OverlayHost* host = OverlayHost::of(&window);
        auto page = new QPushButton(QStringLiteral("Page"), &window);
        page->show();
        QCOMPARE(OverlayHost::of(page), host);
        QCOMPARE(OverlayHost::install(&window), host);
        showInfo(&window, QStringLiteral("Hello"));
        auto later = new QWidget(&window);
        later->setGeometry(window.rect());
        later->show();
        const auto children = window.children();
        QCOMPARE(children.last(), host);
        window.resize(1000, 700);
        QTRY_COMPARE(host->geometry(), QRect(0, 0, 1000, 700));
    }

    void toastsLetThePageTakeClicks()
    {
        TestWindow window(800, 600);
        auto page = new QPushButton(QStringLiteral("Page"), &window);
        page->setGeometry(10, 10, 200, 40);
        page->show();
        showSuccess(&window, QStringLiteral("Saved"));
        ToastStack* stack = window.host()->toastStack();
        QCOMPARE(stack->count(), 1);
        QCOMPARE(window.childAt(QPoint(50, 30)), page);
        AnimatedToast* toast = stack->toasts().first();
        QTRY_COMPARE(toast->slot().right(), 800 - 16 - 1);
        QTRY_COMPARE(toast->cardGeometry(), toast->slot()); // fully in
        const QPoint onToast = toast->mapTo(&window, toast->rect().center());
        QVERIFY(window.childAt(onToast) != page);
        QVERIFY(toast->isAncestorOf(window.childAt(onToast)) || window.childAt(onToast) == toast);
        // A modal sheet covers the page, and the toast stays above it.
        auto sheet
            = watch(showElegantSheet<int>(&window, [](const OverlayCloser<int>&) { return new QWidget; }));
        QCOMPARE(window.childAt(QPoint(50, 30)), window.top());
        QVERIFY(window.childAt(onToast) == toast || toast->isAncestorOf(window.childAt(onToast)));
        pressEscape(window.top());
        QTRY_VERIFY(sheet->done);
    }

    // A toast sliding in repaints the page only around the toast, never the
    // page around it (the stack's input region stays where the card rests).
    void aSlidingToastRepaintsOnlyAroundItself()
    {
        TestWindow window(800, 600);
        auto* page = new PaintedPage(&window);
        page->setGeometry(window.rect());
        page->show();
        QTRY_VERIFY(!page->painted.isEmpty());
        page->painted.clear();
        showSuccess(&window, QStringLiteral("Saved"));
        AnimatedToast* toast = window.host()->toastStack()->toasts().first();
        QTRY_COMPARE(toast->cardGeometry(), toast->slot());
        QVERIFY(!page->painted.isEmpty());
        for (const QRect& r : std::as_const(page->painted))
            QVERIFY2(r.width() * r.height() <= window.width() * window.height() / 4,
                qPrintable(QStringLiteral("the page was painted at %1,%2 %3x%4")
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height())));
    }

    void stackingAndWidths_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("faceWidth"); // 0: the default card
        QTest::addColumn<qreal>("zoom"); // of the scope covering the window
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::newRow("wide, default card") << 800 << 0 << 1.0 << 800 - 16 - 380 << 380;
        QTest::newRow("600 is wide") << 600 << 0 << 1.0 << 600 - 16 - 380 << 380;
        QTest::newRow("wide, narrow face") << 800 << 100 << 1.0 << 800 - 16 - 280 << 280;
        QTest::newRow("wide, broad face") << 800 << 900 << 1.0 << 800 - 16 - 380 << 380;
        QTest::newRow("wide, middling face") << 800 << 300 << 1.0 << 800 - 16 - 300 << 300;
        QTest::newRow("599 is narrow") << 599 << 0 << 1.0 << 12 << 599 - 24;
        QTest::newRow("narrow, custom face") << 400 << 100 << 1.0 << 12 << 400 - 24;
        // Zoomed, the widths and margins are logical ones: the slot holds the
        // zoomed face whole.
        QTest::newRow("wide at 2.0") << 1600 << 0 << 2.0 << 1600 - 32 - 760 << 760;
        QTest::newRow("wide at 2.0, middling face") << 1600 << 600 << 2.0 << 1600 - 32 - 600 << 600;
        QTest::newRow("800 at 2.0 is narrow") << 800 << 0 << 2.0 << 24 << 800 - 48;
    }
    void stackingAndWidths()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, faceWidth);
        QFETCH(qreal, zoom);
        QFETCH(int, x);
        QFETCH(int, width);
        TestWindow window(windowWidth, 700);
        auto* scope = new ZoomScope(&window);
        scope->setFactor(zoom);
        Zoom::coverWindow(scope);
        ToastOptions options;
        if (faceWidth > 0)
            options.builder = [faceWidth](std::function<void()>) { return new FixedFace(faceWidth); };
        for (const char* title : { "First", "Second", "Third" })
            showToast(&window, QString::fromLatin1(title), options);
        ToastStack* stack = window.host()->toastStack();
        // One after another: the first on screen, the others wait their turn
        // in the order raised, each in the same place once it is up.
        QStringList shown;
        for (int turn = 0; turn < 3; ++turn) {
            QCOMPARE(stack->count(), 1);
            QCOMPARE(stack->waiting().size(), 2 - turn);
            AnimatedToast* toast = stack->toasts().first();
            shown << toast->item().title;
            QCOMPARE(toast->slot().bottom() + 1, 700 - int(std::lround(16 * zoom)));
            QCOMPARE(toast->slot().x(), x);
            QCOMPARE(toast->slot().width(), width);
            if (faceWidth == 0)
                QCOMPARE(qobject_cast<ToastCard*>(toast->face())->titleLabel()->text(), shown.last());
            toast->dismiss();
            QTRY_VERIFY(stack->toasts().value(0) != toast);
        }
        QCOMPARE(shown,
            (QStringList { QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third") }));
        QTRY_VERIFY(stack->isEmpty());
        QVERIFY(stack->waiting().isEmpty());
    }

    void eachToastLeavesAfterItsOwnDuration()
    {
        TestWindow window(800, 600);
        showToast(&window, QStringLiteral("Short"), lasting(150ms));
        showToast(&window, QStringLiteral("Long"), lasting(2000ms));
        ToastStack* stack = window.host()->toastStack();
        QCOMPARE(stack->toasts().first()->item().title, QStringLiteral("Short"));
        QCOMPARE(stack->waiting().size(), 1);
        // The next one appears once the first has left, and its own timer
        // starts only then.
        QTRY_VERIFY(
            stack->toasts().value(0) && stack->toasts().first()->item().title == QStringLiteral("Long"));
        AnimatedToast* longer = stack->toasts().first();
        QCOMPARE(stack->count(), 1);
        QVERIFY(stack->waiting().isEmpty());
        QCOMPARE(longer->slot().bottom() + 1, 600 - 16);
        QVERIFY(longer->isTimerActive());
        // Started when queued, it would have at most 2000 - 150 - 220 ms left
        // (the first toast's time and its leaving); the margin above that
        // is the poll's.
        QVERIFY2(longer->remainingMs() > 2000 - 150 - 220 + 50,
            qPrintable(QString::number(longer->remainingMs())));
        QVERIFY(window.host()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(stack->isEmpty(), 5000);
        QVERIFY(!window.host()->isVisible());
        // A new toast afterwards shows again, at once.
        showInfo(&window, QStringLiteral("Again"));
        QCOMPARE(stack->count(), 1);
        QVERIFY(window.host()->isVisible());
    }

    void toastsStayAboveTheWidgetKeptClear()
    {
        TestWindow window(800, 600);
        auto bar = new QWidget(&window);
        bar->setGeometry(0, 520, 800, 80);
        bar->show();
        OverlayHost* host = window.host();
        host->keepToastsAbove(bar);
        showSuccess(&window, QStringLiteral("Sent"));
        AnimatedToast* toast = host->toastStack()->toasts().first();
        QCOMPARE(toast->slot().bottom() + 1, 520 - 16);
        // The bar grows while the toast is up: the toast moves up with it.
        bar->setGeometry(0, 450, 800, 150);
        QTRY_COMPARE(toast->slot().bottom() + 1, 450 - 16);
        QTRY_COMPARE(toast->cardGeometry(), toast->slot()); // fully in
        // The bar's right end (where a send button sits) still takes clicks.
        QCOMPARE(window.childAt(QPoint(780, 460)), bar);
        // Hidden, it no longer holds the toast up.
        bar->hide();
        QTRY_COMPARE(toast->slot().bottom() + 1, 600 - 16);
        bar->show();
        QTRY_COMPARE(toast->slot().bottom() + 1, 450 - 16);
        delete bar;
        QTRY_COMPARE(toast->slot().bottom() + 1, 600 - 16);
        QCOMPARE(host->toastsKeptAbove(), nullptr);
    }

    // A toast that moves with the widget kept clear (the composer growing
    // under it) repaints the page around its old and new place only, and
    // the layer's input region follows it: the page keeps its clicks, the
    // toast takes its own.
    void aToastMovedWithTheWidgetKeptClearRepaintsOnlyAroundItself()
    {
        TestWindow window(800, 600);
        auto* page = new PaintedPage(&window);
        page->setGeometry(window.rect());
        page->show();
        // The bar paints all of itself: the page under it is not painted again as it grows.
        auto* bar = new QWidget(&window);
        bar->setAutoFillBackground(true);
        bar->setGeometry(0, 520, 800, 80);
        bar->show();
        OverlayHost* host = window.host();
        host->keepToastsAbove(bar);
        showSuccess(&window, QStringLiteral("Sent"));
        AnimatedToast* toast = host->toastStack()->toasts().first();
        QTRY_COMPARE(toast->cardGeometry(), toast->slot());
        QTRY_VERIFY(!page->painted.isEmpty());
        QVERIFY(fakeSettle());
        page->painted.clear();

        bar->setGeometry(0, 400, 800, 200);
        QTRY_COMPARE(toast->slot().bottom() + 1, 400 - 16);
        QTRY_COMPARE(toast->cardGeometry(), toast->slot());
        QVERIFY(fakeSettle());
        for (const QRect& r : std::as_const(page->painted))
            QVERIFY2(r.width() * r.height() <= window.width() * window.height() / 4,
                qPrintable(QStringLiteral("the page was painted at %1,%2 %3x%4")
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height())));
        QVERIFY(host->isVisible());
        QVERIFY(host->isAncestorOf(window.childAt(toast->slot().center())));
        QCOMPARE(window.childAt(QPoint(10, 10)), page);
        QCOMPARE(window.childAt(QPoint(780, 420)), bar);
    }

    void defaultDurationIsFourSeconds()
    {
        TestWindow window(800, 600);
        showWarning(&window, QStringLiteral("Careful"));
        AnimatedToast* toast = window.host()->toastStack()->toasts().first();
        QCOMPARE(toast->item().duration, std::chrono::milliseconds(4000));
        // A coarse timer may run up to 5 % long: the bound allows for that.
        QVERIFY2(toast->isTimerActive() && toast->remainingMs() <= 4000 * 105 / 100,
            qPrintable(QString::number(toast->remainingMs())));
        QCOMPARE(toast->item().variant, ToastVariant::warning);
        toast->dismiss();
        QVERIFY(!toast->isTimerActive());
        QTRY_VERIFY(window.host()->toastStack()->isEmpty());
    }

    void actionRunsOnceThenTheToastLeaves()
    {
        TestWindow window(800, 600);
        int first = 0;
        int second = 0;
        ToastOptions options;
        options.actions = { { QStringLiteral("Undo"), [&first] { ++first; } },
            { QStringLiteral("Retry"), [&second] { ++second; } } };
        showToast(&window, QStringLiteral("Deleted"), options);
        ToastStack* stack = window.host()->toastStack();
        auto card = qobject_cast<ToastCard*>(stack->toasts().first()->face());
        QCOMPARE(card->actionButtons().size(), 2);
        QTRY_COMPARE(stack->toasts().first()->cardGeometry(), stack->toasts().first()->slot()); // fully in
        clickWidget(card->actionButtons().at(1));
        clickWidget(card->actionButtons().at(1)); // while leaving: no second run
        QCOMPARE(second, 1);
        QCOMPARE(first, 0);
        QVERIFY(stack->toasts().first()->isDismissing());
        QTRY_VERIFY(stack->isEmpty());
    }

    // A persistent toast (the reconnect notice) outlasts its duration and
    // leaves on its close control or its action; notices raised meanwhile
    // show beside it and keep their own time.
    void persistentToastStaysUntilClosedOrActedOn_data()
    {
        QTest::addColumn<bool>("byAction");
        QTest::newRow("closed") << false;
        QTest::newRow("acted on") << true;
    }
    void persistentToastStaysUntilClosedOrActedOn()
    {
        QFETCH(bool, byAction);
        TestWindow window(800, 600);
        int reconnects = 0;
        ToastOptions options = lasting(50ms);
        options.persistent = true;
        options.actions = { { QStringLiteral("Reconnect"), [&reconnects] { ++reconnects; } } };
        showToast(&window, QStringLiteral("Needs reconnecting"), options);
        ToastStack* stack = window.host()->toastStack();
        AnimatedToast* toast = stack->toasts().first();
        QVERIFY(!toast->isTimerActive());
        showToast(&window, QStringLiteral("Saved"), lasting(100ms));
        QCOMPARE(stack->count(), 2);
        QVERIFY(stack->waiting().isEmpty());
        // Well past both durations and their leaving: only the short one went.
        QTRY_COMPARE(stack->count(), 1);
        QTest::qWait(50 + 220 + 200);
        QCOMPARE(stack->toasts(), QList<AnimatedToast*> { toast });
        QVERIFY(!toast->isDismissing());
        auto card = qobject_cast<ToastCard*>(toast->face());
        QTRY_COMPARE(toast->cardGeometry(), toast->slot());
        clickWidget(byAction ? card->actionButtons().first() : card->closeButton());
        QCOMPARE(reconnects, byAction ? 1 : 0);
        QTRY_VERIFY(stack->isEmpty());
    }

    // A click on a toast that slides out as its time runs out lands where
    // the card is drawn, beside the place it rests: it must not close the
    // sheet under it. Once the toast is gone, that place is the barrier's.
    void aClickOnALeavingToastKeepsTheSheetUnderIt()
    {
        TestWindow window(800, 600);
        auto sheet
            = watch(showElegantSheet<int>(&window, [](const OverlayCloser<int>&) { return new QWidget; }));
        QVERIFY(window.top());
        showToast(&window, QStringLiteral("Needs reconnecting"), lasting(60s));
        ToastStack* stack = window.host()->toastStack();
        AnimatedToast* toast = stack->toasts().first();
        QTRY_COMPARE(toast->cardGeometry(), toast->slot());
        // Right of the resting card, in the window's margin.
        const QPoint beside(toast->slot().right() + 8, toast->slot().center().y());
        QVERIFY(!stack->isDrawnAt(beside));
        toast->dismiss();
        QTRY_VERIFY(toast->cardGeometry().contains(beside));
        QWindow* handle = window.windowHandle();
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, stack->mapTo(&window, beside));
        QTRY_VERIFY(stack->isEmpty());
        QTest::qWait(50);
        QVERIFY(!sheet->done);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, stack->mapTo(&window, beside));
        QTRY_VERIFY(sheet->done);
    }

    void closeDuringEntryRemovesTheToast()
    {
        TestWindow window(800, 600);
        showError(&window, QStringLiteral("Failed"), QStringLiteral("Try again later"));
        ToastStack* stack = window.host()->toastStack();
        auto card = qobject_cast<ToastCard*>(stack->toasts().first()->face());
        QVERIFY(card->messageLabel());
        clickWidget(card->closeButton());
        QTRY_VERIFY(stack->isEmpty());
    }

    void customFaceGetsTheDismiss()
    {
        TestWindow window(800, 600);
        std::function<void()> dismiss;
        ToastOptions options;
        options.builder = [&dismiss](std::function<void()> d) {
            dismiss = d;
            return new FixedFace(320);
        };
        showToast(&window, QStringLiteral("Update ready"), options);
        QVERIFY(dismiss);
        dismiss();
        QTRY_VERIFY(window.host()->toastStack()->isEmpty());
        dismiss(); // after the toast is gone: nothing
    }

    void textsWrapToThreeLines()
    {
        TestWindow window(800, 600);
        // Three lines of title in a card of 380 px: shown whole.
        const QString title = QStringLiteral(
            "Something went wrong on my end. I couldn't reach the Vesk team just now, so I'll report this");
        QString message;
        for (int i = 0; i < 12; ++i)
            message += QStringLiteral("Words and more words of the message. ");
        showToast(&window, title, lasting(4000ms, message));
        auto card = qobject_cast<ToastCard*>(window.host()->toastStack()->toasts().first()->face());
        KitLabel* titleLabel = card->titleLabel();
        KitLabel* messageLabel = card->messageLabel();
        QTRY_VERIFY(titleLabel->width() > 0);
        const int titleLine = titleLabel->heightForWidth(10000);
        const int messageLine = messageLabel->heightForWidth(10000);
        const int titleHeight = titleLabel->heightForWidth(titleLabel->width());
        QCOMPARE(titleHeight, 3 * titleLine);
        QVERIFY(titleLabel->height() >= titleHeight);
        titleLabel->setMaxLines(0);
        QCOMPARE(titleLabel->heightForWidth(titleLabel->width()), titleHeight); // nothing was left out
        titleLabel->setMaxLines(3);
        // Beyond three lines the text stops there.
        QCOMPARE(messageLabel->heightForWidth(messageLabel->width()), 3 * messageLine);
    }

    void toastWithoutWindowIsDropped()
    {
        OverlayHost::setApplicationHost(nullptr);
        showSuccess(nullptr, QStringLiteral("Nowhere"));
        TestWindow window(800, 600);
        OverlayHost::setApplicationHost(window.host());
        showSuccess(nullptr, QStringLiteral("Somewhere"));
        QCOMPARE(window.host()->toastStack()->count(), 1);
        OverlayHost::setApplicationHost(nullptr);
    }

    void variantColours_data()
    {
        QTest::addColumn<ToastVariant>("variant");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("success") << ToastVariant::success << QRgb(0xFF0F7B0F);
        QTest::newRow("error") << ToastVariant::error << QRgb(0xFFE53E3E);
        QTest::newRow("info") << ToastVariant::info << QRgb(0xFF0078D4);
        QTest::newRow("warning") << ToastVariant::warning << QRgb(0xFFCA5D00);
    }
    void variantColours()
    {
        QFETCH(ToastVariant, variant);
        QFETCH(QRgb, colour);
        QCOMPARE(toastAccentColor(variant).rgba(), colour);
        // The stripe on the card's left edge carries the colour.
        TestWindow window(800, 600);
        ToastOptions options;
        options.variant = variant;
        showToast(&window, QStringLiteral("Title"), options);
        AnimatedToast* toast = window.host()->toastStack()->toasts().first();
        auto card = qobject_cast<ToastCard*>(toast->face());
        const QRect r = card->cardRect();
        // Once faded in.
        QTRY_COMPARE(card->grab().toImage().pixelColor(r.left() + 2, r.center().y()).rgb(),
            QColor::fromRgba(colour).rgb());
    }
};

VESK_TEST_MAIN(TstOverlayToasts)
#include "tst_overlay_toasts.moc"
