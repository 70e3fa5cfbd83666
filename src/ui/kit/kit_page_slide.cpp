#include "ui/kit/kit_page_slide.h"

#include <QPainter>
#include <QVariantAnimation>

KitPageSlide::KitPageSlide(QWidget* page, QPixmap before, int step, QWidget* parent)
    : QWidget(parent)
    , _page(page)
    , _before(std::move(before))
    , _step(step)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->setParent(this);
    auto* slide = new QVariantAnimation(this);
    slide->setDuration(220);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _progress = value.toReal();
        place();
    });
    connect(slide, &QVariantAnimation::finished, this, [this] {
        _progress = 1;
        _before = QPixmap();
        place();
    });
    _motion = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize KitPageSlide::sizeHint() const
{
    return _page ? _page->sizeHint() : QSize();
}

void KitPageSlide::resizeEvent(QResizeEvent*)
{
    place();
}

void KitPageSlide::paintEvent(QPaintEvent*)
{
    if (_before.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QPointF(-_step * _progress * width(), 0), _before);
}

void KitPageSlide::place()
{
    if (_page)
        _page->setGeometry(QRect(QPoint(int(_step * (1 - _progress) * width()), 0), size()));
    update();
}
