#include "navigation/back_step.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "shell/page_top_bar.h"
#include "shell/window_back.h"
#include "support/back_input.h"
#include "test_environment.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"

#include "base/async.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window holding one page with the widgets that read keys themselves.
struct BackWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* page = new QWidget(window.get());
    QLineEdit* field = new QLineEdit(QStringLiteral("some text"));
    QPlainTextEdit* text = new QPlainTextEdit(QStringLiteral("line one"));
    QListWidget* list = new QListWidget;
    QPushButton* button = new QPushButton(QStringLiteral("Open"));
    QScrollArea* scroll = new QScrollArea;
    int steps = 0;

    BackWindow()
    {
        auto* column = new QVBoxLayout(window.get());
        column->addWidget(page);
        auto* inner = new QVBoxLayout(page);
        for (int i = 0; i < 30; ++i)
            list->addItem(QStringLiteral("Row %1").arg(i));
        list->setCurrentRow(3);
        auto* tall = new QWidget;
        tall->setMinimumSize(1200, 1200);
        scroll->setWidget(tall);
        for (QWidget* w : { static_cast<QWidget*>(field), static_cast<QWidget*>(text),
                 static_cast<QWidget*>(list), static_cast<QWidget*>(button), static_cast<QWidget*>(scroll) })
            inner->addWidget(w);
        window->resize(700, 900);
        WindowBack::install(window.get());
        back_step::offer(page, [this] { ++steps; });
    }
    QWidget* named(const QString& name) const
    {
        if (name == u"field")
            return field;
        if (name == u"text")
            return text;
        if (name == u"list")
            return list;
        if (name == u"button")
            return button;
        if (name == u"scroll")
            return scroll;
        return nullptr;
    }
};

} // namespace

class TstWindowBack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every entry reaches the one step once, wherever the focus is: the
    // widgets that read Left (a field, a text, a list, a scroll area, a
    // button) never see Alt+Left, and a press of the mouse's back button
    // over a list reaches the window first.
    void everyEntryRunsThePagesStepOnce_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("input");
        for (const char* focus : { "field", "text", "list", "button", "scroll", "nothing" }) {
            for (const QString& input : back_input::names())
                QTest::addRow("%s, %s", focus, qPrintable(input)) << QString::fromLatin1(focus) << input;
        }
    }
    void everyEntryRunsThePagesStepOnce()
    {
        QFETCH(QString, focus);
        QFETCH(QString, input);
        BackWindow w;
        QVERIFY(back_input::activate(w.window.get()));
        QWidget* target = w.named(focus);
        if (target) {
            target->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), target);
        } else if (QWidget* had = QApplication::focusWidget()) {
            had->clearFocus();
        }
        w.field->setCursorPosition(4);
        w.list->setCurrentRow(3);
        back_input::send(input, target ? target : w.list->viewport(), target ? target : w.window.get());
        QCOMPARE(w.steps, 1);
        QCOMPARE(w.field->cursorPosition(), 4);
        QCOMPARE(w.list->currentRow(), 3);
    }

    // A dialog open in the window takes the request first and is closed by
    // it, so a second Back never stacks a second question; with it closed,
    // Back is the page's again.
    void anOpenDialogTakesBackFirst()
    {
        BackWindow w;
        OverlayHost* host = OverlayHost::install(w.window.get());
        QVERIFY(back_input::activate(w.window.get()));
        int asked = 0;
        back_step::offer(w.page, [&asked, page = w.page] {
            ++asked;
            runDetached(showElegantConfirm(page, QStringLiteral("Exit App"), QStringLiteral("Exit")));
        });
        back_input::send(QStringLiteral("Back key"), w.field, w.field);
        QTRY_VERIFY(host->topEntry());
        QCOMPARE(asked, 1);
        for (const QString& input : back_input::names()) {
            if (!host->topEntry()) {
                back_input::send(QStringLiteral("Alt+Left"), w.field, w.field);
                QTRY_VERIFY(host->topEntry());
            }
            const int before = asked;
            back_input::send(input, w.field);
            QTRY_VERIFY2(host->entries().isEmpty(), qPrintable(input));
            QCOMPARE(asked, before);
        }
    }

    // The offer in front takes the request: a panel laid over the pages
    // before a page, an inner offer before the page around it; one hidden,
    // withdrawn or not offered now is passed over.
    void theOfferInFrontTakesIt()
    {
        BackWindow w;
        QVERIFY(back_input::activate(w.window.get()));
        auto* inner = new QWidget(w.page);
        w.page->layout()->addWidget(inner);
        inner->show();
        int innerSteps = 0;
        bool innerOffered = true;
        back_step::offer(
            inner, [&innerSteps] { ++innerSteps; }, [&innerOffered] { return innerOffered; });
        auto* panel = new QWidget(w.window.get());
        int panelSteps = 0;
        back_step::offer(
            panel, [&panelSteps] { ++panelSteps; }, {}, back_step::Layer::overlay);
        panel->setGeometry(0, 0, 200, 200);
        panel->show();
        QCOMPARE(back_step::front(w.window.get()), panel);
        WindowBack::of(w.window.get())->trigger();
        QCOMPARE(panelSteps, 1);
        panel->hide();
        WindowBack::of(w.window.get())->trigger();
        QCOMPARE(innerSteps, 1);
        innerOffered = false;
        WindowBack::of(w.window.get())->trigger();
        QCOMPARE(w.steps, 1);
        innerOffered = true;
        back_step::withdraw(inner);
        delete panel;
        WindowBack::of(w.window.get())->trigger();
        QCOMPARE(w.steps, 2);
        QCOMPARE(innerSteps, 1);
        QCOMPARE(panelSteps, 1);
    }

    // The top bar's arrow is the same action: it runs the page's step.
    void theBarsArrowTriggersTheSameAction()
    {
        BackWindow w;
        auto* bar = new PageTopBar;
        static_cast<QVBoxLayout*>(w.window->layout())->insertWidget(0, bar);
        bar->setShowBack(true);
        QVERIFY(back_input::activate(w.window.get()));
        QTRY_VERIFY(bar->backButton()->isVisible() && bar->backButton()->width() > 0);
        QTest::mouseClick(bar->backButton(), Qt::LeftButton, {}, bar->backButton()->rect().center());
        QCOMPARE(w.steps, 1);
    }

    // Without an offer the router steps back where it has somewhere to go,
    // and nothing happens where it has not.
    void withoutAnOfferTheRouterStepsBack()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/a");
        for (const char* path : { "/a", "/b" })
            options.routes.push_back(
                Route::page(QString::fromLatin1(path), [](const RouteState&) { return new QLineEdit; }));
        Router router(std::move(options));
        QWidget* window = router.rootNavigator();
        window->resize(500, 400);
        WindowBack::install(window);
        QVERIFY(back_input::activate(window));
        back_input::send(QStringLiteral("Alt+Left"), window, window);
        QCOMPARE(router.currentLocation(), QStringLiteral("/a"));
        runDetached(router.push(QStringLiteral("/b")));
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/b"));
        QWidget* field = router.rootNavigator()->currentPage();
        QVERIFY(field);
        field->setFocus();
        back_input::send(QStringLiteral("Alt+Left"), field, field);
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/a"));
    }
};

VESK_TEST_MAIN(TstWindowBack)
#include "tst_window_back.moc"
