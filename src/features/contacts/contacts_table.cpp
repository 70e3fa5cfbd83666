#include "features/contacts/contacts_table.h"

#include "features/contacts/contacts_colours.h"

#include "ui/kit/elegant_page_table.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/keyboard_pressable.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>
#include <numeric>

namespace {

KitLabel* cellLabel(const QString& text, bool header, bool first)
{
    auto* label = new KitLabel(text.isEmpty() ? QStringLiteral("—") : text,
        header ? KitText::captionSemiBold : (first ? KitText::body.withWeight(500) : KitText::small),
        header               ? ink(&AppTheme::txtSecondary)
            : text.isEmpty() ? ink(&AppTheme::txtTertiary, 0.3)
            : first          ? ink(&AppTheme::txtPrimary)
                             : ink(&AppTheme::txtSecondary));
    label->setMaxLines(1);
    if (!header && !text.isEmpty())
        label->setToolTip(text);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

ContactsTableRow::ContactsTableRow(QWidget* parent)
    : QWidget(parent)
    , _cells(new QHBoxLayout(this))
{
    // The table sets the gaps at the zoom in force.
    _cells->setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::PointingHandCursor);
    KitFocus::makePressable(this, [this] { Q_EMIT tapped(); });
    _press.setSingleShot(true);
    _press.setInterval(kLongPressMs);
    // Both signals leave the row's own handlers first: what they start may
    // rebuild the table, and this row with it.
    connect(&_press, &QTimer::timeout, this, [this] {
        _fired = true;
        QMetaObject::invokeMethod(this, &ContactsTableRow::longPressed, Qt::QueuedConnection);
    });
}

void ContactsTableRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _fired = false;
        _press.start();
    }
    QWidget::mousePressEvent(event);
}

void ContactsTableRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const bool wasLong = _fired;
        _press.stop();
        _fired = false;
        if (!wasLong && rect().contains(event->position().toPoint()))
            QMetaObject::invokeMethod(this, &ContactsTableRow::tapped, Qt::QueuedConnection);
    }
    QWidget::mouseReleaseEvent(event);
}

void ContactsTableRow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    ContactsTable* table = nullptr;
    for (QWidget* above = parentWidget(); above && !table; above = above->parentWidget())
        table = qobject_cast<ContactsTable*>(above);
    if ((key != Qt::Key_Up && key != Qt::Key_Down) || KitFocus::isChord(event) || !table) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int at = table->indexOf(this);
    // Moved by the keyboard, as Tab would: the row shows its ring.
    if (ContactsTableRow* next = table->row(at + (key == Qt::Key_Down ? 1 : -1)); next && at >= 0)
        next->setFocus(Qt::TabFocusReason);
}

namespace {

// Where a row's cells start inside the page table: its 0.5-pixel border,
// then the row's padding of 16.
constexpr qreal tableBorder = 0.5;
constexpr qreal rowPadding = 16;
constexpr qreal cellGap = 12;
constexpr qreal leadingGap = 10;

} // namespace

ContactsTable::ContactsTable(const QStringList& headers, const QList<int>& flex, QWidget* parent)
    : QWidget(parent)
    , _flex(flex)
    , _table(new ElegantPageTable(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    _headerRow = new QHBoxLayout(header);
    for (int i = 0; i < headers.size(); ++i) {
        _headings.append(cellLabel(headers.at(i), true, false));
        _headerRow->addWidget(_headings.last(), _flex.value(i, 1));
    }
    // A widget, not a spacing: the layout puts a gap before it as before
    // the rows' trailing column.
    _trailingGap = new QWidget(header);
    _headerRow->addWidget(_trailingGap);
    column->addWidget(header);
    column->addWidget(_table);
    fitColumns();
}

bool ContactsTable::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show
        || event->type() == QEvent::ParentChange)
        fitColumns();
    return handled;
}

void ContactsTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void ContactsTable::fitColumns()
{
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    // The headings start where the rows' cells do.
    const int side = px(tableBorder) + px(rowPadding);
    const int gap = px(cellGap);
    const int trailing = px(kTrailingWidth);
    _headerRow->setContentsMargins(side, px(8), side, px(8));
    _headerRow->setSpacing(gap);
    _trailingGap->setFixedWidth(trailing);
    // The first column also holds the rows' leading badges.
    int leading = 0;
    for (const ContactsTableRow* row : std::as_const(_rows)) {
        const QLayoutItem* first = row->cells()->count() > 1 ? row->cells()->itemAt(0) : nullptr;
        const QLayout* inner = first && first->widget() ? first->widget()->layout() : nullptr;
        if (inner && inner->count() > 1 && inner->itemAt(0)->widget())
            leading = qMax(leading, inner->itemAt(0)->widget()->sizeHint().width() + px(leadingGap));
    }
    // The least widths, most room first: each whole heading on one line
    // (the first beside the badges, so the names keep as much room); each
    // heading's longest word, on two lines; the same with the names left
    // only what the badges leave. Where not even that fits, the columns
    // share the room by their flex alone.
    QList<int> whole;
    QList<int> words;
    for (const KitLabel* heading : std::as_const(_headings)) {
        const TextSpec& spec = heading->textSpec();
        whole.append(int(std::ceil(KitPaint::textWidth(heading, spec, heading->text()))));
        int longest = 0;
        for (const QString& word : heading->text().split(u' ', Qt::SkipEmptyParts))
            longest = qMax(longest, int(std::ceil(KitPaint::textWidth(heading, spec, word))));
        words.append(longest);
    }
    QList<int> wordsBesideBadges = words;
    if (!whole.isEmpty()) {
        whole[0] += leading;
        words[0] += leading;
        wordsBesideBadges[0] = qMax(wordsBesideBadges[0], leading);
    }
    // The narrow form: columns leave from the right, the first always
    // stays, until the names have room to be read.
    _shownColumns = shownColumnsFor(width(), leading);
    whole = whole.mid(0, _shownColumns);
    words = words.mid(0, _shownColumns);
    wordsBesideBadges = wordsBesideBadges.mid(0, _shownColumns);
    const int room = width() - 2 * side - gap * _shownColumns - trailing;
    const auto fits = [room](const QList<int>& widths) {
        return std::accumulate(widths.cbegin(), widths.cend(), 0) <= room;
    };
    const bool oneLine = fits(whole);
    _minimums = oneLine           ? whole
        : fits(words)             ? words
        : fits(wordsBesideBadges) ? wordsBesideBadges
                                  : QList<int>(_shownColumns, 0);
    for (int i = 0; i < _headings.size(); ++i) {
        _headings.at(i)->setVisible(i < _shownColumns);
        _headings.at(i)->setMaxLines(oneLine ? 1 : 2);
        _headings.at(i)->setMinimumWidth(_minimums.value(i, 0));
    }
    _headerRow->invalidate();
    for (ContactsTableRow* row : std::as_const(_rows))
        fitRow(row);
}

int ContactsTable::shownColumnsFor(int width, int leading) const
{
    const qreal zoom = ZoomScope::factorAt(this);
    const auto px = [zoom](qreal logical) { return int(std::lround(logical * zoom)); };
    const int side = px(tableBorder) + px(rowPadding);
    const int columns = int(_headings.size());
    int shown = columns;
    for (; shown > 1; --shown) {
        int flexSum = 0;
        for (int i = 0; i < shown; ++i)
            flexSum += _flex.value(i, 1);
        const int room = width - 2 * side - px(cellGap) * shown - px(kTrailingWidth);
        const qreal names = qreal(room) * _flex.value(0, 1) / std::max(1, flexSum) - leading;
        if (names >= px(kNameMinWidth))
            break;
    }
    return shown;
}

void ContactsTable::fitRow(ContactsTableRow* row) const
{
    // The same widths, gaps and trailing column as the header, so that each
    // cell sits under its heading.
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    QHBoxLayout* cells = row->cells();
    cells->setSpacing(px(cellGap));
    const int columns = cells->count() - 1;
    for (int i = 0; i < columns; ++i) {
        QWidget* cell = cells->itemAt(i)->widget();
        cell->setVisible(i < _shownColumns);
        cell->setMinimumWidth(_minimums.value(i, 0));
        if (i == 0 && cell->layout())
            cell->layout()->setSpacing(px(leadingGap));
    }
    if (QWidget* end = cells->itemAt(columns)->widget())
        end->setFixedWidth(px(kTrailingWidth));
}

void ContactsTable::clear()
{
    _table->clear();
    _rows.clear();
}

ContactsTableRow* ContactsTable::addRow(QWidget* leading, const QStringList& texts, QWidget* trailing)
{
    auto* row = new ContactsTableRow;
    QHBoxLayout* cells = row->cells();
    for (int i = 0; i < texts.size(); ++i) {
        if (i == 0) {
            auto* first = new QWidget(row);
            auto* firstRow = new QHBoxLayout(first);
            firstRow->setContentsMargins(0, 0, 0, 0);
            if (leading)
                firstRow->addWidget(leading, 0, Qt::AlignVCenter);
            firstRow->addWidget(cellLabel(texts.at(0), false, true), 1, Qt::AlignVCenter);
            first->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cells->addWidget(first, _flex.value(0, 1));
        } else {
            cells->addWidget(cellLabel(texts.at(i), false, false), _flex.value(i, 1), Qt::AlignVCenter);
        }
    }
    cells->addWidget(trailing ? trailing : new QWidget, 0, Qt::AlignVCenter);
    _table->addRow(row, false);
    _rows.append(row);
    // Its badge may widen the first column.
    fitColumns();
    return row;
}

int ContactsTable::rowCount() const
{
    return int(_rows.size());
}

InitialBadge::InitialBadge(const QString& text, qreal logicalSize, QWidget* parent)
    : KitWidget(parent)
    , _text(text)
    , _size(logicalSize)
{
    setFixedSize(sizeHint());
}

void InitialBadge::setText(const QString& text)
{
    _text = text;
    update();
}

QSize InitialBadge::sizeHint() const
{
    const int side = ZoomScope::px(this, _size);
    return { side, side };
}

void InitialBadge::zoomChanged()
{
    setFixedSize(sizeHint());
    KitWidget::zoomChanged();
}

void InitialBadge::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QSize size = child->sizeHint();
        child->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
}

void InitialBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = QColor::fromRgba(kContactsAccent);
    QColor tint = accent;
    tint.setAlphaF(0.10);
    if (_gradient) {
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, QColor::fromRgba(contacts_colours::avatarFrom));
        fill.setColorAt(1, QColor::fromRgba(contacts_colours::avatarTo));
        p.setBrush(fill);
    } else {
        p.setBrush(tint);
    }
    p.setPen(Qt::NoPen);
    p.drawEllipse(box);
    const TextSpec spec = (_gradient ? KitText::heading : KitText::captionSemiBold).withWeight(QFont::Bold);
    p.setFont(KitPaint::font(this, spec.withSize(_size * (_gradient ? 0.36 : 0.42))));
    p.setPen(_gradient
            ? QColor::fromRgba(contacts_colours::onAvatar)
            : AppTheme::readableOn(
                AppTheme::txtPrimary(this).lightness() > 128 ? accent.lighter(170) : accent, tint, this));
    p.drawText(box, Qt::AlignCenter, _text);
}
