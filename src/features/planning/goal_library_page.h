#pragma once

#include "data/planning/goal.h"
#include "features/planning/planning_services.h"
#include "ui/content/template_library_scaffold.h"

#include <QWidget>

class GoalLibraryViewModel;

// The goal library ("/goals/library").
class GoalLibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit GoalLibraryPage(PlanningServices services = {}, QWidget* parent = nullptr);

    GoalLibraryViewModel* viewModel() const { return _vm; }
    TemplateLibraryScaffold<GoalLibraryEntry>* scaffold() const { return _scaffold; }

private:
    void render();

    GoalLibraryViewModel* _vm;
    TemplateLibraryScaffold<GoalLibraryEntry>* _scaffold;
};
