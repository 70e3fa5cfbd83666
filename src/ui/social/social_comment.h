#pragma once

#include "data/insights/sm_account.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// A top-level comment of the expanded post; Facebook comments carry their
// replies, Instagram comments none.
using SocialComment = std::variant<FacebookComment, InstagramComment>;

struct CommentFields {
    QString id;
    std::optional<QString> author;
    QString text; // "" when the comment has none
    std::optional<QDateTime> timestamp;
    qint64 likeCount = 0;
    bool isHidden = false;
};
CommentFields commentFields(const SocialComment& comment);
CommentFields commentFields(const FacebookComment& comment);

// A sorted copy: by time, newest or oldest first; comments without a time
// come last in both orders and keep their order among themselves.
QList<SocialComment> sortedComments(const QList<SocialComment>& comments, bool newestFirst);

// "1 comment", "3 comments".
QString commentCountLabel(qsizetype count);

// The comment list without the comment of `id`, at the top level or as a
// reply at any depth (the parent is rebuilt without it). Returns whether one
// was removed.
bool removeComment(QList<SocialComment>& comments, const QString& id);

// The avatar letter: the author's first character in upper case, "?" when
// there is no author.
QString commentInitial(const std::optional<QString>& author);

// The age of a post or comment as of `now`: "Just now", "5m ago", "3h ago",
// "30d ago", past 30 days the date of `t` in its own zone as "3/7/2024".
QString formatAge(const QDateTime& t, const QDateTime& now);

// Ids of the comments added locally after a reply: "reply_" and the time in
// milliseconds, never the same id twice even within one millisecond.
class LocalReplyIds {
public:
    QString next(qint64 nowMs);

private:
    qint64 m_last = 0;
};

// The local comment shown after a reply was sent, of the mode's record type.
SocialComment localReply(bool facebook, const QString& id, const QString& text, const QDateTime& now);
