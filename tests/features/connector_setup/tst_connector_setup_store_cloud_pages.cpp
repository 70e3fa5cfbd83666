#include "config/brand_config.h"
#include "connector_setup_fixture.h"
#include "features/connector_setup/api_key_provider_pages.h"
#include "features/connector_setup/app_store_setup_page.h"
#include "features/connector_setup/cloud_connect_page.h"
#include "features/connector_setup/custom_streams_page.h"
#include "features/connector_setup/key_form_pages.h"
#include "features/connector_setup/play_console_setup_page.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/store_cloud_setup_pages.h"
#include "features/connector_setup/store_wizard_parts.h"
#include "test_environment.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/surface_verdict_row.h"
#include "ui/kit/text_action_button.h"
#include "ui/kit/tracking_surface_tile.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

const char* pagesCatalog = R"({"status":"success","surfaces":[
    {"key":"alarms","label":"Alarms","defaultEnabled":true,"cadenceMinutes":15},
    {"key":"spend","label":"Spend","defaultEnabled":false}]})";

// The texts of every KitLabel under `root` that is not hidden by itself.
QStringList pagesTexts(const QWidget* root)
{
    QStringList texts;
    for (const KitLabel* label : root->findChildren<KitLabel*>())
        if (!label->isHidden())
            texts << label->text();
    return texts;
}

QLineEdit* pagesLine(ElegantTextField* field)
{
    return qobject_cast<QLineEdit*>(field->editor());
}

} // namespace

class TstConnectorSetupStoreCloudPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { BrandConfig::resetForTesting(); }

    void storeAndCloudPagesAreRegistered()
    {
        SetupPageRegistry registry;
        registerStoreAndCloudSetupPages(registry);
        const QStringList keys { "app_store_connect", "google_play_console", "aws", "azure", "gcp" };
        const QStringList kinds { "AppStoreConnectSetupPage", "GooglePlayConsoleSetupPage", "AwsSetupPage",
            "AzureSetupPage", "GcpSetupPage" };
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const SetupPageEntry* entry = registry.lookup(keys[i]);
            QVERIFY2(entry, qPrintable(keys[i]));
            QVERIFY(!entry->isTracked());
            std::unique_ptr<QWidget> page(entry->make());
            QCOMPARE(QString::fromLatin1(page->metaObject()->className()), kinds[i]);
        }
    }

    // The App Store page end to end: the bar follows typing, a paste shows
    // the key's box (not the key), validation, the apps and the close.
    void appStorePage()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/asc-key-setup", 200,
            Json::parse(
                R"({"ok":true,"connectionId":"c","apps":[{"id":"a","name":"App A","bundleId":"com.a"}]})"));
        f.net.auth.onJson("POST", "/oauth/asc-provision", 200, Json::object());
        StoreKeySource source;
        const QString pem
            = QStringLiteral("-----BEGIN PRIVATE KEY-----\nSECRETBODY\n-----END PRIVATE KEY-----");
        source.clipboardText = [pem] { return std::optional<QString>(pem); };
        AppStoreConnectSetupPage page(f.services(), source);
        page.resize(800, 700);
        page.show();
        SetupWizardFrame* frame = page.frame();
        QCOMPARE(frame->segments()->count(), 5);
        QVERIFY(frame->backButton()->isHidden());
        frame->primaryButton()->activated();
        frame->primaryButton()->activated();
        QCOMPARE(frame->pager()->currentIndex(), 2);
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Validate"));
        QVERIFY(page.keyBox()->isHidden());
        page.viewModel()->pasteKey();
        QVERIFY(!page.keyBox()->isHidden());
        QCOMPARE(page.keyBox()->label()->text(), QStringLiteral("Pasted from clipboard"));
        QVERIFY(!pagesTexts(&page).join(' ').contains(QLatin1String("SECRETBODY")));
        QTest::keyClicks(pagesLine(page.issuerField()), QStringLiteral("69a6de70-03db-47e3-e05"));
        QTest::keyClicks(pagesLine(page.keyIdField()), QStringLiteral("2X9R4HX"));
        QVERIFY(!frame->primaryButton()->isEnabled());
        QTest::keyClicks(pagesLine(page.keyIdField()), QStringLiteral("F"));
        QVERIFY(frame->primaryButton()->isEnabled());
        frame->primaryButton()->activated();
        QCOMPARE(frame->pager()->currentIndex(), 3);
        QVERIFY(frame->bottomBar()->isHidden());
        QTRY_COMPARE(frame->pager()->currentIndex(), 4);
        QCOMPARE(page.appCards().size(), 1);
        QVERIFY(pagesTexts(&page).contains(QStringLiteral("com.a")));
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Connect 1 app"));
        frame->primaryButton()->activated();
        QTRY_COMPARE(f.closedWithTrue(), 1);
    }

    // A refused validation shows "Couldn't validate"; "Go back to
    // credentials" returns to the form.
    void appStoreRefusal()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/asc-key-setup", 200, Json::parse(R"({"ok":false})"));
        StoreKeySource source;
        source.clipboardText = [] {
            return std::optional<QString>(
                QStringLiteral("-----BEGIN PRIVATE KEY-----\nx\n-----END PRIVATE KEY-----"));
        };
        AppStoreConnectSetupPage page(f.services(), source);
        page.show();
        page.viewModel()->go(2);
        page.viewModel()->pasteKey();
        page.issuerField()->setText(QStringLiteral("12345678901234567890"));
        page.keyIdField()->setText(QStringLiteral("ABCDEFGH"));
        page.frame()->primaryButton()->activated();
        QCOMPARE(page.frame()->pager()->currentIndex(), 3);
        QTRY_COMPARE(page.validationStep()->shown(), StoreValidationStep::Shown::failed);
        QCOMPARE(page.validationStep()->errorText()->text(), QStringLiteral("ASC key validation failed"));
        page.validationStep()->backButton()->activated();
        QCOMPARE(page.frame()->pager()->currentIndex(), 2);
        QVERIFY(f.popped.isEmpty());
    }

    // The Play page: the key's box names the service account; the confirm
    // card shows the app name over the package; Connect follows the tick.
    void playConsolePage()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/play-key-setup", 200,
            Json::parse(R"({"ok":true,"connectionId":"c","app":{"name":"My App"}})"));
        f.net.auth.onJson("POST", "/oauth/play-provision", 200, Json::object());
        StoreKeySource source;
        source.pickFile = [](const QStringList&, const QString&) {
            return std::optional<StorePickedFile>(StorePickedFile { QStringLiteral("sa.json"),
                QByteArray(
                    R"({"type":"service_account","client_email":"r@p.iam.gserviceaccount.com",)"
                    R"("private_key":"-----BEGIN PRIVATE KEY-----\nZZZ\n-----END PRIVATE KEY-----\n"})") });
        };
        GooglePlayConsoleSetupPage page(f.services(), source);
        page.resize(1280, 800);
        page.show();
        page.viewModel()->go(2);
        page.viewModel()->pickKeyFile();
        QCOMPARE(page.keyBox()->label()->text(), QStringLiteral("sa.json"));
        QCOMPARE(page.keyBox()->secondLine()->text(),
            QStringLiteral("Service Account: r@p.iam.gserviceaccount.com"));
        QTest::keyClicks(pagesLine(page.packageField()), QStringLiteral("com.example"));
        QVERIFY(page.frame()->primaryButton()->isEnabled());
        page.keyBox()->clearButton()->activated();
        QVERIFY(page.keyBox()->isHidden());
        QVERIFY(!page.frame()->primaryButton()->isEnabled());
        page.viewModel()->pickKeyFile();
        page.frame()->primaryButton()->activated();
        QTRY_COMPARE(page.frame()->pager()->currentIndex(), 4);
        QCOMPARE(page.appTitle()->text(), QStringLiteral("My App"));
        QCOMPARE(page.appSubtitle()->text(), QStringLiteral("com.example"));
        QVERIFY(!page.frame()->primaryButton()->isEnabled());
        page.confirmRow()->activated();
        QVERIFY(page.frame()->primaryButton()->isEnabled());
        page.frame()->primaryButton()->activated();
        QTRY_COMPARE(f.closedWithTrue(), 1);
    }

    // The package name example is the running brand's own app, as its store
    // link names it.
    void playExampleIsTheBrandsOwnApp()
    {
        BrandConfig::resetForTesting();
        const auto texts = [] {
            GooglePlayConsoleSetupPage page;
            return pagesTexts(&page);
        };
        QCOMPARE(GooglePlayConsoleSetupPage::brandPackageName(), QStringLiteral("com.tarvenix.app"));
        QVERIFY(texts().contains(QStringLiteral(
            "The dotted identifier of your app in Play Console — for example com.tarvenix.app.")));
        BrandConfig::initialize();
        QCOMPARE(GooglePlayConsoleSetupPage::brandPackageName(), QStringLiteral("com.nuvoro.vesk"));
        QVERIFY(texts().contains(QStringLiteral(
            "The dotted identifier of your app in Play Console — for example com.nuvoro.vesk.")));
        BrandConfig::resetForTesting();
    }

    // The walkthroughs name the running brand: its app name where a sentence
    // names the product, its short name where they suggest a label.
    void walkthroughsNameTheBrand_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("label");
        QTest::newRow("Nuvoro brand") << true << QStringLiteral("Nuvoro Vesk") << QStringLiteral("Nuvoro");
        QTest::newRow("Tarvenix brand") << false << QStringLiteral("Tarvenix") << QStringLiteral("Tarvenix");
    }
    void walkthroughsNameTheBrand()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QString, app);
        QFETCH(QString, label);
        if (nuvoro)
            BrandConfig::initialize();
        const auto stepTexts = [](const QList<ApiKeySetupStep>& steps) {
            QStringList texts;
            for (const ApiKeySetupStep& step : steps)
                texts << step.title << step.body;
            return texts;
        };
        QVERIFY(stepTexts(ApiKeyProviderSpecs::bolna().steps)
                    .contains(QStringLiteral("Generate a new key for ") + app + QLatin1Char('.')));
        QVERIFY(stepTexts(KeyFormSpecs::jira().steps)
                    .contains(QStringLiteral("Give it a name you'll recognise, like \"") + label
                        + QStringLiteral("\".")));
        QVERIFY(stepTexts(KeyFormSpecs::wordPress().steps)
                    .contains(QStringLiteral("Name it \"") + label + QStringLiteral("\" and add it")));
        QCOMPARE(KeyFormSpecs::razorpayByok().instructionsNote,
            QStringLiteral("I store the key pair encrypted in your tenant. Revoke them anytime from your "
                           "Razorpay dashboard — ")
                + app + QStringLiteral(" will surface the failure on next call."));
        AppStoreConnectSetupPage appStore;
        QVERIFY(pagesTexts(&appStore).contains(QStringLiteral("Click the + button. Give it a name (e.g. \"")
            + app + QStringLiteral(" reviews\"). Set Access to Admin so we can read review responses.")));
        GooglePlayConsoleSetupPage play;
        QVERIFY(pagesTexts(&play).contains(
            QStringLiteral("IAM & Admin → Service Accounts → Create. Name it something like \"") + app
            + QStringLiteral(" reviews\". Don't need to grant project roles — Play Console handles "
                             "permissions separately.")));
    }

    // The AWS page end to end: pick, grant, the fields per keystroke (the
    // region pre-filled, the secret masked), the verdicts and the close.
    void awsPage()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/aws/surfaces", FakeReply::text(200, pagesCatalog, "application/json"));
        f.net.auth.onJson("POST", "/oauth/cloud/aws/grant-recipe", 200,
            Json::parse(R"({"status":"success","recipe":{"content":"POLICY-TEXT",
                "placeholders":[{"token":"<ACCOUNT>","label":"Account id","hint":"Top right"}]}})"));
        f.net.auth.onJson("POST", "/oauth/aws-key-setup", 200,
            Json::parse(R"({"status":"success","verdicts":[{"surface":"alarms","ok":true},
                {"surface":"zzz","ok":false,"message":"Denied"}],"failedSurfaces":["zzz"]})"));
        AwsSetupPage page(f.services());
        page.resize(800, 700);
        page.show();
        QCOMPARE(page.segments()->count(), 4);
        QTRY_COMPARE(page.tiles().size(), 2);
        QVERIFY(page.tiles()[0]->isSelected());
        QVERIFY(pagesTexts(&page).join('|').contains(QLatin1String("Checked every 15 minutes")));
        QVERIFY(page.primaryButton()->isEnabled());
        page.tiles()[0]->activated();
        QVERIFY(!page.primaryButton()->isEnabled());
        QVERIFY(
            pagesTexts(page.currentStepView()).contains(QStringLiteral("Pick at least one to carry on.")));
        page.tiles()[0]->activated();
        page.primaryButton()->activated();
        QTRY_VERIFY(
            pagesTexts(page.currentStepView()).contains(QStringLiteral("Replace these before you run it")));
        QVERIFY(!pagesTexts(page.currentStepView()).contains(QStringLiteral("Worth knowing")));
        QCOMPARE(page.primaryButton()->text(), QStringLiteral("I have done this"));
        page.primaryButton()->activated();
        QCOMPARE(page.primaryButton()->text(), QStringLiteral("Connect and verify"));
        QCOMPARE(page.fields()[2]->text(), QStringLiteral("ap-south-1"));
        QCOMPARE(pagesLine(page.fields()[1])->echoMode(), QLineEdit::Password);
        QCOMPARE(pagesLine(page.fields()[0])->echoMode(), QLineEdit::Normal);
        QTest::keyClicks(pagesLine(page.fields()[0]), QStringLiteral("AKIAABCDEFGHIJK"));
        QTest::keyClicks(pagesLine(page.fields()[1]), QStringLiteral("abcdefghijklmnopqrst"));
        QVERIFY(!page.primaryButton()->isEnabled());
        QTest::keyClicks(pagesLine(page.fields()[0]), QStringLiteral("L"));
        QVERIFY(page.primaryButton()->isEnabled());
        page.primaryButton()->activated();
        QTRY_VERIFY(page.bottomBar()->isHidden());
        const QStringList done = pagesTexts(page.currentStepView());
        QVERIFY(done.contains(QStringLiteral("Connected, with one thing to fix")));
        QVERIFY(done.contains(QStringLiteral("Alarms")));
        QVERIFY(done.contains(QStringLiteral("zzz")));
        QCOMPARE(page.currentStepView()->findChildren<SurfaceVerdictRow*>().size(), 2);
        auto* back = page.findChild<PrimaryButton*>(QStringLiteral("cloudBackToSettings"));
        QVERIFY(back);
        QVERIFY(f.popped.isEmpty());
        back->activated();
        QCOMPARE(f.closedWithTrue(), 1);
    }

    // A failed grant offers "Try again" and still lets the leader go on; a
    // failed catalogue offers its own retry.
    void cloudErrorStates()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/azure/surfaces", FakeReply::text(503, "{}", "application/json"));
        AzureSetupPage page(f.services());
        page.show();
        const QString catalogError = QStringLiteral(
            "I could not load the list of things I can watch. Check your connection and try again.");
        QTRY_VERIFY(pagesTexts(page.currentStepView()).contains(catalogError));
        QVERIFY(!page.primaryButton()->isEnabled());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/azure/surfaces", FakeReply::text(200, pagesCatalog, "application/json"));
        f.net.auth.onReply(
            "POST", "/oauth/cloud/azure/grant-recipe", FakeReply::text(500, "{}", "application/json"));
        auto* retry = page.currentStepView()->findChild<TextActionButton*>();
        QVERIFY(retry);
        retry->activated();
        QTRY_COMPARE(page.tiles().size(), 2);
        page.primaryButton()->activated();
        const QString grantError
            = QStringLiteral("I could not build the permission block just now. Try again in a moment.");
        QTRY_VERIFY(pagesTexts(page.currentStepView()).contains(grantError));
        QVERIFY(page.primaryButton()->isEnabled());
        f.net.auth.onJson("POST", "/oauth/cloud/azure/grant-recipe", 200,
            Json::parse(R"({"status":"success","recipe":{"content":"az role","notes":["Takes a minute"]}})"));
        retry = page.currentStepView()->findChild<TextActionButton*>();
        QVERIFY(retry);
        retry->activated();
        QTRY_VERIFY(pagesTexts(page.currentStepView()).contains(QStringLiteral("Worth knowing")));
        QVERIFY(pagesTexts(page.currentStepView()).contains(QStringLiteral("Takes a minute")));
        QVERIFY(
            !pagesTexts(page.currentStepView()).contains(QStringLiteral("Replace these before you run it")));
        QCOMPARE(f.net.auth.count("POST", "/oauth/cloud/azure/grant-recipe"), 2);
    }

    // The Google Cloud key collapses to its client e-mail once pasted, and
    // Clear brings the empty field back.
    void gcpKeyCollapses()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "GET", "/oauth/cloud/gcp/surfaces", FakeReply::text(200, pagesCatalog, "application/json"));
        GcpSetupPage page(f.services());
        page.show();
        page.viewModel()->go(2);
        ElegantTextField* key = page.fields()[0];
        QVERIFY(page.collapsedKey()->isHidden());
        key->setText(
            QStringLiteral(R"({"type":"service_account","client_email":"sa@p.iam.gserviceaccount.com",)"
                           R"("private_key":"KEYMATERIAL"})"));
        QVERIFY(!page.collapsedKey()->isHidden());
        QVERIFY(key->isHidden());
        QCOMPARE(page.collapsedKey()->secondLine()->text(), QStringLiteral("sa@p.iam.gserviceaccount.com"));
        QVERIFY(page.primaryButton()->isEnabled());
        page.collapsedKey()->clearButton()->activated();
        QVERIFY(key->text().isEmpty());
        QVERIFY(!key->isHidden());
        QVERIFY(page.collapsedKey()->isHidden());
        QVERIFY(!page.primaryButton()->isEnabled());
    }

    void streamLabels_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("label");
        QTest::newRow("meaning label")
            << QByteArray(R"({"meaningLabel":" Orders ","nodeLabel":"n"})") << "Orders";
        QTest::newRow("blank meaning, node trimmed")
            << QByteArray(R"({"meaningLabel":"   ","nodeLabel":"  Invoices "})") << "Invoices";
        QTest::newRow("schema tag") << QByteArray(R"({"meaningLabel":null,"schemaTag":"erp_order"})")
                                    << "erp_order";
        QTest::newRow("none") << QByteArray("{}") << "Records";
        QTest::newRow("label of another type") << QByteArray(R"({"meaningLabel":4,"nodeLabel":"N"})") << "N";
    }
    void streamLabels()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, label);
        QCOMPARE(CustomStreamsViewModel::labelFor(Json::parse(row.toStdString())), label);
    }

    void streamHealthLines_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("line"); // "-": none
        QTest::newRow("cadence and a read")
            << QByteArray(R"({"cadenceMinutes":15,"lastSampledAt":"2026-03-01T10:00:00Z"})")
            << "Checked every 15 min · Last checked 2h ago";
        QTest::newRow("fraction dropped")
            << QByteArray(R"({"cadenceMinutes":7.5})") << "Checked every 7 min · Not checked yet";
        QTest::newRow("zero, no read") << QByteArray(R"({"cadenceMinutes":0})") << "-";
        QTest::newRow("not yet checked")
            << QByteArray(R"({"cadenceMinutes":30})") << "Checked every 30 min · Not checked yet";
        QTest::newRow("bad date, no cadence") << QByteArray(R"({"lastSampledAt":"soon"})") << "-";
        QTest::newRow("read only") << QByteArray(R"({"lastSampledAt":"2026-03-01T11:59:30Z"})")
                                   << "Last checked 30s ago";
        QTest::newRow("cadence as a text") << QByteArray(R"({"cadenceMinutes":"15"})") << "-";
    }
    void streamHealthLines()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, line);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
        const std::optional<QString> got
            = CustomStreamsViewModel::healthLine(Json::parse(row.toStdString()), now);
        QCOMPARE(got.value_or(QStringLiteral("-")), line);
    }

    // The streams page: the empty card, a failure, and a row opening the
    // settings page of its stream (or of the whole connection).
    void streamsPage()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.api.onJson("GET", "/bios/input-streams", 200,
            Json::parse(R"({"status":"ok","data":{"items":[],"total":0}})"));
        QList<ConnectionSettingsPageArgs> opened;
        auto open = [&opened](const ConnectionSettingsPageArgs& args) { opened << args; };
        {
            CustomSystemStreamsPage page(
                QStringLiteral("cx 1"), QStringLiteral("Our ERP"), f.services(), open);
            page.show();
            QCOMPARE(page.listPage()->phase(), LoadFaces::Phase::loading);
            QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::content);
            QTRY_VERIFY(pagesTexts(&page).contains(
                QStringLiteral("Nothing here yet — I'm still wiring this system up.")));
            QCOMPARE(page.listPage()->introCard()->content().title, QStringLiteral("What I am watching"));
            QCOMPARE(
                f.net.api.lastRequest().queryValue(QStringLiteral("connectionId")), QStringLiteral("cx 1"));
        }
        f.net.api.onJson("GET", "/bios/input-streams", 200, Json::parse(R"({"status":"ok","data":{"items":[
                {"id":"s1","connectionId":"cx 1","meaningLabel":"Orders","schemaTag":"erp_order","cadenceMinutes":15},
                {"id":"s2","connectionId":"cx 1","nodeLabel":"Stock"},
                {"id":"s3","connectionId":"other","nodeLabel":"Not ours"}],"total":3}})"));
        CustomSystemStreamsPage page(QStringLiteral("cx 1"), QStringLiteral("Our ERP"), f.services(), open);
        page.show();
        QTRY_COMPARE(page.viewModel()->streams().size(), 2);
        QTRY_VERIFY(pagesTexts(&page).contains(QStringLiteral("Checked every 15 min · Not checked yet")));
        page.openStream(0);
        page.openStream(1);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].title, QStringLiteral("Orders"));
        QCOMPARE(opened[0].connectionId.value_or(QString()), QStringLiteral("cx 1"));
        QCOMPARE(opened[0].schemaTag.value_or(QString()), QStringLiteral("erp_order"));
        QVERIFY(opened[0].isConnected);
        QVERIFY(!opened[0].firstTime);
        QVERIFY(!opened[1].schemaTag);

        f.net.api.onReply("GET", "/bios/input-streams", FakeReply::text(500, "{}", "application/json"));
        page.viewModel()->reload();
        QTRY_COMPARE(page.listPage()->phase(), LoadFaces::Phase::failed);
        QCOMPARE(page.viewModel()->state().streams.error(),
            QStringLiteral("Couldn't load this system's streams. Pull to retry."));
        QCOMPARE(page.viewModel()->streams().size(), 2);
    }
};

VESK_TEST_MAIN(TstConnectorSetupStoreCloudPages)
#include "tst_connector_setup_store_cloud_pages.moc"
