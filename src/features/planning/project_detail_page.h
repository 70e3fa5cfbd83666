#pragma once

#include "features/planning/planning_services.h"

#include <QWidget>

class AppScaffold;
class KeyedColumn;
class LoadFaces;
class ProjectDetailViewModel;

// One project ("/projects/:id"): its header, linked items and files. Its
// sections are keyed by what they show; a reload keeps what is shown until
// each part's answer arrives.
class ProjectDetailPage : public QWidget {
    Q_OBJECT
public:
    ProjectDetailPage(QString id, PlanningServices services = {}, QWidget* parent = nullptr);
    ProjectDetailViewModel* viewModel() const { return _vm; }

private:
    void render();

    ProjectDetailViewModel* _vm;
    AppScaffold* _scaffold;
    LoadFaces* _faces;
    KeyedColumn* _column;
};
