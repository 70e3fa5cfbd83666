#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "navigation/shell_chrome_state.h"
#include "shell/debug_console.h"
#include "shell/debug_console_mount.h"
#include "shell/onboarding_chrome_shell.h"
#include "shell/onboarding_flow.h"
#include "shell/onboarding_skip_action.h"
#include "shell/page_top_bar.h"
#include "support/back_input.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/overlays/toast_card.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Holds a call of the fake flow until open() is emitted.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void open();
};

class FakeFlow : public OnboardingFlow {
public:
    std::optional<QString> previous;
    bool failRead = false;
    QHash<QString, QString> routes;
    bool failComplete = false;
    bool failSignOut = false;
    Gate* gate = nullptr; // when set, completions and sign-outs wait for it

    int stateReads = 0;
    QStringList completions;
    QStringList signOuts;
    int rehearsalEnds = 0;

    QCoro::Task<std::optional<QString>> previousBeatBefore(QString beatId) override
    {
        ++stateReads;
        lastBeat = beatId;
        if (failRead)
            throw std::runtime_error("walker unreachable");
        const std::optional<QString> answer = previous; // read again and again: a copy
        co_return answer;
    }
    std::optional<QString> routeForBeat(const QString& beatId) const override
    {
        if (!routes.contains(beatId))
            return std::nullopt;
        return routes.value(beatId);
    }
    QCoro::Task<> completeOnboarding(QString reason) override
    {
        completions << reason;
        if (gate)
            co_await qCoro(gate, &Gate::open);
        if (failComplete)
            throw std::runtime_error("server says no");
    }
    void endRehearsal() override { ++rehearsalEnds; }
    QCoro::Task<> signOut(QString reason) override
    {
        signOuts << reason;
        if (gate)
            co_await qCoro(gate, &Gate::open);
        if (failSignOut)
            throw std::runtime_error("sign-out failed");
    }

    QString lastBeat;
};

// A marker page for the locations the frame navigates to.
class Marker : public QWidget {
public:
    explicit Marker(QString name)
        : name(std::move(name))
    { }
    QString name;
};

// A router in a window of a given width whose "/onboarding/step" shows a
// frame made from the options the test sets.
class Harness {
public:
    explicit Harness(OnboardingChromeShell::Options options, int width = 1000, int height = 800,
        std::function<QWidget*()> makeContent = {})
    {
        _options = std::move(options);
        std::vector<Route> routes;
        routes.push_back(Route::page(
            QStringLiteral("/onboarding/step"), [this, makeContent](const RouteState&) -> QWidget* {
                auto* content = makeContent ? makeContent() : new QWidget;
                frame = new OnboardingChromeShell(content, _options);
                return frame;
            }));
        for (const char* path :
            { "/onboarding/walker", "/onboarding/persona", "/dashboard", "/unified-home", "/login" }) {
            const QString location = QString::fromLatin1(path);
            routes.push_back(
                Route::page(location, [location](const RouteState&) { return new Marker(location); }));
        }
        RouterOptions routerOptions;
        routerOptions.initialLocation = QStringLiteral("/onboarding/step");
        routerOptions.routes = std::move(routes);
        router = new Router(std::move(routerOptions), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->rootNavigator());
        OverlayHost::install(&window);
        window.resize(width, height);
        window.show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window);
    }

    QString location() const { return router->currentLocation(); }
    void tapBack() { QTest::mouseClick(frame->topBar()->backButton(), Qt::LeftButton); }

    QWidget window;
    Router* router = nullptr;
    QPointer<OnboardingChromeShell> frame;

private:
    OnboardingChromeShell::Options _options;
};

OnboardingChromeShell::Options walkerPage(const QString& beat)
{
    OnboardingChromeShell::Options options;
    options.showBack = true;
    options.beatId = beat;
    return options;
}

QString lastToastTitle(QWidget* window)
{
    ToastStack* stack = OverlayHost::of(window)->toastStack();
    if (!stack || stack->isEmpty())
        return {};
    auto* card = qobject_cast<ToastCard*>(stack->toasts().last()->face());
    return card ? card->titleLabel()->text() : QString();
}

} // namespace

class TstOnboardingChrome : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<FakeFlow> flow;

private Q_SLOTS:
    void init()
    {
        flow = std::make_shared<FakeFlow>();
        OnboardingFlow::setInstance(flow);
        ShellChromeState::instance().resetForTesting();
        OnboardingChromeShell::setDefaultProgressStripFactory({});
    }
    void cleanup() { OnboardingFlow::setInstance(nullptr); }

    void backReturnsToThePreviousBeat()
    {
        flow->previous = QStringLiteral("persona");
        flow->routes.insert(QStringLiteral("persona"), QStringLiteral("/onboarding/persona"));
        Harness h(walkerPage(QStringLiteral("goals")));
        QVERIFY(h.frame->showsBack());
        h.tapBack();
        QTRY_COMPARE(h.location(), QStringLiteral("/onboarding/persona"));
        QCOMPARE(flow->stateReads, 2); // as the page opened, and on the tap
        QCOMPARE(flow->lastBeat, QStringLiteral("goals"));
    }

    // A Back that would lead nowhere is never offered: on the first beat,
    // and where the earlier beat has no page, the walker's answer as the
    // page opens takes it away before anyone presses it (a control that
    // only hid itself).
    void aBackThatLeadsNowhereIsNotOffered_data()
    {
        QTest::addColumn<bool>("earlierBeat");
        QTest::newRow("the first beat") << false;
        QTest::newRow("an earlier beat without a page") << true;
    }
    void aBackThatLeadsNowhereIsNotOffered()
    {
        QFETCH(bool, earlierBeat);
        if (earlierBeat)
            flow->previous = QStringLiteral("persona"); // no route known for it
        Harness h(walkerPage(earlierBeat ? QStringLiteral("goals") : QStringLiteral("persona")));
        QTRY_VERIFY(!h.frame->showsBack());
        QVERIFY(!h.frame->topBar()->backButton()->isVisible());
        QVERIFY(!h.frame->canGoBack());
        QCOMPARE(h.location(), QStringLiteral("/onboarding/step"));
        QVERIFY(!h.frame->isBusy());
    }

    void aFailedReadKeepsTheButtonForAnotherTry()
    {
        flow->failRead = true;
        Harness h(walkerPage(QStringLiteral("goals")));
        h.tapBack();
        QTRY_VERIFY(!h.frame->isBusy());
        QVERIFY(h.frame->showsBack());
        QVERIFY(h.frame->canGoBack());
        h.tapBack();
        QTRY_COMPARE(flow->stateReads, 3); // as the page opened, and on each tap
        QCOMPARE(h.location(), QStringLiteral("/onboarding/step"));
    }

    void anOwnBackHandlerIsAlwaysShownAndNeverAsksTheWalker()
    {
        int handled = 0;
        OnboardingChromeShell::Options options = walkerPage(QStringLiteral("persona"));
        options.onBack = [&] { ++handled; };
        Harness h(options);
        QVERIFY(h.frame->showsBack());
        h.tapBack();
        h.tapBack();
        QCOMPARE(handled, 2);
        QCOMPARE(flow->stateReads, 0);
        QVERIFY(h.frame->showsBack());
    }

    // The keyboard's and the mouse's back reach the frame's back step from
    // the page inside it, also from a field in a scroll area and from the
    // scroll area itself, which reads Left whatever the modifiers.
    void backKeysRunTheBackStep_data()
    {
        QTest::addColumn<QString>("from"); // "field" or "area"
        QTest::addColumn<QString>("input");
        QTest::newRow("Alt+Left from a field") << "field"
                                               << "Alt+Left";
        QTest::newRow("Alt+Left from the scroll area") << "area"
                                                       << "Alt+Left";
        QTest::newRow("Back key from a field") << "field"
                                               << "Back key";
        QTest::newRow("mouse back button") << "field"
                                           << "mouse back";
    }
    void backKeysRunTheBackStep()
    {
        QFETCH(QString, from);
        QFETCH(QString, input);
        int handled = 0;
        OnboardingChromeShell::Options options = walkerPage(QStringLiteral("goals"));
        options.onBack = [&] { ++handled; };
        QPointer<QLineEdit> field;
        QPointer<QScrollArea> area;
        Harness h(options, 1000, 800, [&] {
            auto* scroll = new QScrollArea;
            auto* inner = new QWidget;
            auto* column = new QVBoxLayout(inner);
            field = new QLineEdit;
            column->addWidget(field);
            inner->setMinimumSize(1600, 1600);
            scroll->setWidget(inner);
            area = scroll;
            return scroll;
        });
        h.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h.window));
        QWidget* target = from == QLatin1String("area") ? static_cast<QWidget*>(area.data()) : field.data();
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        if (input == QLatin1String("Alt+Left"))
            QTest::keyClick(h.window.windowHandle(), Qt::Key_Left, Qt::AltModifier);
        else if (input == QLatin1String("Back key"))
            QTest::keyClick(h.window.windowHandle(), Qt::Key_Back);
        else
            back_input::send(input, area->widget(), nullptr, QPoint(300, 300));
        QCOMPARE(handled, 1);
    }

    void aPageHidesAndShowsItsOwnBack()
    {
        int handled = 0;
        OnboardingChromeShell::Options options = walkerPage(QStringLiteral("research"));
        options.onBack = [&] { ++handled; };
        Harness h(options);
        h.frame->setShowBack(false);
        QVERIFY(!h.frame->showsBack());
        QVERIFY(!h.frame->topBar()->backButton()->isVisible());
        h.frame->setShowBack(true);
        QVERIFY(h.frame->showsBack());
        h.tapBack();
        QCOMPARE(handled, 1);

        // A walker page that learned there is no earlier beat stays hidden.
        Harness walker(walkerPage(QStringLiteral("persona")));
        walker.tapBack();
        QTRY_VERIFY(!walker.frame->showsBack());
        walker.frame->setShowBack(true);
        QVERIFY(!walker.frame->showsBack());
    }

    void withoutABeatBackGoesToTheWalker()
    {
        OnboardingChromeShell::Options options;
        options.showBack = true;
        Harness h(options);
        h.tapBack();
        QTRY_COMPARE(h.location(), QStringLiteral("/onboarding/walker"));
        QCOMPARE(flow->stateReads, 0);
    }

    void backIsHiddenWithoutShowBack()
    {
        OnboardingChromeShell::Options options;
        options.beatId = QStringLiteral("goals");
        Harness h(options);
        QVERIFY(!h.frame->showsBack());
    }

    void topBarActionsInOrder()
    {
        OnboardingChromeShell::Options options;
        options.showSkipAction = true;
        Harness h(options);
        QStringList names;
        for (QWidget* action : h.frame->actions())
            names << action->objectName();
        QCOMPARE(names,
            (QStringList {
                "onboardingSkipAction", "themeToggleAction", "terminalToggleAction", "helpAction" }));
        QCOMPARE(h.frame->skipAction()->toolTip(), QStringLiteral("Onboarding options"));

        Harness plain { OnboardingChromeShell::Options() };
        QCOMPARE(plain.frame->actions().size(), 3);
        QVERIFY(!plain.frame->skipAction());
    }

    void themeAndConsoleButtonsFollowTheirState()
    {
        Harness h { OnboardingChromeShell::Options() };
        QWidget* theme = h.frame->actions().at(0);
        QWidget* console = h.frame->actions().at(1);
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
        QCOMPARE(theme->toolTip(), QStringLiteral("Theme: Light"));
        QTest::mouseClick(theme, Qt::LeftButton);
        QCOMPARE(ThemeProvider::instance().themeMode(), ThemeMode::dark);
        QCOMPARE(theme->toolTip(), QStringLiteral("Theme: Dark"));
        ThemeProvider::instance().setThemeMode(ThemeMode::light);

        QCOMPARE(console->toolTip(), QStringLiteral("Show console"));
        QTest::mouseClick(console, Qt::LeftButton);
        QVERIFY(ShellChromeState::instance().consoleVisible());
        QCOMPARE(console->toolTip(), QStringLiteral("Hide console"));
    }

    void skipMenuEntries()
    {
        OnboardingChromeShell::Options options;
        options.showSkipAction = true;
        Harness h(options);
        OnboardingSkipAction* skip = h.frame->skipAction();
        QTest::mouseClick(skip, Qt::LeftButton);
        QVERIFY(!skip->menuHandle().isClosed());
        auto* popup = qobject_cast<PopupEntry*>(OverlayHost::of(&h.window)->topEntry());
        QVERIFY(popup);
        auto* menu = qobject_cast<ElegantPopupMenu*>(popup->card());
        QVERIFY(menu);
        QStringList labels;
        for (PopupMenuRow* row : menu->rows())
            labels << row->data().label;
        QCOMPARE(labels,
            (QStringList { "Skip for now", "Don't show again", "I finished this already", "Sign out" }));
        PopupMenuRow* signOut = menu->rows().last();
        QVERIFY(signOut->data().dividerBefore);
        QCOMPARE(signOut->labelColour(), AppTheme::warningClr(signOut));
        QVERIFY(!menu->rows().first()->data().dividerBefore);
        QVERIFY(!menu->rows().first()->data().destructive);
    }

    void leavingOnboarding_data()
    {
        QTest::addColumn<OnboardingSkipAction::Choice>("choice");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("completions");
        QTest::addColumn<QString>("destination");
        QTest::newRow("skip for now, narrow window")
            << OnboardingSkipAction::Choice::skipForNow << 800 << QStringList() << "/unified-home";
        QTest::newRow("skip for now, wide window")
            << OnboardingSkipAction::Choice::skipForNow << 1000 << QStringList() << "/dashboard";
        QTest::newRow("don't show again") << OnboardingSkipAction::Choice::dontShowAgain << 1000
                                          << QStringList { "user_skipped" } << "/dashboard";
        QTest::newRow("finished already, narrow") << OnboardingSkipAction::Choice::alreadyFinished << 800
                                                  << QStringList { "user_already_done" } << "/unified-home";
    }
    void leavingOnboarding()
    {
        QFETCH(OnboardingSkipAction::Choice, choice);
        QFETCH(int, width);
        QFETCH(QStringList, completions);
        QFETCH(QString, destination);
        OnboardingChromeShell::Options options;
        options.showSkipAction = true;
        Harness h(options, width);
        h.frame->skipAction()->choose(choice);
        QTRY_COMPARE(h.location(), destination);
        QCOMPARE(flow->completions, completions);
        QCOMPARE(flow->rehearsalEnds, 1);
        QVERIFY(flow->signOuts.isEmpty());
    }

    void aSecondChoiceWhileBusyDoesNothing()
    {
        Gate gate;
        flow->gate = &gate;
        OnboardingChromeShell::Options options;
        options.showSkipAction = true;
        Harness h(options);
        OnboardingSkipAction* skip = h.frame->skipAction();
        skip->choose(OnboardingSkipAction::Choice::dontShowAgain);
        QVERIFY(skip->isBusy());
        QVERIFY(!skip->isEnabled());
        skip->choose(OnboardingSkipAction::Choice::alreadyFinished);
        skip->choose(OnboardingSkipAction::Choice::signOut);
        skip->openMenu(); // busy: no menu
        QVERIFY(skip->menuHandle().isClosed());
        Q_EMIT gate.open();
        QTRY_COMPARE(h.location(), QStringLiteral("/dashboard"));
        QCOMPARE(flow->completions, QStringList { "user_skipped" });
        QVERIFY(flow->signOuts.isEmpty());
    }

    void aFailedCompletionShowsAToastAndReenablesTheMenu()
    {
        flow->failComplete = true;
        OnboardingChromeShell::Options options;
        options.showSkipAction = true;
        Harness h(options);
        OnboardingSkipAction* skip = h.frame->skipAction();
        skip->choose(OnboardingSkipAction::Choice::alreadyFinished);
        QTRY_VERIFY(!skip->isBusy());
        QVERIFY(skip->isEnabled());
        QCOMPARE(h.location(), QStringLiteral("/onboarding/step"));
        QCOMPARE(flow->rehearsalEnds, 0);
        QCOMPARE(lastToastTitle(&h.window), QStringLiteral("Could not update onboarding. Please try again."));
    }

    void signOutGoesToLogin()
    {
        OnboardingChromeShell::Options options;
        options.showSkipAction = true;
        Harness h(options);
        h.frame->skipAction()->choose(OnboardingSkipAction::Choice::signOut);
        QTRY_COMPARE(h.location(), QStringLiteral("/login"));
        QCOMPARE(flow->signOuts, QStringList { "user_onboarding_menu" });
        QCOMPARE(flow->rehearsalEnds, 1);
    }

    void aFailedSignOutShowsAToast()
    {
        flow->failSignOut = true;
        OnboardingChromeShell::Options options;
        options.showSkipAction = true;
        Harness h(options);
        OnboardingSkipAction* skip = h.frame->skipAction();
        skip->choose(OnboardingSkipAction::Choice::signOut);
        QTRY_VERIFY(!skip->isBusy());
        QCOMPARE(h.location(), QStringLiteral("/onboarding/step"));
        QCOMPARE(lastToastTitle(&h.window), QStringLiteral("Could not sign out. Please try again."));
    }

    void progressStripChoice()
    {
        int made = 0;
        OnboardingChromeShell::setDefaultProgressStripFactory([&](const std::optional<QString>&) {
            ++made;
            auto* strip = new QWidget;
            strip->setObjectName(QStringLiteral("defaultStrip"));
            return strip;
        });
        OnboardingChromeShell::Options withDefault;
        withDefault.showProgress = true;
        OnboardingChromeShell a(new QWidget, withDefault);
        QCOMPARE(a.strip()->objectName(), QStringLiteral("defaultStrip"));

        auto* own = new QWidget;
        OnboardingChromeShell::Options withOwn;
        withOwn.showProgress = true;
        withOwn.progressStrip = own;
        OnboardingChromeShell b(new QWidget, withOwn);
        QCOMPARE(b.strip(), own);

        OnboardingChromeShell c(new QWidget, OnboardingChromeShell::Options());
        QVERIFY(!c.strip());
        QCOMPARE(made, 1);
    }

    void ingestionStripFollowsTheWindowWidth()
    {
        auto* strip = new QWidget;
        strip->setFixedSize(200, 40);
        OnboardingChromeShell::Options options;
        options.ingestionStrip = strip;
        Harness h(options, 1000, 700);
        QVERIFY(h.frame->ingestionFloats());
        QTRY_COMPARE(strip->geometry(), QRect(16, h.frame->height() - 16 - 40, 200, 40));
        QCOMPARE(h.frame->layout()->indexOf(strip), -1);

        h.window.resize(800, 700);
        QTRY_VERIFY(!h.frame->ingestionFloats());
        // In the column, right under the top bar (no progress strip here).
        QCOMPARE(h.frame->layout()->indexOf(strip), 1);
        QVERIFY(strip->isVisible());

        h.window.resize(900, 700);
        QTRY_VERIFY(h.frame->ingestionFloats());
        QCOMPARE(h.frame->layout()->indexOf(strip), -1);
    }

    void consoleMountDocksOrCovers()
    {
        Harness h(OnboardingChromeShell::Options(), 1000, 700);
        DebugConsoleMount* mount = h.frame->consoleMount();
        QVERIFY(!mount->isVisible());
        ShellChromeState::instance().setConsoleVisible(true);
        QVERIFY(mount->isVisible());
        QVERIFY(mount->isDocked());
        QCOMPARE(mount->geometry(), QRect(0, h.frame->height() - 240, h.frame->width(), 240));
        ShellChromeState::instance().setConsoleHeight(300);
        QCOMPARE(mount->height(), 300);

        h.window.resize(500, 700);
        QTRY_VERIFY(!mount->isDocked());
        QCOMPARE(mount->geometry(), h.frame->rect());

        ShellChromeState::instance().setConsoleVisible(false);
        QVERIFY(!mount->isVisible());
        QVERIFY(!mount->console());
    }
};

VESK_TEST_MAIN(TstOnboardingChrome)
#include "tst_onboarding_chrome.moc"
