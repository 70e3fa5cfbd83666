#include "ui/artifact_panel/csv_grid_headers.h"

#include "ui/artifact_panel/panel_text_rules.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kFilterInsetX = 6;
constexpr int kFilterInsetY = 7;
constexpr int kFilterRadius = 6;
constexpr int kFilterIcon = 14;
constexpr int kTitlePadding = 10;
} // namespace

CsvLetterHeader::CsvLetterHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setFixedHeight(letterBand + titleRow + filterRow);
}

QRect CsvLetterHeader::menuMarkRect(const QRect& section)
{
    return QRect(section.right() - menuMarkWidth - 2, section.top() + letterBand, menuMarkWidth, titleRow);
}

QRect CsvLetterHeader::filterFieldIn(const QRect& section)
{
    return QRect(section.left() + kFilterInsetX, section.top() + letterBand + titleRow + kFilterInsetY,
        std::max(0, section.width() - 2 * kFilterInsetX), filterRow - 2 * kFilterInsetY);
}

QRect CsvLetterHeader::filterFieldRect(int logical) const
{
    if (logical < 0 || logical >= count() || isSectionHidden(logical))
        return {};
    return filterFieldIn(QRect(sectionViewportPosition(logical), 0, sectionSize(logical), height()));
}

void CsvLetterHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    painter->save();
    const bool frozen = isFrozen && isFrozen(logical);
    const bool filtered = isFiltered && isFiltered(logical);
    painter->fillRect(rect, AppTheme::documentCanvas(this));
    if (frozen)
        painter->fillRect(QRect(rect.left(), rect.top() + letterBand, rect.width(), titleRow),
            AppTheme::withAlpha(QColor(AppTheme::accent), 0.08));
    const QColor line = AppTheme::documentGridLine(this);
    painter->setPen(line);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(
        QPoint(rect.left(), rect.top() + letterBand), QPoint(rect.right(), rect.top() + letterBand));
    painter->drawLine(QPoint(rect.left(), rect.top() + letterBand + titleRow),
        QPoint(rect.right(), rect.top() + letterBand + titleRow));

    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(AppTheme::txtSecondary(this));
    painter->drawText(QRect(rect.left(), rect.top(), rect.width(), letterBand), Qt::AlignCenter,
        panel_text::columnLetter(logical));

    QFont title = font();
    title.setPixelSize(std::max(10, title.pixelSize() > 0 ? title.pixelSize() - 1 : 12));
    title.setWeight(QFont::DemiBold);
    painter->setFont(title);
    const QRect titleRect(
        rect.left() + kTitlePadding, rect.top() + letterBand, rect.width() - 28 - menuMarkWidth, titleRow);
    const QString text = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(title).elidedText(text, Qt::ElideRight, titleRect.width()));
    if (isSortIndicatorShown() && sortIndicatorSection() == logical) {
        const QString arrow
            = sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("▲") : QStringLiteral("▼");
        painter->drawText(QRect(rect.right() - 18 - menuMarkWidth, rect.top() + letterBand, 14, titleRow),
            Qt::AlignCenter, arrow);
    }
    // The menu mark, in the accent colour while a filter looks at the column.
    const QColor accent(AppTheme::accent);
    painter->setPen(filtered ? accent : AppTheme::txtTertiary(this));
    painter->setFont(bold);
    painter->drawText(menuMarkRect(rect), Qt::AlignCenter, QStringLiteral("⋮"));

    // The filter field: the condition's text, or a faint search mark.
    const QRect field = filterFieldIn(rect);
    if (field.width() > 2 * kFilterRadius) {
        const QString condition = filterText ? filterText(logical) : QString();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), kFilterRadius, kFilterRadius);
        painter->fillPath(box, AppTheme::bgSecondary(this));
        painter->setPen(QPen(condition.isEmpty() ? line : accent, 1));
        painter->drawPath(box);
        const QRect inner = field.adjusted(8, 0, -8, 0);
        if (condition.isEmpty()) {
            KitIcons::paint(*painter,
                QRectF(inner.left(), inner.center().y() - kFilterIcon / 2.0 + 0.5, kFilterIcon, kFilterIcon),
                KitIcon::search, AppTheme::txtTertiary(this));
        } else {
            QFont value = font();
            painter->setFont(value);
            painter->setPen(AppTheme::txtPrimary(this));
            painter->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(value).elidedText(condition, Qt::ElideRight, inner.width()));
        }
    }
    painter->restore();
}

void CsvLetterHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (logical < 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    const bool primary = event->button() == Qt::LeftButton;
    const bool secondary = event->button() == Qt::RightButton;
    if (pos.y() < letterBand) {
        if ((primary || secondary) && onMenu)
            onMenu(logical, global);
        event->accept();
        return;
    }
    if (pos.y() >= letterBand + titleRow) {
        if (primary && onFilterClicked)
            onFilterClicked(logical);
        event->accept();
        return;
    }
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    if (secondary || (primary && menuMarkRect(section).contains(pos))) {
        if (onGridMenu)
            onGridMenu(logical, global);
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}
