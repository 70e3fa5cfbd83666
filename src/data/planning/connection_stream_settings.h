#pragma once

#include "base/json.h"
#include "data/planning/input_stream.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ConnectionStreamSettingsChanges {
    std::optional<QString> webhookMode {};
    std::optional<qint64> aggregationWindowMinutes {};
    std::optional<qint64> cadenceMinutes {};
    std::optional<QStringList> watchedSurfaces {};
};

// The settings of one stream behind a connected account. Kind, webhook mode
// and status stay the server's texts.
struct ConnectionStreamSettings {
    std::optional<QString> id;
    std::optional<QString> connectionId;
    QString kind = QStringLiteral("WEBHOOK");
    QString provider;
    QString source;
    QString schemaTag;
    QString webhookMode = QStringLiteral("AGGREGATED");
    qint64 aggregationWindowMinutes = 10;
    qint64 cadenceMinutes = 60;
    QString status = QStringLiteral("ACTIVE");
    QStringList watchedSurfaces; // text members only
    QStringList places; // subject ids; text members only
    bool messagingBehavior = false;
    QList<BoundDecisionSummary> boundDecisions;
    std::optional<QString> node;
    std::optional<QString> area;
    std::optional<QString> nodeLabel;
    bool placeShaped = false;
    bool askAtConnect = false;

    static ConnectionStreamSettings fromJson(const Json& json);
    ConnectionStreamSettings copyWith(const ConnectionStreamSettingsChanges& changes) const;
    bool isWebhookKind() const; // "WEBHOOK" or "PUSH", exactly
    bool isPollKind() const; // "POLL" or "CLOCK", exactly
    bool isAggregated() const; // "AGGREGATED", exactly
};

// The server's note when it applied another cadence than the one asked for.
struct CadenceAdjustment {
    QString message;
    // "requested" and "applied" must be numbers, "reason" and "message"
    // texts when present.
    static CadenceAdjustment fromJson(const Json& json);
};

// Whether a product (or, when the product is empty, the provider) works per
// place. The connections area owns the list; the caller hands its check in.
using LocationScopedProductCheck = std::function<bool(const QString& product, const QString& provider)>;

// A stream of a connected business system bound to the leader's places.
struct LocationScopedStream {
    QString id;
    std::optional<QString> schemaTag;
    QString provider;
    QString label; // the product's name, else the node label, else the provider in words
    std::optional<QString> accountName;
    QStringList places;
    QString status = QStringLiteral("ACTIVE");
    std::optional<QString> node;
    bool placeShaped = false;
    std::optional<QString> connectionId;

    static LocationScopedStream fromJson(const Json& json);
    // "zoho" streams name their product in the schema tag
    // ("zoho_books_event" gives "zoho_books"); others are their provider.
    QString product() const;
    // With a node: placeShaped. Otherwise the product check.
    bool isLocationScoped(const LocationScopedProductCheck& isLocationScopedProduct) const;
    // The account name when it differs from the label (ignoring case).
    std::optional<QString> accountSubtitle() const;
    bool isReachable() const; // status exactly "ACTIVE"
};

// One place the leader operates.
struct OperatorPlace {
    QString subjectId;
    QString name;
    std::optional<QString> hint;

    static OperatorPlace fromJson(const Json& json);
    bool isUsable() const; // subject id and name both set
};
