#include "features/planning/strategy_detail_view_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/core/format_utils.h"
#include "data/planning/schedule_wording.h"
#include "data/planning/strategy_service.h"
#include "navigation/route_location.h"
#include "net/error_translator.h"

#include <QPointer>

#include <cmath>

StrategyDetailViewModel::StrategyDetailViewModel(PlanningServices services, QString id, QObject* parent)
    : ViewModel(parent)
    , _services(std::move(services))
    , _id(std::move(id))
{
    _mayManage = _services.may(QStringLiteral("strategies_management"));
}

void StrategyDetailViewModel::refreshPermissions()
{
    const bool may = _services.may(QStringLiteral("strategies_management"));
    if (may == _mayManage)
        return;
    _mayManage = may;
    Q_EMIT changed();
}

const std::optional<Strategy>& StrategyDetailViewModel::strategy() const
{
    return _strategy.valueOrEmpty();
}

std::optional<QString> StrategyDetailViewModel::error() const
{
    return _strategy.failure();
}

QString StrategyDetailViewModel::title() const
{
    return strategy() && !strategy()->name.isEmpty() ? strategy()->name : QStringLiteral("Strategy");
}

bool StrategyDetailViewModel::showsProposal() const
{
    return strategy() && strategy()->proposedAt && !strategy()->activatedAt;
}

std::optional<StrategyDetailViewModel::Control> StrategyDetailViewModel::control() const
{
    if (!strategy())
        return std::nullopt;
    switch (strategy()->status) {
    case StrategyStatus::pending:
        return Control { planning_actions::label(PlanningAction::activate), QStringLiteral("Starting…"),
            PlanningAction::activate };
    case StrategyStatus::active:
        return Control { planning_actions::label(PlanningAction::pause), QStringLiteral("Pausing…"),
            PlanningAction::pause };
    case StrategyStatus::paused:
        return Control { planning_actions::label(PlanningAction::resume), QStringLiteral("Resuming…"),
            PlanningAction::resume };
    default:
        break;
    }
    return std::nullopt;
}

bool StrategyDetailViewModel::showsControls() const
{
    return _mayManage && !showsProposal() && control().has_value();
}

QList<PlanningAction> StrategyDetailViewModel::menuActions() const
{
    if (!strategy())
        return {};
    QList<PlanningAction> items;
    const StrategyStatus s = strategy()->status;
    if (s == StrategyStatus::active)
        items << PlanningAction::pause;
    if (s == StrategyStatus::paused)
        items << PlanningAction::resume;
    if (s == StrategyStatus::active || s == StrategyStatus::paused)
        items << PlanningAction::markReached << PlanningAction::stop;
    items << PlanningAction::deleteItem;
    return items;
}

QStringList StrategyDetailViewModel::menu() const
{
    return planning_actions::labels(menuActions());
}

QString StrategyDetailViewModel::sharedGoalsNote() const
{
    if (!strategy() || strategy()->goalIds.size() <= 1)
        return {};
    QStringList names;
    for (const StrategyReference& goal : strategy()->hydratedGoals.value_or(QList<StrategyReference> {})) {
        if (!goal.name.isEmpty())
            names << goal.name;
    }
    return names.size() > 1 ? names.join(QStringLiteral(", ")) : QString();
}

QList<StrategyDetailViewModel::Accordion> StrategyDetailViewModel::accordions() const
{
    QList<Accordion> out;
    if (!strategy())
        return out;
    const struct {
        const char* title;
        const QStringList* ids;
        const std::optional<QList<StrategyReference>>* refs;
        const char* empty;
        const char* one;
        const char* many;
        const char* prefix;
    } rows[] = {
        { "Goals", &strategy()->goalIds, &strategy()->hydratedGoals, "No goals linked yet", "goal", "goals",
            "/goals?id=" },
        { "Subjects", &strategy()->subjectIds, &strategy()->hydratedSubjects, "No subjects in scope",
            "subject", "subjects", "/subjects?id=" },
        { "Playbooks", &strategy()->playbookIds, &strategy()->hydratedPlaybooks,
            "No playbooks yet — proposal is anchored on your profile alone", "playbook", "playbooks",
            "/notes/" },
    };
    for (const auto& r : rows) {
        Accordion a;
        a.title = QString::fromUtf8(r.title);
        const qsizetype count = *r.refs ? (*r.refs)->size() : r.ids->size();
        a.empty = count == 0;
        if (count == 0)
            a.summary = QString::fromUtf8(r.empty);
        else if (count == 1)
            a.summary = QStringLiteral("1 ") + QString::fromUtf8(r.one);
        else
            a.summary = QString::number(count) + u' ' + QString::fromUtf8(r.many);
        a.canOpen = *r.refs && !(*r.refs)->isEmpty();
        if (a.canOpen)
            a.rows = **r.refs;
        a.routePrefix = QString::fromUtf8(r.prefix);
        out << a;
    }
    return out;
}

void StrategyDetailViewModel::toggle(const QString& accordion)
{
    if (!_open.remove(accordion))
        _open.insert(accordion);
    Q_EMIT changed();
}

QString StrategyDetailViewModel::minutesToHuman(qint64 m)
{
    if (m < 60)
        return QString::number(m) + u'm';
    if (m >= 1440)
        return QString::number(qint64(std::round(double(m) / 1440.0))) + u'd';
    return QString::number(qint64(std::round(double(m) / 60.0))) + u'h';
}

QList<StrategyDetailViewModel::CheckInLine> StrategyDetailViewModel::checkInLines() const
{
    QList<CheckInLine> lines;
    if (!strategy())
        return lines;
    if (strategy()->expectedTimeToFirstSignalMin)
        lines << CheckInLine { QStringLiteral("First signal expected in ")
                + minutesToHuman(*strategy()->expectedTimeToFirstSignalMin),
            {} };
    if (strategy()->expectedTimeToOutcomeMin)
        lines << CheckInLine {
            QStringLiteral("Outcome expected in ") + minutesToHuman(*strategy()->expectedTimeToOutcomeMin), {}
        };
    const QString cron = strategy()->reviewCronSchedule.value_or(QString());
    if (!cron.isEmpty())
        lines << CheckInLine { QStringLiteral("Review schedule: ") + schedule_wording::cronToLabel(cron),
            schedule_wording::cronTooltip(cron) };
    return lines;
}

QString StrategyDetailViewModel::formatDate(const QDateTime& time, const QDateTime& now)
{
    const QDate day = time.date(); // as parsed, no zone change
    return format_utils::formatRecentOrDate(time, now,
        QString::number(day.day()) + u'/' + QString::number(day.month()) + u'/'
            + QString::number(day.year()));
}

QStringList StrategyDetailViewModel::historyLines() const
{
    QStringList lines;
    if (!strategy())
        return lines;
    const QDateTime now = _services.now();
    if (strategy()->activatedAt)
        lines << QStringLiteral("Started ") + formatDate(*strategy()->activatedAt, now);
    if (strategy()->lastReviewedAt)
        lines << QStringLiteral("Last reviewed ") + formatDate(*strategy()->lastReviewedAt, now);
    else if (strategy()->activatedAt)
        lines << QStringLiteral("No reviews yet — I'll do the first check on schedule.");
    if (!strategy()->activatedAt && strategy()->status == StrategyStatus::pending)
        lines << QStringLiteral("Not running yet. Accept the draft to start.");
    return lines;
}

Json StrategyDetailViewModel::serialize(const Strategy& s)
{
    static const char* const names[]
        = { "pending", "active", "paused", "achieved", "abandoned", "superseded" };
    Json out { { "id", json::toStd(s.id) }, { "name", json::toStd(s.name) },
        { "status", names[std::size_t(s.status)] } };
    if (!s.narrative.trimmed().isEmpty())
        out["narrative"] = json::toStd(s.narrative);
    const auto list = [](const QStringList& ids) {
        Json a = Json::array();
        for (const QString& id : ids)
            a.push_back(json::toStd(id));
        return a;
    };
    if (!s.goalIds.isEmpty())
        out["goalIds"] = list(s.goalIds);
    if (!s.subjectIds.isEmpty())
        out["subjectIds"] = list(s.subjectIds);
    return out;
}

void StrategyDetailViewModel::load()
{
    runDetached(loadNow());
}

QCoro::Task<> StrategyDetailViewModel::loadNow()
{
    const StrategyService service(_services.http());
    const QString id = _id;
    QCoro::Task<std::optional<Strategy>> task = service.getStrategy(id);
    const LoadDescribe describe = [](std::exception_ptr error) { return friendlyErrorMessage(error); };
    const Loadable<std::optional<Strategy>>::Changed changed = changedCallback();
    co_await _strategy.run(this, std::move(task), describe, changed);
}

void StrategyDetailViewModel::run(PlanningAction action)
{
    runDetached(runNow(action));
}

QCoro::Task<bool> StrategyDetailViewModel::runNow(PlanningAction action)
{
    if (!strategy())
        co_return false;
    QPointer<StrategyDetailViewModel> self(this);
    const QString note = sharedGoalsNote();
    const QString serves = QStringLiteral("This plan also serves: ") + note;
    std::optional<FeaturePresenter::Confirm> question;
    const auto confirm = [](QString title, QString body, QString label, bool destructive = false) {
        FeaturePresenter::Confirm c;
        c.title = std::move(title);
        c.body = std::move(body);
        c.confirmLabel = std::move(label);
        c.destructive = destructive;
        return c;
    };
    if (action == PlanningAction::pause && !note.isEmpty())
        question = confirm(QStringLiteral("Pause this strategy?"),
            serves + QStringLiteral(" — pausing stops work on those too."), QStringLiteral("Pause"));
    else if (action == PlanningAction::markReached)
        question = confirm(QStringLiteral("Mark this as reached?"),
            note.isEmpty() ? QStringLiteral(
                "I'll close it out and stop drafting more actions. The goal's progress stays as-is.")
                           : QStringLiteral("I'll close it out and stop drafting more actions. ") + serves
                    + QStringLiteral(" — marking it reached closes it out for those too. Each goal's "
                                     "progress stays as-is."),
            QStringLiteral("Mark reached"));
    else if (action == PlanningAction::stop)
        question = confirm(QStringLiteral("Stop this strategy?"),
            note.isEmpty() ? QStringLiteral(
                "I'll stop drafting actions for this one. You can pick a new direction later.")
                           : QStringLiteral("I'll stop drafting actions for this one. ") + serves
                    + QStringLiteral(" — stopping affects those too. You can pick a new direction later."),
            QStringLiteral("Stop"), true);
    else if (action == PlanningAction::deleteItem)
        question = confirm(QStringLiteral("Delete this strategy?"),
            note.isEmpty() ? QStringLiteral("I'll archive it. The Goal it served is untouched.")
                           : QStringLiteral("I'll archive it. ") + serves
                    + QStringLiteral(
                        " — deleting removes it for those too. The Goals it served are untouched."),
            QStringLiteral("Delete"), true);
    if (question) {
        const FeaturePresenter::Confirm asked = *question;
        const std::optional<bool> answer = co_await _services.presenter.ask(asked);
        if (!self || !answer.value_or(false))
            co_return false;
    }
    // One change at a time; a change asked for while one runs is dropped.
    if (_busy)
        co_return false;
    _busy = true;
    Q_EMIT changed();
    const StrategyService service(_services.http());
    const QString id = _id;
    if (action == PlanningAction::deleteItem) {
        bool deleted = false;
        QString failure;
        try {
            deleted = co_await service.deleteStrategy(id);
        } catch (...) {
            failure = friendlyErrorMessage(std::current_exception());
        }
        if (!self)
            co_return deleted;
        _busy = false;
        Q_EMIT changed();
        if (deleted) {
            _services.presenter.success(QStringLiteral("Deleted"));
            back();
        } else {
            _services.presenter.error(QStringLiteral("Could not delete this strategy"), failure);
        }
        co_return deleted;
    }
    struct Titles {
        const char* failed;
        const char* done;
    };
    const Titles titles = action == PlanningAction::activate
        ? Titles { "Could not start this strategy", "Strategy running" }
        : action == PlanningAction::pause  ? Titles { "Could not pause this strategy", "Paused" }
        : action == PlanningAction::resume ? Titles { "Could not resume this strategy", "Strategy resumed" }
        : action == PlanningAction::markReached
        ? Titles { "Could not mark this strategy as reached", "Marked as reached" }
        : Titles { "Could not stop this strategy", "Stopped" };
    std::optional<Strategy> answer;
    std::optional<QString> failure;
    try {
        if (action == PlanningAction::activate)
            answer = co_await service.activateStrategy(id);
        else if (action == PlanningAction::pause)
            answer = co_await service.pauseStrategy(id);
        else if (action == PlanningAction::resume)
            answer = co_await service.resumeStrategy(id);
        else if (action == PlanningAction::markReached)
            answer = co_await service.markAchieved(id);
        else
            answer = co_await service.abandonStrategy(id);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self)
        co_return false;
    _busy = false;
    if (answer) {
        // The changed strategy stands in the load's place; a reload still
        // running keeps its phase and replaces it when it lands.
        _strategy.value() = std::move(answer);
        _services.presenter.success(QString::fromUtf8(titles.done));
    } else {
        _services.presenter.error(QString::fromUtf8(titles.failed), failure.value_or(QString()));
    }
    Q_EMIT changed();
    co_return strategy() && !failure && answer;
}

void StrategyDetailViewModel::restrategize()
{
    if (!strategy() || strategy()->goalIds.isEmpty() || !_mayManage)
        return;
    _services.runRestrategize(strategy()->goalIds.first(), strategy()->name, strategy()->id);
}

QString StrategyDetailViewModel::rowLocation(const Accordion& accordion, const StrategyReference& row)
{
    // Query prefixes take the id as one fully encoded value, paths as one segment.
    return accordion.routePrefix
        + (accordion.routePrefix.endsWith(u'=') ? route_location::encodeQueryComponent(row.id)
                                                : url_utils::pathSegment(row.id));
}

void StrategyDetailViewModel::openRow(const Accordion& accordion, const StrategyReference& row)
{
    _services.open(rowLocation(accordion, row));
}

void StrategyDetailViewModel::openApprovals()
{
    _services.open(QStringLiteral("/approvals?strategyId=") + route_location::encodeQueryComponent(_id));
}

void StrategyDetailViewModel::openReplaced()
{
    if (strategy() && strategy()->parentStrategyId)
        _services.open(
            QStringLiteral("/strategies/") + url_utils::pathSegment(*strategy()->parentStrategyId));
}

void StrategyDetailViewModel::back()
{
    _services.closeWith(std::any {});
}
