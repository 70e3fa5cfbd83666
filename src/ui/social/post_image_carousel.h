#pragma once

#include "ui/content/picture_zoom.h"
#include "ui/kit/kit_widget.h"

#include <QImage>
#include <QList>
#include <QStringList>

class ElegantIconButton;
class QPropertyAnimation;

// A post's pictures over the whole window, one page each, on a dark veil:
// the picture whole in the middle (a faint mark when it cannot be read), a
// close cross at the top right and, for more than one picture, an "n / m"
// pill near the bottom. A drag sideways or the arrow keys turn the page (the
// pages slide into place), the wheel zooms and a drag pans a zoomed picture; a tap anywhere else, the
// cross or Escape closes it.
class PostImageCarousel : public KitWidget {
    Q_OBJECT
    // Where the pages stand, in pages: 2.0 shows the third picture alone,
    // 2.5 half of the third and half of the fourth.
    Q_PROPERTY(qreal slide READ slide WRITE setSlide)
public:
    PostImageCarousel(QStringList images, int initialIndex, QWidget* window);

    // Opens one over `from`'s window at the picture `index`.
    static PostImageCarousel* open(QWidget* from, const QStringList& images, int index);

    int currentIndex() const { return _current; }
    void setCurrentIndex(int index);
    // "2 / 5"; empty for a single picture, which shows no counter.
    QString counterText() const;
    QRect counterRect() const;
    ElegantIconButton* closeButton() const { return _close; }
    qreal zoomFactor() const { return _zoom.factor(); }
    bool pictureFailed(int index) const { return _failed.value(index); }
    qreal slide() const { return _slide; }
    void setSlide(qreal slide);
    // Slides `slide` to the current page after each turn.
    QPropertyAnimation* pageTurn() const { return _turn; }

Q_SIGNALS:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish();

    QStringList _images;
    QList<QImage> _loaded;
    QList<bool> _failed;
    int _current = 0;
    qreal _slide = 0.0;
    QPropertyAnimation* _turn = nullptr;
    PictureZoom _zoom;
    QPointF _pressAt;
    QPointF _lastAt;
    bool _pressed = false;
    bool _dragged = false;
    ElegantIconButton* _close = nullptr;
};
