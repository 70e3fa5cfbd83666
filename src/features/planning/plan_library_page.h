#pragma once

#include "data/planning/sequence.h"
#include "features/planning/planning_services.h"
#include "ui/content/template_library_scaffold.h"

#include <QWidget>

class PlanLibraryViewModel;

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
