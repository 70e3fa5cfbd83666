#pragma once

#include "data/planning/project.h"
#include "data/planning/routine.h"
#include "data/planning/sequence.h"
#include "features/planning/plan_timeline.h"
#include "features/planning/planning_services.h"
#include "ui/content/template_library_scaffold.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class CheckinLibraryViewModel;
class CheckinsViewModel;
class ElegantListControls;
class FollowUpPlansViewModel;
class KitTextController;
class PlanLibraryViewModel;
class PlanReadViewModel;
class PlanDetailViewModel;
class ProjectsViewModel;
class ProjectDetailViewModel;
class QVBoxLayout;
class SetupListPage;

// The scheduled check-ins page ("/routines").
class CheckinsPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckinsPage(PlanningServices services = {}, QWidget* parent = nullptr);
    CheckinsViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _page; }
    KitTextController* searchController() const { return _search; }

private:
    QWidget* buildRow(const Routine& routine);
    void openMenu(QWidget* anchor, const Routine& routine);

    CheckinsViewModel* _vm;
    SetupListPage* _page;
    KitTextController* _search;
};

// The follow-up plans page ("/sequences").
class FollowUpPlansPage : public QWidget {
    Q_OBJECT
public:
    explicit FollowUpPlansPage(PlanningServices services = {}, QWidget* parent = nullptr);
    FollowUpPlansViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _page; }
    KitTextController* searchController() const { return _search; }

private:
    QWidget* buildRow(const Sequence& plan);
    void openMenu(QWidget* anchor, const Sequence& plan);

    FollowUpPlansViewModel* _vm;
    SetupListPage* _page;
    KitTextController* _search;
};

// The projects page ("/projects").
class ProjectsPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectsPage(PlanningServices services = {}, QWidget* parent = nullptr);
    ProjectsViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _page; }
    KitTextController* searchController() const { return _search; }

private:
    QWidget* buildRow(const Project& project);

    ProjectsViewModel* _vm;
    SetupListPage* _page;
    KitTextController* _search;
};

// The check-in library ("/routines/library").
class CheckinLibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit CheckinLibraryPage(PlanningServices services = {}, QWidget* parent = nullptr);
    CheckinLibraryViewModel* viewModel() const { return _vm; }
    TemplateLibraryScaffold<CheckinLibraryEntry>* scaffold() const { return _scaffold; }

private:
    void render();
    CheckinLibraryViewModel* _vm;
    TemplateLibraryScaffold<CheckinLibraryEntry>* _scaffold;
};

// The follow-up plan library ("/sequences/library").
class PlanLibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit PlanLibraryPage(PlanningServices services = {}, QWidget* parent = nullptr);
    PlanLibraryViewModel* viewModel() const { return _vm; }
    TemplateLibraryScaffold<FollowUpPlanLibraryEntry>* scaffold() const { return _scaffold; }

private:
    void render();
    PlanLibraryViewModel* _vm;
    TemplateLibraryScaffold<FollowUpPlanLibraryEntry>* _scaffold;
};

// One ready-made follow-up plan ("/sequences/library/:tag").
class PlanReadPage : public QWidget {
    Q_OBJECT
public:
    PlanReadPage(QString tag, std::optional<FollowUpPlanLibraryEntry> entry, PlanningServices services = {},
        QWidget* parent = nullptr);
    PlanReadViewModel* viewModel() const { return _vm; }

private:
    void render();

    PlanReadViewModel* _vm;
    QVBoxLayout* _body;
    QPointer<QWidget> _content;
    class AppScaffold* _scaffold;
};

// One follow-up plan ("/sequences/:id"): figures, the person strip, the step
// timeline and the people on the plan.
class PlanDetailPage : public QWidget {
    Q_OBJECT
public:
    PlanDetailPage(QString id, PlanningServices services = {}, QWidget* parent = nullptr);
    PlanDetailViewModel* viewModel() const { return _vm; }
    // Rebuilds the body from the view model now (the page does it on every change).
    void render();

private:
    QWidget* buildContent();
    QWidget* buildCell(const plan_timeline::Cell& cell);

    PlanDetailViewModel* _vm;
    class AppScaffold* _scaffold;
    QPointer<class ElegantIconButton> _actions;
    QPointer<class ElegantToneChip> _status;
    QVBoxLayout* _body;
    QPointer<QWidget> _content;
    bool _peopleOpen = false;
};

// One project ("/projects/:id"): its header, linked items and files.
class ProjectDetailPage : public QWidget {
    Q_OBJECT
public:
    ProjectDetailPage(QString id, PlanningServices services = {}, QWidget* parent = nullptr);
    ProjectDetailViewModel* viewModel() const { return _vm; }

private:
    void render();

    ProjectDetailViewModel* _vm;
    class AppScaffold* _scaffold;
    QVBoxLayout* _body;
    QPointer<QWidget> _content;
};
