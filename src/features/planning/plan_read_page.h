#pragma once

#include "data/planning/sequence.h"
#include "features/planning/planning_services.h"

#include <QWidget>

#include <optional>

class AppScaffold;
class KeyedColumn;
class LoadFaces;
class PlanReadViewModel;

// One ready-made follow-up plan ("/sequences/library/:tag"). Its sections
// are keyed by what they show, so a change rebuilds only the sections it
// touches.
class PlanReadPage : public QWidget {
    Q_OBJECT
public:
    PlanReadPage(QString tag, std::optional<FollowUpPlanLibraryEntry> entry, PlanningServices services = {},
        QWidget* parent = nullptr);
    PlanReadViewModel* viewModel() const { return _vm; }

private:
    void render();
    QWidget* buildTop();
    QWidget* buildSteps(const FollowUpPlanLibraryDetail& detail);

    PlanReadViewModel* _vm;
    LoadFaces* _faces;
    KeyedColumn* _column;
    AppScaffold* _scaffold;
};
