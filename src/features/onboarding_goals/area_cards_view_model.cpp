#include "features/onboarding_goals/area_cards_view_model.h"

#include "base/async.h"
#include "data/onboarding/onboarding_errors.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/onboarding_timers.h"

#include <vector>

namespace area_cards {

QList<AreaCardRowGroup> groupRows(const QList<CardRow>& rows)
{
    QList<AreaCardRowGroup> groups;
    for (const CardRow& row : rows) {
        if (!groups.isEmpty() && groups.last().rows.first().sectionKey == row.sectionKey) {
            groups.last().rows << row;
            continue;
        }
        groups << AreaCardRowGroup { row.sectionLabel, { row } };
    }
    bool anyLabel = false;
    for (const AreaCardRowGroup& group : groups)
        anyLabel = anyLabel || group.label.has_value();
    if (groups.size() >= 2 && anyLabel)
        return groups;
    return { AreaCardRowGroup { std::nullopt, rows } };
}

bool isRowTicked(const CardRow& row, const QSet<QString>& untickedRowIds)
{
    if (row.verification && row.verification->state == CardVerificationState::failed)
        return false;
    if (!row.ticked)
        return false;
    return !untickedRowIds.contains(row.rowId);
}

bool isRuleTicked(const CardDecision& rule, const QSet<QString>& untickedRuleIds)
{
    if (!rule.isTickable())
        return rule.ticked;
    return !untickedRuleIds.contains(*rule.id);
}

QList<Json> sectionsFor(const AreaCard& card, const AreaCardsState& state)
{
    QList<QString> order;
    QHash<QString, Json> rowsByKey;
    for (const CardRow& row : card.rows) {
        if (row.state == CardRowState::looking || row.state == CardRowState::connect
            || row.state == CardRowState::needsYou)
            continue;
        if (!rowsByKey.contains(row.sectionKey)) {
            order << row.sectionKey;
            rowsByKey.insert(row.sectionKey, Json::array());
        }
        Json entry { { "rowId", json::toStd(row.rowId) },
            { "ticked", isRowTicked(row, state.untickedRowIds) } };
        const auto choice = state.cadenceChoices.constFind(row.rowId);
        if (choice != state.cadenceChoices.constEnd())
            entry["cadenceMinutes"] = choice->value;
        else if (row.cadenceMinutes)
            entry["cadenceMinutes"] = *row.cadenceMinutes;
        rowsByKey[row.sectionKey].push_back(std::move(entry));
    }
    QList<Json> sections;
    for (const QString& key : order)
        sections << Json { { "key", json::toStd(key) }, { "rows", rowsByKey.value(key) } };
    return sections;
}

std::optional<QStringList> untickedRuleIdsForCommit(
    const CardsEnvelope& envelope, const QSet<QString>& unticked)
{
    QList<const CardDecision*> rules;
    for (const AreaCard& card : envelope.areas) {
        for (const CardDecision& rule : card.decisions) {
            if (rule.isTickable())
                rules << &rule;
        }
    }
    for (const CardDecision& rule : envelope.sharedRules) {
        if (rule.isTickable())
            rules << &rule;
    }
    if (rules.isEmpty())
        return std::nullopt;
    QStringList ids;
    for (const CardDecision* rule : rules) {
        if (!isRuleTicked(*rule, unticked))
            ids << *rule->id;
    }
    return ids;
}

AreaCard withLocalState(const AreaCard& card, const AreaCardsState& state)
{
    if (state.untickedRowIds.isEmpty() && state.cadenceChoices.isEmpty())
        return card;
    AreaCard local = card;
    for (CardRow& row : local.rows) {
        const CardRow& sent = row;
        const bool ticked = isRowTicked(sent, state.untickedRowIds);
        const auto choice = state.cadenceChoices.constFind(sent.rowId);
        if (choice != state.cadenceChoices.constEnd()) {
            row.detail = choice->label;
            row.cadenceMinutes = choice->value;
        }
        row.ticked = ticked;
    }
    return local;
}

bool isDiscoveryIncomplete(const std::optional<CardsEnvelope>& envelope)
{
    if (!envelope)
        return false;
    return envelope->warming || (envelope->researching && envelope->researching->hasOutstanding());
}

bool keepPolling(const CardsEnvelope& envelope, int notStartedCount)
{
    const std::optional<ResearchHealth> health
        = envelope.researching ? std::optional<ResearchHealth>(envelope.researching->health) : std::nullopt;
    if (health == ResearchHealth::failed)
        return false;
    if (health == ResearchHealth::notStarted)
        return notStartedCount < 3;
    return envelope.warming || envelope.researching.has_value() || envelope.researchPending;
}

QString stillResearchingMessage(const QStringList& titles)
{
    if (titles.size() == 1)
        return QStringLiteral("Still finding sources for ") + titles.first()
            + QStringLiteral(". Everything else is saved — I will open Continue the moment it lands.");
    return QStringLiteral("Still finding sources for ") + titles.join(QStringLiteral(" and "))
        + QStringLiteral(". Everything else is saved — I will open Continue the moment they land.");
}

QString couldNotSaveMessage(const QStringList& titles)
{
    const QString names = titles.size() == 1 ? titles.first() : titles.join(QStringLiteral(" or "));
    return QStringLiteral("I couldn't save ") + names
        + QStringLiteral(". Everything else is saved — tap Continue to try again.");
}

QString gapSubstepId(const QString& rowId)
{
    return rowId.startsWith(QLatin1String("g:")) ? rowId.mid(2) : rowId;
}

AreaCardsState restoredState(const Json* restore)
{
    AreaCardsState state;
    if (!restore || !restore->is_object())
        return state;
    const json::Reader r(*restore);
    for (const QString& id : r.lenientTextList("untickedRowIds"))
        state.untickedRowIds.insert(id);
    for (const QString& id : r.lenientTextList("untickedRuleIds"))
        state.untickedRuleIds.insert(id);
    for (const QString& id : r.lenientTextList("tickedRuleIds"))
        state.tickedRuleIds.insert(id);
    return state;
}

} // namespace area_cards

namespace {
Json areaCardsIdList(const QSet<QString>& ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    Json list = Json::array();
    for (const QString& id : sorted)
        list.push_back(json::toStd(id));
    return list;
}
} // namespace

AreaCardsViewModel::AreaCardsViewModel(ConnectBeatServices services, const Json* restore, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _navigation(_services.navigationFor(nullptr))
    , _api(_services.cardsApi())
{
    _state = area_cards::restoredState(restore);
}

AreaCardsViewModel::~AreaCardsViewModel()
{
    cancelPoll();
}

bool AreaCardsViewModel::canContinue() const
{
    return _state.envelope && !_state.saving() && !area_cards::isDiscoveryIncomplete(_state.envelope);
}

void AreaCardsViewModel::go(const QString& route, const RouteExtra& extra)
{
    _navigation.navigate(route, extra);
}

void AreaCardsViewModel::snack(const QString& text)
{
    _services.presenter.error(text);
}

void AreaCardsViewModel::cancelPoll()
{
    if (_pollTimer)
        _services.clock().cancel(_pollTimer);
    _pollTimer = 0;
}

void AreaCardsViewModel::load()
{
    runDetached(fullLoad());
}

QCoro::Task<> AreaCardsViewModel::fullLoad()
{
    QPointer<AreaCardsViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    const OnboardingCardsApi api = _api;
    try {
        CardsEnvelope envelope = co_await api.getCards();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.envelope = std::move(envelope);
        _state.load.set({});
        Q_EMIT changed();
    } catch (...) {
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(area_cards::loadFailed);
        Q_EMIT changed();
        co_return;
    }
    co_await afterEnvelopeSet();
}

void AreaCardsViewModel::seedRuleTicks()
{
    if (_state.rulesSeeded || !_state.envelope)
        return;
    _state.rulesSeeded = true;
    auto seed = [this](const CardDecision& rule) {
        if (rule.isTickable() && !rule.ticked && !_state.tickedRuleIds.contains(*rule.id))
            _state.untickedRuleIds.insert(*rule.id);
    };
    for (const AreaCard& card : _state.envelope->areas) {
        for (const CardDecision& rule : card.decisions)
            seed(rule);
    }
    for (const CardDecision& rule : _state.envelope->sharedRules)
        seed(rule);
}

QCoro::Task<> AreaCardsViewModel::afterEnvelopeSet()
{
    QPointer<AreaCardsViewModel> self(this);
    if (!_state.envelope)
        co_return;
    seedRuleTicks();
    const OnboardingCardsApi api = _api;
    const auto notStarted = [this] {
        return _state.envelope && _state.envelope->researching
            && _state.envelope->researching->health == ResearchHealth::notStarted;
    };
    if (!_state.researchKicked && notStarted()) {
        _state.researchKicked = true;
        try {
            co_await api.retryResearch();
        } catch (...) { }
        if (!self)
            co_return;
        try {
            CardsEnvelope envelope = co_await api.getCards();
            if (!self)
                co_return;
            _state.envelope = std::move(envelope);
        } catch (...) {
            if (!self)
                co_return;
        }
    }
    if (_state.researchKicked && notStarted())
        ++_state.notStartedCount;
    Q_EMIT changed();
    syncWarmPoll();
}

void AreaCardsViewModel::syncWarmPoll()
{
    cancelPoll();
    if (!_state.envelope || !area_cards::keepPolling(*_state.envelope, _state.notStartedCount))
        return;
    QPointer<AreaCardsViewModel> self(this);
    _pollTimer = _services.clock().start(area_cards::warmPollEvery, this, [self] {
        if (!self)
            return;
        self->_pollTimer = 0;
        if (self->_state.saving()) {
            self->syncWarmPoll();
            return;
        }
        runDetached(self->refreshQuietly());
    });
}

QCoro::Task<> AreaCardsViewModel::refreshQuietly()
{
    QPointer<AreaCardsViewModel> self(this);
    const OnboardingCardsApi api = _api;
    try {
        CardsEnvelope envelope = co_await api.getCards();
        if (!self)
            co_return;
        _state.envelope = std::move(envelope);
    } catch (...) {
        if (self)
            syncWarmPoll();
        co_return;
    }
    co_await afterEnvelopeSet();
}

void AreaCardsViewModel::toggleRow(const CardRow& row)
{
    if (row.verification && row.verification->state == CardVerificationState::failed)
        return;
    if (_state.untickedRowIds.contains(row.rowId))
        _state.untickedRowIds.remove(row.rowId);
    else
        _state.untickedRowIds.insert(row.rowId);
    Q_EMIT changed();
}

void AreaCardsViewModel::toggleRule(const CardDecision& rule)
{
    if (!rule.isTickable())
        return;
    const QString id = *rule.id;
    if (_state.untickedRuleIds.contains(id)) {
        _state.untickedRuleIds.remove(id);
        _state.tickedRuleIds.insert(id);
    } else {
        _state.untickedRuleIds.insert(id);
        _state.tickedRuleIds.remove(id);
    }
    Q_EMIT changed();
}

void AreaCardsViewModel::changeCadence(const CardRow& row, const CardCadenceChoice& choice)
{
    _state.cadenceChoices.insert(row.rowId, choice);
    Q_EMIT changed();
}

Json AreaCardsViewModel::returnState() const
{
    // The leader's ticks on rules the server sent unticked go along too, or
    // the next page's seeding would untick them again.
    QSet<QString> ticked;
    if (_state.envelope) {
        auto collect = [&](const CardDecision& rule) {
            if (rule.isTickable() && !rule.ticked && !_state.untickedRuleIds.contains(*rule.id))
                ticked.insert(*rule.id);
        };
        for (const AreaCard& card : _state.envelope->areas) {
            for (const CardDecision& rule : card.decisions)
                collect(rule);
        }
        for (const CardDecision& rule : _state.envelope->sharedRules)
            collect(rule);
    }
    return Json { { "untickedRowIds", areaCardsIdList(_state.untickedRowIds) },
        { "untickedRuleIds", areaCardsIdList(_state.untickedRuleIds) },
        { "tickedRuleIds", areaCardsIdList(ticked) } };
}

void AreaCardsViewModel::answerGap(const CardRow& row)
{
    const Json payload { { "stepId", "research" },
        { "substepId", json::toStd(area_cards::gapSubstepId(row.rowId)) },
        { "returnTo", json::toStd(area_cards::route) }, { "gapEntry", true },
        { "gapTitle", json::toStd(row.label) }, { "returnState", returnState() } };
    go(area_cards::interviewRoute, RouteExtra::of(payload));
}

void AreaCardsViewModel::retryResearch()
{
    if (_state.retrying)
        return;
    runDetached(handleRetry());
}

QCoro::Task<> AreaCardsViewModel::handleRetry()
{
    QPointer<AreaCardsViewModel> self(this);
    _state.retrying = true;
    Q_EMIT changed();
    const OnboardingCardsApi api = _api;
    bool restarted = true;
    try {
        co_await api.retryResearch();
    } catch (...) {
        restarted = false;
    }
    if (!self)
        co_return;
    if (restarted)
        co_await refreshQuietly();
    else
        snack(area_cards::restartFailed);
    if (!self)
        co_return;
    _state.retrying = false;
    Q_EMIT changed();
}

void AreaCardsViewModel::continueOn()
{
    if (!_state.envelope || _state.saving())
        return;
    runDetached(handleContinue());
}

namespace {
struct AreaCardsCommitOutcome {
    std::optional<QString> failed;
    std::optional<QString> stillResearching;
};

QCoro::Task<AreaCardsCommitOutcome> areaCardsCommitOne(
    OnboardingCardsApi api, QString key, QString title, QList<Json> sections)
{
    AreaCardsCommitOutcome outcome;
    try {
        co_await api.commitCard(key, sections);
    } catch (const CardsConflictException&) {
    } catch (const StillResearchingException&) {
        outcome.stillResearching = title;
    } catch (...) {
        outcome.failed = title;
    }
    co_return outcome;
}
} // namespace

QCoro::Task<> AreaCardsViewModel::handleContinue()
{
    QPointer<AreaCardsViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const OnboardingCardsApi api = _api;
    const CardsEnvelope envelope = *_state.envelope;
    // Every card at once; Continue waits for all of them.
    std::vector<QCoro::Task<AreaCardsCommitOutcome>> commits;
    for (const AreaCard& card : envelope.areas) {
        QList<Json> sections = area_cards::sectionsFor(card, _state);
        commits.push_back(areaCardsCommitOne(api, card.key, card.title, std::move(sections)));
    }
    QStringList failed;
    QStringList researching;
    for (QCoro::Task<AreaCardsCommitOutcome>& commit : commits) {
        const AreaCardsCommitOutcome outcome = co_await std::move(commit);
        if (outcome.failed)
            failed << *outcome.failed;
        if (outcome.stillResearching)
            researching << *outcome.stillResearching;
    }
    if (!self)
        co_return;
    _state.submission.set({});
    Q_EMIT changed();
    if (!researching.isEmpty()) {
        co_await refreshQuietly();
        if (self)
            snack(area_cards::stillResearchingMessage(researching));
        co_return;
    }
    if (!failed.isEmpty()) {
        snack(area_cards::couldNotSaveMessage(failed));
        co_return;
    }
    const std::optional<QStringList> unticked
        = area_cards::untickedRuleIdsForCommit(envelope, _state.untickedRuleIds);
    enum class DoneOutcome { done, stillResearching, failed };
    DoneOutcome done = DoneOutcome::done;
    try {
        co_await api.markDone(unticked);
    } catch (const StillResearchingException&) {
        done = DoneOutcome::stillResearching;
    } catch (const CardsConflictException&) {
        // The beat was already done: the walker goes on from there.
    } catch (...) {
        done = DoneOutcome::failed;
    }
    if (!self)
        co_return;
    if (done == DoneOutcome::stillResearching) {
        co_await refreshQuietly();
        co_return;
    }
    if (done == DoneOutcome::failed) {
        // Leaving now would drop the rule unticks without a word: stay, say
        // so, and let Continue try again.
        snack(area_cards::doneFailed);
        co_return;
    }
    go(beat_pages::walkerRoute);
}

void AreaCardsViewModel::goBack()
{
    go(beat_pages::walkerRoute);
}
