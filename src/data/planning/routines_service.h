#pragma once

#include "data/planning/planning_client.h"
#include "data/planning/routine.h"

#include <QCoro/QCoroTask>

#include <optional>

// The check-ins resource ("/routines"). Lists read "data" (a list or its
// "items") without looking at "status"; the library wants {"status":
// "success"} and is quiet. Every failure is logged and rethrown.
class RoutinesService : public PlanningClient {
public:
    explicit RoutinesService(DioClient* client);

    QCoro::Task<QList<Routine>> listRoutines() const;
    QCoro::Task<QList<CheckinLibraryEntry>> listLibrary() const;
    // Throws PlanningReplyError("Failed to import check-in") for a reply
    // without a success envelope.
    QCoro::Task<CheckinImportResult> importFromLibrary(QString tag) const;
    // True for a 2xx answer.
    QCoro::Task<bool> trigger(QString id) const;
    QCoro::Task<std::optional<Routine>> pause(QString id) const;
    QCoro::Task<std::optional<Routine>> resume(QString id) const; // sends "SCHEDULED"
    // True for a 2xx answer, or a body that confirms success.
    QCoro::Task<bool> remove(QString id) const;

private:
    QCoro::Task<std::optional<Routine>> patchStatus(QString id, RoutineStatus status) const;
};
