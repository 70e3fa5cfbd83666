#pragma once

#include "data/planning/project.h"
#include "navigation/route_extra.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Where the "Open studio" line of a created story project leads: the
// project's manuscript in the studio, above the chat, or the projects page
// when the project has no manuscript, cannot be fetched or has no id.
namespace studio_link {

struct Seams {
    // The project by id; unset: ProjectsService.
    std::function<QCoro::Task<std::optional<Project>>(QString id)> fetchProject;
    // Stacks a page over the current one; unset: the application's router.
    std::function<void(const QString& location, RouteExtra extra)> push;
    // Goes to a fixed list page; unset: the chat cards' route intent.
    std::function<void(const QString& location)> openPage;
};

// Fetches the project and leads on. Nothing leads anywhere once `context`
// has gone (the tapped line left the screen while the fetch ran). Never
// throws; nothing is toasted.
QCoro::Task<> open(QString projectId, QPointer<const QWidget> context, Seams seams = {});

// Hands the chat cards this opener (once, at start-up).
void install();

} // namespace studio_link
