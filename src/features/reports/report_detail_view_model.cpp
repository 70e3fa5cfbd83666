#include "features/reports/report_detail_view_model.h"

#include "base/async.h"
#include "data/insights/reports_service.h"

#include <QPointer>

ReportDetailViewModel::ReportDetailViewModel(QString reportId, ReportsServices services, QObject* parent)
    : PageLoadViewModel(parent)
    , _reportId(std::move(reportId))
    , _services(std::move(services))
{ }

QString ReportDetailViewModel::title() const
{
    if (_state.report && !_state.report->title.isEmpty())
        return _state.report->title;
    return QStringLiteral("Report");
}

QString ReportDetailViewModel::generatedText() const
{
    if (!_state.report)
        return {};
    return QStringLiteral("Generated ")
        + report_formats::timeAgo(_state.report->generatedAt, _services.currentTime());
}

ReportDetailViewModel::Body ReportDetailViewModel::body() const
{
    if (_state.loading)
        return Body::loading;
    if (!_state.error && _state.report)
        return Body::report;
    return Body::error;
}

void ReportDetailViewModel::load(bool silent)
{
    runDetached(doLoad(beginLoad(silent)));
}

QCoro::Task<> ReportDetailViewModel::doLoad(quint64 load)
{
    QPointer<ReportDetailViewModel> self(this);
    ReportsService service(_services.http());
    const QString id = _reportId;
    try {
        ReportDetail report = co_await service.getReport(id);
        if (!self || !isCurrent(load))
            co_return;
        _state.report = std::move(report);
        _state.loading = false;
    } catch (const std::exception& e) {
        if (!self || !isCurrent(load))
            co_return;
        _state.report.reset();
        _state.error = QString::fromUtf8(e.what());
        _state.loading = false;
    }
    Q_EMIT changed();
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
