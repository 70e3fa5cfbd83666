#pragma once

#include "data/reports/report_lists.h"

struct DayReportChapter {
    QString key; // "subject:..." marks a chapter about one watched subject
    QString title;
    QList<ReportHighlight> highlights;
    QString summary;
    std::optional<QString> subjectReportId;
    static DayReportChapter fromJson(const Json& object);
};

enum class DayReportGoalVerdict { advanced, steady, setback, unknown };

struct DayReportGoal {
    QString goalId;
    QString name;
    DayReportGoalVerdict verdict = DayReportGoalVerdict::unknown;
    QString note;
    static DayReportGoal fromJson(const Json& object);
};

// One day's report: the fields come from the outer object's "report" when
// that is an object, else from the outer object when it has a "chapters"
// list; the id always from the outer object.
struct DayReportDetail {
    QString id;
    QString date;
    std::optional<QDateTime> generatedAt;
    QString summary;
    QList<ReportHighlight> highlights;
    QList<DayReportChapter> chapters;
    QList<DayReportGoal> goals; // only goals with a name or a note

    static DayReportDetail fromJson(const Json& object);
    // The date, else the generation time.
    std::optional<QDateTime> parsedDate() const;
};
