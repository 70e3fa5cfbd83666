#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/reports/subject_report.h"
#include "features/reports/reports_services.h"

#include <QCoro/QCoroTask>

struct ReportDetailState {
    // The report of the newest load; a failed load leaves none, and says
    // "Try again in a moment, or check your connection.".
    Loadable<ReportDetail> report;
};

// One goal or subject report: loads it, names the page and says how long
// ago it was written.
class ReportDetailViewModel : public StateViewModel<ReportDetailState> {
    Q_OBJECT
public:
    ReportDetailViewModel(QString reportId, ReportsServices services = {}, QObject* parent = nullptr);

    const QString& reportId() const { return _reportId; }
    const ReportsServices& services() const { return _services; }
    // The report's title, "Report" while there is none or it is empty.
    QString title() const;
    // "Generated " and the time since the report was written.
    QString generatedText() const;
    // `silent` keeps what is shown until the answer.
    void load(bool silent = false);
    // The loaded report; none while none was loaded or after a failure.
    const ReportDetail* report() const;

    // The assistant's view of a report: id, title, kind, period, the
    // period label and anchor subject when not blank, generatedAt.
    static Json serialize(const ReportDetail& report);

private:
    QCoro::Task<> doLoad(LoadRun how);

    QString _reportId;
    ReportsServices _services;
};
