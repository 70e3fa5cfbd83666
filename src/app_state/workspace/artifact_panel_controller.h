#pragma once

#include "app_state/workspace/frame_safe_notifier.h"

#include <QObject>
#include <QString>

#include <optional>

// The document open in the right-hand artifact panel, as far as the shell
// needs to know it.
struct PanelArtifact {
    QString id;
    QString title;
    QString url;
    friend bool operator==(const PanelArtifact&, const PanelArtifact&) = default;
};

// Application-wide state of the right-hand artifact panel: what is open
// (or loading, or failed to load), whether the panel is visible, and which
// conversation the panel belongs to. The panel and its viewers fill it; the
// shell's top bar reads it.
//
// Every start of a load advances generation(), so a caller that started an
// open can recognise it later (closeIfStillOnGeneration). Opening, or
// starting a load while the panel is hidden, asks for the shell's middle
// column to collapse; closing asks for it to expand again
// (middleColumnCollapseRequested). changed() is never emitted inside a frame.
class ArtifactPanelController : public QObject {
    Q_OBJECT
public:
    static ArtifactPanelController& instance();

    const std::optional<PanelArtifact>& openArtifact() const { return _open; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    bool isVisible() const { return _visible; }
    const std::optional<QString>& activeConversationId() const { return _conversationId; }
    int generation() const { return _generation; }
    // The title of the load in progress ("" when none was given).
    const QString& loadingTitle() const { return _loadingTitle; }

    // An artifact is open, loading or failed to load, and the panel is visible.
    bool isShown() const;

    // Starts a load titled `title`: advances the generation, clears a held
    // error and shows the panel in its loading state. Returns the generation.
    int beginLoad(const QString& title = {});
    // The load of `generation` failed with `message` (ignored when a newer load started).
    void failLoad(int generation, const QString& message);
    // Shows `artifact` in the panel (ends any load).
    void open(const PanelArtifact& artifact);
    // Closes what is open or loading, clears an error, expands the middle column.
    void close();
    // close() when no load started after `generation`.
    void closeIfStillOnGeneration(int generation);
    // Shows the panel when hidden, hides it when shown.
    void toggleVisibility();
    // Records the conversation in view. Going from a conversation to none
    // closes the panel after the current frame unless something was opened
    // since.
    void setActiveConversation(const std::optional<QString>& conversationId);

    void resetForTesting();

Q_SIGNALS:
    void changed();
    void middleColumnCollapseRequested(bool collapsed);

private:
    ArtifactPanelController();
    void notify() { _notifier.notify(); }

    FrameSafeNotifier _notifier;
    std::optional<PanelArtifact> _open;
    bool _loading = false;
    std::optional<QString> _error;
    bool _visible = true;
    std::optional<QString> _conversationId;
    int _generation = 0;
    QString _loadingTitle;
};
