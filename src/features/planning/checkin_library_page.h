#pragma once

#include "data/planning/routine.h"
#include "features/planning/planning_services.h"
#include "ui/content/template_library_scaffold.h"

#include <QWidget>

class CheckinLibraryViewModel;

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
