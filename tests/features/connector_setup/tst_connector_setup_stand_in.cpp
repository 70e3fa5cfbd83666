#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/key_form_pages.h"
#include "features/connector_setup/telegram_user_setup.h"
#include "stand_in/stand_in_session.h"
#include "test_environment.h"

#include <QTest>

// The key pages' save against the local stand-in.
class TstConnectorSetupStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
    }
    void cleanupTestCase() { _session.reset(); }

    void keySaves_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("error");
        QTest::newRow("stored") << " g-good-1 " << 2 << QString();
        QTest::newRow("refused") << "g-invalid" << 1 << "That key was refused by the provider.";
        QTest::newRow("refused without message") << "g-nomessage" << 1 << "gnani_save_failed";
        QTest::newRow("error status") << "g-servererror" << 1 << "The provider could not check this key";
    }

    void keySaves()
    {
        QFETCH(QString, key);
        QFETCH(int, step);
        QFETCH(QString, error);
        ApiKeySetupViewModel model(ApiKeyProviderSpecs::gnani(), {});
        model.go(1);
        model.setKey(key);
        model.submit();
        QVERIFY(model.state().busy);
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, step);
        QCOMPARE(model.state().error.value_or(QString()), error);
    }

    // The key-setup wizards' saves: a keyword in a value picks the answer.
    void keyFormSaves_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("error");
        const QString sid = "AC" + QString(32, QLatin1Char('1'));
        const QString token = QString(32, QLatin1Char('t'));
        QTest::newRow("jira stored") << 0 << QStringList { "acme.atlassian.net", "me@acme.com", "12345678" }
                                     << true << QString();
        QTest::newRow("jira refused")
            << 0 << QStringList { "acme.atlassian.net", "me@acme.com", "code:jira_invalid_credentials" }
            << false
            << "Those didn't authenticate with Jira. Check the email matches the account that owns the API "
               "token, "
               "and that you pasted the whole token.";
        QTest::newRow("wordpress code under error")
            << 1 << QStringList { "blog.example", "me", "errorcode:wordpress_rest_not_found" } << false
            << "I couldn't find your website's REST API. Go to Settings → Permalinks in wp-admin, choose "
               "anything "
               "other than \"Plain\", and save — then try again.";
        QTest::newRow("twilio stored") << 2 << QStringList { sid, token } << true << QString();
        QTest::newRow("twilio not finished")
            << 2 << QStringList { sid, "nostatus" + QString(24, QLatin1Char('x')) } << false
            << "Something went wrong saving your credentials. Try again in a minute.";
        QTest::newRow("mailgun unreachable")
            << 3 << QStringList { "mg.acme.com", "code:mailgun_unreachable_x", "s" } << false
            << "I couldn't reach Mailgun right now. Try again in a minute.";
        QTest::newRow("razorpay invalid keys")
            << 4 << QStringList { "rzp_live_1", "code:razorpay_invalid_keys" } << false
            << "Those keys didn't authenticate against Razorpay. Double-check you copied both the Key ID and "
               "the Key "
               "Secret exactly.";
        QTest::newRow("bot stored") << 5 << QStringList { "1:abc" } << true << QString();
        QTest::newRow("custom not allowed")
            << 6 << QStringList { "10.0.0.1/api", "code:custom_address_not_allowed", "12345678" } << false
            << "That address isn't one I can reach — it looks like a private or internal address rather than "
               "a "
               "public one. Check it with your admin.";
        QTest::newRow("hub stored") << 7 << QStringList { "https://hub.acme.com/api/v1", "12345678" } << true
                                    << QString();
    }

    void keyFormSaves()
    {
        QFETCH(int, page);
        QFETCH(QStringList, values);
        QFETCH(bool, saved);
        QFETCH(QString, error);
        KeyFormSetupViewModel model(KeyFormSpecs::all().at(page), {});
        model.go(model.formStep());
        for (qsizetype i = 0; i < values.size(); ++i)
            model.setValue(int(i), values[i]);
        QVERIFY(model.canSubmit());
        model.submit();
        QVERIFY(model.state().busy);
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().connected, saved);
        QCOMPARE(model.state().error.value_or(QString()), error);
    }

    void keyFormReplies()
    {
        const auto save = [](const KeyFormSpec& spec, const QStringList& values) {
            auto model = std::make_unique<KeyFormSetupViewModel>(spec, ConnectorSetupServices {});
            model->go(model->formStep());
            for (qsizetype i = 0; i < values.size(); ++i)
                model->setValue(int(i), values[i]);
            model->submit();
            return model;
        };
        const QString sid = "AC" + QString(32, QLatin1Char('5'));
        auto twilio = save(KeyFormSpecs::twilio(), { sid, QString(32, QLatin1Char('t')) });
        auto contributor
            = save(KeyFormSpecs::wordPress(), { "blog.example", "contributor-1", "abcd efgh ijkl mnop" });
        auto mailgun = save(KeyFormSpecs::mailgun(), { "mg.acme.com", "nowebhook-key", "s" });
        auto hub = save(KeyFormSpecs::employeeHub(), { "https://hub.acme.com/api/v1", "12345678" });
        QTRY_VERIFY(twilio->state().connected && contributor->state().connected && mailgun->state().connected
            && hub->state().connected);
        QVERIFY(KeySetupReply::text(twilio->state().reply, "webhookUrl").value_or(QString()).endsWith(sid));
        QVERIFY(KeySetupReply::cannotPublish(KeySetupReply::roles(contributor->state().reply)));
        QVERIFY(KeySetupReply::webhookWarning(mailgun->state().reply));
        QCOMPARE(KeySetupReply::text(hub->state().reply, "providerAccountId"),
            std::optional<QString>(QStringLiteral("hub.acme.com")));
        QVERIFY(KeySetupReply::text(hub->state().reply, "connectionId"));
    }

    // The Telegram user sign-in: a code, a second-step password, a refusal.
    void telegramUserSignIn()
    {
        TelegramUserSetupViewModel model({});
        model.setPhone(QStringLiteral("98765"));
        model.sendCode();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().error.value_or(QString()),
            QStringLiteral(
                "That doesn't look like a valid phone number. Include the country code, e.g. +91…"));
        model.setPhone(QStringLiteral("+91 98765 43210"));
        model.sendCode();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, 1);
        QVERIFY(model.state().loginToken);
        model.setCode(QStringLiteral("00000"));
        model.signIn();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, 1);
        QVERIFY(model.state().error);
        model.setCode(QStringLiteral("22222"));
        model.signIn();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, 2);
        model.setPassword(QStringLiteral("wrong-password"));
        model.verifyPassword();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().error.value_or(QString()),
            QStringLiteral(
                "That password was rejected. Check your Telegram two-step verification password and try "
                "again."));
        model.setPassword(QStringLiteral(" right "));
        model.verifyPassword();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, 3);
    }
};

VESK_TEST_MAIN(TstConnectorSetupStandIn)
#include "tst_connector_setup_stand_in.moc"
