#include "ui/kit/kit_reveal_box.h"

#include <QEvent>

#include <cmath>

KitRevealBox::KitRevealBox(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , _content(content)
{
    content->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Closed, its controls are out of the Tab chain too.
    content->setVisible(false);
}

int KitRevealBox::naturalHeight(int width) const
{
    if (_content->hasHeightForWidth())
        return _content->heightForWidth(width);
    return _content->sizeHint().height();
}

void KitRevealBox::setProgress(qreal progress)
{
    // Shown while any of it shows; hidden once it has closed.
    if (progress > 0)
        _content->setVisible(true);
    else if (_progress > 0)
        _content->setVisible(false);
    _progress = progress;
    updateGeometry();
    setFixedHeight(int(std::lround(naturalHeight(width() > 0 ? width() : sizeHint().width()) * _progress)));
}

QSize KitRevealBox::sizeHint() const
{
    return { _content->sizeHint().width(), int(std::lround(_content->sizeHint().height() * _progress)) };
}

void KitRevealBox::fitContent()
{
    _content->setGeometry(0, 0, width(), naturalHeight(width()));
    const int h = int(std::lround(naturalHeight(width()) * _progress));
    if (h != height())
        setFixedHeight(h);
}

void KitRevealBox::resizeEvent(QResizeEvent*)
{
    fitContent();
}

bool KitRevealBox::event(QEvent* event)
{
    // The content's size changed (new text, zoom): follow it.
    if (event->type() == QEvent::LayoutRequest) {
        fitContent();
        return true;
    }
    return QWidget::event(event);
}
