#include "workspace/artifact_panel/conversation_bindings.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat/conversation_service.h"
#include "workspace/artifact_panel/artifact_panel_dependencies.h"
#include "workspace/artifact_panel/artifact_panel_presence.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

ArtifactConversationBindings::ArtifactConversationBindings(
    ArtifactPanelPresence& presence, ArtifactPanelDependencies& services, QObject* parent)
    : QObject(parent)
    , _presence(presence)
    , _services(services)
{ }

void ArtifactConversationBindings::setActiveConversation(const std::optional<QString>& conversationId)
{
    if (conversationId == _conversationId)
        return;
    const bool leftConversation = _conversationId.has_value() && !conversationId.has_value();
    if (leftConversation && _coveredByEditor)
        return;
    const std::optional<QString> left = leftConversation ? _conversationId : std::nullopt;
    _conversationId = conversationId;
    // Whatever follows the conversation in view (the files of the top bar)
    // lets go of the one left at once, whether or not the panel closes.
    _presence.notify();
    if (!leftConversation)
        return;
    const int generation = _presence.generation();
    const auto openedBefore = _presence.openArtifact();
    QPointer<ArtifactPanelPresence> presence(&_presence);
    QPointer<ArtifactConversationBindings> self(this);
    afterFrame(this, [self, presence, generation, openedBefore, left] {
        // Something opened since the conversation was left: keep it.
        if (!presence || generation != presence->generation() || presence->openArtifact() != openedBefore)
            return;
        // An editor came over the conversation in the same frame: it was
        // not left after all.
        if (self && self->_coveredByEditor) {
            if (!self->_conversationId) {
                self->_conversationId = left;
                presence->notify();
            }
            return;
        }
        presence->close();
    });
}

QList<BoundArtifact> ArtifactConversationBindings::boundFor(const QString& conversationId) const
{
    return _bindings.value(conversationId);
}

void ArtifactConversationBindings::hydrateBindings(
    const QString& conversationId, const QList<BoundArtifact>& artifacts)
{
    if (artifacts.isEmpty())
        return;
    _bindings.insert(conversationId, artifacts);
    _presence.notify();
}

void ArtifactConversationBindings::bindToConversation(
    const QString& conversationId, const BoundArtifact& artifact)
{
    QList<BoundArtifact>& list = _bindings[conversationId];
    if (list.contains(artifact))
        return;
    list << artifact;
    _presence.notify();
    runDetached(_services.io().bindArtifact(conversationId, artifact));
}

QCoro::Task<bool> ArtifactConversationBindings::bindToConversationConfirmed(
    QString conversationId, BoundArtifact artifact)
{
    QPointer<ArtifactConversationBindings> self(this);
    QList<BoundArtifact>& list = _bindings[conversationId];
    const bool known = list.contains(artifact);
    if (!known) {
        list << artifact;
        _presence.notify();
    }
    const bool accepted = co_await _services.io().tryBindArtifact(conversationId, artifact);
    if (!self)
        co_return false;
    if (!accepted && !known) {
        _bindings[conversationId].removeOne(artifact);
        _presence.notify();
    }
    co_return accepted;
}

void ArtifactConversationBindings::unbindFromConversation(
    const QString& conversationId, const QString& artifactId)
{
    auto it = _bindings.find(conversationId);
    if (it == _bindings.end())
        return;
    const qsizetype removed
        = it->removeIf([&artifactId](const BoundArtifact& bound) { return bound.artifactId == artifactId; });
    if (removed == 0)
        return;
    _presence.notify();
    runDetached(_services.io().unbindArtifact(conversationId, artifactId));
}

void ArtifactConversationBindings::recordBinding(const QString& conversationId, const BoundArtifact& artifact)
{
    QList<BoundArtifact>& list = _bindings[conversationId];
    if (!list.contains(artifact))
        list << artifact;
    bumpConversationArtifactsRefresh(conversationId);
    _presence.notify();
}

void ArtifactConversationBindings::clearAccountState()
{
    _presence.close();
    const bool hadConversation = _conversationId.has_value();
    _conversationId.reset();
    if (_bindings.isEmpty() && !hadConversation)
        return;
    _bindings.clear();
    _presence.notify();
}

bool ArtifactConversationBindings::currentIsBoundToActiveConversation() const
{
    const std::optional<OpenArtifact>& current = _presence.current();
    if (!_conversationId || !current || !current->backendArtifactId)
        return false;
    for (const BoundArtifact& bound : _bindings.value(*_conversationId)) {
        if (bound.artifactId == *current->backendArtifactId)
            return true;
    }
    return false;
}

void ArtifactConversationBindings::bumpConversationArtifactsRefresh(
    const std::optional<QString>& conversationId)
{
    _lastRefreshedConversation = conversationId;
    ++_artifactsRefresh;
    emit conversationArtifactsRefreshed(conversationId);
}

QCoro::Task<std::optional<QString>> ArtifactConversationBindings::refreshSignedUrl(
    QString backendArtifactId, std::optional<QString> conversationId)
{
    QPointer<ArtifactConversationBindings> self(this);
    if (_signedUrlRefreshes.contains(backendArtifactId)) {
        // One lookup per id: wait for the one in flight.
        while (true) {
            const auto [id, url] = co_await qCoro(this, &ArtifactConversationBindings::signedUrlRefreshed);
            if (id == backendArtifactId)
                co_return url;
        }
    }
    if (!conversationId || conversationId->isEmpty()) {
        const std::optional<OpenArtifact>& current = _presence.current();
        conversationId = current && current->openedFromConversationId ? current->openedFromConversationId
                                                                      : _conversationId;
    }
    _signedUrlRefreshes.insert(backendArtifactId);
    std::optional<QString> url;
    try {
        url = co_await lookUpSignedUrl(backendArtifactId, conversationId);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[ArtifactPanel] refreshSignedUrl(") + backendArtifactId
            + QStringLiteral(") failed: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return url;
    _signedUrlRefreshes.remove(backendArtifactId);
    emit signedUrlRefreshed(backendArtifactId, url);
    co_return url;
}

QCoro::Task<std::optional<QString>> ArtifactConversationBindings::lookUpSignedUrl(
    QString backendArtifactId, std::optional<QString> conversationId)
{
    const ArtifactIO& io = _services.io();
    if (conversationId && !conversationId->isEmpty()) {
        const QList<BoundArtifact> bound
            = co_await ConversationArtifactService::list(*conversationId, &io.client());
        for (const BoundArtifact& artifact : bound) {
            // The binding's own link, even none: it is the current answer.
            if (artifact.artifactId == backendArtifactId)
                co_return artifact.downloadUrl;
        }
    }
    const QList<BoundArtifact> versions = co_await io.fetchVersions(backendArtifactId);
    for (const BoundArtifact& version : versions) {
        if (version.artifactId == backendArtifactId && !version.downloadUrl.value_or(QString()).isEmpty())
            co_return version.downloadUrl;
    }
    debugPrint(QStringLiteral("[ArtifactPanel] refreshSignedUrl(") + backendArtifactId
        + QStringLiteral("): no active binding and no version row with a signed URL."));
    co_return std::nullopt;
}

void ArtifactConversationBindings::reset()
{
    _signedUrlRefreshes.clear();
    _conversationId.reset();
    _coveredByEditor = false;
    _bindings.clear();
}
