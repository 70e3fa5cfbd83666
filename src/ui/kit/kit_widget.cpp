#include "ui/kit/kit_widget.h"

#include "ui/kit/keyboard_focus.h"

#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QCache>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace {

struct CachedPaint {
    QImage image;
    size_t state = 0;
    qreal zoom = 0;
};

// The images of paintCached(), by widget, within one budget (kilobytes) that
// holds a few screens of rows at a device pixel ratio of 2. Never destroyed:
// widgets may outlive static destruction.
QCache<const KitWidget*, CachedPaint>& paintCache()
{
    static auto* cache = new QCache<const KitWidget*, CachedPaint>(96 * 1024);
    return *cache;
}

} // namespace

namespace {

// Whether the user's last input was the keyboard: focus that Qt moves on by
// itself with a Tab reason (the focused widget went away after a click) is
// no keyboard focus and shows no ring.
class LastInputWatch : public QObject {
public:
    static bool keyboard() { return watch()._keyboard; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            _keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            _keyboard = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    static LastInputWatch& watch()
    {
        static LastInputWatch* instance = [] {
            auto* w = new LastInputWatch;
            if (QCoreApplication* app = QCoreApplication::instance()) {
                w->setParent(app);
                app->installEventFilter(w);
            }
            return w;
        }();
        return *instance;
    }
    bool _keyboard = true;
};

} // namespace

KitWidget::KitWidget(QWidget* parent)
    : QWidget(parent)
{
    LastInputWatch::keyboard(); // installed with the first kit widget
    setAttribute(Qt::WA_Hover);
    connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
        invalidatePaintCache();
        themeChanged();
    });
}

KitWidget::~KitWidget()
{
    invalidatePaintCache();
}

void KitWidget::invalidatePaintCache()
{
    if (_paintCached)
        paintCache().remove(this);
    _paintCached = false;
}

void KitWidget::paintCached(QPainter& painter, size_t state, const std::function<void(QPainter&)>& draw)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (pixels.isEmpty())
        return;
    const qreal z = zoom();
    CachedPaint* cached = _paintCached ? paintCache().object(this) : nullptr;
    if (!cached || cached->image.size() != pixels || !qFuzzyCompare(cached->image.devicePixelRatio(), dpr)
        || cached->state != state || !qFuzzyCompare(cached->zoom, z)) {
        auto* entry = new CachedPaint;
        entry->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        entry->image.setDevicePixelRatio(dpr);
        entry->image.fill(Qt::transparent);
        entry->state = state;
        entry->zoom = z;
        {
            QPainter p(&entry->image);
            p.setRenderHints(painter.renderHints());
            draw(p);
        }
        const int cost = std::max(1, int(qint64(pixels.width()) * pixels.height() * 4 / 1024));
        if (!paintCache().insert(this, entry, cost)) {
            // Larger than the whole budget: paint directly, keep nothing.
            _paintCached = false;
            draw(painter);
            return;
        }
        _paintCached = true;
        cached = paintCache().object(this);
    }
    painter.drawImage(QPointF(0, 0), cached->image);
}

qreal KitWidget::zoom() const
{
    return ZoomScope::factorAt(this);
}
int KitWidget::px(qreal logical) const
{
    return ZoomScope::px(this, logical);
}
qreal KitWidget::pxf(qreal logical) const
{
    return logical * zoom();
}

void KitWidget::themeChanged()
{
    update();
}

void KitWidget::zoomChanged()
{
    invalidatePaintCache();
    updateGeometry();
    update();
}

void KitWidget::setClickable(bool clickable)
{
    _clickable = clickable;
    // A widget that turns clickable becomes a Tab stop; the stop it gave
    // goes again when it no longer takes clicks, so an untappable chip is
    // passed by. A focus policy of the widget's own is kept either way.
    if (clickable && focusPolicy() == Qt::NoFocus) {
        setFocusPolicy(Qt::StrongFocus);
        _raisedFocus = true;
    } else if (!clickable && _raisedFocus) {
        if (focusPolicy() == Qt::StrongFocus)
            setFocusPolicy(Qt::NoFocus);
        _raisedFocus = false;
    }
    updateCursor();
}

void KitWidget::setDisabledCursor(Qt::CursorShape shape)
{
    _disabledCursor = shape;
    updateCursor();
}

void KitWidget::updateCursor()
{
    if (!_clickable)
        unsetCursor();
    else
        setCursor(isEnabled() ? Qt::PointingHandCursor : _disabledCursor);
}

namespace {
constexpr qreal kitFocusRingRadius = 6;
} // namespace

bool KitWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && showsFocusRing()) {
        // Every control that took focus from the keyboard shows it: the
        // kit's ring when the widget's own paint drew none.
        KitPaint::forgetLastFocusRingWidget();
        const bool handled = QWidget::event(event);
        if (KitPaint::lastFocusRingWidget() != this) {
            QPainter painter(this);
            KitPaint::focusRing(painter, this, QRectF(rect()), pxf(kitFocusRingRadius));
        }
        return handled;
    }
    switch (event->type()) {
    case QEvent::HoverEnter:
        if (!_hovered) {
            _hovered = true;
            interactionChanged();
            Q_EMIT hoverChanged(true);
        }
        break;
    case QEvent::HoverLeave:
        if (_hovered || _pressed) {
            _hovered = false;
            _pressed = false;
            interactionChanged();
            Q_EMIT hoverChanged(false);
        }
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            _pressed = false;
        if (_clickable)
            updateCursor();
        interactionChanged();
        break;
    case QEvent::ParentChange:
    case QEvent::Show:
        // Moved under another zoom scope since sizes were last taken.
        if (!qFuzzyCompare(zoom(), _knownZoom)) {
            _knownZoom = zoom();
            zoomChanged();
        }
        break;
    default:
        if (event->type() == ZoomScope::changeEventType()) {
            _knownZoom = zoom();
            zoomChanged();
            return true;
        }
        break;
    }
    return QWidget::event(event);
}

void KitWidget::mousePressEvent(QMouseEvent* event)
{
    if (_clickable && event->button() == Qt::LeftButton && isEnabled()) {
        _pressed = true;
        _keyboardFocus = false;
        interactionChanged();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KitWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (_clickable && _pressed && event->button() == Qt::LeftButton) {
        _pressed = false;
        interactionChanged();
        if (rect().contains(event->position().toPoint()) && isEnabled())
            clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void KitWidget::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (_clickable && isEnabled() && !event->isAutoRepeat()
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool KitFocus::isChord(const QKeyEvent* event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

bool KitFocus::fromKeyboard(Qt::FocusReason reason)
{
    return (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && LastInputWatch::keyboard();
}

void KitWidget::focusInEvent(QFocusEvent* event)
{
    _keyboardFocus = KitFocus::fromKeyboard(event->reason());
    update();
    QWidget::focusInEvent(event);
}

void KitWidget::focusOutEvent(QFocusEvent* event)
{
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}
