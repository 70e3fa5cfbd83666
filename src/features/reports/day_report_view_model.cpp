#include "features/reports/day_report_view_model.h"

#include "base/async.h"
#include "data/insights/reports_service.h"
#include "features/reports/signed_pdf.h"

#include <QPointer>

DayReportViewModel::DayReportViewModel(
    QString date, std::optional<DayReportSummary> summary, ReportsServices services, QObject* parent)
    : PageLoadViewModel(parent)
    , _date(std::move(date))
    , _summary(std::move(summary))
    , _services(std::move(services))
{ }

QString DayReportViewModel::title() const
{
    std::optional<QDate> day;
    if (_state.report) {
        if (const std::optional<QDateTime> parsed = _state.report->parsedDate())
            day = parsed->date();
    }
    if (!day)
        day = report_formats::parseDay(_date);
    return day ? report_formats::dayTitle(*day) : QStringLiteral("Report");
}

QString DayReportViewModel::dayHeading() const
{
    if (!_state.report)
        return {};
    if (const std::optional<QDateTime> parsed = _state.report->parsedDate())
        return report_formats::dayTitle(parsed->date());
    return _state.report->date;
}

std::optional<QString> DayReportViewModel::generatedLine() const
{
    if (!_state.report || !_state.report->generatedAt)
        return std::nullopt;
    return QStringLiteral("Generated at ") + report_formats::formatGeneratedAt(*_state.report->generatedAt);
}

DayReportViewModel::Body DayReportViewModel::body() const
{
    if (_state.loading)
        return Body::loading;
    if (_state.notFound)
        return Body::notFound;
    if (_state.error)
        return Body::error;
    return _state.report ? Body::report : Body::notFound;
}

void DayReportViewModel::load()
{
    _state.notFound = false;
    runDetached(doLoad(beginLoad(false)));
}

QCoro::Task<std::optional<QString>> DayReportViewModel::resolveReportId()
{
    ReportsService service(_services.http());
    std::optional<QString> before;
    for (int page = 0; page < maxPages; ++page) {
        const ReportDaysResponse reply = co_await service.listDays(before);
        for (const DayReportSummary& day : reply.days) {
            if (day.date == _date)
                co_return day.reportId;
        }
        if (reply.days.isEmpty() || reply.olderCount == 0)
            co_return std::nullopt;
        before = reply.days.last().date;
    }
    co_return std::nullopt;
}

QCoro::Task<> DayReportViewModel::doLoad(quint64 load)
{
    QPointer<DayReportViewModel> self(this);
    try {
        std::optional<QString> id;
        if (_summary)
            id = _summary->reportId;
        else
            id = co_await resolveReportId();
        if (!self || !isCurrent(load))
            co_return;
        if (!id || id->isEmpty()) {
            _state.loading = false;
            _state.notFound = true;
            Q_EMIT changed();
            co_return;
        }
        ReportsService service(_services.http());
        const QString reportId = *id;
        DayReportDetail report = co_await service.getDayReport(reportId);
        if (!self || !isCurrent(load))
            co_return;
        _state.report = std::move(report);
        _state.activeChapter = 0;
        _state.loading = false;
    } catch (const std::exception& e) {
        if (!self || !isCurrent(load))
            co_return;
        _state.error = QString::fromUtf8(e.what());
        _state.loading = false;
    }
    Q_EMIT changed();
}

void DayReportViewModel::downloadPdf()
{
    if (!_state.report || _state.report->id.isEmpty() || _state.pdfBusy)
        return;
    DioClient* client = _services.http();
    const QString id = _state.report->id;
    const SignedPdfTexts texts { QStringLiteral("I couldn't create the PDF"),
        QStringLiteral("Try again in a moment."), QStringLiteral("I couldn't open the PDF"),
        QStringLiteral("I couldn't create the PDF") };
    QPointer<DayReportViewModel> self(this);
    runDetached(openSignedPdf(
        [client, id]() -> QCoro::Task<std::optional<QString>> {
            ReportsService service(client);
            co_return co_await service.getDayReportPdfUrl(id);
        },
        _services, texts,
        [self](bool busy) {
            if (self)
                self->update(&DayReportState::pdfBusy, busy);
        },
        QPointer<QObject>(this)));
}

bool DayReportViewModel::setActiveChapter(int index)
{
    if (!_state.report || index < 0 || index >= _state.report->chapters.size())
        return false;
    update(&DayReportState::activeChapter, index);
    return true;
}

int DayReportViewModel::activeChapterFor(const QList<std::optional<int>>& tops)
{
    int active = -1;
    for (int i = 0; i < tops.size(); ++i) {
        if (!tops[i])
            continue;
        if (*tops[i] > activeThreshold)
            break;
        active = i;
    }
    if (active >= 0)
        return active;
    return 0;
}

std::optional<QString> DayReportViewModel::fullNoteId(const DayReportChapter& chapter)
{
    if (!chapter.key.startsWith(u"subject:") || !chapter.subjectReportId)
        return std::nullopt;
    return chapter.subjectReportId;
}
