#pragma once

#include "data/planning/routine.h"
#include "features/planning/planning_services.h"
#include "features/planning/work_list_source.h"
#include "ui/content/list_controller.h"

#include <QCoro/QCoroTask>

// The scheduled check-ins ("/routines"): the list, its search over names,
// and run now, pause, resume and remove, each followed by a reload.
class CheckinsViewModel : public WorkListSource {
    Q_OBJECT
public:
    enum class Tone { success, warning, neutral, critical };

    explicit CheckinsViewModel(PlanningServices services, QObject* parent = nullptr);

    ListController<Routine>& list() { return *_list; }
    const ListController<Routine>& list() const { return *_list; }
    // Loading off, no error, at least one check-in.
    bool controlsShown() const override;
    ListControllerBase& controller() override { return *_list; }
    int itemCount() const override { return int(_list->items().size()); }
    QList<WorkRow> rows() const override;

    static QString statusLabel(RoutineStatus status);
    static Tone statusTone(RoutineStatus status);
    // "Every 2 hours · Last run 5m ago" or "... · Not run yet".
    QString scheduleLine(const Routine& routine) const;
    static bool showsFailureNote(const Routine& routine);
    static QString failureNote();

    // Pause or resume, run now and remove, as the check-in's status offers.
    static QList<PlanningAction> actionsFor(RoutineStatus status);

    void openLibrary() override;
    QCoro::Task<bool> runAction(Routine routine, PlanningAction action);
    void act(const Routine& routine, PlanningAction action);
    void actOn(const QString& id, PlanningAction action) override;

private:
    PlanningServices _services;
    ListController<Routine>* _list;
};
