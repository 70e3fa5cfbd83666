#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// Rows stacked in a column that the user reorders by dragging a row's handle
// (only the handle starts a drag). While dragging, a line marks where the
// row would land; the drop says moved(old, new), where `new` counts the
// row's old place (dropping the second of three rows after the third gives
// moved(1, 3)). The column only reports: the owner rebuilds the rows.
class HandleReorderColumn : public QWidget {
    Q_OBJECT
public:
    explicit HandleReorderColumn(QWidget* parent = nullptr);

    // Takes ownership of `row`; `handle` is a child of it.
    void addRow(QWidget* row, QWidget* handle);
    int rowCount() const { return int(_rows.size()); }
    QWidget* rowAt(int index) const { return _rows.value(index); }
    // The landing position for a point in column coordinates (0..rowCount).
    int positionAt(int y) const;

Q_SIGNALS:
    void moved(int oldPosition, int newPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _layout;
    QList<QWidget*> _rows;
    QList<QPointer<QWidget>> _handles;
    int _dragging = -1;
    int _target = -1;
};
