#include "data/onboarding/step_onboarding_models.h"

#include "data/onboarding/onboarding_enum.h"
#include "data/planning/planning_client.h"

#include <algorithm>

namespace step_onboarding {

namespace {

QString upper(const Json* value, const char* key)
{
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        throw json::TypeError(key, "string", *value);
    return json::toQString(value->get<std::string>()).toUpper();
}

// A list of records: every entry must be a map.
template<typename T> QList<T> records(const json::Reader& r, const char* key)
{
    QList<T> out;
    const Json list = r.array(key);
    for (const Json& entry : list) {
        if (!entry.is_object())
            throw json::TypeError(key, "array of objects", entry);
        out << T::fromJson(entry);
    }
    return out;
}

// An ISO-8601 text; an unparsable text gives none, another kind throws.
std::optional<QDateTime> timestamp(const json::Reader& r, const char* key)
{
    const Json* value = r.raw(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw json::TypeError(key, "string", *value);
    return json::parseDateTime(json::toQString(value->get<std::string>()));
}

Json timestampJson(const std::optional<QDateTime>& value)
{
    return value ? Json(json::toStd(json::dateTimeText(*value))) : Json();
}

std::optional<std::chrono::milliseconds> millis(const json::Reader& r, const char* key)
{
    const std::optional<qint64> ms = r.optInteger(key);
    return ms ? std::optional(std::chrono::milliseconds(*ms)) : std::nullopt;
}

Json durationJson(const std::optional<std::chrono::milliseconds>& value)
{
    return value ? Json(qint64(value->count())) : Json();
}

Json textList(const QStringList& list)
{
    Json out = Json::array();
    for (const QString& item : list)
        out.push_back(json::toStd(item));
    return out;
}

StepStatus* findStatus(QList<std::pair<QString, StepStatus>>& statuses, const QString& id)
{
    for (auto& [key, status] : statuses) {
        if (key == id)
            return &status;
    }
    return nullptr;
}

// The older flat status fields and the step each one stands for.
constexpr std::pair<const char*, const char*> kFlatFields[] = {
    { "introductionStatus", "introduction" },
    { "researchStatus", "research" },
    { "twitterStatus", "twitter" },
    { "narrativeStatus", "narrative" },
    { "promptsStatus", "prompts" },
    { "discoveryStatus", "discovery" },
    { "keywordsStatus", "keywords" },
    { "newsFeedsStatus", "news_feeds" },
    { "calendarStatus", "calendar" },
    { "whatsappStatus", "whatsapp" },
    { "goalsStatus", "goals" },
};

// The steps whose substeps some servers still nest under the step's name.
constexpr const char* kNestedSubstepSteps[] = { "research", "twitter", "discovery" };

using onboarding::WireValue;

constexpr WireValue<OnboardingStepType> kStepTypes[] = {
    { OnboardingStepType::manual, "MANUAL" },
    { OnboardingStepType::automated, "AUTOMATED" },
};

constexpr WireValue<OnboardingState> kStates[] = {
    { OnboardingState::notStarted, "NOT_STARTED" },
    { OnboardingState::inProgress, "IN_PROGRESS" },
    { OnboardingState::completed, "COMPLETED" },
    { OnboardingState::failed, "FAILED" },
};
// The member names, in the enumeration's order, for the log lines.
constexpr const char* kStateNames[] = { "notStarted", "inProgress", "completed", "failed" };

constexpr WireValue<OnboardingStepState> kStepStates[] = {
    { OnboardingStepState::pending, "PENDING" },
    { OnboardingStepState::inProgress, "IN_PROGRESS" },
    { OnboardingStepState::completed, "COMPLETED" },
    { OnboardingStepState::failed, "FAILED" },
    { OnboardingStepState::skipped, "SKIPPED" },
};

constexpr WireValue<QAAnswerType> kAnswerTypes[] = {
    { QAAnswerType::singleSelect, "single-select" },
    { QAAnswerType::multiSelect, "multi-select" },
    { QAAnswerType::oauth, "oauth" },
    { QAAnswerType::fileUpload, "file-upload" },
};

} // namespace

OnboardingStepType stepTypeFromWire(const Json* value)
{
    return onboarding::parseEnum(std::optional<QString>(upper(value, "type")), kStepTypes,
        OnboardingStepType::manual, onboarding::CaseRule::ignoreCase);
}

QString wireName(OnboardingStepType type)
{
    return onboarding::wireText(type, kStepTypes);
}

OnboardingState onboardingStateFromWire(const QString& text)
{
    return onboarding::parseEnum(
        std::optional<QString>(text), kStates, OnboardingState::notStarted, onboarding::CaseRule::ignoreCase);
}

QString wireName(OnboardingState state)
{
    return onboarding::wireText(state, kStates);
}

QString logName(OnboardingState state)
{
    return QStringLiteral("OnboardingState.") + QLatin1String(kStateNames[int(state)]);
}

OnboardingStepState stepStateFromWire(const QString& text)
{
    return onboarding::parseEnum(std::optional<QString>(text), kStepStates, OnboardingStepState::pending,
        onboarding::CaseRule::ignoreCase);
}

QString wireName(OnboardingStepState state)
{
    return onboarding::wireText(state, kStepStates);
}

QAAnswerType answerTypeFromWire(const QString& text)
{
    return onboarding::parseEnum(std::optional<QString>(text), kAnswerTypes, QAAnswerType::text);
}

QString wireName(QAAnswerType type)
{
    const QString wire = onboarding::wireText(type, kAnswerTypes);
    return wire.isEmpty() ? QStringLiteral("text") : wire;
}

OnboardingSubstep OnboardingSubstep::fromJson(const Json& json)
{
    const json::Reader r(json);
    OnboardingSubstep s;
    s.id = r.string("id");
    s.parentStepId = r.string("parentStepId");
    s.order = r.integer("order");
    s.title = r.string("title");
    s.description = r.optString("description");
    return s;
}

Json OnboardingSubstep::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "parentStepId", json::toStd(parentStepId) },
        { "order", order }, { "title", json::toStd(title) }, { "description", json::orNull(description) } };
}

OnboardingStep OnboardingStep::fromJson(const Json& json)
{
    const json::Reader r(json);
    OnboardingStep s;
    s.id = r.string("id");
    s.order = r.integer("order");
    s.title = r.string("title");
    s.description = r.optString("description");
    s.icon = r.optString("icon");
    s.type = stepTypeFromWire(r.raw("type"));
    s.dependsOn = r.stringList("dependsOn");
    s.requiresUserInput = r.boolean("requiresUserInput");
    s.canSkip = r.boolean("canSkip");
    s.hasSubsteps = r.boolean("hasSubsteps");
    s.substeps = records<OnboardingSubstep>(r, "substeps");
    return s;
}

Json OnboardingStep::toJson() const
{
    Json subs = Json::array();
    for (const OnboardingSubstep& substep : substeps)
        subs.push_back(substep.toJson());
    return Json { { "id", json::toStd(id) }, { "order", order }, { "title", json::toStd(title) },
        { "description", json::orNull(description) }, { "icon", json::orNull(icon) },
        { "type", json::toStd(wireName(type)) }, { "dependsOn", textList(dependsOn) },
        { "requiresUserInput", requiresUserInput }, { "canSkip", canSkip }, { "hasSubsteps", hasSubsteps },
        { "substeps", subs } };
}

OnboardingConfig OnboardingConfig::fromJson(const Json& json)
{
    const json::Reader r(json);
    OnboardingConfig c;
    c.version = r.string("version", QStringLiteral("1.0.0"));
    c.steps = records<OnboardingStep>(r, "steps");
    return c;
}

Json OnboardingConfig::toJson() const
{
    Json list = Json::array();
    for (const OnboardingStep& step : steps)
        list.push_back(step.toJson());
    return Json { { "version", json::toStd(version) }, { "steps", list } };
}

QList<OnboardingStep> OnboardingConfig::sortedSteps() const
{
    QList<OnboardingStep> out = steps;
    std::stable_sort(out.begin(), out.end(),
        [](const OnboardingStep& a, const OnboardingStep& b) { return a.order < b.order; });
    return out;
}

std::optional<OnboardingStep> OnboardingConfig::getStepById(const QString& id) const
{
    for (const OnboardingStep& step : steps) {
        if (step.id == id)
            return step;
    }
    return std::nullopt;
}

StepStatus StepStatus::fromJson(const Json& json)
{
    const json::Reader r(json);
    StepStatus s;
    s.status = stepStateFromWire(r.string("status"));
    s.message = r.optString("message");
    s.error = r.optString("error");
    s.startedAt = timestamp(r, "startedAt");
    s.completedAt = timestamp(r, "completedAt");
    return s;
}

Json StepStatus::toJson() const
{
    return Json { { "status", json::toStd(wireName(status)) }, { "message", json::orNull(message) },
        { "error", json::orNull(error) }, { "startedAt", timestampJson(startedAt) },
        { "completedAt", timestampJson(completedAt) } };
}

// Reading a status:
//  1. a second `data` level when the server nested it twice;
//  2. `stepStatuses`: a map value is a StepStatus, a text value the state
//     alone, any other value is skipped;
//  3. each older flat field present (even as null) adds its step when
//     `stepStatuses` has none for it (null reads pending);
//  4. the older nested substeps of research, twitter and discovery: entries
//     whose value is a map with a text `status` become the step's substeps;
//     the step's status (or a pending one) is replaced by a copy holding
//     them;
//  5. userId, overallStatus, currentStepId.
OnboardingStatus OnboardingStatus::fromJson(const Json& outer)
{
    const Json& json = envelope::innerData(outer);
    const json::Reader r(json);
    OnboardingStatus s;
    const Json statuses = r.object("stepStatuses");
    for (auto it = statuses.begin(); it != statuses.end(); ++it) {
        const QString id = json::toQString(it.key());
        if (it->is_object()) {
            s.stepStatuses.append({ id, StepStatus::fromJson(*it) });
        } else if (it->is_string()) {
            StepStatus status;
            status.status = stepStateFromWire(json::toQString(it->get<std::string>()));
            s.stepStatuses.append({ id, status });
        }
    }
    for (const auto& [field, stepId] : kFlatFields) {
        if (!json.contains(field) || findStatus(s.stepStatuses, QLatin1String(stepId)))
            continue;
        StepStatus status;
        status.status = stepStateFromWire(r.string(field));
        s.stepStatuses.append({ QString::fromLatin1(stepId), status });
    }
    for (const char* stepId : kNestedSubstepSteps) {
        const Json* nested = json::find(json, stepId);
        if (!nested || !nested->is_object())
            continue;
        QList<SubstepStatus> substeps;
        for (auto it = nested->begin(); it != nested->end(); ++it) {
            if (!it->is_object())
                continue;
            const Json* state = json::find(*it, "status");
            if (!state || !state->is_string())
                continue;
            const json::Reader entry(*it);
            SubstepStatus substep;
            substep.id = json::toQString(it.key());
            substep.status = stepStateFromWire(json::toQString(state->get<std::string>()));
            substep.title = entry.optString("title");
            substep.error = entry.optString("error");
            substeps << substep;
        }
        if (substeps.isEmpty())
            continue;
        if (StepStatus* existing = findStatus(s.stepStatuses, QLatin1String(stepId))) {
            existing->substeps = substeps;
        } else {
            StepStatus status;
            status.substeps = substeps;
            s.stepStatuses.append({ QString::fromLatin1(stepId), status });
        }
    }
    s.userId = r.optString("userId");
    s.overallStatus = onboardingStateFromWire(r.string("overallStatus"));
    s.currentStepId = r.optString("currentStepId");
    return s;
}

Json OnboardingStatus::toJson() const
{
    Json statuses = Json::object();
    for (const auto& [id, status] : stepStatuses)
        statuses[json::toStd(id)] = status.toJson();
    return Json { { "userId", json::orNull(userId) },
        { "overallStatus", json::toStd(wireName(overallStatus)) }, { "stepStatuses", statuses },
        { "currentStepId", json::orNull(currentStepId) } };
}

StepStatus OnboardingStatus::getStepStatus(const QString& stepId) const
{
    for (const auto& [id, status] : stepStatuses) {
        if (id == stepId)
            return status;
    }
    return {};
}

int OnboardingStatus::completedCount() const
{
    return int(std::count_if(stepStatuses.begin(), stepStatuses.end(), [](const auto& entry) {
        return entry.second.status == OnboardingStepState::completed
            || entry.second.status == OnboardingStepState::skipped;
    }));
}

bool OnboardingStatus::hasInProgressStep() const
{
    return std::any_of(stepStatuses.begin(), stepStatuses.end(),
        [](const auto& entry) { return entry.second.status == OnboardingStepState::inProgress; });
}

OnboardingStepSummary OnboardingStepSummary::fromJson(const Json& json)
{
    const json::Reader r(json);
    OnboardingStepSummary s;
    s.stepId = r.raw("stepId") ? r.string("stepId") : r.string("id");
    s.title = r.string("title");
    s.status = stepStateFromWire(r.string("status"));
    s.message = r.optString("message");
    s.duration = millis(r, "durationMs");
    return s;
}

Json OnboardingStepSummary::toJson() const
{
    return Json { { "stepId", json::toStd(stepId) }, { "title", json::toStd(title) },
        { "status", json::toStd(wireName(status)) }, { "message", json::orNull(message) },
        { "durationMs", durationJson(duration) } };
}

SupporterCardSummary SupporterCardSummary::fromJson(const Json& json)
{
    const json::Reader r(json);
    SupporterCardSummary s;
    s.cardId = r.string("cardId");
    s.supportLink = r.string("supportLink");
    s.qrCodeDataUrl = r.optString("qrCodeDataUrl");
    return s;
}

Json SupporterCardSummary::toJson() const
{
    return Json { { "cardId", json::toStd(cardId) }, { "supportLink", json::toStd(supportLink) },
        { "qrCodeDataUrl", json::orNull(qrCodeDataUrl) } };
}

OnboardingSummary OnboardingSummary::fromJson(const Json& outer)
{
    const Json& json = envelope::innerData(outer);
    const json::Reader r(json);
    OnboardingSummary s;
    s.steps = records<OnboardingStepSummary>(r, "steps");
    const auto counted = [&s](OnboardingStepState state) {
        return qint64(std::count_if(s.steps.begin(), s.steps.end(),
            [state](const OnboardingStepSummary& step) { return step.status == state; }));
    };
    s.completedCount = r.integer("completedCount", counted(OnboardingStepState::completed));
    s.skippedCount = r.integer("skippedCount", counted(OnboardingStepState::skipped));
    s.failedCount = r.integer("failedCount", counted(OnboardingStepState::failed));
    s.totalCount = r.integer("totalCount", s.steps.size());
    s.totalDuration = millis(r, "totalDurationMs");
    s.startedAt = timestamp(r, "startedAt");
    s.completedAt = timestamp(r, "completedAt");
    if (const std::optional<Json> card = r.optObject("supporterCard"))
        s.supporterCard = SupporterCardSummary::fromJson(*card);
    return s;
}

Json OnboardingSummary::toJson() const
{
    Json list = Json::array();
    for (const OnboardingStepSummary& step : steps)
        list.push_back(step.toJson());
    return Json { { "steps", list }, { "completedCount", completedCount }, { "skippedCount", skippedCount },
        { "failedCount", failedCount }, { "totalCount", totalCount },
        { "totalDurationMs", durationJson(totalDuration) }, { "startedAt", timestampJson(startedAt) },
        { "completedAt", timestampJson(completedAt) },
        { "supporterCard", supporterCard ? supporterCard->toJson() : Json() } };
}

QString OnboardingSummary::formattedDuration() const
{
    if (!totalDuration)
        return {};
    const qint64 seconds = totalDuration->count() / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    if (minutes == 0)
        return QString::number(rest) + QLatin1Char('s');
    return QString::number(minutes) + QStringLiteral("m ") + QString::number(rest) + QLatin1Char('s');
}

QANextResponse QANextResponse::fromJson(const Json& json)
{
    const json::Reader r(json);
    QANextResponse q;
    const Json* done = r.raw("done");
    if (done && done->is_boolean() && done->get<bool>()) {
        q.done = true;
        q.summary = r.optString("summary");
        q.extractedData = r.optObject("extractedData");
        return q;
    }
    q.question = r.optString("question");
    q.answerType = answerTypeFromWire(r.string("answerType"));
    if (const std::optional<Json> options = r.optArray("options")) {
        QStringList texts;
        for (const Json& option : *options)
            texts << json::printed(option);
        q.options = texts;
    }
    q.allowFreeText = r.boolean("allowFreeText", true);
    q.requiredConnection = r.optString("requiredConnection");
    r.optString("rationale"); // accepted, not used
    return q;
}

} // namespace step_onboarding
