#include "features/magazine_editor/story_drag_list.h"

#include "features/magazine_editor/magazine_rules.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QUuid>

namespace {

const QString rowMarker = QStringLiteral("application/x-vesk-story-row");

// Each row is a widget that draws itself, its card and its pressed state: the
// list draws nothing behind it, so no selection or focus frame of the row
// last pressed (or moved) shows around the card's rounded corners.
class BareRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override { }
};

} // namespace

StoryDragList::StoryDragList(QWidget* parent)
    : QListWidget(parent)
    , _token(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    setItemDelegate(new BareRowDelegate(this));
}

QMimeData* StoryDragList::mimeData(const QList<QListWidgetItem*>& items) const
{
    QMimeData* data = QListWidget::mimeData(items);
    if (data && items.size() == 1)
        data->setData(rowMarker, _token + '\n' + items.first()->data(Qt::UserRole).toString().toUtf8());
    return data;
}

int StoryDragList::markedRow(const QMimeData* data) const
{
    if (!data || !data->hasFormat(rowMarker))
        return -1;
    const QByteArray marker = data->data(rowMarker);
    const qsizetype cut = marker.indexOf('\n');
    if (cut < 0 || marker.left(cut) != _token)
        return -1;
    const QString id = QString::fromUtf8(marker.mid(cut + 1));
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(Qt::UserRole).toString() == id)
            return i;
    return -1;
}

void StoryDragList::startDrag(Qt::DropActions)
{
    QListWidgetItem* dragged = currentItem();
    const QList<QListWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty())
        dragged = selected.first();
    if (!dragged)
        return;
    QMimeData* data = mimeData({ dragged });
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (QWidget* shown = itemWidget(dragged)) {
        drag->setPixmap(shown->grab());
        drag->setHotSpot(shown->mapFromGlobal(QCursor::pos()));
    }
    // The drop moves the row itself, whenever it arrives: what the drag
    // reports afterwards takes nothing away.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool StoryDragList::acceptSourceless(QDragMoveEvent* event)
{
    if (event->source() || dragDropMode() != QAbstractItemView::InternalMove
        || markedRow(event->mimeData()) < 0)
        return false;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return true;
}

void StoryDragList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptSourceless(event))
        QListWidget::dragEnterEvent(event);
}

void StoryDragList::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptSourceless(event))
        QListWidget::dragMoveEvent(event);
}

void StoryDragList::dropEvent(QDropEvent* event)
{
    takeDrop(event, event->source());
}

void StoryDragList::takeDrop(QDropEvent* event, const QObject* source)
{
    int from = markedRow(event->mimeData());
    if (source == this && from < 0) {
        const QList<QListWidgetItem*> selected = selectedItems();
        from = selected.isEmpty() ? currentRow() : row(selected.first());
    }
    if (source != this && (source || from < 0)) {
        QListWidget::dropEvent(event);
        return;
    }
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // While a move is being sent the rows stay where they are.
    if (dragDropMode() != QAbstractItemView::InternalMove) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    QList<std::pair<int, int>> rows;
    for (int i = 0; i < count(); ++i) {
        const QRect rect = visualItemRect(item(i));
        rows.append({ rect.top(), rect.bottom() });
    }
    const int to = magazine_rules::storyDropIndex(rows, event->position().toPoint().y());
    if (from < 0 || to == from || to == from + 1)
        return;
    model()->moveRow(QModelIndex(), from, QModelIndex(), to);
}
