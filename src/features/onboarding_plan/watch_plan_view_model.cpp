#include "features/onboarding_plan/watch_plan_view_model.h"

#include "base/async.h"
#include "data/onboarding/onboarding_errors.h"
#include "features/onboarding_plan/plan_beat_frame.h"
#include "features/onboarding_plan/plan_read.h"
#include "ui/onboarding/plan_wording.h"

#include <QPointer>

namespace {

const QString alreadyLine = QStringLiteral("Already locked in from an earlier pass.");
const QString lockedLine = QStringLiteral("Locked in. I will start watching these when you finish setup.");

} // namespace

// ---- the rows ----

WatchRow WatchRow::fromApi(const WatchTableRow& row, const QString& kind)
{
    WatchRow r;
    r.candidateId = row.candidateId;
    r.kind = kind;
    r.label = row.label;
    r.identifier = row.identifier;
    r.rationale = row.rationale;
    r.forGoalIds = row.forGoalIds;
    r.cadenceOptions = row.cadenceOptions;
    r.cadenceMinutes = row.defaultCadenceMinutes;
    r.selected = true;
    return r;
}

WatchPlanCommitRow WatchRow::toCommitRow() const
{
    WatchPlanCommitRow c;
    c.candidateId = candidateId;
    c.kind = kind;
    c.identifier = identifier;
    if (!label.isEmpty())
        c.label = label;
    if (!cadenceOptions.isEmpty())
        c.cadenceMinutes = cadenceMinutes;
    return c;
}

Json WatchRow::toRewriteRow() const
{
    return Json { { "candidateId", candidateId ? Json(candidateId->toStdString()) : Json() },
        { "kind", kind.toStdString() }, { "identifier", identifier.toStdString() },
        { "label", label.toStdString() }, { "cadenceMinutes", cadenceMinutes }, { "selected", selected } };
}

int WatchSection::tickedCount() const
{
    int n = 0;
    for (const WatchRow& row : rows)
        n += row.selected ? 1 : 0;
    return n;
}

// ---- the tables ----

const QList<WatchKind>& watch_plan::kinds()
{
    static const QList<WatchKind> table {
        { "news", "News feed", "News", "+ add a news feed URL", "news feed" },
        { "twitter", "Account on X", "Accounts on X", "+ add an X handle", "social account" },
        { "instagram", "Instagram account", "Instagram accounts", "+ add an Instagram username",
            "Instagram account" },
        { "facebook", "Facebook page", "Facebook pages", "+ add a Facebook page URL", "Facebook page" },
        { "linkedin", "LinkedIn profile", "LinkedIn profiles", "+ add a LinkedIn profile URL",
            "LinkedIn profile" },
        { "reddit", "Reddit community", "Reddit communities", "+ add a Reddit community URL",
            "Reddit community" },
        { "youtube", "YouTube channel", "YouTube channels", "+ add a YouTube channel URL",
            "YouTube channel" },
        { "keyword", "Keyword", "Keywords", "+ add a keyword", "keyword" },
    };
    return table;
}

const QList<WatchZone>& watch_plan::zones()
{
    static const QList<WatchZone> table {
        { "Asia/Kolkata", "India (IST)" },
        { "America/Los_Angeles", "US Pacific (PST/PDT)" },
        { "America/New_York", "US Eastern (EST/EDT)" },
        { "Europe/London", "UK (GMT/BST)" },
        { "Europe/Berlin", "Central Europe (CET/CEST)" },
        { "Asia/Dubai", "UAE (GST)" },
        { "Asia/Singapore", "Singapore (SGT)" },
        { "Australia/Sydney", "Australia Eastern (AEST/AEDT)" },
        { "UTC", "UTC" },
    };
    return table;
}

namespace {

const WatchKind* kindRow(const QString& kind)
{
    for (const WatchKind& row : watch_plan::kinds()) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

} // namespace

QString watch_plan::addHint(const QString& kind)
{
    const WatchKind* row = kindRow(kind);
    return row ? row->addHint : QStringLiteral("+ add");
}

QString watch_plan::displayName(const QString& kind)
{
    if (const WatchKind* row = kindRow(kind))
        return row->displayName;
    return kind == u"calendar" ? QStringLiteral("event date") : kind;
}

QString watch_plan::menuLabel(const QString& kind)
{
    const WatchKind* row = kindRow(kind);
    return row ? row->menuLabel : QStringLiteral("News feed");
}

QList<CadenceOption> watch_plan::defaultCadenceOptions(const QString& kind)
{
    if (kind == u"youtube")
        return {};
    return { { QStringLiteral("Few times a day"), 360 }, { QStringLiteral("Daily"), 1440 },
        { QStringLiteral("Weekly"), 10080 } };
}

qint64 watch_plan::defaultCadenceMinutes(const QString& kind)
{
    if (kind == u"news" || kind == u"twitter")
        return 360;
    if (kind == u"keyword")
        return 720;
    if (kind == u"youtube")
        return 0;
    return 1440;
}

std::optional<QString> watch_plan::cadenceChipLabel(const WatchRow& row)
{
    return planCadenceLabel(chipOptions(row.cadenceOptions), row.cadenceMinutes);
}

QList<PlanCadenceOption> watch_plan::chipOptions(const QList<CadenceOption>& options)
{
    QList<PlanCadenceOption> chip;
    for (const CadenceOption& option : options)
        chip << PlanCadenceOption { option.label, option.value };
    return chip;
}

// ---- the view model ----

WatchPlanViewModel::WatchPlanViewModel(
    OnboardingPlanServices services, std::function<void()> returnToWalker, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _returnToWalker(std::move(returnToWalker))
    , _api(_services.watchApi())
    , _poll(PlanPoller::Kind::periodic, pollInterval, _services.clock(), this,
          [this] { runDetached(fetchPlan(_read)); })
{ }

void WatchPlanViewModel::bootstrap()
{
    _read = _state.load.begin();
    Q_EMIT changed();
    runDetached(fetchGoalNames());
    runDetached(fetchPlan(_read));
}

QCoro::Task<> WatchPlanViewModel::fetchGoalNames()
{
    QPointer<WatchPlanViewModel> self(this);
    const OnboardingPlanServices services = _services;
    std::optional<QHash<QString, QString>> names;
    try {
        names = co_await services.fetchGoalNames();
    } catch (...) {
        // The goal chips stay empty.
    }
    if (!self || !names)
        co_return;
    _state.goalNames = *names;
    Q_EMIT changed();
}

QCoro::Task<> WatchPlanViewModel::fetchPlan(LoadState::Ticket ticket)
{
    QPointer<WatchPlanViewModel> self(this);
    const OnboardingWatchPlanApi api = _api;
    QCoro::Task<WatchPlanResponse> call = api.getWatchPlan();
    PlanRead<WatchPlanResponse> read = co_await readPlan<NoPlanRefusal>(std::move(call));
    std::optional<WatchPlanResponse>& plan = read.reply;
    const std::optional<QString>& failure = read.failure;
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (failure) {
        // A running poll goes on: its next good answer clears the error.
        _state.load.fail(*failure);
        Q_EMIT changed();
        co_return;
    }
    if (!plan->isReady()) {
        _state.load.set({});
        _state.warming = true;
        _state.failures = plan->failures;
        _poll.ensure();
        Q_EMIT changed();
        co_return;
    }
    _poll.stop();
    _state.load.set({});
    _state.warming = false;
    _state.failures = plan->failures;
    _state.automatic = plan->automatic;
    // A ready answer replaces what was on the page before it.
    _state.sections.clear();
    for (const WatchPlanSection& section : plan->sections) {
        if (section.rows.isEmpty())
            continue;
        WatchSection made { section.key, section.title, section.kind, {} };
        for (const WatchTableRow& row : section.rows)
            made.rows << WatchRow::fromApi(row, section.kind);
        _state.sections << made;
    }
    _state.timezone = plan->timezone;
    _state.timezoneRegionLabel = plan->timezoneRegionLabel;
    Q_EMIT changed();
}

WatchRow* WatchPlanViewModel::rowAt(int section, int row)
{
    if (section < 0 || section >= _state.sections.size())
        return nullptr;
    QList<WatchRow>& rows = _state.sections[section].rows;
    return row >= 0 && row < rows.size() ? &rows[row] : nullptr;
}

void WatchPlanViewModel::toggleRow(int section, int row)
{
    if (WatchRow* target = rowAt(section, row)) {
        target->selected = !target->selected;
        Q_EMIT changed();
    }
}

void WatchPlanViewModel::setCadence(int section, int row, qint64 minutes)
{
    if (WatchRow* target = rowAt(section, row)) {
        target->cadenceMinutes = minutes;
        Q_EMIT changed();
    }
}

bool WatchPlanViewModel::addCustomRow(int section, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || section < 0 || section >= _state.sections.size())
        return false;
    WatchSection& target = _state.sections[section];
    WatchRow row;
    row.kind = target.kind;
    row.label = trimmed;
    row.identifier = trimmed;
    if (!target.rows.isEmpty()) {
        row.cadenceOptions = target.rows.first().cadenceOptions;
        row.cadenceMinutes = target.rows.first().cadenceMinutes;
    }
    target.rows << row;
    Q_EMIT changed();
    return true;
}

void WatchPlanViewModel::setEmptyKind(const QString& kind)
{
    _state.emptyKind = kind;
    Q_EMIT changed();
}

bool WatchPlanViewModel::addEmptyEntry(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QString kind = _state.emptyKind;
    WatchRow row;
    row.kind = kind;
    row.label = trimmed;
    row.identifier = trimmed;
    row.cadenceOptions = watch_plan::defaultCadenceOptions(kind);
    row.cadenceMinutes = watch_plan::defaultCadenceMinutes(kind);
    for (WatchSection& section : _state.sections) {
        if (section.key != kind)
            continue;
        if (!section.rows.isEmpty()) {
            row.cadenceOptions = section.rows.first().cadenceOptions;
            row.cadenceMinutes = section.rows.first().cadenceMinutes;
        }
        section.rows << row;
        Q_EMIT changed();
        return true;
    }
    const WatchKind* known = kindRow(kind);
    _state.sections << WatchSection { kind, known ? known->sectionTitle : watch_plan::menuLabel(kind), kind,
        { row } };
    Q_EMIT changed();
    return true;
}

void WatchPlanViewModel::rowPatched(int section, int row, const RowPatchResult& result)
{
    WatchRow* target = rowAt(section, row);
    if (!target || !result.patched.is_object())
        return;
    const Json& patched = result.patched;
    if (const auto it = patched.find("label"); it != patched.end() && it->is_string())
        target->label = QString::fromStdString(it->get<std::string>());
    if (const auto it = patched.find("cadenceMinutes"); it != patched.end()) {
        if (const auto minutes = plan_wording::wholeNumber(*it))
            target->cadenceMinutes = *minutes;
    }
    if (const auto it = patched.find("selected"); it != patched.end() && it->is_boolean())
        target->selected = it->get<bool>();
    Q_EMIT changed();
}

void WatchPlanViewModel::changeTimezone(const QString& zone)
{
    if (_state.timezone && *_state.timezone == zone)
        return;
    if (!_state.timezone && zone.isEmpty())
        return;
    _state.savingTimezone = true;
    Q_EMIT changed();
    runDetached(doChangeTimezone(zone));
}

QCoro::Task<> WatchPlanViewModel::doChangeTimezone(QString zone)
{
    QPointer<WatchPlanViewModel> self(this);
    const OnboardingPlanServices services = _services;
    bool stored = false;
    try {
        co_await services.storeTimezone(zone);
        stored = true;
    } catch (...) { }
    if (!self)
        co_return;
    if (stored) {
        co_await fetchPlan(_read);
        if (!self)
            co_return;
    } else {
        _services.presenter.error(QStringLiteral("Could not update your time zone. Please try again."));
    }
    _state.savingTimezone = false;
    Q_EMIT changed();
}

int WatchPlanViewModel::tickedCount() const
{
    int n = 0;
    for (const WatchSection& section : _state.sections)
        n += section.tickedCount();
    return n;
}

QString WatchPlanViewModel::commitLabel() const
{
    const int n = tickedCount();
    return n > 0 ? QStringLiteral("Watch these for me (%1)").arg(n) : QStringLiteral("Watch these for me");
}

QString WatchPlanViewModel::failuresNote() const
{
    if (_state.failures.isEmpty())
        return {};
    QStringList names;
    for (const WatchPlanFailure& failure : _state.failures)
        names << watch_plan::displayName(failure.kind);
    return QStringLiteral("I could not gather ") + names.join(QStringLiteral(", "))
        + QStringLiteral(" suggestions this time. You can add them manually below.");
}

QString WatchPlanViewModel::timezoneLine() const
{
    if (!_state.timezone)
        return {};
    return QStringLiteral("Times shown in ") + _state.timezoneRegionLabel.value_or(*_state.timezone)
        + QStringLiteral(" time");
}

std::optional<QString> WatchPlanViewModel::doneLine() const
{
    if (!_state.confirmed)
        return std::nullopt;
    return _state.alreadyCommitted ? alreadyLine : lockedLine;
}

void WatchPlanViewModel::commit()
{
    if (_state.committing || _state.confirmed)
        return;
    QList<WatchPlanCommitRow> rows;
    for (const WatchSection& section : _state.sections) {
        for (const WatchRow& row : section.rows) {
            if (row.selected)
                rows << row.toCommitRow();
        }
    }
    if (rows.isEmpty())
        return;
    _state.committing = true;
    _state.commitError.reset();
    Q_EMIT changed();
    runDetached(doCommit(std::move(rows)));
}

QCoro::Task<> WatchPlanViewModel::doCommit(QList<WatchPlanCommitRow> rows)
{
    QPointer<WatchPlanViewModel> self(this);
    const OnboardingWatchPlanApi api = _api;
    bool done = false;
    bool conflict = false;
    try {
        co_await api.commitWatchPlan(std::move(rows));
        done = true;
    } catch (const WatchPlanConflictException&) {
        conflict = true;
    } catch (...) { }
    if (!self)
        co_return;
    _state.committing = false;
    if (done || conflict) {
        _state.confirmed = true;
        _state.alreadyCommitted = conflict;
        _poll.stop();
        Q_EMIT changed();
        if (_returnToWalker)
            _returnToWalker();
        co_return;
    }
    _state.commitError = plan_beat::commitFailure;
    Q_EMIT changed();
}
