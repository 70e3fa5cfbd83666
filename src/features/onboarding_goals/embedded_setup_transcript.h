#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class ChatService;
class QPropertyAnimation;
class QVBoxLayout;
struct Message;

// The setup chat's transcript: one bubble per message in plain text (the
// leader's on the right), an interrupt as its card (the strategy drafts
// among them) and the reply being written as it streams. Rows are kept per
// message id, so a card keeps its state while the transcript grows. It
// follows the newest message (a reply as it streams, a card as it lays out)
// until the leader scrolls up, and again from the next new message.
class EmbeddedSetupTranscript : public QScrollArea {
    Q_OBJECT
public:
    using InterruptCard = std::function<QWidget*(const Message& message, ChatService* chat, QWidget* parent)>;

    EmbeddedSetupTranscript(ChatService* chat, InterruptCard interruptCard, QWidget* parent = nullptr);

    int rowCount() const { return int(_rows.size()); }
    // Scrolls to the newest message over 300 ms and keeps following it.
    void scrollToEnd();
    bool followsEnd() const { return _followEnd; }
    void refresh();

private:
    QWidget* makeRow(const Message& message);
    void glideToEnd();

    QPointer<ChatService> _chat;
    InterruptCard _interruptCard;
    QWidget* _column = nullptr;
    QVBoxLayout* _layout = nullptr;
    struct Row {
        QWidget* widget = nullptr;
        QString content;
        bool interrupt = false;
    };
    QHash<QString, Row> _rows;
    QStringList _order;
    bool _followEnd = true;
    bool _gliding = false;
    QPropertyAnimation* _glide = nullptr;
};
