#include "features/desktop_context/desktop_context_status_chip.h"

#include "features/desktop_context/desktop_context_icons.h"
#include "shell/right_tooltip.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/style/app_theme.h"

#include <QMouseEvent>
#include <QPainter>

DesktopContextStatusChip::DesktopContextStatusChip(
    bool compact, DesktopContextServices services, QWidget* parent)
    : QWidget(parent)
    , _compact(compact)
    , _vm(new DesktopContextChipViewModel(std::move(services), this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    if (!_compact)
        _tooltip = new RightTooltip(this, QString());
    connect(_vm, &ViewModel::changed, this, &DesktopContextStatusChip::render);
    render();
}

void DesktopContextStatusChip::render()
{
    const DesktopContextChipPresentation p = _vm->presentation();
    KitLayouts::setShown(this, _vm->isVisible());
    if (_tooltip)
        _tooltip->setMessage(p.tooltip);
    updateGeometry();
    update();
}

QString DesktopContextStatusChip::tooltipMessage() const
{
    return _tooltip ? _tooltip->message() : QString();
}

QColor DesktopContextStatusChip::dotColour() const
{
    using Tone = DesktopContextChipPresentation::Tone;
    switch (_vm->presentation().tone) {
    case Tone::muted:
        return AppTheme::txtTertiary(this);
    case Tone::orange:
        return AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::accent));
    case Tone::green:
        return AppTheme::accentAdapted(this, QColor::fromRgba(AppTheme::successGreen));
    case Tone::hidden:
        break;
    }
    return Qt::transparent;
}

QSize DesktopContextStatusChip::sizeHint() const
{
    if (!_compact)
        return { 32, 32 };
    const QString label = _vm->presentation().label;
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return { 7 + 6 + QFontMetrics(f).horizontalAdvance(label) + 2, 20 };
}

void DesktopContextStatusChip::paintEvent(QPaintEvent*)
{
    const DesktopContextChipPresentation p = _vm->presentation();
    if (p.tone == DesktopContextChipPresentation::Tone::hidden)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = dotColour();
    if (!_compact) {
        if (_hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::bgCard(this));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, -0.5, -0.5), 6, 6);
        }
        const QRectF dot(width() / 2.0 - 4.5, height() / 2.0 - 4.5, 9, 9);
        painter.setPen(QPen(colour, 1.4));
        painter.setBrush(p.hollow ? QBrush(Qt::NoBrush) : QBrush(colour));
        painter.drawEllipse(dot);
        return;
    }
    const QRectF dot(0, height() / 2.0 - 3.5, 7, 7);
    painter.setPen(p.hollow ? QPen(colour, 1) : QPen(Qt::NoPen));
    painter.setBrush(colour);
    painter.drawEllipse(dot);
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    painter.setFont(f);
    painter.setPen(AppTheme::txtSecondary(this));
    painter.drawText(QRectF(13, 0, width() - 13, height()), Qt::AlignVCenter | Qt::AlignLeft, p.label);
}

void DesktopContextStatusChip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openMenu();
}

void DesktopContextStatusChip::enterEvent(QEnterEvent*)
{
    _hovered = true;
    update();
}

void DesktopContextStatusChip::leaveEvent(QEvent*)
{
    _hovered = false;
    update();
}

void DesktopContextStatusChip::openMenu()
{
    QList<ElegantPopupItem<DesktopContextChipAction>> items;
    for (const DesktopContextChipMenuEntry& entry : _vm->menu()) {
        ElegantPopupItem<DesktopContextChipAction> item;
        item.value = entry.action;
        item.label = entry.caption; // drawn as plain text by the kit's rows
        item.icon = desktop_context_icons::forAction(entry.action);
        item.enabled = entry.enabled;
        item.destructive = entry.destructive;
        items << item;
    }
    ElegantPopupOptions options;
    options.menuWidth = 260;
    QPointer<DesktopContextChipViewModel> vm(_vm);
    const std::function<void(const DesktopContextChipAction&)> chosen
        = [vm](const DesktopContextChipAction& action) {
              if (vm)
                  vm->choose(action);
          };
    showElegantPopup<DesktopContextChipAction>(this, items, chosen, options);
}
