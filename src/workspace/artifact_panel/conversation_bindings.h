#pragma once

#include "data/chat_records/bound_artifact.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class ArtifactPanelPresence;
class ArtifactPanelDependencies;

// Which conversation the panel belongs to, the files bound to each
// conversation, the counter that tells the files lists to reload, and the
// renewal of an expired signed link through those bindings.
class ArtifactConversationBindings : public QObject {
    Q_OBJECT
public:
    ArtifactConversationBindings(
        ArtifactPanelPresence& presence, ArtifactPanelDependencies& services, QObject* parent = nullptr);

    const std::optional<QString>& activeConversationId() const { return _conversationId; }
    // Records the conversation in view; every change is notified. Going
    // from a conversation to none closes the panel after the current frame
    // unless something was opened since.
    void setActiveConversation(const std::optional<QString>& conversationId);
    // A full-window editor of the open item lies over the conversation: the
    // conversation under it has not been left. While covered, leaving it
    // keeps it active and the panel open (a leave of the same frame
    // included), so the editor's new version lands in the panel and the
    // conversation finds it there when it comes back.
    void setCoveredByEditor(bool covered) { _coveredByEditor = covered; }
    bool isCoveredByEditor() const { return _coveredByEditor; }

    QList<BoundArtifact> boundFor(const QString& conversationId) const;
    void hydrateBindings(const QString& conversationId, const QList<BoundArtifact>& artifacts);
    void bindToConversation(const QString& conversationId, const BoundArtifact& artifact);
    QCoro::Task<bool> bindToConversationConfirmed(QString conversationId, BoundArtifact artifact);
    void unbindFromConversation(const QString& conversationId, const QString& artifactId);
    // Records a binding made on the server already (no request); notifies.
    void recordBinding(const QString& conversationId, const BoundArtifact& artifact);
    bool currentIsBoundToActiveConversation() const;
    // Closes the panel and forgets the conversation and every binding.
    void clearAccountState();

    void bumpConversationArtifactsRefresh(const std::optional<QString>& conversationId);
    int conversationArtifactsRefresh() const { return _artifactsRefresh; }
    const std::optional<QString>& lastRefreshedConversationId() const { return _lastRefreshedConversation; }

    // A fresh signed link for `backendArtifactId`: from the conversation's
    // bound artifacts on the server (the given conversation, else the open
    // item's, else the active one), else from the document's version rows;
    // none when neither has one. Concurrent renewals of one id share one
    // lookup. Never throws.
    QCoro::Task<std::optional<QString>> refreshSignedUrl(
        QString backendArtifactId, std::optional<QString> conversationId = std::nullopt);

    void reset();

Q_SIGNALS:
    void conversationArtifactsRefreshed(const std::optional<QString>& conversationId);
    void signedUrlRefreshed(const QString& backendArtifactId, const std::optional<QString>& url);

private:
    QCoro::Task<std::optional<QString>> lookUpSignedUrl(
        QString backendArtifactId, std::optional<QString> conversationId);

    ArtifactPanelPresence& _presence;
    ArtifactPanelDependencies& _services;
    std::optional<QString> _conversationId;
    bool _coveredByEditor = false;
    QHash<QString, QList<BoundArtifact>> _bindings;
    int _artifactsRefresh = 0;
    std::optional<QString> _lastRefreshedConversation;
    QSet<QString> _signedUrlRefreshes;
};
