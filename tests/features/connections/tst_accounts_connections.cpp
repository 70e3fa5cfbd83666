#include "features/connections/accounts_connections_page.h"
#include "features/connections/accounts_connections_view_model.h"
#include "features/connections/connections_services.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/style/zoom_scope.h"

#include "base/async.h"
#include "data/connections/connection_health_copy.h"
#include "data/connections/connector_catalog.h"
#include "fake_wait.h"
#include "ui/connections/connector_glyph.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmapCache>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

OAuthConnection accountsOAuth(
    const char* provider, bool connected, const char* id = nullptr, const char* accountId = nullptr)
{
    OAuthConnection c;
    c.provider = QString::fromLatin1(provider);
    c.connected = connected;
    if (id)
        c.id = QString::fromLatin1(id);
    if (accountId)
        c.providerAccountId = QString::fromLatin1(accountId);
    return c;
}

ProductConnection accountsProduct(
    const char* product, bool connected, const char* status, QStringList accountIds = {})
{
    ProductConnection p;
    p.product = QString::fromLatin1(product);
    p.connected = connected;
    p.status = QString::fromLatin1(status);
    for (const QString& id : accountIds) {
        ProductConnectionAccount account;
        account.id = id;
        p.connections.append(account);
    }
    p.accountCount = p.connections.size();
    return p;
}

// The page's world: what the loads answer and what the actions did.
struct AccountsWorld {
    QList<OAuthConnection> connections;
    QList<ProductConnection> products;
    QList<ConnectionHealthIssue> issues;
    QSet<QString> pending;
    std::optional<QString> storedMode;
    QStringList written;
    int loads = 0;
    QStringList shown; // "confirm:..", "success:..", "error:..", "info:.."
    QList<std::optional<bool>> answers; // confirmations, in order
    QStringList calls; // "connect:<product>|<provider>|<label>", "disconnect:.."
    QList<ConnectOutcome> outcomes; // connect results, in order
    std::optional<QStringList> idsSeen;
    bool disconnectWorks = true;
    std::optional<OAuthAssetPickerResult> picked;
    QList<ConnectionSettingsPageArgs> settingsOpened;
    bool setupConnects = false;
    bool cameraFeeds = false;
    int connectHoldMs = 0; // how long a connect runs before its refresh
};

ConnectionsServices accountsServices(std::shared_ptr<AccountsWorld> w)
{
    ConnectionsServices s;
    s.fetchConnections = [w]() -> QCoro::Task<QList<OAuthConnection>> {
        ++w->loads;
        // A copy: GCC 12 moves a member named in co_return out of the world.
        const QList<OAuthConnection> connections = w->connections;
        co_return connections;
    };
    s.fetchProductConnections = [w]() -> QCoro::Task<QList<ProductConnection>> {
        const QList<ProductConnection> products = w->products;
        co_return products;
    };
    s.fetchHealth = [w]() -> QCoro::Task<ConnectionHealthSnapshot> {
        ConnectionHealthSnapshot snapshot;
        snapshot.issues = w->issues;
        co_return snapshot;
    };
    s.fetchPendingReviewIds = [w]() -> QCoro::Task<QSet<QString>> {
        const QSet<QString> pending = w->pending;
        co_return pending;
    };
    s.connect = [w](std::optional<QString> product, QString provider, ConnectorConnectFlow::Refresh refresh,
                    std::optional<QString> label,
                    ConnectorConnectFlow::ConnectionIdsFor ids) -> QCoro::Task<ConnectOutcome> {
        w->calls << QStringLiteral("connect:%1|%2|%3")
                        .arg(product.value_or(QString()), provider, label.value_or(QString()));
        if (ids && product)
            w->idsSeen = ids(*product);
        if (w->connectHoldMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(w->connectHoldMs));
        co_await refresh();
        co_return w->outcomes.isEmpty() ? ConnectOutcome::connected : w->outcomes.takeFirst();
    };
    s.disconnectProvider = [w](QString provider) -> QCoro::Task<bool> {
        w->calls << QStringLiteral("disconnect:") + provider;
        co_return w->disconnectWorks;
    };
    s.disconnectProduct = [w](QString product) -> QCoro::Task<bool> {
        w->calls << QStringLiteral("disconnect-product:") + product;
        if (w->disconnectWorks)
            for (ProductConnection& p : w->products)
                if (p.product == product)
                    p.connected = false;
        co_return w->disconnectWorks;
    };
    s.disconnectConnection = [w](QString id) -> QCoro::Task<bool> {
        w->calls << QStringLiteral("disconnect-connection:") + id;
        co_return w->disconnectWorks;
    };
    s.openSettings = [w](ConnectionSettingsPageArgs args) { w->settingsOpened << args; };
    s.openSystemStreams = [w](QString id, QString title) {
        w->calls << QStringLiteral("streams:") + id + QLatin1Char('|') + title;
    };
    s.runSetupPage = [w](QString key) -> QCoro::Task<bool> {
        w->calls << QStringLiteral("setup:") + key;
        co_return w->setupConnects;
    };
    s.hasCameraFeeds = [w] { return w->cameraFeeds; };
    s.presentPicker = [w](QString provider) -> QCoro::Task<OAuthAssetPickerResult> {
        w->calls << QStringLiteral("picker:") + provider;
        co_return w->picked.value_or(OAuthAssetPickerResult {});
    };
    s.clearSignInWindow = [w]() -> QCoro::Task<> {
        w->calls << QStringLiteral("clear-sign-in");
        co_return;
    };
    s.readViewMode = [w] { return w->storedMode; };
    s.writeViewMode = [w](const QString& mode) { w->written << mode; };
    s.push = [w](const QString& location) { w->calls << QStringLiteral("push:") + location; };
    s.presenter.toastWithOptions = [w](QString title, ToastOptions options) {
        w->shown << QStringLiteral("%1:%2@%3ms")
                        .arg(options.variant == ToastVariant::error ? QStringLiteral("error")
                                                                    : QStringLiteral("other"),
                            title)
                        .arg(options.duration.count());
    };
    s.presenter.toast = [w](ToastVariant variant, QString title, QString) {
        const char* kind = variant == ToastVariant::error ? "error:"
            : variant == ToastVariant::success            ? "success:"
                                                          : "info:";
        w->shown << QString::fromLatin1(kind) + title;
    };
    s.presenter.confirm = [w](FeaturePresenter::Confirm request) -> QCoro::Task<std::optional<bool>> {
        w->shown << QStringLiteral("confirm:") + request.title;
        co_return w->answers.isEmpty() ? std::optional<bool>() : w->answers.takeFirst();
    };
    return s;
}

QStringList sectionKeys(const QList<AccountsSection>& sections)
{
    QStringList keys;
    for (const AccountsSection& s : sections)
        keys << s.key;
    return keys;
}

QStringList shownTitles(const QList<AccountsSection>& sections)
{
    QStringList titles;
    for (const AccountsSection& s : sections)
        for (const ConnectorCatalogEntry& e : s.entries)
            titles << e.title;
    return titles;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(ManageAccountsRequest)
Q_DECLARE_METATYPE(QList<OAuthConnection>)
Q_DECLARE_METATYPE(ConnectionHealthIssue)

class TstAccountsConnections : public QObject {
    Q_OBJECT

    std::shared_ptr<AccountsWorld> _w;
    std::unique_ptr<AccountsConnectionsViewModel> _vm;

    void openPage()
    {
        _vm = std::make_unique<AccountsConnectionsViewModel>(accountsServices(_w));
        _vm->open();
        QTRY_VERIFY(_vm->state().accounts.isSettled());
    }

private Q_SLOTS:
    void init() { _w = std::make_shared<AccountsWorld>(); }
    void cleanup()
    {
        _vm.reset();
        _w.reset();
    }

    void loadAppliesTheConnectionsAndPendingReviews()
    {
        _w->connections = { accountsOAuth("linkedin", true), accountsOAuth("employee_hub", true, "c1", "HR"),
            accountsOAuth("custom", true), accountsOAuth("custom", false, "c2", "Ledger") };
        _w->products = { accountsProduct("google_youtube", true, "connected", { "y1" }) };
        ConnectionHealthIssue issue;
        issue.connectionId = QStringLiteral("h1");
        _w->issues = { issue };
        _w->pending = { QStringLiteral("y1") };
        openPage();
        QCOMPARE(_vm->accounts().customSystems.size(), 2); // the system without an id is left out
        QCOMPARE(*_vm->accounts().customSystems[1].id, QStringLiteral("c2"));
        QCOMPARE(_vm->accounts().healthIssues.size(), 1);
        QTRY_COMPARE(_vm->state().pendingReviewConnectionIds, QSet<QString> { QStringLiteral("y1") });
        QCOMPARE(_w->loads, 1);
    }

    // A provider is connected when any of its connections is, whatever the
    // order the server lists them in.
    void providerConnectedWhenAnyConnectionIs_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected, then a later disconnected account") << true << false << true;
        QTest::newRow("disconnected, then connected") << false << true << true;
        QTest::newRow("both disconnected") << false << false << false;
    }
    void providerConnectedWhenAnyConnectionIs()
    {
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(bool, connected);
        _w->connections = { accountsOAuth("twitter", first, "t1"), accountsOAuth("twitter", second, "t2") };
        openPage();
        ConnectorCatalogEntry x;
        for (const ConnectorCatalogEntry& e : connector_catalog::entries())
            if (e.platform == QStringLiteral("Twitter"))
                x = e;
        QCOMPARE(x.title, QStringLiteral("Twitter / X"));
        QCOMPARE(_vm->isConnectorConnected(x), connected);
        QCOMPARE(_vm->actionFor(x),
            connected ? AccountsConnectionsViewModel::CardAction::reconnectOrDisconnect
                      : AccountsConnectionsViewModel::CardAction::connect);
    }

    void listControlsCutTheCatalogue_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("byVendor");
        QTest::newRow("search in titles, trimmed and any case")
            << "  GMAIL "
            << "all"
            << ""
            << ""
            << "curated" << QStringList { "Gmail" } << false;
        QTest::newRow("search in subtitles") << "short-form"
                                             << "all"
                                             << ""
                                             << ""
                                             << "curated" << QStringList { "TikTok" } << false;
        QTest::newRow("connected only") << ""
                                        << "connected"
                                        << ""
                                        << ""
                                        << "curated" << QStringList { "YouTube", "LinkedIn" } << false;
        QTest::newRow("vendor and A to Z") << ""
                                           << "all"
                                           << ""
                                           << "zoho"
                                           << "az"
                                           << QStringList { "Zoho Books", "Zoho CRM", "Zoho Desk",
                                                  "Zoho Inventory", "Zoho People", "Zoho Projects" }
                                           << true;
        QTest::newRow("nothing matches") << "no such thing"
                                         << "all"
                                         << ""
                                         << ""
                                         << "curated" << QStringList {} << false;
    }
    void listControlsCutTheCatalogue()
    {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(QString, area);
        QFETCH(QString, vendor);
        QFETCH(QString, sort);
        QFETCH(QStringList, titles);
        QFETCH(bool, byVendor);
        _w->connections = { accountsOAuth("linkedin", true) };
        _w->products = { accountsProduct("google_youtube", true, "connected"),
            accountsProduct("meta_facebook", false, "disconnected") };
        openPage();
        if (byVendor)
            _vm->setViewMode(QStringLiteral("provider"));
        _vm->setSearch(search);
        _vm->setStatusFilter(status);
        if (!area.isEmpty())
            _vm->setAreaFilter(area);
        if (!vendor.isEmpty())
            _vm->setVendorFilter(vendor);
        _vm->setSortMode(sort);
        const QList<AccountsSection> sections = _vm->sections();
        QCOMPARE(shownTitles(sections), titles);
        QVERIFY(_vm->hasActiveListControls());
        _vm->clearListControls();
        QVERIFY(!_vm->hasActiveListControls());
        QCOMPARE(_vm->state().sortMode, sort); // sort stays
    }

    void sectionsFollowTheGroupingInCatalogueOrder()
    {
        _w->connections = { accountsOAuth("custom", true, "c9", "Ledger Box") };
        openPage();
        const QList<AccountsSection> byArea = _vm->sections();
        QStringList expected;
        for (const QString& key : connector_catalog::areaOrder())
            if (sectionKeys(byArea).contains(key))
                expected << key;
        QCOMPARE(sectionKeys(byArea), expected); // area order
        for (const AccountsSection& s : byArea) {
            QCOMPARE(s.systems.isEmpty(), s.key != QStringLiteral("custom"));
            for (const ConnectorCatalogEntry& e : s.entries) {
                QCOMPARE(e.function, s.key);
                QVERIFY(e.enabled); // "Alohaa Live Calling" and "Gnani" never show
            }
            QCOMPARE(s.label, s.label.toUpper());
        }
        _vm->setViewMode(QStringLiteral("provider"));
        QCOMPARE(_w->written, QStringList { "provider" });
        for (const AccountsSection& s : _vm->sections())
            for (const ConnectorCatalogEntry& e : s.entries)
                QCOMPARE(e.providerTag, s.key);
        // Saved systems follow the search by their account id, not the status filter.
        _vm->setStatusFilter(QStringLiteral("connected"));
        _vm->setSearch(QStringLiteral("ledger"));
        const QList<AccountsSection> found = _vm->sections();
        QCOMPARE(sectionKeys(found), QStringList { "custom" });
        QCOMPARE(found.first().systems.size(), 1);
        _vm->setAreaFilter(QStringLiteral("social"));
        QVERIFY(_vm->sections().isEmpty());
    }

    void storedViewModeIsReadWhenValid_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("mode");
        QTest::newRow("vendors") << std::optional<QString>("provider") << "provider";
        QTest::newRow("unknown value") << std::optional<QString>("grid") << "function";
        QTest::newRow("none") << std::optional<QString>() << "function";
    }
    void storedViewModeIsReadWhenValid()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, mode);
        _w->storedMode = stored;
        openPage();
        QCOMPARE(_vm->state().viewMode, mode);
        _vm->setViewMode(QStringLiteral("grid")); // ignored
        QCOMPARE(_vm->state().viewMode, mode);
        QVERIFY(_w->written.isEmpty());
    }

    void productActionsFollowTheStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("action");
        using A = AccountsConnectionsViewModel::CardAction;
        QTest::newRow("pending assets") << "pending_assets" << true << int(A::finishSetupPicker);
        QTest::newRow("needs attention") << "needs_attention" << true << int(A::finishSetupConnect);
        QTest::newRow("connected") << "connected" << true << int(A::reconnectOrDisconnect);
        QTest::newRow("disconnected") << "disconnected" << false << int(A::connect);
    }
    void productActionsFollowTheStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, connected);
        QFETCH(int, action);
        _w->products = { accountsProduct("meta_facebook", connected, status.toLatin1().constData()),
            accountsProduct("meta_instagram", true, "connected") };
        openPage();
        QCOMPARE(
            int(_vm->actionFor(*connector_catalog::_catalogEntryForKey(QStringLiteral("meta_facebook")))),
            action);
        // A read-only product offers nothing.
        QCOMPARE(_vm->actionFor(*connector_catalog::_catalogEntryForKey(QStringLiteral("meta_instagram"))),
            AccountsConnectionsViewModel::CardAction::none);
    }

    // A read-only product's row shows a faint green check (70 % of the
    // green) while it is connected; its card shows none.
    void readOnlyRowShowsAFaintCheckWhenConnected()
    {
        _w->products = { accountsProduct("meta_instagram", true, "connected", { "i1" }) };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(700, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        AccountsEntryRow* instagram = page.rowFor(QStringLiteral("Instagram"));
        QVERIFY(instagram && !instagram->isCardForm());
        KitLabel* check = instagram->checkLabel();
        QVERIFY(!check->isHidden());
        const QColor colour = check->colour();
        QCOMPARE(colour.rgb(), QColor::fromRgba(AppTheme::successGreen).rgb());
        QVERIFY2(qAbs(colour.alphaF() - 0.7) < 0.01, qPrintable(QString::number(colour.alphaF())));
        AccountsEntryRow* other = page.rowFor(QStringLiteral("Pages Messaging"));
        QVERIFY(other && other->checkLabel()->isHidden());
        page.resize(1280, 700);
        QTRY_VERIFY(instagram->isCardForm());
        QVERIFY(check->isHidden());
    }

    void connectRunsTheFlowWithTheProductsAccountIds()
    {
        _w->products = { accountsProduct("google_youtube", true, "connected", { "a1", "a2" }) };
        openPage();
        QSignalSpy changes(_vm.get(), &AccountsConnectionsViewModel::changed);
        _vm->connectProduct(QStringLiteral("google"), QStringLiteral("google_youtube"));
        QTRY_VERIFY(!_vm->state().connectingKey && _w->loads == 2);
        QCOMPARE(_w->calls, QStringList { "connect:google_youtube|google|YouTube" });
        QCOMPARE(*_w->idsSeen, (QStringList { "a1", "a2" })); // in the product's order
        QVERIFY(changes.size() >= 2); // busy on, then off
    }

    void xRefusalOffersTheAccountSwitch_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("switch, refused again: no second prompt")
            << std::optional<bool>(true)
            << QStringList { "connect:|twitter|Twitter / X", "clear-sign-in", "connect:|twitter|Twitter / X" }
            << QStringList { "confirm:Sign-in stopped", "info:Switching X account" };
        QTest::newRow("not now") << std::optional<bool>(false)
                                 << QStringList { "connect:|twitter|Twitter / X" }
                                 << QStringList { "confirm:Sign-in stopped", "error:Failed to connect" };
        QTest::newRow("dismissed") << std::optional<bool>() << QStringList { "connect:|twitter|Twitter / X" }
                                   << QStringList { "confirm:Sign-in stopped", "error:Failed to connect" };
    }
    void xRefusalOffersTheAccountSwitch()
    {
        QFETCH(std::optional<bool>, answer);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, shown);
        _w->outcomes = { ConnectOutcome::xAccessDenied, ConnectOutcome::xAccessDenied };
        _w->answers = { answer };
        openPage();
        _vm->connectPlatform(QStringLiteral("Twitter"));
        QTRY_COMPARE(_w->calls, calls);
        QTRY_VERIFY(!_vm->state().xSwitchPromptOpen && !_vm->state().connectingKey);
        QCOMPARE(_w->shown, shown);
    }

    void disconnectAsksThenReloads_data()
    {
        QTest::addColumn<bool>("product");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("works");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("loads");
        QTest::newRow("provider, done")
            << false << std::optional<bool>(true) << true
            << QStringList { "confirm:Disconnect LinkedIn?", "success:LinkedIn disconnected" } << 2;
        QTest::newRow("provider, refused by the server")
            << false << std::optional<bool>(true) << false
            << QStringList { "confirm:Disconnect LinkedIn?", "error:Failed to disconnect LinkedIn" } << 1;
        QTest::newRow("provider, cancelled") << false << std::optional<bool>(false) << true
                                             << QStringList { "confirm:Disconnect LinkedIn?" } << 1;
        QTest::newRow("product, done")
            << true << std::optional<bool>(true) << true
            << QStringList { "confirm:Disconnect?", "success:Disconnected successfully" } << 2;
        QTest::newRow("product, refused")
            << true << std::optional<bool>(true) << false
            << QStringList { "confirm:Disconnect?", "error:Failed to disconnect" } << 1;
        QTest::newRow("product, dismissed")
            << true << std::optional<bool>() << true << QStringList { "confirm:Disconnect?" } << 1;
    }
    void disconnectAsksThenReloads()
    {
        QFETCH(bool, product);
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, works);
        QFETCH(QStringList, shown);
        QFETCH(int, loads);
        _w->answers = { answer };
        _w->disconnectWorks = works;
        openPage();
        if (product)
            _vm->confirmDisconnectProduct(QStringLiteral("google_youtube"));
        else
            _vm->confirmDisconnect(QStringLiteral("LinkedIn"));
        QTRY_COMPARE(_w->shown, shown);
        QCOMPARE(_w->loads, loads);
        const bool called = answer == true;
        QCOMPARE(_w->calls.size(), called ? 1 : 0);
        if (called)
            QCOMPARE(_w->calls.first(),
                product ? QStringLiteral("disconnect-product:google_youtube")
                        : QStringLiteral("disconnect:linkedin"));
    }

    void finishSetupReloadsOnlyWhenPagesWereAttached_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("loads");
        QTest::newRow("attached")
            << int(OAuthAssetPickerOutcome::attached)
            << QStringList { "success:Connected. 2 Pages added. 1 of them need a reconnect to "
                             "finish setting up." }
            << 2;
        QTest::newRow("dismissed") << int(OAuthAssetPickerOutcome::skipped) << QStringList {} << 1;
    }
    void finishSetupReloadsOnlyWhenPagesWereAttached()
    {
        QFETCH(int, outcome);
        QFETCH(QStringList, shown);
        QFETCH(int, loads);
        _w->picked = OAuthAssetPickerResult { OAuthAssetPickerOutcome(outcome), 2, 1 };
        openPage();
        _vm->finishSetup(QStringLiteral("facebook"), QStringLiteral("meta_facebook"));
        QTRY_COMPARE(_w->loads, loads);
        QTRY_COMPARE(_w->shown, shown);
        QCOMPARE(_w->calls, QStringList { "picker:facebook" });
        QVERIFY(!_vm->state().connectingKey);
    }

    // The page builds one row per entry once, then shows, hides and moves
    // them as the controls change; a row's Connect runs the flow.
    // The catalogue's faces: the spinner until the load ends, the empty
    // state when the search leaves nothing, whose "Clear filters" brings
    // back the same rows.
    void catalogueFacesFollowTheLoadAndTheSearch()
    {
        ConnectionsServices services = accountsServices(_w);
        const auto fetch = services.fetchConnections;
        services.fetchConnections = [fetch]() -> QCoro::Task<QList<OAuthConnection>> {
            QTimer late;
            late.setSingleShot(true);
            late.start(30);
            co_await late;
            co_return co_await fetch();
        };
        AccountsConnectionsPage page(services);
        page.resize(1000, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        const QList<AccountsEntryRow*> rows = page.visibleRows();
        QVERIFY(!rows.isEmpty());

        page.viewModel()->setSearch(QStringLiteral("no such thing"));
        QCOMPARE(faces->phase(), LoadFaces::Phase::empty);
        QVERIFY(faces->faceText());
        QCOMPARE(faces->faceText()->text(), QStringLiteral("Nothing matches"));
        auto* clear = faces->currentFace()->findChild<CleanButton*>();
        QVERIFY(clear && clear->isVisibleTo(&page));
        Q_EMIT clear->activated();
        QCOMPARE(faces->phase(), LoadFaces::Phase::content);
        QVERIFY(page.viewModel()->state().search.isEmpty());
        QCOMPARE(page.visibleRows(), rows);
    }

    void pageKeepsItsRowsAcrossSearches()
    {
        _w->connections = { accountsOAuth("linkedin", true) };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        int enabled = 0;
        for (const ConnectorCatalogEntry& e : connector_catalog::entries())
            enabled += e.enabled ? 1 : 0;
        const QList<AccountsEntryRow*> all = page.visibleRows();
        QCOMPARE(all.size(), enabled);
        page.viewModel()->setSearch(QStringLiteral("zoho"));
        const QList<AccountsEntryRow*> zoho = page.visibleRows();
        QCOMPARE(zoho.size(), 6);
        for (AccountsEntryRow* row : zoho)
            QVERIFY(all.contains(row));
        page.viewModel()->setSearch(QString());
        QCOMPARE(page.visibleRows().size(), enabled);

        AccountsEntryRow* linkedin = page.rowFor(QStringLiteral("LinkedIn"));
        QVERIFY(
            linkedin && !linkedin->reconnectButton()->isHidden() && linkedin->connectButton()->isHidden());
        AccountsEntryRow* gmail = page.rowFor(QStringLiteral("Gmail"));
        QVERIFY(gmail && !gmail->connectButton()->isHidden());
        Q_EMIT gmail->connectButton()->activated();
        QTRY_VERIFY(!_w->calls.isEmpty());
        QVERIFY(
            _w->calls.first().startsWith(QStringLiteral("connect:google_workspace_gmail|google_workspace|")));
    }

    void manageLinkAndReviewMarkFollowTheAccounts_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("review"); // empty: none
        QTest::newRow("one account") << true << QStringList { "a1" } << "Manage account"
                                     << "";
        QTest::newRow("three accounts, the second pending")
            << true << QStringList { "a1", "p2", "p3" } << "Manage 3 accounts"
            << "p2";
        QTest::newRow("not connected: no review mark") << false << QStringList { "p2" } << "Manage 1 accounts"
                                                       << "";
    }
    void manageLinkAndReviewMarkFollowTheAccounts()
    {
        QFETCH(bool, connected);
        QFETCH(QStringList, accounts);
        QFETCH(QString, label);
        QFETCH(QString, review);
        _w->products = { accountsProduct("google_workspace_gmail", connected, "connected", accounts) };
        _w->pending = { QStringLiteral("p2"), QStringLiteral("p3") };
        openPage();
        QTRY_VERIFY(!_vm->state().pendingReviewConnectionIds.isEmpty());
        ConnectorCatalogEntry gmail;
        for (const ConnectorCatalogEntry& e : connector_catalog::entries())
            if (e.product == QStringLiteral("google_workspace_gmail"))
                gmail = e;
        if (connected)
            QCOMPARE(AccountsConnectionsViewModel::manageAccountsLabel(int(accounts.size())), label);
        QCOMPARE(_vm->reviewConnectionIdFor(gmail).value_or(QString()), review);

        QSignalSpy asked(_vm.get(), &AccountsConnectionsViewModel::manageAccountsRequested);
        _vm->manageAccounts(QStringLiteral("google_workspace"), QStringLiteral("google_workspace_gmail"),
            QStringLiteral("Gmail"));
        QCOMPARE(asked.size(), 1);
        const auto request = asked.first().first().value<ManageAccountsRequest>();
        QCOMPARE(request.accounts.size(), accounts.size());
        QCOMPARE(request.title, QStringLiteral("Gmail"));
        if (!review.isEmpty()) {
            _vm->openProposalReview(review);
            QCOMPARE(
                _w->calls.last(), QStringLiteral("push:/connections/") + review + QStringLiteral("/review"));
        }
    }

    // One account goes from the sheet: asked first, the sheet closed before
    // the call, the page reloaded only when it worked.
    void disconnectOneAccountFromTheSheet_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("works");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("loads");
        QTest::newRow("confirmed") << std::optional<bool>(true) << true
                                   << QStringList { "closed", "disconnect-connection:g 2" }
                                   << QStringList { "confirm:Disconnect Shop inbox?" } << 2;
        QTest::newRow("refused by the server")
            << std::optional<bool>(true) << false << QStringList { "closed", "disconnect-connection:g 2" }
            << QStringList { "confirm:Disconnect Shop inbox?",
                   "error:Could not disconnect that account. Try again.@4000ms" }
            << 1;
        QTest::newRow("declined") << std::optional<bool>(false) << true << QStringList {}
                                  << QStringList { "confirm:Disconnect Shop inbox?" } << 1;
    }
    void disconnectOneAccountFromTheSheet()
    {
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, works);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, shown);
        QFETCH(int, loads);
        _w->disconnectWorks = works;
        _w->answers = { answer };
        openPage();
        ProductConnectionAccount account;
        account.id = QStringLiteral("g 2");
        account.providerAccountId = QStringLiteral("shop@example.com");
        account.accountLabel = QStringLiteral("Shop inbox");
        const auto world = _w;
        runTask(
            _vm->confirmDisconnectConnection(account, [world] { world->calls << QStringLiteral("closed"); }));
        QCOMPARE(_w->calls, calls);
        QCOMPARE(_w->shown, shown);
        QCOMPARE(_w->loads, loads);
    }

    void settingsActionOpensTheRightPage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("settingsTitle"); // empty: no settings action
        QTest::newRow("Telegram Bot") << "Telegram Bot"
                                      << "Telegram";
        QTest::newRow("Razorpay") << "Razorpay"
                                  << "Razorpay";
        QTest::newRow("Connect your own") << "Connect your own"
                                          << "";
    }
    void settingsActionOpensTheRightPage()
    {
        QFETCH(QString, title);
        QFETCH(QString, settingsTitle);
        ConnectorCatalogEntry entry;
        for (const ConnectorCatalogEntry& e : connector_catalog::entries())
            if (e.title == title)
                entry = e;
        QCOMPARE(entry.title, title);
        QCOMPARE(AccountsConnectionsViewModel::settingsTitleFor(entry).value_or(QString()), settingsTitle);
    }

    void settingsOfAnInHouseSystemOpenItsStreams_data()
    {
        QTest::addColumn<QString>("connectionId");
        QTest::addColumn<int>("systems");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with the issue's id") << "hub-9" << 0 << "streams:hub-9|";
        QTest::newRow("none saved") << "" << 0 << "error:I couldn't find that connection. Try reconnecting.";
        QTest::newRow("one saved") << "" << 1 << "streams:hub-1|HR one";
        QTest::newRow("two saved: a choice") << "" << 2 << "choice:2";
    }
    void settingsOfAnInHouseSystemOpenItsStreams()
    {
        QFETCH(QString, connectionId);
        QFETCH(int, systems);
        QFETCH(QString, expected);
        if (systems >= 1)
            _w->connections << accountsOAuth("employee_hub", true, "hub-1", "HR one");
        if (systems >= 2)
            _w->connections << accountsOAuth("employee_hub", true, "hub-2", "HR two");
        _w->connections << accountsOAuth("employee_hub", true); // without an id: never offered
        openPage();
        QSignalSpy choice(_vm.get(), &AccountsConnectionsViewModel::systemChoiceRequested);
        _vm->openConnectionSettings(true, QStringLiteral("HR"), QStringLiteral("employee_hub"), std::nullopt,
            connectionId.isEmpty() ? std::nullopt : std::optional<QString>(connectionId));
        QStringList seen;
        QTRY_VERIFY(!_w->calls.isEmpty() || !_w->shown.isEmpty() || !choice.isEmpty());
        for (const QString& call : _w->calls)
            if (call.startsWith(QStringLiteral("streams:")))
                seen << call.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|')
                        + (call.contains(QStringLiteral("HR one")) ? QStringLiteral("HR one") : QString());
        seen << _w->shown;
        if (!choice.isEmpty())
            seen << QStringLiteral("choice:%1")
                        .arg(choice.first().first().value<QList<OAuthConnection>>().size());
        QCOMPARE(seen, QStringList { expected });
        QVERIFY(_w->settingsOpened.isEmpty());
    }

    void settingsOfAProductOpenTheSettingsPage()
    {
        openPage();
        _vm->openConnectionSettings(false, QStringLiteral("Zoho Books"), QStringLiteral("zoho"),
            QStringLiteral("zoho_books"), std::nullopt);
        QCOMPARE(_w->settingsOpened.size(), 1);
        const ConnectionSettingsPageArgs& args = _w->settingsOpened.first();
        QCOMPARE(args.title, QStringLiteral("Zoho Books"));
        QCOMPARE(args.provider, QStringLiteral("zoho"));
        QCOMPARE(args.product, std::optional<QString>(QStringLiteral("zoho_books")));
        QVERIFY(!args.connectionId);
        QVERIFY(!args.isConnected);
        QVERIFY(!args.firstTime);
    }

    void savedSystemActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("works");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("loads");
        QTest::newRow("remove") << "remove"
                                << "custom" << true
                                << QStringList { "confirm:Remove this system?", "disconnect-connection:c2",
                                       "success:Removed" }
                                << 2;
        QTest::newRow("remove refused")
            << "remove"
            << "custom" << false
            << QStringList { "confirm:Remove this system?", "disconnect-connection:c2",
                   "error:Couldn't remove that. Try again." }
            << 1;
        QTest::newRow("reconnect in-house, connected")
            << "reconnect"
            << "employee_hub" << true << QStringList { "setup:employee_hub_keys" } << 2;
        QTest::newRow("reconnect custom, left")
            << "reconnect"
            << "custom" << false << QStringList { "setup:custom_key_secret" } << 1;
        QTest::newRow("streams") << "streams"
                                 << "custom" << true << QStringList { "streams:c2|Ledger" } << 1;
    }
    void savedSystemActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, provider);
        QFETCH(bool, works);
        QFETCH(QStringList, expected);
        QFETCH(int, loads);
        _w->connections = { accountsOAuth(provider.toLatin1().constData(), true, "c2", "Ledger") };
        _w->disconnectWorks = works;
        _w->setupConnects = works;
        _w->answers = { true };
        openPage();
        const OAuthConnection system = _vm->accounts().customSystems.first();
        if (action == QLatin1String("remove"))
            runTask(_vm->doRemoveSystem(system));
        else if (action == QLatin1String("reconnect"))
            runTask(_vm->doReconnectSystem(system));
        else
            _vm->openSystemStreams(system);
        QStringList seen;
        for (const QString& line : _w->shown)
            if (line.startsWith(QStringLiteral("confirm:")))
                seen << line;
        seen << _w->calls;
        for (const QString& line : _w->shown)
            if (!line.startsWith(QStringLiteral("confirm:")))
                seen << line;
        QCOMPARE(seen, expected);
        QCOMPARE(_w->loads, loads);
        QCOMPARE(AccountsConnectionsViewModel::systemSubtitle(system),
            provider == QLatin1String("employee_hub")
                ? QStringLiteral("Watching invoices, expenses, people and payroll")
                : QStringLiteral("Saved — being wired up"));
    }

    void camerasRowOnlyWithFeedsAndNoListControl()
    {
        openPage();
        QVERIFY(!_vm->showCamerasRow());
        _w->cameraFeeds = true;
        QVERIFY(_vm->showCamerasRow());
        _vm->setSearch(QStringLiteral("cam"));
        QVERIFY(!_vm->showCamerasRow());
        _vm->clearListControls();
        QVERIFY(_vm->showCamerasRow());
        _vm->openCameras();
        QCOMPARE(_w->calls.last(), QStringLiteral("push:/cameras"));
    }

    // Above 840 px the entries are cards of a two-column grid, below rows of
    // a panel; crossing the line moves the same widgets.
    void pageSwitchesBetweenGridAndRowsAtTheBreakpoint()
    {
        _w->products = { accountsProduct("google_workspace_gmail", true, "connected", { "a1", "a2" }) };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        QVERIFY(page.showsGrid());
        const QString wideIntro
            = QStringLiteral("Link your social media and external accounts to enhance your experience");
        QCOMPARE(page.introLabel()->text(), wideIntro);
        AccountsEntryRow* gmail = page.rowFor(QStringLiteral("Gmail"));
        QVERIFY(gmail && gmail->isCardForm());
        QVERIFY(!gmail->manageButton()->isHidden());
        QCOMPARE(gmail->manageButton()->text(), QStringLiteral("Manage 2 accounts"));
        QVERIFY(!gmail->opensSheetOnTap());
        const QList<AccountsEntryRow*> wide = page.visibleRows();

        page.resize(700, 700);
        QTRY_VERIFY(!page.showsGrid());
        QCOMPARE(page.introLabel()->text(), QStringLiteral("Link your social media and external accounts"));
        QVERIFY(!gmail->isCardForm());
        QVERIFY(gmail->manageButton()->isHidden());
        QVERIFY(gmail->subtitleLabel()->text().endsWith(QStringLiteral(" (2)")));
        QVERIFY(gmail->opensSheetOnTap());
        QCOMPARE(page.visibleRows(), wide);

        AccountsEntryRow* telegram = page.rowFor(QStringLiteral("Telegram Bot"));
        QVERIFY(telegram && !telegram->settingsButton()->isHidden());
        AccountsEntryRow* own = page.rowFor(QStringLiteral("Connect your own"));
        QVERIFY(own && own->settingsButton()->isHidden() && !own->connectButton()->isHidden());
        QVERIFY(page.camerasGroup()->isHidden());
    }

    // A change of zoom crosses the breakpoint as a resize does: the page's
    // width stays, its logical width does not.
    void zoomCrossesTheBreakpointAtTheSameWidth()
    {
        ZoomScope scope;
        scope.resize(1000, 700);
        auto* page = new AccountsConnectionsPage(accountsServices(_w), &scope);
        page->resize(1000, 700);
        scope.show();
        QTRY_VERIFY(page->viewModel()->state().accounts.isSettled());
        QVERIFY(page->showsGrid());
        scope.setFactor(2.0);
        QTRY_VERIFY(!page->showsGrid());
        QCOMPARE(page->introLabel()->text(), QStringLiteral("Link your social media and external accounts"));
        AccountsEntryRow* gmail = page->rowFor(QStringLiteral("Gmail"));
        QVERIFY(gmail && !gmail->isCardForm());
        scope.setFactor(1.0);
        QTRY_VERIFY(page->showsGrid());
        QVERIFY(gmail->isCardForm());
    }

    // A crossing lays each entry out once, at its place in the new form:
    // nothing is laid out first in the old form at the new width, nor again
    // when the turn ends.
    void crossingLaysEachEntryOutOnce_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("to rows") << 1280 << 800;
        QTest::newRow("to the grid") << 800 << 1280;
    }
    void crossingLaysEachEntryOutOnce()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        _w->products = { accountsProduct("google_workspace_gmail", true, "connected", { "a1", "a2" }) };
        _w->connections = { accountsOAuth("custom", true, "c2", "Ledger") };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(from, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        QCoreApplication::processEvents();
        struct Resizes : QObject {
            QHash<QObject*, int> counts;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Resize)
                    ++counts[watched];
                return false;
            }
        } resizes;
        const QList<AccountsEntryRow*> rows = page.visibleRows();
        QVERIFY(rows.size() > 10);
        for (AccountsEntryRow* row : rows)
            row->installEventFilter(&resizes);

        page.resize(to, 700);
        QCOMPARE(page.showsGrid(), to >= 840);
        QHash<AccountsEntryRow*, QRect> placed;
        for (AccountsEntryRow* row : rows) {
            QCOMPARE(row->isCardForm(), page.showsGrid());
            QVERIFY2(resizes.counts.value(row) == 1, qPrintable(row->entry().title));
            placed.insert(row, row->geometry());
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (AccountsEntryRow* row : rows) {
            QVERIFY2(resizes.counts.value(row) == 1, qPrintable(row->entry().title));
            QCOMPARE(row->geometry(), placed.value(row));
        }
    }

    // After a crossing the page lies as a page built at that width does:
    // no size kept from the other form is left behind.
    void crossingLeavesThePageAsBuiltAtItsWidth_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("to rows") << 1280 << 800;
        QTest::newRow("to the grid") << 800 << 1280;
        QTest::newRow("to rows, then back") << 800 << 800;
    }
    void crossingLeavesThePageAsBuiltAtItsWidth()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        _w->products = { accountsProduct("google_workspace_gmail", true, "connected", { "a1", "a2" }) };
        _w->connections = { accountsOAuth("custom", true, "c2", "Ledger") };
        const auto open = [this](AccountsConnectionsPage& page, int width) {
            page.resize(width, 700);
            page.show();
            QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
            QCoreApplication::processEvents();
        };
        // Where everything the page shows lies, by name, in page coordinates.
        const auto layoutOf = [](AccountsConnectionsPage& page) {
            QMap<QString, QRect> out;
            for (QWidget* w : page.findChildren<QWidget*>()) {
                if (!w->isVisibleTo(&page) || w->objectName().isEmpty())
                    continue;
                QString name = w->objectName();
                if (QWidget* entry = w->parentWidget();
                    entry && entry->objectName().startsWith(QLatin1String("accounts-")))
                    name = entry->objectName() + QLatin1Char('/') + name;
                out.insert(name, QRect(w->mapTo(&page, QPoint(0, 0)), w->size()));
            }
            for (ConnectorIconTile* tile : page.findChildren<ConnectorIconTile*>())
                if (tile->isVisibleTo(&page))
                    out.insert(tile->parentWidget()->objectName() + QStringLiteral("/tile"),
                        QRect(tile->mapTo(&page, QPoint(0, 0)), tile->size()));
            return out;
        };
        AccountsConnectionsPage crossed(accountsServices(_w));
        open(crossed, from);
        if (from == to)
            crossed.resize(from >= 840 ? 800 : 1280, 700);
        crossed.resize(to, 700);
        QCoreApplication::processEvents();
        AccountsConnectionsPage fresh(accountsServices(_w));
        open(fresh, to);
        const QMap<QString, QRect> got = layoutOf(crossed);
        const QMap<QString, QRect> want = layoutOf(fresh);
        QVERIFY(want.size() > 100);
        QCOMPARE(QStringList(got.keys()), QStringList(want.keys()));
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(),
                qPrintable(QStringLiteral("%1: %2,%3 %4x%5, built at the width %6,%7 %8x%9")
                               .arg(it.key())
                               .arg(got.value(it.key()).x())
                               .arg(got.value(it.key()).y())
                               .arg(got.value(it.key()).width())
                               .arg(got.value(it.key()).height())
                               .arg(it.value().x())
                               .arg(it.value().y())
                               .arg(it.value().width())
                               .arg(it.value().height())));
    }

    // Once a tile has painted, its picture for the other form is drawn too,
    // and a crossing paints the tiles from those pictures as they would be
    // drawn anew.
    void tilesOfTheOtherFormAreDrawnAhead()
    {
        QPixmapCache::clear();
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        QList<ConnectorIconTile*> tiles;
        for (ConnectorIconTile* tile : page.findChildren<ConnectorIconTile*>())
            if (tile->isVisible() && tile->visibleRegion().boundingRect() == tile->rect())
                tiles << tile;
        QVERIFY(tiles.size() > 4);
        page.grab();
        for (ConnectorIconTile* tile : std::as_const(tiles)) {
            QVERIFY(tile->hasPictureFor(true));
            QTRY_VERIFY2(tile->hasPictureFor(false), qPrintable(tile->iconName()));
        }
        page.resize(800, 700);
        QTRY_VERIFY(!page.showsGrid());
        QCoreApplication::processEvents();
        for (ConnectorIconTile* tile : std::as_const(tiles)) {
            const QImage ahead = tile->grab().toImage();
            QPixmapCache::clear();
            QVERIFY(!tile->hasPictureFor(false));
            QCOMPARE(tile->grab().toImage(), ahead);
        }
    }

    // An entry's labels remember their heights across the layout passes of
    // a crossing: a new text or a new zoom is measured again.
    void entryLabelsMeasureAgainForANewTextOrZoom()
    {
        ZoomScope scope;
        scope.resize(700, 700);
        auto* page = new AccountsConnectionsPage(accountsServices(_w), &scope);
        page->resize(700, 700);
        scope.show();
        QTRY_VERIFY(page->viewModel()->state().accounts.isSettled());
        AccountsEntryRow* gmail = page->rowFor(QStringLiteral("Gmail"));
        QVERIFY(gmail && !gmail->isCardForm());
        KitLabel* subtitle = gmail->subtitleLabel();
        const int width = 200;
        const int oneLine = subtitle->heightForWidth(width);
        const QString shortText = subtitle->text();
        subtitle->setText(shortText + QStringLiteral(" and a good deal more words than one line holds"));
        QVERIFY(subtitle->heightForWidth(width) > oneLine);
        subtitle->setText(shortText);
        QCOMPARE(subtitle->heightForWidth(width), oneLine);
        scope.setFactor(1.5);
        QVERIFY(subtitle->heightForWidth(width) > oneLine);
        scope.setFactor(1.0);
        QCOMPARE(subtitle->heightForWidth(width), oneLine);
        // Laid out again, the row follows its label.
        subtitle->setText(shortText + QStringLiteral(" and a good deal more words than one line holds"));
        const int before = gmail->height();
        QTRY_VERIFY(gmail->height() > before);
    }

    // On a card the accounts link is drawn as the card's other actions are:
    // in the accent colour, its glyph starting where the action glyphs under
    // it start (not black and centred in a padded button), in both themes.
    void manageLinkIsAccentAndAlignedWithTheActions_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void manageLinkIsAccentAndAlignedWithTheActions()
    {
        QFETCH(bool, dark);
        ThemeController::instance().setDark(dark, false);
        const auto light = qScopeGuard([] { ThemeController::instance().setDark(false, false); });
        _w->products = { accountsProduct("google_workspace_gmail", true, "connected", { "a1", "a2" }) };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        AccountsEntryRow* gmail = page.rowFor(QStringLiteral("Gmail"));
        QVERIFY(gmail && gmail->isCardForm());
        QTRY_VERIFY(gmail->manageButton()->isVisible() && gmail->reconnectButton()->isVisible());
        QTRY_VERIFY(gmail->width() > 200 && gmail->manageButton()->width() > 0);
        const QImage face = gmail->grab().toImage();
        const QColor background = AppTheme::bgCard(gmail);
        // The leftmost column inside `r` that differs from the card's face.
        const auto firstInk = [&](const QRect& r) {
            for (int x = r.left(); x <= r.right(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    const QColor c = face.pixelColor(x, y);
                    if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                            + qAbs(c.blue() - background.blue())
                        > 90)
                        return x;
                }
            return -1;
        };
        TextActionButton* link = gmail->manageButton();
        const QRect linkRect(link->mapTo(gmail, QPoint(0, 0)), link->size());
        int actionsLeft = gmail->width();
        for (ElegantIconButton* action :
            { gmail->settingsButton(), gmail->reconnectButton(), gmail->disconnectButton() })
            if (action->isVisible())
                actionsLeft = qMin(actionsLeft, action->mapTo(gmail, QPoint(0, 0)).x());
        const QRect actionsRect(actionsLeft, gmail->reconnectButton()->mapTo(gmail, QPoint(0, 0)).y(),
            gmail->width() - actionsLeft, gmail->reconnectButton()->height());
        const int linkInk = firstInk(linkRect);
        const int actionInk = firstInk(actionsRect);
        QVERIFY(linkInk >= 0 && actionInk >= 0);
        QVERIFY2(qAbs(linkInk - actionInk) <= 3,
            qPrintable(QStringLiteral("link ink at %1, actions' at %2").arg(linkInk).arg(actionInk)));
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        int accentPixels = 0;
        for (int x = linkRect.left(); x <= linkRect.right(); ++x)
            for (int y = linkRect.top(); y <= linkRect.bottom(); ++y) {
                const QColor c = face.pixelColor(x, y);
                if (qAbs(c.red() - accent.red()) + qAbs(c.green() - accent.green())
                        + qAbs(c.blue() - accent.blue())
                    < 60)
                    ++accentPixels;
            }
        QVERIFY2(accentPixels > 20, qPrintable(QString::number(accentPixels)));
    }

    // A section's only card (Twilio) or its odd last one is as wide as the
    // cards of a full row of the grid: the column beside it stays reserved.
    void loneCardIsAsWideAsTheGridsOthers()
    {
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        QVERIFY(page.showsGrid());
        AccountsEntryRow* lone = page.rowFor(QStringLiteral("Twilio"));
        AccountsEntryRow* paired = page.rowFor(QStringLiteral("Slack"));
        QVERIFY(lone && paired && lone->parentWidget() != paired->parentWidget());
        QTRY_VERIFY(paired->width() > 100);
        QCOMPARE(lone->width(), paired->width());
        QCOMPARE(lone->x(), paired->x());
    }

    // "Review setup" and "Finish setup" are solid warning chips, on cards and
    // on rows; a tap (or Enter with the focus on one) runs its action.
    void reviewAndFinishAreWarningChipsThatAct_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("cards, tapped") << 1280 << false;
        QTest::newRow("rows, from the keyboard") << 800 << true;
    }
    void reviewAndFinishAreWarningChipsThatAct()
    {
        QFETCH(int, width);
        QFETCH(bool, keyboard);
        _w->products = { accountsProduct("google_workspace_gmail", true, "connected", { "p2" }),
            accountsProduct("meta_facebook", true, "pending_assets", { "f1" }) };
        _w->pending = { QStringLiteral("p2") };
        _w->picked = OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(width, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        QTRY_VERIFY(!page.viewModel()->state().pendingReviewConnectionIds.isEmpty());
        AccountsEntryRow* gmail = page.rowFor(QStringLiteral("Gmail"));
        AccountsEntryRow* facebook = page.rowFor(QStringLiteral("Facebook"));
        QVERIFY(gmail && facebook);
        const QColor warning = ElegantSurface::toneColour(ElegantTone::warning);
        const auto press = [keyboard](ElegantToneChip* chip) {
            QTRY_VERIFY(chip->isVisible() && chip->width() > 0);
            QVERIFY(chip->tone() == ElegantTone::warning);
            if (keyboard) {
                chip->setFocus(Qt::TabFocusReason);
                QTest::keyClick(chip, Qt::Key_Return);
            } else {
                QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
            }
        };
        QCOMPARE(gmail->reviewButton()->text(), QStringLiteral("Review setup"));
        // The warning tone, deepened until its white label reads.
        QCOMPARE(gmail->reviewButton()->fillColour(), AppTheme::fillUnderInk(warning));
        press(gmail->reviewButton());
        QTRY_COMPARE(_w->calls.value(_w->calls.size() - 1), QStringLiteral("push:/connections/p2/review"));
        QCOMPARE(facebook->finishButton()->text(), QStringLiteral("Finish setup"));
        QCOMPARE(facebook->finishButton()->fillColour(), AppTheme::fillUnderInk(warning));
        press(facebook->finishButton());
        QTRY_VERIFY(_w->calls.contains(QStringLiteral("picker:facebook")));
    }

    // Every tile shows a mark: this test loads no icon font, so the glyph
    // names (the cloud entries, the AI entries, the saved systems) would
    // otherwise paint nothing inside their tile.
    void everyIconTileShowsAMark()
    {
        QVERIFY(!QFontDatabase::hasFamily(AppTheme::iconFontFamily()));
        _w->connections = { accountsOAuth("custom", true, "c2", "Ledger") };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        const QList<ConnectorIconTile*> tiles = page.findChildren<ConnectorIconTile*>();
        QSet<QString> names;
        for (ConnectorIconTile* tile : tiles) {
            if (!tile->isVisibleTo(&page))
                continue;
            names.insert(tile->iconName());
            QTRY_VERIFY(tile->width() > 0);
            const QImage image = tile->grab().toImage();
            // The fill just inside the tile's left edge, and the glyph's
            // square in the middle.
            const QRgb fill = image.pixel(int(image.width() * 0.25), image.height() / 2);
            const int side = image.width();
            int inked = 0;
            for (int y = side * 3 / 8; y < side * 5 / 8; ++y)
                for (int x = side * 3 / 8; x < side * 5 / 8; ++x)
                    inked += qGray(image.pixel(x, y)) + 40 < qGray(fill) ? 1 : 0;
            QVERIFY2(inked > 0, qPrintable(tile->iconName()));
        }
        for (const char* name : { "cloud", "cpu", "bot", "plug", "google", "youtube" })
            QVERIFY2(names.contains(QLatin1String(name)), name);
        QCOMPARE(connectorMonogram(QStringLiteral("cloud"), QStringLiteral(" azure")), QStringLiteral("A"));
        QCOMPARE(connectorMonogram(QStringLiteral("plug"), QString()), QStringLiteral("P"));
    }

    // Rows of a narrow panel are parted by a 1 px line, indented past the
    // icon tiles.
    void narrowRowsArePartedByDividers()
    {
        _w->connections = { accountsOAuth("custom", true, "c2", "Ledger") };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(700, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        AccountsEntryRow* first = page.rowFor(QStringLiteral("Zoho CRM"));
        AccountsEntryRow* second = page.rowFor(QStringLiteral("HubSpot"));
        QVERIFY(first && second && first->parentWidget() == second->parentWidget());
        QWidget* body = first->parentWidget();
        QTRY_VERIFY(second->geometry().top() > first->geometry().top());
        const QImage image = body->grab().toImage();
        const auto differs = [](QRgb a, QRgb b) { return qAbs(qGray(a) - qGray(b)) > 8; };
        const int x = body->width() / 2;
        const QRgb fill = image.pixel(x, second->geometry().top() + 4);
        QVERIFY(differs(image.pixel(x, second->geometry().top()), fill));
        QVERIFY(!differs(image.pixel(x, second->geometry().top() - 4), fill));
        QVERIFY(!differs(image.pixel(x, second->geometry().top() + 1), fill));
        // Indented past the icon tiles.
        QVERIFY(!differs(image.pixel(40, second->geometry().top()), fill));
        // The saved system's row is parted from the entries above it too.
        QWidget* system = page.findChild<QWidget*>(QStringLiteral("accounts-system-c2"));
        QVERIFY(system);
        const QImage custom = system->parentWidget()->grab().toImage();
        QVERIFY(differs(custom.pixel(system->parentWidget()->width() / 2, system->geometry().top()),
            custom.pixel(system->parentWidget()->width() / 2, system->geometry().top() + 4)));
    }

    // Tab walks the entries' actions in the order the entries are shown,
    // section after section and in a sort's order, on cards and on rows.
    void tabFollowsTheShownOrder_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<int>("openedAt"); // a crossing from there, when other than the width
        QTest::newRow("rows, curated") << 700 << QStringLiteral("curated") << 700;
        QTest::newRow("cards, curated") << 1280 << QStringLiteral("curated") << 1280;
        QTest::newRow("rows, a to z") << 700 << QStringLiteral("az") << 700;
        QTest::newRow("rows, a to z, after a crossing") << 700 << QStringLiteral("az") << 1280;
    }
    void tabFollowsTheShownOrder()
    {
        QFETCH(int, width);
        QFETCH(QString, sort);
        QFETCH(int, openedAt);
        _w->connections = { accountsOAuth("custom", true, "c2", "Ledger") };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(openedAt, 800);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        page.viewModel()->setSortMode(sort);
        page.resize(width, 800);
        QTRY_COMPARE(page.showsGrid(), width >= 840);
        const QList<AccountsEntryRow*> shown = page.visibleRows();
        QVERIFY(shown.size() > 20);
        QWidget* system = page.findChild<QWidget*>(QStringLiteral("accounts-system-c2"));
        QVERIFY(system);
        const auto placeOf = [&](QWidget* w) -> int {
            for (; w; w = w->parentWidget()) {
                if (w == system)
                    return int(shown.size()); // the custom section comes last
                if (auto* row = qobject_cast<AccountsEntryRow*>(w))
                    return int(shown.indexOf(row));
            }
            return -1;
        };
        shown.first()->setFocus(Qt::TabFocusReason);
        int last = -1;
        int reached = 0;
        for (int presses = 0; presses < 200; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const int at = placeOf(QApplication::focusWidget());
            if (at < 0)
                break; // out of the catalogue
            QVERIFY2(at >= last, qPrintable(QStringLiteral("%1 after %2").arg(at).arg(last)));
            reached += at > last ? 1 : 0;
            last = at;
        }
        QCOMPARE(last, int(shown.size()));
        QVERIFY(reached > 20);
    }

    // A card's face and a narrow section's panel are the card background in
    // a faint 12 px rounded outline, and the icon tiles follow the theme: in
    // light, then in dark on the same page (what was drawn for light is not
    // shown again), the outline's pixels are those of a whole rounded
    // outline drawn at that size.
    void facesAndTilesFollowTheTheme()
    {
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        const auto light = qScopeGuard([] { ThemeController::instance().setDark(false, false); });
        // The outer 8 px of the face hold no child (but a panel's dividers);
        // both images start transparent.
        const auto ringMatches = [](QWidget* face, bool dividers) -> QString {
            QImage shown(face->size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            face->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage whole(face->size(), QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::transparent);
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(AppTheme::bdrLight(face), 1));
            p.setBrush(AppTheme::bgCard(face));
            p.drawRoundedRect(QRectF(face->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            p.end();
            const auto near = [](QRgb a, QRgb b) {
                return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2
                    && qAbs(qBlue(a) - qBlue(b)) <= 2 && qAbs(qAlpha(a) - qAlpha(b)) <= 2;
            };
            for (int y = 0; y < face->height(); ++y)
                for (int x = 0; x < face->width(); ++x) {
                    // A panel's dividers reach into its right edge.
                    const bool rim = y < 8 || y >= face->height() - 8;
                    const bool ring = x < 8 || rim || (x >= face->width() - 8 && !dividers);
                    if (ring && !near(shown.pixel(x, y), whole.pixel(x, y)))
                        return QStringLiteral("%1 at %2,%3").arg(face->objectName()).arg(x).arg(y);
                }
            return QString();
        };
        AccountsEntryRow* gmail = page.rowFor(QStringLiteral("Gmail"));
        QVERIFY(gmail);
        ConnectorIconTile* tile = gmail->findChild<ConnectorIconTile*>();
        QVERIFY(tile);
        QImage lightTile;
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            page.resize(1280, 800);
            QTRY_VERIFY(page.showsGrid());
            QTRY_VERIFY(gmail->isCardForm() && gmail->height() > 40);
            QString fault = ringMatches(gmail, false);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            const QImage shownTile = tile->grab().toImage();
            const QRgb tileFill = shownTile.pixel(int(shownTile.width() * 0.25), shownTile.height() / 2);
            QVERIFY2(
                qAbs(qGray(tileFill) - qGray(AppTheme::bgCard(tile).rgb())) <= 2, dark ? "dark" : "light");
            if (dark)
                QVERIFY(shownTile != lightTile);
            else
                lightTile = shownTile;

            page.resize(700, 800);
            QTRY_VERIFY(!page.showsGrid());
            QWidget* panel = gmail->parentWidget();
            QTRY_VERIFY(!gmail->isCardForm() && panel->height() > 100);
            fault = ringMatches(panel, true);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    // A saved system is laid out as the entry beside it: on a card its
    // actions sit under the texts, on a row beside them; the action glyphs
    // are 18 px on a card and 20 px on a row, in a rounded square.
    void savedSystemFollowsTheEntryForm()
    {
        _w->connections = { accountsOAuth("custom", true, "c2", "Ledger") };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        AccountsEntryRow* own = page.rowFor(QStringLiteral("Connect your own"));
        QVERIFY(own);
        for (const bool card : { true, false }) {
            page.resize(card ? 1280 : 700, 800);
            QTRY_COMPARE(page.showsGrid(), card);
            QWidget* system = page.findChild<QWidget*>(QStringLiteral("accounts-system-c2"));
            QVERIFY(system);
            QCOMPARE(system->parentWidget(), own->parentWidget());
            QTRY_VERIFY(system->geometry().isValid() && system->height() > 0);
            const auto tileOf = [](QWidget* w) {
                ConnectorIconTile* tile = w->findChild<ConnectorIconTile*>();
                return tile ? tile->geometry() : QRect();
            };
            QCOMPARE(tileOf(system), tileOf(own));
            auto* reconnect
                = system->findChild<ElegantIconButton*>(QStringLiteral("accounts-action-reconnect"));
            auto* label = system->findChild<KitLabel*>();
            QVERIFY(reconnect && label);
            const QRect reconnectBox(reconnect->mapTo(system, QPoint()), reconnect->size());
            const QRect labelBox(label->mapTo(system, QPoint()), label->size());
            if (card) {
                QCOMPARE(system->height(), own->height());
                QVERIFY(reconnectBox.top() >= labelBox.bottom());
            } else {
                QVERIFY(reconnectBox.left() > labelBox.left());
                QVERIFY(reconnectBox.top() < labelBox.bottom() + 16);
            }
            for (ElegantIconButton* action : { reconnect, own->connectButton() }) {
                QCOMPARE(action->buttonStyle().glyph, card ? 18.0 : 20.0);
                QCOMPARE(action->sizeHint(), card ? QSize(30, 30) : QSize(32, 32));
                QCOMPARE(action->cornerRadius(), std::optional<qreal>(8));
            }
        }
    }

    // Starting a connect hides the pressed action for the spinner, and a
    // disconnect swaps the pressed action for Connect (which takes the
    // focus in its place); the page stays where it was scrolled to (the focus does not
    // travel on to a far entry), on cards and on rows.
    void actionKeepsTheScrollPosition_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("connect, cards") << 1280 << false;
        QTest::newRow("connect, rows") << 800 << false;
        QTest::newRow("disconnect, cards") << 1280 << true;
        QTest::newRow("disconnect, rows") << 800 << true;
    }
    void actionKeepsTheScrollPosition()
    {
        QFETCH(int, width);
        QFETCH(bool, disconnect);
        _w->connectHoldMs = 200;
        const QString title = QStringLiteral("Zoho Inventory");
        if (disconnect) {
            const std::optional<QString> product = [&title]() -> std::optional<QString> {
                for (const ConnectorCatalogEntry& entry : connector_catalog::entries())
                    if (entry.title == title)
                        return entry.product;
                return std::nullopt;
            }();
            QVERIFY(product);
            _w->products = { accountsProduct(product->toLatin1().constData(), true, "connected", { "z1" }) };
            _w->answers = { true };
        }
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(width, 700);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        AccountsEntryRow* row = page.rowFor(title);
        QVERIFY(row);
        QScrollArea* scroll = nullptr;
        for (QScrollArea* area : page.findChildren<QScrollArea*>())
            if (area->isVisible() && area->widget() && area->widget()->isAncestorOf(row))
                scroll = area;
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->ensureWidgetVisible(row);
        QVERIFY(fakeSettle());
        const int before = scroll->verticalScrollBar()->value();
        QVERIFY(before > 0);
        QWidget* pressed = disconnect ? static_cast<QWidget*>(row->disconnectButton()) : row->connectButton();
        QVERIFY(pressed->isVisible());
        // Pressed from the keyboard, or given the focus by the dialog that
        // asked first: the focus is on the action that gives way.
        pressed->setFocus(Qt::TabFocusReason);
        QVERIFY(pressed->hasFocus());
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
        if (disconnect) {
            QTRY_VERIFY(row->connectButton()->isVisible());
            // The entry's own new action takes the focus.
            QVERIFY(row->connectButton()->hasFocus());
        } else {
            QVERIFY(!_w->calls.isEmpty());
            QVERIFY(pressed->isHidden());
        }
        QVERIFY(!pressed->hasFocus());
        QCOMPARE(scroll->verticalScrollBar()->value(), before);
        QTRY_VERIFY(!page.viewModel()->state().connectingKey);
        QCOMPARE(scroll->verticalScrollBar()->value(), before);
    }

    // The spinner that stands in for a pressed action is smaller than the
    // action glyphs: the entry keeps its height while it shows, as a card
    // and as a row.
    void entryKeepsItsHeightWhileConnecting_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("card") << 1280;
        QTest::newRow("row") << 800;
    }
    void entryKeepsItsHeightWhileConnecting()
    {
        QFETCH(int, width);
        _w->connectHoldMs = 2000;
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(width, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        AccountsEntryRow* row = page.rowFor(QStringLiteral("Zoho Inventory"));
        QVERIFY(row);
        const auto laidOut = [] {
            for (int pass = 0; pass < 6; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        laidOut();
        const int before = row->height();
        QTest::mouseClick(row->connectButton(), Qt::LeftButton);
        QVERIFY(page.viewModel()->state().connectingKey);
        QVERIFY(row->connectButton()->isHidden());
        laidOut();
        QCOMPARE(row->height(), before);
        QTRY_VERIFY_WITH_TIMEOUT(!page.viewModel()->state().connectingKey, 10000);
    }

    // A health issue's tile shows the catalogue's icon for its key; a key
    // the catalogue does not carry but that names a picture or glyph of its
    // own shows that; anything else the link glyph.
    void healthIssueTilesShowTheConnectorsOwnMark_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<std::optional<QString>>("product");
        QTest::addColumn<QString>("icon");
        QTest::newRow("catalogue product")
            << "google_workspace" << std::optional<QString>("google_workspace_gmail") << "mail";
        QTest::newRow("catalogue vendor") << "google" << std::optional<QString>() << "youtube";
        QTest::newRow("catalogue platform") << "employee_hub" << std::optional<QString>() << "plug";
        QTest::newRow("own picture") << "instagram" << std::optional<QString>() << "instagram";
        QTest::newRow("own glyph") << "calendar" << std::optional<QString>() << "calendar";
        QTest::newRow("unknown product, known vendor")
            << "google" << std::optional<QString>("gmail") << "link";
        QTest::newRow("nothing") << "" << std::optional<QString>() << "link";
    }
    void healthIssueTilesShowTheConnectorsOwnMark()
    {
        QFETCH(QString, provider);
        QFETCH(std::optional<QString>, product);
        QFETCH(QString, icon);
        ConnectionHealthIssue issue;
        issue.connectionId = QStringLiteral("c-1");
        issue.provider = provider;
        issue.productKey = product;
        _w->issues = { issue };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        auto* card = page.findChild<QWidget*>(QStringLiteral("health-issue-c-1"));
        QVERIFY(card);
        auto* tile = card->findChild<ConnectorIconTile*>();
        QVERIFY(tile);
        QCOMPARE(tile->iconName(), icon);
    }

    // "Connect your own" never counts as connected on its card: with
    // in-house systems connected it still offers Connect, never a Disconnect
    // that would remove every one of them.
    void connectYourOwnAlwaysOffersConnect_data()
    {
        QTest::addColumn<bool>("hubConnected");
        QTest::newRow("no in-house system") << false;
        QTest::newRow("an in-house system connected") << true;
    }
    void connectYourOwnAlwaysOffersConnect()
    {
        QFETCH(bool, hubConnected);
        _w->connections = { accountsOAuth("employee_hub", hubConnected, "hub-1", "HR"),
            accountsOAuth("twitter", true, "t1") };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        AccountsEntryRow* own = page.rowFor(QStringLiteral("Connect your own"));
        QVERIFY(own);
        QCOMPARE(
            page.viewModel()->actionFor(own->entry()), AccountsConnectionsViewModel::CardAction::connect);
        QVERIFY(!own->connectButton()->isHidden());
        QVERIFY(own->reconnectButton()->isHidden());
        QVERIFY(own->disconnectButton()->isHidden());
        // Another platform's card follows its connection as before.
        AccountsEntryRow* x = page.rowFor(QStringLiteral("Twitter / X"));
        QVERIFY(x && !x->disconnectButton()->isHidden() && x->connectButton()->isHidden());
        Q_EMIT own->connectButton()->activated();
        QTRY_VERIFY(!_w->calls.isEmpty());
        QVERIFY2(_w->calls.first().startsWith(QStringLiteral("connect:|employee_hub|")),
            qPrintable(_w->calls.join(QLatin1Char(','))));
    }

    // A health card shows the issue as the last reload gave it: a change of
    // any field it shows builds it again, a reload without change keeps it.
    void healthCardsFollowEveryChangeOfAnIssue_data()
    {
        QTest::addColumn<ConnectionHealthIssue>("before");
        QTest::addColumn<ConnectionHealthIssue>("after");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("tone"); // ElegantTone
        QTest::addColumn<bool>("reconnectChip");
        QTest::addColumn<QString>("icon");

        ConnectionHealthIssue gmail;
        gmail.connectionId = QStringLiteral("c-1");
        gmail.provider = QStringLiteral("google_workspace");
        gmail.productKey = QStringLiteral("google_workspace_gmail");
        gmail.providerAccountId = QStringLiteral("a@shop.test");
        gmail.isBroken = false;
        gmail.needsReconnect = false;
        gmail.reasonCode = QStringLiteral("poll_failing");
        gmail.failureCount = 2;
        const int warning = int(ElegantTone::warning);
        const int critical = int(ElegantTone::critical);
        const QString failedTwice = QStringLiteral("Gmail has failed to fetch 2 times in a row.");

        QTest::newRow("unchanged") << gmail << gmail << QStringList { "Gmail", "a@shop.test", failedTwice }
                                   << warning << false << "mail";
        ConnectionHealthIssue more = gmail;
        more.failureCount = 5;
        QTest::newRow("more failures")
            << gmail << more
            << QStringList { "Gmail", "a@shop.test", "Gmail has failed to fetch 5 times in a row." }
            << warning << false << "mail";
        ConnectionHealthIssue broken = gmail;
        broken.isBroken = true;
        QTest::newRow("now broken") << gmail << broken
                                    << QStringList { "Gmail", "a@shop.test",
                                           "Gmail can't be reached. The account may be disabled." }
                                    << critical << false << "mail";
        ConnectionHealthIssue signIn = broken;
        signIn.needsReconnect = true;
        QTest::newRow("now needs a sign-in")
            << gmail << signIn
            << QStringList { "Gmail", "a@shop.test",
                   "Gmail stopped working after 2 failed tries. Signing in again should fix it." }
            << critical << true << "mail";
        QTest::newRow("reconnected, only slow now")
            << signIn << gmail << QStringList { "Gmail", "a@shop.test", failedTwice } << warning << false
            << "mail";
        ConnectionHealthIssue quiet = gmail;
        quiet.reasonCode = QStringLiteral("no_signal");
        quiet.minutesSilent = 30;
        ConnectionHealthIssue quieter = quiet;
        quieter.minutesSilent = 90;
        QTest::newRow("silent for longer")
            << quiet << quieter
            << QStringList { "Gmail", "a@shop.test", "Gmail hasn't sent anything for 2h." } << warning
            << false << "mail";
        ConnectionHealthIssue otherAccount = gmail;
        otherAccount.providerAccountId = QStringLiteral("c@shop.test");
        QTest::newRow("another account id")
            << gmail << otherAccount << QStringList { "Gmail", "c@shop.test", failedTwice } << warning
            << false << "mail";
        // Its title no longer shared with the second card: no account line.
        ConnectionHealthIssue otherProduct = gmail;
        otherProduct.productKey = QStringLiteral("google_youtube");
        otherProduct.provider = QStringLiteral("google");
        QTest::newRow("another product")
            << gmail << otherProduct
            << QStringList { "YouTube", "YouTube has failed to fetch 2 times in a row." } << warning << false
            << "youtube";
    }
    void healthCardsFollowEveryChangeOfAnIssue()
    {
        QFETCH(ConnectionHealthIssue, before);
        QFETCH(ConnectionHealthIssue, after);
        QFETCH(QStringList, texts);
        QFETCH(int, tone);
        QFETCH(bool, reconnectChip);
        QFETCH(QString, icon);
        // A second Gmail issue: the two titles are shared, so both cards
        // show their account ids.
        ConnectionHealthIssue twin;
        twin.connectionId = QStringLiteral("c-2");
        twin.provider = QStringLiteral("google_workspace");
        twin.productKey = QStringLiteral("google_workspace_gmail");
        twin.providerAccountId = QStringLiteral("b@shop.test");
        _w->issues = { before, twin };
        AccountsConnectionsPage page(accountsServices(_w));
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().accounts.isSettled());
        QPointer<QWidget> first = page.findChild<QWidget*>(QStringLiteral("health-issue-c-1"));
        QVERIFY(first);
        _w->issues = { after, twin };
        runTask(page.viewModel()->fetchConnections());
        QCoreApplication::processEvents();
        auto* card = page.findChild<ElegantCard*>(QStringLiteral("health-issue-c-1"));
        QVERIFY(card);
        QCOMPARE(first.data() == static_cast<QWidget*>(card), before == after);
        QStringList shown;
        for (KitLabel* label : card->findChildren<KitLabel*>())
            shown << label->text();
        QCOMPARE(shown, texts);
        const QColor toneColour = ElegantSurface::toneColour(ElegantTone(tone));
        QCOMPARE(card->accentColour(), std::optional<QColor>(toneColour));
        QCOMPARE(card->findChild<ConnectorIconTile*>()->iconName(), icon);
        // A sign-in: the solid "Reconnect" chip in the card's tone; else the
        // settings glyph.
        auto* chip = card->findChild<ElegantToneChip*>(QStringLiteral("accounts-action-reconnect"));
        auto* settings = card->findChild<ElegantIconButton*>(QStringLiteral("accounts-action-settings"));
        QCOMPARE(chip != nullptr, reconnectChip);
        QCOMPARE(settings != nullptr, !reconnectChip);
        if (chip) {
            QCOMPARE(chip->fillColour(), AppTheme::fillUnderInk(toneColour));
            QCOMPARE(chip->textColour(), QColor(Qt::white));
            Q_EMIT chip->activated();
            QTRY_VERIFY(!_w->calls.isEmpty());
            QCOMPARE(
                _w->calls.first(), QStringLiteral("connect:google_workspace_gmail|google_workspace|Gmail"));
        }
    }

    // An in-house system picked from the chooser opens its streams titled
    // by its account id, else by the title the settings action was given.
    void pickedInHouseSystemKeepsTheGivenTitle()
    {
        _w->connections = { accountsOAuth("employee_hub", true, "hub-1", "HR one"),
            accountsOAuth("employee_hub", true, "hub-2") };
        openPage();
        QSignalSpy choice(_vm.get(), &AccountsConnectionsViewModel::systemChoiceRequested);
        _vm->openConnectionSettings(
            true, QStringLiteral("HR"), QStringLiteral("employee_hub"), std::nullopt, std::nullopt);
        QTRY_COMPARE(choice.size(), 1);
        const auto systems = choice.first().at(0).value<QList<OAuthConnection>>();
        const QString title = choice.first().at(1).toString();
        QCOMPARE(title, connector_catalog::_catalogTitleForPlatform(QStringLiteral("employee_hub")).value());
        QCOMPARE(systems.size(), 2);
        _vm->openInHouseSystemStreams(systems.at(0), title);
        _vm->openInHouseSystemStreams(systems.at(1), title);
        QCOMPARE(_w->calls, (QStringList { "streams:hub-1|HR one", "streams:hub-2|" + title }));
    }
};

VESK_TEST_MAIN(TstAccountsConnections)
#include "tst_accounts_connections.moc"
