#pragma once

#include "base/loadable.h"
#include "ui/social/comment_moderation_port.h"
#include "ui/social/social_post.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

// The post list's state without widgets: the host's posts, which one post is
// open with its comments, the comment order, the focus named by the host, and
// the moderation of the open post's comments through the port. Outcomes are
// told through `toast`; the list widget draws from the getters on `changed`.
class SocialPostListModel : public QObject {
    Q_OBJECT
public:
    struct Parameters {
        QString platform;
        std::optional<QString> platformUserId;
        QList<SocialPostSource> posts;
        quint64 postsVersion = 0; // moved on by the host whenever it hands a new list
        // The host's load of the posts: the list shows its loading face
        // until it settles and its failure in place of the posts. A list
        // handed without one shows its posts as loaded.
        LoadState load = loaded();
        std::optional<QString> focusPostId;
    };

    // A load state that gave its value: the default of Parameters::load.
    static LoadState loaded();

    // `port` is not owned. `clock` gives the current time (local replies).
    SocialPostListModel(
        CommentModerationPort* port, std::function<QDateTime()> clock, QObject* parent = nullptr);

    void setParameters(Parameters parameters);
    const Parameters& parameters() const { return m_params; }
    const QList<NormalizedPost>& posts() const { return m_posts; }
    bool facebookMode() const;
    bool canExpand() const;
    bool canShowInsights(const NormalizedPost& post) const;

    const std::optional<QString>& expandedPostId() const { return m_expanded; }
    bool loadingComments() const { return m_commentsLoad.isLoading(); }
    const QList<SocialComment>& comments() const { return m_comments; }
    QList<SocialComment> sortedComments() const;
    bool newestFirst() const { return m_newestFirst; }
    void toggleOrder();

    void togglePost(const QString& postId);
    QCoro::Task<> loadComments(QString postId);
    QCoro::Task<> hideComment(QString commentId, bool hidden);
    // Runs after the user confirmed.
    QCoro::Task<> deleteComment(QString commentId);
    // Rethrows a failure so the tile keeps its text.
    QCoro::Task<> replyToComment(QString commentId, QString text);

Q_SIGNALS:
    void changed();
    void toast(const QString& text, bool error);
    // The focus matched this post: the list opens it (already done here) and
    // scrolls to it.
    void focusApplied(const QString& postId);

private:
    void maybeApplyFocus();

    CommentModerationPort* m_port;
    std::function<QDateTime()> m_clock;
    Parameters m_params;
    QList<NormalizedPost> m_posts;
    std::optional<QString> m_expanded;
    // The open post's comments load; a failed one reads as no comments.
    LoadOnly m_commentsLoad;
    QList<SocialComment> m_comments;
    bool m_newestFirst = true;
    std::optional<QString> m_appliedFocus;
    LocalReplyIds m_replyIds;
};
