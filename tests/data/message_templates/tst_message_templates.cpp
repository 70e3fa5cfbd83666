#include "data/message_templates/message_template_service.h"
#include "data/message_templates/template_blanks.h"
#include "fake_host.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "signed_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QtTest>

using template_blanks::extractPlaceholderIndices;
using template_blanks::insertNextBlank;

class TestMessageTemplates : public QObject {
    Q_OBJECT

private:
    FakeHost _host;
    SignedInSession _session;
    QStringList& _lines = _session.debugLines;

    MessageTemplateService service() const { return MessageTemplateService(&DioClient::instance()); }
    QString lastBody() const { return QString::fromUtf8(json::dump(_host.lastRequest().json())); }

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

    void statusReadsFromTheWire_data()
    {
        QTest::addColumn<Json>("status");
        QTest::addColumn<int>("expected");
        QTest::newRow("lower case") << Json("approved") << int(MessageTemplateStatus::approved);
        QTest::newRow("pending") << Json("PENDING_APPROVAL") << int(MessageTemplateStatus::pendingApproval);
        QTest::newRow("paused") << Json("Paused") << int(MessageTemplateStatus::paused);
        QTest::newRow("unknown") << Json("ARCHIVED") << int(MessageTemplateStatus::draft);
        QTest::newRow("null") << Json(nullptr) << int(MessageTemplateStatus::draft);
    }
    void statusReadsFromTheWire()
    {
        QFETCH(Json, status);
        QFETCH(int, expected);
        const MessageTemplate t = MessageTemplate::fromJson(Json { { "status", status } });
        QCOMPARE(int(t.status), expected);
    }

    void templateDefaultsAndLooseValues()
    {
        const MessageTemplate t = MessageTemplate::fromJson(Json { { "id", 42 }, { "createdAt", "" } });
        QCOMPARE(t.id, QStringLiteral("42"));
        QCOMPARE(t.templateName, QString());
        QCOMPARE(t.language, QStringLiteral("en"));
        QCOMPARE(MessageTemplate::languageDisplayName(t.language), QStringLiteral("English"));
        QVERIFY(qAbs(t.createdAt.secsTo(QDateTime::currentDateTime())) < 5);
        QVERIFY(!t.rawContent);

        const MessageTemplate dated
            = MessageTemplate::fromJson(Json { { "createdAt", "2026-03-05T10:00:00+02:00" } });
        QCOMPARE(dated.createdAt.toUTC(), QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC));

        QCOMPARE(
            MessageTemplate::languageDisplayName(QStringLiteral("en_GB")), QStringLiteral("English (UK)"));
        QCOMPARE(MessageTemplate::languageDisplayName(QStringLiteral("FR")), QStringLiteral("FR"));
        QCOMPARE(templateLanguages().size(), 14);
        QCOMPARE(templateLanguages().first().code, QStringLiteral("en"));

        QCOMPARE(MessageTemplate::fromJson(Json { { "category", "utility" } }).categoryDisplayName(),
            QStringLiteral("Utility"));
        QCOMPARE(MessageTemplate::fromJson(Json { { "category", "Promo" } }).categoryDisplayName(),
            QStringLiteral("Promo"));
        QCOMPARE(MessageTemplate::fromJson(Json::object()).categoryDisplayName(), QString());
    }

    void typedKeysRefuseOtherKinds_data()
    {
        QTest::addColumn<Json>("wire");
        QTest::newRow("numeric category") << Json { { "category", 3 } };
        QTest::newRow("numeric rejection reason") << Json { { "rejectionReason", 1 } };
        QTest::newRow("object variables") << Json { { "variables", Json::object() } };
        QTest::newRow("numeric status") << Json { { "status", 2 } };
        QTest::newRow("components not a list") << Json { { "content", { { "components", "x" } } } };
        QTest::newRow("button url a number") << Json { { "content",
            { { "components",
                Json::array({ Json {
                    { "type", "BUTTONS" }, { "buttons", Json::array({ Json { { "url", 5 } } }) } } }) } } } };
    }
    void typedKeysRefuseOtherKinds()
    {
        QFETCH(Json, wire);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, MessageTemplate::fromJson(wire));
    }

    void contentShapes()
    {
        const Json components = Json::array({ Json { { "type", "body" }, { "text", "first" } }, 7,
            Json { { "type", "BODY" }, { "text", "second" } },
            Json {
                { "type", "buttons" }, { "buttons", Json::array({ Json { { "text", "Yes" } }, "x" }) } } });
        const MessageTemplate bare = MessageTemplate::fromJson(Json { { "content", components } });
        QCOMPARE(bare.content.components.size(), 3);
        QCOMPARE(bare.content.body()->text.value_or(QString()), QStringLiteral("first"));
        QVERIFY(!bare.content.metaStatus);
        QVERIFY(!bare.rawContent);
        const TemplateButton button = bare.content.buttonsComponent()->buttons->first();
        QCOMPARE(button.type, QStringLiteral("QUICK_REPLY"));
        QVERIFY(!bare.content.header());

        const MessageTemplate text = MessageTemplate::fromJson(Json { { "content", "hello" } });
        QVERIFY(text.content.components.isEmpty());
        QVERIFY(!text.rawContent);

        const MessageTemplate sms = MessageTemplate::fromJson(
            Json { { "content", { { "text", "Hi {{1}}" }, { "dltTemplateId", "D1" } } } });
        QVERIFY(sms.content.components.isEmpty());
        QCOMPARE(sms.smsText().value_or(QString()), QStringLiteral("Hi {{1}}"));
        QCOMPARE(sms.dltTemplateId().value_or(QString()), QStringLiteral("D1"));
        QVERIFY(!sms.principleEntityId());

        const MessageTemplate voice = MessageTemplate::fromJson(Json { { "content",
            { { "persona", "Calm" }, { "questionnaire", Json::array({ "Name?", 2 }) },
                { "callerInputsDefaults", { { "city", nullptr }, { "age", 30 } } } } } });
        QCOMPARE(voice.voiceQuestionnaire(), QStringList({ QStringLiteral("Name?"), QStringLiteral("2") }));
        const QMap<QString, QString> defaults = voice.voiceCallerInputsDefaults();
        QCOMPARE(defaults.value(QStringLiteral("city"), QStringLiteral("?")), QString());
        QCOMPARE(defaults.value(QStringLiteral("age")), QStringLiteral("30"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            MessageTemplate::fromJson(Json { { "content", { { "subject", 4 } } } }).emailSubject());
    }

    void componentsWriteBackInKeyOrder()
    {
        const Json wire {
            { "components",
                Json::array({ Json { { "type", "HEADER" }, { "format", "text" }, { "text", "Hi" } },
                    Json { { "type", "BUTTONS" },
                        { "buttons",
                            Json::array({ Json { { "type", "URL" }, { "text", "Open" },
                                              { "url", "https://x.test/{{1}}" },
                                              { "example", Json::array({ "https://x.test/a" }) } },
                                Json { { "type", "quick_reply" }, { "text", "No" },
                                    { "example", Json::array() } } }) } } }) },
            { "metaStatus", "APPROVED" }
        };
        const TemplateContent content = TemplateContent::fromJson(wire);
        QCOMPARE(QString::fromUtf8(json::dump(content.toJson())),
            QStringLiteral(
                R"({"components":[{"type":"HEADER","format":"TEXT","text":"Hi"},)"
                R"({"type":"BUTTONS","buttons":[{"type":"URL","text":"Open","url":"https://x.test/{{1}}",)"
                R"("example":["https://x.test/a"]},{"type":"QUICK_REPLY","text":"No"}]}],)"
                R"("metaStatus":"APPROVED"})"));
    }

    void syncSummary_data()
    {
        QTest::addColumn<Json>("wire");
        QTest::addColumn<QString>("summary");
        QTest::newRow("empty") << Json::object() << "Up to date";
        QTest::newRow("new and updated") << Json { { "imported", 2 }, { "updated", 1 }, { "examined", 9 } }
                                         << "2 new, 1 updated from WhatsApp";
        QTest::newRow("removed only") << Json { { "removed", 3 } } << "3 removed from WhatsApp";
        QTest::newRow("truncated") << Json { { "imported", 2.9 } } << "2 new from WhatsApp";
    }
    void syncSummary()
    {
        QFETCH(Json, wire);
        QFETCH(QString, summary);
        QCOMPARE(TemplateSyncResult::fromJson(wire).summaryMessage(), summary);
    }

    void blanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::addColumn<QString>("next");
        QTest::newRow("two") << "Hi {{1}}, your order {{2}} is confirmed." << QList<qint64> { 1, 2 }
                             << "{{3}}";
        QTest::newRow("gap and repeat") << "{{1}} {{3}} {{1}}" << QList<qint64> { 1, 3 } << "{{4}}";
        QTest::newRow("empty") << "" << QList<qint64> {} << "{{1}}";
        QTest::newRow("not blanks") << "{{0}} {{ 2 }} {5}" << QList<qint64> {} << "{{1}}";
        QTest::newRow("leading zero") << "{{01}}" << QList<qint64> { 1 } << "{{2}}";
        QTest::newRow("triple braces") << "{{{2}}}" << QList<qint64> { 2 } << "{{3}}";
        QTest::newRow("too long") << "{{99999999999999999999}} {{4}}" << QList<qint64> { 4 } << "{{5}}";
    }
    void blanks()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, numbers);
        QFETCH(QString, next);
        QCOMPARE(extractPlaceholderIndices(text), numbers);
        const template_blanks::Insertion appended = insertNextBlank(text, -1, -1);
        QCOMPARE(appended.text, text + next);
        QCOMPARE(appended.cursor, appended.text.size());
    }

    void blankGoesWhereTheSelectionIs()
    {
        const QString text = QStringLiteral("Dear name, hi {{1}}");
        const template_blanks::Insertion replaced = insertNextBlank(text, 5, 9);
        QCOMPARE(replaced.text, QStringLiteral("Dear {{2}}, hi {{1}}"));
        QCOMPARE(replaced.cursor, 10);
        const template_blanks::Insertion atCursor = insertNextBlank(text, 0, 0);
        QCOMPARE(atCursor.text, QStringLiteral("{{2}}Dear name, hi {{1}}"));
        QCOMPARE(atCursor.cursor, 5);
        QCOMPARE(template_blanks::variablesOf(QStringLiteral("{{2}} {{10}}")),
            QStringList({ QStringLiteral("2"), QStringLiteral("10") }));
    }

    void listRepliesAndTheirShapes()
    {
        _host.onJson("GET", "/messaging/templates", 200,
            Json { { "data",
                { { "items",
                    Json::array({ Json { { "id", "b" }, { "templateName", "second" } }, 5,
                        Json { { "id", "a" }, { "templateName", "first" } } }) } } } });
        const QList<MessageTemplate> list = runTask(service().listWhatsAppTemplates());
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).id, QStringLiteral("b"));
        QCOMPARE(list.at(1).id, QStringLiteral("a"));
        const FakeRequest seen = _host.lastRequest();
        QCOMPARE(seen.queryValue(QStringLiteral("channel")), QStringLiteral("WHATSAPP"));
        QCOMPARE(seen.queryValue(QStringLiteral("vendor")), QStringLiteral("meta"));
        QCOMPARE(seen.queryValue(QStringLiteral("limit")), QStringLiteral("all"));

        for (const Json& body :
            { Json { { "data", { { "items", nullptr } } } }, Json { { "data", Json::object() } },
                Json { { "data", Json::array({ Json { { "id", "x" } } }) } }, Json("text") }) {
            _host.onJson("GET", "/messaging/templates", 200, body);
            QVERIFY(
                runTask(service().listTemplates(QStringLiteral("SMS"), QStringLiteral("tyro"))).isEmpty());
        }

        _host.onJson("GET", "/messaging/templates", 200,
            Json { { "data",
                { { "items", Json::array({ Json { { "id", "a" } }, Json { { "category", 1 } } }) } } } });
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, runTask(service().listTemplates(QStringLiteral("SMS"), QStringLiteral("tyro"))));
        QCOMPARE(_lines.filter(QStringLiteral("[MessageTemplateService] listTemplates failed: ")).size(), 1);
    }

    void bodiesPerChannel()
    {
        _host.onJson("POST", "/messaging/templates", 200, Json { { "data", { { "id", "new" } } } });
        _host.onJson("PUT", "/messaging/templates/:id", 200, Json { { "ok", true } });

        const std::optional<MessageTemplate> sms
            = runTask(service().createSmsTemplate(QStringLiteral("Promo"), QStringLiteral("en"),
                QStringLiteral("Hi {{1}}"), QString(), std::nullopt, { QStringLiteral("1") }));
        QCOMPARE(sms->id, QStringLiteral("new"));
        QCOMPARE(lastBody(),
            QStringLiteral(R"({"channel":"SMS","vendor":"tyro","templateName":"Promo","language":"en",)"
                           R"("content":{"text":"Hi {{1}}"},"variables":["1"]})"));

        QVERIFY(!runTask(service().updateSmsTemplate(
            QStringLiteral("t1"), QStringLiteral("Hi"), QString(), QStringLiteral("P"), {})));
        QCOMPARE(lastBody(),
            QStringLiteral(
                R"({"content":{"text":"Hi","dltTemplateId":"","principleEntityId":"P"},"variables":[]})"));

        const Json content { { "components", Json::array() } };
        runTask(service().updateTemplate(QStringLiteral("t1"), content, { QStringLiteral("1") }));
        QCOMPARE(lastBody(), QStringLiteral(R"({"content":{"components":[]},"variables":["1"]})"));
        runTask(service().updateTemplate(QStringLiteral("t1"), content, {}, QStringLiteral("UTILITY")));
        QCOMPARE(lastBody(),
            QStringLiteral(R"({"content":{"components":[]},"variables":[],"category":"UTILITY"})"));

        runTask(service().createTemplate(
            QStringLiteral("w"), QStringLiteral("MARKETING"), QStringLiteral("hi"), content, {}));
        QCOMPARE(lastBody(),
            QStringLiteral(
                R"({"channel":"WHATSAPP","vendor":"meta","templateName":"w","category":"MARKETING",)"
                R"("language":"hi","content":{"components":[]},"variables":[]})"));

        runTask(service().createEmailTemplate(QStringLiteral("e"), QStringLiteral("en"),
            QStringLiteral("S {{1}}"), QStringLiteral("B {{2}}"), { QStringLiteral("2") }));
        QCOMPARE(lastBody(),
            QStringLiteral(R"({"channel":"EMAIL","vendor":"ses","templateName":"e","language":"en",)"
                           R"("content":{"subject":"S {{1}}","body":"B {{2}}"},"variables":["2"]})"));

        const MessageTemplateService::CallerInputs inputs { { QStringLiteral("z"), QStringLiteral("1") },
            { QStringLiteral("a"), QStringLiteral("2") } };
        runTask(service().createVoiceTemplate(QStringLiteral("v"), QStringLiteral("ta"),
            QStringLiteral("Calm"), { QStringLiteral("Q") }, inputs));
        QCOMPARE(lastBody(),
            QStringLiteral(
                R"({"channel":"VOICE","vendor":"bolna","templateName":"v","language":"ta",)"
                R"("content":{"persona":"Calm","questionnaire":["Q"],"callerInputsDefaults":{"z":"1","a":"2"},)"
                R"("language":"ta"},"variables":[]})"));
        runTask(service().updateVoiceTemplate(
            QStringLiteral("t1"), QStringLiteral("Calm"), {}, {}, QStringLiteral("en")));
        QCOMPARE(lastBody(),
            QStringLiteral(R"({"content":{"persona":"Calm","questionnaire":[],"callerInputsDefaults":{},)"
                           R"("language":"en"},"variables":[]})"));
    }

    void deleteVerdictsAndIds_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("success true") << Json { { "success", true } } << true;
        QTest::newRow("status success") << Json { { "status", "success" } } << true;
        QTest::newRow("status ok") << Json { { "status", "ok" } } << false;
        QTest::newRow("success text") << Json { { "success", "true" } } << false;
        QTest::newRow("bare text") << Json("deleted") << false;
    }
    void deleteVerdictsAndIds()
    {
        QFETCH(Json, reply);
        QFETCH(bool, deleted);
        _host.onJson("DELETE", "*", 200, reply);
        QCOMPARE(runTask(service().deleteTemplate(QStringLiteral("../a b"))), deleted);
        QCOMPARE(_host.lastRequest().rawPath, QStringLiteral("/messaging/templates/..%2Fa%20b"));
    }

    void syncAndFailures()
    {
        _host.onJson("POST", "/messaging/templates/sync", 200, Json { { "imported", 1 } });
        QVERIFY(!runTask(service().syncTemplates()));
        _host.onJson("POST", "/messaging/templates/sync", 200, Json { { "data", { { "updated", 4 } } } });
        QCOMPARE(runTask(service().syncTemplates())->updated, 4);

        _host.onJson("PUT", "/messaging/templates/:id", 500, Json { { "error", "boom" } });
        QVERIFY_THROWS_EXCEPTION(HttpError,
            runTask(service().updateEmailTemplate(
                QStringLiteral("t9"), QStringLiteral("s"), QStringLiteral("b"), {})));
        QCOMPARE(
            _lines.filter(QStringLiteral("[MessageTemplateService] updateEmailTemplate(t9) failed: ")).size(),
            1);
    }
};

VESK_TEST_MAIN(TestMessageTemplates)
#include "tst_message_templates.moc"
