#pragma once

#include "data/core/subject.h"
#include "data/planning/planning_client.h"

#include <QCoro/QCoroTask>

// The subjects the assistant watches: "/subjects", falling back to
// "/user/operates-subjects" on any failure. Lists read "data" (a list, its
// "items" or its "subjects") without looking at "status". Never throws.
class SubjectRepository : public PlanningClient {
public:
    explicit SubjectRepository(DioClient* client);

    static constexpr int listLimit = 100;

    // Empty when neither resource gave a list.
    QCoro::Task<QList<Subject>> listSubjects() const;
    // True when one of the two resources confirmed with a 2xx answer.
    QCoro::Task<bool> stopWatching(QString subjectId) const;
};
