#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PendingActionsForThreadService;

// What the message thread page takes from the conversation feature: the
// transcript of one direct-message thread over the thread's message source,
// with its drafted replies as approval cells. Features never link one
// another: the conversation feature's module installs the factory at start.
struct DmThreadKey {
    QString threadId; // WhatsApp: the contact's phone number
    QString platform; // "whatsapp" reads the WhatsApp thread; anything else the social one
    QString pageId;
    std::optional<QString> igAccountId;
};

// The thread's transcript. Only the messages and cells: the page draws the
// loading, empty and error states from what it reads here.
class DmThreadTranscript : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The first load (the thread's drafts and messages); once, after the first frame.
    virtual void start() = 0;
    // Fetches the messages again ("Retry").
    virtual void refetch() = 0;
    // The application came back to the front: messages and drafts again.
    virtual void resumed() = 0;

    virtual qsizetype messageCount() const = 0;
    virtual qsizetype cellCount() const = 0;
    // Before the first load has ended.
    virtual bool isLoading() const = 0;
    virtual bool hasLoaded() const = 0;
    // The load's failure while no message is shown.
    virtual std::optional<QString> errorMessage() const = 0;
    // The senders of the loaded messages (the leader's own local ones left out).
    virtual QSet<QString> participantIds() const = 0;

    // The leader's own reply right after it was sent: at the end, from "You".
    virtual void appendOptimisticOutgoing(const QString& text) = 0;
    virtual void setActivePaDimmed(bool dimmed) = 0;
    virtual void scrollToBottom() = 0;
    virtual void setMaxContentWidth(std::optional<int> width) = 0;
    virtual void setBottomPadding(int padding) = 0;
    // Stops listening to the drafts; nothing is read after it.
    virtual void dispose() = 0;

Q_SIGNALS:
    // Anything read above may have changed.
    void sourceChanged();
};

namespace dm_thread_port {

// `pending` is not owned and outlives the transcript.
using Factory = std::function<DmThreadTranscript*(
    const DmThreadKey& key, PendingActionsForThreadService* pending, QWidget* parent)>;

void install(Factory factory);
// Unset until the conversation feature installs it.
const Factory& installed();

} // namespace dm_thread_port
