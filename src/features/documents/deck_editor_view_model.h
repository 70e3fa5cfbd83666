#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/artifacts/document_format.h"
#include "data/artifacts/url_artifacts.h"
#include "features/documents/deck_bridge.h"
#include "features/documents/documents_services.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

struct DeckEditorState {
    // The web view's readiness: loading until its main frame has loaded,
    // failed (with the page's sentence) when it could not.
    LoadOnly editor;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool exporting = false;
    bool dirty = false;
    bool operator==(const DeckEditorState& other) const
    {
        return editor == other.editor && saving() == other.saving() && exporting == other.exporting
            && dirty == other.dirty;
    }
};

// The deck editor without widgets, over the page's script channel: the
// dirty check (a 2-second poll that runs only while clean and not saving),
// saving the page's document with the deck's fingerprint and its conflict
// question, reloading after one (the record's hash is fetched again so a
// later save still checks), exports, the guarded leave and Ctrl+C/V
// forwarding with its paste window.
class DeckEditorViewModel : public StateViewModel<DeckEditorState> {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 2000;

    struct Hooks {
        // The poll's timer; unset: a QTimer.
        std::function<void(int intervalMs, std::function<void()> tick)> startPoll;
        std::function<void()> stopPoll;
        // The save dialog: the chosen path, nothing when cancelled; unset:
        // the platform's save dialog titled "Save document".
        std::function<QCoro::Task<std::optional<QString>>(
            QByteArray bytes, QString fileName, DocumentFormat format)>
            saveBytes;
        std::function<QDateTime()> now;
    };

    DeckEditorViewModel(
        DeckArtifact* deck, DocumentsServices services, Hooks hooks, QObject* parent = nullptr);
    ~DeckEditorViewModel() override;

    // The web view's channel (a new one after "Try again").
    void setChannel(EditorScriptChannel* channel);
    EditorScriptChannel* channel() const { return _channel; }
    DeckArtifact* deck() const { return _deck; }
    bool canSave() const { return _state.dirty && !_state.saving(); }
    bool pollRunning() const { return _pollRunning; }
    const deck_bridge::PasteWindow& pasteWindow() const { return _paste; }

    QCoro::Task<> checkDirty();
    QCoro::Task<> save();
    QCoro::Task<> exportAs(QString format);
    // True when the page should leave now; while its question is open a
    // second call answers false (stay) without asking.
    QCoro::Task<bool> handleBackPress();
    bool isAskingToLeave() const { return _askingToLeave; }
    void retryLoad();

    // A key-down seen by the host while the page is on show: forwards
    // Ctrl+C / Ctrl+V (not with Alt or Shift, not while an application text
    // field has focus) into the page; true when handled.
    bool forwardShortcut(int key, Qt::KeyboardModifiers modifiers, bool appTextFieldFocused);

    // The deck editors' error text: a state error's own message, the
    // expired-link sentence, else the friendly message.
    static QString deckErrorMessage(std::exception_ptr error);
    static QString loadFailedMessage()
    {
        return QStringLiteral("Couldn't load this presentation. Ask for it again in chat.");
    }

private:
    void onMainFrameLoaded(bool ok);
    void startPoll();
    void stopPoll();
    QCoro::Task<> reloadFromServer();
    void set(DeckEditorState next);

    QPointer<DeckArtifact> _deck;
    DocumentsServices _services;
    Hooks _hooks;
    QPointer<EditorScriptChannel> _channel;
    QMetaObject::Connection _loadConnection;
    deck_bridge::PasteWindow _paste;
    bool _pollRunning = false;
    bool _askingToLeave = false;
    std::unique_ptr<QObject> _timerOwner;
};
