#include "theme/ui/elegant/overlays/date_picker_calendar.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/kit_icons.h"
#include "theme/ui/elegant/kit_paint.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

struct CalendarStyle {
    int sideMargin = 16;
    int radius = 8;
    int headerHeight = 64;
    int headerPadding = 12;
    int stepButton = 34;
    int stepIcon = 18;
    int stepRadius = 6;
    int headerGap = 16;
    int pillPaddingH = 12;
    int pillHeight = 28;
    int weekdayHeight = 28;
    int gridPadding = 8;
    int cellHeight = 40;
    int cellInset = 2;
    int cellRadius = 6;
};
const CalendarStyle calendarStyle {};

constexpr TextSpec monthSpec { 20, 600, 0.15, 1.2 };
constexpr TextSpec yearSpec { 13, 400, 0.2, 1.3 };
constexpr TextSpec pillSpec { 12, 600, 0.2, 1.2 };
constexpr TextSpec weekdaySpec { 12, 600, 0.2, 1.3 };
TextSpec daySpec(bool bold)
{
    return TextSpec { 14, bold ? 700 : 500, 0.2, 1.2 };
}

const char* const monthNames[] = { "January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December" };
const char* const weekdayNames[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };

QDate firstOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

DatePickerCalendar::DatePickerCalendar(
    const QDate& selected, const QDate& firstDate, const QDate& lastDate, QWidget* parent)
    : KitWidget(parent)
    , _selected(selected.isValid() ? selected : QDate::currentDate())
    , _first(firstDate)
    , _last(lastDate)
    , _month(firstOfMonth(_selected))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool DatePickerCalendar::isInRange(const QDate& date) const
{
    if (_first.isValid() && date < _first)
        return false;
    if (_last.isValid() && date > _last)
        return false;
    return true;
}

void DatePickerCalendar::setMonth(const QDate& month)
{
    _month = firstOfMonth(month);
    updateGeometry();
    update();
    Q_EMIT monthChanged(_month);
}

void DatePickerCalendar::showPreviousMonth()
{
    setMonth(_month.addMonths(-1));
}
void DatePickerCalendar::showNextMonth()
{
    setMonth(_month.addMonths(1));
}

void DatePickerCalendar::showToday()
{
    _selected = QDate::currentDate();
    const QDate month = firstOfMonth(_selected);
    _month = month;
    updateGeometry();
    update();
    Q_EMIT dateSelected(_selected);
    Q_EMIT monthChanged(_month);
}

int DatePickerCalendar::offset() const
{
    return _month.dayOfWeek() % 7;
} // Sunday first

int DatePickerCalendar::rowCount() const
{
    return (offset() + _month.daysInMonth() + 6) / 7;
}

qreal DatePickerCalendar::cellHeight() const
{
    return pxf(calendarStyle.cellHeight);
}

QRectF DatePickerCalendar::frameRect() const
{
    const qreal side = pxf(calendarStyle.sideMargin);
    return QRectF(side, 0, std::max(0.0, width() - 2 * side), height());
}

QRectF DatePickerCalendar::headerRect() const
{
    const QRectF frame = frameRect();
    return QRectF(frame.left(), frame.top(), frame.width(), pxf(calendarStyle.headerHeight));
}

QRectF DatePickerCalendar::gridRect() const
{
    const QRectF frame = frameRect();
    const qreal pad = pxf(calendarStyle.gridPadding);
    const qreal top = headerRect().bottom() + pxf(calendarStyle.weekdayHeight);
    return QRectF(frame.left() + pad, top, frame.width() - 2 * pad, rowCount() * cellHeight());
}

int DatePickerCalendar::heightForWidth(int) const
{
    return int(
        std::ceil(pxf(calendarStyle.headerHeight + calendarStyle.weekdayHeight + calendarStyle.gridPadding)
            + rowCount() * cellHeight()));
}

QSize DatePickerCalendar::sizeHint() const
{
    return QSize(px(348), heightForWidth(px(348)));
}

QRectF DatePickerCalendar::cellRect(const QDate& date) const
{
    if (firstOfMonth(date) != _month)
        return {};
    const int index = offset() + date.day() - 1;
    const QRectF grid = gridRect();
    const qreal w = grid.width() / 7.0;
    return QRectF(grid.left() + (index % 7) * w, grid.top() + (index / 7) * cellHeight(), w, cellHeight());
}

QRectF DatePickerCalendar::previousButtonRect() const
{
    const QRectF header = headerRect();
    const qreal b = pxf(calendarStyle.stepButton);
    return QRectF(header.left() + pxf(calendarStyle.headerPadding), header.center().y() - b / 2, b, b);
}

QRectF DatePickerCalendar::nextButtonRect() const
{
    const QRectF header = headerRect();
    const qreal b = pxf(calendarStyle.stepButton);
    return QRectF(header.right() - pxf(calendarStyle.headerPadding) - b, header.center().y() - b / 2, b, b);
}

QRectF DatePickerCalendar::todayButtonRect() const
{
    const QRectF next = nextButtonRect();
    const qreal w
        = KitPaint::textWidth(this, pillSpec, QStringLiteral("Today")) + 2 * pxf(calendarStyle.pillPaddingH);
    const qreal h = pxf(calendarStyle.pillHeight);
    return QRectF(next.left() - pxf(calendarStyle.headerGap) - w, next.center().y() - h / 2, w, h);
}

void DatePickerCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = frameRect().adjusted(0.25, 0.25, -0.25, -0.25);
    const qreal radius = pxf(calendarStyle.radius);
    painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
    painter.setBrush(AppTheme::chatBubbleUser(this));
    painter.drawRoundedRect(frame, radius, radius);
    paintHeader(painter);
    paintGrid(painter);
}

void DatePickerCalendar::paintHeader(QPainter& painter) const
{
    const QRectF header = headerRect().adjusted(0.25, 0.25, -0.25, 0);
    const qreal radius = pxf(calendarStyle.radius);
    QPainterPath top;
    top.setFillRule(Qt::WindingFill);
    top.addRoundedRect(header, radius, radius);
    top.addRect(header.adjusted(0, radius, 0, 0));
    painter.fillPath(top.simplified(), AppTheme::bgSecondary(this));

    auto stepButton = [&](const QRectF& box, KitIcon icon) {
        const bool hovered = box.contains(_pointer);
        painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
        painter.setBrush(hovered ? AppTheme::subtleOverlay(this, 0.06) : QColor(Qt::transparent));
        painter.drawRoundedRect(box, pxf(calendarStyle.stepRadius), pxf(calendarStyle.stepRadius));
        const qreal s = pxf(calendarStyle.stepIcon);
        KitIcons::paint(painter, QRectF(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), icon,
            AppTheme::txtPrimary(this));
    };
    const QRectF previous = previousButtonRect();
    const QRectF next = nextButtonRect();
    stepButton(previous, static_cast<KitIcon>(0xE06E)); // chevron-left
    stepButton(next, KitIcon::chevronRight);

    const QRectF today = todayButtonRect();
    painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
    painter.setBrush(today.contains(_pointer) ? AppTheme::subtleOverlay(this, 0.06) : AppTheme::bgCard(this));
    painter.drawRoundedRect(today, today.height() / 2, today.height() / 2);
    KitPaint::drawText(painter, this, pillSpec, QStringLiteral("Today"),
        QPointF(today.left(), today.center().y() - KitPaint::lineHeight(this, pillSpec) / 2), today.width(),
        AppTheme::txtPrimary(this), 1, Qt::AlignHCenter);

    const qreal left = previous.right() + pxf(calendarStyle.headerGap);
    const qreal width = today.left() - pxf(calendarStyle.headerGap) - left;
    const qreal monthH = KitPaint::lineHeight(this, monthSpec);
    const qreal yearH = KitPaint::lineHeight(this, yearSpec);
    const qreal top0 = header.center().y() - (monthH + yearH) / 2;
    KitPaint::drawText(painter, this, monthSpec, QString::fromLatin1(monthNames[_month.month() - 1]),
        QPointF(left, top0), width, AppTheme::txtPrimary(this), 1);
    KitPaint::drawText(painter, this, yearSpec, QString::number(_month.year()), QPointF(left, top0 + monthH),
        width, AppTheme::txtSecondary(this), 1);
}

void DatePickerCalendar::paintGrid(QPainter& painter) const
{
    const QRectF grid = gridRect();
    const qreal w = grid.width() / 7.0;
    const qreal weekdayTop = headerRect().bottom();
    const qreal weekdayH = pxf(calendarStyle.weekdayHeight);
    const qreal labelH = KitPaint::lineHeight(this, weekdaySpec);
    for (int i = 0; i < 7; ++i) {
        KitPaint::drawText(painter, this, weekdaySpec, QString::fromLatin1(weekdayNames[i]),
            QPointF(grid.left() + i * w, weekdayTop + (weekdayH - labelH) / 2), w,
            AppTheme::txtSecondary(this), 1, Qt::AlignHCenter);
    }
    const QDate today = QDate::currentDate();
    const qreal inset = pxf(calendarStyle.cellInset);
    const qreal radius = pxf(calendarStyle.cellRadius);
    for (int day = 1; day <= _month.daysInMonth(); ++day) {
        const QDate date(_month.year(), _month.month(), day);
        const QRectF cell = cellRect(date).adjusted(inset, inset, -inset, -inset);
        const bool selected = date == _selected;
        const bool isToday = date == today;
        const bool inRange = isInRange(date);
        QColor number;
        if (selected) {
            QLinearGradient gradient(cell.topLeft(), cell.bottomRight());
            gradient.setColorAt(0, QColor::fromRgba(AppTheme::primary));
            gradient.setColorAt(1, QColor::fromRgba(AppTheme::secondary));
            painter.setBrush(gradient);
            painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
            number = Qt::white;
        } else if (isToday) {
            painter.setBrush(AppTheme::bgSecondary(this));
            painter.setPen(QPen(AppTheme::bdrLight(this), 1));
            number = QColor::fromRgba(AppTheme::secondary);
        } else {
            painter.setBrush(inRange && cellRect(date).contains(_pointer)
                    ? AppTheme::subtleOverlay(this, 0.06)
                    : QColor(Qt::transparent));
            painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
            number = AppTheme::txtPrimary(this);
        }
        if (!inRange)
            number = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.25);
        painter.drawRoundedRect(cell, radius, radius);
        const TextSpec spec = daySpec(selected || isToday);
        KitPaint::drawText(painter, this, spec, QString::number(day),
            QPointF(cell.left(), cell.center().y() - KitPaint::lineHeight(this, spec) / 2), cell.width(),
            number, 1, Qt::AlignHCenter);
    }
}

void DatePickerCalendar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void DatePickerCalendar::mouseMoveEvent(QMouseEvent* event)
{
    _pointer = event->position();
    update();
    KitWidget::mouseMoveEvent(event);
}

void DatePickerCalendar::leaveEvent(QEvent* event)
{
    _pointer = QPointF(-1, -1);
    update();
    KitWidget::leaveEvent(event);
}

void DatePickerCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        KitWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QPointF at = event->position();
    if (previousButtonRect().contains(at)) {
        showPreviousMonth();
        return;
    }
    if (nextButtonRect().contains(at)) {
        showNextMonth();
        return;
    }
    if (todayButtonRect().contains(at)) {
        showToday();
        return;
    }
    for (int day = 1; day <= _month.daysInMonth(); ++day) {
        const QDate date(_month.year(), _month.month(), day);
        if (cellRect(date).contains(at)) {
            if (!isInRange(date))
                return;
            _selected = date;
            update();
            Q_EMIT dateSelected(date);
            return;
        }
    }
}
