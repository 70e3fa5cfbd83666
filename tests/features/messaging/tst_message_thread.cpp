#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "fake_host.h"
#include "features/messaging/message_thread.h"
#include "features/messaging/message_thread_page.h"
#include "navigation/route_state.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/composer/dm_thread_port.h"
#include "ui/kit/kit_label.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

#include <QStackedWidget>
#include <QtTest>

namespace {

// A transcript the test drives: what the page reads, and what it asks of it.
class FakeTranscript : public DmThreadTranscript {
public:
    using DmThreadTranscript::DmThreadTranscript;

    void start() override { ++starts; }
    void refetch() override { ++refetches; }
    void resumed() override { ++resumes; }
    qsizetype messageCount() const override { return messages; }
    qsizetype cellCount() const override { return cells; }
    bool isLoading() const override { return loading; }
    bool hasLoaded() const override { return loaded; }
    std::optional<QString> errorMessage() const override { return error; }
    QSet<QString> participantIds() const override { return participants; }
    void appendOptimisticOutgoing(const QString& text) override
    {
        appended << text;
        ++messages;
        Q_EMIT sourceChanged();
    }
    void setActivePaDimmed(bool dimmed) override { dimmedCalls << dimmed; }
    void scrollToBottom() override { ++scrolls; }
    void setMaxContentWidth(std::optional<int> width) override { maxWidth = width; }
    void setBottomPadding(int padding) override { bottomPadding = padding; }
    void dispose() override { disposed = true; }

    void finish(qsizetype count, QSet<QString> senders)
    {
        loading = false;
        loaded = true;
        error.reset();
        messages = count;
        participants = std::move(senders);
        Q_EMIT sourceChanged();
    }

    int starts = 0, refetches = 0, resumes = 0, scrolls = 0;
    qsizetype messages = 0, cells = 0;
    bool loading = true, loaded = false, disposed = false;
    std::optional<QString> error;
    std::optional<int> maxWidth;
    int bottomPadding = -1;
    QSet<QString> participants;
    QStringList appended;
    QList<bool> dimmedCalls;
};

PendingActionSnapshot draft(const char* id, const char* status = "PENDING")
{
    PendingActionSnapshot s;
    s.id = QString::fromLatin1(id);
    s.status = QString::fromLatin1(status);
    s.createdAt = QDateTime::currentDateTime();
    return s;
}

MessageThreadRoute route(const char* platform, std::optional<QString> recipient = std::nullopt,
    std::optional<QString> igAccount = std::nullopt)
{
    MessageThreadRoute r;
    r.conversationId = QStringLiteral("t-1");
    r.platform = QString::fromLatin1(platform);
    r.pageId = QStringLiteral("page-1");
    r.recipientId = std::move(recipient);
    r.igAccountId = std::move(igAccount);
    r.name = QStringLiteral("Dana");
    return r;
}

} // namespace

// The message thread page: which drafts and channel a route names, when the
// composer may send the leader's own text and where, the take-over fade,
// the composer given back, and the page's states over its transcript.
class TestMessageThread : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _session;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }
    void init() { _host.clearRoutes(); }

    void platformWords_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("label");
        QTest::newRow("facebook") << "facebook"
                                  << "FACEBOOK-MESSENGER"
                                  << "Messenger";
        QTest::newRow("messenger") << "messenger"
                                   << "FACEBOOK-MESSENGER"
                                   << "Messenger";
        QTest::newRow("instagram") << "instagram"
                                   << "INSTAGRAM-DM"
                                   << "Instagram DM";
        QTest::newRow("whatsapp") << "whatsapp"
                                  << "WHATSAPP"
                                  << "WhatsApp";
        // Drafts compare in lower case; the label and the client compare exactly.
        QTest::newRow("WhatsApp in capitals") << "WhatsApp"
                                              << "WHATSAPP"
                                              << "Messenger";
        QTest::newRow("other") << "telegram"
                               << "TELEGRAM"
                               << "Messenger";
    }
    void platformWords()
    {
        QFETCH(QString, platform);
        QFETCH(QString, canonical);
        QFETCH(QString, label);
        QCOMPARE(message_thread::canonicalPlatform(platform), canonical);
        QCOMPARE(message_thread::channelLabel(platform), label);
    }

    void routeDefaults()
    {
        RouteState state = RouteState::forLocation(QStringLiteral("/messaging/abc"));
        state.pathParameters.insert(QStringLiteral("conversationId"), QStringLiteral("abc"));
        const MessageThreadRoute parsed = MessageThreadRoute::fromRoute(state);
        QCOMPARE(parsed.platform, QStringLiteral("facebook"));
        QCOMPARE(parsed.conversationId, QStringLiteral("abc"));
        QVERIFY(!parsed.recipientId);
        QCOMPARE(message_thread::title(parsed), QStringLiteral("Conversation"));
    }

    // "You" mode only reaches a recipient the loaded thread holds.
    void bindingTargets_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("recipient"); // "" none
        QTest::addColumn<QString>("igAccount"); // "" none
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("senders");
        QTest::addColumn<QString>("kind"); // "" no binding
        QTest::addColumn<QString>("targets");
        QTest::newRow("whatsapp after load") << "whatsapp"
                                             << ""
                                             << "" << true << QStringList {} << "whatsapp_dm"
                                             << "contactPhone=t-1";
        QTest::newRow("whatsapp before load") << "whatsapp"
                                              << ""
                                              << "" << false << QStringList {} << ""
                                              << "";
        QTest::newRow("messenger without recipient") << "facebook"
                                                     << ""
                                                     << "" << true << QStringList { "c-9" } << ""
                                                     << "";
        QTest::newRow("messenger recipient not in thread")
            << "facebook"
            << "c-evil"
            << "" << true << QStringList { "c-9", "page-1" } << ""
            << "";
        QTest::newRow("messenger recipient in thread")
            << "facebook"
            << "c-9"
            << "" << true << QStringList { "c-9", "page-1" } << "fb_dm"
            << "conversationId=t-1,pageId=page-1,recipientId=c-9";
        QTest::newRow("capital WhatsApp binds as Messenger")
            << "WhatsApp"
            << "c-9"
            << "" << true << QStringList { "c-9" } << "fb_dm"
            << "conversationId=t-1,pageId=page-1,recipientId=c-9";
        QTest::newRow("instagram without account") << "instagram"
                                                   << "c-9"
                                                   << "" << true << QStringList { "c-9" } << ""
                                                   << "";
        QTest::newRow("instagram in thread")
            << "instagram"
            << "c-9"
            << "ig-1" << true << QStringList { "c-9" } << "ig_dm"
            << "conversationId=t-1,pageId=page-1,igAccountId=ig-1,recipientId=c-9";
    }
    void bindingTargets()
    {
        QFETCH(QString, platform);
        QFETCH(QString, recipient);
        QFETCH(QString, igAccount);
        QFETCH(bool, loaded);
        QFETCH(QStringList, senders);
        QFETCH(QString, kind);
        QFETCH(QString, targets);
        MessageThreadRoute r = route(platform.toLatin1().constData(),
            recipient.isEmpty() ? std::nullopt : std::optional<QString>(recipient),
            igAccount.isEmpty() ? std::nullopt : std::optional<QString>(igAccount));
        const auto binding
            = message_thread::bindingFor(r, loaded, QSet<QString>(senders.begin(), senders.end()), {});
        QCOMPARE(binding.has_value(), !kind.isEmpty());
        if (!binding)
            return;
        QCOMPARE(binding->kind, kind);
        QStringList pairs;
        for (const auto& [key, value] : binding->targetIds)
            pairs << key + QLatin1Char('=') + value;
        QCOMPARE(pairs.join(QLatin1Char(',')), targets);
        QCOMPARE(binding->recipientLabel, QStringLiteral("Dana"));
    }

    // Typing an own reply fades the pending draft once typing pauses;
    // clearing brings it back; without a draft nothing fades.
    void takeoverFadesAfterPause()
    {
        FloatingComposerSession session;
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("t-1"), &DioClient::instance());
        QList<bool> dims;
        ThreadComposerController controller(&session, &pending, [&](bool d) { dims << d; });
        controller.bind(*message_thread::bindingFor(route("whatsapp"), true, {}, {}));
        QCOMPARE(session.mode(), ComposerMode::you);
        QVERIFY(!session.activePaId());

        session.setDraft(QStringLiteral("my own words"));
        QTRY_VERIFY(controller.takeoverTimer()->isActive());
        QTest::qWait(ThreadComposerController::takeoverMs + 200);
        QVERIFY2(dims.isEmpty(), "no pending draft: nothing fades");

        pending.upsertSnapshot(draft("pa-1"));
        Q_EMIT pending.changed();
        QTRY_COMPARE(session.activePaId(), std::optional<QString>(QStringLiteral("pa-1")));
        session.setDraft(QStringLiteral("my own words, again"));
        QTRY_VERIFY(controller.takeoverTimer()->isActive());
        QCOMPARE(controller.takeoverTimer()->interval(), ThreadComposerController::takeoverMs);
        QVERIFY(dims.isEmpty());
        QTRY_COMPARE(dims, QList<bool> { true });
        session.setDraft(QStringLiteral("   "));
        QTRY_COMPARE(dims, (QList<bool> { true, false }));
    }

    // The first pending draft in the service's order is the active one.
    void activeDraftFollowsService()
    {
        FloatingComposerSession session;
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("t-1"), &DioClient::instance());
        pending.upsertSnapshot(draft("pa-done", "APPROVED"));
        pending.upsertSnapshot(draft("pa-2"));
        ThreadComposerController controller(&session, &pending, {});
        controller.bind(*message_thread::bindingFor(route("whatsapp"), true, {}, {}));
        QCOMPARE(session.activePaId(), std::optional<QString>(QStringLiteral("pa-2")));
        QCOMPARE(session.pendingActionsService(), &pending);
    }

    // The shell resets the composer after a route change: capabilities and
    // drafts come back together; leaving gives the composer back, unless
    // another screen declared its own since.
    void reclaimAndDetach()
    {
        FloatingComposerSession session;
        PendingActionsForThreadService pending(
            QStringLiteral("WHATSAPP"), QStringLiteral("t-1"), &DioClient::instance());
        pending.upsertSnapshot(draft("pa-1"));
        {
            ThreadComposerController controller(&session, &pending, {});
            controller.bind(*message_thread::bindingFor(route("whatsapp"), true, {}, {}));
            const ComposerCapabilities::Ptr declared = controller.capabilities();
            session.resetCapabilities();
            QVERIFY(!session.pendingActionsService());
            QTRY_COMPARE(session.capabilities(), declared);
            QCOMPARE(session.pendingActionsService(), &pending);
            QCOMPARE(session.activePaId(), std::optional<QString>(QStringLiteral("pa-1")));
            QCOMPARE(session.mode(), ComposerMode::you);

            controller.detach();
            QCOMPARE(session.capabilities(), ComposerCapabilities::aiOnly());
            QVERIFY(!session.pendingActionsService());
        }
        ThreadComposerController controller(&session, &pending, {});
        controller.bind(*message_thread::bindingFor(route("whatsapp"), true, {}, {}));
        const ComposerCapabilities::Ptr other = ComposerCapabilities::create();
        controller.setOnTop(false);
        session.declareCapabilities(other);
        QVERIFY(fakeSettle());
        controller.detach();
        QCOMPARE(session.capabilities(), other);
    }

    // The page: loading, then an error with Retry while nothing is shown, the
    // transcript once messages came; the composer binds only after the
    // thread loaded with the route's recipient among its senders.
    void pageStatesAndBinding()
    {
        FloatingComposerSession session;
        QPointer<FakeTranscript> fake;
        MessagingServices services;
        services.composerSession = [&session] { return &session; };
        services.threadTranscript
            = [&fake](const DmThreadKey& key, PendingActionsForThreadService*, QWidget* parent) {
                  fake = new FakeTranscript(parent);
                  Q_ASSERT(key.threadId == QLatin1String("t-1") && key.platform == QLatin1String("facebook"));
                  return fake.data();
              };
        MessageThreadPage page(route("facebook", QStringLiteral("c-9")), services);
        QCOMPARE(page.pendingActions()->platform(), QStringLiteral("FACEBOOK-MESSENGER"));
        QCOMPARE(page.channelLabel()->text(), QStringLiteral("Messenger"));
        page.resize(900, 700);
        page.show();
        QVERIFY(fake);
        QCOMPARE(page.shownState(), QStringLiteral("loading"));
        QTRY_COMPARE(fake->starts, 1);

        fake->loading = false;
        fake->error = QStringLiteral("Failed to load messages");
        Q_EMIT fake->sourceChanged();
        QCOMPARE(page.shownState(), QStringLiteral("error"));
        QCOMPARE(page.errorLabel()->text(), QStringLiteral("Failed to load messages"));
        QVERIFY(!page.composer()->isBound());
        QWidget* retry = page.findChild<QWidget*>(QStringLiteral("threadRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(fake->refetches, 1);

        // Loaded, but the route's recipient never wrote in this thread.
        fake->finish(2, { QStringLiteral("c-other"), QStringLiteral("page-1") });
        QCOMPARE(page.shownState(), QStringLiteral("transcript"));
        QVERIFY(!page.composer()->isBound());
        QCOMPARE(session.capabilities(), ComposerCapabilities::aiOnly());
        QTRY_COMPARE(fake->scrolls, 1);

        fake->finish(3, { QStringLiteral("c-9"), QStringLiteral("page-1") });
        QVERIFY(page.composer()->isBound());
        QCOMPARE(session.mode(), ComposerMode::you);
        // A later refresh does not scroll; a sent reply does.
        QVERIFY(fakeSettle());
        QCOMPARE(fake->scrolls, 1);
        const auto binding = session.capabilities()->literalBinding();
        QVERIFY(binding && binding->onSent);
        binding->onSent(QStringLiteral("on my way"));
        QCOMPARE(fake->appended, QStringList { QStringLiteral("on my way") });
        QTRY_COMPARE(fake->scrolls, 2);
    }

    void pageEmptyOrOnlyDraft()
    {
        QPointer<FakeTranscript> fake;
        FloatingComposerSession session;
        MessagingServices services;
        services.composerSession = [&session] { return &session; };
        services.threadTranscript
            = [&fake](const DmThreadKey&, PendingActionsForThreadService*, QWidget* parent) {
                  fake = new FakeTranscript(parent);
                  return fake.data();
              };
        MessageThreadPage page(route("whatsapp"), services);
        page.show();
        fake->finish(0, {});
        QCOMPARE(page.shownState(), QStringLiteral("empty"));
        fake->cells = 1;
        Q_EMIT fake->sourceChanged();
        QCOMPARE(page.shownState(), QStringLiteral("transcript"));
        QCOMPARE(fake->scrolls, 0);
    }

    void bottomPaddingFollowsComposer_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<double>("composerHeight");
        QTest::addColumn<int>("padding");
        QTest::newRow("expanded, measured") << true << 200.0 << 124;
        QTest::newRow("expanded, unmeasured") << true << 0.0 << 124;
        QTest::newRow("narrow, unmeasured") << false << 0.0 << 124;
        QTest::newRow("narrow, not a number") << false << qQNaN() << 124;
        QTest::newRow("narrow, measured") << false << 96.0 << 136;
        QTest::newRow("narrow, fractional") << false << 80.4 << 121;
    }
    void bottomPaddingFollowsComposer()
    {
        QFETCH(bool, expanded);
        QFETCH(double, composerHeight);
        QFETCH(int, padding);
        QCOMPARE(message_thread::bottomPadding(expanded, composerHeight), padding);
    }

    // The header bar is 56 high with the title's initial; the transcript's
    // column is 920 wide on expanded windows and full width otherwise, its
    // bottom room following the composer's height there.
    void pageLayoutFollowsWindow()
    {
        FloatingComposerSession session;
        FloatingComposerMetrics metrics;
        QPointer<FakeTranscript> fake;
        MessagingServices services;
        services.composerSession = [&session] { return &session; };
        services.composerMetrics = &metrics;
        services.threadTranscript
            = [&fake](const DmThreadKey&, PendingActionsForThreadService*, QWidget* parent) {
                  fake = new FakeTranscript(parent);
                  return fake.data();
              };
        MessageThreadPage page(route("instagram"), services);
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget* header = page.findChild<QWidget*>(QStringLiteral("threadHeader"));
        QVERIFY(header);
        QCOMPARE(header->height(), 56);
        QCOMPARE(page.channelLabel()->text(), QStringLiteral("Instagram DM"));
        QTRY_COMPARE(fake->maxWidth, std::optional<int>(920));
        QCOMPARE(fake->bottomPadding, 124);
        metrics.setHeight(90);
        QCOMPARE(fake->bottomPadding, 124);

        page.resize(700, 700);
        QTRY_COMPARE(fake->maxWidth, std::nullopt);
        QCOMPARE(fake->bottomPadding, 130);
        metrics.setHeight(150);
        QCOMPARE(fake->bottomPadding, 190);
    }

    // Without the conversation feature's transcript the page says so.
    void pageWithoutTranscript()
    {
        FloatingComposerSession session;
        MessagingServices services;
        services.composerSession = [&session] { return &session; };
        services.threadTranscript = [](const DmThreadKey&, PendingActionsForThreadService*, QWidget*) {
            return static_cast<DmThreadTranscript*>(nullptr);
        };
        MessageThreadPage page(route("whatsapp"), services);
        QCOMPARE(page.shownState(), QStringLiteral("unavailable"));
    }
};

VESK_TEST_MAIN(TestMessageThread)
#include "tst_message_thread.moc"
