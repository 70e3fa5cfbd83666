#include "ui/kit/elegant_advisory_card.h"

#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

ElegantAdvisoryCard::ElegantAdvisoryCard(
    const QString& title, const QString& body, ElegantTone tone, QWidget* parent)
    : ElegantCard(CardStyles::standard, parent)
    , _chip(new ElegantToneChip(title, tone, true))
    , _body(new KitLabel(body, KitText::body, ink(&AppTheme::txtPrimary)))
{
    setPadding(KitInsets::all(12));
    setAccentColour(ElegantSurface::toneColour(tone));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(this, 8));
    layout->addWidget(_chip, 0, Qt::AlignTop);
    layout->addWidget(_body, 1);
    setChild(row);
}
