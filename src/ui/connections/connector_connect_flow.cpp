#include "ui/connections/connector_connect_flow.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/connections/tracking_surfaces.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "ui/connections/connect_requests.h"
#include "ui/connections/in_place_connect.h"
#include "ui/connections/setup_page_registry.h"
#include "ui/kit/overlays/toast.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace {

const char* const connectFlowRouteNameProperty = "vesk.routeName";

ConnectSetupPageRow connectFlowRow(const char* key, const char* routeName = "")
{
    return ConnectSetupPageRow { QString::fromLatin1(key), QString::fromLatin1(routeName) };
}

// The table row of the provider key, else of the product key.
const ConnectSetupPageRow* connectFlowFind(
    const QList<ConnectSetupPageRow>& table, const QString& provider, const std::optional<QString>& product)
{
    for (const ConnectSetupPageRow& row : table)
        if (row.key == provider)
            return &row;
    if (!product)
        return nullptr;
    for (const ConnectSetupPageRow& row : table)
        if (row.key == *product)
            return &row;
    return nullptr;
}

bool connectFlowClosedWithTrue(const std::any& value)
{
    const bool* flag = std::any_cast<bool>(&value);
    return flag && *flag;
}

std::function<QWidget*(const ConnectionSettingsPageArgs&)>& connectFlowSettingsFactory()
{
    static std::function<QWidget*(const ConnectionSettingsPageArgs&)> factory;
    return factory;
}

QCoro::Task<std::any> connectFlowPushLocation(const QWidget* context, QString location)
{
    return pushOn(routerFor(context), std::move(location));
}

// One run's values; `page` reads null once the calling page is gone.
struct ConnectFlowRun {
    QPointer<const QWidget> page;
    std::optional<QString> product;
    QString provider;
    ConnectorConnectFlow::Refresh refresh;
    std::optional<QString> label;
    ConnectorConnectFlow::ConnectionIdsFor connectionIdsFor;
    ConnectFlowHost host;

    bool gone() const { return page.isNull(); }
    QStringList idsFor(const QString& key) const
    {
        if (!connectionIdsFor)
            return {};
        return connectionIdsFor(key).value_or(QStringList {});
    }
};

QCoro::Task<> connectFlowRefresh(const ConnectFlowRun& run)
{
    if (run.refresh) {
        const ConnectorConnectFlow::Refresh refresh = run.refresh;
        co_await refresh();
    }
}

QCoro::Task<> connectFlowFirstTimeSetup(const ConnectFlowRun& run)
{
    if (trackingSurfacesFor(run.product, run.provider).isEmpty() || run.gone())
        co_return;
    ConnectionSettingsPageArgs args;
    args.title = ConnectorConnectFlow::settingsTitle(run.label, run.product, run.provider);
    args.provider = run.provider;
    args.product = run.product;
    args.isConnected = true;
    args.firstTime = true;
    QWidget* settings = run.host.settingsPage ? run.host.settingsPage(args)
                                              : ConnectorConnectFlow::makeConnectionSettingsPage(args);
    if (!settings) {
        debugPrint(QStringLiteral("[ConnectorConnectFlow] no connection settings page to open"));
        co_return;
    }
    const QString routeName = QString::fromLatin1(connectionSettingsRouteName);
    co_await run.host.pushPage(run.page, settings, routeName);
    if (!run.gone())
        co_await connectFlowRefresh(run);
}

QCoro::Task<> connectFlowPostConnect(const ConnectFlowRun& run, std::optional<QString> connectionId)
{
    if (isEnumerableFamilyProvider(run.provider) && connectionId && !connectionId->isEmpty()) {
        const QString location = QStringLiteral("/vendor-locations/") + url_utils::pathSegment(*connectionId);
        co_await run.host.pushLocation(run.page, location);
        if (run.gone())
            co_return;
        co_await connectFlowRefresh(run);
        if (run.gone())
            co_return;
    }
    co_await connectFlowFirstTimeSetup(run);
}

// The page of `row` from the registry; a key without a registered page ends
// the connect as failed.
QWidget* connectFlowMakeSetupPage(const ConnectFlowRun& run, const ConnectSetupPageRow& row)
{
    const SetupPageEntry* entry = SetupPageRegistry::instance().lookup(row.key);
    QWidget* made = entry && entry->make ? entry->make() : nullptr;
    if (!made) {
        debugPrint(QStringLiteral("[ConnectorConnectFlow] no setup page for ") + row.key);
        if (!run.gone())
            showError(run.page, QStringLiteral("Failed to connect"));
    }
    return made;
}

QCoro::Task<ConnectOutcome> connectFlowTrackedPage(const ConnectFlowRun& run, ConnectSetupPageRow row)
{
    QWidget* setup = connectFlowMakeSetupPage(run, row);
    if (!setup)
        co_return ConnectOutcome::failed;
    const std::any closed = co_await run.host.pushPage(run.page, setup, row.routeName);
    if (run.gone())
        co_return ConnectOutcome::cancelled;
    co_await connectFlowRefresh(run);
    if (run.gone())
        co_return ConnectOutcome::cancelled;
    if (!connectFlowClosedWithTrue(closed))
        co_return ConnectOutcome::cancelled;
    co_await connectFlowFirstTimeSetup(run);
    co_return ConnectOutcome::connected;
}

QCoro::Task<ConnectOutcome> connectFlowPlainPage(const ConnectFlowRun& run, ConnectSetupPageRow row)
{
    const bool enumerable = isEnumerableFamilyProvider(run.provider);
    const QString key = run.product.value_or(run.provider);
    const QStringList earlier = enumerable ? run.idsFor(key) : QStringList {};
    const QSet<QString> before(earlier.cbegin(), earlier.cend());
    QWidget* setup = connectFlowMakeSetupPage(run, row);
    if (!setup)
        co_return ConnectOutcome::failed;
    const QString noRouteName;
    const std::any closed = co_await run.host.pushPage(run.page, setup, noRouteName);
    if (run.gone())
        co_return ConnectOutcome::cancelled;
    co_await connectFlowRefresh(run);
    if (run.gone())
        co_return ConnectOutcome::cancelled;
    if (!connectFlowClosedWithTrue(closed))
        co_return ConnectOutcome::cancelled;
    if (enumerable) {
        std::optional<QString> created;
        for (const QString& id : run.idsFor(key)) {
            if (!before.contains(id)) {
                created = id;
                break;
            }
        }
        if (created)
            co_await connectFlowPostConnect(run, created);
        else
            showInfo(run.page, QStringLiteral("Connected. Review its locations any time from Settings."));
    }
    co_return ConnectOutcome::connected;
}

QCoro::Task<> connectFlowOpenPicker(ConnectFlowHost host, QPointer<const QWidget> page, QString provider)
{
    if (page)
        co_await host.presentPicker(page, provider);
}

// Steps 6 to 9 of the OAuth road; what they throw ends the run as failed.
QCoro::Task<ConnectOutcome> connectFlowOAuthSteps(const ConnectFlowRun& run)
{
    const OAuthConnectResult callback = co_await run.host.connect(run.provider, run.product);
    const bool success = callback.value(QStringLiteral("status")) == QLatin1String("success");
    const ConnectOutcome standing = success ? ConnectOutcome::connected : ConnectOutcome::failed;
    if (run.gone())
        co_return standing;
    co_await connectFlowRefresh(run);
    if (run.gone())
        co_return standing;
    if (!success) {
        if (run.provider == QLatin1String("twitter")
            && callback.value(QStringLiteral("error")) == QLatin1String("access_denied"))
            co_return ConnectOutcome::xAccessDenied;
        const QString message = callback.value(QStringLiteral("message"));
        showError(run.page, message.isEmpty() ? QStringLiteral("Connection failed") : message);
        co_return ConnectOutcome::failed;
    }
    const OAuthAssetPickerResult picked = co_await run.host.offerPicker(run.page, callback);
    if (run.gone())
        co_return ConnectOutcome::connected;
    if (picked.outcome == OAuthAssetPickerOutcome::attached) {
        co_await connectFlowRefresh(run);
        if (run.gone())
            co_return ConnectOutcome::connected;
    }
    switch (picked.outcome) {
    case OAuthAssetPickerOutcome::skipped:
        showInfo(run.page, QStringLiteral("Account linked. You can add Pages anytime from Settings."));
        break;
    case OAuthAssetPickerOutcome::attached:
        showSuccess(run.page, ConnectorConnectFlow::attachedSentence(picked));
        break;
    case OAuthAssetPickerOutcome::notShown: {
        const QString assetOutcome = callback.value(QStringLiteral("assetOutcome"));
        if (assetOutcome == QLatin1String("no_pages")) {
            showInfo(run.page,
                QStringLiteral("Connected. I didn't find any Pages you manage on this account yet."));
        } else if (assetOutcome == QLatin1String("pages_fetch_failed")) {
            showError(run.page, QStringLiteral("Connected, but I couldn't load your Pages just now."),
                QStringLiteral("Tap to try again from Settings."));
            runDetached(connectFlowOpenPicker(run.host, run.page, run.provider));
            co_return ConnectOutcome::connected;
        } else {
            showSuccess(run.page, QStringLiteral("Connected successfully!"));
        }
        break;
    }
    }
    std::optional<QString> connectionId;
    if (callback.contains(QStringLiteral("connectionId")))
        connectionId = callback.value(QStringLiteral("connectionId"));
    co_await connectFlowPostConnect(run, connectionId);
    co_return ConnectOutcome::connected;
}

QCoro::Task<ConnectOutcome> connectFlowOAuth(const ConnectFlowRun& run)
{
    std::exception_ptr failure;
    ConnectOutcome outcome = ConnectOutcome::failed;
    try {
        outcome = co_await connectFlowOAuthSteps(run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return outcome;
    debugPrint(QStringLiteral("[ConnectorConnectFlow] connect failed: ") + describeException(failure));
    if (!run.gone())
        showError(run.page, QStringLiteral("Failed to connect"));
    co_return ConnectOutcome::failed;
}

} // namespace

const QList<ConnectSetupPageRow>& trackedSetupPages()
{
    static const QList<ConnectSetupPageRow> rows {
        connectFlowRow("razorpay", "wizard:byok-razorpay"),
        connectFlowRow("telegram", "wizard:telegram-setup"),
        connectFlowRow("twilio", "wizard:twilio-setup"),
        connectFlowRow("mailgun", "wizard:mailgun-setup"),
    };
    return rows;
}

const QList<ConnectSetupPageRow>& plainSetupPages()
{
    static const QList<ConnectSetupPageRow> rows {
        connectFlowRow("app_store_connect"),
        connectFlowRow("google_play_console"),
        connectFlowRow("alohaa"),
        connectFlowRow("alohaa_stream"),
        connectFlowRow("gnani"),
        connectFlowRow("bolna"),
        connectFlowRow("heygen"),
        connectFlowRow("azure_openai"),
        connectFlowRow("openai"),
        connectFlowRow("jira"),
        connectFlowRow("employee_hub"),
        connectFlowRow("aws"),
        connectFlowRow("gcp"),
        connectFlowRow("azure"),
        connectFlowRow("telegram_user"),
        connectFlowRow("wordpress"),
    };
    return rows;
}

namespace wizard_routes {

void setRouteName(QWidget* page, const QString& routeName)
{
    if (page)
        page->setProperty(connectFlowRouteNameProperty, routeName);
}

QString routeNameOf(const QWidget* page)
{
    return page ? page->property(connectFlowRouteNameProperty).toString() : QString();
}

QCoro::Task<std::any> pushNamed(const QWidget* context, QWidget* page, QString routeName)
{
    Router* router = routerFor(context);
    if (!router) {
        delete page;
        co_return std::any {};
    }
    setRouteName(page, routeName);
    RouterNavigator* navigator = context ? RouterNavigator::of(context) : nullptr;
    if (navigator && navigator->router() != router)
        navigator = nullptr;
    co_return co_await router->pushPage(page, navigator);
}

int popWizardRoutes(const QWidget* context)
{
    RouterNavigator* navigator = context ? RouterNavigator::of(context) : nullptr;
    Router* router = navigator ? navigator->router() : nullptr;
    if (!router)
        return 0;
    int count = 0;
    for (int index = navigator->depth() - 1; index > 0; --index) {
        if (!routeNameOf(navigator->pageAt(index)).startsWith(QLatin1String("wizard:")))
            break;
        ++count;
    }
    router->runUnasked([router, count] {
        for (int i = 0; i < count; ++i)
            router->pop();
    });
    return count;
}

} // namespace wizard_routes

ConnectFlowHost ConnectFlowHost::standard()
{
    ConnectFlowHost host;
    host.pushPage = wizard_routes::pushNamed;
    host.pushLocation = connectFlowPushLocation;
    host.guard = XLinkHijackGuard::guardOrProceed;
    host.connect = [](QString provider, std::optional<QString> product) {
        return connect_requests::installed().connect(std::move(provider), std::move(product));
    };
    host.offerPicker = [](const QWidget* context, OAuthConnectResult callback) {
        return maybePresentOAuthAssetPickerForResult(context, std::move(callback));
    };
    host.presentPicker
        = [](const QWidget* context, QString provider) { return presentOAuthAssetPicker(context, provider); };
    return host;
}

namespace ConnectorConnectFlow {

QCoro::Task<ConnectOutcome> run(
    const QWidget* context, std::optional<QString> product, QString provider, Refresh refresh)
{
    return runWith(context, std::move(product), std::move(provider), std::move(refresh), std::nullopt,
        ConnectionIdsFor {}, ConnectFlowHost::standard());
}

QCoro::Task<ConnectOutcome> run(const QWidget* context, std::optional<QString> product, QString provider,
    Refresh refresh, std::optional<QString> label)
{
    return runWith(context, std::move(product), std::move(provider), std::move(refresh), std::move(label),
        ConnectionIdsFor {}, ConnectFlowHost::standard());
}

QCoro::Task<ConnectOutcome> run(const QWidget* context, std::optional<QString> product, QString provider,
    Refresh refresh, std::optional<QString> label, ConnectionIdsFor connectionIdsFor)
{
    return runWith(context, std::move(product), std::move(provider), std::move(refresh), std::move(label),
        std::move(connectionIdsFor), ConnectFlowHost::standard());
}

QCoro::Task<ConnectOutcome> runWith(const QWidget* context, std::optional<QString> product, QString provider,
    Refresh refresh, std::optional<QString> label, ConnectionIdsFor connectionIdsFor, ConnectFlowHost host)
{
    ConnectFlowRun flow { QPointer<const QWidget>(context), std::move(product), std::move(provider),
        std::move(refresh), std::move(label), std::move(connectionIdsFor), std::move(host) };
    const bool proceed = co_await flow.host.guard(flow.page, flow.provider);
    if (!proceed || flow.gone())
        co_return ConnectOutcome::cancelled;
    if (const ConnectSetupPageRow* tracked
        = connectFlowFind(trackedSetupPages(), flow.provider, flow.product)) {
        const ConnectSetupPageRow row = *tracked;
        co_return co_await connectFlowTrackedPage(flow, row);
    }
    if (const ConnectSetupPageRow* plain = connectFlowFind(plainSetupPages(), flow.provider, flow.product)) {
        const ConnectSetupPageRow row = *plain;
        co_return co_await connectFlowPlainPage(flow, row);
    }
    co_return co_await connectFlowOAuth(flow);
}

QString settingsTitle(
    const std::optional<QString>& label, const std::optional<QString>& product, const QString& provider)
{
    if (label && !label->isEmpty())
        return *label;
    QStringList words = product.value_or(provider).split(QLatin1Char('_'));
    for (QString& word : words)
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QString attachedSentence(const OAuthAssetPickerResult& result)
{
    QString text = QStringLiteral("Connected. ") + QString::number(result.attached) + QStringLiteral(" Page")
        + (result.attached == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" added.");
    if (result.attachedWithoutToken >= 1)
        text += QLatin1Char(' ') + QString::number(result.attachedWithoutToken)
            + QStringLiteral(" of them need a reconnect to finish setting up.");
    return text;
}

void setConnectionSettingsPageFactory(std::function<QWidget*(const ConnectionSettingsPageArgs& args)> factory)
{
    connectFlowSettingsFactory() = std::move(factory);
}

QWidget* makeConnectionSettingsPage(const ConnectionSettingsPageArgs& args)
{
    const auto& factory = connectFlowSettingsFactory();
    return factory ? factory(args) : nullptr;
}

} // namespace ConnectorConnectFlow
