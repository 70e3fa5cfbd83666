#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A turn from one page to another: the page that was in view (`before`, a
// picture of it) slides out to one side while `page`, which the slide
// takes as its child, slides in from the other, over 220 ms easing out.
// `step` +1 brings the page in from the right, -1 from the left. At the end
// the page fills the slide and the picture is dropped.
class KitPageSlide : public QWidget {
public:
    KitPageSlide(QWidget* page, QPixmap before, int step, QWidget* parent = nullptr);

    // The running slide; none once it ended.
    QVariantAnimation* motion() const { return _motion; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<QWidget> _page;
    QPixmap _before;
    int _step;
    qreal _progress = 0;
    QPointer<QVariantAnimation> _motion;
};
