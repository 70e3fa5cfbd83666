#pragma once

#include "base/loadable.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

// The inline reply box of one comment tile without widgets: "Reply" opens it,
// "Cancel" closes it and keeps the text, a sent reply empties and closes it,
// a failed one leaves it open with its text. One reply at a time.
class CommentReplyBox : public QObject {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(QString text)>;

    // No `send`: the tile offers no reply.
    explicit CommentReplyBox(Send send, QObject* parent = nullptr);

    bool canReply() const { return static_cast<bool>(m_send); }
    bool isOpen() const { return m_open; }
    bool isSending() const { return m_submission.isLoading(); }
    const QString& text() const { return m_text; }
    // "Reply", or "Cancel" while the box is open.
    QString toggleLabel() const;

    void toggle();
    void setText(const QString& text);
    // Sends the trimmed text; nothing when it is blank or a send is out.
    QCoro::Task<> send();

Q_SIGNALS:
    void changed();

private:
    Send m_send;
    bool m_open = false;
    // The reply on its way.
    LoadOnly m_submission;
    QString m_text;
};
