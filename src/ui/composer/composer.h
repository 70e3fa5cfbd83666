#pragma once

#include "ui/composer/composer_texts.h"
#include "workspace/composer_capabilities.h"
#include "workspace/composer_mode.h"

#include <QWidget>

#include <functional>
#include <optional>

class AttachmentStagingController;
class BoundArtifactChipStrip;
class ElegantSegmentedControl;
class InputBar;
class KitLabel;
class QVBoxLayout;

// What the caller gives the composer; it keeps no state of its own.
struct ComposerInputs {
    QString defaultHint = QStringLiteral("What can I do for you today?");
    bool enabled = true;
    bool isSending = false;
    bool isStreaming = false;
    bool showAttachButton = true;
    bool showDisclaimer = true;
    ComposerMode mode = ComposerMode::youPlusAiRefine;
    ComposerCapabilities::Ptr capabilities; // null: aiOnly
    AiStatusRowState aiStatus = AiStatusRowState::idle;
    bool inlineModeToggle = false;
    double desktopHorizontalPadding = 0;
    // The conversation whose bound files are listed above the input.
    std::optional<QString> boundConversationId;
    // Unset: decided by the window's width class. Tests and benches fix it.
    std::optional<bool> wide;
};

// The one chat input of the application: the input bar in its desktop
// configuration on wide windows and its home-style one otherwise, the hint
// and the disclaimer of the mode and the screen, the mode toggle where the
// screen can send straight to a contact, the AI status row in place of the
// bar while the assistant drafts the reply itself, and the files bound to
// the conversation above it all.
//
// Attachments travel only with turns to the assistant: in a mode that
// sends to a contact's thread they are refused with a clear message and the
// attach button is not shown.
class Composer : public QWidget {
    Q_OBJECT
public:
    explicit Composer(AttachmentStagingController* staging = nullptr, QWidget* parent = nullptr);

    void setInputs(const ComposerInputs& inputs);
    const ComposerInputs& inputs() const { return _inputs; }
    void setModeHandler(std::function<void(ComposerMode)> onModeChanged)
    {
        _onModeChanged = std::move(onModeChanged);
    }

    InputBar* bar() const { return _bar; }
    // The bound files above the input; null without a conversation.
    BoundArtifactChipStrip* boundArtifacts() const { return _boundStrip; }
    bool isWide() const;
    QString resolvedHint() const;
    QString disclaimer() const;
    bool showsStatusRow() const;
    bool showsModeToggle() const;
    bool showsDisclaimerLine() const;
    // Shown when a mode sends to a contact and files cannot go with it.
    static QString attachmentsRefusalFor(ComposerMode mode, const ComposerCapabilities& capabilities);
    // Inputs applied to the widgets so far (each setInputs() applies them).
    int appliedInputs() const { return _applied; }

private:
    const ComposerCapabilities& capabilities() const;
    void apply();

    ComposerInputs _inputs;
    std::function<void(ComposerMode)> _onModeChanged;
    QVBoxLayout* _column = nullptr;
    BoundArtifactChipStrip* _boundStrip = nullptr;
    std::optional<QString> _boundFor;
    InputBar* _bar = nullptr;
    QWidget* _statusRow = nullptr;
    KitLabel* _statusText = nullptr;
    KitLabel* _statusTarget = nullptr;
    QWidget* _statusSpinner = nullptr;
    ElegantSegmentedControl* _toggle = nullptr;
    KitLabel* _disclaimer = nullptr;
    std::optional<bool> _appliedWide;
    bool _toggleInline = false;
    bool _togglePlaced = false;
    int _applied = 0;
};
