#pragma once

#include <QHeaderView>

#include <functional>

// Column titles of the CSV grid, stacked in three bands: the column letter,
// the title (with the sort arrow and the grid menu's "⋮" mark) and the
// filter row, where each column shows the condition it filters by. A click
// on the letter (either button) asks for the table's column menu; a click on
// the mark, or a secondary click on the title, asks for the grid's own column
// menu; a click on the filter band asks to edit that column's filter; a click
// elsewhere on the title is a section click (the grid sorts on it).
class CsvLetterHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int letterBand = 20;
    static constexpr int titleRow = 36;
    static constexpr int filterRow = 45;
    static constexpr int menuMarkWidth = 20;

    std::function<void(int logical, QPoint global)> onMenu;
    std::function<void(int logical, QPoint global)> onGridMenu;
    std::function<void(int logical)> onFilterClicked;
    // Whether a column is frozen, and whether a filter looks at it.
    std::function<bool(int logical)> isFrozen;
    std::function<bool(int logical)> isFiltered;
    // What the filter row shows for a column ("" for none).
    std::function<QString(int logical)> filterText;

    explicit CsvLetterHeader(QWidget* parent);

    // The filter field of a column, in this header's coordinates (empty for
    // a hidden column).
    QRect filterFieldRect(int logical) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static QRect menuMarkRect(const QRect& section);
    static QRect filterFieldIn(const QRect& section);
};
