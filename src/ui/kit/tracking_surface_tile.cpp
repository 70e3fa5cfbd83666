#include "ui/kit/tracking_surface_tile.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/surface_meta_line.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TrackingSurfaceTile::TrackingSurfaceTile(const Content& content, bool selected, QWidget* parent)
    : QWidget(parent)
    , _selected(selected)
    , _card(new ElegantCard(CardStyles::standard))
    , _mark(new KitIconView(KitIcon::circle, 22, ink(&AppTheme::txtSecondary)))
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    _card->setPadding(KitInsets::symmetric(14, 12));
    _card->setTappable(true);
    _card->setAccessibleName(content.title);
    connect(_card, &ElegantCard::activated, this, &TrackingSurfaceTile::activated);

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(12));
    row->addWidget(_mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(
        new KitLabel(content.title, TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary)));
    column->addSpacing(px(2));
    column->addWidget(new KitLabel(content.subtitle, KitText::small, ink(&AppTheme::txtSecondary)));
    QStringList meta = content.meta;
    meta.append(content.extraMeta);
    auto* metaLine = new SurfaceMetaLine(meta);
    if (!metaLine->isHidden())
        column->addSpacing(px(6));
    column->addWidget(metaLine);
    row->addLayout(column, 1);
    _card->setChild(body);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, px(8));
    outer->addWidget(_card);
    setSelected(selected);
}

void TrackingSurfaceTile::setSelected(bool selected)
{
    _selected = selected;
    _mark->setIcon(selected ? KitIcon::checkCircle : KitIcon::circle);
    _mark->setInk(selected ? fixedInk(AppTheme::accent) : ink(&AppTheme::txtSecondary));
}
