#include "features/tasks/task_page_chips.h"

#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The row taskChipRow() makes.
class WrappingRow : public QWidget {
protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int tall = layout() ? layout()->heightForWidth(width()) : 0;
        if (tall > 0 && tall != minimumHeight())
            setMinimumHeight(tall);
    }
};

} // namespace

bool TaskZoomMeasured::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange
        || event->type() == QEvent::Show)
        updateGeometry();
    return QWidget::event(event);
}

TaskCountChip::TaskCountChip(QString text, KitInk colour)
    : _text(std::move(text))
    , _ink(std::move(colour))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TaskCountChip::sizeHint() const
{
    const QFontMetrics metrics(KitPaint::font(this, KitText::captionSemiBold));
    return { metrics.horizontalAdvance(_text) + ZoomScope::px(this, 12),
        metrics.height() + ZoomScope::px(this, 4) };
}

void TaskCountChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = _ink.resolve(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(colour, 0.12));
    painter.drawRoundedRect(rect(), 4, 4);
    painter.setPen(colour);
    painter.setFont(KitPaint::font(this, KitText::captionSemiBold));
    painter.drawText(rect(), Qt::AlignCenter, _text);
}

TaskBoardTab::TaskBoardTab(QString text, bool selected, std::function<void()> onTap)
    : _text(std::move(text))
    , _selected(selected)
    , _onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("taskBoardTab"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TaskBoardTab::sizeHint() const
{
    const qreal width
        = std::max(KitPaint::textWidth(this, chosen, _text), KitPaint::textWidth(this, plain, _text));
    return { int(std::ceil(width)) + ZoomScope::px(this, 28), ZoomScope::px(this, 36) };
}

void TaskBoardTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent(AppTheme::accent);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = ZoomScope::px(this, 10);
    painter.setPen(QPen(_selected ? AppTheme::withAlpha(accent, 0.40) : AppTheme::bdrNeutral(this), 1));
    if (_selected)
        painter.setBrush(AppTheme::withAlpha(accent, 0.14));
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(_selected ? AppTheme::accentAdapted(this, accent) : AppTheme::txtSecondary(this));
    painter.setFont(KitPaint::font(this, _selected ? chosen : plain));
    painter.drawText(rect(), Qt::AlignCenter, _text);
}

void TaskBoardTab::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TaskBoardTab::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}

QWidget* taskChipRow(QWidget* owner, const QList<QWidget*>& chips)
{
    auto* row = new WrappingRow;
    auto* layout = new KitFlowLayout(row, ZoomScope::px(owner, 8), ZoomScope::px(owner, 8));
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : chips)
        layout->addWidget(c);
    return row;
}
