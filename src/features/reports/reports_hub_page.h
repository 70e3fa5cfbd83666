#pragma once

#include "features/reports/report_page_parts.h"
#include "features/reports/reports_hub_view_model.h"
#include "shell/screen_context_registrar.h"

#include <QWidget>

class LoadFaces;
class PrimaryButton;
class QVBoxLayout;

// "/reports/by-subject", "/reports/by-goal", "/reports/mentions" and
// "/reports/social": one page for the four kinds of the hub.
class ReportsHubPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    ReportsHubPage(ReportsKind kind, ReportsServices services = {}, QWidget* parent = nullptr);
    ReportsHubViewModel* viewModel() const { return _viewModel; }
    // The face shown: the list, or the loading, failed or empty face.
    QWidget* content() const;

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override
    {
        return _viewModel->screenSnapshot();
    }

private:
    void render();
    static QWidget* loadingFace(ReportsKind kind);
    // Each kind's rows, none when it has nothing to list.
    QList<report_parts::KeyedRows::Row> daysRows();
    QList<report_parts::KeyedRows::Row> goalsRows();
    QList<report_parts::KeyedRows::Row> specialRows();
    QWidget* goalStrip(
        const GoalStripRow& strip, const QColor& colour, const QPointer<ReportsHubViewModel>& vm);
    PrimaryButton* compileButton();
    void showCompiling(PrimaryButton* button) const;
    void pickPeriod(QWidget* anchor);

    ReportsHubViewModel* _viewModel;
    LoadFaces* _faces;
    QVBoxLayout* _column;
    report_parts::KeyedRows _rows { nullptr };
    // "Compile mine now" in the empty face and over the rows, when the
    // kind offers it.
    PrimaryButton* _emptyCompile = nullptr;
    QPointer<PrimaryButton> _barCompile;
};
