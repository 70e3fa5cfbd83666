#include "ui/social/social_comment.h"

#include "data/core/format_utils.h"

#include <algorithm>

namespace {

std::optional<QDateTime> timeOf(const SocialComment& comment)
{
    if (const auto* facebook = std::get_if<FacebookComment>(&comment))
        return facebook->createdTime;
    return std::get<InstagramComment>(comment).timestamp;
}

const QString& idOf(const SocialComment& comment)
{
    if (const auto* facebook = std::get_if<FacebookComment>(&comment))
        return facebook->id;
    return std::get<InstagramComment>(comment).id;
}

bool removeReply(QList<FacebookComment>& replies, const QString& id)
{
    for (qsizetype i = 0; i < replies.size(); ++i) {
        if (replies.at(i).id == id) {
            replies.removeAt(i);
            return true;
        }
        if (removeReply(replies[i].replies, id))
            return true;
    }
    return false;
}

} // namespace

CommentFields commentFields(const FacebookComment& comment)
{
    return { comment.id, comment.fromName, comment.message.value_or(QString()), comment.createdTime,
        comment.likeCount, comment.isHidden };
}

CommentFields commentFields(const SocialComment& comment)
{
    if (const auto* facebook = std::get_if<FacebookComment>(&comment))
        return commentFields(*facebook);
    const auto& instagram = std::get<InstagramComment>(comment);
    return { instagram.id, instagram.username, instagram.text.value_or(QString()), instagram.timestamp,
        instagram.likeCount, instagram.hidden };
}

QList<SocialComment> sortedComments(const QList<SocialComment>& comments, bool newestFirst)
{
    QList<SocialComment> sorted = comments;
    std::stable_sort(
        sorted.begin(), sorted.end(), [newestFirst](const SocialComment& a, const SocialComment& b) {
            const auto ta = timeOf(a);
            const auto tb = timeOf(b);
            if (!ta || !tb)
                return ta.has_value() && !tb.has_value();
            return newestFirst ? *ta > *tb : *ta < *tb;
        });
    return sorted;
}

QString commentCountLabel(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 comment") : QStringLiteral("%1 comments").arg(count);
}

bool removeComment(QList<SocialComment>& comments, const QString& id)
{
    const auto before = comments.size();
    comments.removeIf([&id](const SocialComment& c) { return idOf(c) == id; });
    if (comments.size() != before)
        return true;
    for (SocialComment& comment : comments) {
        if (auto* facebook = std::get_if<FacebookComment>(&comment);
            facebook && removeReply(facebook->replies, id))
            return true;
    }
    return false;
}

QString commentInitial(const std::optional<QString>& author)
{
    if (!author || author->isEmpty())
        return QStringLiteral("?");
    return author->left(1).toUpper();
}

QString formatAge(const QDateTime& t, const QDateTime& now)
{
    if (t.msecsTo(now) / 86'400'000 > 30)
        return QStringLiteral("%1/%2/%3").arg(t.date().month()).arg(t.date().day()).arg(t.date().year());
    return formatRelativeTime(t, now, RelativeTimeStyle::recent);
}

QString LocalReplyIds::next(qint64 nowMs)
{
    m_last = std::max(nowMs, m_last + 1);
    return QStringLiteral("reply_%1").arg(m_last);
}

SocialComment localReply(bool facebook, const QString& id, const QString& text, const QDateTime& now)
{
    if (facebook) {
        FacebookComment c;
        c.id = id;
        c.message = text;
        c.createdTime = now;
        c.fromName = QStringLiteral("You");
        return c;
    }
    InstagramComment c;
    c.id = id;
    c.text = text;
    c.timestamp = now;
    c.username = QStringLiteral("You");
    return c;
}
