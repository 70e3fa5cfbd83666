#pragma once

#include "data/artifacts/artifact_io.h"
#include "data/connections/connection_records.h"
#include "navigation/route_extra.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class ChatResumeEvent;
class DioClient;
class SagaReviewDataSource;
class StudioDocumentIO;
class QObject;
class QWidget;

// What the viewers need from outside the panel: the artifact fetches, the
// save dialog, the desktop, the router, the chat and the acting member's
// rights. One process-wide instance: the application installs one over its
// client when it installs the panel; tests install their own.
class ViewerEnvironment {
public:
    // The accounts' OAuth connections (OAuthConnectionService::fetchConnections).
    using ConnectionsRead = std::function<QCoro::Task<QList<OAuthConnection>>()>;

    // The artifact fetches go through `client`; without one (the default
    // before anything is installed) they fail. The connected providers are
    // read through `connections`; without it none is connected.
    explicit ViewerEnvironment(DioClient* client = nullptr, ConnectionsRead connections = {});
    virtual ~ViewerEnvironment() = default;

    static ViewerEnvironment& current();
    // Null restores the default.
    static void setCurrent(std::shared_ptr<ViewerEnvironment> environment);

    virtual const ArtifactIO& io() const;
    virtual const StudioDocumentIO& studioIO() const;
    // Where a broadcast review opened in the panel reads and writes.
    virtual std::shared_ptr<SagaReviewDataSource> sagaReviewSource() const;

    // The file-save dialog (title "Save document", the one extension as its
    // filter): the saved path, or none when the user cancelled. The bytes
    // are written before it completes; a write failure is thrown.
    virtual QCoro::Task<std::optional<QString>> saveRawBytesAs(
        QByteArray bytes, QString extension, QString fileName, QPointer<QWidget> context);
    QCoro::Task<std::optional<QString>> saveBytesAs(
        QByteArray bytes, QString fileName, DocumentFormat format, QPointer<QWidget> context);

    // Opens `url` in the desktop's browser; only http and https links.
    virtual bool openExternal(const QUrl& url);
    virtual void copyToClipboard(const QString& text);
    // Pushes an in-app page ("/documents/deck/<id>/editor") with its extra.
    virtual void openRoute(const QString& location, RouteExtra extra);

    // Whether the acting member may send or hold a broadcast: always for
    // the account's own workspace, else the team permission
    // "content_approval".
    virtual bool mayReleaseBroadcasts() const;

    // --- The chat of the conversation a panel item was opened from.
    // Whether a message can be sent there now (a chat view of it is bound).
    virtual bool canSendToConversation(const std::optional<QString>& conversationId) const;
    // Calls `onChange`, for as long as `context` lives, whenever the
    // composer's binding to a chat may have changed.
    virtual void watchChatBinding(QObject* context, std::function<void()> onChange);
    virtual QCoro::Task<bool> sendChatMessage(
        QString conversationId, QString text, QString activeArtifactId, QString activeArtifactFingerprint);
    virtual QCoro::Task<bool> sendInterruptResponse(QString conversationId, QString interruptId,
        QString action, std::shared_ptr<const ChatResumeEvent> event);

    // Lower-case provider to whether it is connected; empty on any failure.
    virtual QCoro::Task<QHash<QString, bool>> connectedProviders();

private:
    DioClient* _client;
    ConnectionsRead _connections;
    std::shared_ptr<const ArtifactIO> _io;
    std::shared_ptr<const StudioDocumentIO> _studioIO;
};

// The one-line sentence for a failure, for a toast.
QString viewerErrorMessage(std::exception_ptr error);
