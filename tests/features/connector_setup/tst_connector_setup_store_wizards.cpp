#include "connector_setup_fixture.h"
#include "fake_wait.h"
#include "features/connector_setup/app_store_setup_view_model.h"
#include "features/connector_setup/play_console_setup_view_model.h"
#include "logging/log_redaction.h"
#include "test_environment.h"

#include <QTest>

#include <stdexcept>

namespace {

const QString storePem = QStringLiteral("-----BEGIN PRIVATE KEY-----\nMIGTAgEAMBMGByqGSM49AgEGCCqGSM49\n"
                                        "-----END PRIVATE KEY-----");
const QString storeIssuer = QStringLiteral("69a6de70-03db-47e3-e053");
const QString storeKeyId = QStringLiteral("2X9R4HXF");

QString playKeyJson(const QString& type = QStringLiteral("service_account"),
    const QString& email = QStringLiteral("reviews@proj.iam.gserviceaccount.com"),
    const QString& privateKey
    = QStringLiteral("-----BEGIN PRIVATE KEY-----\\nAAA\\n-----END PRIVATE KEY-----\\n"))
{
    return QStringLiteral("{\"type\":\"%1\",\"client_email\":\"%2\",\"private_key\":\"%3\"}")
        .arg(type, email, privateKey);
}

// A key source with a scripted file and clipboard.
struct StoreFakeSource {
    std::optional<StorePickedFile> file;
    bool throwOnPick = false;
    std::optional<QString> clipboard;
    QStringList askedExtensions;
    QString askedTitle;

    StoreKeySource source()
    {
        StoreKeySource s;
        s.pickFile = [this](const QStringList& extensions, const QString& title) {
            askedExtensions = extensions;
            askedTitle = title;
            if (throwOnPick)
                throw std::runtime_error("Exception: disk went away");
            return file;
        };
        s.clipboardText = [this] { return clipboard; };
        return s;
    }
};

// Fills the App Store form with a loaded key and validates, waiting for the
// key-setup call to end.
bool ascValidateAndWait(AppStoreSetupViewModel& model, StoreFakeSource& fake)
{
    model.go(2);
    model.setIssuerId(storeIssuer);
    model.setKeyId(storeKeyId);
    fake.clipboard = storePem;
    model.pasteKey();
    model.primary();
    // The validation step shows its spinner before the call is sent.
    if (model.state().step != 3 || !model.state().busy)
        return false;
    return QTest::qWaitFor([&] { return !model.state().busy; }, 5000);
}

bool playValidateAndWait(PlayConsoleSetupViewModel& model, StoreFakeSource& fake,
    const QString& package = QStringLiteral(" com.example.myapp "))
{
    model.go(2);
    fake.clipboard = playKeyJson();
    model.pasteKey();
    model.setPackageName(package);
    model.primary();
    // The validation step shows its spinner before the call is sent.
    if (model.state().step != 3 || !model.state().busy)
        return false;
    return QTest::qWaitFor([&] { return !model.state().busy; }, 5000);
}

} // namespace

class TstConnectorSetupStoreWizards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Validate" follows the three fields per keystroke.
    void ascValidateEnableRule_data()
    {
        QTest::addColumn<QString>("issuer");
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        const QString twenty = QStringLiteral("12345678901234567890");
        QTest::newRow("all there") << twenty << "ABCDEFGH" << storePem << true;
        QTest::newRow("issuer of 19") << twenty.left(19) << "ABCDEFGH" << storePem << false;
        QTest::newRow("issuer of 19 padded by blanks") << "  " + twenty.left(19) + "  "
                                                       << "ABCDEFGH" << storePem << false;
        QTest::newRow("key id of 7") << twenty << "ABCDEFG" << storePem << false;
        QTest::newRow("no key") << twenty << "ABCDEFGH" << QString() << false;
    }
    void ascValidateEnableRule()
    {
        QFETCH(QString, issuer);
        QFETCH(QString, keyId);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        StoreFakeSource fake;
        // Only a loader sets the key: a file whose contents we choose (the
        // begin-marker-only row is loaded through a file with both markers
        // and then checked by the rule alone).
        fake.file
            = StorePickedFile { QStringLiteral("AuthKey.p8"), (key + "\n" + store_wizard::pemEnd).toUtf8() };
        AppStoreSetupViewModel model({}, fake.source());
        model.go(2);
        if (!key.isEmpty())
            model.pickKeyFile();
        for (qsizetype i = 1; i <= issuer.size(); ++i)
            model.setIssuerId(issuer.left(i));
        model.setKeyId(keyId);
        QCOMPARE(model.bar().label, QStringLiteral("Validate"));
        QCOMPARE(model.bar().enabled, enabled);
        if (enabled) {
            model.setKeyId(keyId.left(keyId.size() - 1));
            QVERIFY(!model.bar().enabled);
        }
    }

    void ascKeyLoaders_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QVariant>("input"); // QString clipboard / QByteArray file; invalid: none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("error");
        const QString pemFileError = QStringLiteral(
            "That doesn't look like an App Store Connect .p8 key. Expected BEGIN/END PRIVATE KEY markers.");
        QTest::newRow("paste") << true << QVariant("\n  " + storePem + " \n") << "Pasted from clipboard"
                               << QString();
        QTest::newRow("paste of blanks")
            << true << QVariant(QStringLiteral(" \n\t ")) << QString() << "Clipboard is empty.";
        QTest::newRow("empty clipboard") << true << QVariant() << QString() << "Clipboard is empty.";
        QTest::newRow("paste of the begin marker only")
            << true << QVariant(QStringLiteral("-----BEGIN PRIVATE KEY-----\nabc")) << QString()
            << "Clipboard doesn't have a private key. Copy the full file contents including BEGIN/END.";
        QTest::newRow("file") << false << QVariant(storePem.toUtf8()) << "AuthKey.p8" << QString();
        QTest::newRow("file without end marker")
            << false << QVariant(QByteArray("-----BEGIN PRIVATE KEY-----\nabc")) << QString() << pemFileError;
        QTest::newRow("unreadable file") << false << QVariant() << QString()
                                         << "Could not read the file. Try again or paste the contents.";
    }
    void ascKeyLoaders()
    {
        QFETCH(bool, paste);
        QFETCH(QVariant, input);
        QFETCH(QString, label);
        QFETCH(QString, error);
        StoreFakeSource fake;
        AppStoreSetupViewModel model({}, fake.source());
        if (paste) {
            if (input.isValid())
                fake.clipboard = input.toString();
            model.pasteKey();
        } else {
            fake.file = StorePickedFile { QStringLiteral("AuthKey.p8"),
                input.isValid() ? std::optional<QByteArray>(input.toByteArray()) : std::nullopt };
            model.pickKeyFile();
            QCOMPARE(fake.askedExtensions, QStringList({ "p8", "pem", "txt" }));
            QCOMPARE(fake.askedTitle, QStringLiteral("Pick your App Store Connect .p8 file"));
        }
        QCOMPARE(model.state().key.label.value_or(QString()), label);
        QCOMPARE(model.state().key.error.value_or(QString()), error);
        QCOMPARE(model.state().key.text, label.isEmpty() ? QString() : storePem);
    }

    // A refused or cancelled load keeps the key loaded before; a cancel
    // clears the last error; a failing dialog names its failure.
    void ascLoadFailuresKeepTheEarlierKey()
    {
        StoreFakeSource fake;
        AppStoreSetupViewModel model({}, fake.source());
        fake.clipboard = storePem;
        model.pasteKey();
        fake.clipboard = QStringLiteral("nonsense");
        model.pasteKey();
        QVERIFY(model.state().key.error);
        QCOMPARE(model.state().key.text, storePem);
        fake.file.reset();
        model.pickKeyFile();
        QVERIFY(!model.state().key.error);
        QCOMPARE(model.state().key.label.value_or(QString()), QStringLiteral("Pasted from clipboard"));
        fake.throwOnPick = true;
        model.pickKeyFile();
        QCOMPARE(model.state().key.error.value_or(QString()),
            QStringLiteral("Could not read the file: disk went away"));
        model.clearKey();
        QVERIFY(model.state().key.text.isEmpty());
        QVERIFY(!model.state().key.label);
    }

    // A file that is not UTF-8 is read with replacement characters.
    void ascFileDecodedWithReplacement()
    {
        StoreFakeSource fake;
        QByteArray bytes = storePem.toUtf8();
        bytes.insert(28, "\xff\xfe");
        fake.file = StorePickedFile { QStringLiteral("k.pem"), bytes };
        AppStoreSetupViewModel model({}, fake.source());
        model.pickKeyFile();
        QVERIFY(model.state().key.text.contains(QChar(0xFFFD)));
        QCOMPARE(model.state().key.label.value_or(QString()), QStringLiteral("k.pem"));
    }

    // The key setup: the body byte for byte, the apps (non-objects skipped,
    // names defaulted, numeric bundle ids dropped), all of them selected.
    void ascKeySetupAndApps()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/asc-key-setup", 200,
            Json::parse(
                R"({"ok":true,"connectionId":"c-1","apps":[{"id":"a1","name":"One","bundleId":"com.one"},
                "skip",{"id":2},{"id":"a3","name":"Three","bundleId":7}]})"));
        StoreFakeSource fake;
        AppStoreSetupViewModel model(f.services(), fake.source());
        QVERIFY(ascValidateAndWait(model, fake));
        QCOMPARE(f.net.auth.lastRequest().body,
            QByteArray(
                "{\"issuerId\":\"69a6de70-03db-47e3-e053\",\"keyId\":\"2X9R4HXF\",\"privateKeyPem\":\"")
                + QByteArray(
                    "-----BEGIN PRIVATE KEY-----\\nMIGTAgEAMBMGByqGSM49AgEGCCqGSM49\\n-----END PRIVATE "
                    "KEY-----\"}"));
        QCOMPARE(model.state().step, 4);
        const QList<AscApp> expected { { "a1", "One", QStringLiteral("com.one") }, { "2", "Unnamed app", {} },
            { "a3", "Three", {} } };
        QCOMPARE(model.state().apps, expected);
        QCOMPARE(model.state().selected, QStringList({ "a1", "2", "a3" }));
        QCOMPARE(model.bar().label, QStringLiteral("Connect 3 apps"));
        model.toggleApp("a1");
        model.toggleApp("2");
        QCOMPARE(model.bar().label, QStringLiteral("Connect 1 app"));
        model.toggleApp("a3");
        QCOMPARE(model.bar().label, QStringLiteral("Pick at least one app"));
        QVERIFY(!model.bar().enabled);
        model.toggleApp("2");
        model.toggleApp("a1");

        f.net.auth.onJson("POST", "/oauth/asc-provision", 200, Json::object());
        model.primary();
        QVERIFY(model.state().busy);
        QVERIFY(!model.bar().enabled);
        QTRY_COMPARE(f.closedWithTrue(), 1);
        // Re-ticked ids go to the end, in the order they were ticked again.
        QCOMPARE(f.net.auth.lastRequest().body,
            QByteArray("{\"connectionId\":\"c-1\",\"appIds\":[\"2\",\"a1\"]}"));
    }

    // Every way the key setup fails, as the validation step shows it.
    void ascKeySetupFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused with a sentence")
            << 200 << QByteArray(R"({"ok":false,"error":"Key revoked."})") << "Key revoked.";
        QTest::newRow("refused without one")
            << 200 << QByteArray(R"({"ok":false})") << "ASC key validation failed";
        QTest::newRow("ok as a text") << 200 << QByteArray(R"({"ok":"true"})") << "ASC key validation failed";
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << "ASC key validation failed";
        QTest::newRow("route not shipped")
            << 404 << QByteArray(R"({"message":"nope"})") << AppStoreSetupViewModel::notShippedSentence;
        QTest::newRow("not implemented")
            << 501 << QByteArray("{}") << AppStoreSetupViewModel::notShippedSentence;
        QTest::newRow("404 inside a refusal is the server's text")
            << 200 << QByteArray(R"({"ok":false,"error":"Key 404 is revoked"})") << "Key 404 is revoked";
        QTest::newRow("error status with a message")
            << 400 << QByteArray(R"({"message":"Exception: Bad key id"})") << "Bad key id";
        QTest::newRow("error status without a message")
            << 500 << QByteArray("{}") << "Something went wrong on my end. Give it a moment and try again.";
        QTest::newRow("connection id of the wrong kind")
            << 200 << QByteArray(R"({"ok":true,"connectionId":5})") << "";
    }
    void ascKeySetupFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "POST", "/oauth/asc-key-setup", FakeReply::text(status, reply, "application/json"));
        StoreFakeSource fake;
        AppStoreSetupViewModel model(f.services(), fake.source());
        QVERIFY(ascValidateAndWait(model, fake));
        QCOMPARE(model.state().step, 3);
        QVERIFY(model.state().callError);
        if (shown.isEmpty())
            QVERIFY(model.state().callError->contains(QLatin1String("connectionId")));
        else
            QCOMPARE(*model.state().callError, shown);
        QVERIFY(!model.state().callError->contains(QLatin1String("asc-key-setup")));
        QVERIFY(!model.bar().shown);
    }

    // No connection id: the last step is reached but Connect does nothing.
    // A failed provisioning stays under the list, and shows on step 3 after
    // Back during the call.
    void ascProvisioning()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson(
            "POST", "/oauth/asc-key-setup", 200, Json::parse(R"({"ok":true,"apps":[{"id":"a"}]})"));
        StoreFakeSource fake;
        AppStoreSetupViewModel model(f.services(), fake.source());
        QVERIFY(ascValidateAndWait(model, fake));
        QCOMPARE(model.state().step, 4);
        model.primary();
        QVERIFY(!model.state().busy);
        QCOMPARE(f.net.auth.count("POST", "/oauth/asc-provision"), 0);

        f.net.auth.onJson("POST", "/oauth/asc-key-setup", 200,
            Json::parse(R"({"ok":true,"connectionId":"c","apps":[{"id":"a"}]})"));
        model.go(3);
        model.submit();
        QTRY_COMPARE(model.state().step, 4);
        f.net.auth.onReply("POST", "/oauth/asc-provision",
            FakeReply::text(400, R"({"message":"Tracking is paused"})", "application/json"));
        model.primary();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().callError.value_or(QString()), QStringLiteral("Tracking is paused"));
        QCOMPARE(model.state().step, 4);
        f.net.auth.onReply("POST", "/oauth/asc-provision", FakeReply::hang());
        model.primary();
        QVERIFY(model.state().busy);
        QCOMPARE(model.state().callError.value_or(QString()), QStringLiteral("Tracking is paused"));
        model.back();
        QCOMPARE(model.state().step, 3);
        QCOMPARE(f.closedWithTrue(), 0);
    }

    // A page closed during its call changes nothing and closes nothing.
    void ascClosedDuringCall()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply("POST", "/oauth/asc-key-setup", FakeReply::hang());
        StoreFakeSource fake;
        auto model = std::make_unique<AppStoreSetupViewModel>(f.services(), fake.source());
        model->go(2);
        model->setIssuerId(storeIssuer);
        model->setKeyId(storeKeyId);
        fake.clipboard = storePem;
        model->pasteKey();
        model->submit();
        QVERIFY(f.net.auth.waitForRequests("POST", "/oauth/asc-key-setup", 1));
        model.reset();
        f.net.auth.stop();
        QVERIFY(fakeSettle());
        QVERIFY(f.popped.isEmpty());
    }

    void playServiceAccountCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("service account") << playKeyJson() << true;
        QTest::newRow("another type") << playKeyJson("user") << false;
        QTest::newRow("empty e-mail") << playKeyJson("service_account", "") << false;
        QTest::newRow("no PEM label") << playKeyJson("service_account", "a@b", "MIIE") << false;
        QTest::newRow("no private key")
            << QStringLiteral(R"({"type":"service_account","client_email":"a@b"})") << false;
        QTest::newRow("numeric e-mail") << QStringLiteral(
            R"({"type":"service_account","client_email":5,"private_key":"BEGIN PRIVATE KEY"})")
                                        << false;
        QTest::newRow("not JSON") << QStringLiteral("type: service_account") << false;
        QTest::newRow("an array") << QStringLiteral("[]") << false;
    }
    void playServiceAccountCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(PlayConsoleSetupViewModel::serviceAccountEmailOf(text).has_value(), accepted);
    }

    void playPackageRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("com.example.myapp") << "com.example.myapp" << true;
        QTest::newRow("a_b.c9") << "a_b.c9" << true;
        QTest::newRow("blanks around") << "  com.x.y " << true;
        QTest::newRow("no dot") << "com" << false;
        QTest::newRow("capital") << "Com.example.app" << false;
        QTest::newRow("leading digit") << "1a.b" << false;
        QTest::newRow("empty part") << "a..b" << false;
        QTest::newRow("trailing dot") << "a.b." << false;
        QTest::newRow("hyphen") << "a-b.c" << false;
    }
    void playPackageRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        StoreFakeSource fake;
        fake.clipboard = playKeyJson();
        PlayConsoleSetupViewModel model({}, fake.source());
        model.go(2);
        model.pasteKey();
        QString typed;
        for (const QChar c : name) {
            typed += c;
            model.setPackageName(typed);
        }
        QCOMPARE(model.bar().enabled, valid);
    }

    void playKeyLoaders_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("error");
        QTest::newRow("paste") << true << playKeyJson() << "Pasted from clipboard" << QString();
        QTest::newRow("paste of blanks") << true << "   " << QString() << "Clipboard is empty.";
        QTest::newRow("paste of no JSON")
            << true << "hello" << QString()
            << "Clipboard doesn't have a Service Account JSON. Copy the full file "
               "contents.";
        QTest::newRow("file") << false << playKeyJson() << "key.json" << QString();
        QTest::newRow("file of no JSON")
            << false << "hello" << QString()
            << "That doesn't look like a Service Account JSON. Expected a 'type: "
               "service_account' object with 'client_email' and 'private_key'.";
    }
    void playKeyLoaders()
    {
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, label);
        QFETCH(QString, error);
        StoreFakeSource fake;
        PlayConsoleSetupViewModel model({}, fake.source());
        if (paste) {
            fake.clipboard = input;
            model.pasteKey();
        } else {
            fake.file = StorePickedFile { QStringLiteral("key.json"), input.toUtf8() };
            model.pickKeyFile();
            QCOMPARE(fake.askedExtensions, QStringList({ "json" }));
        }
        QCOMPARE(model.state().key.label.value_or(QString()), label);
        QCOMPARE(model.state().key.error.value_or(QString()), error);
        QCOMPARE(model.state().serviceAccountEmail.has_value(), label.size() > 0);
    }

    // A refused load after a good one keeps the key's label but drops its
    // e-mail, so Validate is off until a key passes again.
    void playRefusedLoadDisablesValidate()
    {
        StoreFakeSource fake;
        fake.clipboard = playKeyJson();
        PlayConsoleSetupViewModel model({}, fake.source());
        model.go(2);
        model.pasteKey();
        model.setPackageName("com.a.b");
        QVERIFY(model.bar().enabled);
        fake.file.reset();
        model.pickKeyFile();
        QVERIFY(!model.bar().enabled);
        QCOMPARE(model.state().key.label.value_or(QString()), QStringLiteral("Pasted from clipboard"));
    }

    void playKeySetup_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("shown"); // call error, or the app name on step 4
        const QString forbidden = QStringLiteral("Your Service Account doesn't have access to "
                                                 "'com.example.myapp' in Play Console. Open Play Console → "
                                                 "Users and permissions → Invite new users, paste "
                                                 "reviews@proj.iam.gserviceaccount.com, and give them "
                                                 "at least 'View app information' permission.");
        QTest::newRow("app name trimmed")
            << 200 << QByteArray(R"({"ok":true,"connectionId":"c","app":{"name":" Ma "}})") << 4 << "Ma";
        QTest::newRow("no app") << 200 << QByteArray(R"({"ok":true,"connectionId":"c"})") << 4 << "";
        QTest::newRow("refused") << 200 << QByteArray(R"({"ok":false,"error":"Nope."})") << 3 << "Nope.";
        QTest::newRow("refused without text")
            << 200 << QByteArray(R"({"ok":false})") << 3 << "Validation failed";
        QTest::newRow("no access") << 403 << QByteArray(R"({"message":"forbidden"})") << 3 << forbidden;
        QTest::newRow("not shipped") << 404 << QByteArray("{}") << 3
                                     << PlayConsoleSetupViewModel::notShippedSentence;
        QTest::newRow("403 and 404 in a text decide nothing")
            << 200 << QByteArray(R"({"ok":false,"error":"Package 403 or 404 unknown"})") << 3
            << "Package 403 or 404 unknown";
        QTest::newRow("app name not a text")
            << 200 << QByteArray(R"({"ok":true,"app":{"name":3}})") << 3 << "*";
    }
    void playKeySetup()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, step);
        QFETCH(QString, shown);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply(
            "POST", "/oauth/play-key-setup", FakeReply::text(status, reply, "application/json"));
        StoreFakeSource fake;
        PlayConsoleSetupViewModel model(f.services(), fake.source());
        QVERIFY(playValidateAndWait(model, fake));
        const Json sent = Json::parse(f.net.auth.lastRequest().body.toStdString());
        QCOMPARE(sent.begin().key(), std::string("jsonKey"));
        QCOMPARE(QString::fromStdString(sent["jsonKey"].get<std::string>()), playKeyJson());
        QCOMPARE(sent["packageName"].get<std::string>(), std::string("com.example.myapp"));
        QCOMPARE(model.state().step, step);
        if (step == 4) {
            QCOMPARE(model.state().appName.value_or(QString()), shown);
            QVERIFY(!model.bar().enabled);
            QCOMPARE(model.bar().label, QStringLiteral("Connect"));
        } else if (shown == "*") {
            QVERIFY(model.state().callError);
        } else {
            QCOMPARE(model.state().callError.value_or(QString()), shown);
        }
    }

    // The confirmation gates Connect; the provisioning body; the close.
    void playConfirmAndProvision()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson(
            "POST", "/oauth/play-key-setup", 200, Json::parse(R"({"ok":true,"connectionId":"c-9"})"));
        f.net.auth.onJson("POST", "/oauth/play-provision", 200, Json::object());
        StoreFakeSource fake;
        PlayConsoleSetupViewModel model(f.services(), fake.source());
        QVERIFY(playValidateAndWait(model, fake));
        model.primary();
        QCOMPARE(f.net.auth.count("POST", "/oauth/play-provision"), 0);
        model.setConfirmed(true);
        QVERIFY(model.bar().enabled);
        model.setConfirmed(false);
        QVERIFY(!model.bar().enabled);
        model.setConfirmed(true);
        model.primary();
        QCOMPARE(model.bar().label, QStringLiteral("Connecting…"));
        QVERIFY(!model.bar().enabled);
        QTRY_COMPARE(f.closedWithTrue(), 1);
        QCOMPARE(f.net.auth.lastRequest().body,
            QByteArray("{\"connectionId\":\"c-9\",\"packageNames\":[\"com.example.myapp\"]}"));
    }

    // The store keys are masked in the log, and a validation leaves no trace
    // of the private key or the key file.
    void storeSecretsStayOutOfTheLog()
    {
        QVERIFY(isSensitiveKey(QStringLiteral("privateKeyPem")));
        QVERIFY(isSensitiveKey(QStringLiteral("jsonKey")));
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/asc-key-setup", 400, Json { { "message", "Bad key" } });
        f.net.auth.onJson("POST", "/oauth/play-key-setup", 400, Json { { "message", "Bad key" } });
        StoreFakeSource fake;
        AppStoreSetupViewModel asc(f.services(), fake.source());
        QVERIFY(ascValidateAndWait(asc, fake));
        PlayConsoleSetupViewModel play(f.services(), fake.source());
        QVERIFY(playValidateAndWait(play, fake));
        const QString logged = f.net.debugLines.join(QLatin1Char('\n')) + NetFixture::fileLog();
        QVERIFY(logged.contains(QLatin1String("asc-key-setup")));
        QVERIFY(logged.contains(QLatin1String("play-key-setup")));
        QVERIFY(!logged.contains(QLatin1String("MIGTAgEAMBMGByqGSM49")));
        QVERIFY(!logged.contains(QLatin1String("reviews@proj")));
    }

    void stepsOutOfRangeAreIgnored()
    {
        AppStoreSetupViewModel asc({}, {});
        asc.go(5);
        asc.go(-1);
        QCOMPARE(asc.state().step, 0);
        QVERIFY(!asc.bar().backShown);
        asc.primary();
        QCOMPARE(asc.state().step, 1);
        QVERIFY(asc.bar().backShown);
        PlayConsoleSetupViewModel play({}, {});
        play.go(7);
        QCOMPARE(play.state().step, 0);
    }
};

VESK_TEST_MAIN(TstConnectorSetupStoreWizards)
#include "tst_connector_setup_store_wizards.moc"
