#include "ui/style/scroll_bar_style.h"

#include "ui/style/app_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOptionSlider>

ScrollBarStyle::ScrollBarStyle(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion")))
{ }

void ScrollBarStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // A click still focuses it, so the keys scroll what was clicked.
    if (qobject_cast<QScrollArea*>(widget) && widget->focusPolicy() == Qt::StrongFocus)
        widget->setFocusPolicy(Qt::ClickFocus);
}

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return extent;
    case PM_ScrollBarSliderMin:
        return minimumThumb;
    case PM_ScrollView_ScrollBarSpacing:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ScrollBarStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    // A click on the track jumps there, as on most desktops today.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return 1;
    if (hint == SH_ScrollBar_ContextMenu)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect ScrollBarStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl sub, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);

    const QRect whole = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? whole.width() : whole.height();
    const int span = bar->maximum - bar->minimum;
    int thumbLength = length;
    if (span > 0) {
        const qint64 page = qMax(1, bar->pageStep);
        thumbLength = static_cast<int>(qint64(length) * page / (page + span));
        thumbLength = qBound(qMin(minimumThumb, length), thumbLength, length);
    }
    const int travel = length - thumbLength;
    const int thumbStart = span > 0
        ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, travel, bar->upsideDown)
        : 0;
    const auto along = [&](int start, int size) {
        return horizontal ? QRect(whole.x() + start, whole.y(), size, whole.height())
                          : QRect(whole.x(), whole.y() + start, whole.width(), size);
    };
    switch (sub) {
    case SC_ScrollBarSlider:
        return along(thumbStart, thumbLength);
    case SC_ScrollBarGroove:
        return whole;
    case SC_ScrollBarSubPage:
        return along(0, thumbStart);
    case SC_ScrollBarAddPage:
        return along(thumbStart + thumbLength, length - thumbStart - thumbLength);
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
    case SC_ScrollBarFirst:
    case SC_ScrollBarLast:
        return {};
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void ScrollBarStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (bar->maximum <= bar->minimum)
        return; // nothing to scroll: the track stays empty
    const bool active
        = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    const bool overBar = bar->state & State_MouseOver;
    QColor thumb = AppTheme::txtTertiary(widget);
    thumb.setAlphaF(active ? 0.75 : overBar ? 0.55 : 0.35);
    const QRectF rect = QRectF(subControlRect(control, option, SC_ScrollBarSlider, widget))
                            .adjusted(thumbInset, thumbInset, -thumbInset, -thumbInset);
    if (rect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(thumb);
    const qreal radius = qMin(rect.width(), rect.height()) / 2;
    painter->drawRoundedRect(rect, radius, radius);
    painter->restore();
}

QRect ThumbScrollBar::thumbRect() const
{
    if (maximum() <= minimum())
        return {};
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void ThumbScrollBar::sliderChange(SliderChange change)
{
    const bool moves
        = change == SliderRangeChange || change == SliderValueChange || change == SliderStepsChange;
    if (!moves || !isVisible() || !_paintedOnce) {
        QScrollBar::sliderChange(change);
        return;
    }
    const QRect now = thumbRect();
    if (now == _painted)
        return;
    // What both thumbs cover, less their round ends, looks the same.
    const int ends = orientation() == Qt::Vertical ? width() : height();
    QRect kept = _painted.intersected(now);
    kept
        = orientation() == Qt::Vertical ? kept.adjusted(0, ends, 0, -ends) : kept.adjusted(ends, 0, -ends, 0);
    QRegion dirty = QRegion(_painted).united(QRegion(now));
    if (!kept.isEmpty())
        dirty -= kept;
    update(dirty);
}

void ThumbScrollBar::paintEvent(QPaintEvent* event)
{
    _painted = thumbRect();
    _paintedOnce = true;
    QScrollBar::paintEvent(event);
}
