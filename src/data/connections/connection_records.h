#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// The leader's OAuth connections as the authentication host reports them.
// Plain values read from JSON: booleans count only the JSON literal true,
// integers are cut to their whole part, a key of the wrong type fails the
// read (json::TypeError), keys not listed are ignored.

// One connected account ("GET /oauth/connections").
struct OAuthConnection {
    QString provider;
    bool connected = false;
    std::optional<QString> id;
    std::optional<QString> providerAccountId;
    bool pendingSelection = false;

    static OAuthConnection fromJson(const Json& value);
};

// One account of a product.
struct ProductConnectionAccount {
    QString id;
    QString providerAccountId;
    std::optional<QString> accountLabel;

    static ProductConnectionAccount fromJson(const Json& value);
};

// The state of one product ("google_youtube", "meta_whatsapp").
struct ProductConnection {
    QString product;
    bool connected = false;
    qint64 accountCount = 0;
    QString status; // "connected" / "disconnected" from `connected` when absent
    QList<ProductConnectionAccount> connections; // non-list: empty; non-object elements skipped

    static ProductConnection fromJson(const Json& value);
};

// One page a connected account can bring in.
struct OAuthAvailableAsset {
    QString id; // a number becomes its decimal text
    QString name; // "Untitled page" when absent or blank
    bool attached = false; // already brought in

    static OAuthAvailableAsset fromJson(const Json& value);
};

struct OAuthAvailableAssetsResult {
    QList<OAuthAvailableAsset> assets;

    static OAuthAvailableAssetsResult fromJson(const Json& value);
};

struct OAuthAttachAssetsResult {
    qint64 attached = 0;
    qint64 attachedWithoutToken = 0; // attached, but a reconnect must finish them

    static OAuthAttachAssetsResult fromJson(const Json& value);
};

// One connection that needs attention.
struct ConnectionHealthIssue {
    QString connectionId;
    QString provider;
    std::optional<QString> productKey;
    bool needsReconnect = false; // "action" is "reconnect"
    std::optional<QString> providerAccountId;
    bool isBroken = true; // "bucket" is "broken"; an absent bucket counts as broken
    QString reasonCode = QStringLiteral("poll_failing");
    qint64 failureCount = 0;
    std::optional<qint64> minutesSilent;

    static ConnectionHealthIssue fromJson(const Json& value);
    bool operator==(const ConnectionHealthIssue&) const = default;
};

// One watched stream that has gone quiet.
struct ConnectionQuietStream {
    QString id; // "id", else "streamId" of "meta"
    QString title = QStringLiteral("A source I watch");
    QString subtitle;
    QString value = QStringLiteral("Quiet"); // "value" of "trailing"
    bool isBroken = false; // "severity" of "meta" is "broken"
    std::optional<QString> provider;
    std::optional<QString> connectionId;
    std::optional<QString> schemaTag;

    static ConnectionQuietStream fromJson(const Json& value);
};

struct ConnectionHealthSnapshot {
    QList<ConnectionHealthIssue> issues;
    QList<ConnectionQuietStream> quiet;
    bool unavailable = false; // stands for a failed fetch

    bool isEmpty() const { return issues.isEmpty() && quiet.isEmpty(); }
};
