#include "data/planning/projects_service.h"

#include "data/planning/planning_json.h"

namespace {

RestPath projectPath(const QString& id)
{
    return std::move(RestPath(QStringLiteral("/projects")).id(id));
}

} // namespace

ProjectsService::ProjectsService(DioClient* client)
    : PlanningClient(client, "ProjectsService")
{ }

QCoro::Task<QList<Project>> ProjectsService::listProjects() const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(QStringLiteral("/projects"));
        QList<Project> projects;
        for (const Json& item : envelope::dataRows(response.body()))
            projects.append(Project::fromJson(item));
        co_return projects;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listProjects failed: ") + failureText(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Project>> ProjectsService::getProject(QString id) const
{
    if (id.trimmed().isEmpty())
        co_return std::nullopt;
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(projectPath(id));
        const Json* data = envelope::dataObject(response.body());
        co_return data ? std::optional<Project>(Project::fromJson(*data)) : std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("getProject(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Project>> ProjectsService::updateProject(QString id, ProjectStatus status) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await patch(projectPath(id),
            planning_json::fields("status", Json(json::toStd(project_status::wire(status)))));
        const Json* data = envelope::dataObject(response.body());
        co_return data ? std::optional<Project>(Project::fromJson(*data)) : std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("updateProject(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<Project>> ProjectsService::setAside(QString id) const
{
    return updateProject(std::move(id), ProjectStatus::abandoned);
}

QCoro::Task<std::optional<Project>> ProjectsService::markDone(QString id) const
{
    return updateProject(std::move(id), ProjectStatus::done);
}

QCoro::Task<> ProjectsService::deleteProject(QString id) const
{
    std::exception_ptr failure;
    try {
        co_await del(projectPath(id));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("deleteProject(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<ProjectContext>> ProjectsService::getContext(QString id, Toast toast) const
{
    std::exception_ptr failure;
    try {
        const RestQuery none;
        const HttpResponse response
            = co_await get(projectPath(id).add(QStringLiteral("context")), none, toast);
        const Json* data = envelope::dataObject(response.body());
        co_return data ? std::optional<ProjectContext>(ProjectContext::fromJson(*data)) : std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("getContext(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<QList<ProjectMember>> ProjectsService::listMembers(QString id) const
{
    std::exception_ptr failure;
    try {
        const HttpResponse response = co_await get(projectPath(id).add(QStringLiteral("members")));
        QList<ProjectMember> members;
        for (const Json& item : envelope::dataRows(response.body()))
            members.append(ProjectMember::fromJson(item));
        co_return members;
    } catch (...) {
        failure = std::current_exception();
    }
    log(QStringLiteral("listMembers(%1) failed: %2").arg(id, failureText(failure)));
    std::rethrow_exception(failure);
}
