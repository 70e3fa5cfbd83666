#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class DioClient;

// The resolved sales pipeline: every pipeline source the backend knows (the
// connected CRM stores and the assistant's own chase list), its rows, the
// funnel counts as the server computes them and the closed deals the funnel
// leaves out. Read leniently; a strict key of the wrong JSON type throws
// json::TypeError.

enum class PipelineStage { newLead, nurturing, callScheduled, proposal, negotiating, other };
// Exact, case-sensitive: "NEW", "NURTURING", "CALL_SCHEDULED", "PROPOSAL",
// "NEGOTIATING"; anything else (and nothing) is other.
PipelineStage pipelineStageFrom(const std::optional<QString>& wire);
QString textForm(PipelineStage stage); // "PipelineStage.newLead"

struct PipelineCounts {
    qint64 totalInFunnel = 0;
    qint64 needsAttentionCount = 0;
    qint64 closeToClosingCount = 0;
    qint64 callScheduledCount = 0;
    qint64 stalledCount = 0;

    static PipelineCounts fromJson(const Json& object);
};

struct PipelineStore {
    QString label = QStringLiteral("Pipeline source");
    bool isAvailable = true; // false only for the status "unavailable"

    static PipelineStore fromJson(const Json& object);
};

// The assistant's chase of a prospect, as the list shows it.
struct PipelineChase {
    std::optional<QDateTime> lastTouchAt;
    std::optional<double> closeProbability; // 0.42 is 42 %
    std::optional<QString> sentiment;

    // Nothing unless `value` is an object.
    static std::optional<PipelineChase> fromJson(const Json& value);
};

struct PipelineLead {
    QString name = QStringLiteral("Unnamed lead");
    PipelineStage stage = PipelineStage::other;
    QString entityKind = QStringLiteral("lead"); // "lead" or "deal"
    std::optional<QString> storeId;
    std::optional<QString> sourceRecordId;
    bool needsAttention = false;
    bool closeToClosing = false;
    bool stalled = false;
    bool isChaseOnly = false; // worked by the assistant, in no connected CRM or list
    std::optional<QDateTime> nextActionAt;
    std::optional<QString> contactId;
    std::optional<PipelineChase> chase;

    static PipelineLead fromJson(const Json& object);

    // The row's one-line status at `now`: stalled, last touch, else the
    // follow-up's due day.
    QString relativeLabel(const QDateTime& now) const;
};

struct PipelineData {
    QList<PipelineStore> stores;
    QList<PipelineLead> rows;
    PipelineCounts counts;
    qint64 outOfFunnelCount = 0;

    static PipelineData fromJson(const Json& object);
    QList<PipelineStore> unavailableStores() const;
    bool hasSource() const { return !stores.isEmpty() || !rows.isEmpty(); }
};

// GET "/dashboard/pipeline/resolved?limit=100". A body that is no object is
// the empty pipeline; transport failures and strict-key type errors throw.
class PipelineService {
public:
    explicit PipelineService(DioClient* client);
    QCoro::Task<PipelineData> loadPipeline();
    // The reading alone, for the page's bench and tests: the empty pipeline
    // for a body that is no object.
    static PipelineData read(const Json& body);

private:
    DioClient* _client;
};

// --- One row in detail, its stage options and the stage write.

struct PipelineStageOption {
    QString value;
    QString label;

    static PipelineStageOption fromJson(const Json& object);
    bool operator==(const PipelineStageOption&) const = default;
};

struct PipelineDetailField {
    QString key;
    QString label;
    std::optional<QString> value; // nothing: the record has no value
    bool editable = false;

    static PipelineDetailField fromJson(const Json& object);
};

struct PipelineChaseDetail {
    QString status;
    std::optional<QDateTime> lastTouchAt;
    std::optional<QDateTime> stalledAt; // set: the chase has stalled
    std::optional<QString> sequenceName;

    static PipelineChaseDetail fromJson(const Json& object);
};

struct PipelineNoteRef {
    QString id;
    QString title = QStringLiteral("(untitled)");
    std::optional<QDateTime> at;

    static PipelineNoteRef fromJson(const Json& object);
};

// What the assistant knows of the person.
struct PipelineVeskSide {
    std::optional<QString> contactId;
    std::optional<QString> contactName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<PipelineChaseDetail> chase;
    QList<PipelineNoteRef> recentNotes;

    static PipelineVeskSide fromJson(const Json& object);
    // No contact id, no chase and no notes (name, e-mail and phone do not count).
    bool isEmpty() const { return !contactId && !chase && recentNotes.isEmpty(); }
};

// Why the record's CRM side is missing.
enum class PipelineVendorGap { chaseOnly, unreachable };
QString textForm(PipelineVendorGap gap); // "PipelineVendorGap.chaseOnly"

struct PipelineRowDetail {
    QString name = QStringLiteral("Unnamed lead");
    std::optional<QString> storeId;
    std::optional<QString> recordId;
    QList<PipelineDetailField> fields;
    PipelineVeskSide vesk;
    std::optional<PipelineVendorGap> vendorGap;

    static PipelineRowDetail fromJson(const Json& object);
};

enum class PipelineWriteFailure {
    needsReconsent,
    noSuchStore,
    fieldNotWritable,
    vendorRejected,
    unreachable
};
QString textForm(PipelineWriteFailure failure); // "PipelineWriteFailure.needsReconsent"

// The one CRM vendor the write sentences name.
inline constexpr const char* pipelineCrmVendor = "Zoho";

struct PipelineWriteResult {
    bool ok = false;
    std::optional<PipelineWriteFailure> failure;
    std::optional<QString> detail; // the vendor's or the server's own words

    static PipelineWriteResult fromJson(const Json& object);
    // The sentence for the leader. A refusal without a known reason shows
    // its detail, else "I couldn't save that change." (never "Saved.").
    QString message() const;
};

// The row panel's calls. Ids go into the paths as one encoded segment each.
class PipelineRowService {
public:
    explicit PipelineRowService(DioClient* client);

    // GET "/dashboard/pipeline/stage-options/{store}?kind=..."; without a
    // store nothing is sent. Never fails: any error is a debug line and no
    // options.
    QCoro::Task<QList<PipelineStageOption>> loadStageOptions(QString kind, std::optional<QString> storeId);
    // GET "/dashboard/pipeline/row/{store|chase-only}/{record|chase-only}"
    // with kind, name and, when given, contactId. A body that is no object
    // gives a detail with the name alone. Failures throw.
    QCoro::Task<PipelineRowDetail> loadDetail(QString kind, QString name, std::optional<QString> contactId,
        std::optional<QString> storeId, std::optional<QString> recordId);
    // PATCH "/dashboard/pipeline/row/{store}/{record}" {"kind", "changes"}. A
    // body that is no object reads as refused, unreachable. Failures throw.
    QCoro::Task<PipelineWriteResult> write(
        QString storeId, QString recordId, QString kind, QMap<QString, QString> changes);

private:
    DioClient* _client;
};
