#pragma once

#include "data/reports/subject_report.h"

// The three list replies of the reports hub. Missing members never fail;
// an optional text holding a number, list or object throws json::TypeError.

struct ReportHighlight {
    QString label;
    QString value;
    static ReportHighlight fromJson(const Json& object);
};

// The highlights of a list (object elements only); none for anything else.
QList<ReportHighlight> parseHighlights(const Json* value);

struct ReportSlot {
    QString id;
    std::optional<QString> periodLabel;
    QString summary;
    QDateTime generatedAt; // now when missing or unreadable
    static ReportSlot fromJson(const Json& object);
};

struct SubjectRegion {
    std::optional<QString> state;
    std::optional<QString> district;
    static SubjectRegion fromJson(const Json& object);
};

struct GoalReportRow {
    QString goalId;
    QString goalName;
    QString anchorSubjectId;
    QString anchorSubjectName;
    std::optional<ReportSlot> yesterday;
    std::optional<ReportSlot> lastWeek;
    std::optional<ReportSlot> lastMonth;
    qint64 olderCount = 0;
    static GoalReportRow fromJson(const Json& object);
};

struct SubjectReportRow {
    QString subjectId;
    QString subjectName;
    QString subjectCategory;
    std::optional<SubjectRegion> region;
    std::optional<ReportSlot> yesterday;
    std::optional<ReportSlot> lastWeek;
    std::optional<ReportSlot> lastMonth;
    qint64 olderCount = 0;
    static SubjectReportRow fromJson(const Json& object);
};

struct ReportListItem {
    QString id;
    QString itemName; // "Untitled" without a name
    ReportKind kind = ReportKind::unknown;
    std::optional<QString> goalId;
    ReportPeriod period = ReportPeriod::unknown;
    std::optional<QString> periodLabel;
    QString summary;
    QDateTime generatedAt;
    static ReportListItem fromJson(const Json& object);
};

struct ReportGroup {
    QString subjectId;
    QString subjectName;
    QString subjectCategory;
    QList<ReportListItem> reports;
    static ReportGroup fromJson(const Json& object);
};

struct ReportsListResponse {
    QList<SubjectReportRow> subjects;
    QList<GoalReportRow> goals;
    QList<ReportGroup> subjectGroups; // "subjectGroups", else "groups"
    QList<ReportGroup> goalGroups;
    static ReportsListResponse fromJson(const Json& object);
    const QList<ReportGroup>& groups() const { return subjectGroups; }
    bool isEmpty() const;
};

struct DayReportSummary {
    QString date;
    QString reportId;
    std::optional<QDateTime> generatedAt;
    QString summary;
    QList<ReportHighlight> highlights;
    static DayReportSummary fromJson(const Json& object);
    std::optional<QDateTime> parsedDate() const;
};

struct ReportDaysResponse {
    QList<DayReportSummary> days;
    qint64 olderCount = 0;
    static ReportDaysResponse fromJson(const Json& object);
    bool isEmpty() const { return days.isEmpty(); }
};

enum class SpecialReportStatus { pending, processing, completed, failed, unknown };

struct SpecialReportItem {
    QString id;
    std::optional<QString> capability; // "mentions_dossier" or "sm_audit"
    QString capabilityLabel;
    QString title;
    std::optional<QString> subtitle;
    SpecialReportStatus status = SpecialReportStatus::unknown;
    QDateTime generatedAt;
    QString detailRoute;
    static SpecialReportItem fromJson(const Json& object);
};

struct SpecialReportsListResponse {
    QList<SpecialReportItem> rows;
    static SpecialReportsListResponse fromJson(const Json& object);
};
