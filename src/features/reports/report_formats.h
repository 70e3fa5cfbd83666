#pragma once

#include "data/reports/day_report.h"
#include "ui/kit/elegant_surface.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

// The wording and number forms of the report pages, as free functions of
// records and an explicit `now`. Patterns use the fixed en_US locale.
namespace report_formats {

QLocale usLocale();

// Short compact notation: 999, 1.2K, 12K, 1.5M, 2B (integers from two
// digits up, two significant digits below; halves away from zero).
QString compactNumber(double value);

// "just now", "5 minutes ago", "1 hour ago", "3 days ago", "2 weeks ago",
// "1 month ago", "1 year ago" from whole elapsed units.
QString timeAgo(const QDateTime& then, const QDateTime& now);

// A local time as "d MMMM, h:mm a" ("5 March, 9:05 AM").
QString formatGeneratedAt(const QDateTime& time);
// A day as "EEEE, d MMMM" ("Wednesday, 5 March").
QString dayTitle(const QDate& day);
// The day of an ISO-8601 date (or date-time, as parsed); none otherwise.
std::optional<QDate> parseDay(const QString& text);

// Goal rows.
ElegantTone goalStatusTone(const QString& status);
QString formatGoalNumber(double value); // 1500 -> "1500", 12.5 -> "12.50"
// The metric, "Target: " and the value with its unit, or the target in
// words, joined by "  ·  "; empty without a metric name.
QString goalMetricLine(const GoalProgressItem& goal);
// Calendar days to the horizon: daysToHorizon, else the local days from
// today to horizonEnd.
std::optional<qint64> daysToHorizon(const GoalProgressItem& goal, const QDateTime& now);
// "12d to go", "today", "overdue 3d"; none without a number.
std::optional<QString> daysToHorizonLabel(const GoalProgressItem& goal, const QDateTime& now);

// What moved.
ElegantTone sentimentTone(const QString& sentiment);
std::optional<QString> countersLine(const WhatMoved& moved);

// Who else moved.
QString whoElseCaption(WhoElseMovedFraming framing);
// The chip of a relationship ("Rival", "Vendor", "Dependency"); none else.
std::optional<std::pair<QString, ElegantTone>> relationshipChip(const QString& relationship);

// The numbers.
ElegantTone changeTone(const NumbersMetric& metric);
QString changeLabel(double changePercent); // "Flat vs last period", "▲ 12%", "▼ 3.4%"
QString formatMetricValue(std::optional<double> value, const QString& format, const QString& unit);
QString trimZero(double value); // 3 -> "3", 2.5 -> "2.5"
std::optional<QString> bandTargetLine(const NumbersMetric& metric);
std::optional<QString> readingsLine(qint64 daysCovered);
// The places the chart draws, largest first: those of a value other than
// 0 and the unattributed bucket; empty when fewer than two remain.
QList<NumbersPlace> chartPlaces(const NumbersMetric& metric);
// The top of the value axis: 1.15 times the largest value, 10 without one
// above 0.
double chartAxisMax(const QList<NumbersPlace>& places);

// What I'd do next.
QString nextCaption(ReportPeriod period);
std::pair<QString, ElegantTone> actionChip(NextWeekActionTone tone);

enum class ReportSection { whatImSeeing, whereYouStand, whatMoved, whoElseMoved, numbers, whatIdDoNext };
// The sections of a body that have something to show, in their fixed
// order; empty means the quiet-period card.
QList<ReportSection> includedSections(const SubjectReport& report);
QString sectionCaption(ReportSection section, const SubjectReport& report, ReportPeriod period);
QString subjectLabel(ReportKind kind); // "This goal" / "This subject"

// The quiet stretch between two listed days (the newer first), as
// "Quiet — nothing to report Mar 8–9"; none when the days touch or either
// does not parse.
std::optional<QString> quietGapBetween(const QString& newerDate, const QString& olderDate);

// A failure's text without its first "Exception: ".
QString withoutExceptionPrefix(const QString& text);

// A dossier failure said for a person: a refusal carries the server's own
// sentence, any other failure reads in the friendly form.
QString dossierFailureText(const std::exception& e);

// Whether a server-given route may be pushed: one leading "/", no scheme,
// host, "..", or backslash, and a path the route table knows.
using RouteKnown = std::function<bool(const QString& location)>;
bool isPushableRoute(const QString& route, const RouteKnown& known);
// The application's route table.
RouteKnown appRouteKnown();

// "/reports/<id>" and the other in-app locations, the id as one segment.
QString reportLocation(const QString& id);
QString dayLocation(const QString& date);
QString goalLocation(const QString& id);
QString noteLocation(const QString& id);
QString conversationLocation(const QString& id);
QString auditLocation(const QString& id);
QString dossierLocation(const QString& id);

} // namespace report_formats
