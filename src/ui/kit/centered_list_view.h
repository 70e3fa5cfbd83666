#pragma once

#include "ui/kit/kit_style.h"

#include <QAbstractScrollArea>
#include <QHash>

#include <functional>
#include <vector>

// A vertically scrolling list that builds its rows lazily: only the rows in
// view (and a screen above and below) exist as widgets; the others are
// released as they scroll away and rebuilt when they return. On expanded
// windows every row is centred at a width of the available width minus
// list_band's margins (48 per side), held between 0 and maxContentWidth
// (maxContentWidth itself when 96 or less is available), so the rows line
// up with the page's control bar; below that rows take the full width.
// Row heights follow heightForWidth (or sizeHint) of the built rows; rows not
// built yet count with the smallest measured height, so one tall row (an open
// editor) does not leave room for its neighbours out of view to scroll into.
class CenteredListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(int index)>;
    // What a row shows, as a key: two rows with the same key look the same.
    using ItemKey = std::function<QString(int index)>;

    explicit CenteredListView(QWidget* parent = nullptr);
    ~CenteredListView() override;

    // Replaces the rows; the scroll position is kept where possible.
    void setItems(int itemCount, ItemBuilder builder);
    // The same, keeping each built row whose key the new items still have
    // (moved to its new place, measured height kept) instead of building it
    // again; a filter keystroke then builds only the rows that came into view.
    // A keyed row let go of (its key gone, or scrolled away) waits hidden, up
    // to keptRows of them, the longest unused going first, for its key to
    // come back: a filter and its undoing, or a row scrolled away and back,
    // then move the row instead of building it again. Unkeyed items, a
    // refresh and a zoom change let every waiting row go.
    void setItems(int itemCount, ItemBuilder builder, ItemKey keyOf);
    static constexpr int keptRows = 48;
    int itemCount() const { return _count; }
    // Rebuilds the rows in view (their content changed).
    void refresh();
    void setPadding(const KitInsets& padding);
    void setMaxContentWidth(qreal logicalWidth);
    // Extra space under the last row (e.g. to clear a floating composer).
    void setBottomClearance(qreal logicalHeight);

    // Width of a row for a viewport of `available` device pixels.
    int rowWidthFor(int available) const;
    // The widget of a built row, or nullptr.
    QWidget* rowWidget(int index) const;
    QList<int> builtRows() const;
    int contentHeight() const;
    void scrollToRow(int index);

Q_SIGNALS:
    // The scroll offset as a fraction of its maximum (0 when nothing scrolls).
    void scrolled(qreal fraction);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    int rowTop(int index) const;
    void rebuildOffsets() const;
    int measure(QWidget* row, int width) const;

    int _count = 0;
    ItemBuilder _builder;
    KitInsets _padding;
    qreal _maxContentWidth = 1280;
    qreal _clearance = 0;
    mutable std::vector<int> _heights; // -1: not measured
    mutable std::vector<int> _offsets; // top of each row (size count + 1)
    mutable bool _offsetsDirty = true;
    int _estimate = 64;
    // Whether _estimate comes from a row measured at the current width
    // (else the next measured row sets it); new items and a refresh keep it.
    bool _estimateMeasured = false;
    int _measuredWidth = -1;
    QHash<int, QWidget*> _rows;
    ItemKey _keyOf;
    QHash<int, QString> _rowKeys; // of the built rows, while keyed
    struct Spare {
        QWidget* row = nullptr;
        int height = -1; // at _measuredWidth; -1: measured when taken back
        quint64 letGo = 0; // when it was let go, to drop the longest unused first
    };
    // Keyed rows that are not in view: the previous items' rows during
    // setItems, and the hidden rows waiting for their key to come back.
    QHash<QString, Spare> _spares;
    quint64 _letGoCount = 0;
    // Keeps a keyed row let go of as a spare (false: its key already has one).
    bool keepSpare(const QString& key, QWidget* row, int height);
    // Hides the spares not taken and lets the longest unused go past keptRows.
    void trimSpares();
    void releaseSpares();
    // Whether the next relayout measures every built row again (content,
    // width or zoom changed, or a row asked for a new size); otherwise only
    // rows built during that pass are measured, rows that merely moved keep
    // their heights.
    bool _remeasure = true;
    bool _inLayout = false;
};
