#include "ui/artifact_panel/grid_config.h"

#include "ui/style/app_theme.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace {
constexpr int kGridRowHeight = 32;
constexpr int kGridColumnWidth = 160;
constexpr int kGridColumnMinWidth = 80;
constexpr int kGridCellPadding = 10;
} // namespace

void applyAiryGridConfig(QTableView* view, bool editable)
{
    view->setShowGrid(true);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    view->horizontalHeader()->setDefaultSectionSize(kGridColumnWidth);
    view->horizontalHeader()->setMinimumSectionSize(kGridColumnMinWidth);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setStretchLastSection(false);
    const QColor canvas = AppTheme::documentCanvas(view);
    const QColor line = AppTheme::documentGridLine(view);
    QColor stripe = AppTheme::subtleOverlay(view, 0.025);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, canvas);
    palette.setColor(QPalette::Window, canvas);
    // Stripes are drawn as a faint overlay on the canvas.
    QColor alternate = canvas;
    alternate.setRgbF(canvas.redF() * (1 - stripe.alphaF()) + stripe.redF() * stripe.alphaF(),
        canvas.greenF() * (1 - stripe.alphaF()) + stripe.greenF() * stripe.alphaF(),
        canvas.blueF() * (1 - stripe.alphaF()) + stripe.blueF() * stripe.alphaF());
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::Text, AppTheme::txtPrimary(view));
    palette.setColor(
        QPalette::Highlight, AppTheme::withAlpha(QColor(AppTheme::accent), editable ? 0.14 : 0.08));
    palette.setColor(QPalette::HighlightedText, AppTheme::txtPrimary(view));
    view->setPalette(palette);
    const QString headerInk = AppTheme::txtSecondary(view).name();
    view->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; background: %2; border: none; }"
                                       "QHeaderView { background: %2; color: %3; }"
                                       "QTableCornerButton::section { background: %2; border: none; }")
                            .arg(line.name(), canvas.name(), headerInk));
}

HoverTooltipCellDelegate::HoverTooltipCellDelegate(QTableView* view, bool editable)
    : QStyledItemDelegate(view)
    , _view(view)
    , _editable(editable)
{ }

void HoverTooltipCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect r = option.rect;
    const QModelIndex current = _view->currentIndex();
    const bool isCurrentRow = current.isValid() && current.row() == index.row();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(r, option.palette.color(QPalette::Highlight));
    else if (_editable && isCurrentRow)
        painter->fillRect(r, AppTheme::withAlpha(QColor(AppTheme::accent), 0.05));
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setPen(AppTheme::txtPrimary(_view));
    painter->setFont(option.font);
    const QRect textRect = r.adjusted(kGridCellPadding, 0, -kGridCellPadding, 0);
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        option.fontMetrics.elidedText(line, Qt::ElideRight, textRect.width()));
    if (current == index) {
        const QColor frame = _editable ? QColor(AppTheme::accent) : AppTheme::documentGridLine(_view);
        painter->setPen(QPen(frame, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    painter->restore();
}
