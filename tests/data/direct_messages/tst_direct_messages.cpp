#include "base/debug_print.h"
#include "config/env_config.h"
#include "data/direct_messages/social_messaging_service.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "net/token_store.h"
#include "platform/memory_preferences_store.h"
#include "platform/secure_store.h"
#include "signed_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QtTest>

class TestDirectMessages : public QObject {
    Q_OBJECT

private:
    FakeHost _host;
    SignedInSession _session;
    QStringList& _lines = _session.debugLines;

    static Json participant(const char* id, const char* name)
    {
        return Json { { "id", id }, { "name", name } };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        _lines.clear();
    }

    void counterpartSkipsTheAccountsOwnIds_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<Json>("participants");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("name");
        const Json page = participant("page-1", "The Page");
        const Json ig = participant("ig-9", "Our IG");
        const Json customer = participant("c-7", "Dana");
        QTest::newRow("none") << "facebook" << Json::array() << QString() << "Unknown";
        QTest::newRow("only the contact") << "whatsapp" << Json::array({ customer }) << "c-7"
                                          << "Dana";
        QTest::newRow("only the page") << "facebook" << Json::array({ page }) << "page-1"
                                       << "The Page";
        QTest::newRow("page first") << "facebook" << Json::array({ page, customer }) << "c-7"
                                    << "Dana";
        QTest::newRow("ig account first") << "instagram" << Json::array({ ig, customer }) << "c-7"
                                          << "Dana";
        QTest::newRow("all own") << "instagram" << Json::array({ ig, page }) << "ig-9"
                                 << "Our IG";
    }
    void counterpartSkipsTheAccountsOwnIds()
    {
        QFETCH(QString, platform);
        QFETCH(Json, participants);
        QFETCH(QString, recipient);
        QFETCH(QString, name);
        Json wire { { "id", "t1" } };
        if (!participants.empty())
            wire["participants"] = Json { { "data", participants } };
        const std::optional<QString> ig
            = platform == QLatin1String("instagram") ? std::optional(QStringLiteral("ig-9")) : std::nullopt;
        const SocialConversation c
            = SocialConversation::fromJson(wire, QStringLiteral("page-1"), platform, ig);
        QCOMPARE(c.recipientId().value_or(QString()), recipient);
        QCOMPARE(c.recipientId().has_value(), !recipient.isEmpty());
        QCOMPARE(c.displayName(), name);
    }

    void recordsReadTheirDefaults()
    {
        const SocialParticipant noName = SocialParticipant::fromJson(Json { { "username", "dana_k" } });
        QCOMPARE(noName.name, QStringLiteral("dana_k"));
        QCOMPARE(noName.id, QString());
        QCOMPARE(SocialParticipant::fromJson(Json::object()).name, QStringLiteral("Unknown"));

        const SocialDMMessage attachmentOnly = SocialDMMessage::fromJson(
            Json { { "id", "m1" }, { "unsupported", true }, { "created_time", "not a date" } });
        QVERIFY(!attachmentOnly.message);
        QVERIFY(attachmentOnly.unsupported);
        QVERIFY(qAbs(attachmentOnly.createdAt().secsTo(QDateTime::currentDateTime())) < 5);
        QVERIFY(!SocialDMMessage::fromJson(Json { { "unsupported", "yes" } }).unsupported);

        const SocialConversation c
            = SocialConversation::fromJson(Json { { "id", "t" }, { "unread_count", nullptr } },
                QStringLiteral("p"), QStringLiteral("facebook"), {});
        QCOMPARE(c.unreadCount, 0);
        QCOMPARE(c.sortTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        const SocialConversation dated
            = SocialConversation::fromJson(Json { { "updated_time", "2026-03-05T10:00:00Z" } },
                QStringLiteral("p"), QStringLiteral("facebook"), {});
        QCOMPARE(dated.sortTime(), QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
    }

    void wrongTypesFailTheWholeReply_data()
    {
        QTest::addColumn<Json>("message");
        QTest::newRow("numeric id") << Json { { "id", 5 } };
        QTest::newRow("numeric created_time") << Json { { "created_time", 5 } };
        QTest::newRow("from not an object") << Json { { "from", "dana" } };
        QTest::newRow("to entry not an object") << Json { { "to", { { "data", Json::array({ 1 }) } } } };
        QTest::newRow("email not text") << Json { { "from", { { "email", 3 } } } };
    }
    void wrongTypesFailTheWholeReply()
    {
        QFETCH(Json, message);
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            SocialMessagesResponse::fromJson(
                Json { { "data", Json::array({ Json { { "id", "ok" } }, message }) } }));
    }

    void envelopeTakesTheInnerPage()
    {
        const Json messages = Json::array({ Json { { "id", "m2" }, { "message", "newest" } },
            Json { { "id", "m1" }, { "message", "older" } } });
        _host.onJson("GET", "/whatsapp/messaging/conversations/:id/messages", 200,
            Json { { "data",
                { { "data", messages }, { "paging", { { "cursors", { { "after", "x" } } } } } } } });
        const SocialMessagesResponse page
            = runTask(WhatsAppMessagingService(&DioClient::instance()).getMessages(QStringLiteral("+4915")));
        QCOMPARE(page.data.size(), 2);
        QCOMPARE(page.data.first().message.value_or(QString()), QStringLiteral("newest"));
        const FakeRequest seen = _host.lastRequest();
        QCOMPARE(seen.queryValue(QStringLiteral("limit")), QStringLiteral("50"));
        QCOMPARE(seen.header("authorization"), QByteArray("Bearer at-1"));

        // A bare list under "data" is not a page: empty, not an error.
        _host.onJson(
            "GET", "/whatsapp/messaging/conversations/:id/messages", 200, Json { { "data", messages } });
        QVERIFY(runTask(WhatsAppMessagingService(&DioClient::instance()).getMessages(QStringLiteral("+4915")))
                    .data.isEmpty());
        // "data" holding the list itself is no page either.
        _host.onJson("GET", "/whatsapp/messaging/conversations", 200,
            Json { { "data", Json::array({ Json { { "id", "+4915" } } }) } });
        const SocialConversationsResponse wa
            = runTask(WhatsAppMessagingService(&DioClient::instance()).getConversations());
        QCOMPARE(wa.data.size(), 0); // the body's "data" is the list itself
        _host.onJson(
            "GET", "/whatsapp/messaging/conversations", 200, Json { { "data", nullptr }, { "extra", 1 } });
        QVERIFY(runTask(WhatsAppMessagingService(&DioClient::instance()).getConversations()).data.isEmpty());
    }

    void socialConversationsAreTaggedAndQueried()
    {
        _host.onJson("GET", "/social-messaging/conversations", 200,
            Json { { "data",
                { { "data",
                    Json::array({ Json { { "id", "t1" }, { "unread_count", 2 },
                        { "participants",
                            { { "data",
                                Json::array({ participant("ig-9", "Us"),
                                    participant("c", "Dana") }) } } } } }) } } } });
        const SocialConversationsResponse page
            = runTask(SocialMessagingService(&DioClient::instance())
                          .getConversations(
                              QStringLiteral("instagram"), QStringLiteral("page-1"), QStringLiteral("ig-9")));
        QCOMPARE(page.data.size(), 1);
        const SocialConversation& c = page.data.first();
        QCOMPARE(c.platform, QStringLiteral("instagram"));
        QCOMPARE(c.pageId, QStringLiteral("page-1"));
        QCOMPARE(c.sourceIgAccountId.value_or(QString()), QStringLiteral("ig-9"));
        QCOMPARE(c.displayName(), QStringLiteral("Dana"));
        const FakeRequest seen = _host.lastRequest();
        QCOMPARE(seen.queryValue(QStringLiteral("platform")), QStringLiteral("instagram"));
        QCOMPARE(seen.queryValue(QStringLiteral("pageId")), QStringLiteral("page-1"));
        QCOMPARE(seen.queryValue(QStringLiteral("igAccountId")), QStringLiteral("ig-9"));
        QCOMPARE(seen.queryValue(QStringLiteral("limit")), QStringLiteral("25"));

        runTask(SocialMessagingService(&DioClient::instance())
                    .getConversations(QStringLiteral("facebook"), QStringLiteral("page-1")));
        QVERIFY(!_host.lastRequest().hasQueryItem(QStringLiteral("igAccountId")));
    }

    void repliesCarryTheirBodyInOrder()
    {
        _host.onJson("POST", "/social-messaging/conversations/:id/reply", 200, Json::object());
        runTask(SocialMessagingService(&DioClient::instance())
                    .sendReply(QStringLiteral("t1"), QStringLiteral("Hi"), QStringLiteral("instagram"),
                        QStringLiteral("page-1"), QStringLiteral("c"), QStringLiteral("ig-9")));
        QCOMPARE(QString::fromUtf8(json::dump(_host.lastRequest().json())),
            QStringLiteral(
                R"({"platform":"instagram","pageId":"page-1","igAccountId":"ig-9","recipientId":"c","message":"Hi"})"));
        runTask(SocialMessagingService(&DioClient::instance())
                    .sendReply(QStringLiteral("t1"), QStringLiteral("Hi"), QStringLiteral("facebook"),
                        QStringLiteral("page-1"), QStringLiteral("c")));
        QVERIFY(!_host.lastRequest().json().contains("igAccountId"));

        _host.onJson(
            "POST", "/whatsapp/messaging/conversations/:id/reply", 200, Json { { "ignored", true } });
        runTask(WhatsAppMessagingService(&DioClient::instance())
                    .sendReply(QStringLiteral("+49 15"), QStringLiteral("Yo")));
        QCOMPARE(
            QString::fromUtf8(json::dump(_host.lastRequest().json())), QStringLiteral(R"({"message":"Yo"})"));
    }

    void idsStayOnePathSegment()
    {
        _host.onJson("GET", "*", 200, Json { { "data", { { "data", Json::array() } } } });
        runTask(
            SocialMessagingService(&DioClient::instance())
                .getMessages(QStringLiteral("../../admin"), QStringLiteral("facebook"), QStringLiteral("p")));
        QCOMPARE(_host.lastRequest().rawPath,
            QStringLiteral("/social-messaging/conversations/..%2F..%2Fadmin/messages"));
    }

    void failuresAreLoggedAndThrownOn()
    {
        _host.onJson(
            "GET", "/social-messaging/conversations/:id/messages", 500, Json { { "error", "boom" } });
        QVERIFY_THROWS_EXCEPTION(HttpError,
            runTask(SocialMessagingService(&DioClient::instance())
                        .getMessages(QStringLiteral("t"), QStringLiteral("facebook"), QStringLiteral("p"))));
        QVERIFY(_lines.filter(QStringLiteral("[SocialMessagingService] getMessages error: ")).size() == 1);

        _host.onJson("GET", "/whatsapp/messaging/conversations", 200,
            Json { { "data", { { "data", Json::array({ Json { { "unread_count", "3" } } }) } } } });
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, runTask(WhatsAppMessagingService(&DioClient::instance()).getConversations()));
        QVERIFY(
            _lines.filter(QStringLiteral("[WhatsAppMessagingService] getConversations error: ")).size() == 1);
    }
};

VESK_TEST_MAIN(TestDirectMessages)
#include "tst_direct_messages.moc"
