#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <limits>

class QScrollArea;

// The open post's comment rows, built as they are needed: the rows that
// fill the enclosing scroll area's view and a screen past it at once, the
// rest a few at a time while the event loop is idle once the column has been
// painted, and all of them as soon as a scroll comes near the last built row.
// Every row ends up built; the keyboard's Tab order follows the rows' order.
//
// The column places its rows itself, one under the other at its width, and
// while it builds it keeps the height it first asked for: the built rows and,
// for each row still to come, the built rows' average. A batch of rows is
// then placed inside the column without laying out the post card, the list
// and the scroll area's content again; the column asks for its exact height
// once the last row is in (or sooner when the rows outgrow the estimate).
class CommentTileColumn : public QWidget {
    Q_OBJECT
public:
    // Builds one row (a comment tile or an indented reply); called once.
    using RowFactory = std::function<QWidget*()>;

    // `buildNow` rows are built here; at least the first screen's worth.
    CommentTileColumn(QList<RowFactory> rows, int buildNow, QWidget* parent = nullptr);

    int rowCount() const { return int(_factories.size()); }
    int builtCount() const { return int(_rows.size()); }
    QWidget* row(int index) const { return _rows.value(index); }
    // Builds the rows up to `count` (all when past the end).
    void buildUpTo(int count);

    // The rows a new column for the same comments builds at once so the
    // view shows no gap: the built rows that start above the view's bottom
    // and a screen past it, at least the first screen's worth.
    int rowsInViewAndAhead() const;
    // The first screen's worth of rows for a view of `viewHeight` pixels.
    static int firstScreenRows(const QWidget* owner, int viewHeight);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A row's height at `width` (-1: its own hint).
    static int rowHeight(const QWidget* row, int width);
    // The height asked for at `width` when nothing is kept: the built rows'
    // and the estimate for the rest (-1: from the rows' own hints).
    int estimatedHeight(int width) const;
    // Puts the built rows from `first` on under the ones above it at the
    // column's width, and settles the height the column asks for.
    void placeRows(int first = 0);
    void buildNextBatch();
    void scheduleRest();
    void followScroll();
    QScrollArea* scrollArea() const;
    // Pixels between the view's bottom and the built rows' bottom (negative
    // when the built rows end above the view's bottom).
    int builtBottomPastView() const;

    QList<RowFactory> _factories;
    QList<QWidget*> _rows;
    // The height asked for, at `_keptWidth` once placed (-1: none yet;
    // before the column is placed, the estimate at the first width asked).
    mutable int _keptHeight = -1;
    int _keptWidth = -1;
    // The widths the built rows ask for.
    int _minimumWidth = 0;
    int _hintWidth = 0;
    QPointer<QScrollArea> _area;
    // The last built row's last Tab stop (the rows' own place in the chain
    // stays behind when their stops are moved).
    QPointer<QWidget> _lastTabStop;
    // The first row that asked to be laid out again since the column last
    // placed its rows (max: none).
    int _changedFrom = std::numeric_limits<int>::max();
    bool _batchQueued = false;
    bool _painted = false;
};
