#include "ui/kit/elegant_stat_tile.h"

#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr TextSpec valueSpec { 28, 700, 0, 1.0 };
constexpr TextSpec labelSpec { 14, 300, 0.25, 1.2 };
} // namespace

ElegantStatTile::ElegantStatTile(
    const QString& value, const QString& label, ElegantTone tone, QWidget* parent)
    : ElegantCard(CardStyles::standard, parent)
    , _value(new KitLabel(value, valueSpec))
    , _label(new KitLabel(label, labelSpec, ink(&AppTheme::txtSecondary)))
    , _tone(tone)
{
    setPadding(KitInsets::symmetric(16, 12));
    _value->setMaxLines(1);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(this, 6));
    layout->addWidget(_value);
    layout->addWidget(_label);
    setChild(column);
    setTone(tone);
}

void ElegantStatTile::setValue(const QString& value)
{
    _value->setText(value);
}
void ElegantStatTile::setLabel(const QString& label)
{
    _label->setText(label);
}

void ElegantStatTile::setTone(ElegantTone tone)
{
    _tone = tone;
    _value->setInk(tone == ElegantTone::neutral ? ink(&AppTheme::txtPrimary)
                                                : fixedInk(ElegantSurface::toneColour(tone).rgba()));
}

QColor ElegantStatTile::valueColour() const
{
    return _value->colour();
}

ElegantStatsRow::ElegantStatsRow(const QList<QWidget*>& items, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(this, 8));
    for (QWidget* item : items)
        addItem(item);
}

void ElegantStatsRow::addItem(QWidget* item)
{
    item->setSizePolicy(QSizePolicy::Ignored, item->sizePolicy().verticalPolicy());
    static_cast<QHBoxLayout*>(layout())->addWidget(item, 1);
}
