#pragma once

#include "base/json.h"
#include "data/planning/mandate_proposal.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The replies and requests of the onboarding plan beats (watch, tracking,
// rules, decisions, connections, plan sheets, review and activation, row
// rewrites, strategize, brand kit). Every reader takes one JSON object:
// absent or null keys give the defaults written beside the fields, a key
// holding a value of another kind throws json::TypeError naming it, except
// where a field is said to be lenient. The results of commits, approvals and
// acknowledgements are read leniently throughout: the call went through, so
// a value of another kind reads as its default rather than failing it.

// ---- Watch plan ----

struct CadenceOption {
    QString label;
    qint64 value = 360; // minutes
    static CadenceOption fromJson(const Json& json);
};

struct WatchTableRow {
    std::optional<QString> candidateId;
    QString label;
    QString identifier;
    QString rationale;
    qint64 defaultCadenceMinutes = 360;
    QList<CadenceOption> cadenceOptions;
    QStringList forGoalIds;
    static WatchTableRow fromJson(const Json& json);
};

struct WatchPlanSection {
    QString key;
    QString title;
    QString kind;
    QList<WatchTableRow> rows;
    static WatchPlanSection fromJson(const Json& json);
};

// A source watched without asking ("provider" is checked, not kept).
struct AutomaticRow {
    QString label;
    static AutomaticRow fromJson(const Json& json);
};

// A part of the plan that could not be prepared ("reason" is checked, not
// kept).
struct WatchPlanFailure {
    QString kind;
    static WatchPlanFailure fromJson(const Json& json);
};

struct WatchPlanResponse {
    // "ready", or "warming" for every other value. Sections, automatic rows
    // and the time zone are read only from a ready plan; failures always.
    QString status = QStringLiteral("warming");
    QList<WatchPlanSection> sections;
    QList<AutomaticRow> automatic;
    QList<WatchPlanFailure> failures;
    std::optional<QString> timezone;
    std::optional<QString> timezoneRegionLabel;

    bool isReady() const { return status == u"ready"; }
    static WatchPlanResponse fromJson(const Json& json);
    // The plan a read falls back to: warming, nothing in it.
    static WatchPlanResponse emptyWarming() { return {}; }
};

struct WatchPlanCommitRow {
    std::optional<QString> candidateId;
    QString kind; // the kind of the row's section
    QString identifier;
    std::optional<QString> label;
    std::optional<qint64> cadenceMinutes;
    // "kind", "identifier", then "candidateId", "label", "cadenceMinutes"
    // when set.
    Json toJson() const;
};

struct WatchPlanCommitResult {
    QString committedAt;
    std::optional<QString> activatedAt;
    static WatchPlanCommitResult fromJson(const Json& json);
};

// ---- Tracking plan ----

struct CadenceChoice {
    QString label;
    qint64 value = 0; // minutes; unlike the watch plan, absent is 0
    static CadenceChoice fromJson(const Json& json);
};

struct TrackingConnectProvider {
    QString provider;
    QString displayName;
    bool connected = false;
    static TrackingConnectProvider fromJson(const Json& json);
};

// A row of a section: a watch row, or in the "dates" section a date row
// whose title doubles as its source label.
struct TrackingRow {
    QString rowId;
    QString source;
    std::optional<QString> identifier;
    std::optional<qint64> cadenceMinutes;
    QList<CadenceChoice> cadenceOptions;
    QString why;
    bool ticked = true;
    bool automatic = false;
    std::optional<QString> title;
    std::optional<QString> date;
    std::optional<QString> recurrence;
    bool isDateRow = false;

    static TrackingRow watchRowFromJson(const Json& json);
    static TrackingRow dateRowFromJson(const Json& json);
};

struct TrackingSectionDto {
    QString key; // "dates" for the dates section
    QString title;
    QString line; // helpsWith.line
    std::optional<QString> mode; // connect.mode
    QList<TrackingConnectProvider> providers; // connect.providers
    QList<TrackingRow> rows;

    bool isDates() const { return key == u"dates"; }
    // The section asks for connections it does not have: in mode "choice"
    // none of its providers is connected, in any other mode not all are. A
    // section without a mode or providers asks for none.
    bool connectionNeedUnmet() const;
    // What the commit sends for this section: its key, its rows as
    // {rowId, ticked, cadenceMinutes} (no cadence in the dates section, and
    // none for a row without one), the rows the leader added, and
    // "connectSkipped": true only when the connection need is unmet.
    Json commitEntry(const QList<Json>& added = {}) const;
    static TrackingSectionDto fromJson(const Json& json);
};

struct TrackingCatalogEntry {
    QString key;
    QString title;
    QString line;
    QString mode = QStringLiteral("connect");
    static TrackingCatalogEntry fromJson(const Json& json);
};

struct TrackingPlanResponse {
    QString label; // timezone.label
    QString iana = QStringLiteral("UTC"); // timezone.iana
    QList<TrackingSectionDto> sections;
    QList<TrackingCatalogEntry> catalog;
    bool warming = false; // only the literal true
    static TrackingPlanResponse fromJson(const Json& json);
};

struct TrackingPlanCommitResult {
    qint64 watchRowsCommitted = 0;
    qint64 datesConfirmed = 0;
    qint64 datesAdded = 0;
    qint64 subjectsPicked = 0;
    qint64 subjectsCustom = 0;
    QStringList connectSkipped;
    QString committedAt;
    static TrackingPlanCommitResult fromJson(const Json& json);
};

// ---- Rules plan ----

struct RulesPlanFlagRow {
    QString key;
    QString condition;
    QString matters = QStringLiteral("routine");
    QStringList streams;
    QString action;
    bool selected = true;
    static RulesPlanFlagRow fromJson(const Json& json);
    // All six keys, always.
    Json toJson() const;
};

struct RulesPlanSkipRow {
    QString key;
    QString condition;
    QStringList streams;
    bool selected = true;
    static RulesPlanSkipRow fromJson(const Json& json);
    // All four keys, always.
    Json toJson() const;
};

struct RulesPlanData {
    QStringList floorLabels;
    QList<RulesPlanFlagRow> flag;
    QList<RulesPlanSkipRow> skip;
    QString judgeText; // judge.text; a judge of another kind reads as none
    std::optional<QString> committedAt;
    bool degraded = false;
    bool generating = false;
    static RulesPlanData fromJson(const Json& json);
};

struct CommitRulesPlanResult {
    QString committedAt;
    static CommitRulesPlanResult fromJson(const Json& json);
};

// ---- Decisions plan ----

struct DecisionsPlanResponse {
    QString label; // floor.label
    QStringList items; // floor.items, texts only
    QList<DecisionGroupDto> groups;
    QString judgeText;
    std::optional<QString> committedAt;
    bool degraded = false;
    std::optional<QString> degradedReason;
    bool generating = false;

    // Rows ticked over all groups (a row without "ticked" is ticked).
    int tickedRowCount() const;
    static DecisionsPlanResponse fromJson(const Json& json);
};

struct DecisionsPlanCommitResult {
    QString committedAt;
    QStringList decisionIds;
    qint64 minted = 0;
    qint64 skipped = 0;
    static DecisionsPlanCommitResult fromJson(const Json& json);
};

// ---- Connection plan ----

struct ConnectVia {
    QString provider;
    QString product;
    static ConnectVia fromJson(const Json& json);
};

// "maturity" is checked, not kept.
struct ConnectionPlanRow {
    QString provider;
    QString displayName;
    QString why;
    QStringList forGoalIds;
    std::optional<ConnectVia> connectVia; // only from an object
    std::optional<QString> setupRoute;
    bool assisted = false;
    std::optional<QString> assistedCategory;
    bool requested = false; // an assisted connection was asked for already

    // The category an assisted connection is asked for with: the row's
    // own, else its provider after a leading "assisted:".
    QString assistedRequestCategory() const;
    static ConnectionPlanRow fromJson(const Json& json);
};

struct NoConnectionNeededEntry {
    QString goalId;
    QString note;
    static NoConnectionNeededEntry fromJson(const Json& json);
};

struct ConnectionPlanAck;

// The buckets and entries are lenient: a value of another kind reads as
// none.
struct ConnectionPlanResponse {
    QList<ConnectionPlanRow> connected;
    QList<ConnectionPlanRow> needed;
    QList<ConnectionPlanRow> optional;
    QList<NoConnectionNeededEntry> noConnectionNeeded;
    QString derivedAt;
    bool degraded = false;

    // What the leader's review acknowledges: the needed, then the optional
    // providers that are not among the connected ones, and the billing
    // provider picked, when one was.
    ConnectionPlanAck acknowledgement(const std::optional<QString>& billingProvider = std::nullopt) const;
    static ConnectionPlanResponse fromJson(const Json& json);
};

struct ConnectionPlanAck {
    QStringList skippedProviders;
    QMap<QString, QString> choices; // choice key -> provider
    // "skippedProviders" and "choices" only when not empty.
    Json toJson() const;
};

struct ConnectionPlanAckResult {
    QString ackedAt;
    static ConnectionPlanAckResult fromJson(const Json& json);
};

// ---- Plan sheets ----

struct PlanSheetRow {
    QString key;
    QString type = QStringLiteral("text");
    QString label;
    std::optional<Json> value; // any value, kept as it came
    std::optional<Json> params; // only from an object
    QStringList editableKeys; // lenient

    bool valueEditable() const { return editableKeys.contains(QStringLiteral("value")); }
    static PlanSheetRow fromJson(const Json& json);
    // "key", "type", "label", then "value" unless null, "params" when set,
    // "editableKeys" when not empty.
    Json toJson() const;
};

struct PlanSheetQuestion {
    QString key;
    QString label;
    QString kind = QStringLiteral("choice");
    QStringList options; // lenient
    std::optional<QString> answer;
    static PlanSheetQuestion fromJson(const Json& json);
    // "key", "label", "kind", then "options" when not empty, "answer" when
    // set.
    Json toJson() const;
};

// "strategyId" is checked, not kept.
struct PlanSheet {
    QString sheetId;
    QString templateName = QStringLiteral("generic"); // "template"
    QString title;
    QStringList goalIds;
    QList<PlanSheetRow> rows; // lenient
    QList<PlanSheetQuestion> questions; // lenient
    bool approved = false;
    std::optional<QString> approvedAt;

    bool isContentPlan() const { return templateName == u"content-plan"; }
    static PlanSheet fromJson(const Json& json);
};

struct PlanSheetsResponse {
    QList<PlanSheet> sheets; // lenient
    QString generatedAt;
    bool degraded = false;
    bool generating = false; // "status" is "generating"
    static PlanSheetsResponse fromJson(const Json& json);
};

struct PlanSheetApproveResult {
    QString approvedAt;
    static PlanSheetApproveResult fromJson(const Json& json);
};

// ---- Review plan and activation ----

struct ReviewPlanRow {
    QString goalId;
    QString goalName;
    QString lane = QStringLiteral("WATCH");
    // "outward" only for exactly "outward"; everything else is "inward".
    QString direction = QStringLiteral("inward");
    QString line;
    QString cron = QStringLiteral("0 8 * * 1");
    std::optional<QString> strategyId;
    static ReviewPlanRow fromJson(const Json& json);
};

struct WeeklyReviewMoment {
    QString day = QStringLiteral("Monday");
    bool enabled = false;
    qint64 goalCount = 0;
};

struct MonthlyMoment {
    bool enabled = false;
    qint64 goalCount = 0;
};

struct ReviewMoments {
    bool morningNote = false;
    WeeklyReviewMoment weeklyReview;
    MonthlyMoment monthly;
    QStringList contentDraftDays; // contentDrafts.days, lenient
    bool instantAlerts = false;

    static ReviewMoments fromJson(const Json& json);
    // The moments of a plan without a "moments" object: instant alerts on.
    static ReviewMoments defaults();
};

struct ActivateFailure {
    QString kind;
    QString id;
    QString reason;
    std::optional<QString> label;

    // The trimmed label; else the last non-empty "/" segment of the id;
    // else the id.
    QString displayName() const;
    static ActivateFailure fromJson(const Json& json);
};

struct ReviewPlanResponse {
    QList<ReviewPlanRow> rows; // lenient
    ReviewMoments moments = ReviewMoments::defaults();
    QStringList blockers; // lenient
    bool activated = false;
    std::optional<QString> activatedAt;
    bool activating = false;
    std::optional<QString> activationError;
    QList<ActivateFailure> failed; // lenient
    static ReviewPlanResponse fromJson(const Json& json);
};

struct ActivateResult {
    bool activated = false;
    QString activatedAt;
    QList<ActivateFailure> failed; // results.failed, lenient
    static ActivateResult fromJson(const Json& json);
};

// ---- Row rewrite ----

struct RowPatchRequest {
    QString surface; // "watch-row", "plan-sheet", "decision-rule"
    QString instruction; // trimmed, never empty
    std::optional<QString> sheetId;
    std::optional<Json> rowKey;
    std::optional<Json> row; // an object
    std::optional<QString> rulesRowType; // "flag", "skip", "judge", "decision-row"
    std::optional<QString> beat;
    // The keys in the order above, the optional ones only when set.
    Json toJson() const;
};

struct RowPatchResult {
    Json patched = Json::object(); // an object, else empty
    Json previous = Json::object();
    QString summary;
    static RowPatchResult fromJson(const Json& json);
};

// ---- Strategize ----

// "strategyId" is checked, not kept.
struct StrategizeGoalEntry {
    QString goalId;
    QString goalName;
    QString category;
    QString sessionStatus = QStringLiteral("not_started"); // in_progress, ratified, skipped
    std::optional<QString> conversationId;

    bool isSkipped() const { return sessionStatus == u"skipped"; }
    bool isRatified() const { return sessionStatus == u"ratified"; }
    bool isResolved() const { return isRatified() || isSkipped(); }
    bool isVigilance() const { return category == u"VIGILANCE"; }
    static StrategizeGoalEntry fromJson(const Json& json);
};

// "strategyId", "sessionStatus" and "existing" are checked, not kept.
struct StartSessionResult {
    QString conversationId;
    static StartSessionResult fromJson(const Json& json);
};

// ---- Brand kit ----

// Nothing callers read.
struct BrandKitAckResult {
    static BrandKitAckResult fromJson(const Json& json);
};
