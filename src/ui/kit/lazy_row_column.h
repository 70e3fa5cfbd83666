#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractScrollArea;

// A column of rows inside a page's scroll area that builds only the rows in
// view (and 400 pixels above and below) as widgets; the others are only a
// height, given by the caller without building them. Built rows that leave
// the view are deleted; a row that comes back is built again. The column's
// height is the sum of the rows' heights, so the page scrolls as if every
// row were there.
class LazyRowColumn : public QWidget {
    Q_OBJECT
public:
    // The row at `index`; the column owns it.
    using Builder = std::function<QWidget*(int index)>;
    // A row's height (device pixels) at `width`, without building it.
    using Height = std::function<int(int index, int width)>;
    // What a row shows, as text: a built row whose key comes again is kept.
    using Key = std::function<QString(int index)>;

    explicit LazyRowColumn(QWidget* parent = nullptr);
    ~LazyRowColumn() override;

    // Replaces the rows; a built row goes unless `key` is given and a new row
    // has its key (it then moves there).
    void setRows(int count, Builder builder, Height height, Key key = {});
    // The rows grew at their end (the first `count()` rows are the same):
    // built rows stay.
    void growTo(int count);
    int count() const { return _count; }
    // The built rows, top to bottom.
    QList<QWidget*> builtRows() const;
    QWidget* builtRow(int index) const { return _built.value(index); }
    int rowTop(int index) const;
    // Builds the rows now in view (tests and benchmarks).
    void layoutNow();

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measure(int fromIndex);
    void scheduleLayout();
    void placeRows();
    void watchScrollArea();

    int _count = 0;
    Builder _builder;
    Height _height;
    Key _key;
    QHash<QWidget*, QString> _keyOf; // of the built rows, when keyed
    std::vector<int> _offsets; // top of each row, size count + 1
    int _measuredWidth = -1;
    QHash<int, QWidget*> _built;
    QPointer<QAbstractScrollArea> _area;
    // What the filter watches, kept as a plain object: the area may be half
    // destroyed while its viewport still sends events.
    QPointer<QObject> _viewport;
    bool _scheduled = false;
};
