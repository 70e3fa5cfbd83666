#include "connector_setup_fixture.h"
#include "fake_wait.h"
#include "features/connector_setup/custom_connector_picker.h"
#include "features/connector_setup/key_form_pages.h"
#include "features/connector_setup/key_form_setup.h"
#include "features/connector_setup/key_setup_submit.h"
#include "features/connector_setup/telegram_user_setup.h"
#include "logging/log_redaction.h"
#include "test_environment.h"

#include <QTest>

#include <memory>

namespace {

KeyFormSpec keyFormSpecByPath(const QString& path)
{
    for (const KeyFormSpec& spec : KeyFormSpecs::all())
        if (spec.path == path)
            return spec;
    return {};
}

// Fills the form with `values`, saves, and waits for the save to end.
bool keyFormSaveAndWait(KeyFormSetupViewModel& model, const QStringList& values)
{
    model.go(model.formStep());
    for (qsizetype i = 0; i < values.size(); ++i)
        model.setValue(int(i), values[i]);
    model.primary();
    if (!model.state().busy)
        return false;
    return QTest::qWaitFor([&] { return !model.state().busy; }, 5000);
}

// Valid values for every form, by path.
QStringList keyFormValidValues(const QString& path)
{
    if (path.contains(QLatin1String("jira")))
        return { "acme.atlassian.net", "me@acme.com", "token-123" };
    if (path.contains(QLatin1String("wordpress")))
        return { "blog.example", "editor", "abcd efgh ijkl mnop" };
    if (path.contains(QLatin1String("twilio")))
        return { "AC" + QString(32, QLatin1Char('1')), QString(32, QLatin1Char('t')) };
    if (path.contains(QLatin1String("mailgun")))
        return { "mg.example.com", "key-1", "sign-1" };
    if (path.contains(QLatin1String("razorpay")))
        return { "rzp_live_abc", "0123456789abcdef" };
    if (path.contains(QLatin1String("telegram")))
        return { "1:abc" };
    if (path.contains(QLatin1String("custom")))
        return { "api.acme.com/api/v1", "key-1234", "secret-1" };
    return { "api.acme.com/api/v1", "key-1234" };
}

struct TelegramUserRun {
    ConnectorSetupFixture f;
    std::unique_ptr<TelegramUserSetupViewModel> model;

    bool start()
    {
        if (!f.start())
            return false;
        model = std::make_unique<TelegramUserSetupViewModel>(f.services());
        return true;
    }
    bool waitIdle()
    {
        return QTest::qWaitFor([&] { return !model->state().busy; }, 5000);
    }
};

} // namespace

class TstConnectorSetupKeyForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What each form posts, byte for byte and in the server's key order.
    void requestBodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("jira, trimmed")
            << "/oauth/jira-key-setup"
            << QStringList { "  https://acme.atlassian.net ", "\tme@acme.com", " tok en-12 " } << QString()
            << QByteArray("{\"siteUrl\":\"https://acme.atlassian.net\",\"email\":\"me@acme.com\","
                          "\"apiToken\":\"tok en-12\"}");
        QTest::newRow("wordpress keeps the password's inner blanks")
            << "/oauth/wordpress-key-setup"
            << QStringList { " blog.example ", " editor ", "  abcd efgh ijkl mnop  " } << QString()
            << QByteArray("{\"siteUrl\":\"blog.example\",\"username\":\"editor\","
                          "\"applicationPassword\":\"abcd efgh ijkl mnop\"}");
        QTest::newRow("twilio") << "/oauth/twilio-key-setup"
                                << QStringList { " AC" + QString(32, QLatin1Char('a')) + " ",
                                       QString(32, QLatin1Char('t')) + "\n" }
                                << QString()
                                << ("{\"accountSid\":\"AC" + QByteArray(32, 'a') + "\",\"authToken\":\""
                                       + QByteArray(32, 't') + "\"}");
        QTest::newRow("mailgun, the region in its place")
            << "/oauth/mailgun-key-setup" << QStringList { " mg.example.com ", " key-1 ", " sign-1 " } << "eu"
            << QByteArray("{\"apiKey\":\"key-1\",\"domain\":\"mg.example.com\",\"region\":\"eu\","
                          "\"webhookSigningKey\":\"sign-1\"}");
        QTest::newRow("mailgun, region untouched")
            << "/oauth/mailgun-key-setup" << QStringList { "mg.example.com", "k", "s" } << QString()
            << QByteArray("{\"apiKey\":\"k\",\"domain\":\"mg.example.com\",\"region\":\"us\","
                          "\"webhookSigningKey\":\"s\"}");
        QTest::newRow("razorpay") << "/oauth/razorpay/byok"
                                  << QStringList { " rzp_test_abc ", " 0123456789abcdef " } << QString()
                                  << QByteArray(
                                         "{\"keyId\":\"rzp_test_abc\",\"keySecret\":\"0123456789abcdef\"}");
        QTest::newRow("telegram bot") << "/oauth/telegram-key-setup" << QStringList { " 12:ab " } << QString()
                                      << QByteArray("{\"botToken\":\"12:ab\"}");
        QTest::newRow("key and secret")
            << "/oauth/custom-key-setup"
            << QStringList { " https://api.acme.com/api/v1 ", " key-1234 ", " sec-1234 " } << QString()
            << QByteArray("{\"baseUrl\":\"https://api.acme.com/api/v1\",\"apiKey\":\"key-1234\","
                          "\"apiSecret\":\"sec-1234\"}");
        QTest::newRow("employee hub")
            << "/oauth/employee-hub-key-setup" << QStringList { "api.acme.com", "key-1234" } << QString()
            << QByteArray("{\"baseUrl\":\"api.acme.com\",\"apiKey\":\"key-1234\"}");
    }

    void requestBodies()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, values);
        QFETCH(QString, choice);
        QFETCH(QByteArray, body);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", path, 200, Json { { "status", "success" } });
        KeyFormSetupViewModel model(keyFormSpecByPath(path), f.services());
        if (!choice.isEmpty())
            model.setChoice(choice);
        QVERIFY(keyFormSaveAndWait(model, values));
        QCOMPARE(f.net.auth.count("POST", path), 1);
        QCOMPARE(f.net.api.count("POST", path), 0);
        QCOMPARE(f.net.auth.lastRequest().body, body);
        QCOMPARE(model.state().step, model.doneStep());
        QVERIFY(model.state().connected);
        QVERIFY(!model.bar().shown);
        QCOMPARE(f.closedWithTrue(), 0);
        model.finish();
        QCOMPARE(f.closedWithTrue(), 1);
    }

    // The primary button after each keystroke: {field, text, enabled}.
    void enableRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("enabled");
        const QString sid34 = "AC" + QString(32, QLatin1Char('1'));
        QTest::newRow("site address: a dot, no inner blank")
            << "/oauth/jira-key-setup" << QStringList { "", "me@acme.com", "12345678" }
            << QList<int> { 0, 0, 0, 0, 0, 0 }
            << QStringList { "acme", "acme.net", "ac me.net", "  acme.net  ", "https://acme.atlassian.net",
                   "" }
            << QList<bool> { false, true, false, true, true, false };
        QTest::newRow("jira e-mail and 8-character token")
            << "/oauth/jira-key-setup" << QStringList { "acme.net", "", "" }
            << QList<int> { 2, 1, 1, 1, 2, 2 }
            << QStringList { "12345678", "me@acme", "me.acme.com", "me@acme.com", " 1234567 ", " 12345678 " }
            << QList<bool> { false, false, false, true, false, true };
        QTest::newRow("wordpress password counts non-blank characters")
            << "/oauth/wordpress-key-setup" << QStringList { "blog.example", "me", "" }
            << QList<int> { 2, 2, 2, 1 }
            << QStringList { "abc defg hijk lmno", "abcd efgh ijkl mnop", "abcd\tefgh\nijkl mnop", "  " }
            << QList<bool> { false, true, true, false };
        QTest::newRow("twilio sid prefix and lengths")
            << "/oauth/twilio-key-setup" << QStringList { "", QString(32, QLatin1Char('t')) }
            << QList<int> { 0, 0, 0, 0, 1, 1 }
            << QStringList { "ac" + QString(32, QLatin1Char('1')), sid34.left(33), "  " + sid34 + " ", sid34,
                   QString(31, QLatin1Char('t')), QString(33, QLatin1Char('t')) }
            << QList<bool> { false, false, true, true, false, false };
        QTest::newRow("mailgun: a dotted domain, two keys")
            << "/oauth/mailgun-key-setup" << QStringList { "", "k", "s" } << QList<int> { 0, 0, 1, 1, 2 }
            << QStringList { "mailgun", " mg.acme.com ", " ", "k", "\t" }
            << QList<bool> { false, true, false, true, false };
        QTest::newRow("razorpay prefix and 16-character secret")
            << "/oauth/razorpay/byok" << QStringList { "", "0123456789abcdef" } << QList<int> { 0, 0, 1, 1 }
            << QStringList { "live_abc", " rzp_live_abc", "0123456789abcde", "0123456789abcdef" }
            << QList<bool> { false, true, false, true };
        QTest::newRow("telegram token needs a colon")
            << "/oauth/telegram-key-setup" << QStringList { "" } << QList<int> { 0, 0, 0 }
            << QStringList { "12345abc", ":", "  " } << QList<bool> { false, true, false };
        QTest::newRow("key and secret: 8 characters each")
            << "/oauth/custom-key-setup" << QStringList { "api.acme.com", "12345678", "12345678" }
            << QList<int> { 2, 2, 1, 0, 0 }
            << QStringList { "1234567", "12345678", " 1234567 ", "localhost", "api.acme.com" }
            << QList<bool> { false, true, false, false, false };
        QTest::newRow("employee hub needs no secret")
            << "/oauth/employee-hub-key-setup" << QStringList { "api.acme.com", "" } << QList<int> { 1, 1, 0 }
            << QStringList { "1234567", "12345678", "api acme.com" } << QList<bool> { false, true, false };
    }

    void enableRules()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, start);
        QFETCH(QList<int>, fields);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, enabled);
        KeyFormSetupViewModel model(keyFormSpecByPath(path), {});
        if (model.spec().hasInstructions) {
            QCOMPARE(model.bar().label, QStringLiteral("Continue"));
            QVERIFY(model.bar().enabled);
            model.primary();
        }
        QCOMPARE(model.state().step, model.formStep());
        QCOMPARE(model.bar().label, QStringLiteral("Test and save"));
        QCOMPARE(model.bar().backShown, model.spec().hasInstructions);
        for (qsizetype i = 0; i < start.size(); ++i)
            model.setValue(int(i), start[i]);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            model.setValue(fields[i], texts[i]);
            QVERIFY2(model.bar().enabled == enabled[i], qPrintable(QString::number(i)));
            QCOMPARE(model.canSubmit(), enabled[i]);
        }
    }

    void twilioInlineLine()
    {
        KeyFormSetupViewModel model(KeyFormSpecs::twilio(), {});
        const QList<std::pair<QString, bool>> cases {
            { "", false },
            { "   ", false },
            { "ac" + QString(32, QLatin1Char('1')), true },
            { "AC123", true },
            { " AC" + QString(32, QLatin1Char('1')) + " ", false },
        };
        for (const auto& [text, shown] : cases) {
            model.setValue(0, text);
            QVERIFY2(model.showsInvalidNote(0) == shown, qPrintable(text));
        }
        // A token of the wrong length has no line of its own.
        model.setValue(1, QStringLiteral("short"));
        QVERIFY(!model.showsInvalidNote(1));
    }

    // One table of error sentences per page.
    void errorSentences_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        const QString generalCredentials
            = "Something went wrong saving your credentials. Try again in a minute.";
        const QString generalDetails = "Something went wrong saving your details. Try again in a minute.";
        const QString allThree = "One of the fields was blank — fill in all three.";
        const QString reachAddress = "We couldn't reach that address — check it and try again.";
        // Jira
        QTest::newRow("jira credentials")
            << "/oauth/jira-key-setup" << 401 << QByteArray("{\"message\":\"jira_invalid_credentials\"}")
            << "Those didn't authenticate with Jira. Check the email matches the account that owns the API "
               "token, "
               "and that you pasted the whole token.";
        QTest::newRow("jira site code under error only")
            << "/oauth/jira-key-setup" << 400 << QByteArray("{\"error\":\"jira_invalid_site_url\"}")
            << "That doesn't look like a valid Jira site address. It should look like "
               "https://your-company.atlassian.net.";
        QTest::newRow("jira unexpected response, longer")
            << "/oauth/jira-key-setup" << 502 << QByteArray("{\"message\":\"jira_unexpected_response_html\"}")
            << "I couldn't reach your Jira site right now. Double-check the site address, then try again in "
               "a minute.";
        QTest::newRow("jira missing") << "/oauth/jira-key-setup" << 400
                                      << QByteArray("{\"message\":\"missing_credentials\"}") << allThree;
        QTest::newRow("jira persist")
            << "/oauth/jira-key-setup" << 500 << QByteArray("{\"message\":\"jira_persist_failed\"}")
            << "Jira checked out, but I couldn't save your credentials. Try again in a minute.";
        QTest::newRow("jira unknown code")
            << "/oauth/jira-key-setup" << 400 << QByteArray("{\"message\":\"Exception: boom\"}")
            << generalCredentials;
        QTest::newRow("jira not an object")
            << "/oauth/jira-key-setup" << 500 << QByteArray("jira_invalid_credentials") << generalCredentials;
        QTest::newRow("2xx without success names no code")
            << "/oauth/jira-key-setup" << 200
            << QByteArray("{\"status\":\"error\",\"message\":\"jira_invalid_credentials\"}")
            << generalCredentials;
        // WordPress
        QTest::newRow("wordpress site") << "/oauth/wordpress-key-setup" << 400
                                        << QByteArray("{\"message\":\"wordpress_invalid_site_url\"}")
                                        << "That doesn't look like a valid website address. It should look "
                                           "like https://www.example-site.com.";
        QTest::newRow("wordpress forbidden")
            << "/oauth/wordpress-key-setup" << 403 << QByteArray("{\"message\":\"wordpress_forbidden\"}")
            << "Your website blocked that request. If you use a security plugin, it may be blocking "
               "application "
               "passwords or the REST API — check its settings and try again.";
        QTest::newRow("wordpress permalinks under error")
            << "/oauth/wordpress-key-setup" << 404 << QByteArray("{\"error\":\"wordpress_rest_not_found\"}")
            << "I couldn't find your website's REST API. Go to Settings → Permalinks in wp-admin, choose "
               "anything "
               "other than \"Plain\", and save — then try again.";
        QTest::newRow("wordpress unreachable, longer")
            << "/oauth/wordpress-key-setup" << 502
            << QByteArray("{\"message\":\"wordpress_unreachable:timeout\"}")
            << "I couldn't reach your website right now. Double-check the site address, then try again in a "
               "minute.";
        QTest::newRow("wordpress persist")
            << "/oauth/wordpress-key-setup" << 500 << QByteArray("{\"message\":\"wordpress_persist_failed\"}")
            << "Your website checked out, but I couldn't save your credentials. Try again in a minute.";
        // Twilio
        QTest::newRow("twilio credentials")
            << "/oauth/twilio-key-setup" << 401 << QByteArray("{\"message\":\"twilio_invalid_credentials\"}")
            << "Those didn't authenticate with Twilio. Double-check you copied the whole Account SID and "
               "Auth Token "
               "from the Console.";
        QTest::newRow("twilio upstream, longer")
            << "/oauth/twilio-key-setup" << 502 << QByteArray("{\"message\":\"twilio_upstream_error_503\"}")
            << "I couldn't reach Twilio right now. Try again in a minute.";
        QTest::newRow("twilio missing")
            << "/oauth/twilio-key-setup" << 400 << QByteArray("{\"message\":\"missing_credentials\"}")
            << "The Account SID or Auth Token field was blank.";
        QTest::newRow("twilio 2xx refusal")
            << "/oauth/twilio-key-setup" << 200 << QByteArray("{\"status\":\"nope\"}") << generalCredentials;
        // Mailgun
        QTest::newRow("mailgun credentials") << "/oauth/mailgun-key-setup" << 401
                                             << QByteArray("{\"message\":\"mailgun_invalid_credentials\"}")
                                             << "Those didn't check out with Mailgun. Double-check your API "
                                                "key and domain, and that you picked the "
                                                "right region — a domain only exists in one of US or EU.";
        QTest::newRow("mailgun credentials code with more is no match")
            << "/oauth/mailgun-key-setup" << 401
            << QByteArray("{\"message\":\"mailgun_invalid_credentials_x\"}") << generalDetails;
        QTest::newRow("mailgun missing")
            << "/oauth/mailgun-key-setup" << 400 << QByteArray("{\"message\":\"missing_credentials\"}")
            << "Fill in your API key, domain, region, and signing key.";
        // Telegram bot
        QTest::newRow("bot token refused")
            << "/oauth/telegram-key-setup" << 400 << QByteArray("{\"message\":\"telegram_invalid_token\"}")
            << "That bot token didn't check out with Telegram. Double-check you copied the whole thing from "
               "@BotFather.";
        QTest::newRow("bot missing token")
            << "/oauth/telegram-key-setup" << 400 << QByteArray("{\"message\":\"missing_bot_token\"}")
            << "The bot token field was blank.";
        QTest::newRow("bot: missing_credentials is not its code")
            << "/oauth/telegram-key-setup" << 400 << QByteArray("{\"message\":\"missing_credentials\"}")
            << "Something went wrong saving your bot token. Try again in a minute.";
        // Razorpay: the codes searched in the failure text.
        QTest::newRow("razorpay 2xx refusal with a code")
            << "/oauth/razorpay/byok" << 200
            << QByteArray("{\"status\":\"error\",\"message\":\"razorpay_invalid_keys\"}")
            << "Those keys didn't authenticate against Razorpay. Double-check you copied both the Key ID and "
               "the Key "
               "Secret exactly.";
        QTest::newRow("razorpay refusal without message")
            << "/oauth/razorpay/byok" << 200 << QByteArray("{\"status\":\"error\"}")
            << "razorpay_byok_failed";
        QTest::newRow("razorpay message shown as it is")
            << "/oauth/razorpay/byok" << 200
            << QByteArray("{\"status\":\"error\",\"message\":\"Exception: Try later\"}") << "Try later";
        QTest::newRow("razorpay error reply with a code inside")
            << "/oauth/razorpay/byok" << 502 << QByteArray("{\"message\":\"razorpay_upstream_error: 503\"}")
            << "I couldn't reach Razorpay right now. Try again in a minute.";
        QTest::newRow("razorpay missing")
            << "/oauth/razorpay/byok" << 400 << QByteArray("{\"message\":\"missing_credentials\"}")
            << "Key ID or Key Secret was blank.";
        // Key and secret
        QTest::newRow("custom address")
            << "/oauth/custom-key-setup" << 400 << QByteArray("{\"message\":\"custom_invalid_base_url\"}")
            << "That doesn't look like a valid address — check it with your admin. It should look like "
               "https://api.your-company.com/api/v1.";
        QTest::newRow("custom not allowed")
            << "/oauth/custom-key-setup" << 400 << QByteArray("{\"message\":\"custom_address_not_allowed\"}")
            << "That address isn't one I can reach — it looks like a private or internal address rather than "
               "a "
               "public one. Check it with your admin.";
        QTest::newRow("custom unreachable")
            << "/oauth/custom-key-setup" << 502 << QByteArray("{\"message\":\"custom_unreachable_dns\"}")
            << reachAddress;
        QTest::newRow("custom unexpected response is general")
            << "/oauth/custom-key-setup" << 502 << QByteArray("{\"message\":\"custom_unexpected_response\"}")
            << generalDetails;
        QTest::newRow("custom missing") << "/oauth/custom-key-setup" << 400
                                        << QByteArray("{\"message\":\"missing_credentials\"}") << allThree;
        // Employee hub
        QTest::newRow("hub credentials") << "/oauth/employee-hub-key-setup" << 401
                                         << QByteArray("{\"message\":\"employee_hub_invalid_credentials\"}")
                                         << "That key didn't work — check it with your admin.";
        QTest::newRow("hub unexpected response reaches")
            << "/oauth/employee-hub-key-setup" << 502
            << QByteArray("{\"message\":\"employee_hub_unexpected_response_500\"}") << reachAddress;
        QTest::newRow("hub missing") << "/oauth/employee-hub-key-setup" << 400
                                     << QByteArray("{\"message\":\"missing_credentials\"}")
                                     << "One of the fields was blank — fill in both.";
        QTest::newRow("hub: another provider's prefix")
            << "/oauth/employee-hub-key-setup" << 502 << QByteArray("{\"message\":\"custom_unreachable\"}")
            << generalDetails;
    }

    void errorSentences()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply("POST", path, FakeReply::text(status, reply, "application/json"));
        KeyFormSetupViewModel model(keyFormSpecByPath(path), f.services());
        const QStringList values = keyFormValidValues(path);
        QVERIFY(keyFormSaveAndWait(model, values));
        QCOMPARE(model.state().error.value_or(QStringLiteral("<none>")), shown);
        QCOMPARE(model.state().step, model.formStep());
        QCOMPARE(model.state().values, values);
        QVERIFY(!model.state().connected);
        // Back reports the unsaved page on the pages that report on back.
        if (model.spec().resultOnBack) {
            model.leave();
            QCOMPARE(f.popped.size(), 1);
            QCOMPARE(std::any_cast<bool>(f.popped.first()), false);
        }
        // The sentence stays through typing and goes when the next save starts.
        model.setValue(0, values[0] + QStringLiteral(" "));
        QCOMPARE(model.state().error.value_or(QString()), shown);
        f.net.auth.onJson("POST", path, 200, Json { { "status", "success" } });
        model.submit();
        QVERIFY(!model.state().error);
        QTRY_COMPARE(model.state().step, model.doneStep());
    }

    void unreachableHostShowsTheGeneralSentence()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply("POST", "/oauth/jira-key-setup", FakeReply::drop());
        KeyFormSetupViewModel model(KeyFormSpecs::jira(), f.services());
        QVERIFY(keyFormSaveAndWait(model, keyFormValidValues("/oauth/jira-key-setup")));
        QCOMPARE(model.state().error.value_or(QString()),
            QStringLiteral("Something went wrong saving your credentials. Try again in a minute."));
    }

    // What the done steps read from the reply.
    void replyReadings()
    {
        QCOMPARE(KeySetupReply::roles(Json::parse("{\"roles\":[\"Contributor\"]}")),
            QStringList { "contributor" });
        QVERIFY(
            KeySetupReply::cannotPublish(KeySetupReply::roles(Json::parse("{\"roles\":[\"Contributor\"]}"))));
        QVERIFY(KeySetupReply::cannotPublish({ "subscriber", "contributor" }));
        QVERIFY(!KeySetupReply::cannotPublish({ "contributor", "editor" }));
        QVERIFY(!KeySetupReply::cannotPublish({}));
        QVERIFY(KeySetupReply::roles(Json::parse("{\"roles\":\"contributor\"}")).isEmpty());
        QVERIFY(KeySetupReply::roles(Json::parse("{}")).isEmpty());
        QCOMPARE(
            KeySetupReply::roles(Json::parse("{\"roles\":[\"EDITOR\",7]}")), (QStringList { "editor", "7" }));
        QVERIFY(KeySetupReply::webhookWarning(Json::parse("{\"webhookRegistered\":false}")));
        QVERIFY(!KeySetupReply::webhookWarning(Json::parse("{\"webhookRegistered\":\"false\"}")));
        QVERIFY(!KeySetupReply::webhookWarning(Json::parse("{\"webhookRegistered\":null}")));
        QVERIFY(!KeySetupReply::webhookWarning(Json::parse("{}")));
        QCOMPARE(KeySetupReply::text(Json::parse("{\"webhookUrl\":\"https://h/x\"}"), "webhookUrl"),
            std::optional<QString>(QStringLiteral("https://h/x")));
        QVERIFY(!KeySetupReply::text(Json::parse("{\"webhookUrl\":5}"), "webhookUrl"));
    }

    // Back on the custom-system pages reports whether the save succeeded;
    // the other pages report only through "Back to settings".
    void resultOnBack()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/custom-key-setup", 200, Json { { "status", "success" } });
        KeyFormSetupViewModel custom(KeyFormSpecs::customKeySecret(), f.services());
        QVERIFY(custom.spec().resultOnBack);
        QVERIFY(!custom.spec().hasInstructions);
        QCOMPARE(custom.stepCount(), 2);
        QVERIFY(!custom.bar().backShown);
        QVERIFY(keyFormSaveAndWait(custom, keyFormValidValues("/oauth/custom-key-setup")));
        QCOMPARE(custom.state().step, 1);
        custom.leave();
        QCOMPARE(f.closedWithTrue(), 1);
        for (const KeyFormSpec& spec : KeyFormSpecs::all()) {
            const bool custom = spec.path.contains(QLatin1String("custom"))
                || spec.path.contains(QLatin1String("employee-hub"));
            QCOMPARE(spec.resultOnBack, custom);
        }
    }

    void busyBlocksBackAndASecondSave()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply("POST", "/oauth/wordpress-key-setup", FakeReply::hang());
        auto model = std::make_unique<KeyFormSetupViewModel>(KeyFormSpecs::wordPress(), f.services());
        model->go(1);
        const QStringList values = keyFormValidValues("/oauth/wordpress-key-setup");
        for (qsizetype i = 0; i < values.size(); ++i)
            model->setValue(int(i), values[i]);
        model->submit();
        QVERIFY(f.net.auth.waitForRequests("POST", "/oauth/wordpress-key-setup", 1));
        QCOMPARE(model->bar().label, QStringLiteral("Checking…"));
        QVERIFY(!model->bar().enabled);
        QVERIFY(!model->bar().backEnabled);
        model->back();
        model->primary();
        QCOMPARE(model->state().step, 1);
        QVERIFY(fakeSettle());
        QCOMPARE(f.net.auth.count("POST", "/oauth/wordpress-key-setup"), 1);
        model.reset();
        f.net.auth.stop();
        QVERIFY(fakeSettle());
        QVERIFY(f.popped.isEmpty());
    }

    void stepsOutOfRangeAreIgnored()
    {
        KeyFormSetupViewModel model(KeyFormSpecs::twilio(), {});
        for (int step : { -1, 3, 9 }) {
            model.go(step);
            QCOMPARE(model.state().step, 0);
        }
        KeyFormSetupViewModel hub(KeyFormSpecs::employeeHub(), {});
        hub.go(2);
        QCOMPARE(hub.state().step, 0);
        // No way to the done step but a save.
        hub.submit();
        QCOMPARE(hub.state().step, 0);
    }

    // Every key a setup page sends that holds a secret is masked by the log
    // redaction; the plain ones are not.
    void bodyKeysAndTheRedaction_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("secret");
        for (const char* key :
            { "apiToken", "applicationPassword", "authToken", "apiKey", "webhookSigningKey", "keySecret",
                "botToken", "apiSecret", "code", "password", "loginToken", "credentials" })
            QTest::newRow(key) << QString::fromLatin1(key) << true;
        for (const char* key : { "siteUrl", "email", "username", "accountSid", "domain", "region", "keyId",
                 "baseUrl", "phone", "provider", "purpose" })
            QTest::newRow(key) << QString::fromLatin1(key) << false;
    }

    void bodyKeysAndTheRedaction()
    {
        QFETCH(QString, key);
        QFETCH(bool, secret);
        QCOMPARE(isSensitiveKey(key), secret);
    }

    // Every secret field's body key is one the redaction masks, and a secret
    // field is masked on screen.
    void everySecretFieldIsRedacted()
    {
        for (const KeyFormSpec& spec : KeyFormSpecs::all())
            for (const KeyFormField& field : spec.fields) {
                if (field.input == KeyFormInput::secret)
                    QVERIFY2(isSensitiveKey(field.bodyKey), qPrintable(spec.path + " " + field.bodyKey));
                QVERIFY2(spec.bodyOrder.contains(field.bodyKey), qPrintable(field.bodyKey));
            }
    }

    void aRefusedSaveLeavesNoSecretInTheLog()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson(
            "POST", "/oauth/twilio-key-setup", 401, Json { { "message", "twilio_invalid_credentials" } });
        KeyFormSetupViewModel model(KeyFormSpecs::twilio(), f.services());
        const QString token = QStringLiteral("zq") + QString(30, QLatin1Char('7'));
        QVERIFY(keyFormSaveAndWait(model, { "AC" + QString(32, QLatin1Char('2')), token }));
        QVERIFY(model.state().error);
        const QString logged = f.net.debugLines.join(QLatin1Char('\n')) + NetFixture::fileLog();
        QVERIFY(logged.contains(QStringLiteral("twilio-key-setup")));
        QVERIFY(!logged.contains(token));
        QVERIFY(!model.state().error->contains(token));
    }

    // --- The Telegram user account

    void telegramUserWithPassword()
    {
        TelegramUserRun run;
        QVERIFY(run.start());
        auto& auth = run.f.net.auth;
        auth.onJson("POST", "/oauth/telegram-user/send-code", 200,
            Json { { "status", "success" }, { "loginToken", "lt-1" } });
        auth.onJson("POST", "/oauth/telegram-user/sign-in", 200, Json { { "status", "password_needed" } });
        auth.onJson("POST", "/oauth/telegram-user/verify-password", 200, Json { { "status", "success" } });
        TelegramUserSetupViewModel& model = *run.model;
        QCOMPARE(model.bar().label, QStringLiteral("Send code"));
        QVERIFY(!model.bar().backShown);
        model.setPhone(QStringLiteral("   "));
        QVERIFY(!model.bar().enabled);
        model.setPhone(QStringLiteral(" +91 98765 43210 "));
        QVERIFY(model.bar().enabled);
        model.primary();
        QCOMPARE(model.bar().label, QStringLiteral("Sending…"));
        QVERIFY(run.waitIdle());
        QCOMPARE(auth.lastRequest().body, QByteArray("{\"phone\":\"+91 98765 43210\"}"));
        QCOMPARE(model.state().step, 1);
        QCOMPARE(model.bar().label, QStringLiteral("Verify"));
        QVERIFY(!model.bar().enabled);
        model.setCode(QStringLiteral(" 12345 "));
        model.primary();
        QCOMPARE(model.bar().label, QStringLiteral("Checking…"));
        QVERIFY(run.waitIdle());
        QCOMPARE(auth.lastRequest().body, QByteArray("{\"loginToken\":\"lt-1\",\"code\":\"12345\"}"));
        QCOMPARE(model.state().step, 2);
        QCOMPARE(model.bar().label, QStringLiteral("Finish"));
        // Blanks are a password, sent as typed.
        model.setPassword(QStringLiteral("  "));
        QVERIFY(model.bar().enabled);
        model.setPassword(QStringLiteral(" pa ss "));
        model.primary();
        QCOMPARE(model.bar().label, QStringLiteral("Verifying…"));
        QVERIFY(run.waitIdle());
        QCOMPARE(auth.lastRequest().body, QByteArray("{\"loginToken\":\"lt-1\",\"password\":\" pa ss \"}"));
        QCOMPARE(model.state().step, 3);
        QVERIFY(!model.bar().shown);
        QCOMPARE(run.f.closedWithTrue(), 0);
        model.finish();
        QCOMPARE(run.f.closedWithTrue(), 1);
    }

    void telegramUserSignInWithoutPassword()
    {
        TelegramUserRun run;
        QVERIFY(run.start());
        run.f.net.auth.onJson("POST", "/oauth/telegram-user/send-code", 200,
            Json { { "status", "success" }, { "loginToken", "lt-2" } });
        run.f.net.auth.onJson("POST", "/oauth/telegram-user/sign-in", 200, Json { { "status", "success" } });
        run.model->setPhone(QStringLiteral("+1"));
        run.model->sendCode();
        QVERIFY(run.waitIdle());
        run.model->setCode(QStringLiteral("1"));
        run.model->signIn();
        QVERIFY(run.waitIdle());
        QCOMPARE(run.model->state().step, 3);
        QCOMPARE(run.f.net.auth.count("POST", "/oauth/telegram-user/verify-password"), 0);
    }

    // {call, status, reply, sentence}: the call runs from its own page.
    void telegramUserFailures_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        const QString sendFallback = "I couldn't reach Telegram to send a code. Try again in a minute.";
        const QString signInFallback = "Something went wrong signing in. Try again in a minute.";
        const QString passwordFallback = "Something went wrong verifying your password. Try again.";
        const QString codeSentence
            = "That code didn't match, or it expired. Double-check it, or go back and resend.";
        QTest::newRow("send-code success without a token")
            << 0 << 200 << QByteArray("{\"status\":\"success\"}") << sendFallback;
        QTest::newRow("send-code token not a text")
            << 0 << 200 << QByteArray("{\"status\":\"success\",\"loginToken\":5}") << sendFallback;
        QTest::newRow("phone invalid")
            << 0 << 400 << QByteArray("{\"message\":\"telegram_user_phone_invalid\"}")
            << "That doesn't look like a valid phone number. Include the country code, "
               "e.g. +91…";
        QTest::newRow("missing phone")
            << 0 << 400 << QByteArray("{\"error\":\"missing_phone\"}")
            << "That doesn't look like a valid phone number. Include the country code, "
               "e.g. +91…";
        QTest::newRow("flood wait")
            << 0 << 420 << QByteArray("{\"message\":\"telegram_user_flood_wait\"}")
            << "Telegram is rate-limiting new logins for this number. Wait a little while, "
               "then try again.";
        QTest::newRow("banned") << 0 << 403 << QByteArray("{\"message\":\"telegram_user_phone_banned\"}")
                                << "Telegram has restricted this number, so I can't sign in with it.";
        QTest::newRow("unconfigured")
            << 0 << 503 << QByteArray("{\"message\":\"telegram_user_app_unconfigured\"}")
            << "I'm not set up to connect Telegram accounts yet — please contact support.";
        QTest::newRow("send-code unknown code")
            << 0 << 400 << QByteArray("{\"message\":\"nope\"}") << sendFallback;
        QTest::newRow("missing code under error")
            << 1 << 400 << QByteArray("{\"error\":\"missing_code\"}") << codeSentence;
        QTest::newRow("code invalid")
            << 1 << 400 << QByteArray("{\"message\":\"telegram_user_code_invalid\"}") << codeSentence;
        QTest::newRow("login timed out")
            << 1 << 400 << QByteArray("{\"message\":\"invalid_login_token\"}")
            << "This login timed out. Go back and start again from your phone number.";
        QTest::newRow("sign-in other status, known message")
            << 1 << 200 << QByteArray("{\"status\":\"pending\",\"message\":\"telegram_user_code_invalid\"}")
            << signInFallback;
        QTest::newRow("sign-in a prefix is no match")
            << 1 << 400 << QByteArray("{\"message\":\"telegram_user_code_invalid_x\"}") << signInFallback;
        QTest::newRow("password rejected")
            << 2 << 400 << QByteArray("{\"message\":\"telegram_user_password_invalid\"}")
            << "That password was rejected. Check your Telegram two-step "
               "verification password and try again.";
        QTest::newRow("verify-password says password_needed")
            << 2 << 200 << QByteArray("{\"status\":\"password_needed\"}") << passwordFallback;
        QTest::newRow("verify-password unreachable") << 2 << 500 << QByteArray() << passwordFallback;
    }

    void telegramUserFailures()
    {
        QFETCH(int, call);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        TelegramUserRun run;
        QVERIFY(run.start());
        auto& auth = run.f.net.auth;
        const char* paths[] = { "/oauth/telegram-user/send-code", "/oauth/telegram-user/sign-in",
            "/oauth/telegram-user/verify-password" };
        auth.onJson("POST", paths[0], 200, Json { { "status", "success" }, { "loginToken", "lt-9" } });
        auth.onJson("POST", paths[1], 200, Json { { "status", "password_needed" } });
        TelegramUserSetupViewModel& model = *run.model;
        model.setPhone(QStringLiteral("+44 1"));
        model.setCode(QStringLiteral("777"));
        model.setPassword(QStringLiteral("pw"));
        for (int i = 0; i < call; ++i) {
            model.primary();
            QVERIFY(run.waitIdle());
        }
        QCOMPARE(model.state().step, call);
        auth.onReply("POST", paths[call], FakeReply::text(status, reply, "application/json"));
        model.primary();
        QVERIFY(run.waitIdle());
        QCOMPARE(model.state().error.value_or(QStringLiteral("<none>")), shown);
        QCOMPARE(model.state().step, call);
        QVERIFY(run.f.popped.isEmpty());
        // Back keeps the fields, the token and the sentence.
        if (call > 0) {
            model.back();
            QCOMPARE(model.state().step, call - 1);
            QCOMPARE(model.state().error.value_or(QString()), shown);
            QCOMPARE(model.state().phone, QStringLiteral("+44 1"));
            QCOMPARE(model.state().loginToken.value_or(QString()), QStringLiteral("lt-9"));
        }
    }

    void telegramUserCallsNeedTheirToken()
    {
        TelegramUserSetupViewModel model({});
        model.go(1);
        model.setCode(QStringLiteral("123"));
        QVERIFY(!model.canSignIn());
        model.signIn();
        QVERIFY(!model.state().busy);
        model.go(4);
        QCOMPARE(model.state().step, 1);
        model.go(-1);
        QCOMPARE(model.state().step, 1);
    }

    // --- The custom connector picker

    void pickerListsSavedCustomSystems()
    {
        ConnectorSetupServices services;
        services.fetchConnections = []() -> QCoro::Task<QList<OAuthConnection>> {
            QList<OAuthConnection> list;
            list << OAuthConnection { "custom", true, QString("c-1"), QString("crm.acme.com"), false };
            list << OAuthConnection { "employee_hub", true, QString("e-1"), QString("hub"), false };
            list << OAuthConnection { "custom", true, std::nullopt, QString("no id"), false };
            list << OAuthConnection { "custom", true, QString("c-2"), std::nullopt, false };
            list << OAuthConnection { "slack", true, QString("s-1"), std::nullopt, false };
            co_return list;
        };
        CustomConnectorPickerViewModel model(services);
        QVERIFY(!model.state().saved.isSettled());
        model.load();
        QTRY_VERIFY(model.state().saved.isSettled());
        QCOMPARE(model.saved().size(), 2);
        QCOMPARE(model.saved()[0].id, std::optional<QString>("c-1"));
        QCOMPARE(model.saved()[1].id, std::optional<QString>("c-2"));
        QCOMPARE(CustomConnectorPickerViewModel::rowLabel(model.saved()[0]), QStringLiteral("crm.acme.com"));
        QCOMPARE(CustomConnectorPickerViewModel::rowLabel(model.saved()[1]), QStringLiteral("Saved system"));
        QCOMPARE(CustomConnectorPickerViewModel::removeBody(model.saved()[1]),
            QStringLiteral("This removes what's saved for this system. You can reconnect it any time."));
        // Loading runs once.
        model.load();
        QVERIFY(model.state().saved.isSettled());
    }

    // {answer, removal succeeds} → what stays and what is said.
    void pickerRemoval_data()
    {
        QTest::addColumn<int>("answer"); // 1 yes, 0 no, -1 dismissed
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("toast");
        QTest::newRow("confirmed, removed") << 1 << true << 1 << 0 << "success:Removed";
        QTest::newRow("confirmed, refused")
            << 1 << false << 1 << 1 << "error:Couldn't remove that. Try again.";
        QTest::newRow("cancelled") << 0 << true << 0 << 1 << QString();
        QTest::newRow("dismissed") << -1 << true << 0 << 1 << QString();
    }

    void pickerRemoval()
    {
        QFETCH(int, answer);
        QFETCH(bool, succeeds);
        QFETCH(int, calls);
        QFETCH(int, left);
        QFETCH(QString, toast);
        auto removed = std::make_shared<QStringList>();
        auto toasts = std::make_shared<QStringList>();
        auto asked = std::make_shared<QStringList>();
        ConnectorSetupServices services;
        services.fetchConnections = []() -> QCoro::Task<QList<OAuthConnection>> {
            co_return QList<OAuthConnection> { { "custom", true, QString("c-1"), QString("crm.acme.com"),
                false } };
        };
        services.disconnectConnection = [removed, succeeds](QString id) -> QCoro::Task<bool> {
            *removed << id;
            co_return succeeds;
        };
        services.presenter.confirm
            = [asked, answer](FeaturePresenter::Confirm request) -> QCoro::Task<std::optional<bool>> {
            *asked << request.title << request.body << request.confirmLabel;
            if (answer < 0)
                co_return std::nullopt;
            co_return answer == 1;
        };
        services.presenter.toast = [toasts](ToastVariant variant, QString title, QString) {
            *toasts << (variant == ToastVariant::success ? QStringLiteral("success:")
                                                         : QStringLiteral("error:"))
                    + title;
        };
        CustomConnectorPickerViewModel model(services);
        model.load();
        QTRY_VERIFY(model.state().saved.isSettled());
        model.confirmRemove(model.saved().first());
        QTRY_VERIFY(!asked->isEmpty());
        QCOMPARE(*asked,
            (QStringList { "Remove this system?",
                "This removes what's saved for crm.acme.com. You can reconnect it any time.", "Remove" }));
        QTRY_VERIFY(model.state().removing.isEmpty());
        QVERIFY(fakeSettle());
        QCOMPARE(removed->size(), calls);
        QCOMPARE(model.saved().size(), left);
        QCOMPARE(toasts->join(QLatin1Char('|')), toast);
    }

    void pickerClosesOnlyAfterAWizardSaidTrue()
    {
        const QList<std::pair<std::any, int>> cases { { std::any(true), 1 }, { std::any(false), 0 },
            { std::any(), 0 } };
        for (const auto& item : cases) {
            const std::any result = item.first;
            const int closes = item.second;
            ConnectorSetupFixture f;
            ConnectorSetupServices services = f.services();
            auto pushed = std::make_shared<int>(0);
            services.pushPage = [pushed, result](const QWidget*, QWidget* page) -> QCoro::Task<std::any> {
                ++*pushed;
                delete page;
                co_return result;
            };
            CustomConnectorPickerViewModel model(services);
            model.openSetup(nullptr, [] { return new QWidget; });
            QTRY_COMPARE(*pushed, 1);
            QVERIFY(fakeSettle());
            QCOMPARE(f.closedWithTrue(), closes);
            QCOMPARE(f.popped.size(), closes);
        }
        // The styles: two open a wizard, two are coming soon.
        const QList<CustomAuthStyle> styles = CustomConnectorPickerViewModel::styles();
        QCOMPARE(styles.size(), 4);
        QCOMPARE(styles[0].title, QStringLiteral("API key"));
        QCOMPARE(styles[1].title, QStringLiteral("Key + secret"));
        QVERIFY(styles[0].available && styles[0].makeWizard);
        QVERIFY(styles[1].available && styles[1].makeWizard);
        QVERIFY(!styles[2].available && !styles[2].makeWizard);
        QVERIFY(!styles[3].available && !styles[3].makeWizard);
    }
};

VESK_TEST_MAIN(TstConnectorSetupKeyForms)
#include "tst_connector_setup_key_forms.moc"
