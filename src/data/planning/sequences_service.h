#pragma once

#include "data/planning/planning_client.h"
#include "data/planning/sequence.h"

#include <QCoro/QCoroTask>

#include <optional>

// The follow-up plans resource ("/sequences"). Plan and enrollment replies
// read "data" (a list, its "items", or one object); the library wants
// {"status": "success"} and is quiet (no error toast). Every failure is
// logged and rethrown, except getLibraryEntry, which gives none.
class SequencesService : public PlanningClient {
public:
    explicit SequencesService(DioClient* client);

    QCoro::Task<QList<Sequence>> listSequences() const;
    // None for a blank id, without a request.
    QCoro::Task<std::optional<Sequence>> getSequence(QString id) const;
    QCoro::Task<QList<SequenceEnrollment>> listEnrollments(QString id) const;
    QCoro::Task<std::optional<SequenceEnrollment>> patchEnrollment(
        QString id, QString enrollmentId, EnrollmentStatus status) const;
    QCoro::Task<std::optional<Sequence>> pause(QString id) const;
    QCoro::Task<std::optional<Sequence>> resume(QString id) const;
    QCoro::Task<std::optional<Sequence>> archive(QString id) const;

    QCoro::Task<QList<FollowUpPlanLibraryEntry>> listLibrary() const;
    QCoro::Task<std::optional<FollowUpPlanLibraryDetail>> getLibraryEntry(QString tag) const;
    // Throws PlanningReplyError("Failed to import follow-up plan") for a
    // reply without a success envelope.
    QCoro::Task<FollowUpPlanImportResult> importFromLibrary(QString tag) const;

private:
    QCoro::Task<std::optional<Sequence>> patchStatus(QString id, SequenceStatus status) const;
};
