#include "features/documents/documents_services.h"

#include "base/after_frame.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/document_repository.h"
#include "data/planning/projects_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<ArtifactPanelController>& applicationPanel()
{
    static QPointer<ArtifactPanelController> panel;
    return panel;
}

QCoro::Task<std::optional<Document>> readRecord(DioClient* client, QString id)
{
    const DocumentRepository repository(client);
    try {
        co_return co_await repository.getDocumentById(id, true);
    } catch (const HttpError& error) {
        if (error.status() == 404)
            co_return std::nullopt;
        throw;
    }
}

} // namespace

DioClient& DocumentsServices::http() const
{
    return client ? *client : DioClient::instance();
}

ArtifactPanelController* DocumentsServices::panel() const
{
    return artifactPanel ? artifactPanel : applicationPanel().data();
}

void DocumentsServices::setApplicationArtifactPanel(ArtifactPanelController* panel)
{
    applicationPanel() = panel;
}

QCoro::Task<std::optional<Document>> DocumentsServices::document(QString id) const
{
    if (getDocument) {
        const auto read = getDocument;
        co_return co_await read(std::move(id));
    }
    co_return co_await readRecord(&http(), std::move(id));
}

TeamRosterCalls DocumentsServices::roster() const
{
    return teamCalls ? *teamCalls : TeamRosterCalls::over(&http());
}

void DocumentsServices::popPage(QWidget* page) const
{
    Router* router = routerFor(page);
    // A direct pop: the page has asked its own question already.
    const auto leave = [this, page, router] {
        if (pop)
            pop(page);
        else if (router && router->canPop())
            router->pop();
    };
    if (router)
        router->runUnasked(leave);
    else
        leave();
}

void DocumentsServices::later(QObject* context, std::function<void()> step) const
{
    if (afterFrame) {
        afterFrame(context, std::move(step));
        return;
    }
    ::afterFrame(context, std::move(step));
}

QObject* DocumentsServices::chat() const
{
    if (boundChat)
        return boundChat();
    return AppState::composerSession().chatService();
}

QCoro::Task<bool> DocumentsServices::ask(QPointer<QObject> chat, QString text, QList<Attachment> attachments,
    QString artifactId, QString fingerprint) const
{
    if (askAssistant) {
        const auto send = askAssistant;
        co_return co_await send(std::move(chat), std::move(text), std::move(attachments),
            std::move(artifactId), std::move(fingerprint));
    }
    QPointer<ChatService> engine = qobject_cast<ChatService*>(chat.data());
    if (!engine)
        co_return false;
    ChatSendOptions options;
    options.attachments = std::move(attachments);
    options.activeArtifactId = artifactId;
    options.activeArtifactFingerprint = fingerprint;
    co_return co_await engine->sendMessage(std::move(text), options);
}

QCoro::Task<std::optional<ProjectContext>> DocumentsServices::project(QString projectId) const
{
    if (projectContext) {
        const auto read = projectContext;
        co_return co_await read(std::move(projectId));
    }
    // The rail reads "Nothing here yet." on a failure; no toast on top.
    const ProjectsService projects(&http());
    co_return co_await projects.getContext(std::move(projectId), ProjectsService::Toast::suppressed);
}
