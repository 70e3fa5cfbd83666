#include "ui/kit/overlays/toast_stack.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_surface.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/overlays/toast_card.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
using OverlayStyles::toastStyle;
} // namespace

QColor toastAccentColor(ToastVariant variant)
{
    switch (variant) {
    case ToastVariant::success:
        return QColor::fromRgba(AppTheme::checkGreen);
    case ToastVariant::error:
        return QColor::fromRgba(AppTheme::errorRed);
    case ToastVariant::info:
        return QColor::fromRgba(AppTheme::infoBlue);
    case ToastVariant::warning:
        return QColor::fromRgba(AppTheme::warningAmber);
    }
    return QColor::fromRgba(AppTheme::infoBlue);
}

ToastStack::ToastStack(OverlayHost* host)
    : QWidget(host)
    , _host(host)
{
    setObjectName(QStringLiteral("ToastStack"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(host->rect());
    hide();
}

bool ToastStack::isWide() const
{
    // In logical pixels at the zoom the window's toasts are drawn at.
    return width() >= ZoomScope::px(this, toastStyle().wideBreakpoint);
}

bool ToastStack::holdsTheQueue() const
{
    return std::any_of(_toasts.cbegin(), _toasts.cend(),
        [](const AnimatedToast* toast) { return !toast->item().persistent; });
}

void ToastStack::add(ToastItem item)
{
    if (holdsTheQueue()) {
        _waiting << std::move(item);
        return;
    }
    present(std::move(item));
}

void ToastStack::present(ToastItem item)
{
    auto toast = new AnimatedToast(std::move(item), this);
    _toasts << toast;
    show();
    raise();
    relayout();
    toast->show();
}

void ToastStack::remove(AnimatedToast* toast)
{
    if (!_toasts.removeOne(toast))
        return;
    toast->hide();
    toast->deleteLater();
    if (!holdsTheQueue() && !_waiting.isEmpty()) {
        // The next notice takes the place, with its whole duration ahead
        // (and the ones behind a persistent one with it).
        while (!holdsTheQueue() && !_waiting.isEmpty())
            present(_waiting.takeFirst());
        return;
    }
    // The others close the gap at once and keep their timers.
    relayout();
    if (_toasts.isEmpty())
        hide();
}

void ToastStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool ToastStack::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == ZoomScope::changeEventType())
        QMetaObject::invokeMethod(this, &ToastStack::relayout, Qt::QueuedConnection);
    return handled;
}

void ToastStack::relayout()
{
    const bool wide = isWide();
    // The toasts' faces follow the zoom in force at the window: so do their
    // widths, margins and gaps, or a zoomed face would be cut to the width
    // of an unzoomed slot.
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    int bottom = height() - px(toastStyle().bottomMargin) - (_host ? _host->toastBottomInset() : 0);
    for (auto it = _toasts.crbegin(); it != _toasts.crend(); ++it) {
        AnimatedToast* toast = *it;
        int w;
        int x;
        if (wide) {
            w = std::clamp(toast->preferredWidth(), px(toastStyle().minWidth), px(toastStyle().maxWidth));
            w = std::min(w, std::max(0, width() - 2 * px(toastStyle().wideSideMargin)));
            x = width() - px(toastStyle().wideSideMargin) - w;
        } else {
            w = std::max(0, width() - 2 * px(toastStyle().narrowSideMargin));
            x = px(toastStyle().narrowSideMargin);
        }
        const int h = toast->heightForWidth(w);
        toast->setSlot(QRect(x, bottom - h, w, h), wide);
        bottom -= h + px(toastStyle().gap);
    }
    updateInput();
}

QRegion ToastStack::inputRegion() const
{
    QRegion region;
    for (const AnimatedToast* toast : _toasts)
        region += toast->slot().translated(pos());
    return region;
}

bool ToastStack::isDrawnAt(const QPoint& point) const
{
    return std::any_of(_toasts.cbegin(), _toasts.cend(),
        [&point](const AnimatedToast* toast) { return toast->cardGeometry().contains(point); });
}

void ToastStack::updateInput()
{
    // Only the cards take clicks; their shadows let them through to the page
    // (and to the composer's buttons under a shadow's reach). The region is
    // where the cards rest, not where a sliding card is drawn this frame: a
    // new mask repaints everything around it, the page under the stack
    // included, so it changes only when a card comes, goes or moves place.
    QRegion own;
    for (const AnimatedToast* toast : _toasts)
        own += toast->slot();
    if (own == mask())
        return;
    if (own.isEmpty())
        clearMask();
    else
        setMask(own);
    Q_EMIT inputRegionChanged();
}

AnimatedToast::AnimatedToast(ToastItem item, ToastStack* stack)
    : QWidget(stack)
    , _item(std::move(item))
    , _stack(stack)
    , _animation(new KitAnimation(this, 0.0))
    , _effect(new OverlayTransitionEffect(this))
{
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<AnimatedToast> self(this);
    auto dismissFn = [self] {
        if (self)
            self->dismiss();
    };
    if (_item.builder)
        _face = _item.builder(dismissFn);
    if (!_face)
        _face = new ToastCard(_item, dismissFn, this);
    _face->setParent(this);
    layout->addWidget(_face);
    setGraphicsEffect(_effect);
    _effect->setState(0, 1, QPointF(0.5, 0.5));

    connect(_animation, &KitAnimation::valueChanged, this, [this] { applyTransition(); });
    connect(_animation, &KitAnimation::finished, this, [this] {
        if (_dismissing && _stack)
            _stack->remove(this);
    });
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &AnimatedToast::dismiss);
    // The timer counts from the moment the toast appears; a persistent
    // toast has none.
    if (!_item.persistent)
        _timer.start(std::max<std::chrono::milliseconds>(_item.duration, std::chrono::milliseconds(0)));
    _animation->animateTo(1.0, toastStyle().animationMs, QEasingCurve::OutCubic);
}

AnimatedToast::~AnimatedToast()
{
    _timer.stop();
}

void AnimatedToast::dismiss()
{
    if (_dismissing)
        return;
    _dismissing = true;
    _timer.stop();
    if (_animation->value() <= 0.0) {
        if (_stack)
            _stack->remove(this);
        return;
    }
    _animation->animateTo(0.0, toastStyle().animationMs, QEasingCurve::OutCubic);
}

int AnimatedToast::preferredWidth() const
{
    // The default card fills the widest bound; a custom face says how wide it
    // would like to be.
    if (qobject_cast<ToastCard*>(_face))
        return ZoomScope::px(this, toastStyle().maxWidth);
    return _face->sizeHint().width();
}

int AnimatedToast::heightForWidth(int width) const
{
    if (auto surface = qobject_cast<OverlaySurface*>(_face))
        return surface->cardHeightForWidth(width);
    return _face->hasHeightForWidth() ? _face->heightForWidth(width) : _face->sizeHint().height();
}

QRect AnimatedToast::cardGeometry() const
{
    if (auto surface = qobject_cast<OverlaySurface*>(_face))
        return geometry().marginsRemoved(surface->shadowMargins());
    return geometry();
}

void AnimatedToast::setSlot(const QRect& slot, bool wide)
{
    _slot = slot;
    _wide = wide;
    applyTransition();
}

void AnimatedToast::applyTransition()
{
    const qreal t = _animation->value();
    QRect place = _slot;
    if (auto surface = qobject_cast<OverlaySurface*>(_face)) {
        // The slot is the card; the face is larger by its shadow's reach.
        place = _slot.marginsAdded(surface->shadowMargins());
    }
    const qreal away = 1.0 - t;
    if (_wide)
        place.translate(int(std::lround(away * toastStyle().slideFraction * _slot.width())), 0);
    else
        place.translate(0, int(std::lround(away * toastStyle().slideFraction * _slot.height())));
    setGeometry(place);
    _effect->setState(t, 1.0, QPointF(0.5, 0.5));
    if (_stack)
        _stack->updateInput();
}
