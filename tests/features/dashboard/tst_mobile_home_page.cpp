#include "account_state/service_locator.h"
#include "auth/permission_utils.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_fixture.h"
#include "data/dashboard/meta_widget_provider.h"
#include "fake_wait.h"
#include "features/dashboard/action_queue_decisions.h"
#include "features/dashboard/dashboard_view_model.h"
#include "features/dashboard/mobile_home_page.h"
#include "features/dashboard/mobile_widget_carousel.h"
#include "features/dashboard/narrow_dashboard_home.h"
#include "features/dashboard/tile_accordion_group.h"
#include "focus_ring_probe.h"
#include "ink_probe.h"
#include "platform/memory_preferences_store.h"
#include "reports/diagnostics_reporter.h"
#include "shell/mobile_rail.h"
#include "shell/team_pill.h"
#include "ui/composer/interaction_preset.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QImage>
#include <QLineF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

Json rows(const char* id)
{
    return Json { { "previewItems", Json::array({ Json { { "id", id }, { "title", "Row" } } }) } };
}

Json routedRow(const char* route)
{
    return Json { { "previewItems",
        Json::array({ Json { { "id", "r1" }, { "title", "Row" }, { "route", route } } }) } };
}

SessionTeamMembership membership(const char* leader)
{
    SessionTeamMembership m;
    m.leaderId = QString::fromLatin1(leader);
    m.leaderName = QStringLiteral("Leader ") + QString::fromLatin1(leader);
    return m;
}

} // namespace

// The narrow home page over the real dashboard view model and a fake engine:
// its bar, the empty state and its prompts, the rails, the conversation
// mode, and the swipes.
class TstMobileHomePage : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<WidgetOrchestrator> _o;
    std::unique_ptr<DashboardConfigViewModel> _config;
    std::unique_ptr<ActionQueueDecisions> _decisions;
    std::unique_ptr<FloatingComposerSession> _composer;
    QStringList _pushed;
    QStringList _went;
    bool _expanded = false;
    std::optional<User> _user;
    QList<QList<SessionTeamMembership>> _switcherOpened;
    int _startSteps = 0;
    // The recent conversations served to the page; a failure when unset.
    std::optional<QList<Conversation>> _recents;
    int _recentLoads = 0;

    MobileHomeServices services()
    {
        MobileHomeServices s;
        s.recentConversations = [this]() -> QCoro::Task<QList<Conversation>> {
            ++_recentLoads;
            if (!_recents)
                throw std::runtime_error("the conversations could not be reached");
            co_return *_recents;
        };
        WidgetOrchestrator* o = _o.get();
        s.dashboard.orchestrator = [o]() -> QCoro::Task<WidgetOrchestrator*> { co_return o; };
        s.dashboard.config = _config.get();
        s.dashboard.decisions = _decisions.get();
        s.dashboard.openLink = [](const QString&) { return true; };
        s.dashboard.reportFailure
            = [](QString) -> QCoro::Task<ReportOutcome> { co_return ReportOutcome::queued; };
        s.dashboard.lastReportOutcome
            = []() -> QCoro::Task<std::optional<ReportOutcome>> { co_return std::nullopt; };
        s.composer = _composer.get();
        s.user = [this] { return _user; };
        s.push = [this](const QString& location) { _pushed << location; };
        s.go = [this](const QString& location) { _went << location; };
        s.isExpanded = [this](const QWidget*) { return _expanded; };
        s.chatSurface = [](const QString& id, const QList<InteractionPreset>& presets) {
            auto* chat = new QWidget;
            chat->setObjectName(QStringLiteral("chat:") + id);
            chat->setProperty("presets", int(presets.size()));
            return chat;
        };
        s.restoreScope = [this] { ++_startSteps; };
        s.loadAreas = [this] { ++_startSteps; };
        s.teamMemberships = [] {
            return std::optional<QList<SessionTeamMembership>>({ membership("l1"), membership("l2") });
        };
        s.openTeamSwitcher
            = [this](QWidget*, const QList<SessionTeamMembership>& teams) { _switcherOpened << teams; };
        return s;
    }

    void serveConfig(bool canEdit)
    {
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json { { "seedLayoutId", "seed" }, { "customizations", Json::array() }, { "canEdit", canEdit } });
        runTask(_config->load(true));
    }

    static bool settled(MobileHomePage& page)
    {
        const DashboardState& state = page.cards()->viewModel()->state();
        return !state.loading() && state.loaded;
    }

private Q_SLOTS:
    void init()
    {
        _pushed.clear();
        _went.clear();
        _switcherOpened.clear();
        _startSteps = 0;
        _recents = QList<Conversation> {};
        _recentLoads = 0;
        _expanded = false;
        _user = User { QStringLiteral("u1"), QStringLiteral("asha@example.test") };
        _user->name = QStringLiteral("  Asha   Rao ");
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        _o = _f->orchestrator();
        for (const char* module : { "tasks", "calendar" })
            _o->registerProvider(std::make_unique<MetaWidgetProvider>(QString::fromLatin1(module)));
        runTask(_o->initialize());
        ServiceLocator::instance().setWidgetOrchestrator(_o.get());
        _config = std::make_unique<DashboardConfigViewModel>(_f->net.client.get());
        _decisions = std::make_unique<ActionQueueDecisions>(_f->net.client.get());
        _composer = std::make_unique<FloatingComposerSession>();
    }
    void cleanup()
    {
        ServiceLocator::instance().resetForTesting();
        _composer.reset();
        _config.reset();
        _decisions.reset();
        _o.reset();
        _f.reset();
    }

    void pageRules()
    {
        QCOMPARE(MobileHomePage::truncateTitle(QString(25, u'a')), QString(25, u'a'));
        QCOMPARE(MobileHomePage::truncateTitle(QString(26, u'a')), QString(25, u'a') + QStringLiteral("..."));

        const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
        const struct {
            QDateTime at;
            QString text;
        } dates[] = {
            { QDateTime(QDate(2026, 3, 10), QTime(9, 5)), QStringLiteral("Today at 9:05") },
            { QDateTime(QDate(2026, 3, 9), QTime(14, 30)), QStringLiteral("Yesterday at 14:30") },
            { QDateTime(QDate(2026, 3, 7), QTime(10, 0)), QStringLiteral("3 days ago") },
            { QDateTime(QDate(2026, 3, 3), QTime(16, 0)), QStringLiteral("6 days ago") },
            { QDateTime(QDate(2026, 3, 2), QTime(10, 0)), QStringLiteral("2/3/2026") },
        };
        for (const auto& d : dates)
            QCOMPARE(MobileHomePage::formatCreated(d.at, now), d.text);
        QCOMPARE(MobileHomePage::formatCreated(std::nullopt, now), QStringLiteral("Unknown"));

        User nameless { QStringLiteral("u"), QStringLiteral("e@x.test") };
        QCOMPARE(MobileHomePage::greetingName(std::nullopt), QStringLiteral("there"));
        QCOMPARE(MobileHomePage::greetingName(nameless), QStringLiteral("there"));
        nameless.name = QStringLiteral("   ");
        QCOMPARE(MobileHomePage::greetingName(nameless), QStringLiteral("there"));
        QCOMPARE(MobileHomePage::greetingName(_user), QStringLiteral("Asha"));

        QCOMPARE(MobileHomePage::swipeTarget(501), std::optional<QString>("/setup-hub"));
        QCOMPARE(MobileHomePage::swipeTarget(-501), std::optional<QString>("/unified-home/ccc"));
        QCOMPARE(MobileHomePage::swipeTarget(500), std::nullopt);
        QCOMPARE(MobileHomePage::swipeTarget(-480), std::nullopt);

        QCOMPARE(MobileHomePage::bottomInset(90, true), 160);
        QCOMPARE(MobileHomePage::bottomInset(0, false), 160);
        QCOMPARE(MobileHomePage::bottomInset(90, false), 102);
        QCOMPARE(MobileHomePage::bottomInset(20, false), 40);

        QCOMPARE(MobileHomePage::suggestedPrompts().size(), 4);
        QCOMPARE(MobileHomePage::suggestedPrompts().first().prompt,
            QStringLiteral("What is happening on Social Media?"));
    }

    void anEmptyLoadShowsTheEmptyStateWithItsPrompts()
    {
        _f->serveStream(DashboardFixture::complete());
        MobileHomePage page({}, services());
        page.resize(460, 800);
        page.show();
        QTRY_VERIFY(settled(page));
        QTRY_VERIFY(page.showsEmptyState());
        QVERIFY(page.emptyState()->isVisible());
        QVERIFY(!page.cards()->isVisible());
        QCOMPARE(page.emptyTitle(), MobileHomePage::nothingYetTitle);
        QCOMPARE(page.emptyBody(), MobileHomePage::nothingYetBody);
        QTRY_COMPARE(page.promptsOpacity(), 1.0);
        QVERIFY(page.monogram()->isVisible());
        QCOMPARE(page.monogramOpacity(), 1.0);
        QCOMPARE(_startSteps, 2); // the scope restore and the areas load

        // A prompt fills the composer's draft; the block asks for focus.
        const InteractionPreset team = MobileHomePage::suggestedPrompts().at(1);
        page.choosePrompt(team);
        QCOMPARE(_composer->draft(), QStringLiteral("What's my team doing?"));
        const int before = _composer->focusRequests();
        QTest::mouseClick(
            page.emptyState()->findChild<QWidget*>(QStringLiteral("mobileHomeEmptyBlock")), Qt::LeftButton);
        QCOMPARE(_composer->focusRequests(), before + 1);

        // Scrolling the list shrinks and fades the monogram, down to 30 %.
        QScrollBar* bar = page.emptyScroll()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0); // the list can always be scrolled
        bar->setValue(std::min(bar->maximum(), 50));
        if (bar->value() == 50) {
            QCOMPARE(page.monogramScale(), 0.8);
            QCOMPARE(page.monogramOpacity(), 0.5);
        }
    }

    void pullingTheEmptyStateDownFetchesTheTilesAgain()
    {
        _f->serveStream(DashboardFixture::complete());
        MobileHomePage page({}, services());
        page.resize(460, 800);
        page.show();
        QTRY_VERIFY(settled(page));
        QTRY_VERIFY(page.showsEmptyState());
        const auto streams = [this] {
            int n = 0;
            for (const FakeRequest& request : _f->net.api.requests())
                n += request.path == u"/dashboard/stream" ? 1 : 0;
            return n;
        };
        const int before = streams();
        QWidget* viewport = page.emptyScroll()->viewport();
        const QPoint start(230, 300);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(0, 60));
        QCOMPARE(streams(), before); // not far enough yet
        QTest::mouseMove(viewport, start + QPoint(4, 120));
        QTest::mouseMove(viewport, start + QPoint(4, 160)); // one refresh per pull
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(4, 160), 400);
        QTRY_COMPARE(streams(), before + 1);
        QTRY_VERIFY(!page.findChild<QWidget*>(QStringLiteral("mobileHomePullSpinner"))->isVisible());
        QVERIFY(_pushed.isEmpty()); // a pull is no swipe
    }

    void tilesNoneOfWhichShowKeepThePromptsAway()
    {
        // The calendar tile has nothing to show and is not pinned.
        _f->serveStream(DashboardFixture::updateEvent("calendar", Json { { "meta", Json::object() } })
            + DashboardFixture::complete());
        MobileHomePage page({}, services());
        page.resize(460, 800);
        page.show();
        QTRY_VERIFY(settled(page));
        QTRY_VERIFY(!page.cards()->viewModel()->state().widgets.isEmpty());
        QVERIFY(page.showsEmptyState());
        QCOMPARE(page.emptyTitle(), MobileHomePage::nothingYetTitle);
        QTRY_COMPARE(page.promptsOpacity(), 0.0);
    }

    void visibleTilesTakeTheEmptyStatesPlaceAndADismissedLastTileIsCaughtUp()
    {
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", rows("r1") } })
            + DashboardFixture::complete());
        MobileHomePage page({}, services());
        page.resize(460, 800);
        page.show();
        QTRY_COMPARE(page.cards()->carousel()->visibleWidgets().size(), 1);
        QVERIFY(page.showsCards());
        QVERIFY(page.cards()->isVisible());
        QVERIFY(!page.emptyState()->isVisible());
        QVERIFY(!page.monogram()->isVisible());

        page.cards()->viewModel()->dismiss(QStringLiteral("tasks"), false);
        QTRY_VERIFY(page.showsEmptyState());
        QCOMPARE(page.emptyTitle(), MobileHomePage::allCaughtUpTitle);
        QCOMPARE(page.emptyBody(), MobileHomePage::allCaughtUpBody);
        QTRY_COMPARE(page.promptsOpacity(), 1.0);
    }

    // By keyboard alone from the bar: the chevron, the card's header and its
    // tile, each with the kit's ring; a row opens by Enter, Right pages, and
    // Tab leaves the carousel after the card in view.
    void theKeyboardWalksFromTheBarIntoTheTileInView()
    {
        QStringList opened;
        MobileHomeServices s = services();
        s.dashboard.openLink = [&opened](const QString& link) {
            opened << link;
            return true;
        };
        _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", routedRow("/tasks/7") } })
            + DashboardFixture::updateEvent("calendar", Json { { "meta", routedRow("/calendar/3") } })
            + DashboardFixture::complete());
        MobileHomePage page({}, s);
        page.resize(460, 800);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        MobileWidgetCarousel* carousel = page.cards()->carousel();
        QTRY_COMPARE(carousel->visibleWidgets().size(), 2);
        QTRY_VERIFY(settled(page));
        MobileCarouselCard* first = carousel->card(0);
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto press = [&focused](Qt::Key key) { QTest::keyClick(focused(), key); };

        page.inboxButton()->setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), carousel->nextButton());
        QVERIFY(drawsFocusRing(focused()));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), first->sections()->header(0));
        QVERIFY(drawsFocusRing(focused()));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), first->tileCanvas());
        QVERIFY(drawsFocusRing(focused()));
        // The tile's places: itself, its menu, its row.
        press(Qt::Key_Down);
        QCOMPARE(first->focusedTilePlace()->hit.kind, WidgetTileHit::Kind::more);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        const QString route
            = first->widget().id == u"tasks" ? QStringLiteral("/tasks/7") : QStringLiteral("/calendar/3");
        QTRY_COMPARE(opened, QStringList { route });

        press(Qt::Key_Right);
        QTRY_COMPARE(carousel->currentPage(), 1);
        QTRY_COMPARE(focused(), carousel->card(1)->tileCanvas());
        QVERIFY(drawsFocusRing(focused()));
        press(Qt::Key_Tab);
        QVERIFY(!carousel->isAncestorOf(focused()));
    }

    void theBarGreetsAUserInNoTeamAndShowsThePillToATeamMember()
    {
        _f->serveStream(DashboardFixture::complete());
        MobileHomePage alone({}, services());
        QVERIFY(alone.greeting());
        QVERIFY(!alone.teamPill());
        QStringList greeting;
        for (const KitLabel* label : alone.greeting()->findChildren<KitLabel*>())
            greeting << label->text();
        QCOMPARE(greeting, (QStringList { "namaste,", "Asha" }));
        QCOMPARE(alone.topBar()->height(), MobileHomePage::topBarHeight);

        MobileHomeInputs member;
        member.hasTeamMemberships = true;
        MobileHomePage page(member, services());
        QVERIFY(!page.greeting());
        QVERIFY(page.teamPill());
        page.openTeamSwitcher();
        QCOMPARE(_switcherOpened.size(), 1);
        QCOMPARE(_switcherOpened.first().size(), 2);

        // No memberships to switch between: nothing opens.
        MobileHomeServices none = services();
        none.teamMemberships = [] { return std::optional<QList<SessionTeamMembership>>(); };
        MobileHomePage lone(member, none);
        lone.openTeamSwitcher();
        QCOMPARE(_switcherOpened.size(), 1);
    }

    void theRailsListTheirEntriesAndRunThemAfterClosing_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("pushed");
        QTest::newRow("setup, editable")
            << true << true
            << QStringList { "Edit widgets", "+ widget", "Decisions", "Goals", "Accounts", "More" } << "Goals"
            << "/goals";
        QTest::newRow("setup, not editable")
            << true << false << QStringList { "+ widget", "Decisions", "Goals", "Accounts", "More" } << "More"
            << "/setup-hub";
        QTest::newRow("inbox") << false << false
                               << QStringList { "Alerts", "Approvals", "Amplify", "Developments", "System",
                                      "Chats", "More" }
                               << "Chats"
                               << "/content";
        QTest::newRow("inbox, more") << false << false << QStringList { "Alerts" } << "More"
                                     << "/unified-home/ccc";
    }
    void theRailsListTheirEntriesAndRunThemAfterClosing()
    {
        QFETCH(bool, setup);
        QFETCH(bool, canEdit);
        QFETCH(QStringList, labels);
        QFETCH(QString, tap);
        QFETCH(QString, pushed);
        serveConfig(canEdit);
        _f->serveStream(DashboardFixture::complete());
        QWidget window;
        window.resize(460, 800);
        auto* page = new MobileHomePage({}, services(), &window);
        page->resize(460, 800);
        window.show();
        QPointer<MobileRailPanel> rail = setup ? page->openSetupRail() : page->openInboxRail();
        QVERIFY(rail);
        QCOMPARE(rail->isLeftEdge(), setup);
        for (const QString& label : labels)
            QVERIFY2(rail->tileFor(label), qPrintable(label));
        if (!canEdit)
            QVERIFY(!rail->tileFor(QStringLiteral("Edit widgets")));
        QTRY_VERIFY(rail->isSettled());
        QTest::mouseClick(rail->tileFor(tap), Qt::LeftButton);
        QVERIFY(_pushed.isEmpty()); // the rail closes first
        QTRY_VERIFY(!rail);
        QCOMPARE(_pushed, QStringList { pushed });
    }

    // A rail offers only the entries the acting member may follow: without
    // content management the inbox rail has no "Chats" (it would only say
    // "Access denied"), without the goals' permission the setup rail no
    // "Goals"; the other entries stay.
    void theRailsOfferOnlyWhatTheMemberMayOpen_data()
    {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<QString>("withheld");
        QTest::addColumn<QString>("stays");
        QTest::newRow("inbox rail") << false << "Chats"
                                    << "Alerts";
        QTest::newRow("setup rail") << true << "Goals"
                                    << "+ widget";
    }
    void theRailsOfferOnlyWhatTheMemberMayOpen()
    {
        QFETCH(bool, setup);
        QFETCH(QString, withheld);
        QFETCH(QString, stays);
        serveConfig(false);
        _f->serveStream(DashboardFixture::complete());
        QWidget window;
        window.resize(460, 800);
        MobileHomeServices s = services();
        const QString denied = setup ? *PermissionUtils::getRequiredPermission(QStringLiteral("/goals"))
                                     : *PermissionUtils::getRequiredPermission(QStringLiteral("/content"));
        s.dashboard.hasPermission = [denied](const QString& key) { return key != denied; };
        auto* page = new MobileHomePage({}, s, &window);
        page->resize(460, 800);
        window.show();
        QPointer<MobileRailPanel> rail = setup ? page->openSetupRail() : page->openInboxRail();
        QVERIFY(rail);
        QVERIFY(rail->tileFor(stays));
        QVERIFY(!rail->tileFor(withheld));
    }

    // The inbox rail's chats are the recent conversations, in the list's
    // order, for everyone (also without content management, where "Chats"
    // is withheld); each opens its conversation page over the home. A
    // reload that fails keeps the conversations already listed.
    void theInboxRailListsTheRecentConversations_data()
    {
        QTest::addColumn<bool>("mayManageContent");
        QTest::addColumn<bool>("reloadFails");
        QTest::newRow("with content management") << true << false;
        QTest::newRow("without content management") << false << false;
        QTest::newRow("a reload that fails") << false << true;
    }
    void theInboxRailListsTheRecentConversations()
    {
        QFETCH(bool, mayManageContent);
        QFETCH(bool, reloadFails);
        Conversation budget;
        budget.id = QStringLiteral("c/7");
        budget.title = QStringLiteral("Budget review");
        Conversation untitled;
        untitled.id = QStringLiteral("c-8");
        _recents = QList<Conversation> { budget, untitled };
        serveConfig(false);
        _f->serveStream(DashboardFixture::complete());
        QWidget window;
        window.resize(460, 800);
        MobileHomeServices s = services();
        const QString content = *PermissionUtils::getRequiredPermission(QStringLiteral("/content"));
        s.dashboard.hasPermission
            = [content, mayManageContent](const QString& key) { return mayManageContent || key != content; };
        auto* page = new MobileHomePage({}, s, &window);
        page->resize(460, 800);
        window.show();
        QTRY_VERIFY(page->hasLoadedRecents());
        if (reloadFails) {
            _recents.reset();
            const int before = _recentLoads;
            page->refresh();
            QTRY_VERIFY(_recentLoads > before);
        }
        QPointer<MobileRailPanel> rail = page->openInboxRail();
        QVERIFY(rail);
        QCOMPARE(bool(rail->tileFor(QStringLiteral("Chats"))), mayManageContent);
        QVERIFY(rail->tileFor(QStringLiteral("Alerts")));
        QWidget* first = rail->tileFor(QStringLiteral("Budget review"));
        QWidget* second = rail->tileFor(QStringLiteral("New chat"));
        QVERIFY(first && second);
        QVERIFY(first->y() < second->y());
        QTRY_VERIFY(rail->isSettled());
        QTest::mouseClick(first, Qt::LeftButton);
        QTRY_VERIFY(!rail);
        QCOMPARE(_pushed, QStringList { QStringLiteral("/conversation/c%2F7") });
        QVERIFY(_went.isEmpty());
    }

    // Under a zoom the avatar's person keeps its place inside the ring: it
    // is drawn as large, relative to the avatar, as at factor 1.
    void theAvatarsFigureScalesWithTheAvatar_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("0.6") << 0.6;
        QTest::newRow("2.0") << 2.0;
    }
    void theAvatarsFigureScalesWithTheAvatar()
    {
        QFETCH(qreal, zoom);
        serveConfig(false);
        _f->serveStream(DashboardFixture::complete());
        ZoomScope scope;
        scope.resize(460, 800);
        auto* page = new MobileHomePage({}, services(), &scope);
        page->resize(460, 800);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        auto* avatar = page->findChild<QWidget*>(QStringLiteral("mobileHomeAvatar"));
        QVERIFY(avatar);
        // The width of what is drawn inside the ring (three pixels in).
        const auto figureWidth = [avatar] {
            return inkWidth(avatar, [](const QImage& image, int x, int y) {
                const QPointF centre(image.width() / 2.0, image.height() / 2.0);
                return QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() < image.width() / 2.0 - 3;
            });
        };
        const int plain = figureWidth();
        QVERIFY(plain > 4);
        scope.setFactor(zoom);
        QTRY_COMPARE(avatar->width(), int(std::lround(40 * zoom)));
        const int zoomed = figureWidth();
        QVERIFY2(std::abs(zoomed - plain * zoom) <= 2,
            qPrintable(QStringLiteral("%1 px at 1.0, %2 px at %3").arg(plain).arg(zoomed).arg(zoom)));
    }

    void conversationModeTitlesTheChatByItsFirstMessage()
    {
        MobileHomeServices s = services();
        s.firstMessage = [](QString) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("Quarterly budget review with the team\nand the rest");
        };
        MobileHomeInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        MobileHomePage page(inputs, s);
        page.resize(460, 800);
        page.show();
        QVERIFY(page.isConversationMode());
        QVERIFY(!page.cards());
        QCOMPARE(_startSteps, 0);
        QCOMPARE(page.chatSurface()->objectName(), QStringLiteral("chat:c1"));
        QCOMPARE(page.chatSurface()->property("presets").toInt(), 4);
        QTRY_COMPARE(page.title(), QStringLiteral("Quarterly budget review with the team"));
        QCOMPARE(MobileHomePage::truncateTitle(page.title()), QStringLiteral("Quarterly budget review w..."));
        QCOMPARE(page.sourceText(), QStringLiteral("Source: OTHERS"));
        QVERIFY(page.createdText().startsWith(QStringLiteral("Created: Today at ")));

        QCOMPARE(page.detailsPanel()->maximumHeight(), 0);
        page.toggleDetails();
        QVERIFY(page.isDetailsExpanded());
        QTRY_VERIFY(page.detailsPanel()->maximumHeight() > 0);
        page.toggleDetails();
        QTRY_COMPARE(page.detailsPanel()->maximumHeight(), 0);
    }

    void aConversationWithoutMessagesKeepsItsPlaceholders()
    {
        MobileHomeServices s = services();
        s.firstMessage = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        MobileHomeInputs inputs;
        inputs.conversationId = QStringLiteral("c2");
        MobileHomePage page(inputs, s);
        QVERIFY(fakeSettle()); // the empty answer lands meanwhile and leaves the placeholders
        QCOMPARE(page.title(), QStringLiteral("Chat"));
        QCOMPARE(page.sourceText(), QStringLiteral("Source: Direct message"));
        QCOMPARE(page.createdText(), QStringLiteral("Created: Unknown"));
    }

    void backLeadsByWindowAndOrigin_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("target");
        QTest::newRow("narrow") << false << QString() << "/content";
        QTest::newRow("narrow, from notifications") << false << "notifications"
                                                    << "/notifications";
        QTest::newRow("expanded, from notifications") << true << "notifications"
                                                      << "/dashboard";
    }
    void backLeadsByWindowAndOrigin()
    {
        QFETCH(bool, expanded);
        QFETCH(QString, from);
        QFETCH(QString, target);
        _expanded = expanded;
        MobileHomeInputs inputs;
        inputs.conversationId = QStringLiteral("c1");
        if (!from.isEmpty())
            inputs.from = from;
        MobileHomeServices s = services();
        s.firstMessage = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        MobileHomePage page(inputs, s);
        page.show();
        QTest::mouseClick(page.backButton(), Qt::LeftButton);
        QCOMPARE(_went, QStringList { target });
    }

    void fastSwipesOnTheBarNavigateAndSlowOnesDoNot()
    {
        _f->serveStream(DashboardFixture::complete());
        MobileHomePage page({}, services());
        page.resize(460, 800);
        page.show();
        QWidget* bar = page.topBar();
        const QPoint middle(230, 28);
        const auto swipe = [&](int dx, int ms) {
            QTest::mousePress(bar, Qt::LeftButton, {}, middle);
            QTest::mouseMove(bar, middle + QPoint(dx / 2, 0));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, middle + QPoint(dx, 0), ms);
        };
        swipe(150, 0);
        swipe(-150, 0);
        QCOMPARE(_pushed, (QStringList { "/setup-hub", "/unified-home/ccc" }));
        swipe(150, 600); // 250 px/s
        QCOMPARE(_pushed.size(), 2);
        _expanded = true; // wide windows have no swipe navigation
        swipe(150, 0);
        QCOMPARE(_pushed.size(), 2);
    }

    // Set VESK_HOME_SNAPSHOTS to a folder to keep pictures of the page at
    // 460 pixels, light and dark: the empty state, a tile, a conversation.
    void snapshots()
    {
        const QString folder = qEnvironmentVariable("VESK_HOME_SNAPSHOTS");
        if (folder.isEmpty())
            QSKIP("snapshots only on request");
        for (const bool dark : { false, true }) {
            // A fresh engine each time: nothing of the light run shows in the dark one.
            cleanup();
            init();
            ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            const QString theme = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
            const auto keep = [&](QWidget& widget, const char* name) {
                QTest::qWait(700); // pictures only: the page settles before the grab
                widget.grab().save(
                    folder + QLatin1Char('/') + QLatin1String(name) + theme + QStringLiteral(".png"));
            };
            {
                _f->serveStream(DashboardFixture::complete());
                MobileHomePage page({}, services());
                page.resize(460, 800);
                page.show();
                QTRY_VERIFY(settled(page));
                keep(page, "home-empty");
            }
            {
                _f->serveStream(DashboardFixture::updateEvent("tasks", Json { { "meta", rows("r1") } })
                    + DashboardFixture::complete());
                MobileHomeInputs member;
                member.hasTeamMemberships = true;
                MobileHomePage page(member, services());
                page.resize(460, 800);
                page.show();
                QTRY_COMPARE(page.cards()->carousel()->visibleWidgets().size(), 1);
                keep(page, "home-tiles");
            }
            {
                serveConfig(true);
                QWidget window;
                window.resize(460, 800);
                auto* page = new MobileHomePage({}, services(), &window);
                page->resize(460, 800);
                window.show();
                QPointer<MobileRailPanel> rail = page->openSetupRail();
                QTRY_VERIFY(rail->isSettled());
                keep(window, "home-setup-rail");
                rail->close();
                QTRY_VERIFY(!rail);
                rail = page->openInboxRail();
                QTRY_VERIFY(rail->isSettled());
                keep(window, "home-inbox-rail");
            }
            {
                MobileHomeServices s = services();
                s.firstMessage = [](QString) -> QCoro::Task<std::optional<QString>> {
                    co_return QStringLiteral("Quarterly budget review with the team");
                };
                MobileHomeInputs inputs;
                inputs.conversationId = QStringLiteral("c1");
                MobileHomePage page(inputs, s);
                page.resize(460, 800);
                page.show();
                QTRY_VERIFY(page.title() != QStringLiteral("Chat"));
                page.toggleDetails();
                keep(page, "home-conversation");
            }
        }
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
    }
};

QTEST_MAIN(TstMobileHomePage)
#include "tst_mobile_home_page.moc"
