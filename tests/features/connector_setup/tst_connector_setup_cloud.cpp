#include "connector_setup_fixture.h"
#include "data/connections/cloud_connector_service.h"
#include "fake_wait.h"
#include "features/connector_setup/cloud_connect_view_model.h"
#include "features/connector_setup/cloud_provider_definitions.h"
#include "logging/log_redaction.h"
#include "test_environment.h"

#include <QTest>

namespace {

const char* cloudCatalog = R"({"status":"success","surfaces":[
    {"key":"alarms","label":"Alarms","description":"d","defaultEnabled":true,"cadenceMinutes":15,
     "caveats":[{"chip":"Region only","detail":null},"x"]},
    {"key":"spend","label":"Spend","defaultEnabled":false},
    {"key":"findings","label":"Findings","defaultEnabled":true,"cadenceMinutes":90.5}]})";

Json cloudRecipeReply(const std::string& content)
{
    return Json { { "status", "success" }, { "recipe", Json { { "content", content } } } };
}

// A scaffold whose submit is scripted.
struct CloudFakeSubmit {
    bool can = true;
    QList<QStringList> calls;
    std::function<QCoro::Task<CloudConnectOutcome>(QStringList)> next;
};

QCoro::Task<CloudConnectOutcome> cloudOutcomeOf(CloudConnectOutcome outcome)
{
    co_return outcome;
}

QCoro::Task<CloudConnectOutcome> cloudRefusalOf(QString sentence)
{
    throw CloudConnectException(sentence);
    co_return {};
}

QCoro::Task<CloudConnectOutcome> cloudCrashOf()
{
    throw std::runtime_error("boom");
    co_return {};
}

std::unique_ptr<CloudConnectViewModel> cloudModel(ConnectorSetupFixture& f, CloudFakeSubmit& fake)
{
    return std::make_unique<CloudConnectViewModel>(
        QStringLiteral("aws"), [&fake] { return fake.can; },
        [&fake](QStringList surfaces) {
            fake.calls << surfaces;
            return fake.next(surfaces);
        },
        f.services());
}

} // namespace

class TstConnectorSetupCloud : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The catalogue's records: defaults, the truncated cadence, the skipped
    // entries, and the strict types.
    void surfaceRecords()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("GET", "/oauth/cloud/:provider/surfaces", 200,
            Json::parse(R"({"status":"success","surfaces":["text",{"key":"k"},
                {"key":"c","cadenceMinutes":90.5,"caveats":[{"chip":"One"},3]}]})"));
        const CloudConnectorService service(f.net.client.get());
        const QList<CloudTrackingSurface> surfaces = runTask(service.fetchSurfaces(QStringLiteral("aws")));
        QCOMPARE(f.net.auth.lastRequest().path, QStringLiteral("/oauth/cloud/aws/surfaces"));
        QCOMPARE(surfaces.size(), 2);
        QCOMPARE(surfaces[0].key, QStringLiteral("k"));
        QCOMPARE(surfaces[0].label, QString());
        QCOMPARE(surfaces[0].defaultEnabled, false);
        QCOMPARE(surfaces[0].cadenceMinutes, 60);
        QVERIFY(surfaces[0].caveats.isEmpty());
        QCOMPARE(surfaces[1].cadenceMinutes, 90);
        QCOMPARE(surfaces[1].caveats.size(), 1);
        QCOMPARE(surfaces[1].caveats[0].chip, QStringLiteral("One"));
    }

    void surfaceReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count"); // -1: the call fails
        QTest::addColumn<QString>("failure");
        QTest::newRow("no surfaces") << QByteArray(R"({"status":"success"})") << 0 << QString();
        QTest::newRow("null surfaces")
            << QByteArray(R"({"status":"success","surfaces":null})") << 0 << QString();
        QTest::newRow("other status")
            << QByteArray(R"({"status":"ok","surfaces":[{"key":"a"}]})") << -1 << "cloud_surfaces_failed";
        QTest::newRow("not an object") << QByteArray("[]") << -1 << "cloud_surfaces_failed";
        QTest::newRow("numeric label")
            << QByteArray(R"({"status":"success","surfaces":[{"key":"a","label":3}]})") << -1 << "label";
        QTest::newRow("textual flag")
            << QByteArray(R"({"status":"success","surfaces":[{"key":"a","defaultEnabled":"yes"}]})") << -1
            << "defaultEnabled";
        QTest::newRow("numeric caveat detail")
            << QByteArray(R"({"status":"success","surfaces":[{"key":"a","caveats":[{"detail":1}]}]})") << -1
            << "detail";
    }
    void surfaceReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        QFETCH(QString, failure);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/gcp/surfaces", FakeReply::text(200, reply, "application/json"));
        const CloudConnectorService service(f.net.client.get());
        try {
            const QList<CloudTrackingSurface> surfaces
                = runTask(service.fetchSurfaces(QStringLiteral("gcp")));
            QCOMPARE(int(surfaces.size()), count);
        } catch (const std::exception& error) {
            QCOMPARE(count, -1);
            QVERIFY2(QString::fromUtf8(error.what()).contains(failure), error.what());
        }
    }

    void recipeReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("null recipe") << QByteArray(R"({"status":"success","recipe":null})") << false;
        QTest::newRow("text recipe") << QByteArray(R"({"status":"success","recipe":"x"})") << false;
        QTest::newRow("array recipe") << QByteArray(R"({"status":"success","recipe":[]})") << false;
        QTest::newRow("failed status") << QByteArray(R"({"status":"error","recipe":{}})") << false;
        QTest::newRow("recipe") << QByteArray(R"({"status":"success","recipe":{"content":"{ }","cloud":"aws",
            "surfaceKeys":["a",1],"notes":["n1",2,"n2"],"placeholders":[{"token":"<ACCOUNT>"},"z"]}})")
                                << true;
        QTest::newRow("numeric format")
            << QByteArray(R"({"status":"success","recipe":{"format":2}})") << false;
    }
    void recipeReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "POST", "/oauth/cloud/azure/grant-recipe", FakeReply::text(200, reply, "application/json"));
        const CloudConnectorService service(f.net.client.get());
        try {
            const CloudGrantRecipe recipe = runTask(service.fetchGrantRecipe(
                QStringLiteral("azure"), { QStringLiteral("b"), QStringLiteral("a") }));
            QVERIFY(ok);
            QCOMPARE(recipe.content, QStringLiteral("{ }"));
            QCOMPARE(recipe.notes, QStringList({ "n1", "n2" }));
            QCOMPARE(recipe.placeholders.size(), 1);
            QCOMPARE(recipe.placeholders[0].token, QStringLiteral("<ACCOUNT>"));
            QCOMPARE(recipe.placeholders[0].label, QString());
            QCOMPARE(recipe.placeholders[0].hint, QString());
        } catch (const std::exception& error) {
            QVERIFY2(!ok, error.what());
        }
        QCOMPARE(f.net.auth.lastRequest().body, QByteArray(R"({"surfaces":["b","a"]})"));
    }

    void verdictRecord()
    {
        const CloudSurfaceVerdict bare = CloudSurfaceVerdict::fromJson(Json::parse(R"({"surface":"s"})"));
        QCOMPARE(bare.ok, false);
        QVERIFY(!bare.message);
        const CloudSurfaceVerdict full = CloudSurfaceVerdict::fromJson(
            Json::parse(R"({"surface":"s","ok":true,"message":"m","code":null})"));
        QVERIFY(full.ok);
        QCOMPARE(full.message.value_or(QString()), QStringLiteral("m"));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, CloudSurfaceVerdict::fromJson(Json::parse(R"({"code":4})")));
    }

    void cadenceTexts_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("59") << qint64(59) << "Checked every 59 minutes";
        QTest::newRow("60") << qint64(60) << "Checked hourly";
        QTest::newRow("119") << qint64(119) << "Checked hourly";
        QTest::newRow("120") << qint64(120) << "Checked every 2 hours";
        QTest::newRow("0") << qint64(0) << "Checked every 0 minutes";
    }
    void cadenceTexts()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(CloudConnectViewModel::cadenceText(minutes), text);
    }

    // The pick step: defaults ticked in catalogue order, Continue gated,
    // ticks in order, the same keys in another order share a selection key.
    void pickAndSelectionKey()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/aws/surfaces", FakeReply::text(200, cloudCatalog, "application/json"));
        CloudFakeSubmit fake;
        auto model = cloudModel(f, fake);
        model->loadCatalog();
        QVERIFY(model->state().loadingCatalog());
        QTRY_VERIFY(!model->state().loadingCatalog());
        QCOMPARE(model->state().selected, QStringList({ "alarms", "findings" }));
        QVERIFY(model->bar().enabled);
        model->toggle("alarms");
        model->toggle("findings");
        QVERIFY(!model->bar().enabled);
        model->primary();
        QCOMPARE(model->state().step, 0);
        model->toggle("spend");
        model->toggle("alarms");
        QCOMPARE(model->state().selected, QStringList({ "spend", "alarms" }));
        QCOMPARE(
            CloudConnectViewModel::selectionKey(model->state().selected), QStringLiteral("alarms,spend"));
        QCOMPARE(CloudConnectViewModel::selectionKey({ "alarms", "spend" }), QStringLiteral("alarms,spend"));
        QCOMPARE(model->labelFor("spend"), QStringLiteral("Spend"));
        QCOMPARE(model->labelFor("unknown"), QStringLiteral("unknown"));
    }

    // A failed catalogue keeps what was there and offers a retry.
    void catalogFailure()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("GET", "/oauth/cloud/aws/surfaces", 200, Json { { "status", "error" } });
        CloudFakeSubmit fake;
        auto model = cloudModel(f, fake);
        model->loadCatalog();
        QTRY_VERIFY(!model->state().loadingCatalog());
        QCOMPARE(model->state().catalog.error(),
            QStringLiteral(
                "I could not load the list of things I can watch. Check your connection and try again."));
        f.net.auth.onReply(
            "GET", "/oauth/cloud/aws/surfaces", FakeReply::text(200, cloudCatalog, "application/json"));
        model->loadCatalog();
        QTRY_COMPARE(model->state().surfaces().size(), 3);
        QVERIFY(!model->state().catalog.failure());
    }

    // The grant: fetched on entering step 1 with the ticks in order; not
    // again without a change; again after an untick and re-tick; a failure
    // lets the leader go on.
    void recipeFetching()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/aws/surfaces", FakeReply::text(200, cloudCatalog, "application/json"));
        f.net.auth.onJson("POST", "/oauth/cloud/aws/grant-recipe", 200, cloudRecipeReply("policy-1"));
        CloudFakeSubmit fake;
        auto model = cloudModel(f, fake);
        model->loadCatalog();
        QTRY_VERIFY(!model->state().loadingCatalog());
        model->primary();
        QCOMPARE(model->state().step, 1);
        QVERIFY(model->state().recipe.isLoading());
        QVERIFY(model->bar().enabled);
        QTRY_VERIFY(model->currentRecipe());
        QCOMPARE(f.net.auth.lastRequest().body, QByteArray(R"({"surfaces":["alarms","findings"]})"));
        model->primary();
        model->back();
        QCOMPARE(model->state().step, 1);
        QCOMPARE(f.net.auth.count("POST", "/oauth/cloud/aws/grant-recipe"), 1);
        model->back();
        model->toggle("alarms");
        model->toggle("alarms");
        QVERIFY(!model->currentRecipe());
        model->primary();
        QTRY_COMPARE(f.net.auth.count("POST", "/oauth/cloud/aws/grant-recipe"), 2);
        QCOMPARE(f.net.auth.lastRequest().body, QByteArray(R"({"surfaces":["findings","alarms"]})"));
        QTRY_VERIFY(model->currentRecipe());

        f.net.auth.onReply(
            "POST", "/oauth/cloud/aws/grant-recipe", FakeReply::text(500, "{}", "application/json"));
        model->back();
        model->toggle("spend");
        model->primary();
        QTRY_VERIFY(model->state().recipe.failure());
        QCOMPARE(*model->state().recipe.failure(),
            QStringLiteral("I could not build the permission block just now. Try again in a moment."));
        QVERIFY(model->bar().enabled);
        model->primary();
        QCOMPARE(model->state().step, 2);
    }

    // A reply for an earlier selection never shows as the current grant,
    // whichever order the replies come back in.
    void staleRecipeIsNeverShown()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/aws/surfaces", FakeReply::text(200, cloudCatalog, "application/json"));
        QList<FakeResponder> held;
        f.net.auth.on("POST", "/oauth/cloud/aws/grant-recipe",
            [&held](const FakeRequest&, FakeResponder& responder) { held << responder; });
        CloudFakeSubmit fake;
        auto model = cloudModel(f, fake);
        model->loadCatalog();
        QTRY_VERIFY(!model->state().loadingCatalog());
        model->go(1); // asks for alarms,findings
        QTRY_COMPARE(held.size(), 1);
        model->go(0);
        model->toggle("spend");
        model->go(1); // asks for alarms,findings,spend
        QTRY_COMPARE(held.size(), 2);
        held[1].json(200, cloudRecipeReply("current"));
        QTRY_VERIFY(model->currentRecipe());
        held[0].json(200, cloudRecipeReply("stale"));
        QVERIFY(fakeSettle());
        QCOMPARE(model->currentRecipe()->content, QStringLiteral("current"));

        // The other order: the stale reply arrives first and is dropped.
        model->go(0);
        model->toggle("spend");
        model->go(1);
        QTRY_COMPARE(held.size(), 3);
        model->go(0);
        model->toggle("findings");
        model->go(1);
        QTRY_COMPARE(held.size(), 4);
        held[2].json(200, cloudRecipeReply("stale-2"));
        QVERIFY(fakeSettle());
        QVERIFY(!model->currentRecipe());
        QVERIFY(model->state().recipe.isLoading());
        held[3].json(200, cloudRecipeReply("alarms-only"));
        QTRY_VERIFY(model->currentRecipe());
        QCOMPARE(model->currentRecipe()->content, QStringLiteral("alarms-only"));
    }

    // The submit: gated by the page's rule, one at a time, the outcome on
    // the done step, a refusal's sentence, another failure's, and "Check
    // again" that keeps the verdicts when it fails.
    void submitAndDone()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/aws/surfaces", FakeReply::text(200, cloudCatalog, "application/json"));
        f.net.auth.onJson("POST", "/oauth/cloud/aws/grant-recipe", 200, cloudRecipeReply("p"));
        CloudFakeSubmit fake;
        auto model = cloudModel(f, fake);
        model->loadCatalog();
        QTRY_VERIFY(!model->state().loadingCatalog());
        model->go(2);
        fake.can = false;
        QVERIFY(!model->bar().enabled);
        model->submit();
        QVERIFY(fake.calls.isEmpty());
        fake.can = true;
        model->credentialsChanged();
        QCOMPARE(model->bar().label, QStringLiteral("Connect and verify"));
        QVERIFY(model->bar().enabled);

        fake.next = [](QStringList) { return cloudRefusalOf(QStringLiteral("Keys refused.")); };
        model->primary();
        QTRY_VERIFY(!model->state().submitting());
        QCOMPARE(model->state().submitError.value_or(QString()), QStringLiteral("Keys refused."));
        QCOMPARE(model->state().step, 2);
        fake.next = [](QStringList) { return cloudCrashOf(); };
        model->primary();
        QTRY_VERIFY(!model->state().submitting());
        QCOMPARE(model->state().submitError.value_or(QString()),
            QStringLiteral("Something went wrong on my side. Try again in a minute."));

        CloudConnectOutcome outcome;
        outcome.verdicts = { { "alarms", true, {} }, { "findings", false, QStringLiteral("No access") } };
        outcome.failedSurfaces = { "findings" };
        fake.next = [outcome](QStringList) { return cloudOutcomeOf(outcome); };
        model->primary();
        QTRY_COMPARE(model->state().step, 3);
        QVERIFY(!model->state().submitError);
        QVERIFY(!model->bar().shown);
        QCOMPARE(fake.calls.last(), QStringList({ "alarms", "findings" }));
        fake.next = [](QStringList) { return cloudRefusalOf(QStringLiteral("Still refused.")); };
        model->submit();
        QTRY_VERIFY(!model->state().submitting());
        QCOMPARE(model->state().step, 3);
        QCOMPARE(model->state().outcome->verdicts.size(), 2);
        QCOMPARE(model->state().submitError.value_or(QString()), QStringLiteral("Still refused."));
        QCOMPARE(f.closedWithTrue(), 0);
        model->finish();
        QCOMPARE(f.closedWithTrue(), 1);
    }

    // Back does nothing while a submit runs; a closed page changes nothing.
    void submitRunning()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/aws/surfaces", FakeReply::text(200, cloudCatalog, "application/json"));
        f.net.auth.onReply("POST", "/oauth/aws-key-setup", FakeReply::hang());
        CloudFakeSubmit fake;
        DioClient* client = f.net.client.get();
        fake.next = [client](QStringList surfaces) {
            QString path = QStringLiteral("/oauth/aws-key-setup");
            Json body = Json { { "surfaces", surfaces.size() } };
            KeySetupErrorTable errors = CloudProviderSpecs::aws().errors;
            return cloudKeySetup(client, path, body, errors);
        };
        auto model = cloudModel(f, fake);
        model->loadCatalog();
        QTRY_VERIFY(!model->state().loadingCatalog());
        model->go(2);
        model->primary();
        QVERIFY(model->state().submitting());
        QCOMPARE(model->bar().label, QStringLiteral("Checking…"));
        QVERIFY(!model->bar().backEnabled);
        model->back();
        QCOMPARE(model->state().step, 2);
        QVERIFY(f.net.auth.waitForRequests("POST", "/oauth/aws-key-setup", 1));
        model.reset();
        f.net.auth.stop();
        QVERIFY(fakeSettle());
        QVERIFY(f.popped.isEmpty());
    }

    void providerRules_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("enabled");
        const QString keyId = QStringLiteral("AKIAABCDEFGHIJKL");
        const QString secret = QStringLiteral("abcdefghijklmnopqrst");
        QTest::newRow("aws prefilled region") << "aws" << QStringList { keyId, secret, "ap-south-1" } << true;
        QTest::newRow("aws us-east-1") << "aws" << QStringList { keyId, secret, "us-east-1" } << true;
        QTest::newRow("aws region without hyphen")
            << "aws" << QStringList { keyId, secret, "useast1xx" } << false;
        QTest::newRow("aws region with a space")
            << "aws" << QStringList { keyId, secret, "us east-1" } << false;
        QTest::newRow("aws region of 8") << "aws" << QStringList { keyId, secret, "eu-west1" } << false;
        QTest::newRow("aws key id of 15")
            << "aws" << QStringList { keyId.left(15), secret, "us-east-1" } << false;
        QTest::newRow("aws secret of 19")
            << "aws" << QStringList { keyId, secret.left(19), "us-east-1" } << false;
        const QString guid = QStringLiteral("0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
        QTest::newRow("azure upper-case hex")
            << "azure" << QStringList { guid, guid, "12345678", guid } << true;
        QTest::newRow("azure blanks around")
            << "azure" << QStringList { " " + guid + " ", guid, "12345678", guid } << true;
        QTest::newRow("azure braces")
            << "azure" << QStringList { "{" + guid + "}", guid, "12345678", guid } << false;
        QTest::newRow("azure secret of 7") << "azure" << QStringList { guid, guid, "1234567", guid } << false;
        QTest::newRow("azure short group")
            << "azure" << QStringList { guid.left(35), guid, "12345678", guid } << false;
        const QString key = QStringLiteral(R"({"type":"service_account","private_key":"x"})");
        QTest::newRow("gcp key after blanks") << "gcp" << QStringList { "\n  " + key, "" } << true;
        QTest::newRow("gcp key without private_key")
            << "gcp" << QStringList { R"({"type":"service_account"})", "" } << false;
        QTest::newRow("gcp backticked table") << "gcp" << QStringList { key, "`p`.`d`.`t`" } << true;
        QTest::newRow("gcp table of two parts") << "gcp" << QStringList { key, "p.d" } << false;
        QTest::newRow("gcp table with an empty part") << "gcp" << QStringList { key, "p..t" } << false;
        QTest::newRow("gcp table with a space") << "gcp" << QStringList { key, "p.d .t" } << false;
    }
    void providerRules()
    {
        QFETCH(QString, provider);
        QFETCH(QStringList, values);
        QFETCH(bool, enabled);
        for (const CloudProviderSpec& spec : CloudProviderSpecs::all())
            if (spec.provider == provider)
                QCOMPARE(spec.canSubmit(values), enabled);
    }

    // The bodies byte for byte, trimmed, keys in the server's order.
    void providerBodies_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("aws")
            << "aws" << QStringList { " AKIA1 ", "\tsecret ", " us-east-1" }
            << QByteArray(
                   R"({"accessKeyId":"AKIA1","secretAccessKey":"secret","region":"us-east-1","surfaces":["b","a"]})");
        QTest::newRow("azure")
            << "azure" << QStringList { " t ", "c", " s ", "sub " }
            << QByteArray(
                   R"({"tenantId":"t","clientId":"c","clientSecret":"s","subscriptionId":"sub","surfaces":["b","a"]})");
        QTest::newRow("gcp backticks removed")
            << "gcp" << QStringList { " {\"k\":1} ", " `p`.`d`.`t` " }
            << QByteArray("{\"jsonKey\":\"{\\\"k\\\":1}\",\"billingExportTable\":\"p.d.t\",\"surfaces\":["
                          "\"b\",\"a\"]}");
        QTest::newRow("gcp blank table")
            << "gcp" << QStringList { "{}", "  " }
            << QByteArray(R"({"jsonKey":"{}","billingExportTable":"","surfaces":["b","a"]})");
    }
    void providerBodies()
    {
        QFETCH(QString, provider);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, body);
        for (const CloudProviderSpec& spec : CloudProviderSpecs::all()) {
            if (spec.provider != provider)
                continue;
            ConnectorSetupFixture f;
            QVERIFY(f.start());
            f.net.auth.onJson("POST", spec.path, 200, Json { { "status", "success" } });
            const CloudConnectOutcome outcome = runTask(
                cloudKeySetup(f.net.client.get(), spec.path, spec.body(values, { "b", "a" }), spec.errors));
            QCOMPARE(f.net.auth.lastRequest().body, body);
            QVERIFY(outcome.verdicts.isEmpty());
            QVERIFY(outcome.failedSurfaces.isEmpty());
            // Every secret the page sends is masked in the log.
            const Json sent = spec.body(values, {});
            for (const auto& [name, value] : sent.items()) {
                const bool secret = name == "secretAccessKey" || name == "clientSecret" || name == "jsonKey";
                if (secret)
                    QVERIFY2(isSensitiveKey(QString::fromStdString(name)), name.c_str());
            }
        }
    }

    // The cloud key setup's replies and each page's sentences.
    void keySetupReplies_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown"); // empty: success
        QTest::newRow("aws refusal by message")
            << "aws" << 200 << QByteArray(R"({"status":"error","message":"aws_sts_denied"})")
            << "Something in your account is blocking these keys outright, usually a service control policy. "
               "Check with whoever administers the account.";
        QTest::newRow("aws refusal without message")
            << "aws" << 200 << QByteArray(R"({"status":"error"})")
            << "I could not reach AWS right now. Try again in a minute.";
        QTest::newRow("aws error status with only error")
            << "aws" << 400 << QByteArray(R"({"error":"aws_invalid_region"})")
            << "That does not look like an AWS region. It should look like ap-south-1 or us-east-1.";
        QTest::newRow("aws code matched exactly only")
            << "aws" << 400 << QByteArray(R"({"message":"AWS_INVALID_REGION"})")
            << "I could not reach AWS right now. Try again in a minute.";
        QTest::newRow("azure missing client credentials")
            << "azure" << 400 << QByteArray(R"({"message":"azure_missing_client_credentials"})")
            << "Fill in all four fields to carry on.";
        QTest::newRow("azure missing credentials")
            << "azure" << 200 << QByteArray(R"({"status":"x","message":"missing_credentials"})")
            << "Fill in all four fields to carry on.";
        QTest::newRow("gcp unknown code")
            << "gcp" << 400 << QByteArray(R"({"message":"gcp_other"})")
            << "I could not reach Google Cloud right now. Try again in a minute.";
        QTest::newRow("gcp token")
            << "gcp" << 403 << QByteArray(R"({"message":"gcp_token_mint_failed"})")
            << "Google would not accept that key. Check the service account still exists and "
               "the key has not been deleted.";
        QTest::newRow("not an object")
            << "aws" << 200 << QByteArray("[]") << "I could not reach AWS right now. Try again in a minute.";
    }
    void keySetupReplies()
    {
        QFETCH(QString, provider);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        for (const CloudProviderSpec& spec : CloudProviderSpecs::all()) {
            if (spec.provider != provider)
                continue;
            ConnectorSetupFixture f;
            QVERIFY(f.start());
            f.net.auth.onReply("POST", spec.path, FakeReply::text(status, reply, "application/json"));
            try {
                runTask(cloudKeySetup(f.net.client.get(), spec.path, Json::object(), spec.errors));
                QVERIFY(shown.isEmpty());
            } catch (const CloudConnectException& error) {
                QCOMPARE(error.message(), shown);
            }
        }
    }

    void verdictsOfASuccess()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/azure-key-setup", 200,
            Json::parse(R"({"status":"success","verdicts":[{"surface":"a","ok":true},"x",
                {"surface":"b","message":"No role"}],"connectedSurfaces":["a"],"failedSurfaces":["b",3]})"));
        const CloudConnectOutcome outcome = runTask(cloudKeySetup(f.net.client.get(),
            "/oauth/azure-key-setup", Json::object(), CloudProviderSpecs::azure().errors));
        QCOMPARE(outcome.verdicts.size(), 2);
        QVERIFY(outcome.verdicts[0].ok);
        QVERIFY(!outcome.verdicts[1].ok);
        QCOMPARE(outcome.verdicts[1].message.value_or(QString()), QStringLiteral("No role"));
        QCOMPARE(outcome.failedSurfaces, QStringList({ "b" }));

        f.net.auth.onJson("POST", "/oauth/azure-key-setup", 200,
            Json::parse(R"({"status":"success","failedSurfaces":"b"})"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError,
            runTask(cloudKeySetup(f.net.client.get(), "/oauth/azure-key-setup", Json::object(),
                CloudProviderSpecs::azure().errors)));
    }

    // A cloud secret sent and refused leaves no trace in the log.
    void cloudSecretStaysOutOfTheLog()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson(
            "POST", "/oauth/aws-key-setup", 400, Json { { "message", "aws_invalid_credentials" } });
        const CloudProviderSpec& spec = CloudProviderSpecs::aws();
        const QString secret = QStringLiteral("wJalrXUtnFEMI-very-secret-0042");
        QVERIFY_THROWS_EXCEPTION(CloudConnectException,
            runTask(cloudKeySetup(f.net.client.get(), spec.path,
                spec.body({ "AKIAABCDEFGHIJKL", secret, "us-east-1" }, { "alarms" }), spec.errors)));
        const QString logged = f.net.debugLines.join(QLatin1Char('\n')) + NetFixture::fileLog();
        QVERIFY(logged.contains(QLatin1String("aws-key-setup")));
        QVERIFY(!logged.contains(secret));
    }
};

VESK_TEST_MAIN(TstConnectorSetupCloud)
#include "tst_connector_setup_cloud.moc"
