#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class CsvDisplayModel;
class CsvGridView;
class CsvLetterHeader;
class QLineEdit;
class QWidget;
struct CsvColumnFilter;

// The filter row under the CSV grid's column titles: each column's field
// edits the value of that column's condition (Contains unless the filter
// dialog chose another kind), applied 300 ms after the last keystroke. One
// field is open at a time, an editor laid over the column's filter band in
// whichever header shows the column (the table's or a frozen pane's). Enter
// and Escape go back to the grid, Tab and Shift+Tab to the neighbouring
// field, and losing the focus closes it.
class CsvGridFilterRow : public QObject {
    Q_OBJECT
public:
    // `hostOf` gives the header a column's field lies in; `setFilter` sets a
    // condition in place of the one its column has. `grid` (the parent)
    // gives the field its theme.
    CsvGridFilterRow(CsvGridView* view, CsvDisplayModel* display, std::function<CsvLetterHeader*(int)> hostOf,
        std::function<void(const CsvColumnFilter&)> setFilter, QWidget* grid);
    ~CsvGridFilterRow() override;

    // Opens the column's field (a shown column), applying the one open.
    void edit(int column);
    // Opens the current column's field, or the first shown column's.
    void focus(std::optional<int> currentColumn);
    // What the row shows for a column: the value, marked with its kind
    // unless it is Contains ("≥ 5", "tea…").
    QString text(int column) const;
    // The column whose field is open (-1 for none), and its editor.
    int editorColumn() const;
    QLineEdit* editor() const;

    // Applies what the open field holds now.
    void apply();
    // Applies and closes the open field; the grid takes the focus back
    // with `focusGrid`.
    void close(bool focusGrid);
    // Follows the field's column after a resize or a scroll.
    void place();
    // Styles the field for the theme in force.
    void style();
    // Leaves the editor without callbacks into the row: called before the
    // widgets holding it go, since it loses the focus as it goes.
    void detach();

private:
    void leave(int key);

    CsvGridView* _view;
    CsvDisplayModel* _display;
    std::function<CsvLetterHeader*(int)> _hostOf;
    std::function<void(const CsvColumnFilter&)> _setFilter;
    QWidget* _grid;
    QPointer<QLineEdit> _edit;
    int _column = -1;
    bool _moving = false;
    QTimer _timer;
};
