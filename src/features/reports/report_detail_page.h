#pragma once

#include "features/reports/report_detail_view_model.h"
#include "shell/single_entity_screen_context.h"

#include <QWidget>

class LoadFaces;
class QVBoxLayout;
class AppScaffold;

// "/reports/:reportId": one goal or subject report with its sections and
// how long ago it was written.
class ReportDetailPage : public QWidget, public SingleEntityScreenContext<ReportDetail> {
    Q_OBJECT
public:
    explicit ReportDetailPage(QString reportId, ReportsServices services = {}, QWidget* parent = nullptr);
    ReportDetailViewModel* viewModel() const { return _viewModel; }
    AppScaffold* frame() const { return _frame; }
    // The report's sections as last built (kept while a reload is shown).
    QWidget* content() const { return _shown; }

protected:
    QString moduleId() const override { return QStringLiteral("reports.detail"); }
    QString contextTitle() const override { return QStringLiteral("This report"); }
    const ReportDetail* entity() const override;
    Json serialize(const ReportDetail& report) const override
    {
        return ReportDetailViewModel::serialize(report);
    }

private:
    void render();

    ReportDetailViewModel* _viewModel;
    AppScaffold* _frame;
    LoadFaces* _faces;
    QVBoxLayout* _column;
    QWidget* _shown = nullptr;
    // What the faces were last given.
    std::optional<LoadState> _shownLoad;
};
