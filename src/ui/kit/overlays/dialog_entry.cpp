#include "ui/kit/overlays/dialog_entry.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QEvent>
#include <QVBoxLayout>

namespace dialog_geometry {

QRect card(const QSize& area, const DialogFrame& frame, int contentWidth, int heightForWidth)
{
    int w = std::min(frame.maxWidth, std::max(0, area.width() - 2 * frame.inset));
    if (frame.shrinkWrap)
        w = std::min(w, contentWidth);
    int maxH = std::max(0, area.height() - 2 * frame.inset);
    if (frame.maxHeight > 0)
        maxH = std::min(maxH, frame.maxHeight);
    const int h = std::clamp(heightForWidth, 0, maxH);
    return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

} // namespace dialog_geometry

DialogEntry::DialogEntry(OverlayHost* host, OverlaySurface* surface, const DialogFrame& frame)
    : OverlayEntry(host)
    , _surface(surface)
    , _frame(frame)
    , _effect(new OverlayTransitionEffect(surface))
{
    setObjectName(QStringLiteral("DialogEntry"));
    _surface->setParent(this);
    _surface->setGraphicsEffect(_effect);
    _surface->installEventFilter(this);
    setTransition(OverlayStyles::dialog.transitionMs, QEasingCurve::OutCubic);
    setBarrierColor(AppTheme::shadeF(OverlayStyles::dialog.barrierAlpha));
}

OverlaySurface* DialogEntry::elegantCardSurface(ElegantCard** card)
{
    const DialogStyle& style = OverlayStyles::dialog;
    CardStyle cardStyle = CardStyles::lifted;
    cardStyle.padding = KitInsets::all(style.padding);
    cardStyle.radius = style.radius;
    auto surface = new OverlaySurface;
    // The card paints itself and its shadow; the surface only leaves room
    // for that shadow and carries the transition.
    surface->setPaintsDecoration(false);
    surface->setDecoration([](const QWidget* context) {
        BoxDecoration d;
        d.shadows = ElegantSurface::shadows(ElegantElevation::lifted, ZoomScope::factorAt(context));
        return d;
    });
    auto elegant = new ElegantCard(cardStyle, surface);
    surface->contentLayout()->addWidget(elegant);
    if (card)
        *card = elegant;
    return surface;
}

void DialogEntry::layoutContent()
{
    if (width() <= 0 || height() <= 0)
        return;
    const QMargins m = _surface->shadowMargins();
    const int contentWidth = _surface->sizeHint().width() - m.left() - m.right();
    const int w = std::min(_frame.maxWidth, std::max(0, width() - 2 * _frame.inset));
    const int cw = _frame.shrinkWrap ? std::min(w, contentWidth) : w;
    const QRect card = dialog_geometry::card(size(), _frame, contentWidth, _surface->cardHeightForWidth(cw));
    _surface->setCardGeometry(card);
    _effect->setState(transitionValue(), 1.0, QPointF(0.5, 0.5));
}

bool DialogEntry::isOnSurface(const QPoint& pos) const
{
    return _surface->cardGeometry().contains(pos);
}

bool DialogEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _surface && event->type() == QEvent::LayoutRequest)
        layoutContent();
    return OverlayEntry::eventFilter(watched, event);
}
