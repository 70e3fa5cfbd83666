#include "connector_setup_fixture.h"
#include "fake_wait.h"
#include "features/connector_setup/connector_setup_module.h"
#include "features/connector_setup/custom_connector_picker_page.h"
#include "features/connector_setup/key_form_pages.h"
#include "features/connector_setup/setup_clipboard.h"
#include "features/connector_setup/setup_wizard_frame.h"
#include "features/connector_setup/telegram_user_setup_page.h"
#include "test_environment.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

class RecordingSetupClipboard : public SetupClipboard {
public:
    QString text() const override { return _text; }
    void setText(const QString& text) override { _text = text; }

private:
    QString _text;
};

bool keyFormPageShows(const QWidget* root, const QString& text)
{
    for (const KitLabel* label : root->findChildren<KitLabel*>())
        if (label->text() == text && label->isVisibleTo(root->window()))
            return true;
    return false;
}

// Saves a page's form with valid values against a reply and waits for the done step.
bool keyFormPageSave(KeyFormSetupPage& page, const QStringList& values)
{
    KeyFormSetupViewModel* model = page.viewModel();
    model->go(model->formStep());
    for (qsizetype i = 0; i < values.size(); ++i)
        page.field(int(i))->setText(values[i]);
    page.frame()->primaryButton()->activated();
    return QTest::qWaitFor([&] { return model->state().step == model->doneStep(); }, 5000);
}

} // namespace

class TstConnectorSetupKeyFormPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The connect flow finds each page by its key and route name.
    void everyPageIsRegistered_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::newRow("jira") << "jira" << QString() << "Connect Jira";
        QTest::newRow("wordpress") << "wordpress" << QString() << "Connect WordPress";
        QTest::newRow("twilio") << "twilio"
                                << "wizard:twilio-setup"
                                << "Connect Twilio";
        QTest::newRow("mailgun") << "mailgun"
                                 << "wizard:mailgun-setup"
                                 << "Connect Mailgun";
        QTest::newRow("razorpay") << "razorpay"
                                  << "wizard:byok-razorpay"
                                  << "Connect Razorpay";
        QTest::newRow("telegram") << "telegram"
                                  << "wizard:telegram-setup"
                                  << "Connect Telegram";
        QTest::newRow("telegram user") << "telegram_user" << QString() << "Connect Telegram";
        QTest::newRow("connect your own") << "employee_hub" << QString() << "Connect your own";
    }

    void everyPageIsRegistered()
    {
        QFETCH(QString, key);
        QFETCH(QString, route);
        QFETCH(QString, title);
        registerConnectorSetupPages();
        const SetupPageEntry* entry = SetupPageRegistry::instance().lookup(key);
        QVERIFY(entry);
        QCOMPARE(entry->routeName, route);
        if (!route.isEmpty())
            QCOMPARE(SetupPageRegistry::instance().lookupByRoute(route), entry);
        // Two openings start from the same empty state.
        for (int opening = 0; opening < 2; ++opening) {
            std::unique_ptr<QWidget> page(entry->make());
            QVERIFY(page);
            if (auto* form = qobject_cast<KeyFormSetupPage*>(page.get())) {
                QCOMPARE(form->viewModel()->spec().title, title);
                QCOMPARE(form->viewModel()->state().step, 0);
                QVERIFY(!form->viewModel()->state().busy);
                QVERIFY(!form->viewModel()->state().error);
                for (int i = 0; form->field(i); ++i)
                    QVERIFY(form->field(i)->text().isEmpty());
                form->field(0)->setText(QStringLiteral("typed"));
            } else if (auto* user = qobject_cast<TelegramUserSetupPage*>(page.get())) {
                QCOMPARE(user->viewModel()->state().step, 0);
                QVERIFY(user->phoneField()->text().isEmpty());
                user->phoneField()->setText(QStringLiteral("+1"));
            } else {
                auto* picker = qobject_cast<CustomConnectorPickerPage*>(page.get());
                QVERIFY(picker);
                QVERIFY(!picker->viewModel()->state().saved.isSettled());
            }
        }
    }

    // Secret fields are masked without predictive text; ids and addresses show.
    void secretFieldsAreMasked()
    {
        for (const KeyFormSpec& spec : KeyFormSpecs::all()) {
            KeyFormSetupPage page(spec);
            for (qsizetype i = 0; i < spec.fields.size(); ++i) {
                auto* line = qobject_cast<QLineEdit*>(page.field(int(i))->editor());
                QVERIFY(line);
                const bool secret = spec.fields[i].input == KeyFormInput::secret;
                QVERIFY2((line->echoMode() == QLineEdit::Password) == secret,
                    qPrintable(spec.path + " " + spec.fields[i].bodyKey));
                if (secret)
                    QVERIFY(line->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
            }
        }
        TelegramUserSetupPage user;
        QCOMPARE(qobject_cast<QLineEdit*>(user.passwordField()->editor())->echoMode(), QLineEdit::Password);
        QCOMPARE(qobject_cast<QLineEdit*>(user.phoneField()->editor())->echoMode(), QLineEdit::Normal);
    }

    void typingDrivesTheBarAndTheTwilioLine()
    {
        TwilioSetupPage page;
        page.resize(800, 700);
        page.show();
        SetupWizardFrame* frame = page.frame();
        QCOMPARE(frame->segments()->count(), 3);
        frame->primaryButton()->activated();
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Test and save"));
        auto* sid = qobject_cast<QLineEdit*>(page.field(0)->editor());
        auto* token = qobject_cast<QLineEdit*>(page.field(1)->editor());
        QVERIFY(page.invalidNote(0)->isHidden());
        QTest::keyClicks(sid, QStringLiteral("ac"));
        QVERIFY(!page.invalidNote(0)->isHidden());
        sid->clear();
        QTest::keyClicks(sid, QStringLiteral("AC") + QString(32, QLatin1Char('9')));
        QVERIFY(page.invalidNote(0)->isHidden());
        QTest::keyClicks(token, QString(31, QLatin1Char('t')));
        QVERIFY(!frame->primaryButton()->isEnabled());
        QTest::keyClicks(token, QStringLiteral("t"));
        QVERIFY(frame->primaryButton()->isEnabled());
        QTest::keyClicks(token, QStringLiteral("t"));
        QVERIFY(!frame->primaryButton()->isEnabled());
        QVERIFY(page.invalidNote(1) == nullptr);
    }

    void twilioDoneCopiesTheAddress()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        RecordingSetupClipboard clipboard;
        QStringList toasts;
        ConnectorSetupServices services = f.services();
        services.clipboard = &clipboard;
        services.presenter.toast = [&toasts](ToastVariant, QString title, QString) { toasts << title; };
        f.net.auth.onJson("POST", "/oauth/twilio-key-setup", 200,
            Json { { "status", "success" }, { "webhookUrl", "https://hooks.example/t/AC1" } });
        TwilioSetupPage page(services);
        page.resize(1280, 800);
        page.show();
        QVERIFY(
            keyFormPageSave(page, { "AC" + QString(32, QLatin1Char('1')), QString(32, QLatin1Char('t')) }));
        QVERIFY(page.frame()->bottomBar()->isHidden());
        QVERIFY(keyFormPageShows(&page, QStringLiteral("Credentials saved")));
        QVERIFY(keyFormPageShows(&page, QStringLiteral("The address to paste into Twilio")));
        auto* address = page.findChild<QLabel*>(QStringLiteral("webhookAddress"));
        QVERIFY(address);
        QCOMPARE(address->text(), QStringLiteral("https://hooks.example/t/AC1"));
        auto* copy = page.findChild<ElegantIconButton*>(QStringLiteral("copyWebhookAddress"));
        QVERIFY(copy);
        copy->activated();
        QCOMPARE(clipboard.text(), QStringLiteral("https://hooks.example/t/AC1"));
        QCOMPARE(toasts, QStringList { QStringLiteral("Copied — paste it into Twilio") });
        page.doneButton()->activated();
        QCOMPARE(f.closedWithTrue(), 1);
    }

    void twilioDoneWithoutAddressAsksForSupport()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/twilio-key-setup", 200, Json { { "status", "success" } });
        TwilioSetupPage page(f.services());
        page.show();
        QVERIFY(
            keyFormPageSave(page, { "AC" + QString(32, QLatin1Char('1')), QString(32, QLatin1Char('t')) }));
        QVERIFY(!page.findChild<ElegantIconButton*>(QStringLiteral("copyWebhookAddress")));
        bool support = false;
        for (const KitLabel* label : page.findChildren<KitLabel*>())
            support = support || label->text().contains(QStringLiteral("Please contact support"));
        QVERIFY(support);
        page.doneButton()->activated();
        QCOMPARE(f.closedWithTrue(), 1);
    }

    // {reply, publish note shown, done title}
    void doneVariants_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("note");
        QTest::newRow("wordpress contributor")
            << "/oauth/wordpress-key-setup"
            << QByteArray("{\"status\":\"success\",\"roles\":[\"Contributor\"]}") << "WordPress connected"
            << true;
        QTest::newRow("wordpress editor and contributor")
            << "/oauth/wordpress-key-setup"
            << QByteArray("{\"status\":\"success\",\"roles\":[\"contributor\",\"editor\"]}")
            << "WordPress connected" << false;
        QTest::newRow("wordpress no roles")
            << "/oauth/wordpress-key-setup" << QByteArray("{\"status\":\"success\"}") << "WordPress connected"
            << false;
        QTest::newRow("mailgun delivered")
            << "/oauth/mailgun-key-setup" << QByteArray("{\"status\":\"success\"}") << "Mailgun connected"
            << false;
        QTest::newRow("mailgun without delivery")
            << "/oauth/mailgun-key-setup"
            << QByteArray("{\"status\":\"success\",\"webhookRegistered\":false}") << "Details saved" << false;
        QTest::newRow("bot without delivery")
            << "/oauth/telegram-key-setup"
            << QByteArray("{\"status\":\"success\",\"webhookRegistered\":false}") << "Bot token saved"
            << false;
        QTest::newRow("jira") << "/oauth/jira-key-setup" << QByteArray("{\"status\":\"success\"}")
                              << "Jira connected" << false;
        QTest::newRow("razorpay shows the key id")
            << "/oauth/razorpay/byok" << QByteArray("{\"status\":\"success\"}")
            << "I'll start sweeping payments on cadence. Key ID: rzp_live_abc" << false;
        QTest::newRow("key and secret") << "/oauth/custom-key-setup" << QByteArray("{\"status\":\"success\"}")
                                        << "Saved and secured" << false;
    }

    void doneVariants()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        QFETCH(bool, note);
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onReply("POST", path, FakeReply::text(200, reply, "application/json"));
        KeyFormSpec spec;
        for (const KeyFormSpec& candidate : KeyFormSpecs::all())
            if (candidate.path == path)
                spec = candidate;
        KeyFormSetupPage page(spec, f.services());
        page.show();
        QStringList values;
        if (path.contains(QLatin1String("wordpress")))
            values = { "blog.example", "me", "abcd efgh ijkl mnop" };
        else if (path.contains(QLatin1String("mailgun")))
            values = { "mg.example.com", "k", "s" };
        else if (path.contains(QLatin1String("telegram")))
            values = { "1:a" };
        else if (path.contains(QLatin1String("jira")))
            values = { "acme.net", "me@acme.com", "12345678" };
        else if (path.contains(QLatin1String("razorpay")))
            values = { "  rzp_live_abc ", "0123456789abcdef" };
        else
            values = { "api.acme.com", "12345678", "12345678" };
        QVERIFY(keyFormPageSave(page, values));
        QVERIFY(keyFormPageShows(&page, title));
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("publishNote")) != nullptr, note);
        QVERIFY(page.doneButton());
        page.doneButton()->activated();
        QCOMPARE(f.closedWithTrue(), 1);
    }

    void employeeHubOffersWhatItWatches()
    {
        for (const bool withId : { true, false }) {
            ConnectorSetupFixture f;
            QVERIFY(f.start());
            Json reply { { "status", "success" } };
            if (withId)
                reply["connectionId"] = "eh-1";
            f.net.auth.onJson("POST", "/oauth/employee-hub-key-setup", 200, reply);
            EmployeeHubSetupPage page(f.services());
            page.show();
            QCOMPARE(page.frame()->segments()->count(), 2);
            QVERIFY(page.frame()->backButton()->isHidden());
            QVERIFY(keyFormPageSave(page, { "api.acme.com", "12345678" }));
            QVERIFY(keyFormPageShows(&page, QStringLiteral("Connected")));
            QCOMPARE(
                page.findChild<TextActionButton*>(QStringLiteral("seeWhatImWatching")) != nullptr, withId);
            // A back action after the save reports the connection.
            page.viewModel()->leave();
            QCOMPARE(f.closedWithTrue(), 1);
        }
    }

    void telegramUserPageFollowsItsSteps()
    {
        ConnectorSetupFixture f;
        QVERIFY(f.start());
        f.net.auth.onJson("POST", "/oauth/telegram-user/send-code", 200,
            Json { { "status", "success" }, { "loginToken", "lt-1" } });
        f.net.auth.onJson(
            "POST", "/oauth/telegram-user/sign-in", 400, Json { { "message", "missing_code" } });
        TelegramUserSetupPage page(f.services());
        page.resize(800, 700);
        page.show();
        SetupWizardFrame* frame = page.frame();
        QCOMPARE(frame->segments()->count(), 4);
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Send code"));
        QVERIFY(!frame->primaryButton()->isEnabled());
        QVERIFY(page.busyLine(0) == nullptr);
        QTest::keyClicks(qobject_cast<QLineEdit*>(page.phoneField()->editor()), QStringLiteral("+91 1"));
        QVERIFY(frame->primaryButton()->isEnabled());
        frame->primaryButton()->activated();
        QTRY_COMPARE(frame->pager()->currentIndex(), 1);
        QCOMPARE(frame->segments()->filled(), 2);
        QCOMPARE(frame->primaryButton()->text(), QStringLiteral("Verify"));
        page.codeField()->setText(QStringLiteral("1"));
        frame->primaryButton()->activated();
        QTRY_VERIFY(!page.errorBox(1)->isHidden());
        QCOMPARE(page.errorText(1)->text(),
            QStringLiteral("That code didn't match, or it expired. Double-check it, or go back and resend."));
        frame->backButton()->activated();
        QCOMPARE(frame->pager()->currentIndex(), 0);
        QCOMPARE(page.phoneField()->text(), QStringLiteral("+91 1"));
        QVERIFY(!page.errorBox(0)->isHidden());
        QVERIFY(f.popped.isEmpty());
    }

    // At 840 logical pixels and wider the style cards stand in two columns.
    void pickerColumnsAndComingSoon()
    {
        ConnectorSetupServices services;
        services.fetchConnections = []() -> QCoro::Task<QList<OAuthConnection>> { co_return {}; };
        auto pushed = std::make_shared<int>(0);
        services.pushPage = [pushed](const QWidget*, QWidget* page) -> QCoro::Task<std::any> {
            ++*pushed;
            delete page;
            co_return std::any();
        };
        CustomConnectorPickerPage page(services);
        page.resize(839, 700);
        page.show();
        QTRY_COMPARE(page.cardColumns(), 1);
        page.resize(840, 700);
        QTRY_COMPARE(page.cardColumns(), 2);
        QCOMPARE(page.styleCards().size(), 4);
        QTRY_VERIFY(page.viewModel()->state().saved.isSettled());
        QVERIFY(page.savedSection()->isHidden());
        page.tapStyle(2);
        page.tapStyle(3);
        QVERIFY(fakeSettle());
        QCOMPARE(*pushed, 0);
        page.tapStyle(1);
        QTRY_COMPARE(*pushed, 1);
    }

    void pickerShowsSavedRows()
    {
        ConnectorSetupServices services;
        services.fetchConnections = []() -> QCoro::Task<QList<OAuthConnection>> {
            co_return QList<OAuthConnection> { { "custom", true, QString("c-1"), std::nullopt, false } };
        };
        CustomConnectorPickerPage page(services);
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().saved.isSettled());
        QVERIFY(!page.savedSection()->isHidden());
        QVERIFY(page.savedSpinner()->isHidden());
        QCOMPARE(page.savedRows().size(), 1);
        QTRY_VERIFY(keyFormPageShows(&page, QStringLiteral("Saved system")));
    }

    // A read of the saved systems that fails ends the spinner and shows no
    // saved section; the access styles stay.
    void pickerFailedReadEndsItsSpinner()
    {
        ConnectorSetupServices services;
        services.fetchConnections = []() -> QCoro::Task<QList<OAuthConnection>> {
            throw std::runtime_error("socket closed");
            co_return {};
        };
        CustomConnectorPickerPage page(services);
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(page.savedSpinner()->isHidden());
        QVERIFY(page.savedSection()->isHidden());
        QVERIFY(page.savedRows().isEmpty());
        QCOMPARE(page.styleCards().size(), 4);
    }

    // A removal in flight shows a spinner on its own row only.
    void pickerRemovalShowsItsRowSpinner()
    {
        auto release = std::make_shared<bool>(false);
        ConnectorSetupServices services;
        services.fetchConnections = []() -> QCoro::Task<QList<OAuthConnection>> {
            co_return QList<OAuthConnection> { { "custom", true, QString("c-1"), QString("crm.acme.com"),
                                                   false },
                { "custom", true, QString("c-2"), QString("erp.acme.com"), false } };
        };
        services.disconnectConnection = [release](QString) -> QCoro::Task<bool> {
            while (!*release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return true;
        };
        services.presenter.confirm
            = [](FeaturePresenter::Confirm) -> QCoro::Task<std::optional<bool>> { co_return true; };
        services.presenter.toast = [](ToastVariant, QString, QString) {};
        CustomConnectorPickerPage page(services);
        page.resize(800, 700);
        page.show();
        QTRY_COMPARE(page.savedRows().size(), 2);
        page.viewModel()->confirmRemove(page.viewModel()->saved().first());
        QTRY_VERIFY(
            page.savedRows().size() == 2 && page.savedRows()[0]->findChild<QWidget*>("removingSpinner"));
        QVERIFY(!page.savedRows()[0]->findChild<QWidget*>("removeSavedSystem"));
        QVERIFY(page.savedRows()[1]->findChild<QWidget*>("removeSavedSystem"));
        QVERIFY(!page.savedRows()[1]->findChild<QWidget*>("removingSpinner"));
        *release = true;
        QTRY_COMPARE(page.savedRows().size(), 1);
        QTRY_VERIFY(keyFormPageShows(&page, QStringLiteral("erp.acme.com")));
    }
};

VESK_TEST_MAIN(TstConnectorSetupKeyFormPages)
#include "tst_connector_setup_key_form_pages.moc"
