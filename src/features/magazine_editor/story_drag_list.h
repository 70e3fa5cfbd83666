#pragma once

#include <QListWidget>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// The story list: its rows are reordered by dragging them. The list makes
// the move itself, to where a row was let go: its rows stand apart by the
// list's spacing, and Qt takes a drop on such a gap for one on no row,
// which it would put at the end.
//
// Under X11 the drop of a drag inside the app can arrive after the drag
// has ended; such a drop names no source, and Qt's list takes it for a
// stranger's. The row's drag data carries a marker of this list and the
// dragged story's id, so a drag or drop without a source is still known as
// this list's own and moves that row.
class StoryDragList : public QListWidget {
public:
    explicit StoryDragList(QWidget* parent = nullptr);

    // Takes a drop as coming from `source`: a row of this list moves to
    // where it was let go; any other drop goes to the list's own handling.
    void takeDrop(QDropEvent* event, const QObject* source);

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The row the drop names through the drag data, or -1 when the data is
    // not this list's.
    int markedRow(const QMimeData* data) const;
    // A drag without a source that carries a row of this list is accepted
    // as a move while rows may be moved.
    bool acceptSourceless(QDragMoveEvent* event);

    QByteArray _token;
};
