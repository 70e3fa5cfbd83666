#pragma once

#include "ui/chat_cards/artifact_panel_port.h"

class ArtifactPanelController;

// The chat cards' way to the real side panel: every call goes to the
// application's ArtifactPanelController, so a card's open shows the file in
// the panel and the bindings are the controller's.
class ControllerArtifactPanelPort : public ArtifactPanelPort {
    Q_OBJECT
public:
    explicit ControllerArtifactPanelPort(ArtifactPanelController& controller);

    bool isShown() const override;
    std::optional<QString> openBackendArtifactId() const override;
    std::optional<QString> activeConversationId() const override;
    int generation() const override;
    QCoro::Task<> openFromUrl(PanelOpenRequest request) override;
    QCoro::Task<> openFromBoundArtifact(
        BoundArtifact artifact, std::optional<QString> conversationId) override;
    QCoro::Task<std::optional<QString>> refreshSignedUrl(
        QString artifactId, std::optional<QString> conversationId) override;
    int beginLoading(const QString& title) override;
    void cancelLoading(const QString& message) override;
    void closeIfStillOnGeneration(int generation) override;
    QList<BoundArtifact> boundFor(const QString& conversationId) const override;
    void hydrateBindings(const QString& conversationId, const QList<BoundArtifact>& artifacts) override;
    void unbindFromConversation(const QString& conversationId, const QString& artifactId) override;

private:
    ArtifactPanelController& _controller;
};
