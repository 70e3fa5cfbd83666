#include "features/planning/projects_view_model.h"

#include "base/async.h"
#include "base/month_names.h"
#include "base/url_utils.h"
#include "data/planning/planning_client.h"
#include "data/planning/projects_service.h"
#include "features/planning/planning_changes.h"
#include "features/planning/planning_texts.h"
#include "net/error_translator.h"
#include "ui/artifact_panel/artifact_panel_services.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>

namespace {

// Starts the request behind a project's action (any other action deletes).
QCoro::Task<> sendProjectChange(ProjectsService service, QString id, PlanningAction action)
{
    if (action == PlanningAction::markDone)
        co_await service.markDone(id);
    else if (action == PlanningAction::setAside)
        co_await service.setAside(id);
    else
        co_await service.deleteProject(id);
}

} // namespace

ProjectsViewModel::ProjectsViewModel(PlanningServices services, QObject* parent)
    : WorkListSource(parent)
    , _services(std::move(services))
{
    DioClient* client = _services.http();
    _list = new ListController<Project>(
        [client]() -> QCoro::Task<QList<Project>> {
            const ProjectsService service(client);
            co_return co_await service.listProjects();
        },
        [](const Project& p, const QString& needle) { return p.name.toLower().contains(needle); }, this);
    _list->setErrorText(&planning_texts::loadFailure);
    _list->setMenuTable([](const Project& p) { return QString::number(int(p.status)); },
        { { QString::number(int(ProjectStatus::active)),
            planning_actions::labels(actionsFor(ProjectStatus::active)) } },
        planning_actions::labels(actionsFor(ProjectStatus::unknown)));
}

QList<PlanningAction> ProjectsViewModel::actionsFor(ProjectStatus status)
{
    if (status == ProjectStatus::active)
        return { PlanningAction::markDone, PlanningAction::setAside, PlanningAction::remove };
    return { PlanningAction::remove };
}

QList<WorkRow> ProjectsViewModel::rows() const
{
    QList<WorkRow> out;
    for (const Project& project : _list->shown()) {
        WorkRow row;
        row.id = project.id;
        row.title = project.name;
        row.status = statusLabel(project.status);
        row.statusTone
            = statusTone(project.status) == Tone::success ? PlanningTone::success : PlanningTone::neutral;
        row.description = project.brief.value_or(QString()).trimmed();
        row.meta = metaLine(project);
        row.menu = actionsFor(project.status);
        row.opens = true;
        row.studio = project.hasManuscript;
        out << row;
    }
    return out;
}

bool ProjectsViewModel::controlsShown() const
{
    return !_list->isLoading() && !_list->error() && !_list->items().isEmpty();
}

QString ProjectsViewModel::statusLabel(ProjectStatus status)
{
    switch (status) {
    case ProjectStatus::active:
        return QStringLiteral("Active");
    case ProjectStatus::done:
        return QStringLiteral("Done");
    case ProjectStatus::abandoned:
        return QStringLiteral("Set aside");
    case ProjectStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

ProjectsViewModel::Tone ProjectsViewModel::statusTone(ProjectStatus status)
{
    return status == ProjectStatus::active ? Tone::success : Tone::neutral;
}

QString ProjectsViewModel::formatDate(const QString& text)
{
    QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid()) {
        // A date-time keeps the day it was written with (no zone change).
        const QDateTime stamp = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        if (stamp.isValid())
            date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    }
    if (!date.isValid())
        return text;
    return QString::number(date.day()) + u' ' + month_names::shortName(date.month()) + u' '
        + QString::number(date.year());
}

QString ProjectsViewModel::metaLine(const Project& project)
{
    QStringList parts;
    if (project.targetDate)
        parts << QStringLiteral("Due ") + formatDate(*project.targetDate);
    qint64 total = 0;
    if (project.memberCounts) {
        const ProjectMemberCounts& c = *project.memberCounts;
        total = c.note + c.routine + c.sequence + c.subject + c.task;
    }
    if (total > 0)
        parts << QString::number(total) + (total == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
    return parts.join(QStringLiteral(" · "));
}

void ProjectsViewModel::openProject(const Project& project)
{
    _services.open(QStringLiteral("/projects/") + url_utils::pathSegment(project.id));
}

void ProjectsViewModel::openStudio(const Project& project)
{
    const QString file = project.manuscriptFileUploadId.value_or(QString());
    if (file.isEmpty())
        return;
    ManuscriptOpenPayload payload;
    payload.projectId = project.id;
    runDetached(_services.openForResult(
        QStringLiteral("/documents/manuscript/") + url_utils::pathSegment(file) + QStringLiteral("/editor"),
        RouteExtra::of(payload)));
}

void ProjectsViewModel::openRow(const QString& id)
{
    if (const Project* project = work_list_source::find(_list->items(), id))
        openProject(*project);
}

void ProjectsViewModel::openStudioFor(const QString& id)
{
    if (const Project* project = work_list_source::find(_list->items(), id))
        openStudio(*project);
}

void ProjectsViewModel::act(const Project& project, PlanningAction action)
{
    runDetached(runAction(project, action));
}

void ProjectsViewModel::actOn(const QString& id, PlanningAction action)
{
    if (const Project* project = work_list_source::find(_list->items(), id))
        act(*project, action);
}

QCoro::Task<bool> ProjectsViewModel::runAction(Project project, PlanningAction action)
{
    QPointer<ProjectsViewModel> self(this);
    const QString quoted = u'"' + project.name + u'"';
    if (action == PlanningAction::remove) {
        FeaturePresenter::Confirm question;
        question.title = QStringLiteral("Remove ") + quoted + u'?';
        question.body = QStringLiteral("I'll remove this project. This cannot be undone.");
        question.confirmLabel = QStringLiteral("Remove");
        question.destructive = true;
        question.cancelLabel = QStringLiteral("Keep it");
        const std::optional<bool> answer = co_await _services.presenter.ask(question);
        if (!self || !answer.value_or(false))
            co_return false;
    }
    const ProjectsService service(_services.http());
    QCoro::Task<> sending = sendProjectChange(service, project.id, action);
    ChangeToasts toasts;
    toasts.failed = action == PlanningAction::remove ? QStringLiteral("I couldn't remove that")
                                                     : QStringLiteral("I couldn't update that");
    if (action == PlanningAction::markDone) {
        toasts.done = QStringLiteral("Marked done");
        toasts.message = quoted + QStringLiteral(" is done.");
    } else if (action == PlanningAction::setAside) {
        toasts.done = QStringLiteral("Set aside");
        toasts.message
            = QStringLiteral("I set ") + quoted + QStringLiteral(" aside. You can bring it back any time.");
    } else {
        toasts.done = QStringLiteral("Removed");
        toasts.message = QStringLiteral("I removed ") + quoted + u'.';
    }
    std::function<QCoro::Task<>()> reload = [this] { return _list->reloadNow(); };
    const ChangeOutcome outcome = co_await tellChange(
        this, std::move(sending), _services.presenter, std::move(toasts), std::move(reload));
    co_return outcome.sentAndTold();
}

ProjectDetailViewModel::ProjectDetailViewModel(PlanningServices services, QString id, QObject* parent)
    : ViewModel(parent)
    , _services(std::move(services))
    , _id(std::move(id))
{ }

QString ProjectDetailViewModel::title() const
{
    const std::optional<Project>& shown = project();
    return shown && !shown->name.isEmpty() ? shown->name : QStringLiteral("Project");
}

QList<ProjectDetailViewModel::Group> ProjectDetailViewModel::groupMembers(const QList<ProjectMember>& members)
{
    static const std::pair<const char*, const char*> known[]
        = { { "note", "Notes" }, { "routine", "Scheduled check-ins" }, { "sequence", "Follow-up plans" },
              { "subject", "Tracked topics" }, { "task", "Tasks" } };
    QList<Group> groups;
    for (const auto& [kind, caption] : known) {
        Group g { QString::fromLatin1(kind), QString::fromUtf8(caption), {} };
        for (const ProjectMember& m : members) {
            if (m.memberKind == g.kind)
                g.members << m;
        }
        if (!g.members.isEmpty())
            groups << g;
    }
    for (const ProjectMember& m : members) {
        bool isKnown = false;
        for (const auto& entry : known)
            isKnown = isKnown || m.memberKind == QLatin1String(entry.first);
        if (isKnown)
            continue;
        auto it = std::find_if(
            groups.begin(), groups.end(), [&m](const Group& g) { return g.kind == m.memberKind; });
        if (it == groups.end())
            groups << Group { m.memberKind, m.memberKind, { m } };
        else
            it->members << m;
    }
    return groups;
}

QList<ProjectDetailViewModel::Group> ProjectDetailViewModel::groups() const
{
    return groupMembers(_members.valueOr());
}

void ProjectDetailViewModel::load()
{
    runDetached(loadProject());
    runDetached(loadMembers());
    runDetached(loadContext());
}

const std::optional<Project>& ProjectDetailViewModel::project() const
{
    return _project.valueOrEmpty();
}

const std::optional<ProjectContext>& ProjectDetailViewModel::context() const
{
    return _context.valueOrEmpty();
}

std::optional<QString> ProjectDetailViewModel::error() const
{
    return _project.failure();
}

QCoro::Task<> ProjectDetailViewModel::loadProject()
{
    const ProjectsService service(_services.http());
    QCoro::Task<std::optional<Project>> task = service.getProject(_id);
    const Loadable<std::optional<Project>>::Describe describe = shownFailureText;
    const Loadable<std::optional<Project>>::Changed changed = changedCallback();
    co_await _project.run(this, std::move(task), describe, changed);
}

QCoro::Task<> ProjectDetailViewModel::loadMembers()
{
    const ProjectsService service(_services.http());
    QCoro::Task<QList<ProjectMember>> task = service.listMembers(_id);
    const Loadable<QList<ProjectMember>>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    co_await _members.run(this, std::move(task), noDescription, changed);
}

QCoro::Task<> ProjectDetailViewModel::loadContext()
{
    const ProjectsService service(_services.http());
    QCoro::Task<std::optional<ProjectContext>> task = service.getContext(_id);
    const Loadable<std::optional<ProjectContext>>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    co_await _context.run(this, std::move(task), noDescription, changed);
}
