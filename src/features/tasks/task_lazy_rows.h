#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QScrollArea;

// Makes a scroll area's rows as its scroll comes near them: a first batch
// filling `firstPx` (at least a dozen), then twenty more whenever fewer than
// two screens are left below the view. Rows once made stay, each as tall as
// it lays itself out (a task card, a section that opens and closes).
//
// Not the kit's LazyRowColumn: that one places rows at heights known before
// they are built and drops the rows that leave the view, while a task card's
// height comes from its own wrapping texts, chips and steps, and the Done and
// Cancelled sections grow and shrink in place as they fade open and closed.
class TaskLazyRows : public QObject {
public:
    TaskLazyRows(QScrollArea* area, QList<std::function<void()>> makers);

    // How many rows have been made so far.
    int built() const { return _built; }
    void fill(int firstPx);

private:
    QScrollArea* _area;
    QList<std::function<void()>> _makers;
    int _built = 0;
};
