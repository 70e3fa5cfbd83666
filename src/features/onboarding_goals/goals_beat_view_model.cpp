#include "features/onboarding_goals/goals_beat_view_model.h"

#include "base/async.h"
#include "net/error_translator.h"
#include "net/http_error.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QPointer>
#include <QTimer>

// ---- Records ----

GoalProposalItem GoalProposalItem::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "proposal"));
    GoalProposalItem item;
    item.title = r.string("title");
    item.nlIntent = r.string("nl_intent");
    item.metric = r.optString("metric");
    item.targetKind = r.optString("target_kind");
    item.horizonKind = r.optString("horizon_kind");
    item.confidence = r.optNumber("confidence");
    if (const std::optional<QString> rationale = r.optString("rationale"))
        item.rationale = rationale->trimmed();
    item.anchorSubjectId = r.optString("anchor_subject_id");
    item.catalogType = r.optString("catalogType");
    return item;
}

Json GoalProposalItem::toJson() const
{
    Json out = Json::object();
    out["title"] = title.toStdString();
    out["nl_intent"] = nlIntent.toStdString();
    if (metric)
        out["metric"] = metric->toStdString();
    if (targetKind)
        out["target_kind"] = targetKind->toStdString();
    if (horizonKind)
        out["horizon_kind"] = horizonKind->toStdString();
    if (confidence)
        out["confidence"] = *confidence;
    if (rationale)
        out["rationale"] = rationale->toStdString();
    if (anchorSubjectId)
        out["anchor_subject_id"] = anchorSubjectId->toStdString();
    if (catalogType)
        out["catalogType"] = catalogType->toStdString();
    return out;
}

namespace {

QList<GoalProposalItem> goalsBeatReadItems(const QList<Json>& list)
{
    QList<GoalProposalItem> items;
    for (const Json& entry : list) {
        GoalProposalItem item = GoalProposalItem::fromJson(entry);
        if (!item.title.isEmpty())
            items.append(std::move(item));
    }
    return items;
}

} // namespace

GoalGroup GoalGroup::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "goalGroup"));
    GoalGroup group;
    group.subjectId = r.string("subjectId");
    group.subjectLabel = r.string("subjectLabel", QStringLiteral("Other"));
    group.proposals = goalsBeatReadItems(r.objectList("proposals"));
    return group;
}

namespace goals_beat {

QList<GoalGroup> parseGroups(const Json& config)
{
    const json::Reader r(json::asObject(config));
    QList<GoalGroup> groups;
    for (const Json& entry : r.objectList("goalGroups")) {
        GoalGroup group = GoalGroup::fromJson(entry);
        if (!group.proposals.isEmpty())
            groups.append(std::move(group));
    }
    return groups;
}

QList<GoalProposalItem> parseUngrouped(const Json& config)
{
    const json::Reader r(json::asObject(config));
    return goalsBeatReadItems(r.objectList("ungrouped"));
}

QString groupKey(int group, int item)
{
    return QStringLiteral("group%1:%2").arg(group).arg(item);
}

QString ungroupedKey(int item)
{
    return QStringLiteral("__ungrouped:%1").arg(item);
}

QSet<QString> defaultSelection(const QList<GoalGroup>& groups, const QList<GoalProposalItem>& ungrouped)
{
    QSet<QString> keys;
    for (int g = 0; g < groups.size(); ++g) {
        for (int i = 0; i < groups[g].proposals.size(); ++i) {
            if (groups[g].proposals[i].confident())
                keys.insert(groupKey(g, i));
        }
    }
    for (int i = 0; i < ungrouped.size(); ++i) {
        if (ungrouped[i].confident())
            keys.insert(ungroupedKey(i));
    }
    return keys;
}

std::optional<QString> serverMessage(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto pick = [](const Json& value) -> std::optional<QString> {
        if (!value.is_string())
            return std::nullopt;
        const QString text = QString::fromStdString(value.get<std::string>());
        if (text.trimmed().isEmpty() || text.size() > 200)
            return std::nullopt;
        return text.trimmed();
    };
    if (body.contains("message"))
        return pick(body["message"]);
    if (body.contains("error"))
        return pick(body["error"]);
    return std::nullopt;
}

} // namespace goals_beat

// ---- View model ----

GoalsBeatViewModel::GoalsBeatViewModel(
    GoalsBeatServices services, NavigationContext navigation, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _navigation(std::move(navigation))
    , _api(_services.walkerApi())
{ }

GoalsBeatViewModel::~GoalsBeatViewModel()
{
    stopPersonalize();
    cancelCommitPoll();
}

void GoalsBeatViewModel::start()
{
    runDetached(doBootstrap());
}

int GoalsBeatViewModel::totalSelected() const
{
    return int(_state.selected.size()) + int(_state.custom.size());
}

int GoalsBeatViewModel::selectedInGroup(int group) const
{
    if (group < 0 || group >= _state.groups.size())
        return 0;
    int n = 0;
    for (int i = 0; i < _state.groups[group].proposals.size(); ++i)
        n += _state.selected.contains(goals_beat::groupKey(group, i)) ? 1 : 0;
    return n;
}

int GoalsBeatViewModel::selectedInUngrouped() const
{
    int n = 0;
    for (int i = 0; i < _state.ungrouped.size(); ++i)
        n += _state.selected.contains(goals_beat::ungroupedKey(i)) ? 1 : 0;
    return n;
}

bool GoalsBeatViewModel::canContinue() const
{
    return !_state.submitting() && _state.load.isSettled() && totalSelected() >= 1;
}

QString GoalsBeatViewModel::footerStatus() const
{
    if (_state.submitting() && _state.stillWorking)
        return QStringLiteral("Still working on it. Give me a moment.");
    if (_state.submitting())
        return QStringLiteral("Setting up your goals.");
    if (!canContinue())
        return QStringLiteral("Pick at least one goal to continue.");
    const int n = totalSelected();
    return n == 1 ? QStringLiteral("1 goal picked") : QString::number(n) + QStringLiteral(" goals picked");
}

bool GoalsBeatViewModel::withinPersonalizeBudget() const
{
    if (!_personalizeStart)
        return false;
    const qint64 elapsed = _personalizeStart->msecsTo(_services.wallNow());
    return elapsed < qint64(_timing.budget.count());
}

bool GoalsBeatViewModel::showsCrafting() const
{
    return _state.load.isSettled() && _state.personalizing && !_state.interacted && withinPersonalizeBudget();
}

bool GoalsBeatViewModel::showsError() const
{
    return _state.load.hasFailed() && _state.groups.isEmpty() && _state.ungrouped.isEmpty();
}

void GoalsBeatViewModel::markInteracted()
{
    if (_state.interacted)
        return;
    _state.interacted = true;
    Q_EMIT changed();
}

void GoalsBeatViewModel::toggleKey(const QString& key)
{
    markInteracted();
    if (!_state.selected.remove(key))
        _state.selected.insert(key);
    Q_EMIT changed();
}

void GoalsBeatViewModel::setCustomText(const QString& text)
{
    if (!text.trimmed().isEmpty())
        markInteracted();
    update(&GoalsBeatState::customText, text);
}

void GoalsBeatViewModel::addCustomItem()
{
    markInteracted();
    const QString text = _state.customText.trimmed();
    if (text.isEmpty())
        return;
    const QString lower = text.toLower();
    bool duplicate = false;
    for (const QString& own : std::as_const(_state.custom))
        duplicate = duplicate || own.toLower() == lower;
    for (const GoalGroup& group : std::as_const(_state.groups)) {
        for (const GoalProposalItem& item : group.proposals)
            duplicate = duplicate || item.title.toLower() == lower;
    }
    for (const GoalProposalItem& item : std::as_const(_state.ungrouped))
        duplicate = duplicate || item.title.toLower() == lower;
    if (duplicate) {
        _services.showSnack(goals_beat::duplicateMessage);
        return;
    }
    _state.custom.append(text);
    _state.customText.clear();
    Q_EMIT changed();
}

void GoalsBeatViewModel::removeCustomItem(int index)
{
    markInteracted();
    if (index < 0 || index >= _state.custom.size())
        return;
    _state.custom.removeAt(index);
    Q_EMIT changed();
}

void GoalsBeatViewModel::applyFreshSuggestions()
{
    if (!_state.pendingGroups)
        return;
    _state.groups = *_state.pendingGroups;
    _state.ungrouped = _state.pendingUngrouped.value_or(QList<GoalProposalItem> {});
    _state.pendingGroups.reset();
    _state.pendingUngrouped.reset();
    _state.freshAvailable = false;
    _state.personalizingBanner = false;
    _state.collapsedGroups.clear();
    _state.selected = goals_beat::defaultSelection(_state.groups, _state.ungrouped);
    Q_EMIT changed();
}

void GoalsBeatViewModel::toggleGroupCollapsed(int group)
{
    if (!_state.collapsedGroups.remove(group))
        _state.collapsedGroups.insert(group);
    Q_EMIT changed();
}

void GoalsBeatViewModel::toggleUngroupedCollapsed()
{
    _state.ungroupedCollapsed = !_state.ungroupedCollapsed;
    Q_EMIT changed();
}

void GoalsBeatViewModel::goBack()
{
    _navigation.navigate(beat_pages::walkerRoute);
}

QCoro::Task<> GoalsBeatViewModel::doBootstrap()
{
    QPointer<GoalsBeatViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    try {
        const WalkerState walker = co_await _api.getState();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        const OnboardingWalkerApi api = _api;
        const QString beat = QStringLiteral("goal-proposal");
        auto opening = beat_pages::openingSubstep(api, walker.currentSubstep, beat);
        const std::optional<WalkerCurrentSubstep> substep = co_await std::move(opening);
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        // Nothing of the goals to show: the walker takes over.
        if (beat_pages::walkerTakesOver(walker, substep, beat)) {
            _state.redirecting = true;
            Q_EMIT changed();
            QTimer::singleShot(0, this, [this] { _navigation.navigate(beat_pages::walkerRoute); });
            co_return;
        }
        const Json config = substep ? json::asObject(substep->config) : Json::object();
        QList<GoalGroup> groups = goals_beat::parseGroups(config);
        QList<GoalProposalItem> ungrouped = goals_beat::parseUngrouped(config);
        const json::Reader r(config);
        const std::optional<QString> title = r.optString("title");
        const bool allowCustom = r.boolean("allowCustom", true);
        // Only the step the walk is on is still being personalised: a passed
        // step reopened by Back (or once the walk is over) shows what it has
        // at once, its stored mark of a drafting long finished
        // notwithstanding.
        const bool onCurrentStep = walker.currentSubstep && walker.currentSubstep->moduleId == beat;
        const bool personalizing = onCurrentStep && r.boolean("personalizing", false);
        const std::optional<QString> startedAt = r.optString("generationStartedAt");

        _state.title = title && !title->trimmed().isEmpty() ? *title : goals_beat::defaultTitle;
        _state.groups = std::move(groups);
        _state.ungrouped = std::move(ungrouped);
        _state.allowCustom = allowCustom;
        _state.progress = walker.progressAtBeat(QStringLiteral("goal-proposal"));
        _state.load.set({});
        _state.personalizing = false;
        _state.collapsedGroups.clear();
        _state.selected = goals_beat::defaultSelection(_state.groups, _state.ungrouped);
        if (startedAt)
            _generationStart = json::parseDateTime(*startedAt);
        if (personalizing) {
            if (!_personalizeStart)
                _personalizeStart = _generationStart ? *_generationStart : _services.wallNow();
            _attempts = 0;
            stopPersonalize();
            _polling = true;
            const bool within = withinPersonalizeBudget();
            _state.personalizing = within;
            _state.personalizingBanner = !within;
            scheduleNextPersonalize();
        }
        Q_EMIT changed();
    } catch (const std::exception& e) {
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(friendlyErrorMessage(e));
        Q_EMIT changed();
    }
}

void GoalsBeatViewModel::stopPersonalize()
{
    _polling = false;
    if (_personalizeTimer)
        _services.clock().cancel(_personalizeTimer);
    _personalizeTimer = 0;
}

// Polling over, whatever ended it (the walk moved on, as on a page reopened
// by Back; the reads ran out; nothing came): the page stops waiting too and
// shows what it has.
void GoalsBeatViewModel::endPersonalize()
{
    stopPersonalize();
    if (!_state.personalizing && !_state.personalizingBanner)
        return;
    _state.personalizing = false;
    _state.personalizingBanner = false;
    Q_EMIT changed();
}

void GoalsBeatViewModel::scheduleNextPersonalize()
{
    if (_attempts >= _timing.maxReads) {
        endPersonalize();
        return;
    }
    if (_personalizeTimer)
        _services.clock().cancel(_personalizeTimer);
    _personalizeTimer = 0;
    _polling = true;
    const auto fire = [this] {
        _personalizeTimer = 0;
        runDetached(doRefetch());
    };
    if (withinPersonalizeBudget()) {
        _personalizeTimer = _services.clock().start(_timing.fastRead, this, fire);
        return;
    }
    if (_state.personalizing) {
        _state.personalizing = false;
        _state.personalizingBanner = true;
        Q_EMIT changed();
    }
    _personalizeTimer = _services.clock().start(_timing.slowRead, this, fire);
}

QCoro::Task<> GoalsBeatViewModel::doRefetch()
{
    QPointer<GoalsBeatViewModel> self(this);
    if (_state.submitting()) {
        endPersonalize();
        co_return;
    }
    ++_attempts;
    try {
        const WalkerState walker = co_await _api.getState();
        if (!self)
            co_return;
        if (_state.submitting()) {
            endPersonalize();
            co_return;
        }
        const Json config
            = walker.currentSubstep ? json::asObject(walker.currentSubstep->config) : Json::object();
        const json::Reader r(config);
        const QString answerType
            = r.string("answerType", walker.currentSubstep ? walker.currentSubstep->answerType : QString());
        if (answerType != u"goal-proposal") {
            endPersonalize();
            co_return;
        }
        if (r.boolean("personalizing", false)) {
            scheduleNextPersonalize();
            co_return;
        }
        QList<GoalGroup> groups = goals_beat::parseGroups(config);
        QList<GoalProposalItem> ungrouped = goals_beat::parseUngrouped(config);
        if (groups.isEmpty() && ungrouped.isEmpty()) {
            endPersonalize();
            co_return;
        }
        stopPersonalize();
        _state.personalizing = false;
        _state.personalizingBanner = false;
        if (_state.interacted) {
            _state.pendingGroups = std::move(groups);
            _state.pendingUngrouped = std::move(ungrouped);
            _state.freshAvailable = true;
        } else {
            _state.groups = std::move(groups);
            _state.ungrouped = std::move(ungrouped);
            _state.collapsedGroups.clear();
            _state.selected = goals_beat::defaultSelection(_state.groups, _state.ungrouped);
        }
        Q_EMIT changed();
    } catch (const std::exception&) {
        if (!self)
            co_return;
        scheduleNextPersonalize();
    }
}

Json GoalsBeatViewModel::buildOutputs() const
{
    Json picks = Json::array();
    for (int g = 0; g < _state.groups.size(); ++g) {
        for (int i = 0; i < _state.groups[g].proposals.size(); ++i) {
            if (_state.selected.contains(goals_beat::groupKey(g, i)))
                picks.push_back(_state.groups[g].proposals[i].toJson());
        }
    }
    for (int i = 0; i < _state.ungrouped.size(); ++i) {
        if (_state.selected.contains(goals_beat::ungroupedKey(i)))
            picks.push_back(_state.ungrouped[i].toJson());
    }
    Json outputs = Json::object();
    outputs["picks"] = std::move(picks);
    if (!_state.custom.isEmpty()) {
        Json custom = Json::array();
        for (const QString& text : _state.custom)
            custom.push_back(text.toStdString());
        outputs["custom"] = std::move(custom);
    }
    return outputs;
}

void GoalsBeatViewModel::onContinue()
{
    if (!canContinue())
        return;
    Json outputs = buildOutputs();
    _state.submission.begin();
    _state.stillWorking = false;
    Q_EMIT changed();
    runDetached(doContinue(std::move(outputs)));
}

QCoro::Task<> GoalsBeatViewModel::doContinue(Json outputs)
{
    QPointer<GoalsBeatViewModel> self(this);
    CommitOptions options;
    options.sendTimeout = _timing.commitSendTimeout;
    options.receiveTimeout = _timing.commitReceiveTimeout;
    const QString moduleId = QStringLiteral("goal-proposal");
    const QString substepId = QStringLiteral("pick");
    std::optional<QString> message;
    try {
        const Json reply = co_await _api.commitSubstep(std::move(outputs), moduleId, substepId, options);
        if (!self)
            co_return;
        const Json* warnings = reply.is_object() ? json::find(reply, "warnings") : nullptr;
        if (warnings && warnings->is_array() && !warnings->empty())
            _services.showSnack(
                warnings->size() == 1 ? goals_beat::oneWarningMessage : goals_beat::warningsMessage);
        _navigation.navigate(beat_pages::walkerRoute);
        co_return;
    } catch (const HttpError& e) {
        if (!self)
            co_return;
        if (e.isTimeout()) {
            _state.stillWorking = true;
            Q_EMIT changed();
            startCommitPolling();
            co_return;
        }
        const std::optional<int> status = e.status();
        if (status && *status >= 400 && *status <= 499)
            message = goals_beat::serverMessage(e.body()).value_or(goals_beat::unprocessableMessage);
        else
            message = goals_beat::saveFailedMessage;
    } catch (const std::exception&) {
        if (!self)
            co_return;
        message = goals_beat::saveFailedMessage;
    }
    _state.submission.fail(*message);
    _state.stillWorking = false;
    Q_EMIT changed();
    _services.showSnack(*message);
}

void GoalsBeatViewModel::cancelCommitPoll()
{
    ++_commitGeneration;
    if (_commitTimer)
        _services.clock().cancel(_commitTimer);
    _commitTimer = 0;
}

void GoalsBeatViewModel::startCommitPolling()
{
    cancelCommitPoll();
    _commitTicks = 0;
    const int generation = _commitGeneration;
    _commitTimer = _services.clock().start(_timing.commitPoll, this, [this, generation] {
        _commitTimer = 0;
        runDetached(doCommitPoll(generation));
    });
}

void GoalsBeatViewModel::finishCommitPolling()
{
    cancelCommitPoll();
    _state.submission.set({});
    _state.stillWorking = false;
    Q_EMIT changed();
    _services.showSnack(goals_beat::stillWorkingMessage);
}

// One tick at a time: the next tick is timed only once this one's read has
// ended, so two reads never overlap and the closing line shows once.
QCoro::Task<> GoalsBeatViewModel::doCommitPoll(int generation)
{
    QPointer<GoalsBeatViewModel> self(this);
    ++_commitTicks;
    bool landed = false;
    try {
        const WalkerState walker = co_await _api.getState();
        if (!self || generation != _commitGeneration)
            co_return;
        const std::optional<WalkerCurrentSubstep>& substep = walker.currentSubstep;
        landed = !substep || substep->moduleId != u"goal-proposal" || substep->substepId != u"pick";
    } catch (const std::exception&) {
        if (!self || generation != _commitGeneration)
            co_return;
    }
    if (landed) {
        cancelCommitPoll();
        _navigation.navigate(beat_pages::walkerRoute);
        co_return;
    }
    if (_commitTicks >= _timing.maxCommitPolls) {
        finishCommitPolling();
        co_return;
    }
    _commitTimer = _services.clock().start(_timing.commitPoll, this, [this, generation] {
        _commitTimer = 0;
        runDetached(doCommitPoll(generation));
    });
}
