#pragma once

#include "data/planning/routine.h"
#include "features/planning/planning_services.h"
#include "ui/content/list_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The scheduled check-ins ("/routines"): the list, its search over names,
// and run now, pause, resume and remove, each followed by a reload.
class CheckinsViewModel : public QObject {
    Q_OBJECT
public:
    enum class Tone { success, warning, neutral, critical };

    explicit CheckinsViewModel(PlanningServices services, QObject* parent = nullptr);

    ListController<Routine>& list() { return *_list; }
    const ListController<Routine>& list() const { return *_list; }
    // Loading off, no error, at least one check-in.
    bool controlsShown() const;

    static QString statusLabel(RoutineStatus status);
    static Tone statusTone(RoutineStatus status);
    // "Every 2 hours · Last run 5m ago" or "... · Not run yet".
    QString scheduleLine(const Routine& routine) const;
    static bool showsFailureNote(const Routine& routine);
    static QString failureNote();

    void openLibrary();
    // "Pause", "Resume", "Run now", "Remove" as the check-in's status offers.
    QCoro::Task<bool> runAction(Routine routine, QString action);
    void act(const Routine& routine, const QString& action);

private:
    PlanningServices _services;
    ListController<Routine>* _list;
};
