#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/reports/day_report.h"
#include "features/reports/reports_services.h"

#include <QCoro/QCoroTask>

struct DayReportState {
    // The day's report; none when the day has no report. A failed load
    // reads "I couldn't load this day." and a failed reload keeps the
    // earlier report.
    Loadable<std::optional<DayReportDetail>> report;
    int activeChapter = 0;
    bool pdfBusy = false;
    bool railCollapsed = false;
};

// One day's report: found by the summary the hub gave, else by paging
// through the days (at most six pages); follows the active chapter and
// opens the day's PDF.
class DayReportViewModel : public StateViewModel<DayReportState> {
    Q_OBJECT
public:
    static constexpr int maxPages = 6;
    static constexpr int activeThreshold = 160; // px from the top of the window

    DayReportViewModel(QString date, std::optional<DayReportSummary> summary, ReportsServices services = {},
        QObject* parent = nullptr);

    const QString& date() const { return _date; }
    const ReportsServices& services() const { return _services; }
    // The day as "EEEE, d MMMM" (the report's date, else the route's), else
    // "Report".
    QString title() const;
    // The top card's day: the same, or the raw date text.
    QString dayHeading() const;
    std::optional<QString> generatedLine() const; // "Generated at ..."
    // The loaded report; none before one was loaded or when the day has none.
    const DayReportDetail* report() const;

    void load();
    void downloadPdf();
    void setRailCollapsed(bool collapsed) { update(&DayReportState::railCollapsed, collapsed); }
    // Makes a chapter active; an index outside the chapters is ignored.
    bool setActiveChapter(int index);

    // The active chapter for the window positions of the chapters' tops in
    // order (none: not laid out): the last one at most 160 px from the top,
    // else the first.
    static int activeChapterFor(const QList<std::optional<int>>& tops);
    // The "subject:" chapter's report to read in full, if any.
    static std::optional<QString> fullNoteId(const DayReportChapter& chapter);

private:
    QCoro::Task<> doLoad();

    QString _date;
    std::optional<DayReportSummary> _summary;
    ReportsServices _services;
};
