#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "app/app_registration.h"
#include "app/feature_ports.h"
#include "data/insights/social_update.h"
#include "fake_host.h"
#include "features/briefings/update_pages.h"
#include "features/chat/conversation_page.h"
#include "features/feature_modules.h"
#include "features/onboarding/onboarding_pages.h"
#include "features/settings/ai_consent_page_factory.h"
#include "features/updates/update_detail_seam.h"
#include "navigation/route_registry.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "notifications/notification_service.h"
#include "shell/app_router.h"
#include "shell/not_found_page.h"
#include "signed_in_session.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

// The generated module list holds every feature folder, and the
// application's registration serves their pages.
class TstFeatureModules : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<SignedInSession> _session;
    std::unique_ptr<QWidget> _window;

    // The application's router over every feature's pages, signed in as a
    // member with every permission on a wide window; what the pages fetch
    // goes to a loopback host that knows nothing.
    Router* signedInRouter()
    {
        _host = std::make_unique<FakeHost>();
        if (!_host->start())
            return nullptr;
        _session = std::make_unique<SignedInSession>();
        _session->start(_host->url());
        // Registers once per run: the table stays filled from then on.
        registerApplicationRoutes();
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("L1");
        membership.permissions = TeamMemberPermissions::all(true);
        TeamContextViewModel::instance().setCurrentTeam(membership.leaderId, membership);
        authState().setAuthenticated(true);
        _window = std::make_unique<QWidget>();
        _window->resize(1280, 800);
        const AppRouter::Built built = AppRouter::createRouter(_window.get());
        auto* layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(built.frame);
        _window->show();
        return built.router;
    }

    static QWidget* shellPage(Router* router)
    {
        RouterNavigator* shell = router->navigator(AppRouter::shellNavigatorKey());
        return shell ? shell->currentPage() : nullptr;
    }

private Q_SLOTS:
    void cleanup()
    {
        _window.reset();
        authState().setAuthenticated(false);
        TeamContextViewModel::instance().clearAndNavigateToPersonal();
        _session.reset();
        _host.reset();
    }

    void everyFeatureFolderIsListed()
    {
        QStringList names;
        for (const FeatureModule& module : featureModules()) {
            names << module.name;
            QVERIFY2(module.registerRoutes, qPrintable(module.name));
        }
        // In the folders' name order, each once.
        QStringList sorted = names;
        sorted.sort();
        sorted.removeDuplicates();
        QCOMPARE(names, sorted);
        QVERIFY(names.contains(QStringLiteral("home")));
        QVERIFY(names.contains(QStringLiteral("sign_in")));
    }

    void applicationRegistrationServesTheFeaturesPages()
    {
        RouteRegistry::clearForTesting();
        registerApplicationRoutes();
        for (const char* path : { "/login", "/collect-email", "/reset-password", "/delete-account",
                 "/unified-home", "/compact", "/team-selector", "/ads", "/ads/:platform/:campaignId" })
            QVERIFY2(RouteRegistry::hasPage(QString::fromLatin1(path)), path);
    }

    // The pages one feature takes from another once the application
    // installed them: the read-only AI consent page (no consent actions) and
    // the page of the update in hand.
    void featurePortsServeTheBorrowedPages()
    {
        installFeaturePorts();
        std::unique_ptr<QWidget> consent(makeReadOnlyAiConsentPage());
        auto* page = qobject_cast<AiConsentPage*>(consent.get());
        QVERIFY(page);
        QVERIFY(!page->agreeButton());
        QVERIFY(!page->notNowButton());
        SocialUpdate update;
        update.id = QStringLiteral("u-7");
        update.title = QStringLiteral("Council vote moved");
        std::unique_ptr<QWidget> detail(makeUpdateDetailPage(update));
        auto* updatePage = qobject_cast<UpdateDetailPage*>(detail.get());
        QVERIFY(updatePage);
        QCOMPARE(updatePage->update().id, QStringLiteral("u-7"));
    }

    // Locations whose page is built from nothing show that page, not the
    // not-found page: the dashboard in the page-width band, a conversation
    // that does not exist yet, and the research context on its own.
    void pagesBuiltFromNothing_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("innerClass"); // empty: none looked for
        QTest::newRow("scope") << "/scope"
                               << "PageWidthBand"
                               << "DashboardPage";
        QTest::newRow("chat") << "/chat"
                              << "ConversationPage"
                              << "";
        QTest::newRow("relevance") << "/profile/relevance"
                                   << "ResearchContextPage"
                                   << "";
    }
    void pagesBuiltFromNothing()
    {
        QFETCH(QString, location);
        QFETCH(QString, pageClass);
        QFETCH(QString, innerClass);
        Router* router = signedInRouter();
        QVERIFY(router);
        router->go(location);
        QCOMPARE(router->currentLocation(), location);
        QWidget* page = shellPage(router);
        QVERIFY(page);
        // The not-found page comes inside a scaffold of its own.
        QVERIFY2(
            !qobject_cast<NotFoundPage*>(page) && !page->findChild<NotFoundPage*>(), qPrintable(location));
        QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
        if (!innerClass.isEmpty()) {
            const QByteArray inner = innerClass.toLatin1();
            const QList<QWidget*> inside = page->findChildren<QWidget*>();
            QVERIFY(std::ranges::any_of(
                inside, [&inner](const QWidget* w) { return w->inherits(inner.constData()); }));
        }
        if (auto* conversation = qobject_cast<ConversationPage*>(page))
            QCOMPARE(conversation->title(), QStringLiteral("New Chat"));
    }

    // A new-conversation notification that names no conversation opens a
    // new one.
    void newConversationNotificationWithoutAnIdOpensANewConversation()
    {
        Router* router = signedInRouter();
        QVERIFY(router);
        NotificationService& notifications = NotificationService::instance();
        notifications.setRouter(router);
        const Json payload { { "notificationType", "NEW_CONVERSATION" } };
        notifications._navigateBasedOnNotification(payload);
        notifications.setRouter(nullptr);
        QCOMPARE(router->currentLocation(), QStringLiteral("/chat"));
        auto* page = qobject_cast<ConversationPage*>(shellPage(router));
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("New Chat"));
    }
};

VESK_TEST_MAIN(TstFeatureModules)
#include "tst_feature_modules.moc"
