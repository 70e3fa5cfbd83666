#pragma once

#include "ui/approvals/interrupt_card_factory.h"

#include <QString>

#include <functional>
#include <optional>

class ArtifactPanelController;
class AttachmentStagingController;
class ChatService;
class FloatingComposerSession;
class FloatingComposerMetrics;
class QObject;
class QWidget;
class SpeechService;
struct BoundArtifact;
struct Message;

// What the chat screens use besides their own widgets. A default-constructed
// value uses the application's shared services; tests replace single members.
struct ChatServices {
    FloatingComposerSession* composerSession = nullptr; // null: AppState::composerSession()
    ArtifactPanelController* artifactPanel = nullptr; // null: the application's (setApplicationArtifactPanel)
    FloatingComposerMetrics* composerMetrics = nullptr; // null: FloatingComposerMetrics::instance()
    // The files staged in the floating composer; null: its application-wide list.
    AttachmentStagingController* composerStaging = nullptr;
    // A new, empty engine owned by `parent`; unset: a ChatService.
    std::function<ChatService*(QObject* parent)> createChatService;
    // The signed-in user's id; unset: the session context's.
    std::function<std::optional<QString>()> currentUserId;
    // Puts text on the clipboard; unset: the system clipboard.
    std::function<void(const QString&)> copyText;
    // The card of an interrupt waiting for a decision: by default the approval
    // cards; unset, or a null card: the interrupt's text. The strategist cards
    // plug in here too.
    std::function<QWidget*(const Message& message, ChatService* chat, QWidget* parent)> interruptCard
        = approvals::createInterruptCard;
    // The caution above a new chat; unset: the chat cards' warning banner.
    std::function<QWidget*(QWidget* parent)> warningBanner;
    // Opens an artifact a reply produced in the side panel; unset: logged once.
    std::function<void(const BoundArtifact& artifact, const std::optional<QString>& conversationId)>
        openArtifact;
    // The spoken conversation's service; unset: the application's, one for
    // the run over its HTTP client.
    std::function<SpeechService*()> speechService;
    // Whether the window is of the expanded width class; unset: measured.
    std::function<bool(const QWidget* context)> windowExpanded;

    // Timings (tests shorten them).
    int refreshIntervalMs = 30'000;
    int minRefreshGapMs = 10'000;
    int autoSendDelayMs = 100;

    FloatingComposerSession& composer() const;
    AttachmentStagingController& staging() const;
    ArtifactPanelController& panel() const;
    // The artifact panel the application owns, which values without their
    // own use (not owned). Until one is installed they share an idle panel
    // that nothing shows.
    static void setApplicationArtifactPanel(ArtifactPanelController* panel);
    FloatingComposerMetrics& metrics() const;
    ChatService* newChatService(QObject* parent) const;
    std::optional<QString> userId() const;
    SpeechService& speech() const;
    bool isExpanded(const QWidget* context) const;
    void openProducedArtifact(
        const BoundArtifact& artifact, const std::optional<QString>& conversationId) const;
};
