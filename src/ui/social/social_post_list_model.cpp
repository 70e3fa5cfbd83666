#include "ui/social/social_post_list_model.h"

#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

SocialPostListModel::SocialPostListModel(
    CommentModerationPort* port, std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_clock(std::move(clock))
{ }

LoadState SocialPostListModel::loaded()
{
    LoadOnly load;
    load.set({});
    return load;
}

void SocialPostListModel::setParameters(Parameters parameters)
{
    const bool newPosts = parameters.postsVersion != m_params.postsVersion;
    const bool newFocus = parameters.focusPostId != m_params.focusPostId;
    m_params = std::move(parameters);
    m_posts = normalizePosts(m_params.posts);
    if (newPosts) {
        m_expanded.reset();
        m_comments.clear();
        m_commentsLoad.reset(); // a load still out belongs to the old list
        if (newFocus)
            m_appliedFocus.reset();
    }
    maybeApplyFocus();
    Q_EMIT changed();
}

bool SocialPostListModel::facebookMode() const
{
    return m_params.platform.toUpper() == QLatin1String("FACEBOOK");
}

bool SocialPostListModel::canExpand() const
{
    return m_params.platformUserId.has_value();
}

bool SocialPostListModel::canShowInsights(const NormalizedPost& post) const
{
    return canExpand() || post.metrics.has_value();
}

QList<SocialComment> SocialPostListModel::sortedComments() const
{
    return ::sortedComments(m_comments, m_newestFirst);
}

void SocialPostListModel::toggleOrder()
{
    m_newestFirst = !m_newestFirst;
    Q_EMIT changed();
}

void SocialPostListModel::togglePost(const QString& postId)
{
    if (!canExpand())
        return;
    if (m_expanded == postId) {
        m_expanded.reset();
        m_comments.clear();
        m_commentsLoad.reset();
        Q_EMIT changed();
        return;
    }
    m_expanded = postId;
    runDetached(loadComments(postId));
}

QCoro::Task<> SocialPostListModel::loadComments(QString postId)
{
    if (!canExpand())
        co_return;
    const LoadState::Ticket load = m_commentsLoad.begin();
    m_comments.clear();
    Q_EMIT changed();
    QPointer<SocialPostListModel> self(this);
    const QString accountId = *m_params.platformUserId;
    std::optional<QList<SocialComment>> result;
    try {
        result = co_await m_port->comments(facebookMode(), accountId, postId);
    } catch (...) {
        // A failed load reads "No comments".
    }
    // A late answer for a post closed or left since is dropped.
    if (!self || !m_commentsLoad.isCurrent(load) || m_expanded != postId)
        co_return;
    if (result) {
        m_comments = std::move(*result);
        m_commentsLoad.set({});
    } else {
        m_commentsLoad.fail(QString());
    }
    Q_EMIT changed();
}

QCoro::Task<> SocialPostListModel::hideComment(QString commentId, bool hidden)
{
    if (!canExpand())
        co_return;
    QPointer<SocialPostListModel> self(this);
    const QString accountId = *m_params.platformUserId;
    bool ok = true;
    try {
        co_await m_port->hide(facebookMode(), accountId, commentId, hidden);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (!ok) {
        Q_EMIT toast(
            hidden ? QStringLiteral("Failed to hide comment") : QStringLiteral("Failed to unhide comment"),
            true);
        co_return;
    }
    if (m_expanded) {
        const QString expanded = *m_expanded;
        runDetached(loadComments(expanded));
    }
    Q_EMIT toast(hidden ? QStringLiteral("Comment hidden") : QStringLiteral("Comment visible"), false);
}

QCoro::Task<> SocialPostListModel::deleteComment(QString commentId)
{
    if (!canExpand())
        co_return;
    QPointer<SocialPostListModel> self(this);
    const QString accountId = *m_params.platformUserId;
    bool ok = true;
    try {
        co_await m_port->remove(facebookMode(), accountId, commentId);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (!ok) {
        Q_EMIT toast(QStringLiteral("Failed to delete comment"), true);
        co_return;
    }
    if (removeComment(m_comments, commentId))
        Q_EMIT changed();
    Q_EMIT toast(QStringLiteral("Comment deleted"), false);
}

QCoro::Task<> SocialPostListModel::replyToComment(QString commentId, QString text)
{
    if (!canExpand())
        co_return;
    QPointer<SocialPostListModel> self(this);
    const QString accountId = *m_params.platformUserId;
    const bool facebook = facebookMode();
    try {
        co_await m_port->reply(facebook, accountId, commentId, text);
    } catch (const std::exception& error) {
        if (self)
            Q_EMIT toast(QStringLiteral("Failed to send reply: ") + friendlyErrorMessage(error), true);
        throw;
    } catch (...) {
        if (self)
            Q_EMIT toast(
                QStringLiteral("Failed to send reply: ") + friendlyErrorMessage(std::current_exception()),
                true);
        throw;
    }
    if (!self)
        co_return;
    const QDateTime now = m_clock();
    m_comments << localReply(facebook, m_replyIds.next(now.toMSecsSinceEpoch()), text, now);
    Q_EMIT changed();
    Q_EMIT toast(QStringLiteral("Reply sent"), false);
}

void SocialPostListModel::maybeApplyFocus()
{
    const auto& focus = m_params.focusPostId;
    if (!focus || focus->isEmpty() || focus == m_appliedFocus)
        return;
    if (!canExpand() || !m_params.load.isSettled() || m_posts.isEmpty())
        return;
    const int index = focusedPostIndex(m_posts, *focus);
    if (index < 0)
        return;
    m_appliedFocus = focus;
    const QString postId = m_posts.at(index).id;
    m_expanded = postId;
    runDetached(loadComments(postId));
    Q_EMIT focusApplied(postId);
}
