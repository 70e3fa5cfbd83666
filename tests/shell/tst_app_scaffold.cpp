#include "data/chat/chat_fixture.h"
#include "support/back_input.h"

#include "account_state/auth_state.h"
#include "config/brand_config.h"
#include "contrast_ratio.h"
#include "fake_wait.h"
#include "navigation/page_chrome.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/shell_chrome_state.h"
#include "net/dio_client.h"
#include "platform/memory_window_manager.h"
#include "shell/app_drawer.h"
#include "shell/app_router.h"
#include "shell/app_scaffold.h"
#include "shell/compact_assistant_page.h"
#include "shell/compact_mode_controller.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/desktop_shell.h"
#include "shell/mobile_rail.h"
#include "shell/page_scaffold.h"
#include "shell/page_top_bar.h"
#include "shell/shell_icon_button.h"
#include "shell/shell_page_routes.h"
#include "shell/windows_caption_overlay.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/sheet_entry.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/setup_list_page.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_provider.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_session.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace {

PageIntroContent introCard()
{
    return PageIntroContent { QStringLiteral("documents"), QStringLiteral("Documents"),
        QStringLiteral("Everything you have written."), QString(), QString() };
}

// A window holding one scaffold, `width` wide.
struct ScaffoldWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    AppScaffold* scaffold = nullptr;

    ScaffoldWindow(int width, AppScaffoldOptions options = {}, QWidget* body = nullptr)
    {
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        scaffold = new AppScaffold(QStringLiteral("Documents"),
            body ? body : new QLabel(QStringLiteral("body")), std::move(options), window.get());
        column->addWidget(scaffold);
        window->resize(width, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }
};

DrawerEntry* openDrawerEntry(QWidget* window)
{
    OverlayHost* host = OverlayHost::of(window);
    return host ? qobject_cast<DrawerEntry*>(host->topEntry()) : nullptr;
}

QWidget* labelPage(const RouteState& state)
{
    auto* label = new QLabel(state.location);
    label->setObjectName(QStringLiteral("page"));
    return label;
}

// The application's router and frame over the pages the test registered,
// signed in, 800 x 700, sent to "/tasks"; signs out and forgets the router
// (and its trail) again when it goes.
struct RoutedShell {
    AppRouter::Built built;
    std::unique_ptr<QWidget> frame;

    RoutedShell()
    {
        ShellChromeState::instance().resetForTesting();
        authState().setAuthenticated(true);
        built = AppRouter::createRouter();
        frame.reset(built.frame);
        frame->resize(800, 700);
        frame->show();
        built.router->go(QStringLiteral("/tasks"));
    }
    ~RoutedShell()
    {
        authState().setAuthenticated(false);
        setAppRouter(nullptr);
    }
    RoutedShell(const RoutedShell&) = delete;
    RoutedShell& operator=(const RoutedShell&) = delete;

    // Pushes `location` over the current page.
    void push(const QString& location)
    {
        runTask([this, location]() -> QCoro::Task<> {
            auto pushed = built.router->push(location);
            Q_UNUSED(pushed);
            co_return;
        }());
    }
};

// The texts of the label actions `scaffold` offers now: those in the chrome
// the shell's bar shows, or those shown in the narrow bar.
QStringList offeredActions(AppScaffold* scaffold)
{
    QStringList names;
    if (scaffold->isExpandedLayout()) {
        for (const auto& action : PageChromeRegistry::instance().current().actions)
            names << static_cast<QLabel*>(action.data())->text();
    } else {
        for (auto* label : scaffold->appBar()->findChildren<QLabel*>()) {
            if (label->isVisibleTo(scaffold->appBar()))
                names << label->text();
        }
    }
    return names;
}

// "/profile" as a scaffold with a back button.
void registerProfileWithBack()
{
    RouteRegistry::setPage(QStringLiteral("/profile"), [](const RouteState&) {
        AppScaffoldOptions options;
        options.showBack = true;
        return new AppScaffold(QStringLiteral("Profile"), new QLabel(QStringLiteral("me")), options);
    });
}

// A page body for the back keys: `kind` says what it holds ("plain", a
// scroll area of its own, a handler of its own for the Back keys above a
// scroll area, a focused list); `tall` makes it taller than the
// window. `target` is where the input goes in; `own` counts the body's own
// back steps.
struct BackKeysBody : public QWidget {
    QWidget* target = nullptr;
    QAbstractScrollArea* area = nullptr;
    int own = 0;
    bool handlesKey = false;

    BackKeysBody(const QString& kind, bool tall)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* inner = new QWidget;
        auto* innerColumn = new QVBoxLayout(inner);
        auto* label = new QLabel(QStringLiteral("deep inside"));
        innerColumn->addWidget(label);
        if (tall)
            inner->setMinimumHeight(2400);
        target = label;
        if (kind == QLatin1String("list")) {
            delete inner;
            auto* list = new QListWidget;
            for (int i = 0; i < 40; ++i)
                list->addItem(QStringLiteral("Row %1").arg(i));
            list->setCurrentRow(5);
            column->addWidget(list);
            target = list;
            area = list;
            return;
        }
        if (kind == QLatin1String("own area") || kind == QLatin1String("own key")) {
            auto* scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(inner);
            column->addWidget(scroll);
            area = scroll;
        } else {
            column->addWidget(inner);
        }
        if (kind == QLatin1String("button")) {
            auto* button = new QPushButton(QStringLiteral("Open"));
            innerColumn->addWidget(button);
            target = button;
        }
        handlesKey = kind == QLatin1String("own key");
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (handlesKey && event->matches(QKeySequence::Back)) {
            ++own;
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

// A list page's body: a fixed 48 px header (the tabs) over a long list.
struct TabsOverList {
    QWidget* body;
    QVBoxLayout* column;
    QLabel* tabs;
    QListWidget* list;
};
TabsOverList tabsOverList()
{
    TabsOverList page;
    page.body = new QWidget;
    page.column = new QVBoxLayout(page.body);
    page.column->setContentsMargins(0, 0, 0, 0);
    page.column->setSpacing(0);
    page.tabs = new QLabel(QStringLiteral("tabs"));
    Zoom::setFixedHeight(page.tabs, 48);
    page.column->addWidget(page.tabs);
    page.list = new QListWidget;
    for (int i = 0; i < 80; ++i)
        page.list->addItem(QStringLiteral("Row %1").arg(i));
    page.column->addWidget(page.list, 1);
    return page;
}

} // namespace

class TestAppScaffold : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<MemoryWindowManager> _wm;
    std::unique_ptr<ChatFixture> _chat;

private slots:
    void initTestCase()
    {
        _wm = std::make_shared<MemoryWindowManager>();
        WindowManager::setInstance(_wm);
        _chat = std::make_unique<ChatFixture>();
        QVERIFY(_chat->start());
    }

    void init()
    {
        PageChromeRegistry::instance().resetForTesting();
        AppDrawer::resetServices();
        _chat->reset();
    }

    void cleanup()
    {
        BrandConfig::resetForTesting();
        QTRY_COMPARE(ModalPresence::instance().count(), 0);
    }

    // --- Layout by window width ------------------------------------------------

    void layoutFollowsWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("839 narrow") << 839 << false;
        QTest::newRow("840 expanded") << 840 << true;
    }
    void layoutFollowsWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, expanded);
        QPointer<QLabel> action = new QLabel(QStringLiteral("act"));
        AppScaffoldOptions options;
        options.actions = { action.data() };
        options.introCard = introCard();
        ScaffoldWindow w(width, options);
        AppScaffold* s = w.scaffold;
        QCOMPARE(s->isExpandedLayout(), expanded);
        QCOMPARE(s->appBar() != nullptr, !expanded);
        QCOMPARE(PageChromeRegistry::instance().depth(), expanded ? 1 : 0);
        if (expanded) {
            const PageChrome& chrome = PageChromeRegistry::instance().current();
            QCOMPARE(chrome.title, std::optional<QString>(QStringLiteral("Documents")));
            QCOMPARE(chrome.actions.size(), 1);
            QVERIFY(!chrome.showBack); // left to the top bar
            QVERIFY(!chrome.hideShellToggles);
            QVERIFY(s->inlineIntroCard());
            QVERIFY(!s->introHelpButton());
            QVERIFY(s->bodyBand());
        } else {
            QVERIFY(!s->inlineIntroCard());
            QVERIFY(s->introHelpButton());
            QCOMPARE(s->introHelpButton()->toolTip(), QStringLiteral("What is this page?"));
            QVERIFY(s->appBar()->isAncestorOf(action));
            QVERIFY(s->body()->isVisible());
        }

        // Crossing the breakpoint rebuilds the frame around the same body and actions.
        QPointer<QWidget> body = s->body();
        w.window->resize(expanded ? 700 : 1200, 700);
        QTRY_COMPARE(s->isExpandedLayout(), !expanded);
        QTRY_COMPARE(PageChromeRegistry::instance().depth(), expanded ? 0 : 1);
        QVERIFY(body && s->isAncestorOf(body));
        QTRY_VERIFY(body->isVisible());
        QVERIFY(action);
        if (expanded)
            QVERIFY(s->appBar()->isAncestorOf(action));
        w.window.reset();
        QCOMPARE(PageChromeRegistry::instance().depth(), 0);
        QVERIFY(!action); // the page's actions end with it
    }

    // A page withholds an action it cannot offer now (a menu the member may
    // not use): it stays out of the chrome the shell's bar shows, or hidden in
    // the narrow bar, through a rebuild across the breakpoint, until offered
    // again. (The bar shows every action it is given, so hiding the widget
    // itself would not hold.)
    void withheldActionStaysOutOfTheBar_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("expanded, then narrow") << 1200;
        QTest::newRow("narrow, then expanded") << 700;
    }
    void withheldActionStaysOutOfTheBar()
    {
        QFETCH(int, width);
        QPointer<QLabel> keep = new QLabel(QStringLiteral("keep"));
        QPointer<QLabel> menu = new QLabel(QStringLiteral("menu"));
        AppScaffoldOptions options;
        options.actions = { keep.data(), menu.data() };
        ScaffoldWindow w(width, options);
        AppScaffold* s = w.scaffold;
        const auto offered = [s] { return offeredActions(s); };
        QCOMPARE(offered(), (QStringList { "keep", "menu" }));
        s->setActionShown(menu, false);
        QCOMPARE(offered(), QStringList { "keep" });
        const bool expanded = s->isExpandedLayout();
        w.window->resize(expanded ? 700 : 1200, 700);
        QTRY_COMPARE(s->isExpandedLayout(), !expanded);
        QCOMPARE(offered(), QStringList { "keep" });
        s->setActionShown(menu, true);
        QCOMPARE(offered(), (QStringList { "keep", "menu" }));
    }

    // A page that renders its actions afresh replaces the whole set in place:
    // the new set shows in either layout and through a crossing, the old one
    // goes, and the same key builds nothing again.
    void replacedActionsFollowLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow, then expanded") << 700;
        QTest::newRow("expanded, then narrow") << 1200;
    }
    void replacedActionsFollowLayout()
    {
        QFETCH(int, width);
        QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
        AppScaffoldOptions options;
        options.actions = { first.data() };
        ScaffoldWindow w(width, options);
        AppScaffold* s = w.scaffold;
        QCOMPARE(offeredActions(s), QStringList { "first" });
        int built = 0;
        QList<QPointer<QWidget>> made;
        const auto make = [&built, &made](QStringList names) {
            return [&built, &made, names]() -> QList<QPointer<QWidget>> {
                ++built;
                made.clear();
                for (const QString& name : names)
                    made << QPointer<QWidget>(new QLabel(name));
                return made;
            };
        };
        s->setActions(1, make({ "pdf", "refresh" }));
        QCOMPARE(offeredActions(s), (QStringList { "pdf", "refresh" }));
        QTRY_VERIFY(!first);
        const QList<QPointer<QWidget>> pdfSet = made;
        s->setActions(1, make({ "again" }));
        QCOMPARE(built, 1);
        QCOMPARE(offeredActions(s), (QStringList { "pdf", "refresh" }));

        s->setActions(2, make({ "busy" }));
        QCOMPARE(offeredActions(s), QStringList { "busy" });
        QTRY_VERIFY(!pdfSet[0] && !pdfSet[1]);
        const bool expanded = s->isExpandedLayout();
        w.window->resize(expanded ? 700 : 1200, 700);
        QTRY_COMPARE(s->isExpandedLayout(), !expanded);
        QCOMPARE(offeredActions(s), QStringList { "busy" });
        QPointer<QWidget> busy = made[0];
        w.window.reset();
        QVERIFY(!busy); // the page's actions end with it
    }

    // A title set after the frame is built shows in either layout and survives
    // crossing the breakpoint.
    void setTitleFollowsLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 700;
        QTest::newRow("expanded") << 1200;
    }
    void setTitleFollowsLayout()
    {
        QFETCH(int, width);
        ScaffoldWindow w(width);
        AppScaffold* s = w.scaffold;
        const auto shown = [s]() -> QString {
            if (s->isExpandedLayout())
                return PageChromeRegistry::instance().current().title.value_or(QString());
            auto* label = s->appBar()->findChild<KitLabel*>();
            return label ? label->text() : QString();
        };
        QCOMPARE(shown(), QStringLiteral("Documents"));
        QSignalSpy changed(&PageChromeRegistry::instance(), &PageChromeRegistry::currentChanged);
        s->setTitle(QStringLiteral("3 selected"));
        QCOMPARE(s->title(), QStringLiteral("3 selected"));
        QCOMPARE(shown(), QStringLiteral("3 selected"));
        QCOMPARE(changed.count(), s->isExpandedLayout() ? 1 : 0);
        s->setTitle(QStringLiteral("3 selected")); // unchanged: nothing to tell
        QCOMPARE(changed.count(), s->isExpandedLayout() ? 1 : 0);

        const bool wasExpanded = s->isExpandedLayout();
        w.window->resize(wasExpanded ? 700 : 1200, 700);
        QTRY_COMPARE(s->isExpandedLayout(), !wasExpanded);
        QCOMPARE(shown(), QStringLiteral("3 selected"));
    }

    // The narrow bar's title takes the room its bar has at any zoom: the
    // window's caption buttons over the bar's right end take the window's
    // zoom (the page's, while it draws its own bar), so the bar keeps their
    // strip clear at that zoom and no more; it never grows past the pane. A
    // title that fits is shown whole; nothing runs under the caption
    // buttons. The window is never narrower than 360 logical pixels.
    void theNarrowBarTitleGetsTheBarsRoom_data()
    {
        QTest::addColumn<int>("paneWidth");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fits");
        QTest::newRow("480 at 0.6") << 480 << 0.6 << QStringLiteral("Contacts") << true;
        QTest::newRow("700 at 1.0") << 700 << 1.0 << QStringLiteral("Contacts") << true;
        QTest::newRow("800 at 1.5") << 800 << 1.5 << QStringLiteral("Contacts") << true;
        QTest::newRow("800 at 2.0, too long") << 800 << 2.0 << QStringLiteral("Tasks") << false;
        QTest::newRow("800 at 2.0, longer") << 800 << 2.0 << QStringLiteral("Notifications") << false;
        QTest::newRow("720 at 2.0, too long")
            << 720 << 2.0 << QStringLiteral("Notification settings") << false;
        QTest::newRow("360 at 1.0, too long")
            << 360 << 1.0 << QStringLiteral("Notification settings") << false;
    }
    void theNarrowBarTitleGetsTheBarsRoom()
    {
        QFETCH(int, paneWidth);
        QFETCH(qreal, zoom);
        QFETCH(QString, title);
        QFETCH(bool, fits);
        ZoomScope scope;
        scope.setFactor(zoom);
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        AppScaffoldOptions options;
        options.showBack = true;
        options.introCard = PageIntroContent { QStringLiteral("tasks"), title, QStringLiteral("What it is."),
            QStringLiteral("What are"), QStringLiteral("an example.") };
        options.actions << new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter"))
                        << new ElegantIconButton(KitIcon::plus, QStringLiteral("Add new"));
        auto* scaffold = new AppScaffold(title, new QLabel(QStringLiteral("body")), options);
        column->addWidget(scaffold);
        scope.resize(paneWidth, 700);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QTRY_VERIFY(!scaffold->isExpandedLayout() && scaffold->appBar());
        QWidget* bar = scaffold->appBar();
        KitLabel* label = nullptr;
        for (KitLabel* l : bar->findChildren<KitLabel*>())
            if (l->text() == title)
                label = l;
        QVERIFY(label);
        QTRY_COMPARE(bar->width(), paneWidth);
        const int clear = bar->width() - 3 * ZoomScope::px(bar, PageTopBar::captionButtonWidth);
        for (QWidget* part : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part->isVisible())
                QVERIFY2(part->geometry().right() < clear,
                    qPrintable(QStringLiteral("%1 ends at %2")
                                   .arg(part->metaObject()->className())
                                   .arg(part->geometry().right())));
        }
        if (fits)
            QVERIFY2(label->width() >= label->sizeHint().width(),
                qPrintable(QStringLiteral("%1 of %2").arg(label->width()).arg(label->sizeHint().width())));
        else
            QVERIFY(label->width() < label->sizeHint().width());
    }

    // A page under a pushed one stays out of the top bar while the window
    // crosses the breakpoint; it takes the bar again once it shows.
    void hiddenPageKeepsItsChromeUnderPushedPage()
    {
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/dashboard", "/unified-home" })
            RouteRegistry::setPage(QString::fromLatin1(path), labelPage);
        RouteRegistry::setPage(QStringLiteral("/tasks"), [](const RouteState&) {
            return new AppScaffold(QStringLiteral("Tasks"), new QLabel(QStringLiteral("list")));
        });
        registerProfileWithBack();
        RoutedShell shell;
        AppRouter::Built& built = shell.built;
        const std::unique_ptr<QWidget>& frame = shell.frame;
        QTRY_VERIFY(frame->findChild<AppScaffold*>());
        shell.push(QStringLiteral("/profile"));
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/profile"));
        QTRY_COMPARE(frame->findChildren<AppScaffold*>().size(), 2);
        QCOMPARE(PageChromeRegistry::instance().depth(), 0);

        const auto currentTitle
            = [] { return PageChromeRegistry::instance().current().title.value_or(QString()); };
        frame->resize(1200, 700);
        QTRY_COMPARE(currentTitle(), QStringLiteral("Profile"));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(currentTitle(), QStringLiteral("Profile"));
        QCOMPARE(PageChromeRegistry::instance().depth(), 1);

        built.router->pop();
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/tasks"));
        QTRY_COMPARE(currentTitle(), QStringLiteral("Tasks"));
    }

    void wideBodyBand_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("contentWidth");
        QTest::newRow("wide window, default band") << 1600 << 1280 << 1280 - 192;
        QTest::newRow("band wider than window") << 1000 << 1280 << 1000 - 192;
        QTest::newRow("narrow band") << 1600 << 600 << 600 - 192;
    }
    void wideBodyBand()
    {
        QFETCH(int, width);
        QFETCH(int, maxWidth);
        QFETCH(int, contentWidth);
        auto* body = new QLabel(QStringLiteral("body"));
        AppScaffoldOptions options;
        options.maxContentWidth = maxWidth;
        ScaffoldWindow w(width, options, body);
        QVERIFY(w.scaffold->bodyBand());
        QTRY_COMPARE(body->width(), contentWidth);
        const QPoint left = body->mapTo(w.window.get(), QPoint(0, 0));
        QVERIFY(left.x() >= 96);
        QCOMPARE(left.x(), (width - std::min(width, maxWidth)) / 2 + 96);
    }

    // Crossing the breakpoint keeps the body where it is: the same parent,
    // never hidden (hiding and re-parenting would take its whole tree down
    // and show it again), in both directions; only the band's padding
    // changes: none in the narrow form, 96 px a side expanded.
    // Under a zoom the body band's width limit and side padding scale with
    // the page's text, for a page built before it is put under the zoom as
    // the router builds them, and again when the zoom changes.
    void theBodyBandFollowsTheZoom_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("0.6") << 0.6;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2.0") << 2.0;
    }
    void theBodyBandFollowsTheZoom()
    {
        QFETCH(qreal, zoom);
        ZoomScope scope;
        scope.setFactor(zoom);
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        auto* body = new QLabel(QStringLiteral("body"));
        AppScaffoldOptions options;
        auto* scaffold = new AppScaffold(QStringLiteral("Documents"), body, options);
        column->addWidget(scaffold);
        scope.resize(int(1400 * zoom), 700);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        auto expect = [&](qreal z) {
            // A band 1,280 wide centred in 1,400, less 96 on each side.
            QTRY_VERIFY2(std::abs(body->mapTo(&scope, QPoint(0, 0)).x() - 156 * z) <= 2,
                qPrintable(QStringLiteral("body at %1").arg(body->mapTo(&scope, QPoint(0, 0)).x())));
            QVERIFY2(std::abs(body->width() - 1088 * z) <= 2,
                qPrintable(QStringLiteral("body %1 wide").arg(body->width())));
        };
        QVERIFY(scaffold->isExpandedLayout());
        expect(zoom);
        scope.setFactor(1.0);
        scope.resize(1400, 700);
        expect(1.0);
    }

    // Zoomed in far enough, the pane is as narrow as a narrow window in
    // logical pixels: the band drops its side padding and the page takes the
    // pane's whole width instead of a column that cuts its labels.
    void aPaneZoomedNarrowDropsTheBandsPadding_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("paneWidth");
        QTest::addColumn<int>("inset");
        QTest::newRow("1.0, wide") << 1.0 << 864 << 96;
        QTest::newRow("1.25, still wide") << 1.25 << 1100 << 120;
        QTest::newRow("2.0, narrow in logical pixels") << 2.0 << 864 << 0;
        QTest::newRow("1.5, narrow in logical pixels") << 1.5 << 1200 << 0;
    }
    void aPaneZoomedNarrowDropsTheBandsPadding()
    {
        QFETCH(qreal, zoom);
        QFETCH(int, paneWidth);
        QFETCH(int, inset);
        ZoomScope scope;
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        auto* body = new QLabel(QStringLiteral("body"));
        auto* scaffold = new AppScaffold(QStringLiteral("Documents"), body, AppScaffoldOptions {});
        column->addWidget(scaffold);
        scope.resize(paneWidth, 700);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QVERIFY(scaffold->isExpandedLayout());
        scope.setFactor(zoom);
        QTRY_COMPARE(body->mapTo(&scope, QPoint(0, 0)).x(), inset);
        QCOMPARE(body->width(), paneWidth - 2 * inset);
        // Back at 1.0 the band pads its sides again.
        scope.setFactor(1.0);
        QTRY_COMPARE(
            body->mapTo(&scope, QPoint(0, 0)).x(), paneWidth >= 1280 ? (paneWidth - 1280) / 2 + 96 : 96);
    }

    void crossingKeepsTheBodyInPlace_data()
    {
        QTest::addColumn<bool>("scrollable");
        QTest::addColumn<bool>("fullBleed");
        QTest::addColumn<int>("width");
        QTest::newRow("band, narrow first") << false << false << 700;
        QTest::newRow("band, expanded first") << false << false << 1200;
        QTest::newRow("scrolled band, narrow first") << true << false << 700;
        QTest::newRow("scrolled band, expanded first") << true << false << 1200;
        QTest::newRow("full bleed, narrow first") << false << true << 700;
        QTest::newRow("full bleed, expanded first") << false << true << 1200;
    }
    void crossingKeepsTheBodyInPlace()
    {
        QFETCH(bool, scrollable);
        QFETCH(bool, fullBleed);
        QFETCH(int, width);
        struct Tally : QObject {
            int hides = 0;
            int moves = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                hides += event->type() == QEvent::Hide ? 1 : 0;
                moves += event->type() == QEvent::ParentChange ? 1 : 0;
                return false;
            }
        } tally;
        auto* body = new QLabel(QStringLiteral("body"));
        AppScaffoldOptions options;
        options.scrollable = scrollable;
        options.fullBleed = fullBleed;
        options.introCard = introCard();
        ScaffoldWindow w(width, options, body);
        AppScaffold* s = w.scaffold;
        const QPointer<QWidget> parent = body->parentWidget();
        body->installEventFilter(&tally);
        for (int crossing = 0; crossing < 3; ++crossing) {
            const bool expanded = !s->isExpandedLayout();
            const int windowWidth = expanded ? 1200 : 700;
            w.window->resize(windowWidth, 700);
            QTRY_COMPARE(s->isExpandedLayout(), expanded);
            QVERIFY(parent && body->parentWidget() == parent);
            QCOMPARE(tally.hides, 0);
            QCOMPARE(tally.moves, 0);
            QVERIFY(body->isVisible());
            QCOMPARE(s->appBar() != nullptr, !expanded);
            QCOMPARE(s->inlineIntroCard() != nullptr, expanded);
            const int inset = expanded && !fullBleed ? CenteredBodyBand::sidePadding : 0;
            QTRY_COMPARE(body->mapTo(w.window.get(), QPoint(0, 0)).x(), inset);
            QCOMPARE(body->width(), windowWidth - 2 * inset);
        }
    }

    // A window resized across the breakpoint: the scaffold takes its new
    // form first and lays the body out once, at its new place and size (not
    // first in the old form at the new width, then again).
    void crossingLaysTheBodyOutOnce_data()
    {
        QTest::addColumn<bool>("scrollable");
        QTest::addColumn<bool>("fullBleed");
        QTest::newRow("band") << false << false;
        QTest::newRow("scrolled band") << true << false;
        QTest::newRow("full bleed") << false << true;
    }
    void crossingLaysTheBodyOutOnce()
    {
        QFETCH(bool, scrollable);
        QFETCH(bool, fullBleed);
        struct Resizes : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                count += event->type() == QEvent::Resize ? 1 : 0;
                return false;
            }
        } resizes;
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* text = new QLabel(QStringLiteral("A line long enough to wrap in a narrow window ").repeated(8));
        text->setWordWrap(true);
        column->addWidget(text);
        column->addWidget(new QLabel(QStringLiteral("under it")));
        AppScaffoldOptions options;
        options.scrollable = scrollable;
        options.fullBleed = fullBleed;
        options.introCard = introCard();
        ScaffoldWindow w(1200, options, body);
        AppScaffold* s = w.scaffold;
        QVERIFY(s->isExpandedLayout());
        body->installEventFilter(&resizes);
        for (const int windowWidth : { 700, 1200, 700 }) {
            resizes.count = 0;
            w.window->resize(windowWidth, 700);
            const bool expanded = windowWidth >= 840;
            QCOMPARE(s->isExpandedLayout(), expanded);
            QCOMPARE(resizes.count, 1);
            const int inset = expanded && !fullBleed ? CenteredBodyBand::sidePadding : 0;
            const QRect placed(body->mapTo(w.window.get(), QPoint(0, 0)), body->size());
            QCOMPARE(placed.x(), inset);
            QCOMPARE(placed.width(), windowWidth - 2 * inset);
            // Nothing is left to lay out again when the turn ends.
            QCoreApplication::processEvents();
            QCOMPARE(resizes.count, 1);
            QCOMPARE(QRect(body->mapTo(w.window.get(), QPoint(0, 0)), body->size()), placed);
        }
    }

    void fullBleedAndScrollable()
    {
        auto* body = new QLabel(QStringLiteral("body"));
        AppScaffoldOptions options;
        options.fullBleed = true;
        ScaffoldWindow bleed(1200, options, body);
        QVERIFY(!bleed.scaffold->bodyBand());
        QTRY_COMPARE(body->width(), 1200);

        // A list page centres its rows itself: never inside a band, which
        // would leave its list narrower than its intro.
        auto* list = new SetupListPage(QStringLiteral("Plans"), introCard());
        ScaffoldWindow listPage(1200, {}, list);
        QVERIFY(!listPage.scaffold->bodyBand());
        QTRY_COMPARE(list->width(), 1200);

        auto* tall = new QWidget;
        tall->setMinimumHeight(2000);
        AppScaffoldOptions scrolling;
        scrolling.scrollable = true;
        ScaffoldWindow band(1200, scrolling, tall);
        QVERIFY(band.scaffold->bodyBand()->scrollArea());
        QTRY_VERIFY(band.scaffold->bodyBand()->scrollArea()->verticalScrollBar()->maximum() > 0);
    }

    // A scrolled band gives its body the height the body needs at the
    // band's width, also when the body's wrapping rows arrive after the band
    // was built (a page that renders once its data is in): taller than the
    // window, the body scrolls instead of being squeezed to the window.
    void scrolledBandGivesALaterWrappingBodyItsHeight_data()
    {
        QTest::addColumn<bool>("rowsFirst");
        QTest::newRow("rows before the band") << true;
        QTest::newRow("rows after the band") << false;
    }
    void scrolledBandGivesALaterWrappingBodyItsHeight()
    {
        QFETCH(bool, rowsFirst);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        const auto addRows = [column] {
            for (int i = 0; i < 40; ++i)
                column->addWidget(new KitLabel(QStringLiteral("A line of text that wraps onto a second line "
                                                              "and a third when the band is narrow, row %1.")
                                                   .arg(i),
                    KitText::body));
        };
        if (rowsFirst)
            addRows();
        AppScaffoldOptions options;
        options.scrollable = true;
        options.maxContentWidth = 600;
        ScaffoldWindow w(1200, options, body);
        if (!rowsFirst)
            addRows();
        QScrollArea* scroll = w.scaffold->bodyBand()->scrollArea();
        QVERIFY(scroll);
        QTRY_VERIFY(body->height() > scroll->viewport()->height());
        QCOMPARE(body->height(), body->heightForWidth(body->width()));
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    }

    // Who draws the bar and which form the body takes, in the application's
    // own shell: the bar is the shell's top bar whenever the shell shows its
    // chrome (by the window's width, whatever the zoom), else the page's own
    // app bar; the body takes its wide form by its logical width (the pane's
    // over the zoom). Either way exactly one bar shows the page's title, its
    // back arrow and its actions (the intro's help button among them while
    // the body is narrow), and the body stays where it is as the zoom or
    // the width moves across.
    void whoDrawsTheBarAndTheBodysForm_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("fromWidth"); // the width the page showed at first (0: the same)
        QTest::addColumn<bool>("shellBar");
        QTest::addColumn<bool>("wide");
        // 1280 less the rail and the menu column is a 928-pixel pane.
        QTest::newRow("1280 at 0.6") << 1280 << 0.6 << 0 << true << true;
        QTest::newRow("1280 at 1.0") << 1280 << 1.0 << 0 << true << true;
        QTest::newRow("1280 at 1.1") << 1280 << 1.1 << 0 << true << true;
        QTest::newRow("1280 at 1.2") << 1280 << 1.2 << 0 << true << false;
        QTest::newRow("1280 at 1.5") << 1280 << 1.5 << 0 << true << false;
        QTest::newRow("1280 at 2.0") << 1280 << 2.0 << 0 << true << false;
        // At exactly 1.0 the window's width decides the body's form.
        QTest::newRow("840 at 1.0") << 840 << 1.0 << 0 << true << true;
        QTest::newRow("839 at 0.6") << 839 << 0.6 << 0 << false << true;
        QTest::newRow("800 at 0.6") << 800 << 0.6 << 0 << false << true;
        QTest::newRow("800 at 0.9") << 800 << 0.9 << 0 << false << true;
        QTest::newRow("800 at 1.0") << 800 << 1.0 << 0 << false << false;
        QTest::newRow("800 at 2.0") << 800 << 2.0 << 0 << false << false;
        QTest::newRow("800 at 0.6, from 1280") << 800 << 0.6 << 1280 << false << true;
        QTest::newRow("1280 at 2.0, from 800") << 1280 << 2.0 << 800 << true << false;
        QTest::newRow("1280 at 0.6, from 800") << 1280 << 0.6 << 800 << true << true;
    }
    void whoDrawsTheBarAndTheBodysForm()
    {
        QFETCH(int, width);
        QFETCH(double, zoom);
        QFETCH(int, fromWidth);
        QFETCH(bool, shellBar);
        QFETCH(bool, wide);
        const auto resetZoom = qScopeGuard([] { ZoomProvider::instance().reset(); });
        ZoomProvider::instance().reset();
        PageChromeRegistry::instance().resetForTesting();
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/dashboard", "/unified-home" })
            RouteRegistry::setPage(QString::fromLatin1(path), labelPage);
        QPointer<QWidget> body;
        QPointer<QWidget> action;
        RouteRegistry::setPage(QStringLiteral("/tasks"), [&body, &action](const RouteState&) {
            AppScaffoldOptions options;
            options.introCard = introCard();
            options.showBack = true;
            options.actions << new ElegantIconButton(KitIcon::plus, QStringLiteral("Add new"));
            action = options.actions.first();
            body = tabsOverList().body;
            return new AppScaffold(QStringLiteral("Documents"), body, options);
        });
        RoutedShell shell;
        shell.frame->resize(fromWidth > 0 ? fromWidth : width, 800);
        QTRY_VERIFY(shell.frame->findChild<AppScaffold*>());
        auto* scaffold = shell.frame->findChild<AppScaffold*>();
        auto* desktop = shell.frame->findChild<DesktopShellV2*>();
        QVERIFY(desktop);
        QTRY_VERIFY(scaffold->isVisible());
        QWidget* bodyParent = body->parentWidget();
        // Zoomed by the keys' steps, as a person zooms.
        const int steps = int(std::lround((zoom - 1.0) / ZoomProvider::step));
        for (int i = 0; i < std::abs(steps); ++i)
            steps > 0 ? ZoomProvider::instance().zoomIn() : ZoomProvider::instance().zoomOut();
        QCOMPARE(ZoomProvider::instance().factor(), zoom);
        shell.frame->resize(width, 800);
        QTRY_COMPARE(desktop->showsChrome(), shellBar);
        QTRY_COMPARE(scaffold->barDrawnByShell(), shellBar);
        QTRY_COMPARE(scaffold->isExpandedLayout(), wide);
        QCOMPARE(DesktopShellV2::drawsPageBar(scaffold), shellBar);
        QCoreApplication::processEvents();

        // One bar: the shell's with the page's chrome, or the page's own.
        QCOMPARE(scaffold->pageScaffold() != nullptr, shellBar);
        QCOMPARE(scaffold->appBar() != nullptr, !shellBar);
        QCOMPARE(PageChromeRegistry::instance().depth(), shellBar ? 1 : 0);
        QList<QPointer<QWidget>> barActions;
        if (shellBar) {
            DesktopMainPaneTopBar* top = desktop->topBar();
            QVERIFY(top && top->isVisible());
            top->catchUp();
            QCOMPARE(top->bar()->displayedTitle().section(QStringLiteral(" | "), 0, 0),
                QStringLiteral("Documents"));
            QVERIFY(top->bar()->showsBack());
            for (QWidget* shown : top->shownActions())
                barActions << shown;
        } else {
            QVERIFY(!desktop->topBar() || !desktop->topBar()->isVisible());
            QVERIFY(scaffold->appBar()->isVisible());
            KitLabel* title = scaffold->appBar()->findChild<KitLabel*>();
            QVERIFY(title && title->isVisible());
            QCOMPARE(title->text(), QStringLiteral("Documents"));
            QCOMPARE(scaffold->leadingButton()->toolTip(), QStringLiteral("Back"));
            for (QWidget* shown : scaffold->appBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (shown->isVisible())
                    barActions << shown;
            // Clear of the caption buttons, at the window's zoom.
            auto* overlay = qobject_cast<WindowsCaptionOverlay*>(shell.frame.get());
            QVERIFY(overlay && overlay->minimizeButton()->isVisible());
            const QRect buttons(overlay->minimizeButton()->mapTo(overlay, QPoint(0, 0)),
                QSize(overlay->width() - overlay->minimizeButton()->x(), overlay->closeButton()->height()));
            QCOMPARE(buttons.width(), 3 * ZoomScope::px(overlay, PageTopBar::captionButtonWidth));
            for (const auto& part : barActions)
                QVERIFY2(!QRect(part->mapTo(overlay, QPoint(0, 0)), part->size()).intersects(buttons),
                    part->metaObject()->className());
            QVERIFY(scaffold->appBar()->width() <= scaffold->width());
        }
        QVERIFY(barActions.contains(QPointer<QWidget>(action.data())));
        QVERIFY(action->isVisible());

        // The body's form.
        QCOMPARE(scaffold->inlineIntroCard() != nullptr, wide);
        if (wide)
            QVERIFY(scaffold->inlineIntroCard()->isVisible());
        QCOMPARE(scaffold->introHelpButton() != nullptr, !wide);
        if (!wide) {
            QVERIFY(scaffold->introHelpButton()->isVisible());
            QVERIFY(barActions.contains(QPointer<QWidget>(scaffold->introHelpButton())));
        }
        QVERIFY(body && body->isVisible());
        QCOMPARE(body->parentWidget(), bodyParent);
    }

    // A short pane zoomed in: the parts above the body (the intro card, the
    // narrow app bar) and the body's fixed header keep their full height,
    // and the list below keeps room to show rows, the page scrolling as one
    // when both do not fit; a pane tall enough keeps its parts fixed.
    void aShortPaneScrollsAsOnePage_data()
    {
        QTest::addColumn<QSize>("pane");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<bool>("scrolls");
        // The main pane of a 1216 x 760 window, of an 800 x 700 one and of a
        // 1280 x 800 one. At 2.0 the first two are narrow in logical pixels:
        // the page takes its narrow form, with its app bar above instead of
        // the intro card. A pane wide enough to stay expanded when zoomed in
        // but short keeps the intro card above and scrolls.
        QTest::newRow("1216x760 window at 2.0") << QSize(944, 704) << 2.0 << false;
        QTest::newRow("800x700 window at 2.0") << QSize(800, 644) << 2.0 << true;
        QTest::newRow("wide short pane at 2.0") << QSize(1760, 620) << 2.0 << true;
        QTest::newRow("wide short pane at 1.5") << QSize(1400, 480) << 1.5 << true;
        QTest::newRow("1216x760 window at 1.0") << QSize(944, 704) << 1.0 << false;
        QTest::newRow("1280x800 window at 1.0") << QSize(1008, 744) << 1.0 << false;
        QTest::newRow("800x700 window at 0.6") << QSize(800, 644) << 0.6 << false;
    }
    void aShortPaneScrollsAsOnePage()
    {
        QFETCH(QSize, pane);
        QFETCH(qreal, zoom);
        QFETCH(bool, scrolls);
        ZoomScope scope;
        scope.setFactor(zoom);
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        const auto [body, bodyColumn, tabs, list] = tabsOverList();
        AppScaffoldOptions options;
        options.introCard = introCard();
        auto* scaffold = new AppScaffold(QStringLiteral("Documents"), body, options);
        column->addWidget(scaffold);
        scope.resize(pane);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QCoreApplication::processEvents();

        const auto shownHeight = [scaffold](const QWidget* part) {
            return QRect(part->mapTo(scaffold, QPoint(0, 0)), part->size())
                .intersected(scaffold->rect())
                .height();
        };
        const int listRoom = ZoomScope::px(scaffold, AppScaffold::shortPaneListRoom);
        // A pane as wide as a wide window has the shell's bar, not one of its
        // own: only a wide body's intro card lies above the body then.
        QWidget* above = scaffold->isExpandedLayout() ? static_cast<QWidget*>(scaffold->inlineIntroCard())
                                                      : scaffold->appBar();
        if (!above) {
            QVERIFY(scaffold->barDrawnByShell());
            QCOMPARE(scaffold->scrollsAsOnePage(), scrolls);
            QVERIFY2(shownHeight(list) >= listRoom, qPrintable(QString::number(shownHeight(list))));
            return;
        }
        const int aboveHeight = scaffold->isExpandedLayout() ? above->heightForWidth(above->width())
                                                             : ZoomScope::px(scaffold, 56);
        QVERIFY(aboveHeight > 0);
        QTRY_COMPARE(above->height(), aboveHeight);
        QCOMPARE(tabs->height(), ZoomScope::px(scaffold, 48));
        QTRY_COMPARE(scaffold->scrollsAsOnePage(), scrolls);
        QCOMPARE(scaffold->pageOffset(), 0);
        QVERIFY2(shownHeight(above) == aboveHeight, // the page opens at its top
            qPrintable(QStringLiteral("%1 at %2, page %3 at %4")
                           .arg(above->height())
                           .arg(above->mapTo(scaffold, QPoint(0, 0)).y())
                           .arg(scaffold->height())
                           .arg(scaffold->pageOffset())));
        if (!scrolls) {
            QVERIFY2(shownHeight(list) >= listRoom, qPrintable(QString::number(shownHeight(list))));
            return;
        }
        // Scrolled to its end, the parts above have left and the body fills
        // the pane: its header whole, the list below it.
        scaffold->setPageOffset(scaffold->pageRange());
        QCOMPARE(shownHeight(above), 0);
        QCOMPARE(shownHeight(tabs), tabs->height());
        QCOMPARE(shownHeight(tabs) + shownHeight(list), scaffold->height());
        QCOMPARE(list->mapTo(scaffold, QPoint(0, list->height())).y(), scaffold->height());
    }

    // Scrolling a short page: a wheel towards the end moves the page before
    // the list inside it, one towards the start moves the list first; the
    // focus moving to a part out of view brings it into view.
    void aShortPageScrollsBeforeItsList()
    {
        ZoomScope scope;
        scope.setFactor(2.0);
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        const auto [body, bodyColumn, tabs, list] = tabsOverList();
        auto* last = new QPushButton(QStringLiteral("last"));
        bodyColumn->addWidget(last);
        AppScaffoldOptions options;
        options.introCard = introCard();
        auto* scaffold = new AppScaffold(QStringLiteral("Documents"), body, options);
        column->addWidget(scaffold);
        // Wide enough to stay expanded at 2.0, too short for its parts.
        scope.resize(1760, 560);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QTRY_VERIFY(scaffold->scrollsAsOnePage());
        QCOMPARE(scaffold->pageOffset(), 0);
        QScrollBar* rows = list->verticalScrollBar();
        QVERIFY(rows->maximum() > 0);

        const auto wheel = [list](int notches) {
            const QPointF at(20, 20);
            QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &event);
        };
        // Down: the page first, the list only once the page is at its end.
        wheel(-1);
        QVERIFY(scaffold->pageOffset() > 0);
        QCOMPARE(rows->value(), 0);
        for (int i = 0; i < 40 && scaffold->pageOffset() < scaffold->pageRange(); ++i)
            wheel(-1);
        QCOMPARE(scaffold->pageOffset(), scaffold->pageRange());
        wheel(-1);
        QVERIFY(rows->value() > 0);
        // Up: the list first, then the page.
        const int pageEnd = scaffold->pageOffset();
        wheel(1);
        QCOMPARE(scaffold->pageOffset(), pageEnd);
        for (int i = 0; i < 40 && rows->value() > 0; ++i)
            wheel(1);
        QCOMPARE(rows->value(), 0);
        wheel(1);
        QVERIFY(scaffold->pageOffset() < pageEnd);

        // The focus on a control below the pane brings it into view.
        scaffold->setPageOffset(0);
        const auto lastBottom = [&] { return last->mapTo(scaffold, QPoint(0, last->height())).y(); };
        QVERIFY(lastBottom() > scaffold->height());
        last->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(lastBottom() <= scaffold->height());
        QVERIFY(scaffold->pageOffset() > 0);
    }

    // --- Leading button --------------------------------------------------------

    void backOrMenu()
    {
        AppScaffoldOptions sub;
        sub.showBack = true;
        int backs = 0;
        sub.onBack = [&backs] { ++backs; };
        ScaffoldWindow page(800, sub);
        QCOMPARE(page.scaffold->leadingButton()->toolTip(), QStringLiteral("Back"));
        QVERIFY(!page.scaffold->edgeDetector());
        QTest::mouseClick(page.scaffold->leadingButton(), Qt::LeftButton);
        QCOMPARE(backs, 1);

        ScaffoldWindow top(800);
        QCOMPARE(top.scaffold->leadingButton()->toolTip(), QStringLiteral("Menu"));
        QCOMPARE(top.scaffold->leadingButton()->icon(), KitIcon::menu);
        QVERIFY(top.scaffold->edgeDetector());
        QTRY_COMPARE(top.scaffold->edgeDetector()->width(), 20);
        QCOMPARE(
            top.scaffold->edgeDetector()->height(), top.scaffold->edgeDetector()->parentWidget()->height());

        AppScaffoldOptions wide;
        wide.showBack = true;
        ScaffoldWindow expanded(1200, wide);
        QCOMPARE(PageChromeRegistry::instance().current().showBack, std::optional<bool>(true));
    }

    // Alt+Left, the Back key and the mouse's back button run the back step
    // from anywhere in the window, also where a scroll area holds the input
    // (it reads Left whatever the modifiers, and takes every press over its
    // rows) or a widget reads the key itself. Escape is not a back step: it
    // is left to what has the focus.
    void backKeysReachTheBackStep_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrollable");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("backs");
        QTest::addColumn<int>("own");
        QTest::newRow("narrow, scrolling page, Alt+Left")
            << 800 << true << "plain" << false << "Alt+Left" << 1 << 0;
        QTest::newRow("narrow, scrolled page, Alt+Left")
            << 800 << true << "plain" << true << "Alt+Left" << 1 << 0;
        QTest::newRow("wide, scrolled band, Alt+Left")
            << 1200 << true << "plain" << true << "Alt+Left" << 1 << 0;
        QTest::newRow("page without scrolling, Alt+Left")
            << 800 << false << "plain" << false << "Alt+Left" << 1 << 0;
        QTest::newRow("body's own scroll area, scrolled, Alt+Left")
            << 800 << false << "own area" << true << "Alt+Left" << 1 << 0;
        QTest::newRow("wide, body's own scroll area, Alt+Left")
            << 1200 << false << "own area" << false << "Alt+Left" << 1 << 0;
        QTest::newRow("focused list, Alt+Left") << 800 << false << "list" << false << "Alt+Left" << 1 << 0;
        // A button moves the focus on with the arrows, the modifiers aside.
        QTest::newRow("focused button, Alt+Left")
            << 800 << false << "button" << false << "Alt+Left" << 1 << 0;
        // The focus outside the page, in the bars around it (a field, a
        // button): the key climbs to the window unread and goes to the page.
        QTest::newRow("field beside the page, Alt+Left")
            << 1200 << false << "chrome field" << false << "Alt+Left" << 1 << 0;
        QTest::newRow("button beside the page, Alt+Left")
            << 1200 << false << "chrome button" << false << "Alt+Left" << 1 << 0;
        QTest::newRow("field beside the page, Back key")
            << 1200 << false << "chrome field" << false << "Back key" << 1 << 0;
        QTest::newRow("scrolled page, Esc") << 800 << true << "plain" << true << "Esc" << 0 << 0;
        QTest::newRow("list, mouse back over its rows")
            << 800 << false << "list" << false << "mouse back" << 1 << 0;
        QTest::newRow("wide, list, mouse back over its rows")
            << 1200 << false << "list" << false << "mouse back" << 1 << 0;
        QTest::newRow("scrolled page, mouse back")
            << 800 << true << "plain" << true << "mouse back" << 1 << 0;
        // A widget that would read the key itself never sees it: the
        // window's action has it first.
        QTest::newRow("key reader above its scroll area")
            << 800 << false << "own key" << true << "Alt+Left" << 1 << 0;
        QTest::newRow("key reader, wide scrolling band, Back key")
            << 1200 << true << "own key" << true << "Back key" << 1 << 0;
    }
    void backKeysReachTheBackStep()
    {
        QFETCH(int, width);
        QFETCH(bool, scrollable);
        QFETCH(QString, kind);
        QFETCH(bool, scrolled);
        QFETCH(QString, input);
        QFETCH(int, backs);
        QFETCH(int, own);
        auto* body = new BackKeysBody(kind, scrolled);
        AppScaffoldOptions options;
        options.showBack = true;
        options.scrollable = scrollable;
        int steps = 0;
        options.onBack = [&steps] { ++steps; };
        ScaffoldWindow page(width, options, body);
        if (kind.startsWith(QLatin1String("chrome"))) {
            QWidget* beside = kind == QLatin1String("chrome button")
                ? static_cast<QWidget*>(new QPushButton(QStringLiteral("Rail")))
                : new QLineEdit;
            page.window->layout()->addWidget(beside);
            body->target = beside;
        }
        page.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.window.get()));
        QScrollBar* bar = nullptr;
        if (scrolled) {
            // The body's own area, else the scaffold's around it.
            QAbstractScrollArea* area = body->area;
            for (QWidget* up = body->parentWidget(); !area && up; up = up->parentWidget())
                area = qobject_cast<QAbstractScrollArea*>(up);
            QVERIFY(area);
            bar = area->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 0);
            bar->setValue(bar->maximum());
        }
        const int at = bar ? bar->value() : 0;
        if (kind.startsWith(QLatin1String("chrome"))) {
            QTRY_VERIFY(body->target->isVisible());
            body->target->setFocus();
            QCOMPARE(QApplication::focusWidget(), body->target);
        }
        if (input == u"Esc") {
            QTest::keyClick(body->target, Qt::Key_Escape);
        } else if (input == u"Back key") {
            back_input::send(input, body->target, body->target);
        } else if (input == u"mouse back") {
            // Over a list the press lands on the rows' viewport.
            auto* list = qobject_cast<QAbstractScrollArea*>(body->target);
            back_input::send(input, list ? list->viewport() : body->target);
        } else {
            body->target->setFocus();
            back_input::send(input, body->target, body->target);
        }
        QCOMPARE(steps, backs);
        QCOMPARE(body->own, own);
        if (bar)
            QCOMPARE(bar->value(), at);
    }

    // The default back step: a page pushed over another goes back to it, a
    // page opened by a go goes back to where it was opened from (not to a
    // parent page), and with nothing left on the trail the role's home;
    // signed in, that is never the sign-in page, even with no held session
    // (as just after the last onboarding step).
    void defaultBackGoesWhereThePageWasOpenedFrom()
    {
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/tasks", "/dashboard", "/unified-home" })
            RouteRegistry::setPage(QString::fromLatin1(path), labelPage);
        registerProfileWithBack();
        RoutedShell shell;
        AppRouter::Built& built = shell.built;
        const std::unique_ptr<QWidget>& frame = shell.frame;
        QCoreApplication::processEvents();
        shell.push(QStringLiteral("/profile"));
        QTRY_VERIFY(frame->findChild<AppScaffold*>());
        QVERIFY(built.router->canPop());
        frame->findChild<AppScaffold*>()->goBack();
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/tasks"));

        built.router->go(QStringLiteral("/profile"));
        QTRY_VERIFY(frame->findChild<AppScaffold*>());
        QVERIFY(!built.router->canPop());
        frame->findChild<AppScaffold*>()->goBack();
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/tasks"));

        built.router->go(QStringLiteral("/profile"));
        QTRY_VERIFY(frame->findChild<AppScaffold*>());
        built.router->restartTrail(); // nothing before it
        frame->findChild<AppScaffold*>()->goBack();
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/unified-home"));
    }

    // --- Drawer ----------------------------------------------------------------

    void drawerOpensAndCloses()
    {
        ScaffoldWindow w(800);
        QSignalSpy modal(&ModalPresence::instance(), &ModalPresence::changed);
        QTest::mouseClick(w.scaffold->leadingButton(), Qt::LeftButton);
        QTRY_VERIFY(openDrawerEntry(w.window.get()));
        DrawerEntry* entry = openDrawerEntry(w.window.get());
        QCOMPARE(ModalPresence::instance().count(), 1);
        QTRY_VERIFY(entry->isSettled());
        QCOMPARE(entry->drawerGeometry().x(), 0);
        QCOMPARE(entry->drawerGeometry().width(), AppDrawer::drawerWidth);
        // The barrier does not close it.
        QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(700, 300));
        QCoreApplication::processEvents();
        QVERIFY(entry->isOpen());
        QTest::keyClick(entry, Qt::Key_Escape);
        QVERIFY(entry->isFinished());
        QTRY_COMPARE(ModalPresence::instance().count(), 0);
        QPointer<DrawerEntry> gone(entry);
        QTRY_VERIFY(!gone);
    }

    void drawerTilesFollowAccess_data()
    {
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("member without rights")
            << QStringList {} << QStringList { "Home", "Updates", "Profile", "Contact us" };
        QTest::newRow("goals only") << QStringList { "/goals" }
                                    << QStringList { "Home", "Updates", "Goals", "Profile", "Contact us" };
        QTest::newRow("leader acting for nobody")
            << QStringList { "/office", "/goals", "/content" }
            << QStringList { "Home", "Updates", "Office", "Goals", "Content", "Profile", "Contact us" };
    }
    void drawerTilesFollowAccess()
    {
        QFETCH(QStringList, allowed);
        QFETCH(QStringList, tiles);
        AppDrawer::Services services;
        services.canOpen = [allowed](QWidget*, const QString& route) { return allowed.contains(route); };
        services.homeRoute = [](QWidget*) { return QStringLiteral("/unified-home"); };
        AppDrawer::setServices(services);
        AppDrawer drawer(nullptr, nullptr, {});
        QCOMPARE(drawer.tileLabels(), tiles);
        QCOMPARE(drawer.sections().first().items.first().route, QStringLiteral("/unified-home"));
        QCOMPARE(drawer.sections().last().items.first().route, QStringLiteral("/settings/contact"));
        for (const char* fixed : { "Privacy Policy", "Terms of Use", "About", "Logout" })
            QVERIFY(drawer.tileFor(QString::fromLatin1(fixed)));
    }

    // The brand heading reads on the header's card in both themes (the
    // deep indigo and purple sank into the dark card).
    void drawerHeadingReadsInBothThemes()
    {
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            AppDrawer drawer(nullptr, nullptr, {});
            drawer.resize(AppDrawer::drawerWidth, 800);
            const QImage image
                = drawer.grab(QRect(0, 0, AppDrawer::drawerWidth, AppDrawer::headerHeight)).toImage();
            const QColor card = AppTheme::bgCard(&drawer);
            // The heading's own ink: the coloured pixels of the brand gradient.
            qreal best = 1;
            int coloured = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::max({ c.red(), c.green(), c.blue() })
                            - std::min({ c.red(), c.green(), c.blue() })
                        < 40)
                        continue;
                    ++coloured;
                    best = std::max(best, contrastRatio(c, card));
                }
            }
            QVERIFY(coloured > 20);
            QVERIFY2(best >= 3.0, qPrintable(QString::number(best) + (dark ? " dark" : " light")));
        }
        ThemeController::instance().setDark(false, false);
    }

    void drawerTileNavigatesAfterClosing()
    {
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/dashboard", "/unified-home", "/profile" })
            RouteRegistry::setPage(QString::fromLatin1(path), labelPage);
        RouteRegistry::setPage(QStringLiteral("/tasks"), [](const RouteState&) {
            return new AppScaffold(QStringLiteral("Tasks"), new QLabel(QStringLiteral("tasks")));
        });
        RoutedShell shell;
        AppRouter::Built& built = shell.built;
        const std::unique_ptr<QWidget>& frame = shell.frame;
        QTRY_VERIFY(frame->findChild<AppScaffold*>());
        auto* scaffold = frame->findChild<AppScaffold*>();
        QTRY_VERIFY(scaffold->menuButton() && scaffold->menuButton()->isVisible());
        QTest::qWait(400); // the page's fade-in takes the clicks meanwhile
        QTest::mouseClick(scaffold->menuButton(), Qt::LeftButton);
        QTRY_VERIFY(openDrawerEntry(frame.get()));
        DrawerEntry* entry = openDrawerEntry(frame.get());
        auto* drawer = qobject_cast<AppDrawer*>(entry->content());
        QVERIFY(drawer);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(drawer->tileFor(QStringLiteral("Profile")), Qt::LeftButton);
        QVERIFY(entry->isFinished());
        QCOMPARE(built.router->currentLocation(), QStringLiteral("/tasks"));
        QTRY_COMPARE(built.router->currentLocation(), QStringLiteral("/profile"));
        QVERIFY(clock.elapsed() >= AppDrawer::navigationDelayMs - 5);
    }

    // "Contact us" opens over the page the person is on: Back returns there,
    // not to the settings menu under the form's location, never opened.
    void drawerContactOpensOverThePageAndBackReturns()
    {
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/dashboard", "/unified-home", "/profile", "/settings" })
            RouteRegistry::setPage(QString::fromLatin1(path), labelPage);
        RouteRegistry::setPage(QStringLiteral("/settings/contact"), labelPage);
        RouteRegistry::setPage(QStringLiteral("/tasks"), [](const RouteState&) {
            return new AppScaffold(QStringLiteral("Tasks"), new QLabel(QStringLiteral("tasks")));
        });
        RoutedShell shell;
        const std::unique_ptr<QWidget>& frame = shell.frame;
        QTRY_VERIFY(frame->findChild<AppScaffold*>());
        auto* scaffold = frame->findChild<AppScaffold*>();
        QTRY_VERIFY(scaffold->menuButton() && scaffold->menuButton()->isVisible());
        QTest::qWait(400); // the page's fade-in takes the clicks meanwhile
        QTest::mouseClick(scaffold->menuButton(), Qt::LeftButton);
        QTRY_VERIFY(openDrawerEntry(frame.get()));
        auto* drawer = qobject_cast<AppDrawer*>(openDrawerEntry(frame.get())->content());
        QVERIFY(drawer);
        QTest::mouseClick(drawer->tileFor(QStringLiteral("Contact us")), Qt::LeftButton);
        Router* router = shell.built.router;
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/settings/contact"));
        QVERIFY(router->canPop());
        router->pop();
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/tasks"));
    }

    // Narrow, a drawer page reached from another leads back to it, as the
    // wide top bar's arrow does, and keeps the drawer's menu beside Back.
    void aNarrowPageReachedFromAnotherLeadsBack()
    {
        RouteRegistry::clearForTesting();
        for (const char* path : { "/login", "/dashboard", "/unified-home", "/profile" })
            RouteRegistry::setPage(QString::fromLatin1(path), labelPage);
        RouteRegistry::setPage(QStringLiteral("/tasks"), [](const RouteState&) {
            return new AppScaffold(QStringLiteral("Tasks"), new QLabel(QStringLiteral("tasks")));
        });
        RoutedShell shell;
        Router* router = shell.built.router;
        router->go(QStringLiteral("/profile"));
        router->go(QStringLiteral("/tasks"));
        AppScaffold* scaffold = nullptr;
        QTRY_VERIFY((scaffold = shell.frame->findChild<AppScaffold*>()) && scaffold->isVisible());
        QTRY_VERIFY(scaffold->leadingButton() && scaffold->leadingButton()->isVisible());
        QCOMPARE(scaffold->leadingButton()->toolTip(), QStringLiteral("Back"));
        QCOMPARE(scaffold->leadingButton()->icon(), KitIcon::arrowLeft);
        QVERIFY(scaffold->menuButton() && scaffold->menuButton() != scaffold->leadingButton());
        QVERIFY(scaffold->menuButton()->isVisible());
        QTest::qWait(400); // the page's fade-in takes the clicks meanwhile
        QTest::mouseClick(scaffold->leadingButton(), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation(), QStringLiteral("/profile"));
    }

    void drawerLinksAndLogoutFailures()
    {
        QList<QUrl> opened;
        bool openResult = false;
        bool signOutFails = true;
        int signOuts = 0;
        AppDrawer::Services services;
        services.openExternal = [&](const QUrl& url) {
            opened << url;
            return openResult;
        };
        services.signOut = [&](QString reason) -> QCoro::Task<> {
            ++signOuts;
            if (reason != QStringLiteral("user_manual_drawer"))
                throw std::runtime_error("wrong reason");
            if (signOutFails)
                throw std::runtime_error("offline");
            co_return;
        };
        AppDrawer::setServices(services);
        ScaffoldWindow w(800);
        OverlayHost* host = OverlayHost::of(w.window.get());

        w.scaffold->openDrawer();
        QTRY_VERIFY(openDrawerEntry(w.window.get()));
        auto* drawer = qobject_cast<AppDrawer*>(openDrawerEntry(w.window.get())->content());
        QTest::mouseClick(drawer->tileFor(QStringLiteral("Privacy Policy")), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl> { AppDrawer::privacyPolicyUrl() });
        QVERIFY(host->hasToastStack()); // "Could not open link"
        QTRY_VERIFY(!openDrawerEntry(w.window.get()));

        w.scaffold->openDrawer();
        QTRY_VERIFY(openDrawerEntry(w.window.get()));
        DrawerEntry* entry = openDrawerEntry(w.window.get());
        drawer = qobject_cast<AppDrawer*>(entry->content());
        QTest::mouseClick(drawer->tileFor(QStringLiteral("Logout")), Qt::LeftButton);
        QTRY_COMPARE(signOuts, 1);
        // The progress dialog closes; the drawer stays for another try.
        QTRY_VERIFY(host->topEntry() == entry);
        QVERIFY(entry->isOpen());
        entry->finish();
    }

    // The sign-out's progress dialog lives in the window: it closes when the
    // sign-out returns, also when the drawer that showed it is gone by then
    // (the redirect to the sign-in page tears the drawer down first).
    void logoutProgressClosesWhenTheDrawerIsGone()
    {
        // Held until the test starts it again at 0 (a timer awaited must be
        // running, or the wait ends at once).
        QTimer gate;
        gate.setSingleShot(true);
        gate.start(std::chrono::hours(1));
        bool returned = false;
        AppDrawer::Services services;
        services.signOut = [&gate, &returned](QString) -> QCoro::Task<> {
            co_await qCoro(gate).waitForTimeout();
            returned = true;
        };
        AppDrawer::setServices(services);
        ScaffoldWindow w(800);
        OverlayHost* host = OverlayHost::of(w.window.get());
        w.scaffold->openDrawer();
        QTRY_VERIFY(openDrawerEntry(w.window.get()));
        QPointer<DrawerEntry> entry = openDrawerEntry(w.window.get());
        auto* drawer = qobject_cast<AppDrawer*>(entry->content());
        QTest::mouseClick(drawer->tileFor(QStringLiteral("Logout")), Qt::LeftButton);
        QTRY_COMPARE(host->entries().size(), 2);
        QVERIFY(host->topEntry() != entry);
        delete entry.data();
        QCOMPARE(host->entries().size(), 1);
        gate.start(0);
        QTRY_VERIFY(returned);
        QTRY_VERIFY(host->entries().isEmpty());
        AppDrawer::resetServices();
    }

    void edgeSwipeOpensOncePerDrag()
    {
        DrawerEdgeSwipeDetector detector;
        QSignalSpy fired(&detector, &DrawerEdgeSwipeDetector::triggered);
        detector.dragStarted();
        detector.dragUpdated(10);
        detector.dragUpdated(14); // exactly 24: not yet
        QCOMPARE(fired.count(), 0);
        detector.dragUpdated(-5);
        detector.dragUpdated(5); // back at 24
        QCOMPARE(fired.count(), 0);
        detector.dragUpdated(0.5);
        QCOMPARE(fired.count(), 1);
        detector.dragUpdated(100);
        QCOMPARE(fired.count(), 1);
        detector.dragStarted();
        QCOMPARE(detector.distance(), 0.0);
        detector.dragUpdated(30);
        QCOMPARE(fired.count(), 2);
    }

    void edgeSwipeByMouse_data()
    {
        QTest::addColumn<int>("startX");
        QTest::addColumn<bool>("opens");
        QTest::newRow("inside the strip") << 5 << true;
        QTest::newRow("outside the strip") << 40 << false;
    }
    void edgeSwipeByMouse()
    {
        QFETCH(int, startX);
        QFETCH(bool, opens);
        ScaffoldWindow w(800);
        QWidget* body = w.scaffold->body();
        QTRY_COMPARE(w.scaffold->edgeDetector()->width(), 20);
        const int y = body->height() / 2;
        QTest::mousePress(body, Qt::LeftButton, {}, QPoint(startX, y));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(body, QPoint(startX + step * 10, y));
        QTest::mouseRelease(body, Qt::LeftButton, {}, QPoint(startX + 40, y));
        QCoreApplication::processEvents();
        QCOMPARE(openDrawerEntry(w.window.get()) != nullptr, opens);
        if (DrawerEntry* entry = openDrawerEntry(w.window.get())) {
            QCOMPARE(OverlayHost::of(w.window.get())->entries().size(), 1); // only once
            entry->finish();
        }
    }

    // --- Intro sheet -----------------------------------------------------------

    void introSheetShowsDismissedCard()
    {
        PreferencesStore::instance().setBool(PageIntroCard::prefsKey(QStringLiteral("documents")), true);
        AppScaffoldOptions options;
        options.introCard = introCard();
        ScaffoldWindow w(800, options);
        QTest::mouseClick(w.scaffold->introHelpButton(), Qt::LeftButton);
        OverlayHost* host = OverlayHost::of(w.window.get());
        QTRY_VERIFY(host->topEntry());
        auto* sheetCard = host->topEntry()->findChild<PageIntroCard*>();
        QVERIFY(sheetCard);
        QVERIFY(sheetCard->isInSheet());
        QVERIFY(sheetCard->heightForWidth(400) > 0); // shown although dismissed on the page
        QVERIFY(!sheetCard->dismissButton() || !sheetCard->dismissButton()->isVisible());
        // "Need more help" keeps 20 pixels from either side of the sheet.
        QWidget* help = host->topEntry()->findChild<QWidget*>(QStringLiteral("needMoreHelp"));
        QVERIFY(help);
        QTRY_VERIFY(help->width() > 0);
        QWidget* sheetBody = help->parentWidget();
        QCOMPARE(help->geometry().left(), 20);
        QCOMPARE(sheetBody->width() - help->geometry().right() - 1, 20);
        QCOMPARE(ModalPresence::instance().count(), 1);
        host->topEntry()->finish();

        AppScaffoldOptions hidden = options;
        hidden.hideIntroHelp = true;
        ScaffoldWindow quiet(800, hidden);
        QVERIFY(!quiet.scaffold->introHelpButton());
        PreferencesStore::instance().remove(PageIntroCard::prefsKey(QStringLiteral("documents")));
    }

    // --- Mobile rail -----------------------------------------------------------

    void mobileRailSides_data()
    {
        QTest::addColumn<bool>("left");
        QTest::newRow("left edge") << true;
        QTest::newRow("right edge") << false;
    }
    void mobileRailSides()
    {
        QFETCH(bool, left);
        QWidget window;
        window.resize(600, 700);
        window.show();
        QStringList ran;
        MobileRailItem tasks { QStringLiteral("Tasks"), QString(), KitIcon::check,
            [&ran] { ran << "tasks"; } };
        MobileRailItem help { QStringLiteral("Help"), QString(), KitIcon::circleHelp,
            [&ran] { ran << "help"; } };
        QPointer<MobileRailPanel> rail
            = showMobileRail(&window, left, { tasks }, [&ran] { ran << "more"; }, { help });
        QVERIFY(rail);
        QCOMPARE(ModalPresence::instance().count(), 0); // not a modal
        QCOMPARE(rail->panelGeometry().x(), left ? -96 : 600); // starts off-screen
        QTRY_VERIFY(rail->isSettled());
        QCOMPARE(rail->panelGeometry(), QRect(left ? 0 : 600 - 96, 0, 96, 700));
        QVERIFY(rail->tileFor(QStringLiteral("More")));
        QVERIFY(rail->tileFor(QStringLiteral("Help")));
        QTest::mouseClick(rail->tileFor(QStringLiteral("Tasks")), Qt::LeftButton);
        QVERIFY(ran.isEmpty()); // after the rail has gone
        rail->close([&ran] { ran << "again"; }); // a second close adds nothing
        QTRY_VERIFY(!rail);
        QCOMPARE(ran, QStringList { "tasks" });

        QPointer<MobileRailPanel> second
            = showMobileRail(&window, left, { tasks }, [&ran] { ran << "more"; });
        QTRY_VERIFY(second->isSettled());
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(left ? 400 : 100, 300)); // the scrim
        QTRY_VERIFY(!second);
        QCOMPARE(ran, QStringList { "tasks" });
    }

    // --- Compact assistant page ------------------------------------------------

    void compactPageBeforeFirstFrame()
    {
        CompactAssistantPage page;
        QVERIFY(!page.chatService());
        page.composer()->bar()->setText(QStringLiteral("hello"));
        page.handleSend(QStringLiteral("hello"), {});
        QCOMPARE(page.composer()->bar()->text(), QStringLiteral("hello"));
        QVERIFY(page.shownTexts().isEmpty());
        QVERIFY(!page.showsEmptyText());
    }

    void compactPageSendsTurnsAndShowsLastTwo()
    {
        auto page = std::make_unique<CompactAssistantPage>();
        page->resize(400, 600);
        page->show();
        QTRY_VERIFY(page->chatService());
        QVERIFY(page->ownsChatService());
        QVERIFY(page->showsEmptyText());

        // Blank text and attachments that are not uploaded send nothing.
        Attachment uploading;
        uploading.uploadStatus = UploadStatus::uploading;
        uploading.url = QStringLiteral("https://x/y");
        Attachment failed;
        failed.uploadStatus = UploadStatus::error;
        page->composer()->bar()->setText(QStringLiteral("   "));
        page->handleSend(QStringLiteral("   "), { uploading, failed });
        QCOMPARE(page->composer()->bar()->text(), QStringLiteral("   "));
        QVERIFY(fakeSettle());
        QCOMPARE(_chat->host.count("POST", "/conversation/respond"), 0);

        _chat->serveStream(
            meta("c-1") + token("First answer") + done(), FakeStreamEnd::End, FakeStreamMode::Length);
        page->composer()->bar()->setText(QStringLiteral("  What is on screen?  "));
        page->composer()->bar()->handleSend();
        QTRY_COMPARE(page->composer()->bar()->text(), QString());
        QVERIFY(_chat->host.waitForRequests("POST", "/conversation/respond", 1));
        QVERIFY(_chat->host.lastRequest("POST", "/conversation/respond").body.contains("What is on screen?"));
        QVERIFY(waitIdle(*page->chatService()));
        QTRY_COMPARE(page->shownTexts(), (QStringList { "What is on screen?", "First answer" }));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("userBubble")));

        _chat->serveStream(token("Second answer") + done(), FakeStreamEnd::End, FakeStreamMode::Length);
        page->handleSend(QStringLiteral("And now?"), {});
        QVERIFY(waitIdle(*page->chatService()));
        QTRY_COMPARE(page->shownTexts(), (QStringList { "And now?", "Second answer" }));
        QCOMPARE(page->chatService()->messages().size(), 4);

        QPointer<ChatService> owned = page->chatService();
        page.reset();
        QVERIFY(!owned);
    }

    void compactPageBorrowsBoundService()
    {
        ChatService bound(&DioClient::instance());
        FloatingComposerSession session;
        session.attach(&bound, QStringLiteral("c-9"));
        CompactAssistantPage::Hooks hooks;
        hooks.session = [&session] { return &session; };
        int expands = 0;
        hooks.expand = [&expands](QWidget*) { ++expands; };
        {
            CompactAssistantPage page(hooks);
            page.show();
            QTRY_COMPARE(page.chatService(), &bound);
            QVERIFY(!page.ownsChatService());
            QTest::mouseClick(page.findChild<ShellIconButton*>(), Qt::LeftButton); // "Expand to full window"
            QCOMPARE(expands, 1);
        }
        QVERIFY(!bound.isDisposed());
    }

    void compactStripButtons()
    {
        CompactModeController::instance().resetForTesting();
        BrandConfig::initialize(); // the Nuvoro brand, whose texts these are
        CompactAssistantPage page;
        page.show();
        QCOMPARE(page.strip()->height(), CompactAssistantPage::stripHeight);
        const auto buttons = page.strip()->findChildren<ShellIconButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->toolTip(), QStringLiteral("Expand to full window"));
        QCOMPARE(buttons.at(1)->toolTip(), QStringLiteral("Close Nuvoro Vesk"));
        // The composer settles its height once laid out.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        const QSize window = page.size();
        QTest::mouseClick(buttons.at(0), Qt::LeftButton); // not in compact mode: nothing
        QCoreApplication::processEvents();
        QVERIFY(!CompactModeController::instance().isActive());
        QCOMPARE(page.size(), window);
        const int drags = _wm->dragCount();
        QTest::mousePress(page.strip(), Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(_wm->dragCount(), drags + 1);
    }

    void compactModeExitRestoresWindow()
    {
        CompactModeController& controller = CompactModeController::instance();
        controller.resetForTesting();
        QWidget window;
        window.resize(400, 600);
        window.show();
        PreferencesStore::instance().setString(CompactModeController::restoreBoundsKey,
            QStringLiteral(R"({"x":10,"y":20,"width":1000,"height":700,"maximized":false})"));
        QSignalSpy changed(&controller, &CompactModeController::changed);
        controller.markEntered(QStringLiteral("/tasks"));
        runTask(controller.exit(&window));
        QVERIFY(!controller.isActive());
        QVERIFY(!controller.returnRoute());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(window.size(), QSize(1000, 700));
        QCOMPARE(window.minimumSize(), QSize(400, 600));

        // Bounds that do not parse are logged and skipped; the mode still ends.
        PreferencesStore::instance().setString(
            CompactModeController::restoreBoundsKey, QStringLiteral("{oops"));
        controller.markEntered(std::nullopt);
        runTask(controller.exit(&window));
        QVERIFY(_chat->logged(QStringLiteral("[CompactModeController] bounds restore parse failed: ")));
        QVERIFY(!controller.isActive());
        QCOMPARE(window.size(), QSize(1000, 700));
        PreferencesStore::instance().remove(CompactModeController::restoreBoundsKey);
    }

    void compactModeExitTakesTheRouteOnlyWithItsContext()
    {
        CompactModeController& controller = CompactModeController::instance();
        controller.resetForTesting();
        const auto plain = [](const RouteState&) -> QWidget* { return new QWidget; };
        RouterOptions options;
        options.initialLocation = QStringLiteral("/start");
        options.routes = { Route::page(QStringLiteral("/start"), plain),
            Route::page(QStringLiteral("/tasks"), plain), Route::page(QStringLiteral("/dashboard"), plain) };
        Router router(std::move(options));
        setAppRouter(&router);
        QWidget window;
        window.resize(400, 600);
        window.show();

        // Not in compact mode: nothing moves.
        QSignalSpy changed(&controller, &CompactModeController::changed);
        runTask(controller.exit(&window));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(router.currentLocation(), QStringLiteral("/start"));

        // The saved route, then "/dashboard" when none was saved.
        controller.markEntered(QStringLiteral("/tasks"));
        runTask(controller.exit(&window));
        QCOMPARE(router.currentLocation(), QStringLiteral("/tasks"));
        controller.markEntered(std::nullopt);
        runTask(controller.exit(&window));
        QCOMPARE(router.currentLocation(), QStringLiteral("/dashboard"));

        // With its context gone the mode still ends, and nothing navigates.
        router.go(QStringLiteral("/start"));
        controller.markEntered(QStringLiteral("/tasks"));
        runTask(controller.exit(nullptr));
        QVERIFY(!controller.isActive());
        QVERIFY(!controller.returnRoute());
        QCOMPARE(router.currentLocation(), QStringLiteral("/start"));

        // A record that says maximized maximises the window after its bounds.
        PreferencesStore::instance().setString(CompactModeController::restoreBoundsKey,
            QStringLiteral(R"({"x":0,"y":0,"width":900,"height":650,"maximized":true})"));
        controller.markEntered(std::nullopt);
        runTask(controller.exit(&window));
        QVERIFY(window.windowState().testFlag(Qt::WindowMaximized));
        PreferencesStore::instance().remove(CompactModeController::restoreBoundsKey);
        setAppRouter(nullptr);
    }

    void compactRouteIsRegistered()
    {
        RouteRegistry::clearForTesting();
        registerShellPageRoutes();
        const RouteRegistry::Registered* route = RouteRegistry::find(QStringLiteral("/compact"));
        QVERIFY(route);
        std::unique_ptr<QWidget> built(route->builder(RouteState {}));
        QVERIFY(qobject_cast<CompactAssistantPage*>(built.get()));
    }
};

VESK_TEST_MAIN(TestAppScaffold)
#include "tst_app_scaffold.moc"
