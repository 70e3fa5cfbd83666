#include "data/onboarding/walker_client.h"

#include "data/onboarding/onboarding_errors.h"
#include "data/planning/planning_client.h"
#include "net/http_error.h"

namespace {

Json walkerListOf(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(json::toStd(text));
    return list;
}

// The reply object, or the state error naming the call.
const Json& walkerObjectOf(const OnboardingAnswer& answer, const QString& prefix)
{
    if (!answer.hasObjectBody())
        throw OnboardingStateError(prefix, answer);
    return answer.body;
}

RestPath substepPath(const QString& moduleId, const QString& substepId, const char* action)
{
    RestPath path(QStringLiteral("/onboarding/substep"));
    path.id(moduleId).id(substepId).add(QLatin1String(action));
    return path;
}

} // namespace

WalkerCompletion WalkerCompletion::fromJson(const Json& object)
{
    const json::Reader r(object);
    WalkerCompletion c;
    c.modulesActivated = r.stringList("modulesActivated");
    c.mandatesCount = r.has("decisionsCount") ? r.truncatedInteger("decisionsCount")
                                              : r.truncatedInteger("mandatesCount");
    c.subjectsCount = r.truncatedInteger("subjectsCount");
    c.streamsCount = r.truncatedInteger("streamsCount");
    c.connectionsCount = r.truncatedInteger("connectionsCount");
    c.firstBriefingAt = r.optString("firstBriefingAt");
    c.timezone = r.optString("timezone");
    c.timezoneRegionLabel = r.optString("timezoneRegionLabel");
    return c;
}

SubstepCandidate SubstepCandidate::fromJson(const Json& object)
{
    const json::Reader r(object);
    SubstepCandidate c;
    c.id = r.string("id");
    c.label = r.string("label");
    c.confidence = r.unitReal("confidence");
    (void)r.optString("source"); // checked, not kept
    return c;
}

OperatesCandidate OperatesCandidate::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("name"), r.optString("canonical_id"), r.optNumber("confidence"),
        r.optString("source_evidence") };
}

OperatesCandidates OperatesCandidates::fromJson(const Json& object)
{
    const json::Reader r(object);
    OperatesCandidates o;
    const QList<Json> candidates = r.objectList("candidates");
    for (qsizetype i = 0; i < candidates.size(); ++i)
        o.candidates.append(json::within("candidates[" + std::to_string(i) + "]",
            [&] { return OperatesCandidate::fromJson(candidates.at(i)); }));
    o.categoryHint = r.string("category_hint", QStringLiteral("OTHER"));
    o.discoveryMode = r.string("discovery_mode", QStringLiteral("DISCOVERED"));
    o.country = r.optString("country");
    o.state = r.optString("state");
    o.level = r.optString("level");
    return o;
}

SubstepGenerateResult SubstepGenerateResult::fromJson(const Json& object)
{
    const json::Reader r(object);
    SubstepGenerateResult g;
    const QList<Json> candidates = r.objectList("candidates");
    for (qsizetype i = 0; i < candidates.size(); ++i)
        g.candidates.append(json::within("candidates[" + std::to_string(i) + "]",
            [&] { return SubstepCandidate::fromJson(candidates.at(i)); }));
    g.pamperingHooks = r.array("pamperingHooks");
    g.summary = r.optString("summary");
    if (std::optional<Json> operates = r.objectIfMap("operatesCandidates"))
        g.operatesCandidates
            = json::within("operatesCandidates", [&] { return OperatesCandidates::fromJson(*operates); });
    g.source = r.string("source", QStringLiteral("catalog-defaults"));
    g.autoSkipped = r.exactTrue("autoSkipped");
    (void)r.optObject("extractedData"); // checked, not kept
    return g;
}

AreaConnector AreaConnector::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("provider"), r.optString("product"), r.string("displayName"), r.boolean("connected") };
}

AreaPickGoal AreaPickGoal::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("id"), r.string("title"), r.boolean("selected") };
}

OperationalAreaOption OperationalAreaOption::fromJson(const Json& object)
{
    const json::Reader r(object);
    OperationalAreaOption a;
    a.key = r.string("key");
    a.title = r.string("title");
    a.question = r.string("question");
    a.defaultChecked = r.boolean("defaultChecked");
    a.available = r.boolean("available");
    a.placement = r.string("placement", a.available ? QStringLiteral("section") : QStringLiteral("absent"));
    const QList<Json> connectors = r.objectList("connectors");
    for (qsizetype i = 0; i < connectors.size(); ++i)
        a.connectors.append(json::within("connectors[" + std::to_string(i) + "]",
            [&] { return AreaConnector::fromJson(connectors.at(i)); }));
    const QList<Json> goals = r.objectList("goals");
    for (qsizetype i = 0; i < goals.size(); ++i)
        a.goals.append(json::within(
            "goals[" + std::to_string(i) + "]", [&] { return AreaPickGoal::fromJson(goals.at(i)); }));
    (void)r.stringList("moduleIds"); // checked, not kept
    (void)r.stringList("sources");
    return a;
}

namespace {
// A module entry of the picker catalogue: its kinds are checked, nothing is
// kept.
void checkCatalogEntry(const Json& object)
{
    const json::Reader r(object);
    for (const char* key :
        { "id", "displayName", "userFacingDescription", "status", "outcomeGroup", "assistedCategory" })
        (void)r.optString(key);
    for (const char* key : { "defaultChecked", "isUserPickable", "requiresAssistedSetup" })
        (void)r.optBoolean(key);
    for (const char* key : { "professionFit", "requiredConnections", "cadenceOptions" })
        (void)r.stringList(key);
}
} // namespace

ModulePickerCatalog ModulePickerCatalog::fromJson(const Json& object)
{
    const json::Reader r(object);
    ModulePickerCatalog catalog;
    const QList<Json> areas = r.objectList("areas");
    for (qsizetype i = 0; i < areas.size(); ++i)
        catalog.areas.append(json::within("areas[" + std::to_string(i) + "]",
            [&] { return OperationalAreaOption::fromJson(areas.at(i)); }));
    (void)r.optString("professionType");
    const QList<Json> entries = r.objectList("entries");
    for (qsizetype i = 0; i < entries.size(); ++i)
        json::within("entries[" + std::to_string(i) + "]", [&] { checkCatalogEntry(entries.at(i)); });
    return catalog;
}

OnboardingWalkerApi::OnboardingWalkerApi(DioClient* client)
    : OnboardingWalkerApi(onboarding::transportFor(onboarding::ClientKind::walker, client))
{ }

OnboardingWalkerApi::OnboardingWalkerApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<WalkerState> OnboardingWalkerApi::getState() const
{
    auto call = _transport->get(QStringLiteral("/onboarding/state"));
    const OnboardingAnswer answer = co_await std::move(call);
    co_return WalkerState::fromJson(
        walkerObjectOf(answer, QStringLiteral("Unexpected GET /onboarding/state shape: ")));
}

QCoro::Task<Json> OnboardingWalkerApi::commitSubstep(Json editedOutputs, QString moduleId, QString substepId,
    CommitOptions options, std::optional<QString> status) const
{
    OnboardingRequest request;
    request.method = "POST";
    request.path = substepPath(moduleId, substepId, "commit");
    request.body = Json::object();
    request.body["editedOutputs"] = std::move(editedOutputs);
    if (status)
        request.body["status"] = json::toStd(*status);
    request.timeout = options.timeout;
    request.sendTimeout = options.sendTimeout;
    request.receiveTimeout = options.receiveTimeout;
    auto call = _transport->send(std::move(request));
    const OnboardingAnswer answer = co_await std::move(call);
    co_return answer.hasObjectBody() ? answer.body : Json::object();
}

QCoro::Task<> OnboardingWalkerApi::commitConnect(QStringList selectedProviders, bool skipped) const
{
    Json outputs = Json::object();
    outputs["selectedProviders"] = walkerListOf(selectedProviders);
    if (skipped)
        outputs["skipped"] = true;
    auto call = commitSubstep(std::move(outputs), QStringLiteral("connect"), QStringLiteral("connect"));
    co_await std::move(call);
}

QCoro::Task<> OnboardingWalkerApi::commitConditionalConnect(QStringList selectedProviders, bool skipped) const
{
    Json outputs = Json::object();
    outputs["selectedProviders"] = walkerListOf(selectedProviders);
    outputs["skipped"] = skipped;
    auto call
        = commitSubstep(std::move(outputs), QStringLiteral("conditional-connect"), QStringLiteral("pick"));
    co_await std::move(call);
}

QCoro::Task<> OnboardingWalkerApi::commitAchievementPicks(Json picks) const
{
    Json outputs = Json::object();
    outputs["picks"] = std::move(picks);
    auto call
        = commitSubstep(std::move(outputs), QStringLiteral("achievement-proposal"), QStringLiteral("pick"));
    co_await std::move(call);
}

QCoro::Task<> OnboardingWalkerApi::commitAchievementSkip() const
{
    Json outputs = Json::object();
    outputs["picks"] = Json::array();
    outputs["skipped"] = true;
    auto call
        = commitSubstep(std::move(outputs), QStringLiteral("achievement-proposal"), QStringLiteral("pick"));
    co_await std::move(call);
}

QCoro::Task<std::optional<WalkerCurrentSubstep>> OnboardingWalkerApi::getBeatSubstep(QString beatId) const
{
    RestPath path(QStringLiteral("/onboarding/walker/beat"));
    path.id(beatId);
    std::optional<OnboardingAnswer> answer;
    try {
        auto call = _transport->get(path);
        answer = co_await std::move(call);
    } catch (const HttpError& error) {
        if (error.status() != std::optional<int>(404))
            throw;
    }
    if (!answer || !answer->hasObjectBody())
        co_return std::nullopt;
    const Json* substep = json::find(answer->body, "substep");
    if (!substep || !substep->is_object())
        co_return std::nullopt;
    co_return json::within("substep", [&] { return WalkerCurrentSubstep::fromJson(*substep); });
}

QCoro::Task<> OnboardingWalkerApi::markIntroComplete(std::optional<Json> data) const
{
    Json body = Json::object();
    if (data)
        body["introduction"] = Json { { "data", std::move(*data) } };
    body["introductionStatus"] = "COMPLETED";
    auto call = _transport->put(QStringLiteral("/onboarding/step/introduction"), std::move(body));
    co_await std::move(call);
}

QCoro::Task<WalkerCompletion> OnboardingWalkerApi::complete() const
{
    auto call = _transport->post(QStringLiteral("/onboarding/complete"));
    const OnboardingAnswer answer = co_await std::move(call);
    co_return WalkerCompletion::fromJson(
        walkerObjectOf(answer, QStringLiteral("Unexpected POST /onboarding/complete shape: ")));
}

QCoro::Task<std::optional<QString>> OnboardingWalkerApi::previousBeat(QString beatId) const
{
    auto call = getState();
    const WalkerState state = co_await std::move(call);
    co_return state.previousBeatBefore(beatId);
}

QCoro::Task<SubstepGenerateResult> OnboardingWalkerApi::generateSubstep(
    QString moduleId, QString substepId) const
{
    auto call = _transport->post(substepPath(moduleId, substepId, "generate"), Json::object());
    const OnboardingAnswer answer = co_await std::move(call);
    co_return SubstepGenerateResult::fromJson(
        walkerObjectOf(answer, QStringLiteral("Unexpected POST /onboarding/substep/.../generate shape: ")));
}

QCoro::Task<SubstepGenerateAsyncResult> OnboardingWalkerApi::generateSubstepAsync(
    bool force, QString pieceId) const
{
    Json body = Json::object();
    body["async"] = true;
    if (force)
        body["force"] = true;
    auto call
        = _transport->post(substepPath(QStringLiteral("research"), pieceId, "generate"), std::move(body));
    const OnboardingAnswer answer = co_await std::move(call);
    if (answer.status == 202)
        co_return SubstepGenerateGenerating {};
    const Json& object
        = walkerObjectOf(answer, QStringLiteral("Unexpected POST /onboarding/substep/.../generate shape: "));
    const json::Reader r(object);
    if (const Json* status = json::find(object, "status"); status && *status == "failed")
        co_return SubstepGenerateFailed { r.string("message", QStringLiteral("Generation failed.")) };
    co_return SubstepGenerateReady { SubstepGenerateResult::fromJson(object) };
}

QCoro::Task<ModulePickerCatalog> OnboardingWalkerApi::generateModulePicker() const
{
    auto call = _transport->post(
        QStringLiteral("/onboarding/substep/module-picker/picker/generate"), Json::object());
    const OnboardingAnswer answer = co_await std::move(call);
    co_return ModulePickerCatalog::fromJson(
        walkerObjectOf(answer, QStringLiteral("Unexpected module-picker generate shape: ")));
}
