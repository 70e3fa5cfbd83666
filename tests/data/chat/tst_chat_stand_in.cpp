#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/chat/chat_service.h"
#include "data/chat/conversation_service.h"
#include "net/dio_client.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "stand_in_backend.h"
#include "test_environment.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTest>

#include "fake_wait.h"

// The chat service against the local stand-in backend: what a person sees
// when clicking through a local build.
class TstChatStandIn : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInBackend> _backend;
    std::shared_ptr<MemorySecureStore> _secure = std::make_shared<MemorySecureStore>();

private Q_SLOTS:
    void initTestCase()
    {
        setDebugPrint([](const QString&) {});
        _backend = std::make_unique<StandInBackend>();
        QVERIFY(_backend->start(0));
        EnvConfig::overrideBaseUrlsForTesting(_backend->baseUrl(StandInBackend::Host::api).toString(),
            _backend->baseUrl(StandInBackend::Host::auth).toString(),
            _backend->baseUrl(StandInBackend::Host::sm).toString(),
            _backend->baseUrl(StandInBackend::Host::ai).toString());
        SecureStore::setInstance(_secure);
        PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>());
        QCoro::waitFor(DioClient::instance().init());
        StandInAccount* owner = _backend->accounts().byEmail(QStringLiteral("owner@vesk.local"));
        QVERIFY(owner);
        const auto tokens = _backend->accounts().issue(owner->id, QString());
        QCoro::waitFor(_secure->write(TokenStore::accessTokenKey, tokens.accessToken));
        QCoro::waitFor(_secure->write(TokenStore::refreshTokenKey, tokens.refreshToken));
        QCoro::waitFor(
            _secure->write(TokenStore::expiresAtKey, QString::number(TokenStore::nowMs() + 3'600'000)));
    }
    void cleanupTestCase()
    {
        EnvConfig::overrideBaseUrlsForTesting({}, {}, {}, {});
        setDebugPrint({});
        _backend.reset();
    }

    void conversationRoundTrip()
    {
        ChatService service;
        QVERIFY(QCoro::waitFor(service.sendMessage(QStringLiteral("Plan my week"))));
        QVERIFY(fakeWaitFor([&] { return !service.isStreaming(); }));
        QVERIFY(!service.error());
        const QString conversationId = service.conversationId().value_or(QString());
        QVERIFY(!conversationId.isEmpty());
        const Message reply = service.messages().last();
        QCOMPARE(reply.content, QStringLiteral("You said: Plan my week"));
        QVERIFY(reply.reasoning.has_value());
        QCOMPARE(reply.suggestedPrompts().size(), 2);

        // A second surface opens the same conversation from the server.
        ChatService reopened;
        QCoro::waitFor(reopened.initializeConversation(conversationId));
        QCOMPARE(reopened.messages().size(), 2);
        QCOMPARE(reopened.messages().first().content, QStringLiteral("Plan my week"));
        QVERIFY(!reopened.isStreaming());

        // Editing the first message cuts the conversation there and sends again.
        QVERIFY(QCoro::waitFor(
            reopened.editAndResume(reopened.messages().first().id, QStringLiteral("Plan my month"))));
        QVERIFY(fakeWaitFor([&] { return !reopened.isStreaming(); }));
        QCOMPARE(reopened.messages().last().content, QStringLiteral("You said: Plan my month"));

        // The owner's two seeded conversations and the new one, each with its last message.
        auto list = QCoro::waitFor(ConversationService::getConversations(PaginationParams {}));
        QCOMPARE(list.items.size(), 3);
        const auto created = std::find_if(list.items.begin(), list.items.end(),
            [&](const Conversation& c) { return c.id == conversationId; });
        QVERIFY(created != list.items.end());
        QVERIFY(created->messages && created->messages->size() == 1);
        QCOMPARE(created->messages->first().content, QStringLiteral("You said: Plan my month"));
        QVERIFY(QCoro::waitFor(ConversationService::deleteConversation(conversationId)));
        list = QCoro::waitFor(ConversationService::getConversations(PaginationParams {}));
        QCOMPARE(list.items.size(), 2);
    }
};

VESK_TEST_MAIN(TstChatStandIn)
#include "tst_chat_stand_in.moc"
