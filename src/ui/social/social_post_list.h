#pragma once

#include "ui/content/post_insights_sheet.h"

#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/feature_presenter.h"
#include "ui/social/social_post_list_model.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class PostCard;
class QVBoxLayout;

// The post list section of a page: placeholders while the host loads, the
// host's error with "Retry", "No posts yet", or "Recent Posts" and one card
// per post with the open post's comments (the sort row, the tiles, Facebook
// replies indented under their comment). Deleting asks first; outcomes are
// toasts. A focused post is opened and scrolled into view in the enclosing
// scroll area. The state lives in `model()`.
class SocialPostList : public QWidget {
    Q_OBJECT
public:
    struct Media {
        // The carousel over a post's pictures; unset: the post's own
        // carousel over the window.
        std::function<void(QWidget* from, QStringList images, int index)> openImages;
        // A post's video (the side panel or a player dialog, the host's
        // choice); unset, a video tap does nothing.
        std::function<void(QWidget* from, QString videoUrl)> openVideo;
    };

    // `port` is not owned. `clock` gives the current time (ages, local replies).
    SocialPostList(CommentModerationPort* port, FeaturePresenter presenter, std::function<QDateTime()> clock,
        QWidget* parent = nullptr);

    SocialPostListModel* model() const { return _model; }
    void setParameters(SocialPostListModel::Parameters parameters, std::function<void()> onRetry);
    void setMedia(Media media);

    // What the section shows now: the placeholders (loading), the host's
    // error (failed), "No posts yet" (empty) or the posts (content).
    LoadFaces::Phase phase() const { return _faces->phase(); }
    QList<PostCard*> cards() const;
    PostCard* cardFor(const QString& postId) const;
    // Asks, then deletes through the model.
    QCoro::Task<> confirmAndDelete(QString commentId);

private:
    void rebuild();
    void rebuildAll();
    // The same posts as shown: rebuilds only the cards whose opening or
    // comments changed. False when everything has to be built again.
    bool updateInPlace();
    // `commentRowsNow`: comment rows built at once past the first screen's.
    PostCard* buildCard(const NormalizedPost& post, int commentRowsNow = 0);
    QWidget* buildComments(int rowsNow);
    void scrollToPost(const QString& postId);
    // The insights of a post through the port, while this list lives.
    PostInsightsFetch insightsFetch();

    CommentModerationPort* _port;
    SocialPostListModel* _model;
    FeaturePresenter _presenter;
    std::function<QDateTime()> _clock;
    std::function<void()> _onRetry;
    Media _media;
    QVBoxLayout* _layout;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _postsLayout = nullptr; // the faces' content
    QWidget* _content = nullptr; // the posts shown, in _postsLayout
    QHash<QString, QPointer<PostCard>> _cards;
    QStringList _shownIds;
    quint64 _shownVersion = 0;
    std::optional<QString> _shownExpanded;
    // The open post's comment rows in view when its card was last replaced.
    int _commentRowsNow = 0;
};
