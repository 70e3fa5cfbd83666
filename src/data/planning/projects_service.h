#pragma once

#include "data/planning/planning_client.h"
#include "data/planning/project.h"

#include <QCoro/QCoroTask>

#include <optional>

// The projects resource ("/projects"). Lists read "data" as a list or its
// "items"; single records read the "data" object. Every failure is logged
// and rethrown.
class ProjectsService : public PlanningClient {
public:
    explicit ProjectsService(DioClient* client);

    QCoro::Task<QList<Project>> listProjects() const;
    // None for a blank id, without a request.
    QCoro::Task<std::optional<Project>> getProject(QString id) const;
    QCoro::Task<std::optional<Project>> updateProject(QString id, ProjectStatus status) const;
    QCoro::Task<std::optional<Project>> setAside(QString id) const;
    QCoro::Task<std::optional<Project>> markDone(QString id) const;
    QCoro::Task<> deleteProject(QString id) const;
    // A quiet read (Toast::suppressed) fails without the shared client's toast.
    QCoro::Task<std::optional<ProjectContext>> getContext(QString id, Toast toast = Toast::shown) const;
    QCoro::Task<QList<ProjectMember>> listMembers(QString id) const;
};
