#pragma once

#include "data/reports/day_report.h"

#include <QCoro/QCoroTask>

#include <stdexcept>

class DioClient;

// A report reply of a shape no reader knows.
class ReportFormatError : public std::runtime_error {
public:
    ReportFormatError();
};

// The leader's reports: the grouped list, the daily list, the special
// reports, one report, one day's report, a PDF address and the newest
// report of a subject. The lists give their empty reply for a body of
// unexpected shape; failures are logged and passed on, except for the PDF
// address and the newest report, which give nothing.
class ReportsService {
public:
    explicit ReportsService(DioClient* client);

    QCoro::Task<ReportsListResponse> list();
    QCoro::Task<ReportDaysResponse> listDays(std::optional<QString> before = std::nullopt);
    QCoro::Task<SpecialReportsListResponse> listSpecial(std::optional<QString> capability = std::nullopt);
    QCoro::Task<ReportDetail> getReport(QString id);
    QCoro::Task<DayReportDetail> getDayReport(QString id);
    QCoro::Task<std::optional<QString>> getDayReportPdfUrl(QString id);
    // The first weekly report of the subject's group, else its first report.
    QCoro::Task<std::optional<QString>> getLatestReportIdForSubject(QString subjectId);

private:
    DioClient& client() const;
    DioClient* _client;
};
