#pragma once

#include "ui/kit/kit_widget.h"

#include <QImage>
#include <QUrl>

class ShadowUnderlay;

// A news or social update card: the platform's logo tile, the title, the
// author-and-date line, a "+N more" chip when the story has further
// developments, a chevron, the summary (beside a thumbnail when there is
// one) and, when scored, a footer band with the importance, the score and
// the reason. A click on the body emits activated(). The thumbnail is
// fetched through KitImageSource; a failed load shows the image glyph.
class CleanUpdateListItem : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString summary;
        QString platform; // provider key of its logo
        QString date; // already formatted
        QUrl thumbnailUrl; // empty: no thumbnail
        QString author;
        std::optional<double> importance; // 0..10
        QString relevanceReason;
        int developmentCount = 0;
        bool isVideo = false;
    };

    explicit CleanUpdateListItem(const Content& content, QWidget* parent = nullptr);

    const Content& content() const { return _content; }
    // "+3 more" for four developments; empty for one or none.
    QString developmentChipText() const;
    bool hasFooter() const { return _content.importance.has_value(); }
    // The footer's importance label ("Critical", "Important", "Routine")
    // and score ("7.5/10"); empty without a score.
    QString importanceLabel() const;
    QString scoreText() const;
    enum class ThumbnailState { none, loading, loaded, failed };
    ThumbnailState thumbnailState() const { return _thumbState; }
    // Sets the picture directly (tests, callers that have it already).
    void setThumbnail(const QImage& image);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void clicked() override { Q_EMIT activated(); }
    void showEvent(QShowEvent* event) override;

private:
    struct Geometry;
    Geometry layoutFor(qreal width) const;
    void paintCard(QPainter& p) const;
    void paintThumbnail(QPainter& p, const QRectF& r) const;

    Content _content;
    QImage _thumb;
    ThumbnailState _thumbState = ThumbnailState::none;
    bool _requested = false;
};
