#pragma once

#include "data/artifacts/artifact.h"
#include "data/chat_records/bound_artifact.h"
#include "workspace/frame_safe_notifier.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class ArtifactPanelDependencies;

// What an open from an address knows besides the address.
struct ArtifactOpenRequest {
    QString url;
    std::optional<QString> title = {};
    std::optional<DocumentFormat> formatHint = {};
    std::optional<QString> backendArtifactId = {};
    std::optional<QString> contentHash = {};
    std::optional<QString> openedFromConversationId = {};
    std::optional<QString> refreshUrl = {};
    std::optional<QString> saveUrl = {};
    std::optional<QString> summary = {};
    std::optional<QString> sourceLanguage = {};
    bool prettyPrintJson = false;
};

// The document open in the right-hand artifact panel, as far as the shell
// needs to know it.
struct PanelArtifact {
    QString id;
    QString title;
    QString url;
    friend bool operator==(const PanelArtifact&, const PanelArtifact&) = default;
};

// Whether the panel is there and what it shows: the open artifact (which it
// owns and disposes), the load in progress or its failure, the visible flag,
// the width the user chose, and the opens from an address, a binding, bytes
// or a video address.
//
// Every start of a load advances generation(), so a caller that started an
// open can recognise it later (closeIfStillOnGeneration). Opening, or
// starting a load while the panel is hidden, asks for the shell's middle
// column to collapse; closing asks for it to expand again.
class ArtifactPanelPresence : public QObject {
    Q_OBJECT
public:
    // What an open needs from the other parts of the panel.
    struct Hooks {
        // The item is about to be replaced or closed: its edit session ends.
        std::function<void()> endEditSession;
        // A saveable document opened: its edit session starts.
        std::function<void(QString documentId, std::optional<QString> expectedHash)> startEditSession;
        // A fresh signed link for an expired one; none when there is none.
        std::function<QCoro::Task<std::optional<QString>>(
            QString backendArtifactId, std::optional<QString> conversationId)>
            renewSignedUrl;
        // Someone listens to the panel's changes (for the debug output).
        std::function<bool()> hasListeners;
    };

    // `notifyListeners` is called (outside any frame) whenever the panel's
    // state changed.
    ArtifactPanelPresence(ArtifactPanelDependencies& services, std::function<void()> notifyListeners,
        QObject* parent = nullptr);

    void setHooks(Hooks hooks) { _hooks = std::move(hooks); }
    void notify() { _notifier.notify(); }

    const std::optional<PanelArtifact>& openArtifact() const { return _open; }
    bool isLoading() const { return _loading; }
    const std::optional<QString>& loadError() const { return _error; }
    // Sets or clears the error the panel shows, without notifying.
    void setError(std::optional<QString> error) { _error = std::move(error); }
    bool isVisible() const { return _visible; }
    int generation() const { return _generation; }
    const QString& loadingTitle() const { return _loadingTitle; }
    bool isShown() const;

    int beginLoad(const QString& title = {});
    void failLoad(int generation, const QString& message);
    // The open item's buffer is rebuilt: the panel shows its loading state
    // over it without a new generation. Gives the generation to end it with.
    int beginRebuild();
    // Ends the loading state of beginRebuild unless another load took over.
    void endRebuild(int generation);
    void open(const PanelArtifact& artifact);
    void close();
    void closeIfStillOnGeneration(int generation);
    void toggleVisibility();
    void setVisibility(bool visible);

    const std::optional<double>& width() const { return _width; }
    void setWidth(double width);
    static QString widthPreferenceKey();

    const std::optional<OpenArtifact>& current() const { return _current; }
    void openItem(OpenArtifact item);
    QCoro::Task<> openFromUrl(ArtifactOpenRequest request);
    QCoro::Task<> openFromBoundArtifact(BoundArtifact artifact, std::optional<QString> conversationId);
    void openFromBytes(const QByteArray& bytes, const QString& title);
    // A CSV made by `produceBytes` and read on a worker thread, the panel
    // loading meanwhile; dropped if another open or a close came first.
    QCoro::Task<> openTableOffThread(std::function<QByteArray()> produceBytes, QString title);
    void openVideo(const QString& url);

    // Replaces the open artifact keeping the item (no new generation) and
    // notifies. `endingEditSession` lets a video editor's artifact go.
    void replaceInPlace(OpenArtifact item, bool endingEditSession);
    // Replaces the open artifact without notifying.
    void replaceCurrent(std::optional<OpenArtifact> item, bool endingEditSession = false);
    // Disposes the open item's artifact at once and leaves the item empty
    // (an edit mode that replaces it right after).
    void dropCurrentArtifactNow();
    // Another open or a close happened since `generation` and `itemId`.
    bool isSuperseded(int generation, const QString& itemId) const;

    // Back to the state of a fresh panel (the width as stored).
    void reset();

    static constexpr std::chrono::milliseconds disposeDelay { 300 };

Q_SIGNALS:
    void middleColumnCollapseRequested(bool collapsed);

private:
    void disposeLater(Artifact* artifact, bool endingEditSession);
    QCoro::Task<> openMedia(ArtifactOpenRequest request, QString title, DocumentFormat format, QString url);
    void endEditSession();

    ArtifactPanelDependencies& _services;
    FrameSafeNotifier _notifier;
    Hooks _hooks;
    std::optional<PanelArtifact> _open;
    bool _loading = false;
    // The loading state is beginRebuild's.
    bool _rebuilding = false;
    std::optional<QString> _error;
    bool _visible = true;
    int _generation = 0;
    QString _loadingTitle;
    std::optional<OpenArtifact> _current;
    QMetaObject::Connection _artifactListener;
    std::optional<double> _width;
};
