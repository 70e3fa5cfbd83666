#include "features/reports/reports_hub_view_model.h"

#include "base/async.h"
#include "data/insights/mentions_dossier_service.h"
#include "data/insights/reports_service.h"

#include <QPointer>
#include <QSet>

namespace {

QString countText(qsizetype n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1String(n == 1 ? one : many);
}

Json generatedAtJson(const QDateTime& time)
{
    return json::toStd(json::dateTimeText(time));
}

} // namespace

const ReportsHubTexts& ReportsHubViewModel::textsFor(ReportsKind kind)
{
    static const ReportsHubTexts texts[] = {
        { QStringLiteral("/reports/by-subject"), QStringLiteral("Daily Reports"),
            QStringLiteral("reports.by-subject"),
            QStringLiteral(
                "One report per day, written for you — what moved across your business, tied back to "
                "your Goals, with the numbers that matter. Scroll to dig in."),
            QStringLiteral(
                "Morning coffee — open yesterday's report, scan the summary and the numbers, drill into a "
                "chapter if something needs a closer look."),
            QStringLiteral(
                "I'll have your first report here as soon as something's worth telling you — one report "
                "per active day, quiet days skipped."),
            false, QStringLiteral("subjects") },
        { QStringLiteral("/reports/by-goal"), QStringLiteral("Goals we are pursuing"),
            QStringLiteral("reports.by-goal"),
            QStringLiteral(
                "Daily, weekly and monthly memos I write you on every Goal you're driving. Each card shows "
                "the latest snapshot per period, with the older archive folded behind it."),
            QStringLiteral(
                "Monday morning — open the Hire 3 senior ICs goal, scan last week's synth, drill in if a "
                "hire is at risk."),
            QStringLiteral(
                "I'll have your first reports here every Monday morning. The weekly sweep covers your goals "
                "then."),
            false, QStringLiteral("goals") },
        { QStringLiteral("/reports/mentions"), QStringLiteral("Your digital Mentions"),
            QStringLiteral("reports.mentions"),
            QStringLiteral(
                "Every place I find you mentioned across news and social, gathered into one dossier. Who "
                "talked about you, on which platform, and how the sentiment ran."),
            QStringLiteral(
                "Friday afternoon — pull up the latest dossier, see which outlets and handles talked about "
                "you this week and how the tone ran."),
            QStringLiteral(
                "No mentions dossiers yet. Tap below to have me compile a fresh one. Anything I find about "
                "you across news and social lands here."),
            true, QStringLiteral("mentions") },
        { QStringLiteral("/reports/social"), QStringLiteral("Your Social Media"),
            QStringLiteral("reports.social"),
            QStringLiteral(
                "Full audit of your social-media accounts — what's working, what's slipping, and how you "
                "stack against the competitors I'm watching alongside you."),
            QStringLiteral(
                "Start of the month — open the latest audit, see which accounts are pulling their weight "
                "and which need attention against your competitors."),
            QStringLiteral(
                "No audits yet. I run one when you ask, what's working on your accounts, what's slipping, "
                "and how you stack against your competitors."),
            false, QStringLiteral("socialMedia") },
    };
    return texts[static_cast<int>(kind)];
}

QList<std::pair<QString, QString>> ReportsHubViewModel::compilePeriods()
{
    return {
        { QStringLiteral("Last 24 hours"), QStringLiteral("1d") },
        { QStringLiteral("Last 7 days"), QStringLiteral("7d") },
        { QStringLiteral("Last 30 days"), QStringLiteral("30d") },
        { QStringLiteral("All time (up to a year)"), QStringLiteral("1y") },
    };
}

ReportsHubViewModel::ReportsHubViewModel(ReportsKind kind, ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _kind(kind)
    , _services(std::move(services))
{ }

void ReportsHubViewModel::fetch(bool silent)
{
    runDetached(fetchAndWait(silent));
}

QCoro::Task<> ReportsHubViewModel::fetchAndWait(bool silent)
{
    // A silent reload keeps what is shown until its answer.
    const LoadState::Ticket ticket = _state.load.begin(silent ? LoadRun::quiet : LoadRun::marked);
    Q_EMIT changed();
    co_await doFetch(ticket);
}

QCoro::Task<> ReportsHubViewModel::doFetch(LoadState::Ticket ticket)
{
    QPointer<ReportsHubViewModel> self(this);
    ReportsService service(_services.http());
    try {
        switch (_kind) {
        case ReportsKind::mentions:
        case ReportsKind::socialMedia: {
            const std::optional<QString> capability = _kind == ReportsKind::mentions
                ? QStringLiteral("mentions_dossier")
                : QStringLiteral("sm_audit");
            SpecialReportsListResponse reply = co_await service.listSpecial(capability);
            if (!self || !_state.load.isCurrent(ticket))
                co_return;
            _state.rows = std::move(reply.rows);
            break;
        }
        case ReportsKind::subjects: {
            ReportDaysResponse reply = co_await service.listDays();
            if (!self || !_state.load.isCurrent(ticket))
                co_return;
            _state.days = std::move(reply);
            break;
        }
        case ReportsKind::goals: {
            ReportsListResponse reply = co_await service.list();
            if (!self || !_state.load.isCurrent(ticket))
                co_return;
            _state.list = std::move(reply);
            break;
        }
        }
    } catch (const std::exception& e) {
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(QStringLiteral("I couldn't load your reports."));
        Q_EMIT changed();
        co_return;
    }
    _state.load.set({});
    Q_EMIT changed();
}

void ReportsHubViewModel::loadOlderDays()
{
    if (!_state.days || _state.days->days.isEmpty() || _state.loadingOlder())
        return;
    runDetached(doLoadOlder());
}

QCoro::Task<> ReportsHubViewModel::doLoadOlder()
{
    QPointer<ReportsHubViewModel> self(this);
    _state.olderDays.begin();
    Q_EMIT changed();
    ReportsService service(_services.http());
    const std::optional<QString> before = _state.days->days.last().date;
    try {
        ReportDaysResponse reply = co_await service.listDays(before);
        if (!self)
            co_return;
        if (_state.days) {
            QSet<QString> listed;
            for (const DayReportSummary& day : _state.days->days)
                listed.insert(day.date);
            for (DayReportSummary& day : reply.days) {
                if (!listed.contains(day.date)) {
                    listed.insert(day.date);
                    _state.days->days.append(std::move(day));
                }
            }
            _state.days->olderCount = reply.olderCount;
        }
        _state.olderDays.set({});
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        const QString text = report_formats::dossierFailureText(e);
        _state.olderDays.fail(text);
        _services.presenter.error(QStringLiteral("I couldn't load more"), text);
    }
    Q_EMIT changed();
}

void ReportsHubViewModel::compileSelfDossier(const QString& period)
{
    if (_state.compiling())
        return;
    runDetached(doCompile(period));
}

QCoro::Task<> ReportsHubViewModel::doCompile(QString period)
{
    QPointer<ReportsHubViewModel> self(this);
    _state.compilation.begin();
    Q_EMIT changed();
    MentionsDossierService service(_services.http());
    try {
        const SelfDossierResult result = co_await service.requestSelfDossier(period);
        if (!self)
            co_return;
        _services.presenter.success(QStringLiteral("On it"), result.message);
        co_await fetchAndWait();
        if (!self)
            co_return;
        _state.compilation.set({});
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        const QString text = report_formats::dossierFailureText(e);
        _state.compilation.fail(text);
        _services.presenter.error(QStringLiteral("I couldn't start your dossier"), text);
    }
    Q_EMIT changed();
}

void ReportsHubViewModel::openDay(const DayReportSummary& day) const
{
    _services.open(report_formats::dayLocation(day.date), RouteExtra::of(ReportDayViewArgs { day }));
}

void ReportsHubViewModel::openReport(const QString& reportId) const
{
    _services.open(report_formats::reportLocation(reportId));
}

bool ReportsHubViewModel::openSpecial(const SpecialReportItem& row) const
{
    if (row.detailRoute.isEmpty() || !_services.isKnownRoute(row.detailRoute))
        return false;
    _services.open(row.detailRoute);
    return true;
}

QList<DayListEntry> ReportsHubViewModel::dayEntries() const
{
    QList<DayListEntry> out;
    if (!_state.days)
        return out;
    const QList<DayReportSummary>& days = _state.days->days;
    for (int i = 0; i < days.size(); ++i) {
        out.append({ DayListEntry::Kind::day, i, {} });
        if (i + 1 < days.size()) {
            if (std::optional<QString> gap = report_formats::quietGapBetween(days[i].date, days[i + 1].date))
                out.append({ DayListEntry::Kind::quietGap, -1, *gap });
        }
    }
    return out;
}

std::optional<QString> ReportsHubViewModel::olderDaysText() const
{
    if (!_state.days || _state.days->olderCount <= 0)
        return std::nullopt;
    return QStringLiteral("Older reports · ") + QString::number(_state.days->olderCount);
}

QList<GoalStripRow> ReportsHubViewModel::goalStrips(const GoalReportRow& goal)
{
    QList<GoalStripRow> rows;
    const auto slotRow = [](const QString& label, const std::optional<ReportSlot>& slot) {
        GoalStripRow row;
        row.label = label;
        row.text = slot ? slot->summary : QStringLiteral("—");
        if (slot)
            row.reportId = slot->id;
        row.active = slot.has_value();
        return row;
    };
    rows << slotRow(QStringLiteral("Yesterday"), goal.yesterday)
         << slotRow(QStringLiteral("Last Week"), goal.lastWeek)
         << slotRow(QStringLiteral("Last Month"), goal.lastMonth);
    GoalStripRow older;
    older.label = QStringLiteral("Older reports");
    older.text = goal.olderCount == 0 ? QStringLiteral("None yet")
                                      : QString::number(goal.olderCount)
            + (goal.olderCount == 1 ? QStringLiteral(" older report") : QStringLiteral(" older reports"))
            + QStringLiteral(" in the archive");
    older.active = goal.olderCount > 0;
    rows << older;
    return rows;
}

std::optional<ScreenSnapshot> ReportsHubViewModel::screenSnapshot() const
{
    const ReportsHubTexts& t = texts();
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("reports.") + t.memberName;
    snapshot.capturedAt = ScreenSnapshot::nowText();
    ScreenSnapshotModule module;
    module.moduleId = snapshot.source;
    module.title = t.title;
    Json envelope = Json::object();
    envelope["kind"] = json::toStd(t.memberName);
    switch (_kind) {
    case ReportsKind::subjects: {
        Json days = Json::array();
        const QList<DayReportSummary> listed = _state.days ? _state.days->days : QList<DayReportSummary> {};
        for (const DayReportSummary& day : listed) {
            Json item = { { "date", json::toStd(day.date) }, { "reportId", json::toStd(day.reportId) },
                { "summary", json::toStd(day.summary) } };
            if (day.generatedAt)
                item["generatedAt"] = generatedAtJson(*day.generatedAt);
            days.push_back(std::move(item));
        }
        module.itemCount = listed.size();
        module.summary = listed.isEmpty() ? QStringLiteral("Nothing reported yet.")
                                          : countText(listed.size(), " daily report", " daily reports");
        envelope["days"] = std::move(days);
        break;
    }
    case ReportsKind::goals: {
        Json goals = Json::array();
        for (const GoalReportRow& goal : _state.list.goals) {
            goals.push_back({ { "id", json::toStd(goal.goalId) }, { "name", json::toStd(goal.goalName) },
                { "anchor", json::toStd(goal.anchorSubjectName) },
                { "hasYesterday", goal.yesterday.has_value() }, { "hasLastWeek", goal.lastWeek.has_value() },
                { "hasLastMonth", goal.lastMonth.has_value() }, { "olderCount", goal.olderCount } });
        }
        module.itemCount = _state.list.goals.size();
        module.summary = _state.list.goals.isEmpty()
            ? QStringLiteral("Nothing reported yet.")
            : QString::number(_state.list.goals.size()) + QStringLiteral(" goals tracked");
        envelope["goals"] = std::move(goals);
        break;
    }
    case ReportsKind::mentions:
    case ReportsKind::socialMedia: {
        static const char* statuses[] = { "pending", "processing", "completed", "failed", "unknown" };
        Json reports = Json::array();
        for (const SpecialReportItem& row : _state.rows) {
            Json item = { { "id", json::toStd(row.id) }, { "title", json::toStd(row.title) } };
            if (row.subtitle)
                item["subtitle"] = json::toStd(*row.subtitle);
            item["status"] = statuses[static_cast<int>(row.status)];
            item["generatedAt"] = generatedAtJson(row.generatedAt);
            reports.push_back(std::move(item));
        }
        module.itemCount = _state.rows.size();
        module.summary = _state.rows.isEmpty() ? QStringLiteral("No reports yet.")
                                               : countText(_state.rows.size(), " report", " reports");
        envelope["reports"] = std::move(reports);
        break;
    }
    }
    module.envelope = std::move(envelope);
    snapshot.modules << module;
    return snapshot;
}
