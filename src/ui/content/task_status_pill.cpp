#include "ui/content/task_status_pill.h"

#include "data/core/task_status.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

QColor taskStatusTone(const QString& status, const QWidget* context)
{
    switch (taskStatusKind(status)) {
    case TaskStatusKind::done:
        return QColor::fromRgba(AppTheme::checkGreen);
    case TaskStatusKind::inProgress:
        return QColor::fromRgba(AppTheme::infoBlue);
    case TaskStatusKind::blocked:
        return QColor::fromRgba(AppTheme::errorRed);
    case TaskStatusKind::cancelled:
        return AppTheme::txtTertiary(context);
    case TaskStatusKind::pending:
    case TaskStatusKind::other:
        break;
    }
    return AppTheme::txtSecondary(context);
}

TaskStatusPill::TaskStatusPill(
    const QString& status, KitIcon trailingIcon, QWidget* parent, const TaskStatusPillStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _status(status)
    , _icon(trailingIcon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label());
}

void TaskStatusPill::setStatus(const QString& status)
{
    if (_status == status)
        return;
    _status = status;
    setAccessibleName(label());
    updateGeometry();
    update();
}

QString TaskStatusPill::label() const
{
    return formatTaskStatus(_status);
}

QSize TaskStatusPill::sizeHint() const
{
    qreal w = pxf(_style.padding.horizontal()) + KitPaint::textWidth(this, _style.label, label());
    qreal h = KitPaint::lineHeight(this, _style.label);
    if (_icon != KitIcon::none) {
        w += pxf(_style.iconGap + _style.iconSize);
        h = qMax(h, pxf(_style.iconSize));
    }
    return { int(std::ceil(w)), int(std::ceil(h + pxf(_style.padding.vertical()))) };
}

void TaskStatusPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = tone();
    const qreal bw = pxf(_style.borderWidth);
    const QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    const QPainterPath shape = KitPaint::roundedRect(box, pxf(_style.radius));
    p.fillPath(shape, AppTheme::withAlpha(c, _style.fillAlpha));
    p.setPen(QPen(AppTheme::withAlpha(c, _style.borderAlpha), bw));
    p.drawPath(shape);

    const QString text = label();
    const qreal left = pxf(_style.padding.left);
    const qreal textW = KitPaint::textWidth(this, _style.label, text);
    p.setFont(KitPaint::font(this, _style.label));
    const QColor ink = AppTheme::readableOn(c, AppTheme::withAlpha(c, _style.fillAlpha), this);
    p.setPen(ink);
    p.drawText(QRectF(left, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    if (_icon != KitIcon::none) {
        const qreal s = pxf(_style.iconSize);
        KitIcons::paint(
            p, QRectF(left + textW + pxf(_style.iconGap), (height() - s) / 2.0, s, s), _icon, ink);
    }
}

TaskMetaSeparator::TaskMetaSeparator(QWidget* parent)
    : KitLabel(QStringLiteral("\u00B7"), KitText::small, ink(&AppTheme::txtTertiary), parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setMaxLines(1);
}
