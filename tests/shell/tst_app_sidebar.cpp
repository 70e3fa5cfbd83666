#include "account_state/account_scope.h"
#include "data/chat/chat_fixture.h"
#include "ui/kit/overlays/overlay_test_util.h"

#include "fake_wait.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "platform/memory_window_manager.h"
#include "shell/app_sidebar.h"
#include "shell/app_sidebar_parts.h"
#include "shell/shell_slots.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/popup_entry.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace app_sidebar;

namespace {

const QDateTime kStart(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

QWidget* page(const RouteState& state)
{
    return new QLabel(state.location);
}

// The server's conversations, served in pages from the request's query.
struct ConversationServer {
    int total = 0;
    bool failing = false;
    bool newestFirst = false; // the conversations in reverse order
    QString lastLine = QStringLiteral("Last line\nof it");
    QStringList titles() const
    {
        QStringList out;
        for (int i = 0; i < total; ++i)
            out << QStringLiteral("Conversation %1").arg(i);
        return out;
    }
    void install(FakeHost& host)
    {
        host.on("GET", "/conversations", [this](const FakeRequest& request, FakeResponder& responder) {
            if (failing) {
                responder.json(500, Json { { "error", "down" } });
                return;
            }
            const int pageNumber = request.queryValue(QStringLiteral("page")).toInt();
            const int limit = request.queryValue(QStringLiteral("limit")).toInt();
            Json items = Json::array();
            for (int k = (pageNumber - 1) * limit; k < std::min(total, pageNumber * limit); ++k) {
                const int i = newestFirst ? total - 1 - k : k;
                items.push_back(Json { { "id", QStringLiteral("c%1").arg(i).toStdString() },
                    { "title", QStringLiteral("Conversation %1").arg(i).toStdString() },
                    { "updatedAt", "2026-03-01T11:55:00Z" },
                    { "messages",
                        Json::array({ Json { { "id", "m" }, { "content", lastLine.toStdString() } } }) } });
            }
            const bool more = pageNumber * limit < total;
            responder.json(200,
                Json { { "data",
                    { { "items", items },
                        { "pagination",
                            { { "page", pageNumber }, { "limit", limit }, { "total", total },
                                { "hasMore", more } } } } } });
        });
    }
};

} // namespace

class TestAppSidebar : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ChatFixture> _f;
    std::shared_ptr<MemoryWindowManager> _wm;
    std::unique_ptr<Router> _router;
    std::unique_ptr<TestWindow> _window;
    ConversationServer _server;
    QDateTime _now = kStart;
    QPointer<AppSidebar> _sidebar;

    int listRequests() const { return _f->host.count("GET", "/conversations"); }
    FakeRequest lastList() const { return _f->host.lastRequest("GET", "/conversations"); }

    AppSidebar* makeSidebar(std::chrono::milliseconds tick = std::chrono::hours(1))
    {
        AppSidebarOptions options;
        options.clock = [this] { return _now; };
        options.tickInterval = tick;
        options.router = _router.get();
        auto* sidebar = new AppSidebar(options, _window.get());
        _window->layout()->addWidget(sidebar);
        sidebar->show();
        _sidebar = sidebar;
        return sidebar;
    }

    // A sidebar whose first load has arrived.
    AppSidebar* loadedSidebar(std::chrono::milliseconds tick = std::chrono::hours(1))
    {
        AppSidebar* sidebar = makeSidebar(tick);
        [[maybe_unused]] bool loaded = fakeWaitFor([&] { return !sidebar->isLoading(); });
        QCoreApplication::processEvents(); // the first route check runs after the frame
        return sidebar;
    }

    bool waitForRequests(int n)
    {
        return fakeWaitFor([&] { return listRequests() >= n; });
    }
    // Lets queued loads run and shows that no further request was made.
    bool noRequestAfter(int n)
    {
        if (!fakeSettle())
            return false;
        return listRequests() == n;
    }
    void settle(AppSidebar* sidebar, int requests)
    {
        QVERIFY(waitForRequests(requests));
        QVERIFY(fakeWaitFor([&] { return !sidebar->isLoading(); }));
        QCoreApplication::processEvents(); // what the finished load queued runs
    }
    void resume()
    {
        _wm->restore();
        _wm->setActive(true);
    }

private slots:
    void initTestCase()
    {
        AppTheme::loadFonts();
        _f = std::make_unique<ChatFixture>();
        QVERIFY(_f->start());
        _wm = std::make_shared<MemoryWindowManager>();
        WindowManager::setInstance(_wm);
        QCoro::waitFor(_wm->initialize());
        _wm->show();
        _wm->setActive(true);
        RouterOptions options;
        options.initialLocation = QStringLiteral("/dashboard");
        options.routes = { Route::page(QStringLiteral("/dashboard"), page),
            Route::page(QStringLiteral("/unified-home"), page), Route::page(QStringLiteral("/chat"), page),
            Route::page(QStringLiteral("/conversation/:id"), page) };
        _router = std::make_unique<Router>(options);
    }

    void init()
    {
        _f->reset();
        _server = ConversationServer {};
        _server.total = 3;
        _server.install(_f->host);
        _now = kStart;
        _router->go(QStringLiteral("/dashboard"));
        resume();
        _window = std::make_unique<TestWindow>(900, 700);
        auto* layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
    }

    void cleanup()
    {
        delete _sidebar;
        _window.reset();
        // What the teardown posted (deferred deletions included) runs before the next test.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        _router.reset();
        _f.reset();
    }

    // --- Loading and paging ---------------------------------------------------------

    void firstLoadRunsAtOnceAndPagesOnScroll()
    {
        _server.total = 60;
        AppSidebar* sidebar = makeSidebar();
        QVERIFY(sidebar->isLoading());
        QVERIFY(sidebar->placeholders()->isVisible());
        QCOMPARE(sidebar->placeholders()->findChildren<PlaceholderRow*>().size(), 8);
        settle(sidebar, 1);
        const FakeRequest first = lastList();
        QCOMPARE(first.queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(first.queryValue(QStringLiteral("limit")), QStringLiteral("25"));
        QVERIFY(!first.hasQueryItem(QStringLiteral("source")));
        QVERIFY(!first.hasQueryItem(QStringLiteral("search")));
        QVERIFY(!sidebar->placeholders()->isVisible());
        QCOMPARE(sidebar->rows().size(), 25);
        QVERIFY(sidebar->hasMore());

        ConversationItem* row = sidebar->rowFor(QStringLiteral("c0"));
        QVERIFY(row);
        QCOMPARE(row->title(), QStringLiteral("Conversation 0"));
        QCOMPARE(row->preview(), std::optional<QString>(QStringLiteral("Last line of it")));
        QCOMPARE(row->timeText(), QStringLiteral("5m"));

        QScrollBar* bar = sidebar->scrollArea()->verticalScrollBar();
        QVERIFY(fakeWaitFor([&] { return bar->maximum() > 0; }));
        bar->setValue(int(bar->maximum() * 0.79));
        QVERIFY(noRequestAfter(1));
        bar->setValue(int(std::ceil(bar->maximum() * 0.8)));
        QVERIFY(waitForRequests(2));
        QCOMPARE(lastList().queryValue(QStringLiteral("page")), QStringLiteral("2"));
        QVERIFY(fakeWaitFor([&] { return sidebar->rows().size() == 50 && !sidebar->isLoadingMore(); }));
        QCOMPARE(sidebar->currentPage(), 2);

        QVERIFY(fakeWaitFor([&] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        QVERIFY(fakeWaitFor([&] { return sidebar->rows().size() == 60 && !sidebar->isLoadingMore(); }));
        QCOMPARE(sidebar->currentPage(), 3);
        QVERIFY(!sidebar->hasMore());
        // The last page was reached: scrolling to the end again asks for nothing.
        bar->setValue(0);
        QCoreApplication::processEvents(); // what the first move queued runs
        bar->setValue(bar->maximum());
        QVERIFY(noRequestAfter(3));
    }

    void failedLoadKeepsTheList()
    {
        AppSidebar* sidebar = loadedSidebar();
        QCOMPARE(sidebar->rows().size(), 3);
        _server.failing = true;
        QTest::mouseClick(sidebar->refreshButton(), Qt::LeftButton);
        QVERIFY(sidebar->isRefreshing());
        QVERIFY(sidebar->refreshSpinner()->isVisible());
        QVERIFY(!sidebar->refreshButton()->isVisible());
        QVERIFY(waitForRequests(2));
        QVERIFY(fakeWaitFor([&] { return !sidebar->isRefreshing(); }));
        QVERIFY(_f->logged(QStringLiteral("[AppSidebar] Failed to load conversations: ")));
        QCOMPARE(sidebar->rows().size(), 3);
        QVERIFY(!sidebar->isLoading());
        QVERIFY(sidebar->refreshButton()->isVisible());
    }

    void failedFirstLoadShowsTheEmptyText()
    {
        _server.failing = true;
        AppSidebar* sidebar = loadedSidebar();
        QVERIFY(!sidebar->placeholders()->isVisible());
        QVERIFY(sidebar->emptyText()->isVisible());
        QVERIFY(sidebar->rows().isEmpty());
    }

    void olderAnswerDoesNotReplaceNewerList()
    {
        AppSidebar* sidebar = loadedSidebar();
        // The first answer is held back; the second (filtered) one comes first.
        QList<FakeResponder> held;
        _f->host.on("GET", "/conversations", [&](const FakeRequest& request, FakeResponder& responder) {
            if (!request.hasQueryItem(QStringLiteral("source"))) {
                held << responder;
                return;
            }
            responder.json(
                200, Json { { "data", { { "items", Json::array({ Json { { "id", "news" } } }) } } } });
        });
        ChatService::newConversationNotifier().setValue(QStringLiteral("fresh"));
        QVERIFY(waitForRequests(2));
        QTest::mouseClick(sidebar->filterButton(), Qt::LeftButton);
        QVERIFY(sidebar->filterDropdown());
        QTest::mouseClick(sidebar->filterDropdown()->itemFor(ConversationSource::NEW_NEWS), Qt::LeftButton);
        QVERIFY(fakeWaitFor([&] { return sidebar->rows().size() == 1; }));
        QCOMPARE(held.size(), 1);
        held.first().json(
            200, Json { { "data", { { "items", Json::array({ Json { { "id", "old" } } }) } } } });
        QVERIFY(fakeSettle()); // the late answer lands meanwhile and changes nothing
        QCOMPARE(sidebar->rows().size(), 1);
        QVERIFY(sidebar->rowFor(QStringLiteral("news")));
    }

    // --- Refresh rules ----------------------------------------------------------------

    void tickRules_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("loads");
        QTest::newRow("9.999 s after the last load") << 9'999 << "resumed" << false;
        QTest::newRow("10 s after it") << 10'000 << "resumed" << true;
        QTest::newRow("a minute, minimised") << 60'000 << "paused" << false;
        QTest::newRow("a minute, without the focus") << 60'000 << "inactive" << false;
    }
    void tickRules()
    {
        QFETCH(int, elapsedMs);
        QFETCH(QString, state);
        QFETCH(bool, loads);
        AppSidebar* sidebar = loadedSidebar(std::chrono::milliseconds(20));
        QCOMPARE(listRequests(), 1);
        if (state == QLatin1String("paused"))
            _wm->minimize();
        else if (state == QLatin1String("inactive"))
            _wm->setActive(false);
        QCOMPARE(lifecycleStateName(_wm->lifecycleState()), state);
        _now = kStart.addMSecs(elapsedMs);
        QTest::qWait(150); // several ticks; the clock stands still meanwhile
        QCOMPARE(listRequests(), loads ? 2 : 1);
        QVERIFY(sidebar->isAutoRefreshing());
    }

    void tickAfterForcedLoadWaitsForTheNextOne()
    {
        AppSidebar* sidebar = loadedSidebar(std::chrono::milliseconds(40));
        _now = kStart.addSecs(55);
        QTest::mouseClick(sidebar->refreshButton(), Qt::LeftButton); // forced: loads at 55 s
        QVERIFY(waitForRequests(2));
        _now = kStart.addSecs(60); // the next tick falls 5 s after it
        QVERIFY(noRequestAfter(2));
        _now = kStart.addSecs(120);
        QVERIFY(waitForRequests(3));
        QVERIFY(noRequestAfter(3));
    }

    void resumeRules_data()
    {
        QTest::addColumn<int>("awayMs");
        QTest::addColumn<int>("lastLoadBeforeResumeMs"); // -1: none during the absence
        QTest::addColumn<bool>("loads");
        QTest::newRow("30 s away") << 30'000 << -1 << false;
        QTest::newRow("30.9 s away") << 30'900 << -1 << false;
        QTest::newRow("31 s away") << 31'000 << -1 << true;
        QTest::newRow("31 s away, loaded 5 s before") << 31'000 << 5'000 << false;
    }
    void resumeRules()
    {
        QFETCH(int, awayMs);
        QFETCH(int, lastLoadBeforeResumeMs);
        QFETCH(bool, loads);
        AppSidebar* sidebar = loadedSidebar();
        const QDateTime left = kStart.addSecs(100);
        _now = left;
        _wm->minimize();
        int requests = listRequests();
        if (lastLoadBeforeResumeMs >= 0) {
            _now = left.addMSecs(awayMs - lastLoadBeforeResumeMs);
            ChatService::newConversationNotifier().setValue(QStringLiteral("elsewhere")); // a forced load
            QVERIFY(waitForRequests(++requests));
        }
        _now = left.addMSecs(awayMs);
        resume();
        QVERIFY(noRequestAfter(requests + (loads ? 1 : 0)));
        Q_UNUSED(sidebar);
    }

    void aFinishedReplyReloadsTheList()
    {
        loadedSidebar();
        QVERIFY(noRequestAfter(1));
        // Even right after a load: the reply changed its conversation's preview line.
        Q_EMIT ChatService::replyNotifier().replyEnded(QStringLiteral("c1"));
        QVERIFY(waitForRequests(2));
    }

    // The same conversations in the same order keep their rows, which show
    // the newer lines; a new order makes the rows again in that order.
    void aReloadUpdatesTheRowsItHas()
    {
        AppSidebar* sidebar = loadedSidebar();
        const QList<QPointer<ConversationItem>> before = [&] {
            QList<QPointer<ConversationItem>> out;
            for (ConversationItem* row : sidebar->rows())
                out << row;
            return out;
        }();
        QCOMPARE(before.size(), 3);
        _server.lastLine = QStringLiteral("A newer reply");
        QSignalSpy loads(sidebar, &AppSidebar::loadFinished);
        Q_EMIT ChatService::replyNotifier().replyEnded(QStringLiteral("c1"));
        QVERIFY(loads.wait());
        const QList<ConversationItem*> after = sidebar->rows();
        QCOMPARE(after.size(), 3);
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i], before[i].data());
            QCOMPARE(after[i]->preview(), std::optional<QString>(QStringLiteral("A newer reply")));
        }

        _server.newestFirst = true;
        Q_EMIT ChatService::replyNotifier().replyEnded(QStringLiteral("c2"));
        QVERIFY(loads.wait());
        QStringList ids;
        for (ConversationItem* row : sidebar->rows())
            ids << row->conversation().id;
        QCOMPARE(ids, QStringList({ QStringLiteral("c2"), QStringLiteral("c1"), QStringLiteral("c0") }));
    }

    void routeChangeLoadsUnforcedAndMovesTheHighlight()
    {
        AppSidebar* sidebar = loadedSidebar();
        QVERIFY(!sidebar->currentConversationId());
        _router->go(QStringLiteral("/conversation/c1"));
        QVERIFY(fakeWaitFor([&] { return sidebar->rowFor(QStringLiteral("c1"))->isHighlighted(); }));
        QVERIFY(noRequestAfter(1)); // less than 10 s after the first load
        _now = kStart.addSecs(11);
        _router->go(QStringLiteral("/chat?conversationId=c2"));
        QVERIFY(waitForRequests(2));
        settle(sidebar, 2);
        QCOMPARE(sidebar->currentConversationId(), std::optional<QString>(QStringLiteral("c2")));
        QVERIFY(sidebar->rowFor(QStringLiteral("c2"))->isHighlighted());
        QVERIFY(!sidebar->rowFor(QStringLiteral("c1"))->isHighlighted());
        const QColor background = sidebar->rowFor(QStringLiteral("c2"))->backgroundColour();
        QCOMPARE(background.rgb() & 0xFFFFFF, AppTheme::primary & 0xFFFFFF);
        QCOMPARE(background.alpha(), 26);
    }

    void newConversationForcesALoad()
    {
        AppSidebar* sidebar = loadedSidebar();
        ChatService::newConversationNotifier().setValue(QStringLiteral("n1"));
        QVERIFY(waitForRequests(2));
        ChatService::newConversationNotifier().setValue(QStringLiteral("n1")); // unchanged: no notice
        QVERIFY(noRequestAfter(2));
        Q_UNUSED(sidebar);
    }

    void rowClicksNavigate()
    {
        _server.total = 0;
        _f->host.onJson("GET", "/conversations", 200,
            Json {
                { "data", { { "items", Json::array({ Json { { "id", "a/b" }, { "title", "Odd" } } }) } } } });
        AppSidebar* sidebar = loadedSidebar();
        QTest::mouseClick(sidebar->rowFor(QStringLiteral("a/b")), Qt::LeftButton);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/conversation/a%2Fb"));
        QTest::mouseClick(sidebar->newChatButton(), Qt::LeftButton);
        QCOMPARE(_router->currentLocation(), QStringLiteral("/unified-home"));
    }

    // --- Search and filter ------------------------------------------------------------

    void searchRules()
    {
        AppSidebar* sidebar = loadedSidebar();
        QTest::mouseClick(sidebar->searchToggle(), Qt::LeftButton);
        QVERIFY(sidebar->isSearchVisible());
        QVERIFY(sidebar->searchBox()->isVisible());
        QVERIFY(static_cast<HeaderButton*>(sidebar->searchToggle())->isHighlighted());
        QVERIFY(fakeWaitFor([&] { return sidebar->searchEditor()->hasFocus(); }));
        QCOMPARE(
            sidebar->searchEditor()->placeholderText(), QStringLiteral("Search by title \u2014 press Enter"));

        QTest::keyClicks(sidebar->searchEditor(), QStringLiteral("  plan "));
        QTest::keyClick(sidebar->searchEditor(), Qt::Key_Return);
        QVERIFY(sidebar->isLoading());
        QVERIFY(waitForRequests(2));
        QCOMPARE(lastList().queryValue(QStringLiteral("search")), QStringLiteral("plan"));
        QCOMPARE(sidebar->appliedQuery(), QStringLiteral("plan"));
        settle(sidebar, 2);

        QTest::keyClick(sidebar->searchEditor(), Qt::Key_Return); // the same query again
        QVERIFY(noRequestAfter(2));

        QTest::mouseClick(sidebar->searchToggle(), Qt::LeftButton); // hide: the query stays
        QVERIFY(!sidebar->isSearchVisible());
        QVERIFY(sidebar->searchEditor()->text().isEmpty());
        QCOMPARE(sidebar->appliedQuery(), QStringLiteral("plan"));
        QTest::mouseClick(sidebar->refreshButton(), Qt::LeftButton);
        QVERIFY(waitForRequests(3));
        QCOMPARE(lastList().queryValue(QStringLiteral("search")), QStringLiteral("plan"));
        settle(sidebar, 3);

        QTest::mouseClick(sidebar->searchToggle(), Qt::LeftButton);
        QTest::keyClicks(sidebar->searchEditor(), QStringLiteral("   "));
        QTest::keyClick(sidebar->searchEditor(), Qt::Key_Return); // only blanks: the query goes
        QVERIFY(waitForRequests(4));
        QVERIFY(!lastList().hasQueryItem(QStringLiteral("search")));
        QVERIFY(sidebar->appliedQuery().isEmpty());
        settle(sidebar, 4);

        QTest::keyClicks(sidebar->searchEditor(), QStringLiteral("x"));
        QTest::keyClick(sidebar->searchEditor(), Qt::Key_Return);
        QVERIFY(waitForRequests(5));
        settle(sidebar, 5);
        QTest::mouseClick(sidebar->searchClearButton(), Qt::LeftButton); // the clear icon removes it
        QVERIFY(waitForRequests(6));
        QVERIFY(!lastList().hasQueryItem(QStringLiteral("search")));
        QVERIFY(!sidebar->isSearchVisible());
        settle(sidebar, 6);
        QTest::mouseClick(sidebar->searchToggle(), Qt::LeftButton);
        QTest::mouseClick(sidebar->searchClearButton(), Qt::LeftButton); // nothing applied: only hides
        QVERIFY(!sidebar->isSearchVisible());
        QVERIFY(noRequestAfter(6));

        // Escape in the field with text does what the clear icon does, as in
        // the pages' searches: the text and the query go.
        QTest::mouseClick(sidebar->searchToggle(), Qt::LeftButton);
        QVERIFY(fakeWaitFor([&] { return sidebar->searchEditor()->hasFocus(); }));
        QTest::keyClicks(sidebar->searchEditor(), QStringLiteral("plan"));
        QTest::keyClick(sidebar->searchEditor(), Qt::Key_Return);
        QVERIFY(waitForRequests(7));
        settle(sidebar, 7);
        QTest::keyClick(sidebar->searchEditor(), Qt::Key_Escape);
        QVERIFY(sidebar->searchEditor()->text().isEmpty());
        QVERIFY(sidebar->appliedQuery().isEmpty());
        QVERIFY(waitForRequests(8));
        QVERIFY(!lastList().hasQueryItem(QStringLiteral("search")));
        QVERIFY(!sidebar->isSearchVisible());
        settle(sidebar, 8);
        // Typed and never sent: only the text goes.
        QTest::mouseClick(sidebar->searchToggle(), Qt::LeftButton);
        QVERIFY(fakeWaitFor([&] { return sidebar->searchEditor()->hasFocus(); }));
        QTest::keyClicks(sidebar->searchEditor(), QStringLiteral("draft"));
        QTest::keyClick(sidebar->searchEditor(), Qt::Key_Escape);
        QVERIFY(sidebar->searchEditor()->text().isEmpty());
        QVERIFY(noRequestAfter(8));
    }

    void sourceFilterKeepsSelectionOrder()
    {
        AppSidebar* sidebar = loadedSidebar();
        auto* button = static_cast<HeaderButton*>(sidebar->filterButton());
        QCOMPARE(button->glyphColour(), AppTheme::txtTertiary(button));
        QTest::mouseClick(button, Qt::LeftButton);
        FilterDropdown* dropdown = sidebar->filterDropdown();
        QVERIFY(dropdown);
        QCOMPARE(dropdown->items().size(), 8);
        QCOMPARE(dropdown->items().first()->option().label, QStringLiteral("Started by you"));
        QVERIFY(dropdown->header()->isHidden());

        QTest::mouseClick(dropdown->itemFor(ConversationSource::NEW_REDDIT_POST), Qt::LeftButton);
        QVERIFY(waitForRequests(2));
        QTest::mouseClick(dropdown->itemFor(ConversationSource::NEW_NEWS), Qt::LeftButton);
        QVERIFY(waitForRequests(3));
        QCOMPARE(lastList().queryValue(QStringLiteral("source")), QStringLiteral("NEW_REDDIT_POST,NEW_NEWS"));
        QCOMPARE(sidebar->filterBadge(), 2);
        QCOMPARE(button->glyphColour(), QColor::fromRgba(AppTheme::primary));
        QVERIFY(sidebar->filterPopup()); // stays open
        QVERIFY(!dropdown->header()->isHidden());
        QVERIFY(dropdown->itemFor(ConversationSource::NEW_NEWS)->isSelected());
        QCOMPARE(dropdown->cardGeometry().height(), dropdown->naturalCardHeight());

        QTest::mouseClick(dropdown->itemFor(ConversationSource::NEW_REDDIT_POST), Qt::LeftButton);
        QVERIFY(waitForRequests(4));
        QCOMPARE(lastList().queryValue(QStringLiteral("source")), QStringLiteral("NEW_NEWS"));

        QTest::mouseClick(dropdown->clearAllLink(), Qt::LeftButton);
        QVERIFY(waitForRequests(5));
        QVERIFY(!lastList().hasQueryItem(QStringLiteral("source")));
        QCOMPARE(sidebar->filterBadge(), 0);
        QVERIFY(dropdown->header()->isHidden());

        clickBarrier(sidebar->filterPopup(), QPoint(5, 690));
        QVERIFY(fakeWaitFor([&] { return !sidebar->filterPopup(); }));
    }

    void popupAccentFollowsTheTheme()
    {
        AppSidebar* sidebar = loadedSidebar();
        QTest::mouseClick(sidebar->filterButton(), Qt::LeftButton);
        FilterItem* item = sidebar->filterDropdown()->itemFor(ConversationSource::NEW_EVENT);
        QTest::mouseClick(item, Qt::LeftButton);
        ThemeController::instance().setDark(false);
        QCOMPARE(item->iconColour(), QColor::fromRgba(AppTheme::primary));
        ThemeController::instance().setDark(true);
        QVERIFY(fakeWaitFor([&] { return AppTheme::isDark(item); }));
        QCOMPARE(item->labelColour(), QColor::fromRgba(AppTheme::accent));
        ThemeController::instance().setDark(false);
        QVERIFY(fakeWaitFor([&] { return !AppTheme::isDark(item); }));
    }

    void popupPlacement_data()
    {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("below, right-aligned") << QRect(600, 40, 28, 28) << 800 << QPoint(388, 72);
        QTest::newRow("near the left edge") << QRect(100, 40, 28, 28) << 800 << QPoint(8, 72);
        QTest::newRow("short window") << QRect(600, 300, 28, 28) << 500 << QPoint(388, 100);
    }
    void popupPlacement()
    {
        QFETCH(QRect, button);
        QFETCH(int, windowHeight);
        QFETCH(QPoint, topLeft);
        QCOMPARE(filterPopupPosition(button, windowHeight), topLeft);
    }

    void popupOpensAtItsPlaceAndToggles()
    {
        AppSidebar* sidebar = loadedSidebar();
        QTest::mouseClick(sidebar->filterButton(), Qt::LeftButton);
        PopupEntry* popup = sidebar->filterPopup();
        QVERIFY(popup);
        const QRect button(
            sidebar->filterButton()->mapTo(_window.get(), QPoint()), sidebar->filterButton()->size());
        QCOMPARE(popup->cardGeometry().topLeft(), filterPopupPosition(button, _window->height()));
        QCOMPARE(popup->cardGeometry().width(), AppSidebar::popupWidth);
        // A press outside (on the button too) closes it.
        clickBarrier(popup, button.center());
        QVERIFY(fakeWaitFor([&] { return !sidebar->filterPopup(); }));
        QTest::mouseClick(sidebar->filterButton(), Qt::LeftButton);
        QVERIFY(sidebar->filterPopup());
        delete sidebar; // disposal closes the popup
        QVERIFY(fakeWaitFor([&] { return !_window->host()->topEntry(); }));
    }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("elapsedSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("future") << qint64(-90) << "now";
        QTest::newRow("59 s") << qint64(59) << "now";
        QTest::newRow("60 s") << qint64(60) << "1m";
        QTest::newRow("59 min") << qint64(59 * 60) << "59m";
        QTest::newRow("60 min") << qint64(3600) << "1h";
        QTest::newRow("23 h") << qint64(23 * 3600) << "23h";
        QTest::newRow("24 h") << qint64(24 * 3600) << "1d";
        QTest::newRow("6 d") << qint64(6 * 86400) << "6d";
        QTest::newRow("7 d") << qint64(7 * 86400) << "1w";
        QTest::newRow("13 d") << qint64(13 * 86400) << "1w";
        QTest::newRow("14 d") << qint64(14 * 86400) << "2w";
    }
    void relativeTimes()
    {
        QFETCH(qint64, elapsedSeconds);
        QFETCH(QString, text);
        QCOMPARE(relativeTime(kStart.addSecs(-elapsedSeconds), kStart), text);
    }

    // --- Deleting ---------------------------------------------------------------------

    void deleting_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<int>("secondsAfterLoad");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("toast");
        QTest::newRow("soon after a load: the row stays")
            << 200 << false << 5 << false << "/dashboard" << false;
        QTest::newRow("later: reloads") << 200 << false << 10 << true << "/dashboard" << false;
        QTest::newRow("the open one: home") << 200 << true << 11 << true << "/dashboard" << false;
        QTest::newRow("failed") << 500 << true << 20 << false << "/conversation/c1" << true;
    }
    void deleting()
    {
        QFETCH(int, status);
        QFETCH(bool, highlighted);
        QFETCH(int, secondsAfterLoad);
        QFETCH(bool, reloads);
        QFETCH(QString, location);
        QFETCH(bool, toast);
        _f->host.onReply("DELETE", "/conversations/:id", FakeReply::json(status, Json::object()));
        AppSidebar* sidebar = loadedSidebar();
        if (highlighted) {
            _router->go(QStringLiteral("/conversation/c1"));
            QVERIFY(fakeWaitFor([&] { return sidebar->rowFor(QStringLiteral("c1"))->isHighlighted(); }));
        }
        _now = kStart.addSecs(secondsAfterLoad);
        ConversationItem* row = sidebar->rowFor(QStringLiteral("c1"));
        QTest::mouseClick(row, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
        QVERIFY(fakeWaitFor([&] { return qobject_cast<PopupEntry*>(_window->host()->topEntry()); }));
        auto* menu = qobject_cast<PopupEntry*>(_window->host()->topEntry());
        auto* card = qobject_cast<ContextMenuCard*>(menu->card());
        QVERIFY(card);
        QCOMPARE(card->rows().size(), 1);
        QCOMPARE(menu->cardGeometry().topLeft(), row->mapTo(_window.get(), QPoint(20, 10)));
        QTest::mouseClick(card->rows().first(), Qt::LeftButton);

        QVERIFY(
            fakeWaitFor([&] { return _window->host()->topEntry() && _window->host()->topEntry() != menu; }));
        OverlayEntry* dialog = _window->host()->topEntry();
        auto* body = dialog->findChild<KitLabel*>(QStringLiteral("dialogBody"));
        QVERIFY(body);
        QCOMPARE(body->text(), QStringLiteral("Delete \"Conversation 1\"? This cannot be undone."));
        QCOMPARE(dialog->findChild<KitLabel*>(QStringLiteral("dialogTitle"))->text(),
            QStringLiteral("Delete Conversation"));
        auto* confirm = dialog->findChild<PrimaryButton*>(QStringLiteral("confirmButton"));
        QCOMPARE(confirm->text(), QStringLiteral("Delete"));
        QCOMPARE(confirm->style().fill, AppTheme::errorRed);
        const int before = listRequests();
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(_f->host.waitForRequests("DELETE", "/conversations/:id", 1));
        QCOMPARE(_f->host.lastRequest("DELETE", "/conversations/:id").rawPath,
            QStringLiteral("/conversations/c1"));
        QVERIFY(noRequestAfter(before + (reloads ? 1 : 0)));
        QCOMPARE(_router->currentLocation(), location);
        const bool toasted = _window->host()->hasToastStack() && _window->host()->toastStack()->count() == 1
            && _window->host()->toastStack()->toasts().first()->item().title
                == QStringLiteral("Failed to delete conversation");
        QCOMPARE(toasted, toast);
        QVERIFY(sidebar->rowFor(QStringLiteral("c1"))); // gone only with the next list
    }

    void cancelledDeleteSendsNothing()
    {
        AppSidebar* sidebar = loadedSidebar();
        QTest::mouseClick(sidebar->rowFor(QStringLiteral("c0")), Qt::RightButton);
        QVERIFY(fakeWaitFor([&] { return qobject_cast<PopupEntry*>(_window->host()->topEntry()); }));
        auto* card
            = qobject_cast<ContextMenuCard*>(qobject_cast<PopupEntry*>(_window->host()->topEntry())->card());
        QTest::mouseClick(card->rows().first(), Qt::LeftButton);
        QVERIFY(fakeWaitFor([&] {
            return _window->host()->topEntry()
                && _window->host()->topEntry()->findChild<QWidget*>(QStringLiteral("cancelButton"));
        }));
        QTest::mouseClick(
            _window->host()->topEntry()->findChild<QWidget*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->host.count("DELETE", "/conversations/:id"), 0);
    }

    // --- Life ------------------------------------------------------------------------

    void disposalEndsTheRefreshChain()
    {
        AppSidebar* sidebar = loadedSidebar(std::chrono::milliseconds(20));
        delete sidebar;
        _now = kStart.addSecs(600);
        QVERIFY(noRequestAfter(1));
    }

    // A member acting for leader A has A's conversations listed; a team
    // switch (the account scope ends) takes them off at once, and the answer
    // of a load started for A that lands after the switch, before or after
    // the list for B, is never shown.
    void aTeamSwitchDropsTheListOfTheTeamLeft_data()
    {
        QTest::addColumn<bool>("lateAnswerFirst");
        QTest::newRow("late answer before the new list") << true;
        QTest::newRow("late answer after the new list") << false;
    }

    void aTeamSwitchDropsTheListOfTheTeamLeft()
    {
        QFETCH(bool, lateAnswerFirst);
        installSidebarSlot();
        auto unset = qScopeGuard([] { ShellSlots::instance().conversationSidebar = {}; });
        auto* sidebar = qobject_cast<AppSidebar*>(ShellSlots::instance().conversationSidebar());
        QVERIFY(sidebar);
        _sidebar = sidebar;
        _window->layout()->addWidget(sidebar);
        sidebar->show();
        const auto answer = [](FakeResponder& responder, const char* id) {
            responder.json(200,
                Json { { "data",
                    { { "items", Json::array({ Json { { "id", id }, { "title", id } } }) },
                        { "pagination",
                            { { "page", 1 }, { "limit", 25 }, { "total", 1 }, { "hasMore", false } } } } } });
        };
        QList<FakeResponder> held;
        _f->host.on("GET", "/conversations",
            [&](const FakeRequest&, FakeResponder& responder) { held << responder; });
        QVERIFY(fakeWaitFor([&] { return held.size() == 1; }));
        answer(held[0], "noor-chat");
        QVERIFY(fakeWaitFor([&] { return sidebar->rowFor(QStringLiteral("noor-chat")); }));

        // A reload for A goes out and is still unanswered when the team changes.
        ChatService::newConversationNotifier().setValue(QStringLiteral("another"));
        QVERIFY(fakeWaitFor([&] { return held.size() == 2; }));
        auto ended = AccountScope::end(ScopeEnd::teamSwitch);
        QVERIFY(fakeSettle());
        QVERIFY(sidebar->rows().isEmpty());
        QVERIFY(sidebar->conversations().isEmpty());
        QVERIFY(sidebar->isLoading());
        QVERIFY(fakeWaitFor([&] { return held.size() == 3; })); // the list for B

        if (lateAnswerFirst) {
            answer(held[1], "noor-late");
            QVERIFY(fakeSettle());
            QVERIFY(sidebar->rows().isEmpty());
        }
        answer(held[2], "olivia-chat");
        if (!lateAnswerFirst) {
            QVERIFY(fakeWaitFor([&] { return sidebar->rowFor(QStringLiteral("olivia-chat")); }));
            answer(held[1], "noor-late");
        }
        QVERIFY(fakeSettle());
        QCoreApplication::processEvents();
        QCOMPARE(sidebar->rows().size(), 1);
        QVERIFY(sidebar->rowFor(QStringLiteral("olivia-chat")));
        QCOMPARE(sidebar->conversations().size(), 1);
        QCOMPARE(sidebar->conversations().first().id, QStringLiteral("olivia-chat"));
    }

    void aNextPageOfTheListLeftDoesNotEndTheNewOnes()
    {
        AppSidebar* sidebar = makeSidebar();
        const auto answer = [](FakeResponder& responder, const QString& prefix, int page) {
            Json items = Json::array();
            for (int i = 0; i < AppSidebar::pageSize; ++i) {
                const std::string id = QStringLiteral("%1-%2-%3").arg(prefix).arg(page).arg(i).toStdString();
                items.push_back(Json { { "id", id }, { "title", id } });
            }
            responder.json(200,
                Json { { "data",
                    { { "items", items },
                        { "pagination",
                            { { "page", page }, { "limit", AppSidebar::pageSize }, { "total", 100 },
                                { "hasMore", true } } } } } });
        };
        QList<FakeResponder> held;
        _f->host.on("GET", "/conversations",
            [&](const FakeRequest&, FakeResponder& responder) { held << responder; });
        QScrollBar* bar = sidebar->scrollArea()->verticalScrollBar();
        const auto scrollToTheEnd = [&] {
            QVERIFY(fakeWaitFor([&] { return bar->maximum() > 0; }));
            bar->setValue(bar->maximum());
        };
        QVERIFY(fakeWaitFor([&] { return held.size() == 1; }));
        answer(held[0], QStringLiteral("a"), 1);
        QVERIFY(fakeWaitFor([&] { return sidebar->rows().size() == AppSidebar::pageSize; }));
        scrollToTheEnd();
        QVERIFY(fakeWaitFor([&] { return held.size() == 2; })); // page 2 of the list left

        sidebar->startOver();
        QVERIFY(fakeWaitFor([&] { return held.size() == 3; }));
        answer(held[2], QStringLiteral("b"), 1);
        QVERIFY(fakeWaitFor([&] { return sidebar->rows().size() == AppSidebar::pageSize; }));
        scrollToTheEnd();
        QVERIFY(fakeWaitFor([&] { return held.size() == 4; })); // page 2 of the new list
        QVERIFY(sidebar->isLoadingMore());

        answer(held[1], QStringLiteral("a"), 2);
        QVERIFY(fakeSettle());
        QCOMPARE(sidebar->rows().size(), AppSidebar::pageSize);
        QVERIFY(sidebar->isLoadingMore());
        QVERIFY(sidebar->moreSpinner()->isVisible());

        answer(held[3], QStringLiteral("b"), 2);
        QVERIFY(fakeWaitFor([&] { return !sidebar->isLoadingMore(); }));
        QCOMPARE(sidebar->rows().size(), 2 * AppSidebar::pageSize);
        QVERIFY(sidebar->rowFor(QStringLiteral("b-2-0")));
        QVERIFY(!sidebar->rowFor(QStringLiteral("a-2-0")));
        QVERIFY(!sidebar->moreSpinner()->isVisible());
    }

    void installedAsTheShellSlot()
    {
        installSidebarSlot();
        QVERIFY(ShellSlots::instance().conversationSidebar);
        std::unique_ptr<QWidget> built(ShellSlots::instance().conversationSidebar());
        QVERIFY(qobject_cast<AppSidebar*>(built.get()));
        QCOMPARE(built->width(), AppSidebar::columnWidth);
        ShellSlots::instance().conversationSidebar = {};
    }

    void grab()
    {
        // Pictures for a person to look at (light and dark), not compared.
        const QString dir = qEnvironmentVariable("VESK_SIDEBAR_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("set VESK_SIDEBAR_GRAB_DIR to write the pictures");
        _f->host.onReply("GET", "/conversations", FakeReply::hang());
        makeSidebar();
        QTest::qWait(300); // pictures only: the page settles before the grab
        _window->grab().save(dir + QStringLiteral("/placeholders_light.png"));
        delete _sidebar;
        _server.total = 8;
        _server.install(_f->host);
        AppSidebar* sidebar = loadedSidebar();
        _router->go(QStringLiteral("/conversation/c2"));
        QTest::mouseClick(sidebar->searchToggle(), Qt::LeftButton);
        _window->resize(900, 640);
        QTest::qWait(300); // pictures only: the page settles before the grab
        for (bool dark : { false, true }) {
            ThemeController::instance().setDark(dark);
            QTest::qWait(400); // pictures only: the page settles before the grab
            _window->grab().save(
                dir + (dark ? QStringLiteral("/sidebar_dark.png") : QStringLiteral("/sidebar_light.png")));
            QTest::mouseClick(sidebar->filterButton(), Qt::LeftButton);
            QTest::mouseClick(
                sidebar->filterDropdown()->itemFor(ConversationSource::NEW_REDDIT_POST), Qt::LeftButton);
            QTest::qWait(400); // pictures only: the page settles before the grab
            _window->grab().save(
                dir + (dark ? QStringLiteral("/filter_dark.png") : QStringLiteral("/filter_light.png")));
            QTest::mouseClick(
                sidebar->filterDropdown()->itemFor(ConversationSource::NEW_REDDIT_POST), Qt::LeftButton);
            clickBarrier(sidebar->filterPopup(), QPoint(700, 600));
            QTest::qWait(200); // pictures only: the page settles before the grab
        }
        ThemeController::instance().setDark(false);
        QTest::qWait(400); // pictures only: the page settles before the grab
        QTest::mouseClick(
            sidebar->rowFor(QStringLiteral("c3")), Qt::RightButton, Qt::NoModifier, QPoint(120, 20));
        QTest::qWait(300); // pictures only: the page settles before the grab
        _window->grab().save(dir + QStringLiteral("/menu_light.png"));
        auto* menu = qobject_cast<PopupEntry*>(_window->host()->topEntry());
        QTest::mouseClick(qobject_cast<ContextMenuCard*>(menu->card())->rows().first(), Qt::LeftButton);
        QTest::qWait(400); // pictures only: the page settles before the grab
        _window->grab().save(dir + QStringLiteral("/confirm_light.png"));
        QTest::mouseClick(
            _window->host()->topEntry()->findChild<QWidget*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTest::qWait(300); // pictures only: the page settles before the grab
    }
};

VESK_TEST_MAIN(TestAppSidebar)
#include "tst_app_sidebar.moc"
