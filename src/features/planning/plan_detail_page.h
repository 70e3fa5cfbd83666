#pragma once

#include "features/planning/keyed_column.h"
#include "features/planning/plan_timeline.h"
#include "features/planning/planning_services.h"

#include <QPointer>
#include <QWidget>

class AppScaffold;
class ElegantIconButton;
class ElegantToneChip;
class LoadFaces;
class PlanDetailViewModel;

// One follow-up plan ("/sequences/:id"): figures, the person strip, the step
// timeline and the people on the plan. Its sections are keyed by what they
// show, so a change (a person focused, a step opened, a reload) rebuilds
// only the sections it touches; a reload keeps the plan shown until its
// answer arrives.
class PlanDetailPage : public QWidget {
    Q_OBJECT
public:
    PlanDetailPage(QString id, PlanningServices services = {}, QWidget* parent = nullptr);
    PlanDetailViewModel* viewModel() const { return _vm; }
    // Brings the body in line with the view model now (the page does it on
    // every change).
    void render();

private:
    void appendContent(QList<KeyedColumn::Section>& sections);
    QWidget* buildStrip();
    QWidget* buildPeople();
    QWidget* buildCell(const plan_timeline::Cell& cell);

    PlanDetailViewModel* _vm;
    AppScaffold* _scaffold;
    QPointer<ElegantIconButton> _actions;
    QPointer<ElegantToneChip> _status;
    LoadFaces* _faces;
    KeyedColumn* _column;
    bool _peopleOpen = false;
};
