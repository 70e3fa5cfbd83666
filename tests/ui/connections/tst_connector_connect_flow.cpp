#include "connection_widget_util.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "test_environment.h"
#include "ui/connections/connector_connect_flow.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/kit/overlays/toast_stack.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

// What a run of the flow did through its host.
struct FlowLog {
    QStringList pushes; // "key@routeName" for pages, the location for routes
    QList<std::any> answers; // what each pushed page closes with, in order; missing: no value
    int refreshes = 0;
    QList<ConnectionSettingsPageArgs> settings;
    int offered = 0;
    QStringList presented;
    std::optional<OAuthAssetPickerResult> picker; // none: the picker is not shown
    std::optional<QStringList> idsBefore;
    std::optional<QStringList> idsAfter;
    bool pageSeen = false; // a setup page has been pushed (the ids read after it)
};

std::any nextAnswer(FlowLog* log)
{
    return log->answers.isEmpty() ? std::any {} : log->answers.takeFirst();
}

ConnectFlowHost scriptedHost(std::shared_ptr<FlowLog> log)
{
    ConnectFlowHost host = ConnectFlowHost::standard();
    host.guard = [](const QWidget*, QString) -> QCoro::Task<bool> { co_return true; };
    host.pushPage = [log](const QWidget*, QWidget* page, QString routeName) -> QCoro::Task<std::any> {
        log->pushes.append(page->objectName() + QLatin1Char('@') + routeName);
        log->pageSeen = true;
        delete page;
        co_return nextAnswer(log.get());
    };
    host.pushLocation = [log](const QWidget*, QString location) -> QCoro::Task<std::any> {
        log->pushes.append(location);
        co_return std::any {};
    };
    host.offerPicker = [log](const QWidget*, OAuthConnectResult) -> QCoro::Task<OAuthAssetPickerResult> {
        ++log->offered;
        co_return log->picker.value_or(OAuthAssetPickerResult {});
    };
    host.presentPicker = [log](const QWidget*, QString provider) -> QCoro::Task<OAuthAssetPickerResult> {
        log->presented.append(provider);
        co_return OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 };
    };
    host.settingsPage = [log](const ConnectionSettingsPageArgs& args) {
        log->settings.append(args);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("settings"));
        return page;
    };
    return host;
}

ConnectorConnectFlow::Refresh countingRefresh(std::shared_ptr<FlowLog> log)
{
    return [log]() -> QCoro::Task<> {
        ++log->refreshes;
        co_return;
    };
}

ConnectorConnectFlow::ConnectionIdsFor idsOf(std::shared_ptr<FlowLog> log)
{
    if (!log->idsBefore)
        return {};
    return [log](const QString&) { return log->pageSeen ? log->idsAfter : log->idsBefore; };
}

using Answer = std::optional<bool>;
using Ids = std::optional<QStringList>;

QString toastTitles(SheetWindow& window)
{
    QStringList titles;
    for (AnimatedToast* toast : window.host()->toastStack()->toasts())
        titles.append(toast->item().title);
    return titles.join(QLatin1Char('|'));
}

} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Ids)
Q_DECLARE_METATYPE(ConnectOutcome)
Q_DECLARE_METATYPE(std::optional<QString>)

class TstConnectorConnectFlow : public QObject {
    Q_OBJECT
    std::unique_ptr<ConnectWidgetFixture> _f;

    static void registerSetupPages(const QStringList& keys)
    {
        for (const QString& key : keys) {
            SetupPageRegistry::instance().registerPage(SetupPageEntry { key, QString(), [key] {
                                                                           auto* page = new QWidget;
                                                                           page->setObjectName(key);
                                                                           return page;
                                                                       } });
        }
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<ConnectWidgetFixture>();
        QVERIFY(_f->start());
        _f->serveInitiate();
        registerSetupPages({ "twilio", "mailgun", "app_store_connect", "jira", "wordpress" });
    }
    void cleanup()
    {
        for (const QString& key : SetupPageRegistry::instance().keys())
            SetupPageRegistry::instance().unregisterPage(key);
        _f.reset();
    }

    void setupPageRoads_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<std::optional<QString>>("product");
        QTest::addColumn<Answer>("closesWith");
        QTest::addColumn<Ids>("idsBefore");
        QTest::addColumn<Ids>("idsAfter");
        QTest::addColumn<ConnectOutcome>("outcome");
        QTest::addColumn<QStringList>("pushes");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<QString>("toasts");

        const std::optional<QString> none;
        QTest::newRow("twilio: wizard page, then first-time settings")
            << "twilio" << none << Answer(true) << Ids() << Ids() << ConnectOutcome::connected
            << QStringList { "twilio@wizard:twilio-setup", "settings@wizard:connection-settings" } << 2 << "";
        QTest::newRow("mailgun closed without a value")
            << "mailgun" << none << Answer() << Ids() << Ids() << ConnectOutcome::cancelled
            << QStringList { "mailgun@wizard:mailgun-setup" } << 1 << "";
        QTest::newRow("twilio closed with false")
            << "twilio" << none << Answer(false) << Ids() << Ids() << ConnectOutcome::cancelled
            << QStringList { "twilio@wizard:twilio-setup" } << 1 << "";
        QTest::newRow("app store: the new connection's locations")
            << "app_store_connect" << none << Answer(true) << Ids(QStringList { "a" })
            << Ids(QStringList { "a", "b/c" }) << ConnectOutcome::connected
            << QStringList { "app_store_connect@", "/vendor-locations/b%2Fc" } << 2 << "";
        // Several new ones: the first as the caller lists them.
        QTest::newRow("app store: two setups at once, the caller's first new one")
            << "app_store_connect" << none << Answer(true) << Ids(QStringList { "a" })
            << Ids(QStringList { "a", "n5", "n1", "n4", "n2", "n3" }) << ConnectOutcome::connected
            << QStringList { "app_store_connect@", "/vendor-locations/n5" } << 2 << "";
        QTest::newRow("app store without connection ids")
            << "app_store_connect" << none << Answer(true) << Ids() << Ids() << ConnectOutcome::connected
            << QStringList { "app_store_connect@" } << 1
            << "Connected. Review its locations any time from Settings.";
        QTest::newRow("app store, no new id among the caller's")
            << "app_store_connect" << none << Answer(true) << Ids(QStringList { "a" })
            << Ids(QStringList { "a" }) << ConnectOutcome::connected << QStringList { "app_store_connect@" }
            << 1 << "Connected. Review its locations any time from Settings.";
        QTest::newRow("found by product, provider outside the family")
            << "apple" << std::optional<QString>("app_store_connect") << Answer(true) << Ids(QStringList {})
            << Ids(QStringList { "n1" }) << ConnectOutcome::connected << QStringList { "app_store_connect@" }
            << 1 << "";
        QTest::newRow("jira: no follow-up page")
            << "jira" << none << Answer(true) << Ids() << Ids() << ConnectOutcome::connected
            << QStringList { "jira@" } << 1 << "";
        QTest::newRow("plain page closed without a value")
            << "wordpress" << none << Answer() << Ids() << Ids() << ConnectOutcome::cancelled
            << QStringList { "wordpress@" } << 1 << "";
        QTest::newRow("a table key without a registered page")
            << "razorpay" << none << Answer(true) << Ids() << Ids() << ConnectOutcome::failed
            << QStringList {} << 0 << "Failed to connect";
    }

    void setupPageRoads()
    {
        QFETCH(QString, provider);
        QFETCH(std::optional<QString>, product);
        QFETCH(Answer, closesWith);
        QFETCH(Ids, idsBefore);
        QFETCH(Ids, idsAfter);
        QFETCH(ConnectOutcome, outcome);
        QFETCH(QStringList, pushes);
        QFETCH(int, refreshes);
        QFETCH(QString, toasts);

        auto log = std::make_shared<FlowLog>();
        if (closesWith)
            log->answers.append(std::any(*closesWith));
        log->idsBefore = idsBefore;
        log->idsAfter = idsAfter;
        SheetWindow window;
        auto result = watchTask(ConnectorConnectFlow::runWith(
            &window, product, provider, countingRefresh(log), std::nullopt, idsOf(log), scriptedHost(log)));
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, outcome);
        QCOMPARE(log->pushes, pushes);
        QCOMPARE(log->refreshes, refreshes);
        QCOMPARE(toastTitles(window), toasts);
        QCOMPARE(_f->opened.size(), 0); // no OAuth window on these roads
    }

    void trackedPageOpensItsSettingsTitled()
    {
        auto log = std::make_shared<FlowLog>();
        log->answers.append(std::any(true));
        SheetWindow window;
        QCOMPARE(runTask(ConnectorConnectFlow::runWith(&window, std::nullopt, QStringLiteral("twilio"),
                     countingRefresh(log), std::nullopt, {}, scriptedHost(log))),
            ConnectOutcome::connected);
        QCOMPARE(log->settings.size(), 1);
        const ConnectionSettingsPageArgs& args = log->settings.first();
        QCOMPARE(args.title, QStringLiteral("Twilio"));
        QCOMPARE(args.provider, QStringLiteral("twilio"));
        QVERIFY(args.firstTime && args.isConnected);
    }

    void oauthRoads_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<std::optional<QString>>("product");
        QTest::addColumn<QStringList>("callback"); // key, value, key, value ...
        QTest::addColumn<std::optional<OAuthAssetPickerResult>>("picker");
        QTest::addColumn<ConnectOutcome>("outcome");
        QTest::addColumn<QString>("toast"); // title, then "/" and the message when there is one
        QTest::addColumn<QStringList>("pushes");
        QTest::addColumn<int>("refreshes");

        const std::optional<QString> none;
        const std::optional<OAuthAssetPickerResult> notShown;
        const auto picked = [](OAuthAssetPickerOutcome outcome, qint64 attached, qint64 without) {
            return std::optional<OAuthAssetPickerResult>(
                OAuthAssetPickerResult { outcome, attached, without });
        };
        const QStringList fbOk { "status", "success", "provider", "facebook", "pendingSelection", "true" };
        QTest::newRow("one page attached")
            << "facebook" << none << fbOk << picked(OAuthAssetPickerOutcome::attached, 1, 0)
            << ConnectOutcome::connected << "Connected. 1 Page added." << QStringList {} << 2;
        QTest::newRow("three attached, two without token")
            << "facebook" << none << fbOk << picked(OAuthAssetPickerOutcome::attached, 3, 2)
            << ConnectOutcome::connected
            << "Connected. 3 Pages added. 2 of them need a reconnect to finish setting up." << QStringList {}
            << 2;
        QTest::newRow("server attached none")
            << "facebook" << none << fbOk << picked(OAuthAssetPickerOutcome::attached, 0, 0)
            << ConnectOutcome::connected << "Connected. 0 Pages added." << QStringList {} << 2;
        QTest::newRow("picker dismissed, settings still follow")
            << "linkedin" << none << QStringList { "status", "success", "pendingSelection", "true" }
            << picked(OAuthAssetPickerOutcome::skipped, 0, 0) << ConnectOutcome::connected
            << "Account linked. You can add Pages anytime from Settings."
            << QStringList { "settings@wizard:connection-settings" } << 2;
        QTest::newRow("no pages on the account")
            << "facebook" << none << QStringList { "status", "success", "assetOutcome", "no_pages" }
            << notShown << ConnectOutcome::connected
            << "Connected. I didn't find any Pages you manage on this account yet." << QStringList {} << 1;
        QTest::newRow("pages failed to load: picker opened, no follow-up")
            << "linkedin" << none << QStringList { "status", "success", "assetOutcome", "pages_fetch_failed" }
            << notShown << ConnectOutcome::connected
            << "Connected, but I couldn't load your Pages just now./Tap to try again from Settings."
            << QStringList {} << 1;
        QTest::newRow("plain success with a product's settings")
            << "google" << std::optional<QString>("google_workspace_gmail")
            << QStringList { "status", "success" } << notShown << ConnectOutcome::connected
            << "Connected successfully!" << QStringList { "settings@wizard:connection-settings" } << 2;
        QTest::newRow("enumerable provider: locations, then settings")
            << "google_business_profile" << none << QStringList { "status", "success", "connectionId", "c 1" }
            << notShown << ConnectOutcome::connected << "Connected successfully!"
            << QStringList { "/vendor-locations/c%201", "settings@wizard:connection-settings" } << 3;
        QTest::newRow("X refused: no toast")
            << "twitter" << none
            << QStringList { "status", "error", "error", "access_denied", "message", "No" } << notShown
            << ConnectOutcome::xAccessDenied << "" << QStringList {} << 1;
        QTest::newRow("another provider refused: its message")
            << "linkedin" << none
            << QStringList { "status", "error", "error", "access_denied", "message", "No" } << notShown
            << ConnectOutcome::failed << "No" << QStringList {} << 1;
    }

    void oauthRoads()
    {
        QFETCH(QString, provider);
        QFETCH(std::optional<QString>, product);
        QFETCH(QStringList, callback);
        QFETCH(std::optional<OAuthAssetPickerResult>, picker);
        QFETCH(ConnectOutcome, outcome);
        QFETCH(QString, toast);
        QFETCH(QStringList, pushes);
        QFETCH(int, refreshes);

        _f->useWindow([callback](const QUrl& opened) {
            QList<QPair<QString, QString>> items;
            for (int i = 0; i + 1 < callback.size(); i += 2)
                items.append({ callback[i], callback[i + 1] });
            return ScriptedConsentWindow::callback(opened, items);
        });
        auto log = std::make_shared<FlowLog>();
        log->picker = picker;
        SheetWindow window;
        auto result = watchTask(ConnectorConnectFlow::runWith(
            &window, product, provider, countingRefresh(log), std::nullopt, {}, scriptedHost(log)));
        QTRY_VERIFY(result->done);
        QCOMPARE(*result->value, outcome);
        QCOMPARE(log->pushes, pushes);
        QCOMPARE(log->refreshes, refreshes);
        QStringList shown;
        for (AnimatedToast* t : window.host()->toastStack()->toasts())
            shown.append(t->item().message.isEmpty()
                    ? t->item().title
                    : t->item().title + QLatin1Char('/') + t->item().message);
        QCOMPARE(shown.join(QLatin1Char('|')), toast);
        const bool fetchFailed = callback.contains(QStringLiteral("pages_fetch_failed"));
        QTRY_COMPARE(log->presented, fetchFailed ? QStringList { provider } : QStringList {});
        QCOMPARE(log->offered, outcome == ConnectOutcome::connected ? 1 : 0);
        const Json sent = _f->auth.lastRequest("POST", "/oauth/initiate-connection").json();
        QVERIFY(sent["provider"] == Json(json::toStd(provider)));
    }

    void settingsTitleFromLabelOrKey_data()
    {
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<std::optional<QString>>("product");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("title");
        const std::optional<QString> none;
        QTest::newRow("the caller's label")
            << std::optional<QString>("Gmail") << std::optional<QString>("google_workspace_gmail") << "google"
            << "Gmail";
        QTest::newRow("the product key")
            << none << std::optional<QString>("google_workspace_gmail") << "google"
            << "Google Workspace Gmail";
        QTest::newRow("the provider key without product") << none << none << "zoho_books"
                                                          << "Zoho Books";
    }

    void settingsTitleFromLabelOrKey()
    {
        QFETCH(std::optional<QString>, label);
        QFETCH(std::optional<QString>, product);
        QFETCH(QString, provider);
        QFETCH(QString, title);
        QCOMPARE(ConnectorConnectFlow::settingsTitle(label, product, provider), title);
    }

    void brokenConnectShowsFailedToConnect_data()
    {
        QTest::addColumn<bool>("initiateFails");
        QTest::newRow("window closed") << false;
        QTest::newRow("initiate refused by the server") << true;
    }

    void brokenConnectShowsFailedToConnect()
    {
        QFETCH(bool, initiateFails);
        if (initiateFails)
            _f->auth.onJson("POST", "/oauth/initiate-connection", 500, Json { { "error", "down" } });
        _f->useWindow([](const QUrl&) -> QUrl { throw WebAuthCancelled(); });
        auto log = std::make_shared<FlowLog>();
        SheetWindow window;
        QCOMPARE(runTask(ConnectorConnectFlow::runWith(&window, std::nullopt, QStringLiteral("linkedin"),
                     countingRefresh(log), std::nullopt, {}, scriptedHost(log))),
            ConnectOutcome::failed);
        QTRY_VERIFY(toastTitles(window).endsWith(QStringLiteral("Failed to connect")));
        QCOMPARE(log->refreshes, 0);
        QVERIFY(_f->logged(QStringLiteral("[ConnectorConnectFlow] connect failed: ")));
    }

    void guardStopMeansCancelled()
    {
        auto log = std::make_shared<FlowLog>();
        ConnectFlowHost host = scriptedHost(log);
        host.guard = [](const QWidget*, QString) -> QCoro::Task<bool> { co_return false; };
        SheetWindow window;
        QCOMPARE(runTask(ConnectorConnectFlow::runWith(&window, std::nullopt, QStringLiteral("twitter"),
                     countingRefresh(log), std::nullopt, {}, host)),
            ConnectOutcome::cancelled);
        QCOMPARE(_f->opened.size(), 0);
        QCOMPARE(log->refreshes, 0);
    }

    // The page closes while its setup page is open: nothing more is shown or
    // refreshed, and the run ends cancelled.
    void pageGoneWhileTheSetupPageIsOpen()
    {
        auto log = std::make_shared<FlowLog>();
        ConnectFlowHost host = scriptedHost(log);
        auto* window = new SheetWindow();
        QPointer<QWidget> doomed(window);
        host.pushPage = [doomed](const QWidget*, QWidget* page, QString) -> QCoro::Task<std::any> {
            delete page;
            delete doomed.data();
            co_return std::any(true);
        };
        QCOMPARE(runTask(ConnectorConnectFlow::runWith(window, std::nullopt, QStringLiteral("twilio"),
                     countingRefresh(log), std::nullopt, {}, host)),
            ConnectOutcome::cancelled);
        QVERIFY(doomed.isNull());
        QCOMPARE(log->refreshes, 0);
        QVERIFY(log->settings.isEmpty());
    }

    // The standard host pushes onto the page's own navigator under the route
    // name, and the settings page's finish pops exactly the wizard's pages.
    void wizardRoutesOnARealRouter()
    {
        RouterOptions options;
        options.initialLocation = QStringLiteral("/settings/accounts");
        options.routes.push_back(
            Route::page(QStringLiteral("/settings/accounts"), [](const RouteState&) { return new QWidget; }));
        Router router(std::move(options));
        RouterNavigator* navigator = router.rootNavigator();
        navigator->resize(800, 600);
        navigator->show();
        QWidget* accounts = navigator->currentPage();

        auto* plain = new QWidget;
        auto pushedPlain = watchTask(wizard_routes::pushNamed(accounts, plain, QString()));
        auto* twilio = new QWidget;
        auto pushedTwilio
            = watchTask(wizard_routes::pushNamed(plain, twilio, QStringLiteral("wizard:twilio-setup")));
        auto* settings = new QWidget;
        auto pushedSettings = watchTask(
            wizard_routes::pushNamed(twilio, settings, QStringLiteral("wizard:connection-settings")));
        QCOMPARE(navigator->depth(), 4);
        QCOMPARE(wizard_routes::routeNameOf(navigator->currentPage()),
            QStringLiteral("wizard:connection-settings"));

        QCOMPARE(wizard_routes::popWizardRoutes(settings), 2);
        QTRY_VERIFY(pushedSettings->done && pushedTwilio->done);
        QCOMPARE(navigator->depth(), 2);
        QCOMPARE(navigator->currentPage(), plain);
        QVERIFY(!pushedPlain->done);
        QCOMPARE(wizard_routes::popWizardRoutes(plain), 0);
        QCOMPARE(navigator->depth(), 2);
    }
};

VESK_TEST_MAIN(TstConnectorConnectFlow)
#include "tst_connector_connect_flow.moc"
