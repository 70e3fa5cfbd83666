#include "data/onboarding/plan_records.h"

#include "data/onboarding/plan_reading.h"

#include <QStringView>

using plan_reading::exactTrue;
using plan_reading::lenientList;
using plan_reading::lenientObject;
using plan_reading::lenientTexts;
using plan_reading::listOf;
using plan_reading::mapOnly;
using plan_reading::texts;
using plan_reading::truncated;

namespace {

Json textsJson(const QStringList& list)
{
    Json out = Json::array();
    for (const QString& text : list)
        out.push_back(json::toStd(text));
    return out;
}

} // namespace

// ---- Watch plan ----

CadenceOption CadenceOption::fromJson(const Json& json)
{
    const json::Reader r(json);
    CadenceOption o;
    o.label = r.string("label");
    o.value = truncated(r, "value", 360);
    return o;
}

WatchTableRow WatchTableRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    WatchTableRow row;
    row.candidateId = r.optString("candidateId");
    row.label = r.string("label");
    row.identifier = r.string("identifier");
    row.rationale = r.string("rationale");
    row.defaultCadenceMinutes = truncated(r, "defaultCadenceMinutes", 360);
    row.cadenceOptions = listOf<CadenceOption>(r, "cadenceOptions");
    row.forGoalIds = texts(r, "forGoalIds");
    return row;
}

WatchPlanSection WatchPlanSection::fromJson(const Json& json)
{
    const json::Reader r(json);
    WatchPlanSection s;
    s.key = r.string("key");
    s.title = r.string("title");
    s.kind = r.string("kind");
    s.rows = listOf<WatchTableRow>(r, "rows");
    return s;
}

AutomaticRow AutomaticRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    (void)r.optString("provider");
    return { r.string("label") };
}

WatchPlanFailure WatchPlanFailure::fromJson(const Json& json)
{
    const json::Reader r(json);
    (void)r.optString("reason");
    return { r.string("kind") };
}

WatchPlanResponse WatchPlanResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    WatchPlanResponse plan;
    if (r.string("status", plan.status) == u"ready")
        plan.status = QStringLiteral("ready");
    if (plan.isReady()) {
        plan.sections = listOf<WatchPlanSection>(r, "sections");
        plan.automatic = listOf<AutomaticRow>(r, "automatic");
    }
    plan.failures = listOf<WatchPlanFailure>(r, "failures");
    if (plan.isReady()) {
        plan.timezone = r.optString("timezone");
        plan.timezoneRegionLabel = r.optString("timezoneRegionLabel");
    }
    return plan;
}

Json WatchPlanCommitRow::toJson() const
{
    Json out { { "kind", json::toStd(kind) }, { "identifier", json::toStd(identifier) } };
    if (candidateId)
        out["candidateId"] = json::toStd(*candidateId);
    if (label)
        out["label"] = json::toStd(*label);
    if (cadenceMinutes)
        out["cadenceMinutes"] = *cadenceMinutes;
    return out;
}

WatchPlanCommitResult WatchPlanCommitResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("committedAt"), r.optString("activatedAt") };
}

// ---- Tracking plan ----

CadenceChoice CadenceChoice::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("label"), truncated(r, "value", 0) };
}

TrackingConnectProvider TrackingConnectProvider::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("provider"), r.string("displayName"), r.boolean("connected", false) };
}

TrackingRow TrackingRow::watchRowFromJson(const Json& json)
{
    const json::Reader r(json);
    TrackingRow row;
    row.rowId = r.string("rowId");
    row.source = r.string("source");
    row.identifier = r.optString("identifier");
    row.cadenceMinutes = plan_reading::optTruncated(r, "cadenceMinutes");
    row.cadenceOptions = listOf<CadenceChoice>(r, "cadenceOptions");
    row.why = r.string("why");
    row.ticked = r.boolean("ticked", true);
    row.automatic = r.boolean("automatic", false);
    return row;
}

TrackingRow TrackingRow::dateRowFromJson(const Json& json)
{
    const json::Reader r(json);
    TrackingRow row;
    row.rowId = r.string("rowId");
    row.source = r.string("title");
    row.why = r.string("why");
    row.ticked = r.boolean("ticked", true);
    row.title = r.optString("title");
    row.date = r.optString("date");
    row.recurrence = r.optString("recurrence");
    row.isDateRow = true;
    return row;
}

TrackingSectionDto TrackingSectionDto::fromJson(const Json& json)
{
    const json::Reader r(json);
    TrackingSectionDto s;
    s.key = r.string("key");
    s.title = r.string("title");
    const Json helpsWith = r.object("helpsWith");
    const json::Reader help(helpsWith);
    s.line = help.string("line");
    (void)help.stringList("goalIds");
    if (r.has("connect")) {
        const Json connect = r.object("connect");
        const json::Reader c(connect);
        s.mode = c.optString("mode");
        s.providers = listOf<TrackingConnectProvider>(c, "providers");
    }
    if (const Json* rows = r.raw("rows")) {
        if (!rows->is_array())
            throw json::TypeError("rows", "array", *rows);
        for (const Json& row : *rows) {
            if (row.is_object())
                s.rows.append(
                    s.isDates() ? TrackingRow::dateRowFromJson(row) : TrackingRow::watchRowFromJson(row));
        }
    }
    return s;
}

TrackingCatalogEntry TrackingCatalogEntry::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("key"), r.string("title"), r.string("line"),
        r.string("mode", QStringLiteral("connect")) };
}

TrackingPlanResponse TrackingPlanResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    TrackingPlanResponse plan;
    const Json timezone = r.object("timezone");
    const json::Reader tz(timezone);
    plan.label = tz.string("label");
    plan.iana = tz.string("iana", plan.iana);
    plan.sections = listOf<TrackingSectionDto>(r, "sections");
    plan.catalog = listOf<TrackingCatalogEntry>(r, "catalog");
    plan.warming = exactTrue(r, "warming");
    return plan;
}

TrackingPlanCommitResult TrackingPlanCommitResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    TrackingPlanCommitResult result;
    result.watchRowsCommitted = truncated(r, "watchRowsCommitted", 0);
    result.datesConfirmed = truncated(r, "datesConfirmed", 0);
    result.datesAdded = truncated(r, "datesAdded", 0);
    result.subjectsPicked = truncated(r, "subjectsPicked", 0);
    result.subjectsCustom = truncated(r, "subjectsCustom", 0);
    result.connectSkipped = r.stringList("connectSkipped");
    result.committedAt = r.string("committedAt");
    return result;
}

// ---- Rules plan ----

RulesPlanFlagRow RulesPlanFlagRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    RulesPlanFlagRow row;
    row.key = r.string("key");
    row.condition = r.string("condition");
    row.matters = r.string("matters", row.matters);
    row.streams = texts(r, "streams");
    row.action = r.string("action");
    row.selected = r.boolean("selected", true);
    return row;
}

Json RulesPlanFlagRow::toJson() const
{
    Json out = Json::object();
    out["key"] = json::toStd(key);
    out["condition"] = json::toStd(condition);
    out["matters"] = json::toStd(matters);
    out["streams"] = textsJson(streams);
    out["action"] = json::toStd(action);
    out["selected"] = selected;
    return out;
}

RulesPlanSkipRow RulesPlanSkipRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    RulesPlanSkipRow row;
    row.key = r.string("key");
    row.condition = r.string("condition");
    row.streams = texts(r, "streams");
    row.selected = r.boolean("selected", true);
    return row;
}

Json RulesPlanSkipRow::toJson() const
{
    Json out = Json::object();
    out["key"] = json::toStd(key);
    out["condition"] = json::toStd(condition);
    out["streams"] = textsJson(streams);
    out["selected"] = selected;
    return out;
}

RulesPlanData RulesPlanData::fromJson(const Json& json)
{
    const json::Reader r(json);
    RulesPlanData plan;
    plan.floorLabels = texts(r, "floorLabels");
    plan.flag = listOf<RulesPlanFlagRow>(r, "flag");
    plan.skip = listOf<RulesPlanSkipRow>(r, "skip");
    plan.judgeText = json::Reader(lenientObject(r, "judge")).string("text");
    plan.committedAt = r.optString("committedAt");
    plan.degraded = r.boolean("degraded", false);
    plan.generating = r.boolean("generating", false);
    return plan;
}

CommitRulesPlanResult CommitRulesPlanResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    (void)texts(r, "decisionIds");
    (void)truncated(r, "flagMinted", 0);
    (void)truncated(r, "skipMinted", 0);
    (void)r.boolean("judgeMinted", false);
    return { r.string("committedAt") };
}

// ---- Decisions plan ----

int DecisionsPlanResponse::tickedRowCount() const
{
    int n = 0;
    for (const DecisionGroupDto& group : groups) {
        for (const DecisionRowDto& row : group.rows)
            n += row.ticked ? 1 : 0;
    }
    return n;
}

DecisionsPlanResponse DecisionsPlanResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    DecisionsPlanResponse plan;
    const Json floor = r.object("floor");
    const json::Reader f(floor);
    plan.label = f.string("label");
    plan.items = f.stringList("items");
    plan.groups = listOf<DecisionGroupDto>(r, "groups");
    plan.judgeText = r.string("judgeText");
    plan.committedAt = r.optString("committedAt");
    plan.degraded = r.boolean("degraded", false);
    plan.degradedReason = r.optString("degradedReason");
    plan.generating = r.boolean("generating", false);
    return plan;
}

DecisionsPlanCommitResult DecisionsPlanCommitResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    DecisionsPlanCommitResult result;
    result.committedAt = r.string("committedAt");
    result.decisionIds = r.stringList("decisionIds");
    result.minted = truncated(r, "minted", 0);
    result.skipped = truncated(r, "skipped", 0);
    return result;
}

// ---- Connection plan ----

ConnectVia ConnectVia::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("provider"), r.string("product") };
}

ConnectionPlanRow ConnectionPlanRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    ConnectionPlanRow row;
    row.provider = r.string("provider");
    row.displayName = r.string("displayName");
    row.why = r.string("why");
    row.forGoalIds = texts(r, "forGoalIds");
    if (const std::optional<Json> via = mapOnly(r, "connectVia"))
        row.connectVia = ConnectVia::fromJson(*via);
    row.setupRoute = r.optString("setupRoute");
    row.assisted = exactTrue(r, "assisted");
    row.assistedCategory = r.optString("assistedCategory");
    row.requested = exactTrue(r, "requested");
    (void)r.optString("maturity");
    return row;
}

NoConnectionNeededEntry NoConnectionNeededEntry::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("goalId"), r.string("note") };
}

ConnectionPlanResponse ConnectionPlanResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    ConnectionPlanResponse plan;
    const json::Reader buckets(lenientObject(r, "buckets"));
    plan.connected = lenientList<ConnectionPlanRow>(buckets, "connected");
    plan.needed = lenientList<ConnectionPlanRow>(buckets, "needed");
    plan.optional = lenientList<ConnectionPlanRow>(buckets, "optional");
    plan.noConnectionNeeded = lenientList<NoConnectionNeededEntry>(r, "noConnectionNeeded");
    plan.derivedAt = r.string("derivedAt");
    plan.degraded = exactTrue(r, "degraded");
    return plan;
}

Json ConnectionPlanAck::toJson() const
{
    Json out = Json::object();
    if (!skippedProviders.isEmpty())
        out["skippedProviders"] = textsJson(skippedProviders);
    if (!choices.isEmpty()) {
        Json map = Json::object();
        for (auto it = choices.cbegin(); it != choices.cend(); ++it)
            map[json::toStd(it.key())] = json::toStd(it.value());
        out["choices"] = std::move(map);
    }
    return out;
}

ConnectionPlanAckResult ConnectionPlanAckResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("ackedAt") };
}

// ---- Plan sheets ----

PlanSheetRow PlanSheetRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    PlanSheetRow row;
    row.key = r.string("key");
    row.type = r.string("type", row.type);
    row.label = r.string("label");
    if (const Json* value = r.raw("value"))
        row.value = *value;
    row.params = mapOnly(r, "params");
    row.editableKeys = lenientTexts(r, "editableKeys");
    return row;
}

Json PlanSheetRow::toJson() const
{
    Json out { { "key", json::toStd(key) }, { "type", json::toStd(type) }, { "label", json::toStd(label) } };
    if (value && !value->is_null())
        out["value"] = *value;
    if (params)
        out["params"] = *params;
    if (!editableKeys.isEmpty())
        out["editableKeys"] = textsJson(editableKeys);
    return out;
}

PlanSheetQuestion PlanSheetQuestion::fromJson(const Json& json)
{
    const json::Reader r(json);
    PlanSheetQuestion q;
    q.key = r.string("key");
    q.label = r.string("label");
    q.kind = r.string("kind", q.kind);
    q.options = lenientTexts(r, "options");
    q.answer = r.optString("answer");
    return q;
}

Json PlanSheetQuestion::toJson() const
{
    Json out { { "key", json::toStd(key) }, { "label", json::toStd(label) }, { "kind", json::toStd(kind) } };
    if (!options.isEmpty())
        out["options"] = textsJson(options);
    if (answer)
        out["answer"] = json::toStd(*answer);
    return out;
}

PlanSheet PlanSheet::fromJson(const Json& json)
{
    const json::Reader r(json);
    PlanSheet sheet;
    sheet.sheetId = r.string("sheetId");
    sheet.templateName = r.string("template", sheet.templateName);
    sheet.title = r.string("title");
    sheet.goalIds = texts(r, "goalIds");
    sheet.rows = lenientList<PlanSheetRow>(r, "rows");
    sheet.questions = lenientList<PlanSheetQuestion>(r, "questions");
    sheet.approved = exactTrue(r, "approved");
    sheet.approvedAt = r.optString("approvedAt");
    (void)r.optString("strategyId");
    return sheet;
}

PlanSheetsResponse PlanSheetsResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    PlanSheetsResponse response;
    response.sheets = lenientList<PlanSheet>(r, "sheets");
    response.generatedAt = r.string("generatedAt");
    response.degraded = exactTrue(r, "degraded");
    response.generating = r.optString("status") == QStringLiteral("generating");
    return response;
}

PlanSheetApproveResult PlanSheetApproveResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    (void)r.optString("sheetId");
    return { r.string("approvedAt") };
}

// ---- Review plan and activation ----

ReviewPlanRow ReviewPlanRow::fromJson(const Json& json)
{
    const json::Reader r(json);
    ReviewPlanRow row;
    row.goalId = r.string("goalId");
    row.goalName = r.string("goalName");
    row.lane = r.string("lane", row.lane);
    if (r.optString("direction") == QStringLiteral("outward"))
        row.direction = QStringLiteral("outward");
    row.line = r.string("line");
    row.cron = r.string("cron", row.cron);
    row.strategyId = r.optString("strategyId");
    return row;
}

ReviewMoments ReviewMoments::fromJson(const Json& json)
{
    const json::Reader r(json);
    ReviewMoments m;
    m.morningNote = exactTrue(r, "morningNote");
    if (const std::optional<Json> weekly = mapOnly(r, "weeklyReview")) {
        const json::Reader w(*weekly);
        m.weeklyReview.day = w.string("day", m.weeklyReview.day);
        m.weeklyReview.enabled = exactTrue(w, "enabled");
        m.weeklyReview.goalCount = w.integer("goalCount", 0);
    }
    if (const std::optional<Json> monthly = mapOnly(r, "monthly")) {
        const json::Reader mo(*monthly);
        m.monthly.enabled = exactTrue(mo, "enabled");
        m.monthly.goalCount = mo.integer("goalCount", 0);
    }
    m.contentDraftDays = lenientTexts(json::Reader(lenientObject(r, "contentDrafts")), "days");
    m.instantAlerts = exactTrue(r, "instantAlerts");
    return m;
}

ReviewMoments ReviewMoments::defaults()
{
    ReviewMoments m;
    m.instantAlerts = true;
    return m;
}

QString ActivateFailure::displayName() const
{
    if (label) {
        const QString trimmed = label->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    const QStringList segments = id.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!segments.isEmpty())
        return segments.last();
    return id;
}

ActivateFailure ActivateFailure::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("kind"), r.string("id"), r.string("reason"), r.optString("label") };
}

ReviewPlanResponse ReviewPlanResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    ReviewPlanResponse plan;
    plan.rows = lenientList<ReviewPlanRow>(r, "rows");
    if (const std::optional<Json> moments = mapOnly(r, "moments"))
        plan.moments = ReviewMoments::fromJson(*moments);
    plan.blockers = lenientTexts(r, "blockers");
    plan.activated = exactTrue(r, "activated");
    plan.activatedAt = r.optString("activatedAt");
    plan.activating = exactTrue(r, "activating");
    plan.activationError = r.optString("activationError");
    plan.failed = lenientList<ActivateFailure>(r, "failed");
    return plan;
}

ActivateResult ActivateResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    ActivateResult result;
    result.activated = exactTrue(r, "activated");
    result.activatedAt = r.string("activatedAt");
    result.failed = lenientList<ActivateFailure>(json::Reader(lenientObject(r, "results")), "failed");
    return result;
}

// ---- Row rewrite ----

Json RowPatchRequest::toJson() const
{
    Json out { { "surface", json::toStd(surface) }, { "instruction", json::toStd(instruction.trimmed()) } };
    if (sheetId)
        out["sheetId"] = json::toStd(*sheetId);
    if (rowKey)
        out["rowKey"] = *rowKey;
    if (row)
        out["row"] = *row;
    if (rulesRowType)
        out["rulesRowType"] = json::toStd(*rulesRowType);
    if (beat)
        out["beat"] = json::toStd(*beat);
    return out;
}

RowPatchResult RowPatchResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    RowPatchResult result;
    result.patched = lenientObject(r, "patched");
    result.previous = lenientObject(r, "previous");
    result.summary = r.string("summary");
    return result;
}

// ---- Strategize ----

StrategizeGoalEntry StrategizeGoalEntry::fromJson(const Json& json)
{
    const json::Reader r(json);
    StrategizeGoalEntry goal;
    goal.goalId = r.string("goalId");
    goal.goalName = r.string("goalName");
    goal.category = r.string("category");
    goal.sessionStatus = r.string("sessionStatus", goal.sessionStatus);
    goal.conversationId = r.optString("conversationId");
    (void)r.optString("strategyId");
    return goal;
}

StartSessionResult StartSessionResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    (void)r.optString("strategyId");
    (void)r.optString("sessionStatus");
    (void)r.boolean("existing", false);
    return { r.string("conversationId") };
}

// ---- Brand kit ----

BrandKitAckResult BrandKitAckResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    (void)r.optString("submittedAt");
    (void)r.boolean("skipped", false);
    (void)r.optString("brandKitId");
    return {};
}
