#include "ui/artifact_viewers/viewer_environment.h"

#include "account_state/team_context_view_model.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/artifacts/saga_review_data.h"
#include "data/artifacts/studio_document_io.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/chat_service.h"
#include "navigation/router.h"
#include "net/error_translator.h"
#include "platform/platform_folders.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QWidget>

namespace {

std::shared_ptr<ViewerEnvironment>& installedEnvironment()
{
    static std::shared_ptr<ViewerEnvironment> environment;
    return environment;
}

// The composer's chat, when it is bound to `conversationId`.
ChatService* boundChat(const std::optional<QString>& conversationId)
{
    if (!conversationId || conversationId->isEmpty())
        return nullptr;
    FloatingComposerSession& session = AppState::composerSession();
    ChatService* service = session.chatService();
    if (!service)
        return nullptr;
    if (session.conversationId() && *session.conversationId() != *conversationId)
        return nullptr;
    return service;
}

// A viewer asked for a fetch of an environment that has no client.
[[noreturn]] void noClient()
{
    qWarning("[ViewerEnvironment] no client: the application installs the environment with the panel");
    throw ArtifactIOError(QStringLiteral("Files cannot be fetched here."));
}

} // namespace

ViewerEnvironment::ViewerEnvironment(DioClient* client, ConnectionsRead connections)
    : _client(client)
    , _connections(std::move(connections))
{
    if (_client) {
        _io = std::make_shared<const ArtifactIO>(_client);
        _studioIO = std::make_shared<const StudioDocumentIO>(_client);
    }
}

ViewerEnvironment& ViewerEnvironment::current()
{
    static ViewerEnvironment fallback;
    auto& installed = installedEnvironment();
    return installed ? *installed : fallback;
}

void ViewerEnvironment::setCurrent(std::shared_ptr<ViewerEnvironment> environment)
{
    installedEnvironment() = std::move(environment);
}

const ArtifactIO& ViewerEnvironment::io() const
{
    if (!_io)
        noClient();
    return *_io;
}

const StudioDocumentIO& ViewerEnvironment::studioIO() const
{
    if (!_studioIO)
        noClient();
    return *_studioIO;
}

std::shared_ptr<SagaReviewDataSource> ViewerEnvironment::sagaReviewSource() const
{
    if (!_client)
        noClient();
    return std::make_shared<HttpSagaReviewDataSource>(_client);
}

QCoro::Task<std::optional<QString>> ViewerEnvironment::saveRawBytesAs(
    QByteArray bytes, QString extension, QString fileName, QPointer<QWidget> context)
{
    QWidget* parent = context ? context->window() : nullptr;
    const QString filter = extension.toUpper() + QStringLiteral(" (*.") + extension + QLatin1Char(')');
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save document"),
        QDir(PlatformFolders::documents()).filePath(fileName), filter);
    if (path.isEmpty())
        co_return std::nullopt;
    ArtifactIO::writeBytesTo(path, bytes);
    co_return path;
}

QCoro::Task<std::optional<QString>> ViewerEnvironment::saveBytesAs(
    QByteArray bytes, QString fileName, DocumentFormat format, QPointer<QWidget> context)
{
    co_return co_await saveRawBytesAs(
        std::move(bytes), document_format::extension(format), std::move(fileName), std::move(context));
}

bool ViewerEnvironment::openExternal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(url);
}

void ViewerEnvironment::copyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void ViewerEnvironment::openRoute(const QString& location, RouteExtra extra)
{
    if (Router* router = appRouter())
        runDetached(router->push(location, std::move(extra)));
}

bool ViewerEnvironment::mayReleaseBroadcasts() const
{
    const TeamContextViewModel& team = TeamContextViewModel::instance();
    if (!team.hasCurrentTeam())
        return true;
    return team.hasPermission(QStringLiteral("content_approval"));
}

bool ViewerEnvironment::canSendToConversation(const std::optional<QString>& conversationId) const
{
    return boundChat(conversationId) != nullptr;
}

void ViewerEnvironment::watchChatBinding(QObject* context, std::function<void()> onChange)
{
    QObject::connect(&AppState::composerSession(), &FloatingComposerSession::changed, context,
        [onChange = std::move(onChange)] { onChange(); });
}

QCoro::Task<bool> ViewerEnvironment::sendChatMessage(
    QString conversationId, QString text, QString activeArtifactId, QString activeArtifactFingerprint)
{
    ChatService* service = boundChat(conversationId);
    if (!service)
        co_return false;
    ChatSendOptions options;
    options.activeArtifactId = activeArtifactId;
    options.activeArtifactFingerprint = activeArtifactFingerprint;
    co_return co_await service->sendMessage(text, options);
}

QCoro::Task<bool> ViewerEnvironment::sendInterruptResponse(
    QString conversationId, QString interruptId, QString action, std::shared_ptr<const ChatResumeEvent> event)
{
    ChatService* service = boundChat(conversationId);
    if (!service)
        co_return false;
    InterruptResponseOptions options;
    options.resumeEvent = std::move(event);
    co_return co_await service->sendInterruptResponse(interruptId, action, options);
}

QCoro::Task<QHash<QString, bool>> ViewerEnvironment::connectedProviders()
{
    QHash<QString, bool> connected;
    if (!_connections)
        co_return connected;
    const ConnectionsRead read = _connections;
    const QList<OAuthConnection> connections = co_await read();
    for (const OAuthConnection& connection : connections)
        connected.insert(connection.provider.toLower(), connection.connected);
    co_return connected;
}

QString viewerErrorMessage(std::exception_ptr error)
{
    return friendlyErrorMessage(error);
}
