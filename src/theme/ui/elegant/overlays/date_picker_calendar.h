#pragma once

#include "theme/ui/elegant/kit_widget.h"

#include <QDate>

// The month calendar of the date picker: a header with the previous and next
// steps, the month and year and a "Today" pill, the week-day row and the day
// grid of the month shown. Dates outside the optional first and last dates
// are greyed and cannot be picked; the steps and "Today" move freely.
class DatePickerCalendar : public KitWidget {
    Q_OBJECT
public:
    DatePickerCalendar(
        const QDate& selected, const QDate& firstDate, const QDate& lastDate, QWidget* parent = nullptr);

    QDate selectedDate() const { return _selected; }
    // The first day of the month shown.
    QDate shownMonth() const { return _month; }
    bool isInRange(const QDate& date) const;

    void showPreviousMonth();
    void showNextMonth();
    void showToday();

    // Where things are, in widget coordinates (for pointer handling and tests).
    QRectF cellRect(const QDate& date) const;
    QRectF previousButtonRect() const;
    QRectF nextButtonRect() const;
    QRectF todayButtonRect() const;

    // Weeks (rows) of the grid of the month shown.
    int rowCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dateSelected(const QDate& date);
    void monthChanged(const QDate& firstOfMonth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF frameRect() const;
    QRectF headerRect() const;
    QRectF gridRect() const;
    qreal cellHeight() const;
    int offset() const;
    void paintHeader(QPainter& painter) const;
    void paintGrid(QPainter& painter) const;
    void setMonth(const QDate& firstOfMonth);

    QDate _selected;
    QDate _first;
    QDate _last;
    QDate _month;
    QPointF _pointer { -1, -1 };
};
