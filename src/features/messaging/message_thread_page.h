#pragma once

#include "features/messaging/message_thread.h"
#include "features/messaging/messaging_services.h"
#include "ui/composer/dm_thread_port.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class KitLabel;
class LoadFaces;
class PendingActionsForThreadService;

// "/messaging/:conversationId": one direct-message thread, where the leader
// answers it. The transcript (the conversation feature's, through
// dm_thread_port) shows the messages oldest first with the assistant's
// drafted replies; the shell's composer becomes the thread's reply box once
// the thread has loaded and its recipient is among the thread's senders.
//
// - Loading, then the transcript; "No messages in this conversation" with
//   neither a message nor a draft; the load's error and "Retry" while no
//   message is shown.
// - The first arrival of messages scrolls to the end once; a sent reply is
//   added at the end from "You" and scrolled to.
// - The window coming back to the front refetches, at most every 30 s.
class MessageThreadPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int refetchGapMs = 30'000;

    explicit MessageThreadPage(
        MessageThreadRoute route, MessagingServices services = {}, QWidget* parent = nullptr);
    ~MessageThreadPage() override;

    const MessageThreadRoute& route() const { return _route; }
    PendingActionsForThreadService* pendingActions() const { return _pending; }
    DmThreadTranscript* transcript() const { return _transcript; }
    ThreadComposerController* composer() const { return _composer; }
    // "loading", "empty", "error", "transcript" or "unavailable".
    QString shownState() const;
    // The failure's message while it shows.
    KitLabel* errorLabel() const;
    KitLabel* channelLabel() const { return _channel; }
    bool didInitialScroll() const { return _didInitialScroll; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSourceChanged();
    void tryBind();
    void appendOptimisticOutgoing(const QString& text);
    void retry();
    // The column's width limit and the room left under the last row.
    void applyTranscriptMetrics();
    void fitToWidth();

    MessageThreadRoute _route;
    MessagingServices _services;
    PendingActionsForThreadService* _pending;
    ThreadComposerController* _composer = nullptr;
    QPointer<DmThreadTranscript> _transcript;
    LoadFaces* _faces = nullptr;
    QWidget* _loading = nullptr; // the faces' placeholder rows, following the column's width
    KitLabel* _channel = nullptr;
    bool _started = false;
    bool _didInitialScroll = false;
    int _appliedPadding = -1;
    int _loadingSide = 24;
    std::optional<int> _appliedWidth;
    QElapsedTimer _sinceFetch;
};
