#include "ui/kit/kit_label.h"

#include "ui/kit/kit_paint.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

KitLabel::KitLabel(const QString& text, const TextSpec& spec, const KitInk& colour, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
    , _spec(spec)
    , _ink(colour)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void KitLabel::setText(const QString& text)
{
    if (_text == text)
        return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void KitLabel::setTextSpec(const TextSpec& spec)
{
    _spec = spec;
    _measured.clear();
    updateGeometry();
    update();
}

void KitLabel::setInk(const KitInk& colour)
{
    _ink = colour;
    update();
}

void KitLabel::setMaxLines(int lines)
{
    _maxLines = qMax(0, lines);
    updateGeometry();
    update();
}

void KitLabel::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

void KitLabel::setUpperCase(bool upper)
{
    _upper = upper;
    updateGeometry();
    update();
}

QString KitLabel::shownText() const
{
    return _upper ? _text.toUpper() : _text;
}

QSize KitLabel::sizeHint() const
{
    const QSizeF s = KitPaint::measureText(this, _spec, shownText(), KitPaint::unboundedWidth, _maxLines);
    return { int(std::ceil(s.width())), int(std::ceil(s.height())) };
}

QSize KitLabel::minimumSizeHint() const
{
    if (_text.isEmpty())
        return { 0, 0 };
    // Single-line labels elide rather than grow; wrapping ones can shrink to a word.
    return { _maxLines == 1 ? 0 : qMin(sizeHint().width(), px(40)),
        int(std::ceil(KitPaint::lineHeight(this, _spec))) };
}

int KitLabel::heightForWidth(int width) const
{
    const QString shown = shownText();
    return _measured.height(shown, _maxLines, width,
        [&] { return int(std::ceil(KitPaint::measureText(this, _spec, shown, width, _maxLines).height())); });
}

void KitLabel::changeEvent(QEvent* event)
{
    _measured.clearOn(event);
    KitWidget::changeEvent(event);
}

void KitLabel::zoomChanged()
{
    _measured.clear();
    KitWidget::zoomChanged();
}

void KitLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = KitPaint::measureText(this, _spec, shownText(), width(), _maxLines).height();
    qreal y = 0;
    if (_alignment & Qt::AlignVCenter)
        y = (height() - h) / 2;
    else if (_alignment & Qt::AlignBottom)
        y = height() - h;
    KitPaint::drawText(p, this, _spec, shownText(), QPointF(0, y), width(), _ink.resolve(this), _maxLines,
        _alignment & Qt::AlignHorizontal_Mask);
}
