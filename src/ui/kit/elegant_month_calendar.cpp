#include "ui/kit/elegant_month_calendar.h"

#include "base/month_names.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/painted_parts_focus.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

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
    int cellHeight = 44;
    int cellInset = 2;
    int cellRadius = 6;
    int markerGap = 2;
    int dot = 4;
    int dotMargin = 1;
    int pickGap = 8;
};
const CalendarStyle calendarStyle {};

constexpr TextSpec titleSpec { 20, 600, 0.15, 1.2 };
constexpr TextSpec subtitleSpec { 13, 400, 0.2, 1.3 };
constexpr TextSpec pillSpec { 12, 600, 0.2, 1.2 };
constexpr TextSpec weekdaySpec { 12, 600, 0.2, 1.3 };
constexpr TextSpec overflowSpec { 8, 600, 0.2, 1.1 };
TextSpec daySpec(bool bold)
{
    return TextSpec { 14, bold ? 700 : 500, 0.2, 1.2 };
}
TextSpec pickSpec(bool selected)
{
    return TextSpec { 14, selected ? 600 : 500, 0.2, 1.2 };
}

const char* const weekdayNames[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };

QDateTime midnight(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

QDateTime firstOfMonth(const QDate& date)
{
    return midnight(QDate(date.year(), date.month(), 1));
}

} // namespace

ElegantMonthCalendar::ElegantMonthCalendar(Inputs inputs, QWidget* parent)
    : KitWidget(parent)
    , _inputs(std::move(inputs))
{
    if (!_inputs.selectedDate.isValid())
        _inputs.selectedDate = QDateTime::currentDateTime();
    _selectedDate = _inputs.selectedDate;
    _currentMonth = firstOfMonth(_selectedDate.date());
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("Calendar"));
    PaintedParts parts;
    parts.count = [this] { return int(headerParts().size()) + 1; };
    parts.rect = [this](int index) {
        const auto header = headerParts();
        return index < header.size() ? header.at(index).first : gridPartRect();
    };
    parts.press = [this](int index) {
        const auto header = headerParts();
        if (index < header.size())
            header.at(index).second();
        else
            pressGrid();
    };
    parts.key = [this](int index, int key) { return index == int(headerParts().size()) && gridKey(key); };
    parts.ringRadius = 8;
    _keys = new PaintedPartsFocus(this, std::move(parts));
}

QList<std::pair<QRectF, std::function<void()>>> ElegantMonthCalendar::headerParts() const
{
    auto* self = const_cast<ElegantMonthCalendar*>(this);
    QList<std::pair<QRectF, std::function<void()>>> parts {
        { previousRect(), [self] { self->showPrevious(); } },
        { titleRect(), [self] { self->cycleView(); } },
        { nextRect(), [self] { self->showNext(); } },
        { todayRect(), [self] { self->showToday(); } },
    };
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        return a.first.top() + 1 < b.first.top()
            || (qAbs(a.first.top() - b.first.top()) <= 1 && a.first.left() < b.first.left());
    });
    return parts;
}

QDate ElegantMonthCalendar::keyboardDay() const
{
    const QDate month = _currentMonth.date();
    if (_keyDay.isValid() && _keyDay.year() == month.year() && _keyDay.month() == month.month())
        return _keyDay;
    const QDate selected = _selectedDate.date();
    if (selected.year() == month.year() && selected.month() == month.month())
        return selected;
    return month;
}

QRectF ElegantMonthCalendar::gridPartRect() const
{
    if (_view == View::days)
        return dayCellRect(keyboardDay());
    return pickCellRect(std::clamp(_keyPick, 0, 11));
}

void ElegantMonthCalendar::pressGrid()
{
    if (_view == View::days) {
        tapDate(keyboardDay());
        return;
    }
    const QList<PickCell> cells = pickCells();
    const int index = std::clamp(_keyPick, 0, int(cells.size()) - 1);
    if (index >= 0 && !cells.at(index).disabled && cells.at(index).onTap) {
        const auto tap = cells.at(index).onTap;
        tap();
    }
}

bool ElegantMonthCalendar::gridKey(int key)
{
    if (_view == View::days) {
        const QDate day = keyboardDay();
        QDate next;
        switch (key) {
        case Qt::Key_Left:
            next = day.addDays(-1);
            break;
        case Qt::Key_Right:
            next = day.addDays(1);
            break;
        case Qt::Key_Up:
            next = day.addDays(-7);
            break;
        case Qt::Key_Down:
            next = day.addDays(7);
            break;
        case Qt::Key_PageUp:
            next = day.addMonths(-1);
            break;
        case Qt::Key_PageDown:
            next = day.addMonths(1);
            break;
        case Qt::Key_Home:
            next = QDate(day.year(), day.month(), 1);
            break;
        case Qt::Key_End:
            next = QDate(day.year(), day.month(), day.daysInMonth());
            break;
        default:
            return false;
        }
        const QDate month = _currentMonth.date();
        const int steps = (next.year() - month.year()) * 12 + next.month() - month.month();
        _keyDay = next;
        if (steps < 0)
            showPrevious();
        else if (steps > 0)
            showNext();
        _keyDay = next;
        update();
        return true;
    }
    // The pickers' cells stand in rows: the arrows move along them.
    int columns = 1;
    while (columns < 12 && qAbs(pickCellRect(columns).top() - pickCellRect(0).top()) < 1)
        ++columns;
    int next = _keyPick;
    switch (key) {
    case Qt::Key_Left:
        next -= 1;
        break;
    case Qt::Key_Right:
        next += 1;
        break;
    case Qt::Key_Up:
        next -= columns;
        break;
    case Qt::Key_Down:
        next += columns;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = 11;
        break;
    default:
        return false;
    }
    _keyPick = std::clamp(next, 0, 11);
    update();
    return true;
}

void ElegantMonthCalendar::setInputs(Inputs inputs)
{
    const QDateTime oldSelected = _selectedDate;
    _inputs = std::move(inputs);
    if (_inputs.selectedDate.isValid() && _inputs.selectedDate != oldSelected) {
        _selectedDate = _inputs.selectedDate;
        _currentMonth = firstOfMonth(_selectedDate.date());
        monthShown();
    }
    updateGeometry();
    update();
}

int ElegantMonthCalendar::yearPageStart() const
{
    if (_yearPageStart)
        return *_yearPageStart;
    return _currentMonth.date().year() / 12 * 12;
}

QString ElegantMonthCalendar::viewName(View view)
{
    switch (view) {
    case View::days:
        return QStringLiteral("_CalendarView.days");
    case View::months:
        return QStringLiteral("_CalendarView.months");
    case View::years:
        return QStringLiteral("_CalendarView.years");
    }
    return {};
}

QString ElegantMonthCalendar::overflowText(int markerCount)
{
    return markerCount > 3 ? QStringLiteral("+") + QString::number(markerCount - 3) : QString();
}

bool ElegantMonthCalendar::isDateOutOfRange(const QDate& date) const
{
    if (_inputs.firstDate && date < _inputs.firstDate->date())
        return true;
    if (_inputs.lastDate && date > _inputs.lastDate->date())
        return true;
    return false;
}

bool ElegantMonthCalendar::isMonthOutOfRange(int year, int month) const
{
    if (_inputs.firstDate) {
        const QDate first = _inputs.firstDate->date();
        if (year < first.year() || (year == first.year() && month < first.month()))
            return true;
    }
    if (_inputs.lastDate) {
        const QDate last = _inputs.lastDate->date();
        if (year > last.year() || (year == last.year() && month > last.month()))
            return true;
    }
    return false;
}

bool ElegantMonthCalendar::isYearOutOfRange(int year) const
{
    return (_inputs.firstDate && year < _inputs.firstDate->date().year())
        || (_inputs.lastDate && year > _inputs.lastDate->date().year());
}

int ElegantMonthCalendar::offset() const
{
    return _currentMonth.date().dayOfWeek() % 7;
}

int ElegantMonthCalendar::rowCount() const
{
    return (offset() + _currentMonth.date().daysInMonth() + 6) / 7;
}

int ElegantMonthCalendar::dayOfCell(int cellIndex) const
{
    const int index = cellIndex - offset();
    if (index < 0 || index >= _currentMonth.date().daysInMonth())
        return -1;
    return index + 1;
}

QString ElegantMonthCalendar::titleLine() const
{
    const QDate month = _currentMonth.date();
    switch (_view) {
    case View::days:
        return month_names::longName(month.month());
    case View::months:
        return QString::number(month.year());
    case View::years:
        return QString::number(yearPageStart()) + QStringLiteral(" \u2013 ")
            + QString::number(yearPageStart() + 11);
    }
    return {};
}

QString ElegantMonthCalendar::subtitleLine() const
{
    switch (_view) {
    case View::days:
        return QString::number(_currentMonth.date().year());
    case View::months:
        return QStringLiteral("Pick a month");
    case View::years:
        return QStringLiteral("Pick a year");
    }
    return {};
}

void ElegantMonthCalendar::showMonth(const QDate& anyDay)
{
    _currentMonth = firstOfMonth(anyDay);
    monthShown();
    updateGeometry();
    update();
}

void ElegantMonthCalendar::monthChangedByUser()
{
    if (_inputs.onMonthChanged)
        _inputs.onMonthChanged(_currentMonth);
}

void ElegantMonthCalendar::showPrevious()
{
    switch (_view) {
    case View::days:
        showMonth(_currentMonth.date().addMonths(-1));
        break;
    case View::months:
        showMonth(_currentMonth.date().addYears(-1));
        break;
    case View::years:
        _yearPageStart = yearPageStart() - 12;
        update();
        return;
    }
    monthChangedByUser();
}

void ElegantMonthCalendar::showNext()
{
    switch (_view) {
    case View::days:
        showMonth(_currentMonth.date().addMonths(1));
        break;
    case View::months:
        showMonth(_currentMonth.date().addYears(1));
        break;
    case View::years:
        _yearPageStart = yearPageStart() + 12;
        update();
        return;
    }
    monthChangedByUser();
}

void ElegantMonthCalendar::showToday()
{
    _view = View::days;
    _selectedDate = QDateTime::currentDateTime();
    showMonth(_selectedDate.date());
    if (_inputs.onDateSelected)
        _inputs.onDateSelected(_selectedDate);
    monthChangedByUser();
}

void ElegantMonthCalendar::cycleView()
{
    switch (_view) {
    case View::days:
        _view = View::months;
        break;
    case View::months:
        _yearPageStart = _currentMonth.date().year() / 12 * 12;
        _view = View::years;
        break;
    case View::years:
        _view = View::days;
        break;
    }
    updateGeometry();
    update();
}

void ElegantMonthCalendar::tapDate(const QDate& date)
{
    if (!date.isValid() || isDateOutOfRange(date))
        return;
    _selectedDate = midnight(date);
    update();
    if (_inputs.onDateSelected)
        _inputs.onDateSelected(_selectedDate);
}

void ElegantMonthCalendar::tapMonth(int month)
{
    const int year = _currentMonth.date().year();
    if (month < 1 || month > 12 || isMonthOutOfRange(year, month))
        return;
    _view = View::days;
    showMonth(QDate(year, month, 1));
    monthChangedByUser();
}

void ElegantMonthCalendar::tapYear(int year)
{
    if (isYearOutOfRange(year))
        return;
    _currentMonth = midnight(QDate(year, _currentMonth.date().month(), 1));
    monthShown();
    _view = View::months;
    updateGeometry();
    update();
}

QList<ElegantMonthCalendar::PickCell> ElegantMonthCalendar::pickCells() const
{
    QList<PickCell> cells;
    const QDate shown = _currentMonth.date();
    if (_view == View::months) {
        for (int m = 1; m <= 12; ++m) {
            cells.append({ month_names::shortName(m), m == shown.month(), isMonthOutOfRange(shown.year(), m),
                [this, m] { const_cast<ElegantMonthCalendar*>(this)->tapMonth(m); } });
        }
    } else if (_view == View::years) {
        const int start = yearPageStart();
        for (int y = start; y < start + 12; ++y) {
            cells.append({ QString::number(y), y == shown.year(), isYearOutOfRange(y),
                [this, y] { const_cast<ElegantMonthCalendar*>(this)->tapYear(y); } });
        }
    }
    return cells;
}

// ---- geometry ----

QRectF ElegantMonthCalendar::frameRect() const
{
    const qreal side = pxf(calendarStyle.sideMargin);
    return QRectF(side, 0, std::max(0.0, width() - 2 * side), height());
}

QRectF ElegantMonthCalendar::headerRect() const
{
    const QRectF frame = frameRect();
    return QRectF(frame.left(), frame.top(), frame.width(), pxf(calendarStyle.headerHeight));
}

qreal ElegantMonthCalendar::gridWidth() const
{
    return frameRect().width() - 2 * pxf(calendarStyle.gridPadding);
}

qreal ElegantMonthCalendar::bodyHeight(qreal gridW) const
{
    const qreal pad = pxf(calendarStyle.gridPadding);
    if (_view == View::days)
        return pxf(calendarStyle.weekdayHeight) + rowCount() * pxf(calendarStyle.cellHeight) + pad;
    const qreal gap = pxf(calendarStyle.pickGap);
    const qreal cellW = (gridW - 3 * gap) / 4;
    return pad + 3 * (cellW / 2) + 2 * gap + pad;
}

QRectF ElegantMonthCalendar::bodyRect() const
{
    const QRectF frame = frameRect();
    const qreal pad = pxf(calendarStyle.gridPadding);
    return QRectF(frame.left() + pad, headerRect().bottom(), gridWidth(), bodyHeight(gridWidth()));
}

int ElegantMonthCalendar::heightForWidth(int width) const
{
    const qreal gridW = width - 2 * pxf(calendarStyle.sideMargin) - 2 * pxf(calendarStyle.gridPadding);
    return int(std::ceil(pxf(calendarStyle.headerHeight) + bodyHeight(std::max(0.0, gridW))));
}

QSize ElegantMonthCalendar::sizeHint() const
{
    return QSize(px(380), heightForWidth(px(380)));
}

QRectF ElegantMonthCalendar::previousRect() const
{
    const QRectF header = headerRect();
    const qreal b = pxf(calendarStyle.stepButton);
    return QRectF(header.left() + pxf(calendarStyle.headerPadding), header.center().y() - b / 2, b, b);
}

QRectF ElegantMonthCalendar::nextRect() const
{
    const QRectF header = headerRect();
    const qreal b = pxf(calendarStyle.stepButton);
    return QRectF(header.right() - pxf(calendarStyle.headerPadding) - b, header.center().y() - b / 2, b, b);
}

QRectF ElegantMonthCalendar::todayRect() const
{
    const QRectF next = nextRect();
    const qreal w
        = KitPaint::textWidth(this, pillSpec, QStringLiteral("Today")) + 2 * pxf(calendarStyle.pillPaddingH);
    const qreal h = pxf(calendarStyle.pillHeight);
    return QRectF(next.left() - pxf(calendarStyle.headerGap) - w, next.center().y() - h / 2, w, h);
}

QRectF ElegantMonthCalendar::titleRect() const
{
    const QRectF header = headerRect();
    const qreal left = previousRect().right() + pxf(calendarStyle.headerGap);
    const qreal right = todayRect().left();
    return QRectF(left, header.top(), std::max(0.0, right - left), header.height());
}

QRectF ElegantMonthCalendar::dayCellRect(const QDate& date) const
{
    if (_view != View::days || !date.isValid() || firstOfMonth(date) != _currentMonth)
        return {};
    const int index = offset() + date.day() - 1;
    const QRectF body = bodyRect();
    const qreal w = body.width() / 7.0;
    const qreal h = pxf(calendarStyle.cellHeight);
    return QRectF(
        body.left() + (index % 7) * w, body.top() + pxf(calendarStyle.weekdayHeight) + (index / 7) * h, w, h);
}

QRectF ElegantMonthCalendar::pickCellRect(int index) const
{
    if (_view == View::days || index < 0 || index > 11)
        return {};
    const QRectF body = bodyRect();
    const qreal gap = pxf(calendarStyle.pickGap);
    const qreal w = (body.width() - 3 * gap) / 4;
    const qreal h = w / 2;
    return QRectF(body.left() + (index % 4) * (w + gap),
        body.top() + pxf(calendarStyle.gridPadding) + (index / 4) * (h + gap), w, h);
}

// ---- painting ----

void ElegantMonthCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = frameRect().adjusted(0.25, 0.25, -0.25, -0.25);
    const qreal radius = pxf(calendarStyle.radius);
    painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
    painter.setBrush(AppTheme::chatBubbleUser(this));
    painter.drawRoundedRect(frame, radius, radius);
    paintHeader(painter);
    if (_view == View::days)
        paintDays(painter);
    else
        paintPickCells(painter);
    _keys->paintRing(painter);
}

void ElegantMonthCalendar::paintHeader(QPainter& painter) const
{
    const QRectF header = headerRect().adjusted(0.25, 0.25, -0.25, 0);
    const qreal radius = pxf(calendarStyle.radius);
    QPainterPath top;
    top.setFillRule(Qt::WindingFill);
    top.addRoundedRect(header, radius, radius);
    top.addRect(header.adjusted(0, radius, 0, 0));
    painter.fillPath(top.simplified(), AppTheme::bgSecondary(this));

    auto stepButton = [&](const QRectF& box, KitIcon icon) {
        painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
        painter.setBrush(
            box.contains(_pointer) ? AppTheme::subtleOverlay(this, 0.06) : QColor(Qt::transparent));
        painter.drawRoundedRect(box, pxf(calendarStyle.stepRadius), pxf(calendarStyle.stepRadius));
        const qreal s = pxf(calendarStyle.stepIcon);
        KitIcons::paint(painter, QRectF(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), icon,
            AppTheme::txtPrimary(this));
    };
    stepButton(previousRect(), static_cast<KitIcon>(0xE06E)); // chevron-left
    stepButton(nextRect(), KitIcon::chevronRight);

    const QRectF today = todayRect();
    painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
    painter.setBrush(today.contains(_pointer) ? AppTheme::subtleOverlay(this, 0.06) : AppTheme::bgCard(this));
    painter.drawRoundedRect(today, today.height() / 2, today.height() / 2);
    KitPaint::drawText(painter, this, pillSpec, QStringLiteral("Today"),
        QPointF(today.left(), today.center().y() - KitPaint::lineHeight(this, pillSpec) / 2), today.width(),
        AppTheme::txtPrimary(this), 1, Qt::AlignHCenter);

    const QRectF title = titleRect();
    const qreal titleH = KitPaint::lineHeight(this, titleSpec);
    const qreal subH = KitPaint::lineHeight(this, subtitleSpec);
    const qreal top0 = title.center().y() - (titleH + subH) / 2;
    KitPaint::drawText(painter, this, titleSpec, titleLine(), QPointF(title.left(), top0), title.width(),
        AppTheme::txtPrimary(this), 1);
    KitPaint::drawText(painter, this, subtitleSpec, subtitleLine(), QPointF(title.left(), top0 + titleH),
        title.width(), AppTheme::txtSecondary(this), 1);
}

void ElegantMonthCalendar::paintDays(QPainter& painter) const
{
    const QRectF body = bodyRect();
    const qreal w = body.width() / 7.0;
    const qreal weekdayH = pxf(calendarStyle.weekdayHeight);
    const qreal labelH = KitPaint::lineHeight(this, weekdaySpec);
    for (int i = 0; i < 7; ++i) {
        KitPaint::drawText(painter, this, weekdaySpec, QString::fromLatin1(weekdayNames[i]),
            QPointF(body.left() + i * w, body.top() + (weekdayH - labelH) / 2), w,
            AppTheme::txtSecondary(this), 1, Qt::AlignHCenter);
    }
    const QDate today = QDate::currentDate();
    const QDate month = _currentMonth.date();
    const qreal inset = pxf(calendarStyle.cellInset);
    const qreal radius = pxf(calendarStyle.cellRadius);
    for (int day = 1; day <= month.daysInMonth(); ++day) {
        const QDate date(month.year(), month.month(), day);
        const QRectF outer = dayCellRect(date);
        const QRectF cell = outer.adjusted(inset, inset, -inset, -inset);
        const bool selected = date == _selectedDate.date();
        const bool isToday = date == today;
        const bool outOfRange = isDateOutOfRange(date);
        QColor number;
        if (selected) {
            QLinearGradient gradient(cell.topLeft(), cell.bottomRight());
            gradient.setColorAt(0, QColor::fromRgba(AppTheme::primary));
            gradient.setColorAt(1, QColor::fromRgba(AppTheme::secondary));
            painter.setBrush(gradient);
            painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
            number = QColor(AppTheme::inkOnFill);
        } else if (isToday) {
            painter.setBrush(AppTheme::bgSecondary(this));
            painter.setPen(QPen(AppTheme::bdrLight(this), 1));
            number = QColor::fromRgba(AppTheme::secondary);
        } else {
            painter.setBrush(!outOfRange && outer.contains(_pointer) ? AppTheme::subtleOverlay(this, 0.06)
                                                                     : QColor(Qt::transparent));
            painter.setPen(QPen(AppTheme::bdrLight(this), 0.5));
            number = AppTheme::txtPrimary(this);
        }
        if (outOfRange)
            number = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.25);
        painter.drawRoundedRect(cell, radius, radius);

        const TextSpec spec = daySpec(selected || isToday);
        const QList<QColor> markers = markersOn(date);
        const qreal numberH = KitPaint::lineHeight(this, spec);
        const qreal markerH = markers.isEmpty() ? 0 : pxf(calendarStyle.markerGap + calendarStyle.dot);
        const qreal top = cell.center().y() - (numberH + markerH) / 2;
        KitPaint::drawText(painter, this, spec, QString::number(day), QPointF(cell.left(), top), cell.width(),
            number, 1, Qt::AlignHCenter);
        if (markers.isEmpty())
            continue;
        const int dots = std::min<int>(3, markers.size());
        const QString overflow = overflowText(markers.size());
        const qreal dotBox = pxf(calendarStyle.dot + 2 * calendarStyle.dotMargin);
        const qreal overflowW = overflow.isEmpty() ? 0 : KitPaint::textWidth(this, overflowSpec, overflow);
        qreal x = cell.center().x() - (dots * dotBox + overflowW) / 2;
        const qreal y = top + numberH + pxf(calendarStyle.markerGap);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < dots; ++i) {
            painter.setBrush(markers.at(i));
            painter.drawEllipse(
                QRectF(x + pxf(calendarStyle.dotMargin), y, pxf(calendarStyle.dot), pxf(calendarStyle.dot)));
            x += dotBox;
        }
        if (!overflow.isEmpty()) {
            const qreal textH = KitPaint::lineHeight(this, overflowSpec);
            KitPaint::drawText(painter, this, overflowSpec, overflow,
                QPointF(x, y + pxf(calendarStyle.dot) / 2 - textH / 2), overflowW + 1,
                selected ? QColor(AppTheme::inkOnFill) : AppTheme::txtSecondary(this), 1);
        }
    }
}

void ElegantMonthCalendar::paintPickCells(QPainter& painter) const
{
    const QList<PickCell> cells = pickCells();
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    const qreal radius = pxf(calendarStyle.cellRadius);
    for (int i = 0; i < cells.size(); ++i) {
        const PickCell& cell = cells.at(i);
        const QRectF box = pickCellRect(i);
        QColor fill = Qt::transparent;
        if (cell.selected)
            fill = AppTheme::withAlpha(accent, 0.15);
        else if (!cell.disabled && box.contains(_pointer))
            fill = AppTheme::bgSecondary(this);
        painter.setBrush(fill);
        painter.setPen(cell.selected ? QPen(accent, 1)
                                     : QPen(AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.25), 0.5));
        painter.drawRoundedRect(box, radius, radius);
        QColor text = cell.selected ? accent : AppTheme::txtPrimary(this);
        if (cell.disabled)
            text = AppTheme::withAlpha(AppTheme::txtPrimary(this), 0.25);
        const TextSpec spec = pickSpec(cell.selected);
        KitPaint::drawText(painter, this, spec, cell.label,
            QPointF(box.left(), box.center().y() - KitPaint::lineHeight(this, spec) / 2), box.width(), text,
            1, Qt::AlignHCenter);
    }
}

// ---- pointer ----

void ElegantMonthCalendar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ElegantMonthCalendar::mouseMoveEvent(QMouseEvent* event)
{
    _pointer = event->position();
    update();
    KitWidget::mouseMoveEvent(event);
}

void ElegantMonthCalendar::leaveEvent(QEvent* event)
{
    _pointer = QPointF(-1, -1);
    update();
    KitWidget::leaveEvent(event);
}

void ElegantMonthCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        KitWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QPointF at = event->position();
    if (previousRect().contains(at))
        return showPrevious();
    if (nextRect().contains(at))
        return showNext();
    if (todayRect().contains(at))
        return showToday();
    if (titleRect().contains(at))
        return cycleView();
    if (_view == View::days) {
        const QDate month = _currentMonth.date();
        for (int day = 1; day <= month.daysInMonth(); ++day) {
            const QDate date(month.year(), month.month(), day);
            if (dayCellRect(date).contains(at))
                return tapDate(date);
        }
        return;
    }
    const QList<PickCell> cells = pickCells();
    for (int i = 0; i < cells.size(); ++i) {
        if (pickCellRect(i).contains(at)) {
            if (!cells.at(i).disabled && cells.at(i).onTap)
                cells.at(i).onTap();
            return;
        }
    }
}
