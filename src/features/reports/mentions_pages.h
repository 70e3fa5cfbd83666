#pragma once

#include "features/reports/mentions_view_models.h"
#include "shell/screen_context_registrar.h"

#include <QWidget>

class ElegantTextField;
class LoadFaces;
class QVBoxLayout;
class AppScaffold;
namespace report_parts {
class WaitingFace;
}

// "/mentions/current": the current mentions window; "Try again" after a
// failure reloads (every reload shows the skeleton).
class MentionsCurrentPage : public QWidget {
    Q_OBJECT
public:
    explicit MentionsCurrentPage(ReportsServices services = {}, QWidget* parent = nullptr);
    MentionsCurrentViewModel* viewModel() const { return _viewModel; }

private:
    void render();
    MentionsCurrentViewModel* _viewModel;
    LoadFaces* _faces;
    QVBoxLayout* _column;
};

// "/mentions/reports/:reportId": one stored dossier.
class DossierReportPage : public QWidget {
    Q_OBJECT
public:
    explicit DossierReportPage(QString reportId, ReportsServices services = {}, QWidget* parent = nullptr);
    DossierReportViewModel* viewModel() const { return _viewModel; }
    AppScaffold* frame() const { return _frame; }

private:
    void render();
    DossierReportViewModel* _viewModel;
    AppScaffold* _frame;
    LoadFaces* _faces;
    // The loading face: the spinner, with the dossier's status while it is
    // collected.
    report_parts::WaitingFace* _waiting;
    QVBoxLayout* _column;
};

// "/mentions": the administrators' dossier request; a notice for others.
class DossierRequestPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit DossierRequestPage(ReportsServices services = {}, QWidget* parent = nullptr);
    DossierRequestViewModel* viewModel() const { return _viewModel; }

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override
    {
        return _viewModel->screenSnapshot();
    }

private:
    void render();
    DossierRequestViewModel* _viewModel;
    QList<QPair<ElegantTextField*, QString DossierRequestState::*>> _fields;
    class PrimaryButton* _submit = nullptr;
    class CircularLoader* _spinner = nullptr;
    QList<class ElegantCard*> _periodChips;
};
