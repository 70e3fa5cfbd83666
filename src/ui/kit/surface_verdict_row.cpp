#include "ui/kit/surface_verdict_row.h"

#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SurfaceVerdictRow::SurfaceVerdictRow(
    const QString& label, SurfaceVerdictStatus status, const QString& detail, QWidget* parent)
    : QWidget(parent)
    , _status(status)
    , _icon(new KitIconView(status == SurfaceVerdictStatus::passed ? KitIcon::checkCircle : KitIcon::xCircle,
          18, fixedInk(status == SurfaceVerdictStatus::passed ? AppTheme::accent : AppTheme::errorRed)))
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, px(12));
    row->setSpacing(px(10));
    row->addWidget(_icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(px(2));
    column->addWidget(new KitLabel(label, TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary)));
    if (!detail.isEmpty())
        column->addWidget(new KitLabel(detail, KitText::small, ink(&AppTheme::txtSecondary)));
    row->addLayout(column, 1);
}
