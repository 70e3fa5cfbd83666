#include "data/onboarding/plan_records.h"

#include "base/lenient_json.h"

namespace {

// The objects of a list, each read by T::fromJson; a failure names the
// list's key.
template<typename T> QList<T> readEach(const char* key, const QList<Json>& objects)
{
    QList<T> out;
    out.reserve(objects.size());
    for (const Json& object : objects)
        out.append(json::within(key, [&] { return T::fromJson(object); }));
    return out;
}

// A list skipping members of another kind; a value that is no list fails.
template<typename T> QList<T> planList(const json::Reader& r, const char* key)
{
    return readEach<T>(key, r.objectList(key));
}

// The same, a value that is no list reading as none.
template<typename T> QList<T> lenientPlanList(const json::Reader& r, const char* key)
{
    return readEach<T>(key, r.lenientObjectList(key));
}

// Commit results are read leniently: the commit went through, so a value of
// another kind reads as its default instead of failing the call (a retry
// would only meet "already committed").
QString commitText(const Json& json, const char* key)
{
    return json::lenientString(json, key).value_or(QString());
}

qint64 commitCount(const Json& json, const char* key)
{
    const Json* value = json::find(json, key);
    return value && value->is_number() ? lenient::integer(value).value_or(0) : 0;
}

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
    o.value = r.truncatedInteger("value", 360);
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
    row.defaultCadenceMinutes = r.truncatedInteger("defaultCadenceMinutes", 360);
    row.cadenceOptions = planList<CadenceOption>(r, "cadenceOptions");
    row.forGoalIds = r.textList("forGoalIds");
    return row;
}

WatchPlanSection WatchPlanSection::fromJson(const Json& json)
{
    const json::Reader r(json);
    WatchPlanSection s;
    s.key = r.string("key");
    s.title = r.string("title");
    s.kind = r.string("kind");
    s.rows = planList<WatchTableRow>(r, "rows");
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
        plan.sections = planList<WatchPlanSection>(r, "sections");
        plan.automatic = planList<AutomaticRow>(r, "automatic");
    }
    plan.failures = planList<WatchPlanFailure>(r, "failures");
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
    return { commitText(json, "committedAt"), json::lenientString(json, "activatedAt") };
}

// ---- Tracking plan ----

CadenceChoice CadenceChoice::fromJson(const Json& json)
{
    const json::Reader r(json);
    return { r.string("label"), r.truncatedInteger("value", 0) };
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
    row.cadenceMinutes = r.optTruncatedInteger("cadenceMinutes");
    row.cadenceOptions = planList<CadenceChoice>(r, "cadenceOptions");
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
    json::within("helpsWith", [&] {
        const Json helpsWith = r.object("helpsWith");
        const json::Reader help(helpsWith);
        s.line = help.string("line");
        (void)help.stringList("goalIds");
    });
    if (r.has("connect")) {
        json::within("connect", [&] {
            const Json connect = r.object("connect");
            const json::Reader c(connect);
            s.mode = c.optString("mode");
            s.providers = planList<TrackingConnectProvider>(c, "providers");
        });
    }
    for (const Json& row : r.objectList("rows")) {
        s.rows.append(json::within("rows", [&] {
            return s.isDates() ? TrackingRow::dateRowFromJson(row) : TrackingRow::watchRowFromJson(row);
        }));
    }
    return s;
}

bool TrackingSectionDto::connectionNeedUnmet() const
{
    if (!mode || providers.isEmpty())
        return false;
    int connected = 0;
    for (const TrackingConnectProvider& provider : providers)
        connected += provider.connected ? 1 : 0;
    return *mode == u"choice" ? connected == 0 : connected < providers.size();
}

Json TrackingSectionDto::commitEntry(const QList<Json>& added) const
{
    Json rowList = Json::array();
    for (const TrackingRow& row : rows) {
        Json entry { { "rowId", json::toStd(row.rowId) }, { "ticked", row.ticked } };
        if (!isDates() && row.cadenceMinutes)
            entry["cadenceMinutes"] = *row.cadenceMinutes;
        rowList.push_back(std::move(entry));
    }
    Json addedList = Json::array();
    for (const Json& row : added)
        addedList.push_back(row);
    Json out = Json::object();
    out["key"] = json::toStd(key);
    out["rows"] = std::move(rowList);
    out["added"] = std::move(addedList);
    if (connectionNeedUnmet())
        out["connectSkipped"] = true;
    return out;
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
    json::within("timezone", [&] {
        const Json timezone = r.object("timezone");
        const json::Reader tz(timezone);
        plan.label = tz.string("label");
        plan.iana = tz.string("iana", plan.iana);
    });
    plan.sections = planList<TrackingSectionDto>(r, "sections");
    plan.catalog = planList<TrackingCatalogEntry>(r, "catalog");
    plan.warming = r.exactTrue("warming");
    return plan;
}

TrackingPlanCommitResult TrackingPlanCommitResult::fromJson(const Json& json)
{
    TrackingPlanCommitResult result;
    result.watchRowsCommitted = commitCount(json, "watchRowsCommitted");
    result.datesConfirmed = commitCount(json, "datesConfirmed");
    result.datesAdded = commitCount(json, "datesAdded");
    result.subjectsPicked = commitCount(json, "subjectsPicked");
    result.subjectsCustom = commitCount(json, "subjectsCustom");
    result.connectSkipped = json::Reader(json).lenientTextList("connectSkipped");
    result.committedAt = commitText(json, "committedAt");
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
    row.streams = r.textList("streams");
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
    row.streams = r.textList("streams");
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
    plan.floorLabels = r.textList("floorLabels");
    plan.flag = planList<RulesPlanFlagRow>(r, "flag");
    plan.skip = planList<RulesPlanSkipRow>(r, "skip");
    plan.judgeText = json::Reader(r.lenientObject("judge")).string("text");
    plan.committedAt = r.optString("committedAt");
    plan.degraded = r.boolean("degraded", false);
    plan.generating = r.boolean("generating", false);
    return plan;
}

CommitRulesPlanResult CommitRulesPlanResult::fromJson(const Json& json)
{
    return { commitText(json, "committedAt") };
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
    json::within("floor", [&] {
        const Json floor = r.object("floor");
        const json::Reader f(floor);
        plan.label = f.string("label");
        plan.items = f.stringList("items");
    });
    plan.groups = planList<DecisionGroupDto>(r, "groups");
    plan.judgeText = r.string("judgeText");
    plan.committedAt = r.optString("committedAt");
    plan.degraded = r.boolean("degraded", false);
    plan.degradedReason = r.optString("degradedReason");
    plan.generating = r.boolean("generating", false);
    return plan;
}

DecisionsPlanCommitResult DecisionsPlanCommitResult::fromJson(const Json& json)
{
    DecisionsPlanCommitResult result;
    result.committedAt = commitText(json, "committedAt");
    result.decisionIds = json::Reader(json).lenientTextList("decisionIds");
    result.minted = commitCount(json, "minted");
    result.skipped = commitCount(json, "skipped");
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
    row.forGoalIds = r.textList("forGoalIds");
    if (const std::optional<Json> via = r.objectIfMap("connectVia"))
        row.connectVia = json::within("connectVia", [&] { return ConnectVia::fromJson(*via); });
    row.setupRoute = r.optString("setupRoute");
    row.assisted = r.exactTrue("assisted");
    row.assistedCategory = r.optString("assistedCategory");
    row.requested = r.exactTrue("requested");
    (void)r.optString("maturity");
    return row;
}

QString ConnectionPlanRow::assistedRequestCategory() const
{
    if (assistedCategory)
        return *assistedCategory;
    const QLatin1String prefix("assisted:");
    return provider.startsWith(prefix) ? provider.mid(prefix.size()) : provider;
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
    const Json bucketsObject = r.lenientObject("buckets");
    const json::Reader buckets(bucketsObject);
    plan.connected = lenientPlanList<ConnectionPlanRow>(buckets, "connected");
    plan.needed = lenientPlanList<ConnectionPlanRow>(buckets, "needed");
    plan.optional = lenientPlanList<ConnectionPlanRow>(buckets, "optional");
    plan.noConnectionNeeded = lenientPlanList<NoConnectionNeededEntry>(r, "noConnectionNeeded");
    plan.derivedAt = r.string("derivedAt");
    plan.degraded = r.exactTrue("degraded");
    return plan;
}

ConnectionPlanAck ConnectionPlanResponse::acknowledgement(const std::optional<QString>& billingProvider) const
{
    QStringList connectedProviders;
    for (const ConnectionPlanRow& row : connected)
        connectedProviders << row.provider;
    ConnectionPlanAck ack;
    for (const QList<ConnectionPlanRow>* bucket : { &needed, &optional }) {
        for (const ConnectionPlanRow& row : *bucket) {
            if (!connectedProviders.contains(row.provider))
                ack.skippedProviders << row.provider;
        }
    }
    if (billingProvider)
        ack.choices.insert(QStringLiteral("billing"), *billingProvider);
    return ack;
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
    return { commitText(json, "ackedAt") };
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
    row.params = r.objectIfMap("params");
    row.editableKeys = r.lenientTextList("editableKeys");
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
    q.options = r.lenientTextList("options");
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
    sheet.goalIds = r.textList("goalIds");
    sheet.rows = lenientPlanList<PlanSheetRow>(r, "rows");
    sheet.questions = lenientPlanList<PlanSheetQuestion>(r, "questions");
    sheet.approved = r.exactTrue("approved");
    sheet.approvedAt = r.optString("approvedAt");
    (void)r.optString("strategyId");
    return sheet;
}

PlanSheetsResponse PlanSheetsResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    PlanSheetsResponse response;
    response.sheets = lenientPlanList<PlanSheet>(r, "sheets");
    response.generatedAt = r.string("generatedAt");
    response.degraded = r.exactTrue("degraded");
    response.generating = r.optString("status") == QStringLiteral("generating");
    return response;
}

PlanSheetApproveResult PlanSheetApproveResult::fromJson(const Json& json)
{
    return { commitText(json, "approvedAt") };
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
    m.morningNote = r.exactTrue("morningNote");
    if (const std::optional<Json> weekly = r.objectIfMap("weeklyReview")) {
        json::within("weeklyReview", [&] {
            const json::Reader w(*weekly);
            m.weeklyReview.day = w.string("day", m.weeklyReview.day);
            m.weeklyReview.enabled = w.exactTrue("enabled");
            m.weeklyReview.goalCount = w.integer("goalCount", 0);
        });
    }
    if (const std::optional<Json> monthly = r.objectIfMap("monthly")) {
        json::within("monthly", [&] {
            const json::Reader mo(*monthly);
            m.monthly.enabled = mo.exactTrue("enabled");
            m.monthly.goalCount = mo.integer("goalCount", 0);
        });
    }
    m.contentDraftDays = json::Reader(r.lenientObject("contentDrafts")).lenientTextList("days");
    m.instantAlerts = r.exactTrue("instantAlerts");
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
    plan.rows = lenientPlanList<ReviewPlanRow>(r, "rows");
    if (const std::optional<Json> moments = r.objectIfMap("moments"))
        plan.moments = json::within("moments", [&] { return ReviewMoments::fromJson(*moments); });
    plan.blockers = r.lenientTextList("blockers");
    plan.activated = r.exactTrue("activated");
    plan.activatedAt = r.optString("activatedAt");
    plan.activating = r.exactTrue("activating");
    plan.activationError = r.optString("activationError");
    plan.failed = lenientPlanList<ActivateFailure>(r, "failed");
    return plan;
}

ActivateResult ActivateResult::fromJson(const Json& json)
{
    const json::Reader r(json);
    ActivateResult result;
    result.activated = r.exactTrue("activated");
    result.activatedAt = r.string("activatedAt");
    result.failed = lenientPlanList<ActivateFailure>(json::Reader(r.lenientObject("results")), "failed");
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
    result.patched = r.lenientObject("patched");
    result.previous = r.lenientObject("previous");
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

BrandKitAckResult BrandKitAckResult::fromJson(const Json&)
{
    return {};
}
