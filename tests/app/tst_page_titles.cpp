// Every location of the shell a signed-in owner can open, against the local
// stand-in through the application's own router and shell, in a wide and a
// narrow window (and zoomed in, wide): the page shows exactly one bar, the
// shell's or the page's own app bar, and that bar has a title. A page never
// leaves the bar empty, nor draws a header of its own under another bar.
#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "app_window_fixture.h"
#include "auth/auth_service.h"
#include "features/chat/conversation_page.h"
#include "features/chat/message_actions.h"
#include "navigation/page_chrome.h"
#include "navigation/route_declarations.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "navigation/shell_chrome_state.h"
#include "navigation/shell_mode.h"
#include "shell/page_top_bar.h"
#include "shown_bars.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/style/zoom_provider.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The full patterns of the shell's declared pages, in declaration order.
QStringList declaredShellPages()
{
    QStringList patterns;
    std::vector<QString> chain;
    for (const RouteDeclaration& row : routeDeclarations()) {
        chain.resize(std::size_t(row.depth));
        const QString full = row.depth == 0 ? row.pattern : chain.back() + u'/' + row.pattern;
        chain.push_back(full);
        if (row.placement == RoutePlacement::shell && row.kind == RouteKind::page)
            patterns << full;
    }
    return patterns;
}

} // namespace

class TstPageTitles : public QObject, public AppWindowFixture {
    Q_OBJECT

    std::unique_ptr<StandInSession> _session;

    Router* router() const { return appRouter(); }
    QString here() const { return router() ? router()->currentLocation() : QString(); }

    // Goes to `location` and waits for its page; the location it settled on.
    QString visit(const QString& location)
    {
        const QPointer<QWidget> before = shown::page(_window.get());
        router()->go(location);
        // A location that settles on the page already shown leaves it.
        (void)QTest::qWaitFor([this, before] { return shown::page(_window.get()) != before; }, 1000);
        if (!QTest::qWaitFor([this] { return shown::page(_window.get()) != nullptr; }, 2000))
            return {};
        settle();
        return here();
    }

    // What the page shown after going to `pattern` (its parameters filled
    // in) gets wrong about its bar; "" when nothing.
    QString checkPage(const QString& pattern)
    {
        QString location = pattern;
        location.replace(QRegularExpression(QStringLiteral(":[A-Za-z]+")), QStringLiteral("x1"));
        const QString landed = visit(location);
        if (landed.isEmpty())
            return location + QStringLiteral(": no page showed");
        QWidget* page = shown::page(_window.get());
        if (page && page->objectName() == u"routerErrorPage")
            return {};
        // An onboarding step, in the onboarding frame of its own.
        if (shell_mode::showsPageAlone(landed) && landed.startsWith(u"/onboarding"))
            return {};
        QWidget* window = _window.get();
        // The bar is laid out a moment after the page shows.
        (void)QTest::qWaitFor(
            [window] { return shown::barCount(window) == 1 && !shown::barTitle(window).isEmpty(); }, 500);
        settle();
        const int bars = shown::barCount(window);
        if (bars != 1)
            return QStringLiteral("%1 (at %2) shows %3 bars").arg(location, landed).arg(bars);
        if (shown::barTitle(window).trimmed().isEmpty())
            return QStringLiteral("%1 (at %2) shows a bar without a title").arg(location, landed);
        // Reached from the page before, it leads back there.
        if (router()->canGoBack() && !shown::backArrow(window))
            return QStringLiteral("%1 (at %2) shows no back arrow").arg(location, landed);
        return {};
    }

    static void addSweepColumns()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("leader");
    }

    // One row of the sweep: signs its person in, opens the window at its
    // size and zoom and visits every declared shell page.
    void sweepShellPages()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, zoom);
        QFETCH(QString, email);
        QFETCH(QString, leader);
        QVERIFY(signInAs(email, leader));
        ZoomProvider::instance().reset();
        while (ZoomProvider::instance().factor() < zoom - 1e-9)
            ZoomProvider::instance().zoomIn();
        while (ZoomProvider::instance().factor() > zoom + 1e-9)
            ZoomProvider::instance().zoomOut();
        QCOMPARE(ZoomProvider::instance().factor(), zoom);
        QVERIFY(openWindow(width, height));
        const QStringList patterns = declaredShellPages();
        QVERIFY(patterns.size() > 50);
        QStringList faults;
        for (const QString& pattern : patterns) {
            const QString fault = checkPage(pattern);
            if (!fault.isEmpty())
                faults << fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        runTask(AuthService::instance().initialize());
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
    }
    void cleanup()
    {
        closeWindow();
        ZoomProvider::instance().reset();
    }
    void cleanupTestCase()
    {
        authState().setAuthenticated(false);
        _session.reset();
    }

    // Every page the shell declares, visited one after another, shows one
    // bar with a title and, reached from the page before, a back arrow: for
    // the owner at both sizes and every zoom, and for the other people at
    // the sizes and zooms below (two functions, run side by side).
    void everyShellPageShowsOneBarWithATitle_data()
    {
        addSweepColumns();
        const QString owner = QStringLiteral("owner@vesk.local");
        QTest::newRow("1280x800") << 1280 << 800 << 1.0 << owner << QString();
        QTest::newRow("800x700") << 800 << 700 << 1.0 << owner << QString();
        QTest::newRow("1280x800 at 2.0") << 1280 << 800 << 2.0 << owner << QString();
        QTest::newRow("800x700 at 0.6") << 800 << 700 << 0.6 << owner << QString();
        QTest::newRow("800x700 at 2.0") << 800 << 700 << 2.0 << owner << QString();
    }
    void everyShellPageShowsOneBarWithATitle() { sweepShellPages(); }

    void everyShellPageShowsOneBarWithATitleToOthers_data()
    {
        addSweepColumns();
        const QString member = QStringLiteral("member@vesk.local");
        const QString noor = QStringLiteral("leader-noor");
        QTest::newRow("member for Noor, 1280x800") << 1280 << 800 << 1.0 << member << noor;
        QTest::newRow("member for Noor, 800x700") << 800 << 700 << 1.0 << member << noor;
        QTest::newRow("member for Noor, 800x700 at 2.0") << 800 << 700 << 2.0 << member << noor;
        QTest::newRow("member for Olivia, 1280x800")
            << 1280 << 800 << 1.0 << member << QStringLiteral("user-owner");
        QTest::newRow("member for Olivia, 800x700 at 0.6")
            << 800 << 700 << 0.6 << member << QStringLiteral("user-owner");
    }
    void everyShellPageShowsOneBarWithATitleToOthers() { sweepShellPages(); }

    // A conversation the owner has (its title loaded from the stand-in) and
    // a new one: one bar, titled with the conversation; narrow, that bar is
    // the page's own header, which leads back and opens the drawer.
    void aConversationShowsOneBarWithItsTitle_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("a conversation, 1280x800") << 1280 << QStringLiteral("/conversation/conv-1") << true;
        QTest::newRow("a conversation, 800x700") << 800 << QStringLiteral("/conversation/conv-1") << true;
        QTest::newRow("a new conversation, 1280x800") << 1280 << QStringLiteral("/conversation/new") << false;
        QTest::newRow("a new conversation, 800x700") << 800 << QStringLiteral("/conversation/new") << false;
    }
    void aConversationShowsOneBarWithItsTitle()
    {
        QFETCH(int, width);
        QFETCH(QString, location);
        QFETCH(bool, loaded);
        QVERIFY(signInAs(QStringLiteral("owner@vesk.local")));
        QVERIFY(openWindow(width, width == 800 ? 700 : 800));
        QVERIFY(!visit(QStringLiteral("/tasks")).isEmpty());
        QCOMPARE(visit(location), location);
        QWidget* window = _window.get();
        auto* page = qobject_cast<ConversationPage*>(shown::page(window));
        QVERIFY(page);
        if (loaded)
            QTRY_VERIFY_WITH_TIMEOUT(page->title() != u"Chat", 3000);
        const QString title = ConversationPage::truncateTitle(page->title());
        QVERIFY(!title.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shown::barTitle(window), title, 2000);
        settle();
        QCOMPARE(shown::barCount(window), 1);
        QWidget* bar = shown::bars(window).constFirst();
        QWidget* header = page->findChild<QWidget*>(QStringLiteral("conversationHeader"));
        QVERIFY(header);
        if (width == 800) {
            QCOMPARE(bar, header);
            for (const char* name : { "conversationBack", "conversationMenu", "conversationVoice" }) {
                QWidget* control = header->findChild<QWidget*>(QLatin1String(name));
                QVERIFY2(control && control->isVisible(), name);
            }
            // Its Menu opens the navigation drawer.
            static_cast<MessageActionButton*>(header->findChild<QWidget*>(QStringLiteral("conversationMenu")))
                ->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QWidget*>(QStringLiteral("appDrawer"))
                    && window->findChild<QWidget*>(QStringLiteral("appDrawer"))->isVisible(),
                2000);
        } else {
            QVERIFY(qobject_cast<PageTopBar*>(bar));
            QVERIFY(!header->isVisible());
        }
    }
};

VESK_TEST_MAIN(TstPageTitles)
#include "tst_page_titles.moc"
