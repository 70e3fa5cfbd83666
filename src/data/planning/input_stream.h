#pragma once

#include "base/field_edit.h"
#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class InputStreamProvider {
    twitter,
    youtube,
    linkedin,
    reddit,
    instagram,
    facebook,
    metaAds,
    news,
    rtspCamera,
    email,
    connection,
    manualCsv,
    webhookGeneric,
};
enum class InputStreamKind { webhook, poll, clock, push, manual };
enum class InputStreamWebhookMode { realtime, aggregated };
enum class InputStreamProposalDisposition { create, update };
enum class InputStreamRowStatus { active, paused, failed, archived };

namespace input_stream_enums {
// Exact match of the wire value ("meta_ads"); else webhookGeneric.
InputStreamProvider providerFromWire(const std::optional<QString>& text);
QString wire(InputStreamProvider provider);
QString label(InputStreamProvider provider); // "Meta Ads", "Connected source"
// Upper-cased; else poll.
InputStreamKind kindFromWire(const std::optional<QString>& text);
QString wire(InputStreamKind kind); // "WEBHOOK"
QString detailLabel(InputStreamKind kind); // "Push (webhook)"
// The delivery in words; for poll the cadence ("Check every 2 hours").
QString describeWithCadence(InputStreamKind kind, std::optional<qint64> cadenceMinutes);
// Upper-cased: "REALTIME" gives realtime, anything else aggregated.
InputStreamWebhookMode webhookModeFromWire(const std::optional<QString>& text);
QString wire(InputStreamWebhookMode mode);
// Lower-cased: "update" gives update, anything else create.
InputStreamProposalDisposition dispositionFromWire(const std::optional<QString>& text);
// Upper-cased; else active.
InputStreamRowStatus statusFromWire(const std::optional<QString>& text);
QString wire(InputStreamRowStatus status);
} // namespace input_stream_enums

// A standing rule bound to a stream, a platform or a connection.
struct BoundDecisionSummary {
    QString id;
    QString summary;
    QString scope;
    std::optional<bool> filtersOut;

    static BoundDecisionSummary fromJson(const Json& json);
    Json toJson() const; // "id", "summary", "scope", "filtersOut" (when set)
};

// The leader's edit of a proposed source. The cadence may be cleared.
struct InputStreamSpecChanges {
    FieldEdit<qint64> cadenceMinutes {};
    std::optional<QString> name {};
    std::optional<QString> source {};
};

// A source the assistant proposes to watch.
struct InputStreamSpec {
    QString name;
    InputStreamProvider provider = InputStreamProvider::webhookGeneric;
    QString source;
    InputStreamKind kind = InputStreamKind::poll;
    std::optional<qint64> cadenceMinutes;
    std::optional<InputStreamWebhookMode> webhookMode;
    std::optional<qint64> aggregationWindowMinutes;
    std::optional<QString> subjectId;
    QStringList tags;
    std::optional<QString> updatesStreamId;

    static InputStreamSpec fromJson(const Json& json);
    // "name", "provider", "source", "kind", then "cadenceMinutes",
    // "webhookMode", "aggregationWindowMinutes", "subjectId" when set,
    // "tags", "updatesStreamId" when set.
    Json toJson() const;
    InputStreamSpec copyWith(const InputStreamSpecChanges& changes) const;
};

// One watched source as the list returns it.
struct InputStreamRow {
    QString id;
    QString name; // see fromJson for the fallback
    std::optional<QString> displayName;
    std::optional<QString> description;
    InputStreamProvider provider = InputStreamProvider::webhookGeneric;
    QString source;
    InputStreamKind kind = InputStreamKind::poll;
    InputStreamRowStatus status = InputStreamRowStatus::active;
    std::optional<qint64> cadenceMinutes;
    std::optional<InputStreamWebhookMode> webhookMode; // from "config" only
    std::optional<qint64> aggregationWindowMinutes; // from "config" only
    std::optional<QString> subjectId;
    std::optional<QString> subjectName;
    QStringList tags;
    std::optional<QString> lastError;
    std::optional<QDateTime> lastSampledAt;
    bool trackingBehavior = false;
    QList<BoundDecisionSummary> boundDecisions;

    // Without a name: the provider as sent, then ": " and the source when
    // there is one.
    static InputStreamRow fromJson(const Json& json);
};

struct InputStreamListResult {
    QList<InputStreamRow> items;
    qint64 total = 0;
};
