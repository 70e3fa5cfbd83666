#include "ui/kit/elegant_table.h"

#include "ui/kit/elegant_surface.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/shadow_underlay.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {
const QString emptyText = QStringLiteral("Nothing to show yet.");
constexpr int maxNaturalHeight = 8'000'000; // well below QWIDGETSIZE_MAX
} // namespace

ElegantTable::ElegantTable(QWidget* parent, const TableStyle& style)
    : KitWidget(parent)
    , _style(style)
    , _scroll(new QScrollBar(Qt::Vertical, this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _scroll->hide();
    styleScrollBar();
    connect(_scroll, &QScrollBar::valueChanged, this, [this] { update(); });
    new ShadowUnderlay(this, [this] {
        BoxDecoration d;
        d.setRadius(pxf(_style.radius));
        d.shadows = ElegantSurface::shadows(ElegantElevation::standard, zoom());
        return d;
    });
}

void ElegantTable::setColumns(const QList<ElegantTableColumn>& columns)
{
    _columns = columns;
    invalidateData();
}

void ElegantTable::setRowCount(int rows)
{
    _rows = qMax(0, rows);
    if (_current >= _rows)
        _current = _rows - 1;
    _hovered = -1;
    invalidateData();
}

void ElegantTable::invalidateData()
{
    _naturalDirty = true;
    updateGeometry();
    updateScrollBar();
    update();
}

QString ElegantTable::rowLabel(int row) const
{
    return _rowLabel ? _rowLabel(row) : QString();
}

void ElegantTable::setSort(std::optional<ElegantTableSort> sort)
{
    _sort = sort;
    _naturalDirty = true;
    update();
}

std::optional<ElegantTableSort> ElegantTable::nextSort(int column) const
{
    if (column < 0 || column >= _columns.size() || !_columns[column].sortValue)
        return _sort;
    if (!_sort || _sort->column != column)
        return ElegantTableSort { column, ElegantSortDirection::descending };
    if (_sort->direction == ElegantSortDirection::descending)
        return ElegantTableSort { column, ElegantSortDirection::ascending };
    return std::nullopt;
}

void ElegantTable::setCurrentRow(int row)
{
    const int next = _rows == 0 ? -1 : qBound(0, row, _rows - 1);
    if (next == _current)
        return;
    _current = next;
    if (_current >= 0) {
        ensureRowVisible(_current);
        setAccessibleDescription(rowLabel(_current));
    }
    update();
}

qreal ElegantTable::headerHeight() const
{
    return std::ceil(KitPaint::lineHeight(this, _style.header) + pxf(_style.headerPadding.vertical()));
}

qreal ElegantTable::rowHeight() const
{
    return std::ceil(KitPaint::lineHeight(this, _style.cell) + pxf(_style.rowPadding.vertical()));
}

qreal ElegantTable::contentHeight() const
{
    if (_rows == 0)
        return headerHeight() + pxf(2 * _style.emptyGap) + KitPaint::lineHeight(this, _style.empty);
    return headerHeight() + _rows * rowHeight();
}

bool ElegantTable::scrollsInternally() const
{
    return contentHeight() > height() + 0.5;
}

qreal ElegantTable::bodyTop() const
{
    return headerHeight() - (scrollsInternally() ? _scroll->value() : 0);
}

qreal ElegantTable::naturalWidth(int column) const
{
    if (_naturalDirty) {
        _natural.clear();
        const QFontMetricsF cellMetrics(KitPaint::font(this, _style.cell));
        const int step = _rows > _style.contentSample ? qMax(1, _rows / _style.contentSample) : 1;
        for (int c = 0; c < _columns.size(); ++c) {
            const auto& col = _columns[c];
            qreal w = KitPaint::textWidth(this, _style.header, col.label);
            if (col.sortValue)
                w += pxf(_style.chevronGap + _style.chevron);
            if (col.size.kind == ElegantColumnSize::Kind::content) {
                for (int r = 0; r < _rows; r += step) {
                    if (col.contentWidth)
                        w = qMax(w, col.contentWidth(r, this));
                    else if (col.text)
                        w = qMax(w, std::ceil(cellMetrics.horizontalAdvance(col.text(r))));
                }
            }
            _natural.append(w / zoom());
        }
        _naturalDirty = false;
    }
    return _natural.value(column) * zoom();
}

QList<qreal> ElegantTable::columnWidths(qreal width) const
{
    QList<qreal> widths(_columns.size(), 0);
    const qreal scrollW = scrollsInternally() && _scroll->isVisible() ? _scroll->width() : 0;
    qreal free = width - scrollW - pxf(_style.rowPadding.horizontal())
        - pxf(_style.cellGap) * qMax<qsizetype>(0, _columns.size() - 1);
    qreal shares = 0;
    for (int c = 0; c < _columns.size(); ++c) {
        const auto& size = _columns[c].size;
        switch (size.kind) {
        case ElegantColumnSize::Kind::content:
            widths[c] = naturalWidth(c);
            break;
        case ElegantColumnSize::Kind::fixed:
            widths[c] = pxf(size.value);
            break;
        case ElegantColumnSize::Kind::flex:
            shares += size.value;
            break;
        }
        if (size.kind != ElegantColumnSize::Kind::flex)
            free -= widths[c];
    }
    free = qMax<qreal>(0, free);
    for (int c = 0; c < _columns.size(); ++c)
        if (_columns[c].size.kind == ElegantColumnSize::Kind::flex)
            widths[c] = shares > 0 ? free * _columns[c].size.value / shares : 0;
    return widths;
}

QRectF ElegantTable::cellRect(int row, int column) const
{
    const QList<qreal> widths = columnWidths(width());
    qreal x = pxf(_style.rowPadding.left);
    for (int c = 0; c < column && c < widths.size(); ++c)
        x += widths[c] + pxf(_style.cellGap);
    const qreal top = bodyTop() + row * rowHeight();
    return QRectF(
        x, top + pxf(_style.rowPadding.top), widths.value(column), KitPaint::lineHeight(this, _style.cell));
}

QRectF ElegantTable::headerCellRect(int column) const
{
    const QList<qreal> widths = columnWidths(width());
    qreal x = pxf(_style.headerPadding.left);
    for (int c = 0; c < column && c < widths.size(); ++c)
        x += widths[c] + pxf(_style.cellGap);
    return QRectF(
        x, pxf(_style.headerPadding.top), widths.value(column), KitPaint::lineHeight(this, _style.header));
}

int ElegantTable::rowAt(const QPointF& pos) const
{
    if (pos.y() < headerHeight() || _rows == 0)
        return -1;
    const int row = int(std::floor((pos.y() - bodyTop()) / rowHeight()));
    return row >= 0 && row < _rows ? row : -1;
}

int ElegantTable::headerColumnAt(const QPointF& pos) const
{
    if (pos.y() < 0 || pos.y() >= headerHeight())
        return -1;
    const QList<qreal> widths = columnWidths(width());
    qreal x = pxf(_style.headerPadding.left);
    for (int c = 0; c < widths.size(); ++c) {
        const qreal right = x + widths[c] + pxf(_style.cellGap) / 2;
        if (pos.x() >= x - pxf(_style.cellGap) / 2 && pos.x() < right)
            return c;
        x += widths[c] + pxf(_style.cellGap);
    }
    return -1;
}

QColor ElegantTable::rowBackground(int row) const
{
    if (row == _hovered || (row == _current && hasFocus()))
        return AppTheme::subtleOverlay(this, _style.hoverFill);
    if (row % 2 == 1)
        return AppTheme::shade(int(std::lround(_style.stripeAlpha * 255)));
    return Qt::transparent;
}

QSize ElegantTable::sizeHint() const
{
    qreal w = pxf(_style.rowPadding.horizontal());
    for (int c = 0; c < _columns.size(); ++c)
        w += naturalWidth(c) + (c > 0 ? pxf(_style.cellGap) : 0);
    return { int(std::ceil(w)), int(qMin<qreal>(contentHeight(), maxNaturalHeight)) };
}

QSize ElegantTable::minimumSizeHint() const
{
    return { px(120), int(headerHeight() + qMin(_rows, 3) * rowHeight()) };
}

void ElegantTable::updateScrollBar()
{
    const bool internal = scrollsInternally();
    const int w = px(8);
    _scroll->setGeometry(
        width() - w - px(2), int(headerHeight()), w, qMax(0, height() - int(headerHeight()) - px(2)));
    _scroll->setRange(0, internal ? int(std::ceil(contentHeight() - height())) : 0);
    _scroll->setPageStep(qMax(1, height() - int(headerHeight())));
    _scroll->setSingleStep(int(rowHeight()));
    _scroll->setVisible(internal);
}

void ElegantTable::resizeEvent(QResizeEvent*)
{
    updateScrollBar();
}

void ElegantTable::styleScrollBar()
{
    const QColor handle = AppTheme::subtleOverlay(this, 0.22);
    _scroll->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:transparent;width:%1px;margin:0}"
                       "QScrollBar::handle:vertical{background:%2;border-radius:%3px;min-height:%4px}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none}")
            .arg(px(8))
            .arg(handle.name(QColor::HexArgb))
            .arg(px(4))
            .arg(px(24)));
}

void ElegantTable::themeChanged()
{
    styleScrollBar();
    update();
}

void ElegantTable::zoomChanged()
{
    styleScrollBar();
    _naturalDirty = true;
    updateScrollBar();
    KitWidget::zoomChanged();
}

void ElegantTable::ensureRowVisible(int row)
{
    const qreal rh = rowHeight();
    if (scrollsInternally()) {
        const qreal top = row * rh;
        const qreal view = height() - headerHeight();
        if (top < _scroll->value())
            _scroll->setValue(int(top));
        else if (top + rh > _scroll->value() + view)
            _scroll->setValue(int(std::ceil(top + rh - view)));
        return;
    }
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            if (area->widget()) {
                const QPoint inContent = mapTo(area->widget(), QPoint(0, int(headerHeight() + row * rh)));
                area->ensureVisible(inContent.x(), inContent.y() + int(rh / 2), 0, int(rh));
            }
            return;
        }
    }
}

int ElegantTable::columnAt(const QPointF& pos) const
{
    const int row = rowAt(pos);
    if (row < 0)
        return -1;
    for (int c = 0; c < _columns.size(); ++c) {
        const QRectF cell = cellRect(row, c);
        if (pos.x() >= cell.left() && pos.x() < cell.right())
            return c;
    }
    return -1;
}

std::optional<ElegantCellSpot> ElegantTable::spotAt(const QPointF& pos) const
{
    const int row = rowAt(pos);
    const int column = columnAt(pos);
    if (row < 0 || column < 0 || !_columns[column].hitTest)
        return std::nullopt;
    return _columns[column].hitTest(row, cellRect(row, column), pos);
}

int ElegantTable::pendingTooltipDelay() const
{
    return _tipTimer ? _tipTimer->interval() : 0;
}

void ElegantTable::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position());
    if (row != _hovered) {
        _hovered = row;
        update();
    }
    const int header = headerColumnAt(event->position());
    const std::optional<ElegantCellSpot> spot = spotAt(event->position());
    const QString tip = spot ? spot->tooltip : QString();
    if (tip != _tipText) {
        _tipText = tip;
        QToolTip::hideText();
        if (!_tipTimer) {
            _tipTimer = new QTimer(this);
            _tipTimer->setSingleShot(true);
            connect(_tipTimer, &QTimer::timeout, this, [this] {
                if (!_tipText.isEmpty() && underMouse())
                    QToolTip::showText(mapToGlobal(_tipAt), _tipText, this);
            });
        }
        _tipTimer->stop();
        if (!tip.isEmpty()) {
            _tipTimer->setInterval(spot->tooltipDelayMs);
            _tipTimer->start();
        }
    }
    _tipAt = event->position().toPoint();
    const bool clickable = row >= 0 || (header >= 0 && _columns[header].sortValue);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    KitWidget::mouseMoveEvent(event);
}

void ElegantTable::leaveEvent(QEvent* event)
{
    _hovered = -1;
    _tipText.clear();
    if (_tipTimer)
        _tipTimer->stop();
    update();
    KitWidget::leaveEvent(event);
}

void ElegantTable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return KitWidget::mousePressEvent(event);
    _pressedRow = rowAt(event->position());
    _pressedHeader = _pressedRow < 0 ? headerColumnAt(event->position()) : -1;
    const std::optional<ElegantCellSpot> spot = spotAt(event->position());
    _pressedColumn = spot && spot->clickable ? columnAt(event->position()) : -1;
    if (_pressedRow >= 0)
        _current = _pressedRow;
    setFocus(Qt::MouseFocusReason);
    update();
    event->accept();
}

void ElegantTable::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return KitWidget::mouseReleaseEvent(event);
    const int row = rowAt(event->position());
    const int header = row < 0 ? headerColumnAt(event->position()) : -1;
    const std::optional<ElegantCellSpot> spot = spotAt(event->position());
    const int spotColumn = spot && spot->clickable ? columnAt(event->position()) : -1;
    if (_pressedRow >= 0 && row == _pressedRow && _pressedColumn >= 0 && spotColumn == _pressedColumn) {
        // The spot's click runs instead of the row's; the handler may end the table.
        const QPointer<ElegantTable> self(this);
        const auto click = _columns[spotColumn].click;
        const QRectF cell = cellRect(row, spotColumn);
        _pressedRow = _pressedHeader = _pressedColumn = -1;
        if (click)
            click(row, cell, event->position());
        if (self)
            update();
        event->accept();
        return;
    }
    if (_pressedRow >= 0 && row == _pressedRow && _pressedColumn < 0)
        Q_EMIT rowActivated(row);
    else if (_pressedHeader >= 0 && header == _pressedHeader && _columns[header].sortValue)
        Q_EMIT sortRequested(nextSort(header));
    _pressedRow = _pressedHeader = _pressedColumn = -1;
    update();
    event->accept();
}

void ElegantTable::wheelEvent(QWheelEvent* event)
{
    if (!scrollsInternally())
        return event->ignore();
    const int before = _scroll->value();
    const qreal delta = !event->pixelDelta().isNull() ? -event->pixelDelta().y()
                                                      : -event->angleDelta().y() / 120.0 * 3 * rowHeight();
    _scroll->setValue(int(std::lround(before + delta)));
    if (_scroll->value() == before)
        event->ignore();
    else
        event->accept();
}

void ElegantTable::keyPressEvent(QKeyEvent* event)
{
    if (_rows == 0)
        return KitWidget::keyPressEvent(event);
    const int page = qMax(1, int((height() - headerHeight()) / rowHeight()) - 1);
    switch (event->key()) {
    case Qt::Key_Down:
        setCurrentRow(_current + 1);
        break;
    case Qt::Key_Up:
        setCurrentRow(_current < 0 ? 0 : _current - 1);
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(_rows - 1);
        break;
    case Qt::Key_PageDown:
        setCurrentRow(_current + page);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(_current - page);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (_current >= 0)
            Q_EMIT rowActivated(_current);
        break;
    default:
        return KitWidget::keyPressEvent(event);
    }
    event->accept();
}

void ElegantTable::paintCell(QPainter& p, int row, int column, const QRectF& cell) const
{
    const auto& col = _columns[column];
    if (col.paint) {
        col.paint(p, cell, row, this);
        return;
    }
    if (!col.text)
        return;
    const QString text = col.text(row);
    const QFontMetricsF fm(p.font());
    const QString shown = fm.elidedText(text, Qt::ElideRight, cell.width() + 0.5);
    Qt::Alignment h = Qt::AlignLeft;
    if (col.align & Qt::AlignRight)
        h = Qt::AlignRight;
    else if (col.align & Qt::AlignHCenter)
        h = Qt::AlignHCenter;
    p.drawText(cell, h | Qt::AlignVCenter, shown);
}

void ElegantTable::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const qreal radius = pxf(_style.radius);
    const QPainterPath card = KitPaint::roundedRect(r, radius);
    p.fillPath(card, AppTheme::bgCard(this));
    p.save();
    p.setClipPath(card);

    const QList<qreal> widths = columnWidths(width());
    const qreal headerH = headerHeight();
    const qreal rowH = rowHeight();
    const QRectF exposed = event->rect();

    // Body rows in the exposed area only.
    _lastPainted = { -1, -1 };
    if (_rows > 0) {
        p.save();
        p.setClipRect(QRectF(0, headerH, width(), height() - headerH), Qt::IntersectClip);
        const qreal top = bodyTop();
        const int first = qMax(0, int(std::floor((qMax(exposed.top(), headerH) - top) / rowH)));
        const int last = qMin(_rows - 1, int(std::floor((exposed.bottom() - top) / rowH)));
        const QFont cellFont = KitPaint::font(this, _style.cell);
        p.setFont(cellFont);
        const QColor ink = AppTheme::txtPrimary(this);
        for (int row = first; row <= last; ++row) {
            const QRectF rowRect(0, top + row * rowH, width(), rowH);
            const QColor bg = rowBackground(row);
            if (bg.alpha() > 0)
                p.fillRect(rowRect, bg);
            if (row == _pressedRow)
                p.fillRect(rowRect, AppTheme::subtleOverlay(this, 0.08));
            qreal x = pxf(_style.rowPadding.left);
            for (int c = 0; c < _columns.size(); ++c) {
                const QRectF cell(x, rowRect.top() + pxf(_style.rowPadding.top), widths[c],
                    rowH - pxf(_style.rowPadding.vertical()));
                p.setPen(ink);
                paintCell(p, row, c, cell);
                x += widths[c] + pxf(_style.cellGap);
            }
            if (row == _current && showsFocusRing())
                KitPaint::focusRing(p, this, rowRect, 0);
        }
        _lastPainted = { first, last };
        p.restore();
    } else {
        KitPaint::drawText(p, this, _style.empty, emptyText, QPointF(0, headerH + pxf(_style.emptyGap)),
            width(), AppTheme::txtSecondary(this), 1, Qt::AlignHCenter);
    }

    // Header on top, so internally scrolled rows slide under it.
    const QRectF header(0, 0, width(), headerH);
    p.fillRect(header, AppTheme::bgCard(this));
    p.fillRect(header, AppTheme::subtleOverlay(this, _style.headerFill));
    const QFont headerFont = KitPaint::font(this, _style.header);
    const QFontMetricsF hm(headerFont);
    p.setFont(headerFont);
    qreal x = pxf(_style.headerPadding.left);
    const qreal chev = pxf(_style.chevron);
    for (int c = 0; c < _columns.size(); ++c) {
        const auto& col = _columns[c];
        const QRectF cell(x, 0, widths[c], headerH);
        const bool sorted = _sort && _sort->column == c;
        const qreal labelRoom = widths[c] - (sorted ? chev + pxf(_style.chevronGap) : 0);
        const QString label = hm.elidedText(col.label, Qt::ElideRight, qMax<qreal>(0, labelRoom) + 0.5);
        const qreal labelW = hm.horizontalAdvance(label);
        const qreal groupW = labelW + (sorted ? pxf(_style.chevronGap) + chev : 0);
        qreal lx = cell.left();
        if (col.align & Qt::AlignRight)
            lx = cell.right() - groupW;
        else if (col.align & Qt::AlignHCenter)
            lx = cell.left() + (cell.width() - groupW) / 2;
        p.setPen(AppTheme::txtSecondary(this));
        p.drawText(QRectF(lx, 0, labelW + 1, headerH), Qt::AlignLeft | Qt::AlignVCenter, label);
        if (sorted)
            KitIcons::paint(p, QRectF(lx + labelW + pxf(_style.chevronGap), (headerH - chev) / 2, chev, chev),
                _sort->direction == ElegantSortDirection::ascending ? KitIcon::chevronUp
                                                                    : KitIcon::chevronDown,
                QColor::fromRgba(AppTheme::accent));
        x += widths[c] + pxf(_style.cellGap);
    }
    p.restore();
}
