#include "features/dashboard/handle_reorder_column.h"

#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

HandleReorderColumn::HandleReorderColumn(QWidget* parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _layout, 6);
}

void HandleReorderColumn::addRow(QWidget* row, QWidget* handle)
{
    _layout->addWidget(row);
    _rows << row;
    _handles << handle;
    handle->setCursor(Qt::OpenHandCursor);
    handle->installEventFilter(this);
}

int HandleReorderColumn::positionAt(int y) const
{
    for (int i = 0; i < _rows.size(); ++i) {
        const QRect r = _rows.at(i)->geometry();
        if (y < r.center().y())
            return i;
    }
    return int(_rows.size());
}

bool HandleReorderColumn::eventFilter(QObject* watched, QEvent* event)
{
    const int index = int(_handles.indexOf(qobject_cast<QWidget*>(watched)));
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    auto* handle = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            _dragging = index;
            _target = index;
            handle->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (_dragging >= 0) {
            const QPoint at = handle->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
            _target = positionAt(at.y());
            update();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_dragging >= 0) {
            const int from = std::exchange(_dragging, -1);
            const int to = std::exchange(_target, -1);
            handle->setCursor(Qt::OpenHandCursor);
            update();
            if (to >= 0 && to != from && to != from + 1)
                Q_EMIT moved(from, to);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void HandleReorderColumn::paintEvent(QPaintEvent*)
{
    if (_dragging < 0 || _target < 0 || _rows.isEmpty())
        return;
    QPainter painter(this);
    const int y = _target < _rows.size() ? _rows.at(_target)->geometry().top() - 3
                                         : _rows.last()->geometry().bottom() + 3;
    painter.fillRect(QRect(0, y - 1, width(), 2), QColor::fromRgba(AppTheme::accent));
}
