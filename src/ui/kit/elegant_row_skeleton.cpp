#include "ui/kit/elegant_row_skeleton.h"

#include "ui/kit/shimmer_loader.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Lays its shimmer lines out at their fractions of its own width.
class SkeletonLines : public KitWidget {
public:
    SkeletonLines(ElegantRowSkeleton* owner, int rows)
        : _owner(owner)
    {
        for (int i = 0; i < rows; ++i) {
            auto* line = new ShimmerLoader(i == 0 ? 14 : 12, this);
            line->setBorderRadius(4);
            _lines.append(line);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    qreal gapBefore(int i) const { return i == 0 ? 0 : i == 1 ? 8 : 6; }
    QSize sizeHint() const override
    {
        qreal h = 0;
        for (int i = 0; i < _lines.size(); ++i)
            h += gapBefore(i) + (i == 0 ? 14 : 12);
        return { px(200), px(h) };
    }
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        qreal y = 0;
        for (int i = 0; i < _lines.size(); ++i) {
            y += pxf(gapBefore(i));
            const qreal h = pxf(i == 0 ? 14 : 12);
            _lines[i]->setGeometry(QRectF(0, y, width() * _owner->fractionOf(i), h).toRect());
            y += h;
        }
    }
    void zoomChanged() override
    {
        KitWidget::zoomChanged();
        resizeEvent(nullptr);
    }

private:
    ElegantRowSkeleton* _owner;
    QList<ShimmerLoader*> _lines;
};

} // namespace

ElegantRowSkeleton::ElegantRowSkeleton(int rows, const QList<qreal>& fractions, QWidget* parent)
    : ElegantCard(CardStyles::standard, parent)
    , _rows(qMax(0, rows))
    , _fractions(fractions.isEmpty() ? QList<qreal> { 0.55, 0.85 } : fractions)
{
    setPadding(KitInsets::all(12));
    setAccessibleName(tr("Loading"));
    setChild(new SkeletonLines(this, _rows));
}

qreal ElegantRowSkeleton::fractionOf(int row) const
{
    return qBound<qreal>(0, _fractions.value(qMin<int>(row, _fractions.size() - 1)), 1);
}
