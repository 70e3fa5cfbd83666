#include "data/onboarding_lab/simulated_session.h"

#include "data/onboarding/persona_catalog.h"
#include "data/onboarding_lab/lab_seeds.h"
#include "data/onboarding_lab/seed_reader.h"

#include <QHash>

#include <algorithm>

namespace onboarding_lab {

namespace {

Json sessionText(const QString& text)
{
    return json::toStd(text);
}

Json sessionOptionalText(const std::optional<QString>& text)
{
    return text ? Json(json::toStd(*text)) : Json();
}

// The value of `key` in a map, null when absent.
Json sessionValueOf(const Json& map, const char* key)
{
    if (!map.is_object())
        return Json();
    const auto found = map.find(key);
    return found == map.end() ? Json() : *found;
}

std::optional<QString> sessionTextOf(const Json& map, const char* key)
{
    const Json value = sessionValueOf(map, key);
    if (!value.is_string())
        return std::nullopt;
    return json::toQString(value.get<std::string>());
}

QStringList sessionTextsOf(const Json& map, const char* key)
{
    return textsOfJson(sessionValueOf(map, key));
}

bool sessionIsDone(const QString& status)
{
    return status == QLatin1String("COMPLETED") || status == QLatin1String("SKIPPED");
}

// Keeps the map items of `list` whose "id" is one of `ids`, each copied.
Json sessionKeepById(const Json& list, const QStringList& ids)
{
    Json kept = Json::array();
    for (const Json& item : list) {
        const std::optional<QString> id = sessionTextOf(item, "id");
        if (id && ids.contains(*id))
            kept.push_back(item);
    }
    return kept;
}

} // namespace

std::span<const WalkerPhaseDef> walkerPhasesOf(bool newFlow)
{
    if (newFlow)
        return newFlowWalkerPhases;
    return classicWalkerPhases;
}

bool isBusinessPersona(const QString& professionType)
{
    const std::optional<PersonaRole> role = findRoleByProfessionType(professionType);
    return role && role->isBusiness();
}

QList<WalkerPhaseDef> visiblePhasesFor(const QString& professionType, bool newFlow)
{
    const bool business = isBusinessPersona(professionType);
    QList<WalkerPhaseDef> phases;
    for (const WalkerPhaseDef& phase : walkerPhasesOf(newFlow)) {
        if (!phase.businessOnly || business)
            phases << phase;
    }
    return phases;
}

SimulatedOnboardingSession::SimulatedOnboardingSession(
    std::optional<QString> professionType, int phaseIndex, bool newFlow, UtcClock clock)
    : SimulatedOnboardingSession(professionType, phaseIndex, newFlow,
        fixtureFor(professionType.value_or(QStringLiteral("OTHER")), clock), clock)
{ }

SimulatedOnboardingSession::SimulatedOnboardingSession(
    std::optional<QString> professionType, int phaseIndex, bool newFlow, const Json& seed, UtcClock clock)
    : _clock(std::move(clock))
    , _professionType(professionType.value_or(QStringLiteral("OTHER")))
    , _personaSet(professionType.has_value())
    , _newFlow(newFlow)
    , _phases(visiblePhasesFor(_professionType, newFlow))
    , _phaseIndex(std::clamp(phaseIndex, 0, int(_phases.size())))
{
    applySeed(seed);
}

int SimulatedOnboardingSession::visiblePositionOf(
    const QString& professionType, bool newFlow, const QString& moduleId)
{
    const QList<WalkerPhaseDef> visible = visiblePhasesFor(professionType, newFlow);
    const std::span<const WalkerPhaseDef> all = walkerPhasesOf(newFlow);
    bool passed = false;
    for (const WalkerPhaseDef& phase : all) {
        passed = passed || moduleId == QLatin1String(phase.moduleId);
        if (!passed)
            continue;
        for (int i = 0; i < visible.size(); ++i) {
            if (QLatin1String(visible[i].moduleId) == QLatin1String(phase.moduleId))
                return i;
        }
    }
    return passed ? int(visible.size()) : 0;
}

// ---------------------------------------------------------------- seeding

void SimulatedOnboardingSession::applySeed(const Json& seed)
{
    const SeedReader r(seed);
    _footprintLocations = Json::array();
    _prefilled = false;

    if (r.has("operatesCandidates") && seed.at("operatesCandidates").is_object()) {
        _operatesCandidates = seed.at("operatesCandidates");
    } else {
        const Json locations = r.list("footprintLocations");
        Json candidates = Json::array();
        for (std::size_t i = 0; i < locations.size(); ++i) {
            const Json& location
                = SeedReader::requireMap(locations[i], QStringLiteral("footprintLocations[%1]").arg(i));
            candidates.push_back({ { "name", sessionValueOf(location, "name") }, { "confidence", 0.85 } });
        }
        if (candidates.empty())
            _operatesCandidates.reset();
        else
            _operatesCandidates = Json { { "category_hint", "OTHER" }, { "discovery_mode", "DISCOVERED" },
                { "candidates", std::move(candidates) } };
    }

    _subjects = r.list("subjects");
    _competitors = r.list("competitors");
    _importantDates = r.list("importantDates");

    const Json goals = r.list("goals");
    QList<LabGoal> builtGoals;
    for (std::size_t i = 0; i < goals.size(); ++i)
        builtGoals << LabGoal::fromSeed(goals[i], QStringLiteral("goals[%1]").arg(i));
    _goals = builtGoals;

    _connectionPlanRows = r.map("connectionPlanRows");
    _watchSections = r.list("watchSections");

    const Json sheets = r.list("planSheets");
    QList<LabPlanSheet> builtSheets;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        builtSheets << LabPlanSheet::fromSeed(sheets[i], QStringLiteral("planSheets[%1]").arg(i));
    _planSheets = builtSheets;
    const Json flags = r.list("rulesFlag");
    QList<LabRulesFlagRow> builtFlags;
    for (std::size_t i = 0; i < flags.size(); ++i)
        builtFlags << LabRulesFlagRow::fromSeed(flags[i], QStringLiteral("rulesFlag[%1]").arg(i));
    _rulesFlag = builtFlags;
    const Json skips = r.list("rulesSkip");
    QList<LabRulesSkipRow> builtSkips;
    for (std::size_t i = 0; i < skips.size(); ++i)
        builtSkips << LabRulesSkipRow::fromSeed(skips[i], QStringLiteral("rulesSkip[%1]").arg(i));
    _rulesSkip = builtSkips;
    _rulesJudgeText = r.text("rulesJudgeText");
    _rulesFloorLabels = textsOfJson(r.texts("rulesFloorLabels"));

    _personaConnections = r.list("personaConnections");
    _researchSubsteps = r.list("researchSubsteps");
    _researchStatus.clear();
    for (std::size_t i = 0; i < _researchSubsteps.size(); ++i) {
        const SeedReader substep(_researchSubsteps[i], QStringLiteral("researchSubsteps[%1]").arg(i));
        const QString id = substep.text("id");
        if (std::none_of(_researchStatus.begin(), _researchStatus.end(),
                [&](const auto& entry) { return entry.first == id; }))
            _researchStatus.append({ id, QStringLiteral("PENDING") });
    }

    _ingestionRows = r.list("ingestionRows");
    _identityHint = r.map("identityHint");

    const Json sections = r.list("trackingSections");
    QList<LabTrackingSection> builtSections;
    for (std::size_t i = 0; i < sections.size(); ++i)
        builtSections << LabTrackingSection::fromSeed(
            sections[i], QStringLiteral("trackingSections[%1]").arg(i));
    _trackingSections = builtSections;
    _trackingCatalog = r.list("trackingCatalog");
    _trackingTimezoneLabel = r.textOr("trackingTimezoneLabel", QStringLiteral("India"));
    _trackingTimezoneIana = r.textOr("trackingTimezoneIana", QStringLiteral("Asia/Kolkata"));
    _trackingCommittedAt.reset();

    const Json groups = r.list("decisionGroups");
    QList<LabDecisionGroup> builtGroups;
    for (std::size_t i = 0; i < groups.size(); ++i)
        builtGroups << LabDecisionGroup::fromSeed(groups[i], QStringLiteral("decisionGroups[%1]").arg(i));
    _decisionGroups = builtGroups;
    _decisionsFloorLabel = r.textOr("decisionsFloorLabel", QStringLiteral("I will always"));
    _decisionsFloorItems = textsOfJson(r.textsOr("decisionsFloorItems"));
    _decisionsJudgeText = r.textOr("decisionsJudgeText", {});
    _decisionsCommittedAt.reset();
}

// ---------------------------------------------------------------- walker

std::optional<WalkerPhaseDef> SimulatedOnboardingSession::currentPhaseDef() const
{
    if (_phaseIndex < 0 || _phaseIndex >= _phases.size())
        return std::nullopt;
    return _phases[_phaseIndex];
}

void SimulatedOnboardingSession::advance()
{
    if (_phaseIndex < _phases.size())
        ++_phaseIndex;
}

int SimulatedOnboardingSession::researchPhasePosition() const
{
    for (int i = 0; i < _phases.size(); ++i) {
        if (QLatin1String(_phases[i].moduleId) == QLatin1String("research"))
            return i;
    }
    return -1;
}

bool SimulatedOnboardingSession::allResearchDone() const
{
    return std::all_of(_researchStatus.begin(), _researchStatus.end(),
        [](const auto& entry) { return sessionIsDone(entry.second); });
}

void SimulatedOnboardingSession::setResearchStatus(const QString& id, const QString& status)
{
    for (auto& entry : _researchStatus) {
        if (entry.first == id) {
            entry.second = status;
            return;
        }
    }
    _researchStatus.append({ id, status });
}

int SimulatedOnboardingSession::totalUnits() const
{
    const int research = researchPhasePosition();
    int total = 0;
    for (int i = 0; i < _phases.size(); ++i)
        total += i == research ? int(_researchSubsteps.size()) : 1;
    return total;
}

int SimulatedOnboardingSession::completedUnits() const
{
    const int research = researchPhasePosition();
    const int index = std::clamp(_phaseIndex, 0, int(_phases.size()));
    int completed = 0;
    for (int i = 0; i < index; ++i)
        completed += i == research ? int(_researchSubsteps.size()) : 1;
    if (index == research) {
        const int done = int(std::count_if(_researchStatus.begin(), _researchStatus.end(),
            [](const auto& entry) { return sessionIsDone(entry.second); }));
        // A commit for an id outside the seed adds a status of its own; the
        // phase never counts more than its substeps.
        completed += std::min(done, int(_researchSubsteps.size()));
    }
    return completed;
}

Json SimulatedOnboardingSession::substepJsonOf(const WalkerPhaseDef& phase)
{
    Json config = Json::object();
    config["kind"] = phase.kind;
    config["substepId"] = phase.substepId;
    config["title"] = phase.title;
    config["answerType"] = "meta";
    const Json data = configDataFor(QString::fromLatin1(phase.moduleId));
    for (auto it = data.begin(); it != data.end(); ++it)
        config[it.key()] = it.value();
    Json out = Json::object();
    out["moduleId"] = phase.moduleId;
    out["substepId"] = phase.substepId;
    out["kind"] = phase.kind;
    out["answerType"] = "meta";
    out["title"] = phase.title;
    out["description"] = nullptr;
    out["config"] = std::move(config);
    return out;
}

Json SimulatedOnboardingSession::stateJson()
{
    Json out = Json::object();
    const std::optional<WalkerPhaseDef> current = currentPhaseDef();
    out["currentSubstep"] = current ? substepJsonOf(*current) : Json();
    out["progress"] = { { "completed", completedUnits() }, { "total", totalUnits() } };
    out["researchOutcome"] = "ok";
    Json statuses = Json::object();
    for (const Json& substep : _researchSubsteps) {
        const QString id = sessionTextOf(substep, "id").value_or(QString());
        QString status = QStringLiteral("PENDING");
        for (const auto& entry : _researchStatus) {
            if (entry.first == id)
                status = entry.second;
        }
        Json content;
        if (sessionIsDone(status)) {
            const Json findings = sessionValueOf(substep, "findings");
            content = findings.is_null() ? sessionValueOf(substep, "title") : findings;
        }
        statuses[json::toStd(id)]
            = { { "status", sessionText(status) }, { "source", "cached" }, { "content", content } };
    }
    out["researchStatuses"] = std::move(statuses);
    out["personaSet"] = _personaSet;
    out["beatOrder"] = jsonOfTexts(beatOrder());
    out["revisitableBeats"] = jsonOfTexts(revisitableBeats());
    return out;
}

QStringList SimulatedOnboardingSession::beatOrder() const
{
    QStringList order;
    for (const WalkerPhaseDef& phase : _phases)
        order << QString::fromLatin1(phase.moduleId);
    return order;
}

QStringList SimulatedOnboardingSession::revisitableBeats() const
{
    const bool researchStarted = std::any_of(_researchStatus.begin(), _researchStatus.end(),
        [](const auto& entry) { return entry.second != QLatin1String("PENDING"); });
    QStringList beats;
    for (const WalkerPhaseDef& phase : _phases) {
        const QString id = QString::fromLatin1(phase.moduleId);
        if (id == QLatin1String("research") && !researchStarted)
            continue;
        beats << id;
    }
    return beats;
}

std::optional<Json> SimulatedOnboardingSession::beatSubstepJson(const QString& beatId)
{
    if (!revisitableBeats().contains(beatId))
        return std::nullopt;
    for (const WalkerPhaseDef& phase : _phases) {
        if (beatId == QLatin1String(phase.moduleId))
            return substepJsonOf(phase);
    }
    return std::nullopt;
}

void SimulatedOnboardingSession::markIntroComplete()
{
    const std::optional<WalkerPhaseDef> current = currentPhaseDef();
    if (current && QLatin1String(current->moduleId) == QLatin1String("intro"))
        advance();
}

void SimulatedOnboardingSession::setPersonaAndReseed(const QString& professionType)
{
    if (_personaSet)
        return;
    _professionType = professionType;
    _phases = visiblePhasesFor(professionType, _newFlow);
    _phaseIndex = std::clamp(_phaseIndex, 0, int(_phases.size()));
    applySeed(fixtureFor(professionType, _clock));
    _personaSet = true;
}

Json SimulatedOnboardingSession::identityHintDataJson() const
{
    const bool pending = std::all_of(_researchStatus.begin(), _researchStatus.end(),
        [](const auto& entry) { return entry.second == QLatin1String("PENDING"); });
    if (pending)
        return _identityHint;
    return { { "name", nullptr }, { "handles", Json::array() }, { "website", nullptr },
        { "roleLabel", nullptr } };
}

Json SimulatedOnboardingSession::completeJson() const
{
    Json activated = Json::array();
    int picked = 0;
    for (const LabGoal& goal : _goals) {
        if (!goal.picked)
            continue;
        activated.push_back(json::toStd(goal.goalId));
        ++picked;
    }
    qint64 streams = 0;
    if (_committedWatchRows) {
        streams = qint64(_committedWatchRows->size());
    } else {
        for (const Json& section : _watchSections) {
            const Json rows = sessionValueOf(section, "rows");
            streams += rows.is_array() ? qint64(rows.size()) : 0;
        }
    }
    Json out = Json::object();
    out["modulesActivated"] = std::move(activated);
    out["decisionsCount"] = picked;
    out["mandatesCount"] = picked;
    out["subjectsCount"] = _subjects.size();
    out["streamsCount"] = streams;
    out["connectionsCount"] = _connectedProviders.size();
    out["firstBriefingAt"] = json::toStd(isoDateDaysFromNow(1, _clock));
    return out;
}

// ---------------------------------------------------------------- substeps

Json SimulatedOnboardingSession::configDataFor(const QString& moduleId)
{
    if (moduleId == QLatin1String("footprint"))
        return { { "footprintConfig", footprintConfig() } };
    if (moduleId == QLatin1String("subjects")) {
        Json proposals = Json::array();
        for (const Json& subject : _subjects) {
            Json category = sessionValueOf(subject, "category");
            if (category.is_null())
                category = sessionValueOf(subject, "kind");
            if (category.is_null())
                category = "";
            proposals.push_back(
                { { "id", sessionValueOf(subject, "id") }, { "label", sessionValueOf(subject, "label") },
                    { "category", category }, { "connectors", Json::array() } });
        }
        return { { "subjectProposals", std::move(proposals) }, { "allowCustom", true } };
    }
    if (moduleId == QLatin1String("connect"))
        return { { "connectedProviders", jsonOfTexts(_connectedProviders) } };
    if (moduleId == QLatin1String("competitors"))
        return { { "competitorProposals", competitorProposals() } };
    if (moduleId == QLatin1String("research")) {
        if (!_newFlow)
            return Json::object();
        Json data = Json::object();
        if (isBusinessPersona(_professionType))
            prefillFootprintFromResearch();
        data["competitorProposals"] = competitorProposals();
        if (isBusinessPersona(_professionType))
            data["operatesCandidates"] = footprintConfig();
        return data;
    }
    if (moduleId == QLatin1String("important-dates")) {
        Json proposals = Json::array();
        for (std::size_t i = 0; i < _importantDates.size(); ++i) {
            const Json& date = _importantDates[i];
            Json entry = Json::object();
            entry["id"] = sessionValueOf(date, "id");
            Json title = sessionValueOf(date, "title");
            entry["title"] = title.is_null() ? sessionValueOf(date, "label") : title;
            entry["date"] = sessionValueOf(date, "date");
            const Json category = sessionValueOf(date, "category");
            entry["category"] = category.is_null() ? Json("milestone") : category;
            const Json recurrence = sessionValueOf(date, "recurrence");
            entry["recurrence"] = recurrence.is_null() ? Json("one-time") : recurrence;
            const Json priority = sessionValueOf(date, "priority");
            entry["priority"] = priority.is_null() ? Json(i == 0 ? "high" : "medium") : priority;
            const Json notes = sessionValueOf(date, "notes");
            if (!notes.is_null())
                entry["notes"] = notes;
            proposals.push_back(std::move(entry));
        }
        return { { "importantDateProposals", std::move(proposals) } };
    }
    if (moduleId == QLatin1String("goal-proposal")) {
        Json ungrouped = Json::array();
        for (const LabGoal& goal : _goals)
            ungrouped.push_back({ { "title", sessionText(goal.title) },
                { "nl_intent", sessionText(goal.intent) }, { "metric", sessionText(goal.metric) },
                { "confidence", 0.8 }, { "rationale", sessionText(goal.rationale) } });
        return { { "answerType", "goal-proposal" }, { "goalGroups", Json::array() },
            { "ungrouped", std::move(ungrouped) }, { "allowCustom", true } };
    }
    return Json::object();
}

Json SimulatedOnboardingSession::competitorProposals() const
{
    Json list = Json::array();
    for (const Json& competitor : _competitors) {
        Json entry = Json::object();
        entry["id"] = sessionValueOf(competitor, "id");
        entry["name"] = sessionValueOf(competitor, "name");
        const Json angle = sessionValueOf(competitor, "angle");
        entry["angle"] = angle.is_null() ? Json("") : angle;
        Json platforms = Json::array();
        QString handle = sessionTextOf(competitor, "handle").value_or(QString());
        if (!handle.isEmpty()) {
            const qsizetype at = handle.indexOf(QLatin1Char('@'));
            if (at >= 0)
                handle.remove(at, 1);
            platforms.push_back({ { "platform", "twitter" }, { "handle", sessionText(handle) } });
        }
        entry["platforms"] = std::move(platforms);
        entry["website"] = sessionValueOf(competitor, "website");
        list.push_back(std::move(entry));
    }
    return list;
}

Json SimulatedOnboardingSession::footprintConfig() const
{
    bool singleLikely = true;
    const Json candidates = _operatesCandidates ? sessionValueOf(*_operatesCandidates, "candidates") : Json();
    if (candidates.is_array() && candidates.size() > 1)
        singleLikely = false;
    else if (!_footprintLocations.empty() && !_prefilled)
        singleLikely = false;
    Json out = Json::object();
    out["locations"] = _footprintLocations;
    out["maxLocations"] = 8;
    out["description"] = "";
    out["prefilled"] = _prefilled;
    out["singleLocationLikely"] = singleLikely;
    return out;
}

void SimulatedOnboardingSession::prefillFootprintFromResearch()
{
    if (!isBusinessPersona(_professionType) || !_footprintLocations.empty() || !_operatesCandidates)
        return;
    const QString mode
        = sessionTextOf(*_operatesCandidates, "discovery_mode").value_or(QStringLiteral("DISCOVERED"));
    if (mode != QLatin1String("DISCOVERED"))
        return;
    Json taken = Json::array();
    QStringList seen;
    const Json candidates = sessionValueOf(*_operatesCandidates, "candidates");
    if (candidates.is_array()) {
        for (const Json& candidate : candidates) {
            if (taken.size() >= 8)
                break;
            if (!candidate.is_object())
                continue;
            const QString name = sessionTextOf(candidate, "name").value_or(QString()).trimmed();
            if (name.isEmpty() || seen.contains(name, Qt::CaseInsensitive))
                continue;
            seen << name;
            taken.push_back({ { "name", sessionText(name) } });
        }
    }
    if (taken.empty())
        return;
    _footprintLocations = std::move(taken);
    _prefilled = true;
}

Json SimulatedOnboardingSession::areaPickEntriesJson() const
{
    auto goalsOfLane = [this](const char* lane) {
        Json list = Json::array();
        for (const LabGoal& goal : _goals) {
            if (goal.lane == QLatin1String(lane))
                list.push_back({ { "id", sessionText(goal.goalId) }, { "title", sessionText(goal.title) },
                    { "selected", goal.picked } });
        }
        return list;
    };
    auto entry = [](const char* key, const char* title, const char* question, Json modules, Json sources,
                     bool checked, const char* placement, Json goals) {
        Json out = Json::object();
        out["key"] = key;
        out["title"] = title;
        out["question"] = question;
        out["moduleIds"] = std::move(modules);
        out["sources"] = std::move(sources);
        out["defaultChecked"] = checked;
        out["available"] = true;
        out["placement"] = placement;
        out["connectors"] = Json::array();
        out["goals"] = std::move(goals);
        return out;
    };
    return Json::array({
        entry("market", "Market", "What is happening around me that I should know", { "media-monitoring" },
            { "news" }, true, "section", goalsOfLane("WATCH")),
        entry("customers", "Customers", "Who is trying to reach me", { "messaging-management" },
            Json::array(), false, "section", goalsOfLane("MACHINERY")),
        entry("money", "Money", "What came in, what went out, what is owed", Json::array(), { "invoices" },
            false, "catalog", Json::array()),
    });
}

Json SimulatedOnboardingSession::generateSubstepJson(const QString& moduleId, const QString& substepId) const
{
    if (moduleId == QLatin1String("module-picker"))
        return { { "professionType", sessionText(_professionType) }, { "entries", Json::array() },
            { "areas", areaPickEntriesJson() } };
    Json out = Json::object();
    if (moduleId == QLatin1String("research")) {
        Json substep = Json::object();
        for (const Json& item : _researchSubsteps) {
            if (sessionTextOf(item, "id") == substepId) {
                substep = item;
                break;
            }
        }
        Json candidates = Json::array();
        const QStringList texts = sessionTextsOf(substep, "candidates");
        for (int i = 0; i < texts.size(); ++i)
            candidates.push_back(
                { { "id", json::toStd(QStringLiteral("candidate-%1-%2").arg(substepId).arg(i)) },
                    { "label", sessionText(texts[i]) }, { "value", sessionText(texts[i]) },
                    { "source", "preflight" }, { "confidence", 0.85 } });
        const bool first
            = !_researchSubsteps.empty() && sessionTextOf(_researchSubsteps[0], "id") == substepId;
        const bool none = candidates.empty();
        out["candidates"] = std::move(candidates);
        out["pamperingHooks"] = Json::array();
        out["summary"] = sessionValueOf(substep, "findings");
        out["extractedData"] = nullptr;
        out["operatesCandidates"] = !isBusinessPersona(_professionType) && first && _operatesCandidates
            ? *_operatesCandidates
            : Json();
        out["source"] = none ? "catalog-defaults" : "preflight";
        out["autoSkipped"] = false;
        return out;
    }
    out["candidates"] = Json::array();
    out["pamperingHooks"] = Json::array();
    out["summary"] = "Nothing new to confirm here. This already reflects what I found.";
    out["extractedData"] = nullptr;
    out["operatesCandidates"] = nullptr;
    out["source"] = "cached";
    out["autoSkipped"] = false;
    return out;
}

void SimulatedOnboardingSession::commitSubstep(
    const QString& moduleId, const QString& substepId, const Json& body)
{
    Json edited = sessionValueOf(body, "editedOutputs");
    if (edited.is_null())
        edited = Json::object();
    if (!edited.is_object())
        throw LabTypeError(QStringLiteral("editedOutputs"), QStringLiteral("a map"));
    const bool skipped = sessionValueOf(edited, "skipped") == Json(true);
    const std::optional<WalkerPhaseDef> current = currentPhaseDef();
    const bool onModule = current && moduleId == QLatin1String(current->moduleId);
    bool advances = true;

    if (moduleId == QLatin1String("module-picker")) {
        if (edited.contains("goalIds")) {
            const QStringList ids = sessionTextsOf(edited, "goalIds");
            for (LabGoal& goal : _goals)
                goal.picked = ids.contains(goal.goalId);
        }
        advances = false;
    } else if (moduleId == QLatin1String("footprint")) {
        const Json locations = sessionValueOf(edited, "locations");
        if (locations.is_array())
            _footprintLocations = mapItemsOf(locations);
        _prefilled = false;
        advances = onModule;
    } else if (moduleId == QLatin1String("subjects")) {
        if (!skipped) {
            Json kept = sessionKeepById(_subjects, sessionTextsOf(edited, "picks"));
            const QStringList custom = sessionTextsOf(edited, "custom");
            for (int i = 0; i < custom.size(); ++i)
                kept.push_back(
                    { { "id",
                          json::toStd(
                              QStringLiteral("custom-%1-%2").arg(i).arg(qHash(custom[i]) % 1000000007)) },
                        { "label", sessionText(custom[i]) }, { "kind", "custom" }, { "picked", true } });
            _subjects = std::move(kept);
        }
    } else if (moduleId == QLatin1String("connect")) {
        const Json providers = sessionValueOf(edited, "selectedProviders");
        if (providers.is_array())
            _connectedProviders = textsOfJson(providers);
    } else if (moduleId == QLatin1String("competitors")) {
        if (!skipped)
            _competitors = sessionKeepById(_competitors, sessionTextsOf(edited, "confirmed"));
        advances = onModule;
    } else if (moduleId == QLatin1String("goal-proposal")) {
        const Json picks = sessionValueOf(edited, "picks");
        if (picks.is_array()) {
            QStringList titles;
            for (const Json& pick : picks) {
                const QString title = sessionTextOf(pick, "title").value_or(QString());
                if (!title.isEmpty())
                    titles << title;
            }
            for (LabGoal& goal : _goals)
                goal.picked = titles.contains(goal.title);
            const Json custom = sessionValueOf(edited, "custom");
            if (custom.is_array()) {
                for (const QString& text : textsOfJson(custom)) {
                    if (text.trimmed().isEmpty())
                        continue;
                    LabGoal goal;
                    goal.goalId = QStringLiteral("custom-goal-%1").arg(_goals.size());
                    goal.title = text;
                    goal.intent = text;
                    goal.metric = QStringLiteral("progress");
                    goal.rationale = QStringLiteral("You added this yourself.");
                    goal.lane = QStringLiteral("WATCH");
                    _goals << goal;
                }
            }
        }
    } else if (moduleId == QLatin1String("important-dates")) {
        if (!skipped) {
            Json kept = sessionKeepById(_importantDates, sessionTextsOf(edited, "confirmed"));
            const Json added = sessionValueOf(edited, "added");
            if (added.is_array()) {
                for (std::size_t i = 0; i < added.size(); ++i) {
                    const Json& item = added[i];
                    if (!item.is_object())
                        continue;
                    const Json title = sessionValueOf(item, "title");
                    const QString titleText
                        = title.is_string() ? json::toQString(title.get<std::string>()) : QString();
                    Json date = Json::object();
                    date["id"] = json::toStd(QStringLiteral("custom-date-%1-%2").arg(i).arg(titleText));
                    date["title"] = title;
                    date["label"] = title;
                    date["date"] = sessionValueOf(item, "date");
                    date["category"] = "custom";
                    const Json recurrence = sessionValueOf(item, "recurrence");
                    date["recurrence"] = recurrence.is_null() ? Json("one-time") : recurrence;
                    date["priority"] = "medium";
                    const Json notes = sessionValueOf(item, "notes");
                    if (!notes.is_null())
                        date["notes"] = notes;
                    kept.push_back(std::move(date));
                }
            }
            _importantDates = std::move(kept);
        }
    } else if (moduleId == QLatin1String("research")) {
        setResearchStatus(substepId, sessionTextOf(body, "status").value_or(QStringLiteral("COMPLETED")));
        advances = allResearchDone();
        if (advances)
            prefillFootprintFromResearch();
    }
    if (advances)
        advance();
}

// ---------------------------------------------------------------- plans

Json SimulatedOnboardingSession::connectionPlanJson() const
{
    Json out = Json::object();
    out["buckets"] = { { "connected", sessionValueOf(_connectionPlanRows, "connected") },
        { "needed", sessionValueOf(_connectionPlanRows, "needed") },
        { "optional", sessionValueOf(_connectionPlanRows, "optional") } };
    out["noConnectionNeeded"] = Json::array();
    out["derivedAt"] = sessionText(now());
    out["degraded"] = false;
    return out;
}

Json SimulatedOnboardingSession::ackConnectionPlan()
{
    _connectionPlanAckedAt = now();
    advance();
    return { { "ackedAt", sessionText(*_connectionPlanAckedAt) } };
}

Json SimulatedOnboardingSession::watchPlanJson() const
{
    Json out = Json::object();
    out["status"] = "ready";
    out["sections"] = _watchSections;
    out["automatic"] = Json::array();
    out["failures"] = Json::array();
    out["timezone"] = "Asia/Kolkata";
    out["timezoneRegionLabel"] = "India";
    return out;
}

Json SimulatedOnboardingSession::commitWatchPlan(const Json& rows)
{
    if (!rows.is_array())
        throw LabTypeError(QStringLiteral("rows"), QStringLiteral("a list"));
    _committedWatchRows = mapItemsOf(rows);
    _watchCommittedAt = now();
    advance();
    return { { "committedAt", sessionText(*_watchCommittedAt) },
        { "activatedAt", sessionOptionalText(_watchActivatedAt) } };
}

Json SimulatedOnboardingSession::planSheetsJson() const
{
    Json sheets = Json::array();
    for (const LabPlanSheet& sheet : _planSheets)
        sheets.push_back(sheet.toJson());
    return { { "status", "ready" }, { "sheets", std::move(sheets) }, { "generatedAt", sessionText(now()) },
        { "degraded", false } };
}

Json SimulatedOnboardingSession::approvePlanSheet(
    const QString& sheetId, const Json& rows, const Json& questions)
{
    const auto found = std::find_if(_planSheets.begin(), _planSheets.end(),
        [&](const LabPlanSheet& sheet) { return sheet.sheetId == sheetId; });
    if (found == _planSheets.end())
        throw LabStateError(QStringLiteral("[SimulatedOnboardingSession] unknown plan sheet: ") + sheetId);
    found->rows = mapItemsOf(rows);
    found->questions = mapItemsOf(questions);
    found->approved = true;
    found->approvedAt = now();
    const QString approvedAt = *found->approvedAt;
    if (std::all_of(
            _planSheets.begin(), _planSheets.end(), [](const LabPlanSheet& sheet) { return sheet.approved; }))
        advance();
    return { { "sheetId", sessionText(sheetId) }, { "approved", true },
        { "approvedAt", sessionText(approvedAt) } };
}

Json SimulatedOnboardingSession::rulesPlanJson() const
{
    Json flag = Json::array();
    for (const LabRulesFlagRow& row : _rulesFlag)
        flag.push_back(row.toJson());
    Json skip = Json::array();
    for (const LabRulesSkipRow& row : _rulesSkip)
        skip.push_back(row.toJson());
    Json out = Json::object();
    out["floorLabels"] = jsonOfTexts(_rulesFloorLabels);
    out["flag"] = std::move(flag);
    out["skip"] = std::move(skip);
    out["judge"] = { { "text", sessionText(_rulesJudgeText) } };
    out["committedAt"] = sessionOptionalText(_rulesCommittedAt);
    out["degraded"] = false;
    out["generating"] = false;
    return out;
}

Json SimulatedOnboardingSession::commitRulesPlan(
    const std::optional<Json>& flag, const std::optional<QString>& judgeText, const std::optional<Json>& skip)
{
    if (flag) {
        if (!flag->is_array())
            throw LabTypeError(QStringLiteral("flag"), QStringLiteral("a list"));
        QList<LabRulesFlagRow> rows;
        const Json items = mapItemsOf(*flag);
        for (std::size_t i = 0; i < items.size(); ++i)
            rows << LabRulesFlagRow::fromSeed(items[i], QStringLiteral("flag[%1]").arg(i));
        _rulesFlag = rows;
    }
    if (skip) {
        if (!skip->is_array())
            throw LabTypeError(QStringLiteral("skip"), QStringLiteral("a list"));
        QList<LabRulesSkipRow> rows;
        const Json items = mapItemsOf(*skip);
        for (std::size_t i = 0; i < items.size(); ++i)
            rows << LabRulesSkipRow::fromSeed(items[i], QStringLiteral("skip[%1]").arg(i));
        _rulesSkip = rows;
    }
    if (judgeText)
        _rulesJudgeText = *judgeText;
    _rulesCommittedAt = now();
    advance();
    Json ids = Json::array();
    for (const LabRulesFlagRow& row : _rulesFlag)
        ids.push_back(json::toStd(QStringLiteral("decision-") + row.key));
    for (const LabRulesSkipRow& row : _rulesSkip)
        ids.push_back(json::toStd(QStringLiteral("decision-") + row.key));
    Json out = Json::object();
    out["committedAt"] = sessionText(*_rulesCommittedAt);
    out["decisionIds"] = std::move(ids);
    out["flagMinted"] = _rulesFlag.size();
    out["skipMinted"] = _rulesSkip.size();
    out["judgeMinted"] = !_rulesJudgeText.isEmpty();
    return out;
}

Json SimulatedOnboardingSession::trackingPlanJson() const
{
    Json sections = Json::array();
    for (const LabTrackingSection& section : _trackingSections)
        sections.push_back(section.toJson());
    Json out = Json::object();
    out["timezone"] = { { "label", sessionText(_trackingTimezoneLabel) },
        { "iana", sessionText(_trackingTimezoneIana) } };
    out["sections"] = std::move(sections);
    out["catalog"] = _trackingCatalog;
    return out;
}

namespace {
Json sessionListField(const Json& map, const char* key)
{
    const Json value = sessionValueOf(map, key);
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        throw LabTypeError(QString::fromLatin1(key), QStringLiteral("a list"));
    return value;
}

std::optional<qint64> sessionTruncated(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number())
        return static_cast<qint64>(value.get<double>());
    return std::nullopt;
}
} // namespace

Json SimulatedOnboardingSession::commitTrackingPlan(const Json& body)
{
    int watchRows = 0;
    int datesConfirmed = 0;
    int datesAdded = 0;
    Json connectSkipped = Json::array();
    for (const Json& item : mapItemsOf(sessionListField(body, "sections"))) {
        const QString key = sessionTextOf(item, "key").value_or(QString());
        const auto section = std::find_if(_trackingSections.begin(), _trackingSections.end(),
            [&](const LabTrackingSection& s) { return s.key == key; });
        if (section == _trackingSections.end())
            throw LabStateError(
                QStringLiteral("[SimulatedOnboardingSession] commitTrackingPlan: unknown section key \"%1\"")
                    .arg(key));
        if (sessionValueOf(item, "connectSkipped") == Json(true))
            connectSkipped.push_back(sessionText(section->key));
        const bool dates = section->isDates();
        for (const Json& change : mapItemsOf(sessionListField(item, "rows"))) {
            const QString rowId = sessionTextOf(change, "rowId").value_or(QString());
            for (LabTrackingRow& row : section->rows) {
                if (row.rowId != rowId)
                    continue;
                const bool wasTicked = row.ticked;
                const Json ticked = sessionValueOf(change, "ticked");
                if (ticked.is_boolean())
                    row.ticked = ticked.get<bool>();
                if (change.contains("cadenceMinutes"))
                    row.cadenceMinutes = sessionTruncated(change.at("cadenceMinutes"));
                if (row.ticked) {
                    if (dates)
                        datesConfirmed += wasTicked ? 0 : 1;
                    else
                        ++watchRows;
                }
            }
        }
        int n = int(section->rows.size());
        for (const Json& addition : mapItemsOf(sessionListField(item, "added"))) {
            LabTrackingRow row;
            row.rowId = QStringLiteral("added-%1-%2").arg(section->key).arg(n++);
            row.source = sessionTextOf(addition, "source")
                             .value_or(sessionTextOf(addition, "title").value_or(QString()));
            row.identifier = sessionTextOf(addition, "identifier");
            row.title = sessionTextOf(addition, "title");
            row.date = sessionTextOf(addition, "date");
            row.recurrence = sessionTextOf(addition, "recurrence").value_or(QString());
            row.cadenceMinutes = sessionTruncated(sessionValueOf(addition, "cadenceMinutes"));
            row.why = QStringLiteral("You added this yourself.");
            section->rows << row;
            if (dates)
                ++datesAdded;
            else
                ++watchRows;
        }
    }
    _trackingCommittedAt = now();
    advance();
    Json out = Json::object();
    out["watchRowsCommitted"] = watchRows;
    out["datesConfirmed"] = datesConfirmed;
    out["datesAdded"] = datesAdded;
    out["subjectsPicked"] = 0;
    out["subjectsCustom"] = 0;
    out["connectSkipped"] = std::move(connectSkipped);
    out["committedAt"] = sessionText(*_trackingCommittedAt);
    return out;
}

Json SimulatedOnboardingSession::decisionsPlanJson() const
{
    Json groups = Json::array();
    for (const LabDecisionGroup& group : _decisionGroups)
        groups.push_back(group.toJson());
    Json out = Json::object();
    out["floor"]
        = { { "label", sessionText(_decisionsFloorLabel) }, { "items", jsonOfTexts(_decisionsFloorItems) } };
    out["groups"] = std::move(groups);
    out["judgeText"] = sessionText(_decisionsJudgeText);
    return out;
}

Json SimulatedOnboardingSession::commitDecisionsPlan(const Json& body)
{
    Json ids = Json::array();
    int skipped = 0;
    for (const Json& item : mapItemsOf(sessionListField(body, "groups"))) {
        const QString key = sessionTextOf(item, "key").value_or(QString());
        const auto group = std::find_if(_decisionGroups.begin(), _decisionGroups.end(),
            [&](const LabDecisionGroup& g) { return g.key == key; });
        if (group == _decisionGroups.end())
            throw LabStateError(
                QStringLiteral("[SimulatedOnboardingSession] commitDecisionsPlan: unknown group key \"%1\"")
                    .arg(key));
        for (const Json& change : mapItemsOf(sessionListField(item, "rows"))) {
            const QString rowKey = sessionTextOf(change, "rowKey").value_or(QString());
            for (LabDecisionRow& row : group->rows) {
                if (row.rowKey != rowKey)
                    continue;
                const Json ticked = sessionValueOf(change, "ticked");
                if (ticked.is_boolean())
                    row.ticked = ticked.get<bool>();
                if (const std::optional<QString> condition = sessionTextOf(change, "condition"))
                    row.condition = *condition;
                const Json actions = sessionValueOf(change, "actions");
                if (actions.is_array()) {
                    QStringList texts;
                    for (std::size_t i = 0; i < actions.size(); ++i) {
                        if (!actions[i].is_string())
                            throw LabTypeError(
                                QStringLiteral("actions[%1]").arg(i), QStringLiteral("a text"));
                        texts << json::toQString(actions[i].get<std::string>());
                    }
                    row.actions = texts;
                }
                if (row.ticked)
                    ids.push_back(sessionText(row.rowKey));
                else
                    ++skipped;
            }
        }
    }
    if (const std::optional<QString> judge = sessionTextOf(body, "judgeText"))
        _decisionsJudgeText = *judge;
    _decisionsCommittedAt = now();
    advance();
    Json out = Json::object();
    out["committedAt"] = sessionText(*_decisionsCommittedAt);
    out["minted"] = ids.size();
    out["decisionIds"] = std::move(ids);
    out["skipped"] = skipped;
    // Keep the documented key order: committedAt, decisionIds, minted, skipped.
    Json ordered = Json::object();
    for (const char* key : { "committedAt", "decisionIds", "minted", "skipped" })
        ordered[key] = out[key];
    return ordered;
}

Json SimulatedOnboardingSession::reviewPlanJson() const
{
    Json rows = Json::array();
    int watchGoals = 0;
    for (const LabGoal& goal : _goals) {
        if (!goal.picked)
            continue;
        const bool watch = goal.lane == QLatin1String("WATCH");
        watchGoals += watch ? 1 : 0;
        Json row = Json::object();
        row["goalId"] = sessionText(goal.goalId);
        row["goalName"] = sessionText(goal.title);
        row["lane"] = sessionText(goal.lane);
        row["line"] = watch ? "I check this every morning and flag anything that needs you."
                            : "I run this weekly and bring you the results to approve.";
        QString cron = watch ? QStringLiteral("0 8 * * *") : QStringLiteral("0 9 * * 1");
        for (const auto& entry : _reviewOverrides) {
            if (entry.first == goal.goalId)
                cron = entry.second;
        }
        row["cron"] = sessionText(cron);
        if (goal.lane == QLatin1String("MACHINERY"))
            row["strategyId"] = json::toStd(QStringLiteral("strategy-") + goal.goalId);
        rows.push_back(std::move(row));
    }
    Json moments = Json::object();
    moments["morningNote"] = true;
    moments["weeklyReview"]
        = { { "enabled", watchGoals > 0 }, { "goalCount", watchGoals }, { "day", "Monday" } };
    moments["monthly"] = { { "enabled", false }, { "goalCount", 0 } };
    moments["contentDrafts"] = { { "days", { "Monday", "Thursday" } } };
    moments["instantAlerts"] = true;
    Json out = Json::object();
    out["rows"] = std::move(rows);
    out["moments"] = std::move(moments);
    out["blockers"] = Json::array();
    out["activated"] = _activated;
    out["activatedAt"] = sessionOptionalText(_activatedAt);
    return out;
}

void SimulatedOnboardingSession::updateReviewLine(const QString& goalId, const QString& cron)
{
    for (auto& entry : _reviewOverrides) {
        if (entry.first == goalId) {
            entry.second = cron;
            return;
        }
    }
    _reviewOverrides.append({ goalId, cron });
}

Json SimulatedOnboardingSession::activateJson()
{
    _activated = true;
    _activatedAt = now();
    if (!_watchActivatedAt)
        _watchActivatedAt = _activatedAt;
    advance();
    return { { "activated", true }, { "activatedAt", sessionText(*_activatedAt) },
        { "results", { { "failed", Json::array() } } } };
}

Json SimulatedOnboardingSession::brandKitAckJson(
    const std::optional<QString>& brandKitId, std::optional<bool> skipped)
{
    _brandKitSkipped = skipped.value_or(false);
    _brandKitId = brandKitId;
    _brandKitSubmittedAt = now();
    advance();
    return { { "submittedAt", sessionText(*_brandKitSubmittedAt) }, { "skipped", _brandKitSkipped },
        { "brandKitId", sessionOptionalText(_brandKitId) } };
}

Json SimulatedOnboardingSession::teamInvitesSaveJson(const Json& invites)
{
    if (!invites.is_array())
        throw LabTypeError(QStringLiteral("invites"), QStringLiteral("a list"));
    _teamInvites = mapItemsOf(invites);
    advance();
    return { { "teamInvites", { { "invites", _teamInvites } } },
        { "dispatch", { { "sent", _teamInvites.size() }, { "failed", 0 }, { "failures", Json::array() } } } };
}

QStringList SimulatedOnboardingSession::oauthProviders(QList<bool>* connected) const
{
    QStringList providers;
    for (const char* bucket : { "connected", "needed", "optional" }) {
        const Json rows = sessionValueOf(_connectionPlanRows, bucket);
        if (!rows.is_array())
            throw LabTypeError(QStringLiteral("connectionPlanRows.") + bucket, QStringLiteral("a list"));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Json provider = sessionValueOf(rows[i], "provider");
            if (!provider.is_string())
                throw LabTypeError(QStringLiteral("connectionPlanRows.%1[%2].provider").arg(bucket).arg(i),
                    QStringLiteral("a text"));
            const QString name = json::toQString(provider.get<std::string>());
            if (providers.contains(name))
                continue;
            providers << name;
            connected->append(QLatin1String(bucket) == QLatin1String("connected"));
        }
    }
    return providers;
}

Json SimulatedOnboardingSession::oauthConnectionsJson() const
{
    QList<bool> connected;
    const QStringList providers = oauthProviders(&connected);
    Json list = Json::array();
    for (int i = 0; i < providers.size(); ++i)
        list.push_back({ { "provider", sessionText(providers[i]) }, { "connected", connected[i] } });
    return list;
}

Json SimulatedOnboardingSession::productConnectionsJson() const
{
    QList<bool> connected;
    const QStringList providers = oauthProviders(&connected);
    Json list = Json::array();
    for (int i = 0; i < providers.size(); ++i)
        list.push_back({ { "product", sessionText(providers[i]) }, { "provider", sessionText(providers[i]) },
            { "label", sessionText(providers[i]) }, { "connected", connected[i] },
            { "accountCount", connected[i] ? 1 : 0 } });
    return list;
}

Json SimulatedOnboardingSession::selectLinkedInCompanyJson(const QString& slug) const
{
    return { { "target", sessionText(slug) } };
}

} // namespace onboarding_lab
