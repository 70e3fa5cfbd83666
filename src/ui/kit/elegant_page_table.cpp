#include "ui/kit/elegant_page_table.h"

#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal tableRadius = 12;
constexpr qreal rowPadding = 16;
constexpr qreal tableBorderAlpha = 0.22;
constexpr qreal ruleAlpha = 0.10;
constexpr qreal shadeAlpha = 0.03;

class PageTableRow : public KitWidget {
public:
    PageTableRow(QWidget* content, int index, bool tappable, ElegantPageTable* table)
        : _index(index)
        , _table(table)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(px(rowPadding), px(rowPadding), px(rowPadding), px(rowPadding));
        layout->addWidget(content);
        setClickable(tappable);
    }

protected:
    void clicked() override { Q_EMIT _table->rowActivated(_index); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (_table->isShaded(_index))
            p.fillRect(rect(), AppTheme::subtleOverlay(this, shadeAlpha));
        if (isClickable())
            KitPaint::stateOverlay(p, this, QRectF(rect()));
        if (showsFocusRing())
            KitPaint::focusRing(p, this, rect(), 0);
    }
    void zoomChanged() override
    {
        layout()->setContentsMargins(px(rowPadding), px(rowPadding), px(rowPadding), px(rowPadding));
        KitWidget::zoomChanged();
    }

private:
    int _index;
    ElegantPageTable* _table;
};

} // namespace

ElegantPageTable::ElegantPageTable(QWidget* parent)
    : KitWidget(parent)
    , _layout(new QVBoxLayout(this))
{
    _layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    applyMargins();
    hide();
}

void ElegantPageTable::addRow(QWidget* content, bool tappable)
{
    auto* row = new PageTableRow(content, int(_rows.size()), tappable, this);
    _rows.append(row);
    _layout->addWidget(row);
    KitLayouts::setShown(this, true);
    updateGeometry();
}

void ElegantPageTable::clear()
{
    qDeleteAll(_rows);
    _rows.clear();
    hide();
}

void ElegantPageTable::setMargin(const KitInsets& margin)
{
    _margin = margin;
    applyMargins();
}

void ElegantPageTable::applyMargins()
{
    const qreal bw = 0.5;
    _layout->setContentsMargins(
        px(_margin.left + bw), px(_margin.top + bw), px(_margin.right + bw), px(_margin.bottom + bw));
}

void ElegantPageTable::zoomChanged()
{
    applyMargins();
    KitWidget::zoomChanged();
}

QSize ElegantPageTable::sizeHint() const
{
    return _rows.isEmpty() ? QSize(0, 0) : KitWidget::sizeHint();
}
QSize ElegantPageTable::minimumSizeHint() const
{
    return _rows.isEmpty() ? QSize(0, 0) : KitWidget::minimumSizeHint();
}

QRectF ElegantPageTable::frameRect() const
{
    return QRectF(rect()).adjusted(
        pxf(_margin.left), pxf(_margin.top), -pxf(_margin.right), -pxf(_margin.bottom));
}

void ElegantPageTable::paintEvent(QPaintEvent*)
{
    if (_rows.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = frameRect();
    const qreal bw = pxf(0.5);
    const QPainterPath shape
        = KitPaint::roundedRect(frame.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), pxf(tableRadius));
    p.save();
    p.setClipPath(shape);
    const QColor rule = AppTheme::withAlpha(AppTheme::bdrNeutral(this), ruleAlpha);
    for (int i = 0; i + 1 < _rows.size(); ++i) {
        const QRect g = _rows[i]->geometry();
        p.fillRect(QRectF(frame.left(), g.bottom() + 1 - bw, frame.width(), bw), rule);
    }
    p.restore();
    p.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrNeutral(this), tableBorderAlpha), bw));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
