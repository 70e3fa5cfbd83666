#include "ui/artifact_panel/panel_chrome.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal kHoverFillOpacity = 0.06;
constexpr qreal kButtonRadius = 6;

void paintHoverFill(QPainter& p, const QWidget* widget, const QRectF& rect, qreal amount)
{
    if (amount <= 0)
        return;
    QColor fill = AppTheme::txtPrimary(widget);
    fill.setAlphaF(kHoverFillOpacity * amount);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect, kButtonRadius, kButtonRadius);
}

} // namespace

PanelActionWidget::PanelActionWidget(QWidget* parent)
    : KitWidget(parent)
    , _hover(new KitAnimation(this))
{
    connect(_hover, &KitAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PanelActionWidget::setAction(std::function<void()> onPressed)
{
    _onPressed = std::move(onPressed);
    setClickable(static_cast<bool>(_onPressed));
    setCursor(_onPressed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!_onPressed)
        _hover->jumpTo(0);
    update();
}

qreal PanelActionWidget::hoverAmount() const
{
    return _onPressed ? _hover->value() : 0.0;
}

void PanelActionWidget::interactionChanged()
{
    _hover->animateTo(_onPressed && isHovered() ? 1.0 : 0.0, PanelIconButton::hoverFadeMs);
    update();
}

void PanelActionWidget::clicked()
{
    if (_onPressed) {
        // The action may replace this button; keep a copy while it runs.
        const auto action = _onPressed;
        action();
    }
}

PanelIconButton::PanelIconButton(KitIcon icon, const QString& tooltip, qreal iconSize, QWidget* parent)
    : PanelActionWidget(parent)
    , _icon(icon)
    , _iconSize(iconSize)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction({});
}

void PanelIconButton::setIcon(KitIcon icon)
{
    _icon = icon;
    update();
}

void PanelIconButton::setColor(std::optional<QColor> colour)
{
    _colour = colour;
    update();
}

QColor PanelIconButton::iconColor() const
{
    if (!isActionEnabled())
        return AppTheme::txtTertiary(this);
    return _colour.value_or(AppTheme::txtSecondary(this));
}

QSize PanelIconButton::sizeHint() const
{
    return QSize(px(footprint), px(footprint));
}

void PanelIconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    paintHoverFill(p, this, box.adjusted(1, 1, -1, -1), hoverAmount());
    const qreal side = pxf(_iconSize);
    const QRectF glyph(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    KitIcons::paint(p, glyph, _icon, iconColor());
}

PanelTextActionButton::PanelTextActionButton(KitIcon icon, const QString& label, QWidget* parent)
    : PanelActionWidget(parent)
    , _icon(icon)
    , _label(label)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction({});
}

QSize PanelTextActionButton::sizeHint() const
{
    const TextStyle style = AppTheme::text(this, TextRole::labelMedium);
    const int textWidth = QFontMetrics(style.font).horizontalAdvance(_label);
    return QSize(px(10 + 16 + 6 + 10) + textWidth, px(PanelIconButton::footprint));
}

void PanelTextActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintHoverFill(p, this, QRectF(rect()).adjusted(1, 1, -1, -1), hoverAmount());
    const QColor ink = isActionEnabled() ? AppTheme::txtSecondary(this) : AppTheme::txtTertiary(this);
    const qreal side = pxf(16);
    const QRectF glyph(pxf(10), (height() - side) / 2, side, side);
    KitIcons::paint(p, glyph, _icon, ink);
    const TextStyle style = AppTheme::text(this, TextRole::labelMedium);
    p.setFont(style.font);
    p.setPen(ink);
    p.drawText(QRectF(glyph.right() + pxf(6), 0, width() - glyph.right() - pxf(6), height()),
        Qt::AlignVCenter | Qt::AlignLeft, _label);
}

QWidget* createPanelBusySpinner(const QColor& colour, QWidget* parent)
{
    CircularLoaderStyle style;
    style.size = 16;
    style.stroke = 2;
    auto* loader = new CircularLoader(parent, style);
    loader->setColour(colour);
    return loader;
}

PanelBusyIndicator::PanelBusyIndicator(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(PanelIconButton::footprint, PanelIconButton::footprint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createPanelBusySpinner(AppTheme::txtSecondary(this), this), 0, Qt::AlignCenter);
}

PanelChromeDivider::PanelChromeDivider(QWidget* parent)
    : KitWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PanelChromeDivider::sizeHint() const
{
    return QSize(px(13), px(PanelIconButton::footprint));
}

void PanelChromeDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal lineHeight = pxf(18);
    const qreal x = width() / 2.0;
    p.setPen(QPen(AppTheme::bdrNeutral(this), 1));
    p.drawLine(QPointF(x, (height() - lineHeight) / 2), QPointF(x, (height() + lineHeight) / 2));
}

ArtifactPanelDragHandle::ArtifactPanelDragHandle(QWidget* parent)
    : KitWidget(parent)
    , _grip(new KitAnimation(this))
{
    setCursor(Qt::SizeHorCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(stripWidth);
    setAttribute(Qt::WA_Hover);
    connect(_grip, &KitAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize ArtifactPanelDragHandle::sizeHint() const
{
    return QSize(stripWidth, 100);
}

void ArtifactPanelDragHandle::setDragging(bool dragging)
{
    if (dragging == _dragging)
        return;
    _dragging = dragging;
    updateGrip();
}

bool ArtifactPanelDragHandle::showsGrip() const
{
    return _grip->target() > 0.5;
}

void ArtifactPanelDragHandle::updateGrip()
{
    _grip->animateTo(isHovered() || _dragging ? 1.0 : 0.0, fadeMs);
}

void ArtifactPanelDragHandle::interactionChanged()
{
    updateGrip();
}

void ArtifactPanelDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _pressed = true;
    _moved = false;
    _lastX = event->globalPosition().x();
    event->accept();
}

void ArtifactPanelDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!_pressed)
        return;
    const qreal x = event->globalPosition().x();
    if (!_moved) {
        _moved = true;
        emit dragStarted();
    }
    const qreal dx = (x - _lastX) / zoom();
    _lastX = x;
    if (dx != 0)
        emit dragged(dx);
}

void ArtifactPanelDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !_pressed)
        return;
    _pressed = false;
    if (_moved) {
        _moved = false;
        emit dragEnded();
    }
}

void ArtifactPanelDragHandle::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleTapped();
}

void ArtifactPanelDragHandle::paintEvent(QPaintEvent*)
{
    const qreal amount = _grip->value();
    if (amount <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(amount);
    const qreal x = width() / 2.0;
    p.setPen(QPen(AppTheme::bdrMedium(this), 1));
    p.drawLine(QPointF(x, 0), QPointF(x, height()));
    const qreal gripHeight = pxf(32);
    QColor grip = AppTheme::txtTertiary(this);
    p.setPen(Qt::NoPen);
    p.setBrush(grip);
    p.drawRoundedRect(QRectF(x - 2, (height() - gripHeight) / 2, 4, gripHeight), 2, 2);
}
