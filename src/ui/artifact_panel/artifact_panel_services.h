#pragma once

#include "data/chat_records/bound_artifact.h"
#include "data/chat_records/document.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class ArtifactPanelController;
class QWidget;

// What the panel's widgets reach besides the panel controller. A default
// value goes through the controller's artifact requests and the
// application's router, clipboard and dialogs; tests replace single members.
struct ArtifactPanelServices {
    // The saved versions of a document, oldest first (empty on failure);
    // unset: the controller's ArtifactIO::fetchVersions.
    std::function<QCoro::Task<QList<BoundArtifact>>(QString documentId)> fetchVersions;
    // A library document; unset: DocumentService over the controller's client.
    std::function<QCoro::Task<std::optional<Document>>(QString id)> getDocumentById;
    // Pushes an in-app location with its extra data; unset: the app router.
    std::function<void(const QString& location, std::any extra)> pushRoute;
    // Puts text on the clipboard; unset: the system clipboard.
    std::function<void(const QString& text)> copyText;
    // Asks before a snapshot is saved to the library; unset: the kit's dialog.
    std::function<QCoro::Task<bool>(QWidget* context)> confirmSnapshot;

    QCoro::Task<QList<BoundArtifact>> versions(
        const ArtifactPanelController& controller, QString documentId) const;
    QCoro::Task<std::optional<Document>> document(
        const ArtifactPanelController& controller, QString id) const;
    void push(const QString& location, std::any extra) const;
    void copy(const QString& text) const;
    QCoro::Task<bool> askSnapshot(QWidget* context) const;
};

// What "Open studio" hands the studio page: the item open in the panel, or
// (from a created story project in the chat) the project.
struct ManuscriptOpenPayload {
    QString documentId;
    QString openItemId;
    QString projectId;
};
