#include "data/connections/cloud_connector_service.h"
#include "data/connections/oauth_connection_service.h"
#include "features/connector_setup/app_store_setup_view_model.h"
#include "features/connector_setup/cloud_provider_definitions.h"
#include "features/connector_setup/custom_connector_picker.h"
#include "features/connector_setup/custom_streams_view_model.h"
#include "features/connector_setup/play_console_setup_view_model.h"
#include "net/dio_client.h"
#include "net/microservice_host.h"
#include "stand_in/stand_in_session.h"
#include "task_runner.h"
#include "test_environment.h"

#include <QTest>

namespace {

void saveCustomSystem(const char* path, const QString& baseUrl)
{
    Json body { { "baseUrl", baseUrl.toStdString() }, { "apiKey", "key-12345678" } };
    if (QLatin1String(path) == QLatin1String("/oauth/custom-key-setup"))
        body["apiSecret"] = "secret-12345678";
    runTask(DioClient::instance().post(
        DioClient::url(MicroserviceHost::auth, QString::fromLatin1(path)), std::move(body)));
}

QList<OAuthConnection> savedCustomSystems()
{
    CustomConnectorPickerViewModel picker({});
    picker.load();
    if (!QTest::qWaitFor([&] { return picker.state().saved.isSettled(); }, 5000))
        return {};
    return picker.saved();
}

QStringList streamLabels(const QString& connectionId)
{
    CustomStreamsViewModel streams(connectionId, {});
    runTask(streams.load());
    if (streams.state().streams.hasFailed())
        return { QStringLiteral("error: ") + streams.state().streams.error() };
    QStringList labels;
    for (const Json& row : streams.streams())
        labels << CustomStreamsViewModel::labelFor(row);
    return labels;
}

} // namespace

// The store and cloud wizards against the local stand-in.
class TstConnectorSetupStoreCloudStandIn : public QObject {
    Q_OBJECT
    std::unique_ptr<StandInSession> _session;

private Q_SLOTS:
    void initTestCase()
    {
        _session = std::make_unique<StandInSession>();
        QVERIFY(_session->start());
        QVERIFY(_session->signIn());
        OAuthConnectionService::setClient(&DioClient::instance());
    }
    void cleanupTestCase()
    {
        OAuthConnectionService::setClient(nullptr);
        _session.reset();
    }

    void appStoreKeys_data()
    {
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("connection");
        QTest::newRow("apps listed") << "2X9R4HXF" << 4 << true;
        QTest::newRow("without a connection id") << "NOCONN-noconn" << 4 << false;
        QTest::newRow("refused") << "KEY-invalid" << 2 << false;
    }
    void appStoreKeys()
    {
        QFETCH(QString, keyId);
        QFETCH(int, step);
        QFETCH(bool, connection);
        StoreKeySource source;
        source.clipboardText = [] {
            return std::optional<QString>(
                QStringLiteral("-----BEGIN PRIVATE KEY-----\nx\n-----END PRIVATE KEY-----"));
        };
        QList<std::any> popped;
        ConnectorSetupServices services;
        services.pop = [&popped](std::any result) { popped << result; };
        AppStoreSetupViewModel model(services, source);
        model.go(2);
        model.pasteKey();
        model.setIssuerId(QStringLiteral("69a6de70-03db-47e3-e053"));
        model.setKeyId(keyId);
        model.submit();
        QVERIFY(model.state().busy);
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, step);
        QCOMPARE(model.state().connectionId.has_value(), connection);
        if (step == 2) {
            QCOMPARE(model.state().callError.value_or(QString()),
                QStringLiteral("Apple refused this key. Check the Key ID and the Issuer ID."));
            return;
        }
        QCOMPARE(model.state().apps.size(), 2);
        model.primary();
        if (connection)
            QTRY_COMPARE(popped.size(), 1);
        else
            QVERIFY(!model.state().busy);
    }

    void playKeys_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("error");
        QTest::newRow("validated") << "com.oliviasbakery.app" << 4 << QString();
        QTest::newRow("no access") << "com.noaccess.app" << 2 << "*";
        QTest::newRow("refused") << "com.invalid.app" << 2 << "Google could not sign in with this key.";
    }
    void playKeys()
    {
        QFETCH(QString, package);
        QFETCH(int, step);
        QFETCH(QString, error);
        StoreKeySource source;
        source.clipboardText = [] {
            return std::optional<QString>(QStringLiteral(
                R"({"type":"service_account","client_email":"r@p.iam.gserviceaccount.com","private_key":"-----BEGIN PRIVATE KEY-----\n"})"));
        };
        PlayConsoleSetupViewModel model({}, source);
        model.go(2);
        model.pasteKey();
        model.setPackageName(package);
        model.submit();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().step, step);
        if (step == 4)
            QCOMPARE(model.state().appName.value_or(QString()), QStringLiteral("Olivia's Bakery"));
        else if (error == "*")
            QVERIFY(model.state().callError->startsWith(
                QLatin1String("Your Service Account doesn't have access to "
                              "'com.noaccess.app'")));
        else
            QCOMPARE(model.state().callError.value_or(QString()), error);
    }

    // A saved key-and-secret system is listed in the picker by its host and
    // removed by the disconnect; the employee hub's connection is not listed
    // there. Their streams come from the setup routes although the signed-in
    // owner has streams of other connections.
    void customSystemsAreListedWithTheirStreams()
    {
        QVERIFY(savedCustomSystems().isEmpty());
        saveCustomSystem("/oauth/custom-key-setup", QStringLiteral("https://wired.bakery-erp.com/api/v1"));
        saveCustomSystem("/oauth/custom-key-setup", QStringLiteral("https://books.bakery.com/api/v1"));
        saveCustomSystem("/oauth/custom-key-setup", QStringLiteral("https://books.bakery.com/api/v2"));
        saveCustomSystem("/oauth/employee-hub-key-setup", QStringLiteral("https://hub.bakery.com/api/v1"));

        const QList<OAuthConnection> saved = savedCustomSystems();
        QStringList rows;
        for (const OAuthConnection& record : saved)
            rows << record.id.value_or(QString()) + QLatin1Char(' ')
                    + CustomConnectorPickerViewModel::rowLabel(record);
        QCOMPARE(rows,
            QStringList({ "custom-wired.bakery-erp.com wired.bakery-erp.com",
                "custom-books.bakery.com books.bakery.com" }));

        const QStringList fed { "Staff rota", "Leave requests", "Records" };
        QCOMPARE(streamLabels(QStringLiteral("custom-wired.bakery-erp.com")), fed);
        QCOMPARE(streamLabels(QStringLiteral("eh-user-owner-1")), fed);
        QCOMPARE(streamLabels(QStringLiteral("custom-books.bakery.com")), QStringList());

        QVERIFY(runTask(ConnectorSetupServices {}.disconnect(QStringLiteral("custom-books.bakery.com"))));
        QCOMPARE(savedCustomSystems().size(), 1);
    }

    // Each cloud: the catalogue, a grant for the defaults, and a key setup
    // with a verdict per surface.
    void clouds_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("aws") << "aws";
        QTest::newRow("azure") << "azure";
        QTest::newRow("gcp") << "gcp";
    }
    void clouds()
    {
        QFETCH(QString, provider);
        const CloudConnectorService service(&DioClient::instance());
        const QList<CloudTrackingSurface> surfaces = runTask(service.fetchSurfaces(provider));
        QCOMPARE(surfaces.size(), 4);
        QStringList defaults;
        for (const CloudTrackingSurface& surface : surfaces)
            if (surface.defaultEnabled)
                defaults << surface.key;
        QCOMPARE(defaults, QStringList({ "alarms", "spend" }));
        const CloudGrantRecipe recipe = runTask(service.fetchGrantRecipe(provider, defaults));
        QVERIFY(!recipe.content.isEmpty());
        QCOMPARE(recipe.notes, QStringList({ "Built for: alarms, spend" }));

        for (const CloudProviderSpec& spec : CloudProviderSpecs::all()) {
            if (spec.provider != provider)
                continue;
            QStringList values;
            for (qsizetype i = 0; i < spec.fields.size(); ++i)
                values << QStringLiteral("value-1");
            const CloudConnectOutcome outcome = runTask(
                cloudKeySetup(&DioClient::instance(), spec.path, spec.body(values, defaults), spec.errors));
            QCOMPARE(outcome.verdicts.size(), 2);
            QCOMPARE(outcome.failedSurfaces, QStringList({ "spend" }));
            // The refusing key names the provider's invalid-credentials code.
            values[provider == "azure" ? 2 : 0] = QStringLiteral("value-invalid");
            QVERIFY_THROWS_EXCEPTION(CloudConnectException,
                runTask(cloudKeySetup(
                    &DioClient::instance(), spec.path, spec.body(values, defaults), spec.errors)));
        }
    }
};

VESK_TEST_MAIN(TstConnectorSetupStoreCloudStandIn)
#include "tst_connector_setup_store_cloud_stand_in.moc"
