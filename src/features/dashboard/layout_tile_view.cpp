#include "features/dashboard/layout_tile_view.h"

#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/zoom_scope.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

LayoutTileView::LayoutTileView(WidgetTileInputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A footer that leads somewhere shows the hand even on a tile that is
    // not tappable itself.
    setMouseTracking(true);
    // A button to assistive technology: Enter opens the place the keyboard is on.
    KitAccessibility::setRole(this, QAccessible::Button);
    setAccessibleName(_inputs.widget.title);
    syncFocusPolicy();
}

void LayoutTileView::mouseMoveEvent(QMouseEvent* event)
{
    const WidgetTileHit::Kind kind = layoutAt(width()).hitTest(event->position()).kind;
    const bool leads = kind == WidgetTileHit::Kind::footer || kind == WidgetTileHit::Kind::suggestion;
    setCursor(_tappable || leads ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void LayoutTileView::setInputs(WidgetTileInputs inputs)
{
    _inputs = std::move(inputs);
    if (accessibleName() != _inputs.widget.title)
        setAccessibleName(_inputs.widget.title);
    _layoutWidth = -1;
    updateGeometry();
    syncFocusPolicy();
    update();
}

void LayoutTileView::setTappable(bool tappable)
{
    _tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    syncFocusPolicy();
}

void LayoutTileView::setEveryPlaceActive(bool active)
{
    _everyPlace = active;
    syncFocusPolicy();
}

QList<WidgetTileFocusTarget> LayoutTileView::places() const
{
    QList<WidgetTileFocusTarget> targets = layoutAt(width()).focusTargets();
    if (!_everyPlace) {
        // The layout offers a footer and suggestions only where they lead somewhere.
        targets.removeIf([this](const WidgetTileFocusTarget& target) {
            return !(target.hit.kind == WidgetTileHit::Kind::footer
                || target.hit.kind == WidgetTileHit::Kind::suggestion
                || (target.hit.kind == WidgetTileHit::Kind::tile && _tappable));
        });
    }
    return targets;
}

void LayoutTileView::setFocusedPlace(int place)
{
    _focusPlace = std::clamp(place, 0, std::max(0, int(places().size()) - 1));
    if (showsFocusRing())
        revealPlace();
    update();
}

bool LayoutTileView::showsFocusRing() const
{
    return hasFocus() && _keyboardFocus && _focusPlace < places().size();
}

void LayoutTileView::syncFocusPolicy()
{
    const bool any = !places().isEmpty();
    setFocusPolicy(any ? Qt::StrongFocus : Qt::NoFocus);
    if (!any && hasFocus())
        clearFocus();
    _focusPlace = std::clamp(_focusPlace, 0, std::max(0, int(places().size()) - 1));
}

void LayoutTileView::activatePlace(const WidgetTileHit& hit, const QPoint& globalPos)
{
    if (hit.kind == WidgetTileHit::Kind::none)
        return;
    if (hit.kind == WidgetTileHit::Kind::footer)
        Q_EMIT footerActivated();
    else if (hit.kind == WidgetTileHit::Kind::suggestion)
        Q_EMIT suggestionActivated(hit.index);
    else if (_tappable)
        Q_EMIT activated();
    Q_EMIT placeActivated(hit, globalPos);
}

void LayoutTileView::revealPlace()
{
    const QList<WidgetTileFocusTarget> targets = places();
    if (_focusPlace >= targets.size())
        return;
    const QRect rect = targets.at(_focusPlace).rect.toAlignedRect();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(w);
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(this))
            continue;
        const QPoint centre = mapTo(scroll->widget(), rect.center());
        const int margin = ZoomScope::px(this, 8);
        scroll->ensureVisible(centre.x(), centre.y(), rect.width() / 2 + margin,
            std::min(rect.height() / 2 + margin, scroll->viewport()->height() / 2));
        return;
    }
}

const WidgetTileLayout& LayoutTileView::layoutAt(int width) const
{
    width = std::max(width, 120);
    if (width != _layoutWidth) {
        _layout = WidgetTileLayout(_inputs, width, this);
        _layoutWidth = width;
    }
    return _layout;
}

int LayoutTileView::heightForWidth(int width) const
{
    return layoutAt(width).height();
}

QSize LayoutTileView::sizeHint() const
{
    const int w = width() > 0 ? width() : 360;
    return { w, layoutAt(w).height() };
}

QSize LayoutTileView::minimumSizeHint() const
{
    return { 0, layoutAt(width() > 0 ? width() : 360).height() };
}

void LayoutTileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    layoutAt(width()).paint(painter, this, {});
    if (showsFocusRing()) {
        const WidgetTileFocusTarget place = places().at(_focusPlace);
        painter.setRenderHint(QPainter::Antialiasing);
        place.paintRing(painter, this);
    }
}

void LayoutTileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (layoutAt(width()).height() != height())
        updateGeometry();
    syncFocusPolicy();
}

void LayoutTileView::mousePressEvent(QMouseEvent* event)
{
    _keyboardFocus = false;
    QWidget::mousePressEvent(event);
}

void LayoutTileView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(at)) {
        const WidgetTileHit hit = layoutAt(width()).hitTest(QPointF(at));
        // The keyboard goes on from what was clicked.
        const QList<WidgetTileFocusTarget> targets = places();
        const auto clicked = std::find_if(targets.cbegin(), targets.cend(),
            [&hit](const WidgetTileFocusTarget& target) { return target.hit == hit; });
        _focusPlace = clicked != targets.cend() ? int(clicked - targets.cbegin()) : 0;
        update();
        activatePlace(hit, event->globalPosition().toPoint());
    }
    QWidget::mouseReleaseEvent(event);
}

void LayoutTileView::keyPressEvent(QKeyEvent* event)
{
    const QList<WidgetTileFocusTarget> targets = places();
    if (targets.isEmpty() || KitFocus::isChord(event))
        return QWidget::keyPressEvent(event);
    const int last = int(targets.size()) - 1;
    int next = _focusPlace;
    switch (event->key()) {
    case Qt::Key_Down:
        next = _focusPlace + 1;
        break;
    case Qt::Key_Up:
        next = _focusPlace - 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        if (!event->isAutoRepeat() && _focusPlace <= last) {
            const WidgetTileFocusTarget place = targets.at(_focusPlace);
            _keyboardFocus = true;
            update();
            activatePlace(place.hit, mapToGlobal(place.rect.bottomLeft().toPoint()));
        }
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    // Past either end the key goes on (the page scrolls).
    if (next < 0 || next > last)
        return QWidget::keyPressEvent(event);
    event->accept();
    _keyboardFocus = true;
    setFocusedPlace(next);
}

// A menu opened from the tile hands the focus back as it was: the ring shows
// again after a menu opened by Enter.
void LayoutTileView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        _keyboardFocus = KitFocus::fromKeyboard(event->reason());
    setFocusedPlace(_focusPlace);
}

void LayoutTileView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        _keyboardFocus = false;
    update();
}

void LayoutTileView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        _layoutWidth = -1;
        update();
    }
    QWidget::changeEvent(event);
}

bool LayoutTileView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == ZoomScope::changeEventType()) {
        // Laid out again at the new zoom.
        _layoutWidth = -1;
        updateGeometry();
        update();
    }
    return handled;
}
