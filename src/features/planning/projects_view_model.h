#pragma once

#include "data/planning/project.h"
#include "features/planning/planning_services.h"
#include "ui/content/list_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The projects ("/projects"): the list, its search over names, and mark
// done, set aside and remove, each followed by a reload; "Open studio" for a
// project with a manuscript.
class ProjectsViewModel : public QObject {
    Q_OBJECT
public:
    enum class Tone { success, neutral };

    explicit ProjectsViewModel(PlanningServices services, QObject* parent = nullptr);

    ListController<Project>& list() { return *_list; }
    bool controlsShown() const;

    static QString statusLabel(ProjectStatus status);
    static Tone statusTone(ProjectStatus status);
    // "31 Aug 2025" for a date or date-time text; anything else unchanged.
    static QString formatDate(const QString& text);
    // "Due 31 Aug 2025 · 6 items", its parts only when they apply.
    static QString metaLine(const Project& project);

    void openProject(const Project& project);
    void openStudio(const Project& project);
    void act(const Project& project, const QString& action);
    QCoro::Task<bool> runAction(Project project, QString action);

private:
    PlanningServices _services;
    ListController<Project>* _list;
};
