#include "features/chat/studio_link.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/planning/projects_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "ui/artifact_panel/artifact_panel_services.h"
#include "ui/chat_cards/chat_card_intents.h"

#include <QWidget>

namespace {

const QString projectsPage = QStringLiteral("/projects");

QCoro::Task<std::optional<Project>> fetchWith(const studio_link::Seams& seams, QString id)
{
    if (seams.fetchProject)
        co_return co_await seams.fetchProject(std::move(id));
    const ProjectsService service(&DioClient::instance());
    co_return co_await service.getProject(std::move(id));
}

void pushWith(const studio_link::Seams& seams, const QString& location, RouteExtra extra)
{
    if (seams.push) {
        seams.push(location, std::move(extra));
        return;
    }
    // The push completes when the studio is closed; the link does not wait.
    if (Router* router = appRouter())
        runDetached(router->push(location, std::move(extra)));
}

void openPageWith(const studio_link::Seams& seams, const QString& location)
{
    if (seams.openPage)
        seams.openPage(location);
    else
        ChatCardIntents::instance().openPage(location);
}

} // namespace

QCoro::Task<> studio_link::open(QString projectId, QPointer<const QWidget> context, Seams seams)
{
    if (projectId.trimmed().isEmpty()) {
        openPageWith(seams, projectsPage);
        co_return;
    }
    std::optional<Project> project;
    bool failed = false;
    try {
        project = co_await fetchWith(seams, projectId);
    } catch (const std::exception& e) {
        failed = true;
        debugPrint(QStringLiteral("[StudioLink] project fetch failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        failed = true;
    }
    if (!context)
        co_return;
    const bool hasManuscript = !failed && project && project->hasManuscript && project->manuscriptFileUploadId
        && !project->manuscriptFileUploadId->isEmpty();
    if (!hasManuscript) {
        openPageWith(seams, projectsPage);
        co_return;
    }
    ManuscriptOpenPayload payload;
    payload.projectId = project->id.isEmpty() ? projectId : project->id;
    pushWith(seams,
        QStringLiteral("/documents/manuscript/") + url_utils::pathSegment(*project->manuscriptFileUploadId)
            + QStringLiteral("/editor"),
        RouteExtra::of(payload));
}

void studio_link::install()
{
    ChatCardIntents::instance().setStudioOpener(
        [](QString projectId, QPointer<const QWidget> context) -> QCoro::Task<> {
            Seams seams;
            co_await studio_link::open(std::move(projectId), std::move(context), std::move(seams));
        });
}
