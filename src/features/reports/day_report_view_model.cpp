#include "features/reports/day_report_view_model.h"

#include "base/async.h"
#include "data/insights/reports_service.h"
#include "features/reports/signed_pdf.h"

#include <QPointer>

DayReportViewModel::DayReportViewModel(
    QString date, std::optional<DayReportSummary> summary, ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _date(std::move(date))
    , _summary(std::move(summary))
    , _services(std::move(services))
{ }

const DayReportDetail* DayReportViewModel::report() const
{
    const std::optional<std::optional<DayReportDetail>>& loaded = _state.report.value();
    return loaded && *loaded ? &**loaded : nullptr;
}

QString DayReportViewModel::title() const
{
    std::optional<QDate> day;
    if (const DayReportDetail* shown = report()) {
        if (const std::optional<QDateTime> parsed = shown->parsedDate())
            day = parsed->date();
    }
    if (!day)
        day = report_formats::parseDay(_date);
    return day ? report_formats::dayTitle(*day) : QStringLiteral("Report");
}

QString DayReportViewModel::dayHeading() const
{
    const DayReportDetail* shown = report();
    if (!shown)
        return {};
    if (const std::optional<QDateTime> parsed = shown->parsedDate())
        return report_formats::dayTitle(parsed->date());
    return shown->date;
}

std::optional<QString> DayReportViewModel::generatedLine() const
{
    const DayReportDetail* shown = report();
    if (!shown || !shown->generatedAt)
        return std::nullopt;
    return QStringLiteral("Generated at ") + report_formats::formatGeneratedAt(*shown->generatedAt);
}

void DayReportViewModel::load()
{
    runDetached(doLoad());
}

namespace {

// The day's report id, from the hub's summary or by paging through the days.
QCoro::Task<std::optional<QString>> resolveReportId(ReportsService service, QString date)
{
    std::optional<QString> before;
    for (int page = 0; page < DayReportViewModel::maxPages; ++page) {
        const ReportDaysResponse reply = co_await service.listDays(before);
        for (const DayReportSummary& day : reply.days) {
            if (day.date == date)
                co_return day.reportId;
        }
        if (reply.days.isEmpty() || reply.olderCount == 0)
            co_return std::nullopt;
        before = reply.days.last().date;
    }
    co_return std::nullopt;
}

// The day's report; none when the day has none.
QCoro::Task<std::optional<DayReportDetail>> fetchDayReport(
    ReportsService service, QString date, std::optional<QString> summaryId)
{
    std::optional<QString> id = summaryId;
    if (!id)
        id = co_await resolveReportId(service, date);
    if (!id || id->isEmpty())
        co_return std::nullopt;
    const QString reportId = *id;
    co_return co_await service.getDayReport(reportId);
}

QString dayFailureText(std::exception_ptr)
{
    return QStringLiteral("I couldn't load this day.");
}

} // namespace

QCoro::Task<> DayReportViewModel::doLoad()
{
    const std::optional<QString> summaryId
        = _summary ? std::optional<QString>(_summary->reportId) : std::nullopt;
    QCoro::Task<std::optional<DayReportDetail>> task
        = fetchDayReport(ReportsService(_services.http()), _date, summaryId);
    const Loadable<std::optional<DayReportDetail>>::Describe describe = dayFailureText;
    const Loadable<std::optional<DayReportDetail>>::Changed changed = changedCallback([this] {
        // A newly loaded report starts at its first chapter.
        if (_state.report.isLoaded() && report())
            _state.activeChapter = 0;
    });
    co_await _state.report.run(this, std::move(task), describe, changed);
}

void DayReportViewModel::downloadPdf()
{
    if (!report() || report()->id.isEmpty() || _state.pdfBusy)
        return;
    DioClient* client = _services.http();
    const QString id = report()->id;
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
    if (!report() || index < 0 || index >= report()->chapters.size())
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
