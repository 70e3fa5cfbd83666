#include "data/onboarding/area_cards_client.h"

#include "data/onboarding/onboarding_enum.h"
#include "data/onboarding/onboarding_errors.h"
#include "data/planning/planning_client.h"
#include "net/http_error.h"

namespace {

constexpr onboarding::WireValue<CardRowState> rowStates[] = {
    { CardRowState::watching, "watching" },
    { CardRowState::found, "found" },
    { CardRowState::connect, "connect" },
    { CardRowState::looking, "looking" },
    { CardRowState::needsYou, "needs_you" },
};
constexpr onboarding::WireValue<CardVerificationState> verificationStates[] = {
    { CardVerificationState::pending, "pending" },
    { CardVerificationState::verified, "verified" },
    { CardVerificationState::failed, "failed" },
};
constexpr onboarding::WireValue<ResearchHealth> researchHealths[] = {
    { ResearchHealth::running, "running" },
    { ResearchHealth::stalled, "stalled" },
    { ResearchHealth::failed, "failed" },
    { ResearchHealth::notStarted, "not-started" },
};

template<typename T> QList<T> cardListOf(const json::Reader& r, const char* key)
{
    QList<T> out;
    const QList<Json> objects = r.objectList(key);
    for (qsizetype i = 0; i < objects.size(); ++i)
        out.append(json::within(
            std::string(key) + "[" + std::to_string(i) + "]", [&] { return T::fromJson(objects.at(i)); }));
    return out;
}

template<typename T> std::optional<T> cardObjectOf(const json::Reader& r, const char* key)
{
    std::optional<Json> object = r.objectIfMap(key);
    if (!object)
        return std::nullopt;
    return json::within(key, [&] { return T::fromJson(*object); });
}

std::exception_ptr stillResearchingRefusal(const HttpError& error)
{
    const Json* code = json::find(error.body(), "code");
    if (code && code->is_string() && code->get<std::string>() == "STILL_RESEARCHING")
        return std::make_exception_ptr(StillResearchingException());
    return nullptr;
}

// commitCard and markDone.
constexpr StatusRule cardCommitRules[] = {
    { 423, stillResearchingRefusal },
    { 409, refusal<CardsConflictException> },
};

} // namespace

CardCadenceChoice CardCadenceChoice::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("label"), r.truncatedInteger("value") };
}

CardVerificationFix CardVerificationFix::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("kind"), r.optString("provider") };
}

QString CardVerification::displayReason() const
{
    const QString trimmed = reason.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!fix || fix->kind != u"connect")
        return trimmed;
    if (trimmed.toLower().contains(u"connect"))
        return trimmed;
    QString text = trimmed;
    if (!text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text + QStringLiteral(" Connect it on the previous step.");
}

CardVerification CardVerification::fromJson(const Json& object)
{
    const json::Reader r(object);
    CardVerification v;
    v.state = onboarding::readEnum(r, "state", verificationStates, CardVerificationState::unknown);
    v.reason = r.optString("reason");
    v.fix = cardObjectOf<CardVerificationFix>(r, "fix");
    return v;
}

CardRow CardRow::fromJson(const Json& object)
{
    const json::Reader r(object);
    CardRow row;
    row.rowId = r.string("rowId");
    row.label = r.string("label");
    row.subtitle = r.optString("subtitle");
    row.automatic = r.boolean("automatic");
    row.state = onboarding::readEnum(r, "state", rowStates, CardRowState::unknown);
    row.detail = r.string("detail");
    row.sectionKey = r.string("sectionKey");
    row.sectionLabel = r.optString("sectionLabel");
    row.ticked = r.boolean("ticked");
    row.why = r.string("why");
    row.requiredByGoalIds = r.textList("requiredByGoalIds");
    row.cadenceMinutes = r.optTruncatedInteger("cadenceMinutes");
    row.cadenceOptions = cardListOf<CardCadenceChoice>(r, "cadenceOptions");
    row.verification = cardObjectOf<CardVerification>(r, "verification");
    return row;
}

CardGoal CardGoal::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.optString("id"), r.string("title"), r.optBoolean("selected"), r.optBoolean("custom"),
        r.optBoolean("committed") };
}

CardConnect CardConnect::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.optString("provider"), r.optString("displayName"), r.optBoolean("connected") };
}

CardDecisionAction CardDecisionAction::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("label"), r.optString("actionType") };
}

CardDecision CardDecision::fromJson(const Json& object)
{
    const json::Reader r(object);
    CardDecision d;
    d.description = r.string("description");
    d.priority = r.optString("priority");
    d.requiresApproval = r.boolean("requiresApproval");
    d.requiredByGoalIds = r.textList("requiredByGoalIds");
    d.id = r.optString("id");
    d.severity = r.optString("severity");
    d.scope = r.optString("scope");
    d.ticked = r.boolean("ticked", true);
    d.actions = cardListOf<CardDecisionAction>(r, "actions");
    d.conditionDetail = r.optString("conditionDetail");
    return d;
}

QList<CardRow> AreaCard::actionableRows() const
{
    QList<CardRow> out;
    for (const CardRow& row : rows) {
        if (row.state != CardRowState::looking && row.state != CardRowState::needsYou
            && row.state != CardRowState::connect)
            out.append(row);
    }
    return out;
}

AreaCard AreaCard::fromJson(const Json& object)
{
    const json::Reader r(object);
    AreaCard card;
    card.key = r.string("key");
    card.title = r.string("title");
    card.question = r.string("question");
    card.rows = cardListOf<CardRow>(r, "rows");
    card.goals = cardListOf<CardGoal>(r, "goals");
    card.decisions = cardListOf<CardDecision>(r, "decisions");
    card.connect = cardListOf<CardConnect>(r, "connect");
    card.whatHappens = r.string("whatHappens");
    card.warming = r.boolean("warming");
    card.thin = r.boolean("thin");
    return card;
}

bool ResearchingStatus::hasOutstanding() const
{
    for (const auto& [key, kinds] : areas) {
        if (!kinds.isEmpty())
            return true;
    }
    return false;
}

QStringList ResearchingStatus::kindsFor(const QString& areaKey) const
{
    for (const auto& [key, kinds] : areas) {
        if (key == areaKey)
            return kinds;
    }
    return {};
}

ResearchingStatus ResearchingStatus::fromJson(const Json& object)
{
    const json::Reader r(object);
    ResearchingStatus s;
    const Json areas = r.lenientObject("areas");
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        if (!it.value().is_array())
            continue;
        QStringList kinds;
        for (const Json& kind : it.value()) {
            if (kind.is_string())
                kinds.append(json::toQString(kind.get<std::string>()));
        }
        s.areas.append({ json::toQString(it.key()), kinds });
    }
    s.health = onboarding::readEnum(r, "health", researchHealths, ResearchHealth::unknown);
    s.since = r.lenientDateTime("since");
    s.lastProgressAt = r.lenientDateTime("lastProgressAt");
    return s;
}

PlanNote PlanNote::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.string("summary"), r.string("cadenceNote"), r.string("weakness") };
}

CardsEnvelope CardsEnvelope::fromJson(const Json& object)
{
    const json::Reader r(object);
    CardsEnvelope e;
    e.areas = cardListOf<AreaCard>(r, "areas");
    e.pickedAreas = r.textList("pickedAreas");
    e.warming = r.boolean("warming");
    e.researchPending = r.boolean("researchPending");
    e.researching = cardObjectOf<ResearchingStatus>(r, "researching");
    e.planNote = cardObjectOf<PlanNote>(r, "planNote");
    e.sharedRules = cardListOf<CardDecision>(r, "sharedRules");
    return e;
}

OnboardingCardsApi::OnboardingCardsApi(DioClient* client)
    : OnboardingCardsApi(onboarding::transportFor(onboarding::ClientKind::areaCards, client))
{ }

OnboardingCardsApi::OnboardingCardsApi(std::shared_ptr<OnboardingTransport> transport)
    : _transport(std::move(transport))
{ }

QCoro::Task<CardsEnvelope> OnboardingCardsApi::getCards() const
{
    auto call = _transport->get(QStringLiteral("/onboarding/cards"));
    const OnboardingAnswer answer = co_await std::move(call);
    const Json& body = answer.isJson ? answer.body : json::emptyObject();
    co_return CardsEnvelope::fromJson(envelope::dataOrBodyOrEmpty(body));
}

QCoro::Task<> OnboardingCardsApi::commitCard(QString cardKey, QList<Json> sections) const
{
    RestPath path(QStringLiteral("/onboarding/cards"));
    path.id(cardKey).add(QStringLiteral("commit"));
    Json list = Json::array();
    for (Json& section : sections)
        list.push_back(std::move(section));
    std::exception_ptr failure;
    try {
        // The page reports a card still researching and every failure itself.
        auto call = _transport->postQuietly(path, Json { { "sections", std::move(list) } });
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowRefusal(failure, cardCommitRules);
}

QCoro::Task<> OnboardingCardsApi::markDone(std::optional<QStringList> untickedRuleIds) const
{
    Json body = Json::object();
    body["selectedGoalIds"] = Json::array();
    body["selectionLoaded"] = false;
    if (untickedRuleIds) {
        Json ids = Json::array();
        for (const QString& id : *untickedRuleIds)
            ids.push_back(json::toStd(id));
        body["untickedRuleIds"] = std::move(ids);
    }
    std::exception_ptr failure;
    try {
        auto call = _transport->postQuietly(QStringLiteral("/onboarding/cards/done"), std::move(body));
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowRefusal(failure, cardCommitRules);
}

QCoro::Task<> OnboardingCardsApi::retryResearch() const
{
    auto call = _transport->post(QStringLiteral("/onboarding/cards/retry-research"));
    co_await std::move(call);
}
