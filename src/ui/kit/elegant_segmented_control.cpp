#include "ui/kit/elegant_segmented_control.h"

#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ElegantSegmentedControl::ElegantSegmentedControl(
    const QList<ElegantSegmentedOption>& options, QWidget* parent, const SegmentedStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _options(options)
    , _pill(new KitAnimation(this))
    , _emphasis(new KitAnimation(this, 1.0))
{
    setClickable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ElegantSegmentedControl::setOptions(const QList<ElegantSegmentedOption>& options)
{
    _options = options;
    const int i = selectedIndex();
    if (i >= 0)
        _pill->jumpTo(i);
    updateGeometry();
    update();
}

int ElegantSegmentedControl::selectedIndex() const
{
    for (int i = 0; i < _options.size(); ++i)
        if (_selected.isValid() && _options[i].value == _selected)
            return i;
    return -1;
}

void ElegantSegmentedControl::setSelectedValue(const QVariant& value)
{
    const int before = selectedIndex();
    _selected = value;
    const int after = selectedIndex();
    if (after < 0) {
        update();
        return;
    }
    if (before < 0) {
        _pill->jumpTo(after);
    } else if (before != after) {
        _previous = before;
        _pill->animateTo(after, _style.slideMs, QEasingCurve::OutCubic);
        _emphasis->jumpTo(0.0);
        _emphasis->animateTo(1.0, _style.styleMs, QEasingCurve::OutCubic);
    }
    if (before != after) {
        QAccessible::State changed;
        changed.selected = true;
        KitAccessibility::notifyState(this, changed);
    }
    update();
}

qreal ElegantSegmentedControl::segmentWidth() const
{
    // In logical pixels, measured in the fonts drawn at the zoom in force:
    // font sizes round at each zoom, so a width taken at zoom 1 and scaled
    // would cut the widest label short at another.
    const qreal zoom = pxf(1.0);
    const QFontMetricsF selected(KitPaint::font(this, _style.selected));
    const QFontMetricsF unselected(KitPaint::font(this, _style.unselected));
    qreal widest = 0;
    for (const auto& o : _options)
        widest = qMax(widest,
            std::ceil(qMax(selected.horizontalAdvance(o.label), unselected.horizontalAdvance(o.label))));
    return (zoom > 0 ? widest / zoom : widest) + _style.segmentExtra;
}

qreal ElegantSegmentedControl::pillPosition() const
{
    return _pill->value();
}

QSize ElegantSegmentedControl::sizeHint() const
{
    return { int(std::ceil(pxf(segmentWidth() * _options.size() + 2 * _style.padding))),
        int(std::ceil(pxf(_style.height + 2 * _style.padding))) };
}

int ElegantSegmentedControl::segmentAt(const QPointF& pos) const
{
    const qreal x = pos.x() - pxf(_style.padding);
    const qreal w = pxf(segmentWidth());
    if (x < 0 || w <= 0)
        return -1;
    const int i = int(x / w);
    return i < _options.size() ? i : -1;
}

QRect ElegantSegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= _options.size())
        return {};
    const qreal pad = pxf(_style.padding);
    const qreal w = pxf(segmentWidth());
    return QRectF(pad + index * w, pad, w, height() - 2 * pad).toAlignedRect();
}

void ElegantSegmentedControl::choose(int index)
{
    if (index >= 0 && index < _options.size() && isEnabled())
        Q_EMIT valueChosen(_options[index].value);
}

void ElegantSegmentedControl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = isPressed();
    KitWidget::mouseReleaseEvent(event);
    if (wasPressed && isEnabled() && rect().contains(event->position().toPoint())) {
        choose(segmentAt(event->position()));
    }
}

void ElegantSegmentedControl::keyPressEvent(QKeyEvent* event)
{
    if (_options.isEmpty() || !isEnabled() || KitFocus::isChord(event))
        return KitWidget::keyPressEvent(event);
    int i = selectedIndex();
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        i = qBound(0, (i < 0 ? 0 : i) + (event->key() == Qt::Key_Left ? -1 : 1), int(_options.size()) - 1);
        Q_EMIT valueChosen(_options[i].value);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (i >= 0)
            Q_EMIT valueChosen(_options[i].value);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ElegantSegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(KitPaint::roundedRect(r, r.height() / 2),
        AppTheme::withAlpha(AppTheme::txtTertiary(this), _style.trackAlpha));
    const qreal pad = pxf(_style.padding);
    const qreal w = pxf(segmentWidth());
    const qreal h = r.height() - 2 * pad;
    const int selected = selectedIndex();
    if (selected >= 0) {
        const QRectF pill(pad + _pill->value() * w, pad, w, h);
        BoxDecoration d;
        d.fill = AppTheme::bgCard(this);
        d.setRadius(h / 2);
        d.shadows = { { AppTheme::shade(20), { 0, pxf(2) }, pxf(8), 0 } };
        paintDecoration(p, pill, d);
    }
    const qreal e = _emphasis->value();
    for (int i = 0; i < _options.size(); ++i) {
        qreal sel = i == selected ? e : (i == _previous ? 1 - e : 0);
        if (selected < 0)
            sel = 0;
        const TextSpec& spec = sel >= 0.5 ? _style.selected : _style.unselected;
        const QColor a = AppTheme::txtTertiary(this), b = AppTheme::txtPrimary(this);
        QColor ink = AppTheme::mix(a, b, sel);
        ink.setAlphaF(1.0);
        const QFont f = KitPaint::font(this, spec);
        p.setFont(f);
        p.setPen(ink);
        const QRectF seg(pad + i * w, pad, w, h);
        p.drawText(
            seg, Qt::AlignCenter, QFontMetricsF(f).elidedText(_options[i].label, Qt::ElideRight, w - pxf(8)));
    }
    if (showsFocusRing())
        KitPaint::focusRing(p, this, r, r.height() / 2);
}
