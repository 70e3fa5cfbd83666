#pragma once

#include "data/reports/subject_report.h"
#include "features/reports/reports_services.h"
#include "ui/kit/kit_widget.h"

class QWidget;

// The places of a metric as a painted bar chart, 160 px tall: one bar per
// place in the given order, named places in the accent colour, buckets in
// the tertiary text colour at 40 %, compact ticks on the left, the places'
// names under the bars, horizontal grid lines only.
class PlacesBarChart : public KitWidget {
    Q_OBJECT
public:
    explicit PlacesBarChart(QList<NumbersPlace> places, QWidget* parent = nullptr);
    const QList<NumbersPlace>& places() const { return _places; }
    double axisMax() const { return _axisMax; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<NumbersPlace> _places;
    double _axisMax;
    qreal _grown = 0; // the bars grow in over 150 ms, linearly, when first shown
    bool _started = false;
};

// The column of a report body's sections, built once per loaded report:
// each section that has something to show under its caption, 20 px apart,
// or the quiet-period card. Taps open goals, notes and conversations.
QWidget* buildReportSections(
    ReportPeriod period, const SubjectReport& report, ReportKind kind, const ReportsServices& services);
