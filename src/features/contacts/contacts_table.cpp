#include "features/contacts/contacts_table.h"
#include "features/contacts/contacts_colours.h"

#include "ui/kit/elegant_page_table.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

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
    _cells->setContentsMargins(0, 0, 0, 0);
    _cells->setSpacing(ZoomScope::px(this, 12));
    setCursor(Qt::PointingHandCursor);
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

ContactsTable::ContactsTable(const QStringList& headers, const QList<int>& flex, QWidget* parent)
    : QWidget(parent)
    , _flex(flex)
    , _table(new ElegantPageTable(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(
        ZoomScope::px(this, 16), ZoomScope::px(this, 8), ZoomScope::px(this, 16), ZoomScope::px(this, 8));
    headerRow->setSpacing(ZoomScope::px(this, 12));
    for (int i = 0; i < headers.size(); ++i)
        headerRow->addWidget(cellLabel(headers.at(i), true, false), _flex.value(i, 1));
    headerRow->addSpacing(ZoomScope::px(this, kTrailingWidth));
    column->addWidget(header);
    column->addWidget(_table);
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
            firstRow->setSpacing(ZoomScope::px(row, 10));
            if (leading)
                firstRow->addWidget(leading, 0, Qt::AlignVCenter);
            firstRow->addWidget(cellLabel(texts.at(0), false, true), 1, Qt::AlignVCenter);
            first->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cells->addWidget(first, _flex.value(0, 1));
        } else {
            cells->addWidget(cellLabel(texts.at(i), false, false), _flex.value(i, 1), Qt::AlignVCenter);
        }
    }
    auto* end = trailing ? trailing : new QWidget;
    end->setFixedWidth(ZoomScope::px(row, kTrailingWidth));
    cells->addWidget(end, 0, Qt::AlignVCenter);
    _table->addRow(row, false);
    _rows.append(row);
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

void InitialBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor accent = QColor::fromRgba(kContactsAccent);
    if (_gradient) {
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, QColor::fromRgba(contacts_colours::avatarFrom));
        fill.setColorAt(1, QColor::fromRgba(contacts_colours::avatarTo));
        p.setBrush(fill);
    } else {
        QColor tint = accent;
        tint.setAlphaF(0.10);
        p.setBrush(tint);
    }
    p.setPen(Qt::NoPen);
    p.drawEllipse(box);
    const TextSpec spec = (_gradient ? KitText::heading : KitText::captionSemiBold).withWeight(QFont::Bold);
    p.setFont(KitPaint::font(this, spec.withSize(_size * (_gradient ? 0.36 : 0.42))));
    p.setPen(_gradient ? QColor::fromRgba(contacts_colours::onAvatar)
                       : (AppTheme::txtPrimary(this).lightness() > 128 ? accent.lighter(170) : accent));
    p.drawText(box, Qt::AlignCenter, _text);
}
