#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

// The open post's comment rows, built as they are needed: the rows that
// fill the enclosing scroll area's view and a screen past it at once, the
// rest a few at a time while the event loop is idle once the column has been
// painted, and all of them as soon as a scroll comes near the last built row. Every row ends up built;
// the keyboard's Tab order follows the rows' order.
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

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildNextBatch();
    void scheduleRest();
    void followScroll();
    QScrollArea* scrollArea() const;
    // Pixels between the view's bottom and the built rows' bottom (negative
    // when the built rows end above the view's bottom).
    int builtBottomPastView() const;

    QList<RowFactory> _factories;
    QList<QWidget*> _rows;
    QVBoxLayout* _column;
    QPointer<QScrollArea> _area;
    // The last built row's last Tab stop (the rows' own place in the chain
    // stays behind when their stops are moved).
    QPointer<QWidget> _lastTabStop;
    bool _batchQueued = false;
    bool _painted = false;
};
