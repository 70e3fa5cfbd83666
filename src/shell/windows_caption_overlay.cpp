#include "shell/windows_caption_overlay.h"

#include "platform/window_manager.h"
#include "shell/page_top_bar.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Marks where the window drags; the overlay itself handles the presses that
// reach it there (those the page's controls leave).
class DragArea : public QWidget {
public:
    explicit DragArea(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

} // namespace

FlagNotifier& shellTopBarMounted()
{
    static FlagNotifier* flag = new FlagNotifier;
    return *flag;
}

CaptionButton::CaptionButton(Kind kind, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , _kind(kind)
    , _action(std::move(action))
{
    Zoom::setFixedSize(this, 46, 52);
    setAttribute(Qt::WA_Hover);
}

void CaptionButton::setKind(Kind kind)
{
    _kind = kind;
    update();
}

QColor CaptionButton::backgroundColour() const
{
    if (_kind == Kind::close && (_hovered || _pressed))
        return QColor::fromRgba(AppTheme::captionCloseRed);
    if (_pressed)
        return AppTheme::role(this, ThemeRoles::captionPressed);
    if (_hovered)
        return AppTheme::role(this, ThemeRoles::captionHover);
    return Qt::transparent;
}

QColor CaptionButton::iconColour() const
{
    if (_kind == Kind::close && (_hovered || _pressed))
        return QColor(AppTheme::inkOnFill);
    return AppTheme::role(
        this, _pressed || _hovered ? ThemeRoles::captionGlyphActive : ThemeRoles::captionGlyph);
}

void CaptionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), backgroundColour());
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(iconColour(), 1.0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF box(QRectF(rect()).center() - QPointF(5, 5), QSizeF(10, 10));
    switch (_kind) {
    case Kind::minimize:
        p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        break;
    case Kind::maximize:
        p.drawRect(box);
        break;
    case Kind::restore:
        p.drawRect(box.adjusted(0, 2, -2, 0));
        p.drawPolyline(QList<QPointF> {
            box.topLeft() + QPointF(2, 0), box.topRight(), box.bottomRight() - QPointF(0, 2) });
        break;
    case Kind::close:
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
        break;
    }
}

void CaptionButton::enterEvent(QEnterEvent*)
{
    _hovered = true;
    update();
}

void CaptionButton::leaveEvent(QEvent*)
{
    _hovered = false;
    _pressed = false;
    update();
}

void CaptionButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    update();
}

void CaptionButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = _pressed && rect().contains(event->position().toPoint());
    _pressed = false;
    update();
    if (click && _action)
        _action();
}

WindowsCaptionOverlay::WindowsCaptionOverlay(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , _child(child)
{
    if (child)
        child->setParent(this);
    _drag = new DragArea(this);
    WindowManager* manager = &WindowManager::instance();
    _minimize = new CaptionButton(
        CaptionButton::Kind::minimize, [manager] { manager->minimize(); }, this);
    _maximize = new CaptionButton(
        CaptionButton::Kind::maximize,
        [this] {
            WindowManager& wm = WindowManager::instance();
            if (_maximized)
                wm.restore();
            else
                wm.maximize();
            syncMaximized();
        },
        this);
    _close = new CaptionButton(
        CaptionButton::Kind::close, [manager] { manager->close(); }, this);
    for (CaptionButton* button : { _minimize, _maximize, _close })
        button->installEventFilter(this);
    connect(manager, &WindowManager::windowStateChanged, this, &WindowsCaptionOverlay::syncMaximized);
    connect(&shellTopBarMounted(), &FlagNotifier::changed, this, &WindowsCaptionOverlay::relayout);
    syncMaximized();
    relayout();
}

// The shell's top bar may go after this part and say so.
WindowsCaptionOverlay::~WindowsCaptionOverlay()
{
    disconnect(&shellTopBarMounted(), nullptr, this, nullptr);
}

bool WindowsCaptionOverlay::inDragArea(const QPoint& pos) const
{
    return _drag->isVisible() && _drag->geometry().contains(pos);
}

void WindowsCaptionOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && inDragArea(event->position().toPoint())) {
        WindowManager::instance().startDragging();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WindowsCaptionOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !inDragArea(event->position().toPoint())) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    WindowManager& manager = WindowManager::instance();
    if (manager.isMaximized())
        manager.restore();
    else
        manager.maximize();
    syncMaximized();
}

void WindowsCaptionOverlay::syncMaximized()
{
    _maximized = WindowManager::instance().isMaximized();
    _maximize->setKind(_maximized ? CaptionButton::Kind::restore : CaptionButton::Kind::maximize);
}

void WindowsCaptionOverlay::resizeEvent(QResizeEvent*)
{
    relayout();
}

bool WindowsCaptionOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A button resized by a zoom change moves its neighbours.
    if (event->type() == QEvent::Resize
        && (watched == _minimize || watched == _maximize || watched == _close))
        relayout();
    return QWidget::eventFilter(watched, event);
}

void WindowsCaptionOverlay::relayout()
{
    if (_child)
        _child->setGeometry(rect());
    const bool dragVisible = !shellTopBarMounted().value();
    // The buttons take their size at the window's zoom (the narrow layout
    // zooms the whole window): they sit side by side by that size, flush
    // with the right edge, and the drag area runs up to their strip.
    const int strip = _minimize->width() + _maximize->width() + _close->width();
    _drag->setGeometry(0, 0, std::max(0, width() - strip), _close->height());
    _drag->setVisible(dragVisible);
    int x = width() - strip;
    for (CaptionButton* button : { _minimize, _maximize, _close }) {
        button->move(x, 0);
        button->raise();
        x += button->width();
    }
    if (dragVisible)
        _drag->raise();
}
