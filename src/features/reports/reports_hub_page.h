#pragma once

#include "features/reports/reports_hub_view_model.h"
#include "shell/screen_context_registrar.h"

#include <QWidget>

class QVBoxLayout;

// "/reports/by-subject", "/reports/by-goal", "/reports/mentions" and
// "/reports/social": one page for the four kinds of the hub.
class ReportsHubPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    ReportsHubPage(ReportsKind kind, ReportsServices services = {}, QWidget* parent = nullptr);
    ReportsHubViewModel* viewModel() const { return _viewModel; }
    QWidget* content() const { return _shown; }

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override
    {
        return _viewModel->screenSnapshot();
    }

private:
    void render();
    QWidget* daysBody();
    QWidget* goalsBody();
    QWidget* specialBody();
    QWidget* emptyState();
    QWidget* compileButton();
    void pickPeriod(QWidget* anchor);

    ReportsHubViewModel* _viewModel;
    QVBoxLayout* _column;
    QWidget* _shown = nullptr;
};
