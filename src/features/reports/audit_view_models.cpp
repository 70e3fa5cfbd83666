#include "features/reports/audit_view_models.h"

#include "base/async.h"
#include "data/insights/audit_service.h"
#include "features/reports/signed_pdf.h"
#include "ui/style/fixed_colours.h"

#include <QPointer>
#include <QTimer>

namespace {

Json dateJson(const QDateTime& time)
{
    return json::toStd(json::dateTimeText(time));
}

} // namespace

QList<std::pair<QString, QString>> AuditViewModel::presets()
{
    return {
        { QStringLiteral("Last 7 days"), QStringLiteral("7d") },
        { QStringLiteral("Last 14 days"), QStringLiteral("14d") },
        { QStringLiteral("Last 30 days"), QStringLiteral("30d") },
        { QStringLiteral("Custom"), QStringLiteral("custom") },
    };
}

AuditStatusLook AuditViewModel::statusLook(const QString& status)
{
    if (status == u"COMPLETED")
        return { QStringLiteral("Completed"), AppTheme::checkGreen };
    if (status == u"FAILED")
        return { QStringLiteral("Failed"), AppTheme::errorRed };
    return { QStringLiteral("Processing"), AppTheme::warningAmber };
}

QString AuditViewModel::periodText(const AuditReport& report)
{
    const QLocale locale = report_formats::usLocale();
    return locale.toString(report.startDate, QStringLiteral("MMM d")) + QStringLiteral(" — ")
        + locale.toString(report.endDate, QStringLiteral("MMM d")) + QStringLiteral(", ")
        + locale.toString(report.endDate, QStringLiteral("yyyy"));
}

QString AuditViewModel::fieldDate(const QDateTime& time)
{
    return report_formats::usLocale().toString(time, QStringLiteral("MMM d, yyyy"));
}

AuditViewModel::AuditViewModel(ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    _state.end = _services.currentTime();
    _state.start = _state.end.addSecs(-30 * 86400);
}

void AuditViewModel::fetchData()
{
    runDetached(fetchDataAndWait());
}

QCoro::Task<> AuditViewModel::fetchDataAndWait()
{
    co_await doFetch();
}

namespace {

QCoro::Task<AuditLists> fetchAuditLists(AuditService audits, CompetitorService competitors)
{
    // Both requests go out at once; neither throws.
    QCoro::Task<QList<AuditReport>> reportsTask = audits.getReports();
    QCoro::Task<QList<Competitor>> competitorsTask = competitors.getCompetitors();
    AuditLists lists;
    lists.reports = co_await std::move(reportsTask);
    lists.competitors = co_await std::move(competitorsTask);
    co_return lists;
}

} // namespace

QCoro::Task<> AuditViewModel::doFetch()
{
    QCoro::Task<AuditLists> task
        = fetchAuditLists(AuditService(_services.http()), CompetitorService(_services.http()));
    const Loadable<AuditLists>::Changed changed = changedCallback([this] {
        // Every competitor of a new load starts selected.
        if (_state.lists.isLoaded())
            _state.selected = allIds();
    });
    const LoadDescribe noDescription;
    co_await _state.lists.run(this, std::move(task), noDescription, changed);
}

const QList<AuditReport>& AuditViewModel::reports() const
{
    return _state.lists.valueOrEmpty().reports;
}

const QList<Competitor>& AuditViewModel::competitors() const
{
    return _state.lists.valueOrEmpty().competitors;
}

void AuditViewModel::selectPreset(const QString& key)
{
    qint64 days = 0;
    if (key == u"7d")
        days = 7;
    else if (key == u"14d")
        days = 14;
    else if (key == u"30d")
        days = 30;
    else
        return;
    const QDateTime now = _services.currentTime();
    _state.rangeKey = key;
    _state.end = now;
    _state.start = now.addSecs(-days * 86400);
    _state.customShown = false;
    Q_EMIT changed();
}

void AuditViewModel::chooseCustom()
{
    _state.rangeKey = QStringLiteral("custom");
    _state.customShown = true;
    Q_EMIT changed();
}

void AuditViewModel::setCustomStart(const QDate& day)
{
    update(&AuditPageState::start, QDateTime(day, QTime(0, 0)));
}

void AuditViewModel::setCustomEnd(const QDate& day)
{
    update(&AuditPageState::end, QDateTime(day, QTime(0, 0)));
}

AuditViewModel::PickerBounds AuditViewModel::startBounds() const
{
    const QDateTime now = _services.currentTime();
    return { now.addSecs(-365 * 86400).date(), _state.start.date(), _state.end.date() };
}

AuditViewModel::PickerBounds AuditViewModel::endBounds() const
{
    return { _state.start.date(), _state.end.date(), _services.currentTime().date() };
}

void AuditViewModel::toggleIncludeCompetitors()
{
    update(&AuditPageState::includeCompetitors, !_state.includeCompetitors);
}

void AuditViewModel::toggleCompetitor(const QString& competitorUserId)
{
    if (!_state.selected.remove(competitorUserId))
        _state.selected.insert(competitorUserId);
    Q_EMIT changed();
}

QSet<QString> AuditViewModel::allIds() const
{
    QSet<QString> ids;
    for (const Competitor& row : competitors())
        ids.insert(row.competitorUserId);
    return ids;
}

int AuditViewModel::personCount() const
{
    return int(allIds().size());
}

bool AuditViewModel::allSelected() const
{
    return _state.selected.size() == personCount();
}

QString AuditViewModel::selectAllLabel() const
{
    return allSelected() ? QStringLiteral("Deselect all") : QStringLiteral("Select all");
}

void AuditViewModel::toggleSelectAll()
{
    _state.selected = allSelected() ? QSet<QString> {} : allIds();
    Q_EMIT changed();
}

void AuditViewModel::triggerAudit()
{
    if (_state.starting)
        return;
    const std::optional<QString> userId = _services.effectiveUserId(); // read at the tap
    if (!userId)
        return;
    runDetached(doTrigger(*userId));
}

QCoro::Task<> AuditViewModel::doTrigger(QString userId)
{
    QPointer<AuditViewModel> self(this);
    update(&AuditPageState::starting, true);
    AuditService audits(_services.http());
    const QStringList userIds { userId };
    const QString startDate = _state.start.toString(QStringLiteral("yyyy-MM-dd"));
    const QString endDate = _state.end.toString(QStringLiteral("yyyy-MM-dd"));
    const bool include = _state.includeCompetitors;
    std::optional<QStringList> competitorIds;
    if (include && !competitors().isEmpty()) {
        QStringList ids;
        // The rows' order, one id per person.
        for (const Competitor& row : competitors()) {
            if (_state.selected.contains(row.competitorUserId) && !ids.contains(row.competitorUserId))
                ids << row.competitorUserId;
        }
        competitorIds = ids;
    }
    const AuditTriggerResult result
        = co_await audits.triggerAudit(userIds, startDate, endDate, include, competitorIds);
    if (!self)
        co_return;
    update(&AuditPageState::starting, false);
    if (result.success) {
        _services.presenter.success(
            QStringLiteral("Audit started"), QStringLiteral("You'll be notified when it's ready."));
        fetchData();
    } else {
        _services.presenter.error(result.message.value_or(QStringLiteral("Failed to start audit")));
    }
}

void AuditViewModel::openReport(const AuditReport& report) const
{
    _services.open(report_formats::auditLocation(report.id));
}

std::optional<ScreenSnapshot> AuditViewModel::screenSnapshot() const
{
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("audit");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    ScreenSnapshotModule controls;
    controls.moduleId = QStringLiteral("audit.controls");
    controls.title = QStringLiteral("Audit controls");
    controls.itemCount = 1;
    controls.summary = QStringLiteral("Range ") + _state.rangeKey + QStringLiteral(" · ")
        + QString::number(_state.selected.size()) + QLatin1Char('/') + QString::number(personCount())
        + QStringLiteral(" competitors selected");
    controls.envelope = { { "range", json::toStd(_state.rangeKey) }, { "startDate", dateJson(_state.start) },
        { "endDate", dateJson(_state.end) }, { "includeCompetitors", _state.includeCompetitors },
        { "competitorCount", competitors().size() }, { "selectedCompetitorCount", _state.selected.size() } };
    ScreenSnapshotModule reports;
    reports.moduleId = QStringLiteral("audit.reports");
    reports.title = QStringLiteral("Past audit reports");
    reports.itemCount = this->reports().size();
    const qsizetype n = this->reports().size();
    reports.summary = n == 0
        ? QStringLiteral("No audits yet.")
        : QString::number(n) + (n == 1 ? QStringLiteral(" report") : QStringLiteral(" reports"));
    Json list = Json::array();
    for (const AuditReport& report : this->reports()) {
        Json platforms = Json::array();
        for (const QString& p : report.platforms)
            platforms.push_back(json::toStd(p));
        list.push_back({ { "id", json::toStd(report.id) }, { "status", json::toStd(report.status) },
            { "startDate", dateJson(report.startDate) }, { "endDate", dateJson(report.endDate) },
            { "platforms", platforms }, { "includeCompetitors", report.includeCompetitors },
            { "userCount", report.userCount }, { "createdAt", dateJson(report.createdAt) } });
    }
    reports.envelope = { { "reports", list } };
    snapshot.modules << controls << reports;
    return snapshot;
}

AuditReportViewModel::AuditReportViewModel(QString reportId, ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _reportId(std::move(reportId))
    , _services(std::move(services))
    , _poll(new QTimer(this))
{
    _poll->setSingleShot(true);
    _poll->setInterval(_services.auditPollMs);
    connect(_poll, &QTimer::timeout, this, &AuditReportViewModel::fetchReport);
}

AuditReportViewModel::Body AuditReportViewModel::body() const
{
    if (!_state.load.isSettled())
        return Body::loading;
    if (!_state.report)
        return Body::notFound;
    if (_state.report->isProcessing())
        return Body::waiting;
    if (_state.report->isFailed())
        return Body::failed;
    return Body::shown;
}

bool AuditReportViewModel::canDownloadPdf() const
{
    return _state.report && _state.report->isCompleted();
}

bool AuditReportViewModel::isPolling() const
{
    return _poll->isActive();
}

QStringList AuditReportViewModel::tabLabels() const
{
    if (_state.tabCount == 0 || !_state.report)
        return {};
    QStringList labels { QStringLiteral("Overview") };
    const QStringList& ids = _state.report->auditedUserIds;
    for (int i = 0; i < ids.size(); ++i) {
        if (i == 0)
            labels << QStringLiteral("You");
        else
            labels << _state.report->auditedUsers.value(
                ids[i], QStringLiteral("Competitor ") + QString::number(i));
    }
    return labels;
}

QStringList AuditReportViewModel::perUserIds() const
{
    if (!_state.report)
        return {};
    if (_state.tabCount > 0)
        return _state.report->auditedUserIds;
    return { _state.report->auditedUserIds.value(0) };
}

QRgb AuditReportViewModel::statusColour(const QString& status)
{
    if (status == u"COMPLETED")
        return AppTheme::checkGreen;
    if (status == u"FAILED")
        return AppTheme::errorRed;
    return AppTheme::warningAmber;
}

QString AuditReportViewModel::usersText() const
{
    if (!_state.report || _state.report->userCount <= 1)
        return {};
    return QString::number(_state.report->userCount) + QStringLiteral(" users");
}

void AuditReportViewModel::fetchReport()
{
    _poll->stop();
    const LoadState::Ticket ticket = _state.load.begin(LoadRun::quiet);
    Q_EMIT changed();
    runDetached(doFetch(ticket));
}

QCoro::Task<> AuditReportViewModel::doFetch(LoadState::Ticket ticket)
{
    QPointer<AuditReportViewModel> self(this);
    AuditService audits(_services.http());
    const QString id = _reportId;
    std::optional<AuditReport> report = co_await audits.getReportDetail(id);
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    _state.load.set({});
    if (!report && _state.hadPending) {
        // A failed re-read of a waiting audit: keep waiting.
        Q_EMIT changed();
        _poll->start();
        co_return;
    }
    _state.report = std::move(report);
    if (_state.report && _state.report->isProcessing()) {
        _state.hadPending = true;
        Q_EMIT changed();
        _poll->start();
        co_return;
    }
    _state.hadPending = false;
    if (_state.report && _state.report->isCompleted() && _state.report->aiAnalysis)
        _state.tabCount
            = _state.report->auditedUserIds.size() > 1 ? int(_state.report->auditedUserIds.size()) + 1 : 0;
    Q_EMIT changed();
}

void AuditReportViewModel::downloadPdf()
{
    DioClient* client = _services.http();
    const QString id = _reportId;
    const SignedPdfTexts texts { QStringLiteral("PDF not available"), QString(), std::nullopt,
        QStringLiteral("PDF not available") };
    runDetached(openSignedPdf(
        [client, id]() -> QCoro::Task<std::optional<QString>> {
            AuditService audits(client);
            co_return co_await audits.getPdfUrl(id);
        },
        _services, texts, {}, QPointer<QObject>(this)));
}

Json AuditReportViewModel::serialize(const AuditReport& report)
{
    Json map = { { "id", json::toStd(report.id) }, { "status", json::toStd(report.status) },
        { "dateRange", json::toStd(report.dateRangeLabel()) } };
    if (!report.platforms.isEmpty()) {
        Json platforms = Json::array();
        for (const QString& p : report.platforms)
            platforms.push_back(json::toStd(p));
        map["platforms"] = platforms;
    }
    map["userCount"] = report.userCount;
    map["includeCompetitors"] = report.includeCompetitors;
    return map;
}
