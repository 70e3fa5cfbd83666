#include "data/chat/chat_service.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "fake_wait.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "test_environment.h"
#include "workspace/app_state.h"
#include "workspace/conversation_handoff.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_policy.h"
#include "workspace/floating_composer_session.h"
#include "workspace/frame_phase.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <limits>

namespace {

LiteralSendBinding whatsapp()
{
    return LiteralSendBinding::whatsappDm(QStringLiteral("+15550100"), QStringLiteral("Dana"));
}

// Changes the session from inside its own paint, the way a view that
// updates shared state while it is being drawn would.
class PaintingWidget : public QWidget {
public:
    std::function<void()> duringPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (duringPaint)
            duringPaint();
    }
};

} // namespace

class TstComposerSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capabilitiesDefaultMode_data()
    {
        QTest::addColumn<bool>("binding");
        QTest::addColumn<bool>("paPending");
        QTest::addColumn<std::optional<ComposerMode>>("given");
        QTest::addColumn<ComposerMode>("mode");
        QTest::newRow("nothing: the assistant only")
            << false << false << std::optional<ComposerMode>() << ComposerMode::youPlusAiRefine;
        QTest::newRow("thread page: binding only")
            << true << false << std::optional<ComposerMode>() << ComposerMode::you;
        QTest::newRow("pending draft with binding")
            << true << true << std::optional<ComposerMode>() << ComposerMode::youPlusAiRefine;
        QTest::newRow("pending without binding")
            << false << true << std::optional<ComposerMode>() << ComposerMode::youPlusAiRefine;
        QTest::newRow("given mode wins")
            << true << false << std::optional<ComposerMode>(ComposerMode::aiRegen) << ComposerMode::aiRegen;
    }
    void capabilitiesDefaultMode()
    {
        QFETCH(bool, binding);
        QFETCH(bool, paPending);
        QFETCH(std::optional<ComposerMode>, given);
        QFETCH(ComposerMode, mode);
        ComposerCapabilities::Options o;
        if (binding)
            o.literalBinding = whatsapp();
        o.paPending = paPending;
        o.defaultMode = given;
        QCOMPARE(ComposerCapabilities::create(o)->defaultMode(), mode);
    }

    void aiOnlyIsOneSharedInstance()
    {
        const auto& a = ComposerCapabilities::aiOnly();
        QCOMPARE(a.get(), ComposerCapabilities::aiOnly().get());
        QVERIFY(!a->literalBinding() && !a->paPending() && !a->youModeHint() && !a->youDisclaimer());
        QCOMPARE(a->defaultMode(), ComposerMode::youPlusAiRefine);
        QVERIFY(ComposerCapabilities::create() != a);
    }

    void policyForRoute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FloatingComposerPolicy>("policy");
        QTest::newRow("root") << "/" << FloatingComposerPolicy::always;
        QTest::newRow("empty") << "" << FloatingComposerPolicy::always;
        QTest::newRow("dashboard") << "/dashboard" << FloatingComposerPolicy::always;
        QTest::newRow("child of a prefix") << "/goals/42" << FloatingComposerPolicy::always;
        QTest::newRow("prefix without slash is another route")
            << "/goals-library" << FloatingComposerPolicy::never;
        QTest::newRow("new conversation") << "/conversation/new" << FloatingComposerPolicy::always;
        QTest::newRow("new conversation from a notification") << "/chat" << FloatingComposerPolicy::always;
        QTest::newRow("input streams") << "/input-streams" << FloatingComposerPolicy::always;
        QTest::newRow("a query is not part of the path")
            << "/input-streams?provider=x" << FloatingComposerPolicy::never;
        QTest::newRow("settings child") << "/settings/accounts" << FloatingComposerPolicy::never;
        QTest::newRow("playbook library") << "/profile/playbooks/library" << FloatingComposerPolicy::never;
        QTest::newRow("inside the library")
            << "/profile/playbooks/library/x" << FloatingComposerPolicy::never;
        QTest::newRow("playbook set-up") << "/profile/playbooks/new" << FloatingComposerPolicy::always;
        QTest::newRow("profile inherits, so off") << "/profile/theme" << FloatingComposerPolicy::never;
        QTest::newRow("profile itself") << "/profile" << FloatingComposerPolicy::never;
        QTest::newRow("not in the table") << "/documents" << FloatingComposerPolicy::never;
        QTest::newRow("sign-in") << "/login" << FloatingComposerPolicy::never;
        QTest::newRow("compact assistant") << "/compact" << FloatingComposerPolicy::never;
        QTest::newRow("trailing slash") << "/tasks/" << FloatingComposerPolicy::always;
    }
    void policyForRoute()
    {
        QFETCH(QString, path);
        QFETCH(FloatingComposerPolicy, policy);
        QCOMPARE(::policyForRoute(path), policy);
    }

    void attachNotifiesOnlyForAChange()
    {
        FloatingComposerSession s;
        ChatService chat(&DioClient::instance());
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        const FloatingComposerSession::PickFromLibrary pick
            = std::make_shared<const std::function<void()>>([] {});
        s.attach(&chat, QStringLiteral("c1"), pick);
        s.attach(&chat, QStringLiteral("c1"), pick);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.chatService(), &chat);
        QCOMPARE(s.conversationId(), std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(s.onPickFromLibrary(), pick);

        s.attach(&chat, QStringLiteral("c2"), pick);
        QCOMPARE(spy.count(), 2);
        s.attach(&chat, QStringLiteral("c2"), nullptr);
        QCOMPARE(spy.count(), 3);
        QVERIFY(!s.onPickFromLibrary());
    }

    void attachLeavesCapabilitiesModeAndDraft()
    {
        FloatingComposerSession s;
        ChatService chat(&DioClient::instance());
        const auto caps = ComposerCapabilities::create({ .literalBinding = whatsapp() });
        s.declareCapabilities(caps);
        s.setDraft(QStringLiteral("hello"));
        s.attach(&chat, std::nullopt);
        QCOMPARE(s.capabilities(), caps);
        QCOMPARE(s.mode(), ComposerMode::you);
        QCOMPARE(s.draft(), QStringLiteral("hello"));
    }

    void aReturningViewDoesNotTakeTheComposerBack()
    {
        FloatingComposerSession s;
        ChatService first(&DioClient::instance());
        ChatService second(&DioClient::instance());
        s.attach(&first, QStringLiteral("c1"));
        // Another chat view binds while the first is still around...
        s.attach(&second, QStringLiteral("c2"));
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        // ...then the first leaves the screen late.
        s.detach(&first);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(s.chatService(), &second);
        QCOMPARE(s.conversationId(), std::optional<QString>(QStringLiteral("c2")));

        s.detach(&second);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!s.chatService() && !s.conversationId());
    }

    void detachWithTheDeclaredCapabilities()
    {
        FloatingComposerSession s;
        ChatService chat(&DioClient::instance());
        PendingActionsForThreadService thread(
            QStringLiteral("WHATSAPP"), QStringLiteral("t1"), &DioClient::instance());
        const auto declared = ComposerCapabilities::create({ .literalBinding = whatsapp() });
        const auto lookalike = ComposerCapabilities::create({ .literalBinding = whatsapp() });

        // No chat binding: the declared object still unbinds.
        s.declareCapabilities(declared);
        s.bindPendingActionsService(&thread);
        s.bindActivePa(QStringLiteral("pa-1"));
        s.setDraft(QStringLiteral("keep me"));
        s.detach(lookalike);
        QCOMPARE(s.capabilities(), declared);
        s.detach(declared);
        QCOMPARE(s.capabilities(), ComposerCapabilities::aiOnly());
        QCOMPARE(s.mode(), ComposerMode::youPlusAiRefine);
        QVERIFY(!s.activePaId() && !s.pendingActionsService());
        QCOMPARE(s.draft(), QStringLiteral("keep me"));

        // With a chat binding present, that goes too.
        s.attach(&chat, QStringLiteral("c1"));
        s.declareCapabilities(declared);
        s.detach(declared);
        QVERIFY(!s.chatService() && !s.conversationId());
    }

    void forceDetachWhenAlreadyUnboundIsSilent()
    {
        FloatingComposerSession s;
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        s.forceDetach();
        s.detach(static_cast<const ChatService*>(nullptr));
        s.detach(ComposerCapabilities::aiOnly());
        QCOMPARE(spy.count(), 0);
    }

    void destroyedChatServiceUnbinds()
    {
        FloatingComposerSession s;
        bool picked = false;
        auto* chat = new ChatService(&DioClient::instance());
        s.attach(chat, QStringLiteral("c1"),
            std::make_shared<const std::function<void()>>([&] { picked = true; }));
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        delete chat;
        QCOMPARE(spy.count(), 1);
        QVERIFY(!s.chatService() && !s.conversationId() && !s.onPickFromLibrary());
        QVERIFY(!picked);
    }

    void declareCapabilitiesSwitchesMode_data()
    {
        QTest::addColumn<bool>("paPending");
        QTest::addColumn<ComposerMode>("mode");
        QTest::newRow("binding only") << false << ComposerMode::you;
        QTest::newRow("pending draft") << true << ComposerMode::youPlusAiRefine;
    }
    void declareCapabilitiesSwitchesMode()
    {
        QFETCH(bool, paPending);
        QFETCH(ComposerMode, mode);
        FloatingComposerSession s;
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        const auto caps = ComposerCapabilities::create({ .literalBinding = whatsapp(),
            .paPending = paPending,
            .youModeHint = QStringLiteral("Edit the draft above, or type your own version here…"),
            .youDisclaimer
            = QStringLiteral("This updates the draft above. Nothing sends until you tap Approve.") });
        s.declareCapabilities(caps);
        QCOMPARE(s.mode(), mode);
        QCOMPARE(spy.count(), 1);
        // The same object again changes nothing, even after a mode switch.
        s.setMode(ComposerMode::aiRegen);
        s.declareCapabilities(caps);
        QCOMPARE(s.mode(), ComposerMode::aiRegen);
        QCOMPARE(spy.count(), 2);
    }

    void setModeNeedsABinding_data()
    {
        QTest::addColumn<ComposerMode>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("you") << ComposerMode::you << "Cannot switch to You mode without a LiteralSendBinding";
        QTest::newRow("ai") << ComposerMode::aiRegen
                            << "Cannot switch to AI Regen mode without a reply binding";
    }
    void setModeNeedsABinding()
    {
        QFETCH(ComposerMode, mode);
        QFETCH(QString, message);
        FloatingComposerSession s;
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        try {
            s.setMode(mode);
            QFAIL("no error");
        } catch (const ComposerStateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(s.mode(), ComposerMode::youPlusAiRefine);
        QCOMPARE(spy.count(), 0);
        // The current mode is always allowed.
        s.setMode(ComposerMode::youPlusAiRefine);
        QCOMPARE(spy.count(), 0);
    }

    void resetCapabilitiesKeepsChatBindingAndDraft()
    {
        FloatingComposerSession s;
        ChatService chat(&DioClient::instance());
        PendingActionsForThreadService thread(
            QStringLiteral("WHATSAPP"), QStringLiteral("t1"), &DioClient::instance());
        s.attach(&chat, QStringLiteral("c1"));
        s.setDraft(QStringLiteral("draft"));
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        s.resetCapabilities();
        QCOMPARE(spy.count(), 0);

        s.bindPendingActionsService(&thread);
        s.bindPendingActionsService(&thread);
        QCOMPARE(spy.count(), 1);
        s.resetCapabilities();
        QCOMPARE(spy.count(), 2);
        QVERIFY(!s.pendingActionsService());

        s.declareCapabilities(ComposerCapabilities::create({ .literalBinding = whatsapp() }));
        s.bindActivePa(QStringLiteral("pa-1"));
        s.resetCapabilities();
        QCOMPARE(s.capabilities(), ComposerCapabilities::aiOnly());
        QCOMPARE(s.mode(), ComposerMode::youPlusAiRefine);
        QVERIFY(!s.activePaId());
        QCOMPARE(s.chatService(), &chat);
        QCOMPARE(s.draft(), QStringLiteral("draft"));
    }

    void draftAndFocus()
    {
        FloatingComposerSession s;
        QSignalSpy changed(&s, &FloatingComposerSession::changed);
        QSignalSpy focus(&s, &FloatingComposerSession::focusRequestsChanged);
        s.clearDraft();
        QCOMPARE(changed.count(), 0);
        s.setDraft(QStringLiteral("I have a rule: "));
        s.setDraft(QStringLiteral("I have a rule: "));
        QCOMPARE(changed.count(), 1);

        // A seed equal to the draft tells no one but still asks for focus.
        s.focus(QStringLiteral("I have a rule: "));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(focus.count(), 1);
        s.focus();
        QCOMPARE(s.focusRequests(), 2);
        QCOMPARE(focus.last().first().toInt(), 2);
        s.focus(QStringLiteral("Add a goal"));
        QCOMPARE(s.draft(), QStringLiteral("Add a goal"));
        QCOMPARE(changed.count(), 2);

        s.clearDraft();
        QCOMPARE(changed.count(), 3);
        QVERIFY(s.draft().isEmpty());

        s.bindActivePa(std::nullopt);
        s.bindActivePa(QStringLiteral("pa"));
        s.bindActivePa(QStringLiteral("pa"));
        QCOMPARE(changed.count(), 4);
    }

    // A prefill is the application's text for the route it was made on: it
    // does not follow the person to another route unless they made it theirs.
    void aPrefillStaysOnItsRoute_data()
    {
        QTest::addColumn<QString>("typed"); // typed into it before leaving; empty: nothing
        QTest::addColumn<QString>("nextRoute");
        QTest::addColumn<QString>("draft");
        const QString seed = QStringLiteral("I'd like to add a rule: ");
        QTest::newRow("untouched, to another page") << ""
                                                    << "/mentions"
                                                    << "";
        QTest::newRow("untouched, same page") << ""
                                              << "/decisions" << seed;
        QTest::newRow("edited: the person's own draft")
            << "stop on Sundays"
            << "/mentions" << seed + QStringLiteral("stop on Sundays");
    }
    void aPrefillStaysOnItsRoute()
    {
        QFETCH(QString, typed);
        QFETCH(QString, nextRoute);
        QFETCH(QString, draft);
        FloatingComposerSession s;
        QString route = QStringLiteral("/decisions");
        s.setRouteSource([&route] { return route; });
        s.focus(QStringLiteral("I'd like to add a rule: "));
        QCOMPARE(s.prefillRoute(), std::optional<QString>(QStringLiteral("/decisions")));
        if (!typed.isEmpty())
            s.setDraft(s.draft() + typed);
        route = nextRoute;
        s.followRoute(nextRoute);
        QCOMPARE(s.draft(), draft);
        // Once left, the route is forgotten: coming back brings nothing back,
        // and a later route change does not take what stayed.
        route = QStringLiteral("/decisions");
        s.followRoute(route);
        QCOMPARE(s.draft(), draft);
    }

    // Only prefills go with their route: a draft the person typed, a prefill
    // they cleared and typed over, and every draft of a session that knows
    // no route stay wherever the person goes.
    void typedDraftsFollowThePerson()
    {
        FloatingComposerSession s;
        QString route = QStringLiteral("/dashboard");
        s.setRouteSource([&route] { return route; });
        s.setDraft(QStringLiteral("typed by hand"));
        route = QStringLiteral("/mentions");
        s.followRoute(route);
        QCOMPARE(s.draft(), QStringLiteral("typed by hand"));

        s.prefill(QStringLiteral("Suggested prompt"));
        s.clearDraft();
        s.setDraft(QStringLiteral("Suggested prompt"));
        route = QStringLiteral("/tasks");
        s.followRoute(route);
        QCOMPARE(s.draft(), QStringLiteral("Suggested prompt"));

        FloatingComposerSession routeless;
        routeless.prefill(QStringLiteral("a seed"));
        routeless.followRoute(QStringLiteral("/mentions"));
        QCOMPARE(routeless.draft(), QStringLiteral("a seed"));
    }

    // A seed asked for where the route shows no composer goes to the opener
    // (it would otherwise wait out of sight); where the composer shows it is
    // the draft and the composer takes the focus.
    void aSeedWithoutAComposerOpensElsewhere_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("requests to amplify") << "/amplify" << true;
        QTest::newRow("settings") << "/settings/accounts" << true;
        QTest::newRow("approvals") << "/approvals" << false;
        QTest::newRow("playbooks") << "/profile/playbooks" << false;
    }
    void aSeedWithoutAComposerOpensElsewhere()
    {
        QFETCH(QString, route);
        QFETCH(bool, elsewhere);
        FloatingComposerSession s;
        s.setRouteSource([route] { return route; });
        QStringList opened;
        s.setElsewhere([&opened](const QString& seed) { opened << seed; });
        s.setDraft(QStringLiteral("typed earlier"));
        const QString seed = QStringLiteral("About the draft \"Broadcast post\": here's what I'd change — ");
        s.focus(seed);
        QCOMPARE(opened, elsewhere ? QStringList { seed } : QStringList());
        QCOMPARE(s.draft(), elsewhere ? QStringLiteral("typed earlier") : seed);
        QCOMPARE(s.focusRequests(), elsewhere ? 0 : 1);
        // A plain focus request never goes elsewhere.
        s.focus();
        QCOMPARE(opened.size(), elsewhere ? 1 : 0);
    }

    // The application's session opens a new conversation over the page with
    // the seed as its draft, and drops that draft when the person goes back
    // without touching it.
    void theApplicationsSeedOpensANewConversation()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/amplify");
        for (const char* path : { "/amplify", "/conversation/:id" })
            options.routes.push_back(
                Route::page(QString::fromLatin1(path), [](const RouteState&) { return new QWidget; }));
        Router router(std::move(options));
        setAppRouter(&router);
        const auto restore = qScopeGuard([] {
            AppState::composerSession().clearDraft();
            setAppRouter(nullptr);
        });
        FloatingComposerSession& session = AppState::composerSession();
        const QString seed = QStringLiteral("About the draft \"Broadcast post\": here's what I'd change — ");
        session.focus(seed);
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/conversation/new"));
        const ConversationHandoff handoff = ConversationHandoff::fromExtra(router.currentState().extra);
        QCOMPARE(handoff.draftText, std::optional<QString>(seed));
        QVERIFY(session.draft().isEmpty());
        // The new chat puts it into the composer as its prefill.
        session.prefill(seed);
        QCOMPARE(session.prefillRoute(), std::optional<QString>(QStringLiteral("/conversation/new")));
        router.pop();
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/amplify"));
        session.followRoute(QStringLiteral("/amplify"));
        QVERIFY(session.draft().isEmpty());
    }

    void changesDuringAFrameAreAnnouncedOnceAfterIt()
    {
        FloatingComposerSession s;
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        {
            FramePhase::Scope frame;
            s.setDraft(QStringLiteral("a"));
            s.setDraft(QStringLiteral("b"));
            s.focus(QStringLiteral("c"));
            QCOMPARE(spy.count(), 0);
        }
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(s.draft(), QStringLiteral("c"));
        QVERIFY(fakeSettle());
        QCOMPARE(spy.count(), 1);

        // Outside a frame: at once.
        s.setDraft(QStringLiteral("d"));
        QCOMPARE(spy.count(), 2);
    }

    void changesInsidePaintAreDeferred()
    {
        FloatingComposerSession s;
        QSignalSpy spy(&s, &FloatingComposerSession::changed);
        PaintingWidget w;
        w.resize(80, 40);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!FramePhase::isBuilding());
        int seenDuringPaint = -1;
        w.duringPaint = [&] {
            s.setDraft(QStringLiteral("x"));
            s.setDraft(QStringLiteral("y"));
            s.setDraft(QStringLiteral("z"));
            seenDuringPaint = spy.count();
        };
        w.repaint();
        QCOMPARE(seenDuringPaint, 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(s.draft(), QStringLiteral("z"));
    }

    void nothingAfterDispose()
    {
        FloatingComposerSession s;
        int heard = 0;
        connect(&s, &FloatingComposerSession::changed, this, [&] { ++heard; });
        connect(&s, &FloatingComposerSession::focusRequestsChanged, this, [&] { ++heard; });
        {
            FramePhase::Scope frame;
            s.setDraft(QStringLiteral("pending"));
        }
        s.dispose();
        QVERIFY(fakeSettle());
        s.setDraft(QStringLiteral("later"));
        s.focus();
        QCOMPARE(heard, 0);
        QVERIFY(s.isDisposed());
    }

    void metricsHeight_data()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<double>("stored");
        QTest::newRow("below the threshold") << 100.0 << 100.3 << false << 100.0;
        QTest::newRow("at the threshold") << 100.0 << 100.5 << true << 100.5;
        QTest::newRow("shrinking") << 100.0 << 80.0 << true << 80.0;
        QTest::newRow("not a number counts as a change") << 100.0 << nan << true << nan;
        QTest::newRow("from not a number") << nan << 100.0 << true << 100.0;
    }
    void metricsHeight()
    {
        QFETCH(double, before);
        QFETCH(double, after);
        QFETCH(bool, announced);
        QFETCH(double, stored);
        FloatingComposerMetrics m;
        QCOMPARE(m.height(), 0.0);
        m.setHeight(before);
        QSignalSpy spy(&m, &FloatingComposerMetrics::heightChanged);
        m.setHeight(after);
        QCOMPARE(spy.count(), announced ? 1 : 0);
        if (std::isnan(stored))
            QVERIFY(std::isnan(m.height()));
        else
            QCOMPARE(m.height(), stored);
    }
};

VESK_TEST_MAIN(TstComposerSession)
#include "tst_composer_session.moc"
