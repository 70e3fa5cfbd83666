#include "features/rules/rule_parts.h"

#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"

namespace rule_parts {

ElegantTone tone(rule_wording::Tone tone)
{
    switch (tone) {
    case rule_wording::Tone::success:
        return ElegantTone::success;
    case rule_wording::Tone::warning:
    case rule_wording::Tone::attention:
        return ElegantTone::warning;
    case rule_wording::Tone::neutral:
        break;
    }
    return ElegantTone::neutral;
}

QWidget* chipWrap(const QList<rule_wording::Chip>& chips, QWidget* parent)
{
    if (chips.isEmpty())
        return nullptr;
    auto* wrap = new QWidget(parent);
    auto* flow = new KitFlowLayout(wrap, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const rule_wording::Chip& chip : chips)
        flow->addWidget(new ElegantToneChip(chip.text, tone(chip.tone), chip.solid));
    return wrap;
}

QWidget* chipWrap(const QStringList& labels, QWidget* parent)
{
    QList<rule_wording::Chip> chips;
    for (const QString& label : labels)
        chips << rule_wording::Chip { label };
    return chipWrap(chips, parent);
}

} // namespace rule_parts
