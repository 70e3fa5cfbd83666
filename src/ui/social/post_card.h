#pragma once

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_widget.h"
#include "ui/social/social_post.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class KitLabel;
class QWidget;

// The media block of a post card, painted: one picture (200 high), the grid
// (220 high, the first picture on the left, up to three stacked on the
// right, "+n" on the fourth past four) or the video thumbnail (200 high, the
// first picture or dark grey under a veil with a play mark). A picture that
// does not load shows dark grey with a faint image mark.
class PostMediaView : public KitWidget {
    Q_OBJECT
public:
    PostMediaView(PostMediaKind kind, QStringList images, QWidget* parent = nullptr);

    PostMediaKind kind() const { return _kind; }
    // The box of each grid tile (one box for a single picture or the video),
    // in widget coordinates at the current width.
    QList<QRect> tileRects() const;
    // The carousel page a tap at `point` opens, or -1 (also for the video).
    int imageIndexAt(const QPoint& point) const;
    // Whether the picture shown in tile `tile` could not be read (false while it loads).
    bool pictureFailed(int tile) const { return _failed.value(tile); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void imageTapped(int index);
    void videoTapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int blockHeight() const;

    PostMediaKind _kind;
    QStringList _images;
    QList<MediaGridTile> _tiles;
    QList<QImage> _loaded; // null while loading or after a failure
    QList<bool> _failed;
};

// One social post on a card with corner radius 16: its text (three lines
// with an ellipsis while collapsed), its media, the counts row (likes,
// comments, shares when above 0, the insights mark, the age), the "Tap to
// view comments" hint and, expanded, the comments section under a divider.
// The whole card toggles the post when `onToggle` is given.
class PostCard : public ElegantCard {
    Q_OBJECT
public:
    struct Parameters {
        NormalizedPost post;
        bool isExpanded = false;
        std::function<void()> onToggle;
        std::function<void()> onInsights;
        // Shown only when expanded; the card takes ownership.
        QWidget* commentsSection = nullptr;
        // The carousel over the post's pictures, from a page.
        std::function<void(QStringList images, int index)> openImages;
        // Runs only when the post has a video address.
        std::function<void(QString videoUrl)> openVideo;
    };

    // `now` gives the current time for the age.
    PostCard(Parameters parameters, const std::function<QDateTime()>& now, QWidget* parent = nullptr);

    const NormalizedPost& post() const { return _params.post; }
    KitLabel* textLabel() const { return _text; }
    PostMediaView* mediaView() const { return _media; }
    // The counts as shown, in order: likes, comments, shares when shown.
    QStringList countTexts() const { return _counts; }
    QString ageText() const { return _age; }
    bool showsCommentsHint() const { return _hint != nullptr; }
    QWidget* insightsButton() const { return _insights; }
    QWidget* commentsSection() const { return _params.isExpanded ? _params.commentsSection : nullptr; }

private:
    Parameters _params;
    KitLabel* _text = nullptr;
    PostMediaView* _media = nullptr;
    QStringList _counts;
    QString _age;
    QWidget* _hint = nullptr;
    QWidget* _insights = nullptr;
};
