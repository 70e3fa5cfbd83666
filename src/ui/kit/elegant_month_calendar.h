#pragma once

#include "ui/kit/kit_widget.h"

#include <QColor>
#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

class PaintedPartsFocus;

// The kit's month calendar: a day grid with optional day markers, a month
// picker and a year picker behind the tappable title, previous and next
// steps and a "Today" pill. It loads nothing: the caller passes the selected
// date and is told, synchronously and after the calendar changed its own
// state, of every date picked and every change of the month shown (with the
// first day of that month). Dates outside the optional first and last dates
// are greyed and cannot be picked; the steps and "Today" move freely.
// A subclass marks days (up to three dots and "+N") by overriding markersOn().
// By keyboard, Tab walks the header's controls and then the grid, where the
// arrows move the day (or the month or year) the keyboard is on, Page Up and
// Page Down turn the month, and Enter or Space pick as a tap does.
class ElegantMonthCalendar : public KitWidget {
    Q_OBJECT
public:
    using DateCallback = std::function<void(const QDateTime&)>;
    enum class View { days, months, years };

    struct Inputs {
        QDateTime selectedDate;
        DateCallback onDateSelected;
        DateCallback onMonthChanged;
        std::optional<QDateTime> firstDate;
        std::optional<QDateTime> lastDate;
    };

    explicit ElegantMonthCalendar(Inputs inputs, QWidget* parent = nullptr);

    // A rebuild with new inputs: a selected date unlike the held one is
    // adopted and its month shown, without onMonthChanged. The view stays as
    // it is.
    void setInputs(Inputs inputs);

    QDateTime selectedDate() const { return _selectedDate; }
    // The first day of the month shown, at local midnight.
    QDateTime currentMonth() const { return _currentMonth; }
    View view() const { return _view; }
    int yearPageStart() const;
    // "_CalendarView.days"
    static QString viewName(View view);

    // Marker text after the dots: "+2" for five markers, empty for three or fewer.
    static QString overflowText(int markerCount);

    bool isDateOutOfRange(const QDate& date) const;
    bool isMonthOutOfRange(int year, int month) const;
    bool isYearOutOfRange(int year) const;

    // Rows and cells of the day grid of the month shown; -1 for an empty cell.
    int rowCount() const;
    int dayOfCell(int cellIndex) const;
    // Header title lines of the current view.
    QString titleLine() const;
    QString subtitleLine() const;

    // User actions (also reached by pointer).
    void showPrevious();
    void showNext();
    void showToday();
    void cycleView();
    // A tap on a day cell; ignored out of range.
    void tapDate(const QDate& date);
    // A tap on month cell 1..12 / on a year cell; ignored when disabled.
    void tapMonth(int month);
    void tapYear(int year);

    // Where things are (widget coordinates).
    QRectF previousRect() const;
    QRectF nextRect() const;
    QRectF todayRect() const;
    QRectF titleRect() const;
    QRectF dayCellRect(const QDate& date) const;
    // Pick cell 0..11 of the month or year picker.
    QRectF pickCellRect(int index) const;
    // The day of the grid the keyboard is on (days view).
    QDate keyboardDay() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    // The colours of the markers of `day` (default: none).
    virtual QList<QColor> markersOn(const QDate& day) const
    {
        Q_UNUSED(day);
        return {};
    }
    // Called after the month shown changed (also by setInputs(), not from
    // the constructor).
    virtual void monthShown() { }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // One cell of the month or year picker.
    struct PickCell {
        QString label;
        bool selected = false;
        bool disabled = false;
        std::function<void()> onTap;
    };
    QList<PickCell> pickCells() const;

    void showMonth(const QDate& anyDay);
    void monthChangedByUser();
    int offset() const;
    qreal gridWidth() const;
    qreal bodyHeight(qreal width) const;
    QRectF frameRect() const;
    QRectF headerRect() const;
    QRectF bodyRect() const;
    void paintHeader(QPainter& painter) const;
    void paintDays(QPainter& painter) const;
    void paintPickCells(QPainter& painter) const;
    // The keyboard's parts: the header's controls in the order they show,
    // then the grid.
    QList<std::pair<QRectF, std::function<void()>>> headerParts() const;
    QRectF gridPartRect() const;
    void pressGrid();
    bool gridKey(int key);

    Inputs _inputs;
    PaintedPartsFocus* _keys = nullptr;
    QDate _keyDay;
    int _keyPick = 0;
    QDateTime _currentMonth;
    QDateTime _selectedDate;
    View _view = View::days;
    std::optional<int> _yearPageStart;
    QPointF _pointer { -1, -1 };
};
