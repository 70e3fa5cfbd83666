#include "features/reports/report_detail_view_model.h"

#include "base/async.h"
#include "data/insights/reports_service.h"

#include <QPointer>

ReportDetailViewModel::ReportDetailViewModel(QString reportId, ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _reportId(std::move(reportId))
    , _services(std::move(services))
{ }

const ReportDetail* ReportDetailViewModel::report() const
{
    return _state.report.value() ? &*_state.report.value() : nullptr;
}

QString ReportDetailViewModel::title() const
{
    if (report() && !report()->title.isEmpty())
        return report()->title;
    return QStringLiteral("Report");
}

QString ReportDetailViewModel::generatedText() const
{
    if (!report())
        return {};
    return QStringLiteral("Generated ")
        + report_formats::timeAgo(report()->generatedAt, _services.currentTime());
}

void ReportDetailViewModel::load(bool silent)
{
    runDetached(doLoad(silent ? LoadRun::quiet : LoadRun::marked));
}

namespace {

QCoro::Task<ReportDetail> fetchReport(ReportsService service, QString id)
{
    co_return co_await service.getReport(id);
}

QString reportFailureText(std::exception_ptr)
{
    return QStringLiteral("Try again in a moment, or check your connection.");
}

} // namespace

QCoro::Task<> ReportDetailViewModel::doLoad(LoadRun how)
{
    QCoro::Task<ReportDetail> task = fetchReport(ReportsService(_services.http()), _reportId);
    const Loadable<ReportDetail>::Describe describe = reportFailureText;
    const Loadable<ReportDetail>::Changed changed = changedCallback([this] {
        // A failed load shows no report, not the one before it.
        if (_state.report.hasFailed())
            _state.report.value().reset();
    });
    co_await _state.report.run(this, std::move(task), describe, changed, how);
}

Json ReportDetailViewModel::serialize(const ReportDetail& report)
{
    Json map = Json::object();
    map["id"] = json::toStd(report.id);
    map["title"] = json::toStd(report.title);
    map["kind"] = json::toStd(report_enums::name(report.kind));
    map["period"] = json::toStd(report_enums::name(report.period));
    if (report.periodLabel && !report.periodLabel->trimmed().isEmpty())
        map["periodLabel"] = json::toStd(*report.periodLabel);
    if (report.anchorSubjectName && !report.anchorSubjectName->trimmed().isEmpty())
        map["anchorSubjectName"] = json::toStd(*report.anchorSubjectName);
    map["generatedAt"] = json::toStd(json::dateTimeText(report.generatedAt));
    return map;
}
