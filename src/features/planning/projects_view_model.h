#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/project.h"
#include "features/planning/planning_services.h"
#include "features/planning/work_list_source.h"
#include "ui/content/list_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The projects ("/projects"): the list, its search over names, and mark
// done, set aside and remove, each followed by a reload; "Open studio" for a
// project with a manuscript.
class ProjectsViewModel : public WorkListSource {
    Q_OBJECT
public:
    enum class Tone { success, neutral };

    explicit ProjectsViewModel(PlanningServices services, QObject* parent = nullptr);

    ListController<Project>& list() { return *_list; }
    bool controlsShown() const override;
    ListControllerBase& controller() override { return *_list; }
    int itemCount() const override { return int(_list->items().size()); }
    QList<WorkRow> rows() const override;

    static QString statusLabel(ProjectStatus status);
    static Tone statusTone(ProjectStatus status);
    // "31 Aug 2025" for a date or date-time text; anything else unchanged.
    static QString formatDate(const QString& text);
    // "Due 31 Aug 2025 · 6 items", its parts only when they apply.
    static QString metaLine(const Project& project);

    // Mark done and set aside while active, and remove.
    static QList<PlanningAction> actionsFor(ProjectStatus status);

    void openProject(const Project& project);
    void openStudio(const Project& project);
    void openRow(const QString& id) override;
    void openStudioFor(const QString& id) override;
    void act(const Project& project, PlanningAction action);
    void actOn(const QString& id, PlanningAction action) override;
    QCoro::Task<bool> runAction(Project project, PlanningAction action);

private:
    PlanningServices _services;
    ListController<Project>* _list;
};

// One project ("/projects/:id"): the project, its linked items grouped by
// kind and its context files, three loads started at once, each settling
// its own part.
class ProjectDetailViewModel : public ViewModel {
    Q_OBJECT
public:
    struct Group {
        QString kind;
        QString caption; // "Notes"; another kind is its own caption
        QList<ProjectMember> members;
    };

    ProjectDetailViewModel(PlanningServices services, QString id, QObject* parent = nullptr);

    const std::optional<Project>& project() const;
    const std::optional<ProjectContext>& context() const;
    bool loadingProject() const { return !_project.isSettled(); }
    bool loadingMembers() const { return !_members.isSettled(); }
    bool loadingContext() const { return !_context.isSettled(); }
    // The project's failure; the members and the context fail silently.
    std::optional<QString> error() const;
    QString title() const; // the name, or "Project"
    QList<Group> groups() const;
    static QList<Group> groupMembers(const QList<ProjectMember>& members);

    // Starts the three loads and returns at once.
    void load();

private:
    QCoro::Task<> loadProject();
    QCoro::Task<> loadMembers();
    QCoro::Task<> loadContext();

    PlanningServices _services;
    QString _id;
    Loadable<std::optional<Project>> _project;
    // A failure keeps the items and the context held before.
    Loadable<QList<ProjectMember>> _members;
    Loadable<std::optional<ProjectContext>> _context;
};
