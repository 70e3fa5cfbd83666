#pragma once

#include "features/contacts/contacts_colours.h"
#include "ui/kit/kit_widget.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

class ElegantPageTable;
class KitLabel;
class QHBoxLayout;

// One row of the address book's tables: taps and long presses of its own
// (the table's rows are not tappable, so a long press never also opens).
// A Tab stop with the kit's ring: Enter, Return or Space taps it, Up and
// Down move to the row above or below.
class ContactsTableRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    explicit ContactsTableRow(QWidget* parent = nullptr);
    QHBoxLayout* cells() const { return _cells; }

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* _cells;
    QTimer _press;
    bool _fired = false;
};

// The one striped table of People, Lists and Members: a header row, then at
// most a page of rows (every second one shaded, a rule between rows and
// none under the last), columns by relative width and a trailing column of
// 56 pixels. No column is narrower than its heading needs: the whole
// heading on one line, or where the headings cannot all have that, on two
// lines with room for its longest word; in the first column, beside the
// rows' leading badges. The header and the rows follow the zoom in force.
// Narrow (a narrow window, or a pane zoomed in far), the columns leave from
// the right, the first always staying, until the names have 100 logical
// pixels beside their badges.
class ContactsTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTrailingWidth = 56;
    // The least room of a name beside its badge before a column leaves.
    static constexpr int kNameMinWidth = 100;

    ContactsTable(const QStringList& headers, const QList<int>& flex, QWidget* parent = nullptr);

    void clear();
    // Adds a row: `leading` (may be null) before the first cell's text,
    // `texts` one per column (an empty one shows "—"), `trailing` in the
    // 56-pixel column (may be null).
    ContactsTableRow* addRow(QWidget* leading, const QStringList& texts, QWidget* trailing);
    int rowCount() const;
    ContactsTableRow* row(int index) const { return _rows.value(index); }
    // The index of `row` among the rows, -1 when it is none of them.
    int indexOf(const ContactsTableRow* row) const { return int(_rows.indexOf(row)); }
    ElegantPageTable* table() const { return _table; }
    // The header row's column headings, in column order.
    const QList<KitLabel*>& headingLabels() const { return _headings; }
    // How many columns show, from the first.
    int shownColumns() const { return _shownColumns; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sizes the header and every row for the width and zoom in force.
    void fitColumns();
    void fitRow(ContactsTableRow* row) const;
    // The columns that leave the names room at `width` device pixels, with
    // badges `leading` device pixels wide before them.
    int shownColumnsFor(int width, int leading) const;

    QList<int> _flex;
    QList<KitLabel*> _headings;
    QHBoxLayout* _headerRow = nullptr;
    QWidget* _trailingGap = nullptr;
    // Each column's least width in device pixels, from its heading.
    QList<int> _minimums;
    int _shownColumns = 0;
    ElegantPageTable* _table;
    QList<ContactsTableRow*> _rows;
};

// A round badge holding one or two letters (initials), in the indigo of the
// address book at 10 %, or an icon (a child widget, kept at its centre). Its
// size follows the zoom.
class InitialBadge : public KitWidget {
    Q_OBJECT
public:
    InitialBadge(const QString& text, qreal logicalSize, QWidget* parent = nullptr);
    void setText(const QString& text);
    void setGradient(bool on)
    {
        _gradient = on;
        update();
    }
    QString text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void zoomChanged() override;

private:
    QString _text;
    qreal _size;
    bool _gradient = false;
};

// The address book's accent (the list page and the list chips).
inline constexpr QRgb kContactsAccent = contacts_colours::accent;
