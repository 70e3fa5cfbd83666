#include "ui/social/comment_reply_box.h"

#include <QPointer>

CommentReplyBox::CommentReplyBox(Send send, QObject* parent)
    : QObject(parent)
    , m_send(std::move(send))
{ }

QString CommentReplyBox::toggleLabel() const
{
    return m_open ? QStringLiteral("Cancel") : QStringLiteral("Reply");
}

void CommentReplyBox::toggle()
{
    if (!canReply())
        return;
    m_open = !m_open;
    Q_EMIT changed();
}

void CommentReplyBox::setText(const QString& text)
{
    m_text = text;
}

QCoro::Task<> CommentReplyBox::send()
{
    const QString reply = m_text.trimmed();
    if (reply.isEmpty() || !m_send || m_submission.isLoading())
        co_return;
    m_submission.begin();
    Q_EMIT changed();
    QPointer<CommentReplyBox> self(this);
    bool sent = true;
    try {
        co_await m_send(reply);
    } catch (...) {
        // The owner told the user; the box keeps the text to send again.
        sent = false;
    }
    if (!self)
        co_return;
    m_submission.set({});
    if (sent) {
        m_text.clear();
        m_open = false;
    }
    Q_EMIT changed();
}
