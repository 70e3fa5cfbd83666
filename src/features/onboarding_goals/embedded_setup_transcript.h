#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class ChatService;
class QVBoxLayout;
struct Message;

// The setup chat's transcript: one bubble per message in plain text (the
// leader's on the right), an interrupt as its card (the strategy drafts
// among them) and the reply being written as it streams. Rows are kept per
// message id, so a card keeps its state while the transcript grows.
class EmbeddedSetupTranscript : public QScrollArea {
    Q_OBJECT
public:
    using InterruptCard = std::function<QWidget*(const Message& message, ChatService* chat, QWidget* parent)>;

    EmbeddedSetupTranscript(ChatService* chat, InterruptCard interruptCard, QWidget* parent = nullptr);

    int rowCount() const { return int(_rows.size()); }
    // Scrolls to the newest message.
    void scrollToEnd();
    void refresh();

private:
    QWidget* makeRow(const Message& message);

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
};
