#pragma once

#include "data/attachments/attachment.h"
#include "data/chat_records/document.h"
#include "data/planning/project.h"
#include "features/documents/access_roster.h"
#include "studio/studio_dialogs.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ArtifactPanelController;
class DioClient;
class QWidget;

// What the documents pages reach: the shared client, the artifact panel,
// the record read, the dialogs and the route pops. A default value uses the
// application's; tests replace single members.
struct DocumentsServices {
    DioClient* client = nullptr; // null: the application's
    ArtifactPanelController* artifactPanel = nullptr; // null: the application's
    // A library record; nothing when the server answers 404 or a reply that
    // is not a success; other failures throw. Unset: the document
    // repository over `client`.
    std::function<QCoro::Task<std::optional<Document>>(QString id)> getDocument;
    // The team calls of the access roster; unset: over `client`.
    std::optional<TeamRosterCalls> teamCalls;
    // The dialogs and toasts; unset members: the kit's over the page.
    StudioDialogs dialogs;
    // Leaves the page's route (a direct pop, no leave check); unset: the
    // router's pop when it can.
    std::function<void(QWidget* page)> pop;
    // The chat engine (a ChatService) a chat view has bound the floating
    // composer to now, or null; unset: the application's composer session.
    std::function<QObject*()> boundChat;
    // Sends a change request about an artifact, with the files staged for
    // it, to `chat`; true when the turn was accepted. Unset: `chat`'s
    // sendMessage (false when it is gone).
    std::function<QCoro::Task<bool>(QPointer<QObject> chat, QString text, QList<Attachment> attachments,
        QString artifactId, QString fingerprint)>
        askAssistant;
    // A project's context; unset: the projects service over `client`.
    std::function<QCoro::Task<std::optional<ProjectContext>>(QString projectId)> projectContext;
    // Runs `step` right after the current frame; unset: afterFrame.
    std::function<void(QObject* context, std::function<void()> step)> afterFrame;

    DioClient& http() const;
    ArtifactPanelController* panel() const;
    QCoro::Task<std::optional<Document>> document(QString id) const;
    TeamRosterCalls roster() const;
    void popPage(QWidget* page) const;
    void later(QObject* context, std::function<void()> step) const;
    QObject* chat() const;
    QCoro::Task<bool> ask(QPointer<QObject> chat, QString text, QList<Attachment> attachments,
        QString artifactId, QString fingerprint) const;
    QCoro::Task<std::optional<ProjectContext>> project(QString projectId) const;

    static void setApplicationArtifactPanel(ArtifactPanelController* panel);
};
