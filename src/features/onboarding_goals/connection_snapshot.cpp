#include "features/onboarding_goals/connection_snapshot.h"

#include "base/async.h"
#include "data/connections/oauth_connection_service.h"

#include <QGuiApplication>
#include <QPointer>

#include <exception>

namespace connection_rules {

namespace {
LaunchRow connectionSnapshotRow(const char* key, const char* provider, const char* product, const char* proof)
{
    LaunchRow row;
    row.key = QString::fromLatin1(key);
    row.provider = QString::fromLatin1(provider);
    if (product)
        row.product = QString::fromLatin1(product);
    if (proof)
        row.proof = QString::fromLatin1(proof);
    return row;
}
} // namespace

const QList<LaunchRow>& connectTable()
{
    static const QList<LaunchRow> table {
        connectionSnapshotRow("whatsapp", "facebook", "meta_whatsapp", "meta_whatsapp"),
        connectionSnapshotRow("instagram", "facebook", "meta_facebook", "meta_instagram"),
        connectionSnapshotRow("youtube", "google", "google_youtube", "google_youtube"),
        connectionSnapshotRow("facebook", "facebook", nullptr, "meta_facebook"),
    };
    return table;
}

const QList<LaunchRow>& subjectsTable()
{
    static const QList<LaunchRow> table {
        connectionSnapshotRow("whatsapp", "facebook", "meta_whatsapp", "meta_whatsapp"),
        connectionSnapshotRow("instagram", "facebook", "meta_facebook", "meta_instagram"),
        connectionSnapshotRow("youtube", "google", "google_youtube", "google_youtube"),
    };
    return table;
}

const QList<LaunchRow>& conditionalTable()
{
    // The conditional connect page starts its connects through the shared
    // target look-up; only the proof keys are its own.
    static const QList<LaunchRow> table {
        connectionSnapshotRow("whatsapp", "whatsapp", nullptr, "meta_whatsapp"),
        connectionSnapshotRow("instagram", "instagram", nullptr, "meta_instagram"),
        connectionSnapshotRow("facebook", "facebook", nullptr, "meta_facebook"),
        connectionSnapshotRow("youtube", "youtube", nullptr, "google_youtube"),
    };
    return table;
}

const LaunchRow* rowFor(const QList<LaunchRow>& table, const QString& key)
{
    for (const LaunchRow& row : table) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

OAuthConnectTarget connectLaunch(const QString& key)
{
    if (const LaunchRow* row = rowFor(connectTable(), key))
        return { row->provider, row->product };
    return { key, std::nullopt };
}

std::optional<OAuthConnectTarget> subjectsLaunch(const QString& slug)
{
    if (const LaunchRow* row = rowFor(subjectsTable(), slug))
        return OAuthConnectTarget { row->provider, row->product };
    static const QStringList plain { QStringLiteral("twitter"), QStringLiteral("linkedin"),
        QStringLiteral("facebook"), QStringLiteral("google"), QStringLiteral("reddit"),
        QStringLiteral("snapchat") };
    if (plain.contains(slug))
        return OAuthConnectTarget { slug, std::nullopt };
    if (slug.startsWith(QLatin1String("zoho_")))
        return OAuthConnectTarget { QStringLiteral("zoho"), slug };
    if (slug == u"microsoft")
        return OAuthConnectTarget { slug, std::nullopt };
    if (slug.startsWith(QLatin1String("microsoft_")))
        return OAuthConnectTarget { QStringLiteral("microsoft"), slug };
    if (slug == u"google_workspace")
        return OAuthConnectTarget { slug, QStringLiteral("google_workspace_gmail") };
    if (slug.startsWith(QLatin1String("google_workspace_")))
        return OAuthConnectTarget { QStringLiteral("google_workspace"), slug };
    if (slug == u"google_business_profile")
        return OAuthConnectTarget { slug, slug };
    if (slug == u"google_ads")
        return OAuthConnectTarget { QStringLiteral("google"), slug };
    return std::nullopt;
}

bool isCancelText(const QString& text)
{
    return text.contains(QLatin1String("CANCELED")) || text.contains(QLatin1String("cancelled"));
}

QHash<QString, bool> mapConnections(const QList<OAuthConnection>& connections)
{
    QHash<QString, bool> map;
    for (const OAuthConnection& connection : connections)
        map.insert(connection.provider, connection.connected);
    return map;
}

bool connectPageConnected(const ConnectionSnapshot& snapshot, const QString& key)
{
    if (const LaunchRow* row = rowFor(connectTable(), key))
        return snapshot.productLive(*row->proof);
    return snapshot.oauthConnected(key);
}

bool subjectsConnected(const ConnectionSnapshot& snapshot, const QString& slug)
{
    if (const LaunchRow* row = rowFor(subjectsTable(), slug))
        return snapshot.productFlagged(*row->proof);
    return snapshot.productFlagged(slug) || snapshot.oauthConnected(slug);
}

bool conditionalConnected(const ConnectionSnapshot& snapshot, const QString& key)
{
    if (const LaunchRow* row = rowFor(conditionalTable(), key))
        return snapshot.productLive(*row->proof);
    return snapshot.oauthConnected(key);
}

} // namespace connection_rules

ConnectionSnapshot::ConnectionSnapshot(Fetchers fetchers, QObject* parent)
    : QObject(parent)
    , _fetchers(std::move(fetchers))
{
    if (!_fetchers.oauth)
        _fetchers.oauth = [] { return OAuthConnectionService::fetchConnections(); };
    if (!_fetchers.products)
        _fetchers.products = [] { return OAuthConnectionService::fetchProductConnections(); };
}

bool ConnectionSnapshot::productLive(const QString& productKey) const
{
    for (const ProductConnection& product : _products) {
        if (product.product == productKey && product.status != u"disconnected")
            return true;
    }
    return false;
}

bool ConnectionSnapshot::productFlagged(const QString& productKey) const
{
    for (const ProductConnection& product : _products) {
        if (product.product == productKey && product.connected)
            return true;
    }
    return false;
}

QCoro::Task<> ConnectionSnapshot::load()
{
    QPointer<ConnectionSnapshot> self(this);
    const Fetchers fetchers = _fetchers;
    QCoro::Task<QList<OAuthConnection>> oauthCall = fetchers.oauth();
    QCoro::Task<QList<ProductConnection>> productsCall = fetchers.products();
    std::optional<QList<OAuthConnection>> oauth;
    std::optional<QList<ProductConnection>> products;
    std::exception_ptr failure;
    try {
        oauth = co_await std::move(oauthCall);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        products = co_await std::move(productsCall);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (oauth)
        _oauth = connection_rules::mapConnections(*oauth);
    if (products)
        _products = std::move(*products);
    Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> ConnectionSnapshot::refresh()
{
    if (_refreshHeld)
        co_return;
    try {
        co_await load();
    } catch (...) {
        // A failed re-read keeps the lists as they were.
    }
}

void ConnectionSnapshot::followApplicationState()
{
    if (!qGuiApp)
        return;
    QPointer<ConnectionSnapshot> self(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive || !self)
            return;
        runDetached(self->refresh());
    });
}

bool ConnectionSnapshot::beginConnect(const QString& key)
{
    if (_connecting)
        return false;
    _connecting = key;
    Q_EMIT changed();
    return true;
}

void ConnectionSnapshot::endConnect()
{
    if (!_connecting)
        return;
    _connecting.reset();
    Q_EMIT changed();
}
