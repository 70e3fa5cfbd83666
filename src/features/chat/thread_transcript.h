#pragma once

#include "features/chat/thread_data_source.h"
#include "ui/composer/dm_thread_port.h"

#include <QPointer>

class TranscriptView;

// The message thread page's transcript: the virtualised transcript over the
// thread's message source, its drafted replies as approval cells.
class ThreadTranscript : public DmThreadTranscript {
    Q_OBJECT
public:
    ThreadTranscript(MessagingThreadConversationDataSource* source, QWidget* parent = nullptr);
    ~ThreadTranscript() override;

    TranscriptView* view() const { return _view; }
    MessagingThreadConversationDataSource* source() const { return _source; }

    void start() override;
    void refetch() override;
    void resumed() override;
    qsizetype messageCount() const override;
    qsizetype cellCount() const override;
    bool isLoading() const override;
    bool hasLoaded() const override;
    std::optional<QString> errorMessage() const override;
    QSet<QString> participantIds() const override;
    void appendOptimisticOutgoing(const QString& text) override;
    void setActivePaDimmed(bool dimmed) override;
    void scrollToBottom() override;
    void setMaxContentWidth(std::optional<int> width) override;
    void setBottomPadding(int padding) override;
    void dispose() override;

private:
    QPointer<MessagingThreadConversationDataSource> _source;
    TranscriptView* _view;
    bool _started = false;
    bool _disposed = false;
};

namespace thread_transcript {

// Hands the message thread page this transcript (once, at start-up).
void install();

} // namespace thread_transcript
