#pragma once

#include "data/connections/connection_records.h"
#include "data/connections/oauth_connect_target.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The launch tables and "is connected" rules of the connect, subjects and
// conditional connect pages. The three pages answer differently on purpose
// (which product proves a connection, and whether a product's status or its
// connected flag counts), so each keeps its own table and rule.
namespace connection_rules {

// One row of a launch table: what a key starts and what proves it.
struct LaunchRow {
    QString key;
    QString provider; // the OAuth provider started
    std::optional<QString> product; // the product sent with it
    std::optional<QString> proof; // the product key that proves it; none: the OAuth list
};

// The connect page: WhatsApp, Instagram and YouTube through their sister
// products, and Facebook proven by its product.
const QList<LaunchRow>& connectTable();
// The subjects page's sister-product rows (WhatsApp, Instagram, YouTube).
const QList<LaunchRow>& subjectsTable();
// The conditional connect page's proof keys by provider key.
const QList<LaunchRow>& conditionalTable();
const LaunchRow* rowFor(const QList<LaunchRow>& table, const QString& key);

// The connect page's start: its table row, else the key alone.
OAuthConnectTarget connectLaunch(const QString& key);
// The subjects page's launch rules, tried in order; none: no OAuth launch.
std::optional<OAuthConnectTarget> subjectsLaunch(const QString& slug);

// A failure text of a consent window the leader closed.
bool isCancelText(const QString& text);
// Each connection's provider key to its connected flag; a later connection
// of a key overwrites an earlier one.
QHash<QString, bool> mapConnections(const QList<OAuthConnection>& connections);

} // namespace connection_rules

// The leader's OAuth and product connections as the connect-type pages
// share them: read at once (both lists under way together), re-read when the
// application is active again, with the one connect that may run at a time.
class ConnectionSnapshot : public QObject {
    Q_OBJECT
public:
    struct Fetchers {
        std::function<QCoro::Task<QList<OAuthConnection>>()> oauth;
        std::function<QCoro::Task<QList<ProductConnection>>()> products;
    };
    // Unset fetchers read the OAuth connection service.
    explicit ConnectionSnapshot(Fetchers fetchers = {}, QObject* parent = nullptr);

    const QHash<QString, bool>& oauth() const { return _oauth; }
    const QList<ProductConnection>& products() const { return _products; }
    bool oauthConnected(const QString& key) const { return _oauth.value(key, false); }
    // A product of that key whose status is not "disconnected".
    bool productLive(const QString& productKey) const;
    // A product of that key with its connected flag set.
    bool productFlagged(const QString& productKey) const;

    // Reads both lists and replaces the held ones (even while refreshes are
    // held back); a list that could not be read keeps the held one and the
    // load then fails with that error, after the other list was taken.
    QCoro::Task<> load();
    // As load(), but nothing while refreshes are held back (the page is
    // still loading). Failures keep the lists as they are.
    QCoro::Task<> refresh();
    void setRefreshHeld(bool held) { _refreshHeld = held; }
    // Re-reads whenever the application becomes active again.
    void followApplicationState();

    // The one connect under way: beginConnect refuses a second.
    const std::optional<QString>& connecting() const { return _connecting; }
    bool beginConnect(const QString& key);
    void endConnect();

Q_SIGNALS:
    void changed();

private:
    Fetchers _fetchers;
    QHash<QString, bool> _oauth;
    QList<ProductConnection> _products;
    std::optional<QString> _connecting;
    bool _refreshHeld = true;
};

// The three pages' "is connected" rules.
namespace connection_rules {
// Connect page: a table key by its product's status, else the OAuth list.
bool connectPageConnected(const ConnectionSnapshot& snapshot, const QString& key);
// Subjects page: a table key by its product's connected flag; any other
// slug by a product of its own name (connected flag) or the OAuth list.
bool subjectsConnected(const ConnectionSnapshot& snapshot, const QString& slug);
// Conditional connect: a table key by its product's status, else the OAuth
// list.
bool conditionalConnected(const ConnectionSnapshot& snapshot, const QString& key);
} // namespace connection_rules
