#include "connector_setup_fixture.h"
#include "fake_wait.h"
#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/key_setup_errors.h"
#include "features/connector_setup/key_setup_submit.h"
#include "logging/log_redaction.h"
#include "test_environment.h"

#include <QTest>

#include <memory>

namespace {

ApiKeyConnectorSpec apiKeySpecOf(const QString& provider)
{
    for (const ApiKeyConnectorSpec& spec : ApiKeyProviderSpecs::all())
        if (spec.provider == provider)
            return spec;
    return {};
}

// Types `key` (and `config`) and saves, waiting for the save to end.
bool apiKeySaveAndWait(ApiKeySetupViewModel& model, const QString& key, const QString& config = {})
{
    model.go(1);
    model.setKey(key);
    model.setConfig(config);
    model.primary();
    if (!model.state().busy)
        return false;
    return QTest::qWaitFor([&] { return !model.state().busy; }, 5000);
}

} // namespace

class TstConnectorSetupViewModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestBodies_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("alohaa")
            << "alohaa"
            << "  ak-1 \t" << QString()
            << QByteArray("{\"provider\":\"alohaa\",\"purpose\":\"VOICE\",\"authType\":\"API_KEY\","
                          "\"credentials\":{\"apiKey\":\"ak-1\"}}");
        QTest::newRow("alohaa live calling")
            << "alohaa_stream"
            << "ls-2" << QString()
            << QByteArray("{\"provider\":\"alohaa_stream\",\"purpose\":\"VOICE\",\"authType\":\"API_KEY\","
                          "\"credentials\":{\"apiKey\":\"ls-2\"}}");
        QTest::newRow("gnani")
            << "gnani"
            << "\ng-3 " << QString()
            << QByteArray("{\"provider\":\"gnani\",\"purpose\":\"SPEECH\",\"authType\":\"API_KEY\","
                          "\"credentials\":{\"apiKey\":\"g-3\"}}");
        QTest::newRow("bolna")
            << "bolna"
            << "b 4" << QString()
            << QByteArray("{\"provider\":\"bolna\",\"purpose\":\"VOICE\",\"authType\":\"API_KEY\","
                          "\"credentials\":{\"apiKey\":\"b 4\"}}");
        QTest::newRow("heygen")
            << "heygen"
            << "h-5" << QString()
            << QByteArray("{\"provider\":\"heygen\",\"purpose\":\"VIDEO_GEN\",\"authType\":\"API_KEY\","
                          "\"credentials\":{\"apiKey\":\"h-5\"}}");
        QTest::newRow("openai")
            << "openai"
            << " sk-6 " << QString()
            << QByteArray("{\"provider\":\"openai\",\"purpose\":\"VIDEO_GEN\",\"authType\":\"API_KEY\","
                          "\"credentials\":{\"apiKey\":\"sk-6\"}}");
        QTest::newRow("azure openai, endpoint trimmed and otherwise as typed")
            << "azure_openai"
            << "az-7"
            << "  http://My-Res.example/path?x  "
            << QByteArray("{\"provider\":\"azure_openai\",\"purpose\":\"IMAGE_GEN\",\"authType\":\"API_KEY\","
                          "\"credentials\":{\"apiKey\":\"az-7\"},\"config\":{\"baseUrl\":\"http://"
                          "My-Res.example/path?x\"}}");
    }

    void requestBodies()
    {
        QFETCH(QString, provider);
        QFETCH(QString, key);
        QFETCH(QString, config);
        QFETCH(QByteArray, body);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onJson("POST", "/user-connections", 200, Json { { "status", "success" } });
        ApiKeySetupViewModel model(apiKeySpecOf(provider), f.services());
        QVERIFY(apiKeySaveAndWait(model, key, config));
        QCOMPARE(f.net.api.count("POST", "/user-connections"), 1);
        QCOMPARE(f.net.api.lastRequest().body, body);
        QCOMPARE(model.state().step, 2);
        QVERIFY(!model.state().error);
        QVERIFY(!model.bar().shown);
        // The key was stored, but only "Back to settings" reports it.
        QCOMPARE(f.closedWithTrue(), 0);
        model.finish();
        QCOMPARE(f.closedWithTrue(), 1);
    }

    // The primary button after each keystroke.
    void enableRules_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("configs");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("key typed, blanked, retyped")
            << "gnani" << QStringList { "", " ", "  a", "  a ", "   ", "\t", "k" } << QStringList()
            << QList<bool> { false, false, true, true, false, false, true };
        QTest::newRow("azure needs both fields")
            << "azure_openai" << QStringList { "k", "k", "k", "", " ", "k" }
            << QStringList { "", "  ", "h", "h", "h", "h" }
            << QList<bool> { false, false, true, false, false, true };
    }

    void enableRules()
    {
        QFETCH(QString, provider);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, configs);
        QFETCH(QList<bool>, enabled);
        ApiKeySetupViewModel model(apiKeySpecOf(provider), {});
        QCOMPARE(model.bar().label, QStringLiteral("Continue"));
        QVERIFY(model.bar().enabled);
        QVERIFY(!model.bar().backShown);
        model.primary();
        QCOMPARE(model.state().step, 1);
        QVERIFY(model.bar().backShown);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            model.setKey(keys[i]);
            if (i < configs.size())
                model.setConfig(configs[i]);
            QVERIFY2(model.bar().enabled == enabled[i], qPrintable(QString::number(i)));
            QCOMPARE(model.canSubmit(), enabled[i]);
        }
    }

    void failureSentences_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused with a message")
            << "alohaa" << 200 << QByteArray("{\"status\":\"error\",\"message\":\"Key revoked\"}")
            << "Key revoked";
        QTest::newRow("refused without a message, gnani")
            << "gnani" << 200 << QByteArray("{\"status\":\"error\"}") << "gnani_save_failed";
        QTest::newRow("refused without a message, live calling")
            << "alohaa_stream" << 200 << QByteArray("{\"status\":\"failed\",\"message\":\"  \"}")
            << "alohaa_stream_save_failed";
        QTest::newRow("status missing") << "heygen" << 200 << QByteArray("{\"message\":\"Nope\"}") << "Nope";
        QTest::newRow("status not a text")
            << "bolna" << 200 << QByteArray("{\"status\":true}") << "bolna_save_failed";
        QTest::newRow("a list") << "openai" << 200 << QByteArray("[{\"status\":\"success\"}]")
                                << "openai_save_failed";
        QTest::newRow("a string") << "openai" << 200 << QByteArray("\"success\"") << "openai_save_failed";
        QTest::newRow("empty") << "azure_openai" << 200 << QByteArray() << "azure_openai_save_failed";
        QTest::newRow("not JSON") << "gnani" << 200 << QByteArray("<html>ok</html>") << "gnani_save_failed";
        QTest::newRow("message with the prefix")
            << "gnani" << 200 << QByteArray("{\"status\":\"error\",\"message\":\"Exception: Bad key\"}")
            << "Bad key";
        QTest::newRow("error status with a message")
            << "gnani" << 400 << QByteArray("{\"message\":\"Exception: Invalid API key\"}")
            << "Invalid API key";
        QTest::newRow("error status with an error text")
            << "openai" << 422 << QByteArray("{\"error\":\"key rejected\"}") << "key rejected";
        QTest::newRow("error status, nothing said")
            << "openai" << 500 << QByteArray()
            << "Something went wrong on my end. Give it a moment and try again.";
    }

    void failureSentences()
    {
        QFETCH(QString, provider);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onReply("POST", "/user-connections", FakeReply::text(status, reply, "application/json"));
        ApiKeySetupViewModel model(apiKeySpecOf(provider), f.services());
        const QString key = QStringLiteral("typed-secret-77");
        QVERIFY(apiKeySaveAndWait(model, key, QStringLiteral("https://r.example/")));
        QCOMPARE(model.state().error.value_or(QStringLiteral("<none>")), shown);
        // Nothing of the request reaches the error box.
        QVERIFY(!model.state().error->contains(key));
        QVERIFY(!model.state().error->contains(QStringLiteral("/user-connections")));
        QCOMPARE(model.state().step, 1);
        QCOMPARE(model.state().key, key);
        QVERIFY(model.bar().enabled);
        QCOMPARE(model.bar().label, model.spec().saveLabel);
        // The error stays through Back and Continue, and goes when the next save starts.
        model.back();
        model.primary();
        QCOMPARE(model.state().error.value_or(QString()), shown);
        f.net.api.onJson("POST", "/user-connections", 200, Json { { "status", "success" } });
        model.submit();
        QVERIFY(!model.state().error);
        QTRY_COMPARE(model.state().step, 2);
        QVERIFY(f.popped.isEmpty());
    }

    void unreachableServerShowsTheTransportFailure()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onReply("POST", "/user-connections", FakeReply::drop());
        ApiKeySetupViewModel model(apiKeySpecOf(QStringLiteral("gnani")), f.services());
        QVERIFY(apiKeySaveAndWait(model, QStringLiteral("g-secret-1")));
        QVERIFY(model.state().error);
        QVERIFY(!model.state().error->isEmpty());
        QVERIFY(!model.state().error->contains(QStringLiteral("g-secret-1")));
        QVERIFY(!model.state().error->startsWith(QStringLiteral("Exception: ")));
        QCOMPARE(model.state().step, 1);
    }

    void busyBlocksBackAndAnotherSave()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onReply("POST", "/user-connections", FakeReply::hang());
        auto model
            = std::make_unique<ApiKeySetupViewModel>(apiKeySpecOf(QStringLiteral("heygen")), f.services());
        model->go(1);
        model->setKey(QStringLiteral("h-1"));
        model->submit();
        QVERIFY(model->state().busy);
        QVERIFY(f.net.api.waitForRequests("POST", "/user-connections", 1));
        const SetupBarStep bar = model->bar();
        QCOMPARE(bar.label, QStringLiteral("Saving…"));
        QVERIFY(bar.busy);
        QVERIFY(!bar.enabled);
        QVERIFY(bar.backShown);
        QVERIFY(!bar.backEnabled);
        model->back();
        model->submit();
        model->primary();
        QCOMPARE(model->state().step, 1);
        QVERIFY(fakeSettle());
        QCOMPARE(f.net.api.count("POST", "/user-connections"), 1);
        // The page closes while the save runs: nothing happens afterwards.
        model.reset();
        f.net.api.stop();
        QVERIFY(fakeSettle());
        QVERIFY(f.popped.isEmpty());
    }

    void stepsOutOfRangeAndFinishingEarlyAreIgnored()
    {
        ConnectorSetupFixture f;
        ApiKeySetupViewModel model(apiKeySpecOf(QStringLiteral("bolna")), f.services());
        for (int step : { -1, 3, 7 }) {
            model.go(step);
            QCOMPARE(model.state().step, 0);
        }
        model.finish();
        model.go(1);
        model.finish();
        QVERIFY(f.popped.isEmpty());
        model.go(0);
        QCOMPARE(model.state().step, 0);
        model.back();
        QCOMPARE(model.state().step, 0);
    }

    // Every secret a key page sends sits under a key the log masks, and a
    // save leaves no trace of the key in the log.
    void secretsStayOutOfTheLog()
    {
        for (const ApiKeyConnectorSpec& spec : ApiKeyProviderSpecs::all()) {
            ApiKeySetupViewModel model(spec, {});
            model.setKey(QStringLiteral("k"));
            const Json body = model.requestBody();
            for (const auto& [name, value] : body["credentials"].items())
                QVERIFY2(isSensitiveKey(QString::fromStdString(name)), qPrintable(spec.provider));
            QVERIFY(!isSensitiveKey(QStringLiteral("provider")));
        }
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onJson("POST", "/user-connections", 400, Json { { "message", "Invalid key" } });
        ApiKeySetupViewModel model(apiKeySpecOf(QStringLiteral("azure_openai")), f.services());
        const QString secret = QStringLiteral("zz-very-secret-key-0042");
        QVERIFY(apiKeySaveAndWait(model, secret, QStringLiteral("https://r.example/")));
        QCOMPARE(model.state().error.value_or(QString()), QStringLiteral("Invalid key"));
        const QString logged = f.net.debugLines.join(QLatin1Char('\n')) + NetFixture::fileLog();
        QVERIFY(logged.contains(QStringLiteral("user-connections")));
        QVERIFY(!logged.contains(secret));
    }

    // One page's rows in the three styles.
    void errorSentenceTable_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("exactOnly");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("shown");
        const int reply = int(KeySetupErrorStyle::codeFromReply);
        const int inText = int(KeySetupErrorStyle::codeInText);
        const int none = int(KeySetupErrorStyle::noTable);
        QTest::newRow("exact code") << reply << false << "acme_invalid_key"
                                    << ""
                                    << "Bad key.";
        QTest::newRow("exact wins over the prefix") << reply << false << "acme_unreachable_now"
                                                    << ""
                                                    << "Exact unreachable.";
        QTest::newRow("unreachable prefix") << reply << false << "acme_unreachable"
                                            << ""
                                            << "Can't reach.";
        QTest::newRow("upstream prefix, longer") << reply << false << "acme_upstream_error_502"
                                                 << ""
                                                 << "Can't reach.";
        QTest::newRow("unexpected response") << reply << false << "acme_unexpected_response"
                                             << ""
                                             << "Can't reach.";
        QTest::newRow("prefix of another provider") << reply << false << "other_unreachable"
                                                    << ""
                                                    << "General.";
        QTest::newRow("missing credentials") << reply << false << "missing_credentials"
                                             << ""
                                             << "Missing.";
        QTest::newRow("persist failed") << reply << false << "acme_persist_failed"
                                        << ""
                                        << "Not saved.";
        QTest::newRow("persist failed, not exact") << reply << false << "acme_persist_failed_2"
                                                   << ""
                                                   << "General.";
        QTest::newRow("case matters") << reply << false << "ACME_INVALID_KEY"
                                      << ""
                                      << "General.";
        QTest::newRow("no code") << reply << false << "<none>"
                                 << "acme_invalid_key"
                                 << "General.";
        QTest::newRow("exact only: prefix is general") << reply << true << "acme_unreachable"
                                                       << ""
                                                       << "General.";
        QTest::newRow("exact only: exact") << reply << true << "acme_invalid_key"
                                           << ""
                                           << "Bad key.";
        QTest::newRow("in text: found inside") << inText << false << "<none>"
                                               << "HTTP 400 POST /x: acme_invalid_key (details)"
                                               << "Bad key.";
        QTest::newRow("in text: first row in order") << inText << false << "<none>"
                                                     << "acme_unreachable_now acme_invalid_key"
                                                     << "Bad key.";
        QTest::newRow("in text: none found") << inText << false << "<none>"
                                             << "something else"
                                             << "the failure";
        QTest::newRow("no table") << none << false << "acme_invalid_key"
                                  << "acme_invalid_key"
                                  << "the failure";
    }

    void errorSentenceTable()
    {
        QFETCH(int, style);
        QFETCH(bool, exactOnly);
        QFETCH(QString, code);
        QFETCH(QString, searchText);
        QFETCH(QString, shown);
        KeySetupErrorTable table;
        table.style = KeySetupErrorStyle(style);
        table.providerWord = QStringLiteral("acme");
        table.exact = { { QStringLiteral("acme_invalid_key"), QStringLiteral("Bad key.") },
            { QStringLiteral("acme_unreachable_now"), QStringLiteral("Exact unreachable.") } };
        table.unreachable = QStringLiteral("Can't reach.");
        table.missingCredentials = QStringLiteral("Missing.");
        table.persistFailed = QStringLiteral("Not saved.");
        table.general = QStringLiteral("General.");
        table.exactOnly = exactOnly;
        KeySetupOutcome outcome;
        outcome.failure = QStringLiteral("the failure");
        outcome.searchText = searchText;
        if (code != QLatin1String("<none>"))
            outcome.code = code;
        QCOMPARE(table.sentence(outcome), shown);
    }

    // The code of an error reply is its "message", else its "error"; a
    // refused 200 reply and a non-object error body carry none.
    void outcomeCodes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("code");
        QTest::newRow("message") << 400 << QByteArray("{\"message\":\"acme_invalid_key\",\"error\":\"x\"}")
                                 << "acme_invalid_key";
        QTest::newRow("error only") << 502 << QByteArray("{\"error\":\"acme_unreachable\"}")
                                    << "acme_unreachable";
        QTest::newRow("not an object") << 400 << QByteArray("[\"acme_invalid_key\"]") << "<none>";
        QTest::newRow("refused 200") << 200
                                     << QByteArray("{\"status\":\"error\",\"message\":\"acme_invalid_key\"}")
                                     << "<none>";
    }

    void outcomeCodes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, code);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onReply("POST", "/acme-key-setup", FakeReply::text(status, reply, "application/json"));
        const QString path = QStringLiteral("/acme-key-setup");
        const Json body { { "apiKey", "secret-1" } };
        const QString fallback = QStringLiteral("acme_failed");
        const KeySetupOutcome outcome
            = runTask(submitKeySetup(f.net.client.get(), MicroserviceHost::api, path, body, fallback));
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.code.value_or(QStringLiteral("<none>")), code);
        QCOMPARE(outcome.status.has_value(), status != 200);
        QVERIFY(!outcome.failure.contains(QStringLiteral("acme-key-setup")));
    }

    void failureTextOfOtherExceptions()
    {
        QCOMPARE(keySetupFailureText(std::runtime_error("Exception: boom")), QStringLiteral("boom"));
        QCOMPARE(keySetupFailureText(std::runtime_error("a Exception: b Exception: c")),
            QStringLiteral("a b Exception: c"));
        QCOMPARE(withoutExceptionPrefix(QStringLiteral("plain")), QStringLiteral("plain"));
    }
};

VESK_TEST_MAIN(TstConnectorSetupViewModels)
#include "tst_connector_setup_view_models.moc"
